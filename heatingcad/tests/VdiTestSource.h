#pragma once
// VDI 3805 valve data (sheet 2) as the tests and the benchmark write them, in either record layout: the
// layout-dependent fields and the reference keys of the variants.

#include <string>
#include <vector>

class VdiTestSource {
 public:
  explicit VdiTestSource(bool threeDigit) : three_(threeDigit) {}

  void dataSet(const std::string& name) { line("010;2;" + name); }
  void group(int value) {
    line("100;" + std::to_string(value) + (three_ ? ";" + std::to_string(value) : "") + ";");
  }
  void article(int index, const std::string& name) {
    line("110;" + std::to_string(index) + (three_ ? ";0" : "") + ";" + name);
  }
  // Index, category, DN, kvs, TMX, PMX, DPM.
  void valve(int index, int category, const std::string& dn, const std::string& kvs,
             const std::string& tmx = {}, const std::string& pmx = {}, const std::string& dpm = {}) {
    line("700;" + std::to_string(index) + (three_ ? ";0" : "") + ";" + std::to_string(category) + ";" + dn +
         ";" + kvs + ";" + tmx + ";" + pmx + ";" + dpm);
  }
  // Xp, name, x, step, kv.
  void presetting(const std::string& xp, const std::string& name, const std::string& x,
                  const std::string& step, const std::string& kv) {
    line("710.01;" + std::to_string(++counter_) + ";" + xp + ";;" + name + ";" + x + ";" + step + ";;" + kv);
  }
  // Differential pressure, x (the setting), step.
  void pressure(const std::string& dp, const std::string& x, const std::string& step) {
    line("710.02;" + std::to_string(++counter_) + ";" + dp + ";;" + x + ";" + step);
  }
  void text(int type, int index, const std::string& value) {
    line(std::to_string(type) + ";" + std::to_string(index) + ";" + value);
  }
  // A variant referring to the version texts (type, index) and the 700 record; its order number and
  // name.
  void variant(const std::vector<std::pair<int, int>>& texts, int valveIndex, const std::string& number,
               const std::string& name = "V") {
    std::string key = reference(texts, valveIndex);
    if (three_) {
      line("800;" + std::to_string(++variants_) + ";" + key);
      line("810;" + std::to_string(variants_) + ";0;" + number);
    } else {
      line("800;" + key + ";" + name + ";" + number + ";");
    }
  }
  void line(const std::string& text) { lines_ += text + "\r\n"; }
  const std::string& text() const { return lines_; }

 private:
  std::string reference(const std::vector<std::pair<int, int>>& texts, int valveIndex) const {
    static const int kTypes[] = {200, 250, 260, 300, 350, 360, 400, 450, 460, 500, 550, 560};
    const int width = three_ ? 3 : 2;
    std::string key(three_ ? 54 : 36, '0');
    for (size_t i = 0; i < 12; ++i)
      for (const auto& [type, index] : texts)
        if (type == kTypes[i]) {
          const std::string digits = std::to_string(index);
          key.replace(6 + i * width + width - digits.size() + (three_ ? 3 : 0), digits.size(), digits);
        }
    const std::string digits = std::to_string(valveIndex);
    const size_t at = three_ ? 45 : 30, length = three_ ? 5 : 4;
    key.replace(at + length - digits.size(), digits.size(), digits);
    return key;
  }
  bool three_;
  int counter_ = 0;
  int variants_ = 0;
  std::string lines_;
};

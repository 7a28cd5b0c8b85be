/*
 * Reads a scrambled text file of models and their variants into one in-memory store and answers
 * look-ups by model name, width and length. The first look-up loads the file: load makes a plain
 * temporary copy, converts its text to UTF-8 and hands it to readText, which fills the store and
 * marks it as loaded. reset empties the store, so that the next look-up reads the file again. A
 * look-up hands out copies, so a later reset does not affect what a caller received.
 */
#include "FlaechenModulDaten.h"

#include "FileUtil.h"
#include "Format.h"
#include "HeatingCadApp.h"
#include "HeatingModuleUi.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "RegUtil.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <unistd.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The longest line the reader takes at once; a longer one is read as several.
constexpr size_t kModulLineLength = 1023;

// The plain copy of a scrambled file in a file of its own (made exclusively under a name of its own in
// the user's temporary folder), deleted when this goes.
class ModulPlainCopy {
 public:
  // Each step that fails ends the work quietly; read then answers false because unscrambled_ is
  // still unset.
  explicit ModulPlainCopy(const std::string& scrambled) {
    std::string folder;
    if (!CRegUtil::getWindowsTempPath(folder)) return;
    std::string pattern = folder + "dataBktXXXXXX";
    // mkstemp writes the final name over the six X in place, so pattern is the real path
    // afterwards.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return;
    ::close(fd);
    // Set before the decoding, so that the destructor deletes the file even when the decoding
    // fails.
    path_ = pattern;
    unscrambled_ = Decodieren(scrambled.c_str(), path_.c_str()) != 0;
  }
  ~ModulPlainCopy() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // A second owner of the same path would delete the file while the first still needs it.
  ModulPlainCopy(const ModulPlainCopy&) = delete;
  ModulPlainCopy& operator=(const ModulPlainCopy&) = delete;
  // The plain text; false when the copy could not be made or read.
  bool read(std::string& text) const { return unscrambled_ && os::ReadFile(path_, text); }

 private:
  std::string path_;
  bool unscrambled_ = false;
};

// The ':'-field of a line (from 1); empty when the line has fewer.
std::string_view ModulField(std::string_view line, int number) {
  // Each round drops one field with its colon: number 3 of "MODELL:X:1.5" drops "MODELL:" and "X:"
  // and leaves "1.5".
  for (int i = 1; i < number; ++i) {
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    line.remove_prefix(colon + 1);
  }
  // The last field needs no closing colon, since substr takes the rest when find gives npos.
  return line.substr(0, line.find(':'));
}

// The number a field begins with; 0 for one that begins with none.
template <class Number>
Number ModulNumber(std::string_view field) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  // std::from_chars accepts no leading plus sign. It also ignores the locale, so the decimal
  // separator must be a point: "12,5" reads as 12.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  Number value = 0;
  // A number out of the type's range ends here as 0 too.
  if (std::from_chars(field.data(), field.data() + field.size(), value).ec != std::errc()) return 0;
  if constexpr (std::is_floating_point_v<Number>) {
    // std::from_chars reads "inf" and "nan" as valid numbers; they count as 0 here.
    if (!std::isfinite(value)) return 0;
  }
  return value;
}

bool ModulStartsWith(std::string_view line, std::string_view head) {
  return line.substr(0, head.size()) == head;
}

}  // namespace

// The variants are left out on purpose of the name: findModule hands the one that matches over
// separately.
void mvkFlaechenModulModell::copyHeaderFrom(const mvkFlaechenModulModell& other) {
  name = other.name;
  value1 = other.value1;
  pipeRoughness = other.pipeRoughness;
  pipeInnerDiameter = other.pipeInnerDiameter;
}

mvkFlaechenModulDaten* mvkFlaechenModulDaten::getInstance() {
  static mvkFlaechenModulDaten store;
  return &store;
}

void mvkFlaechenModulDaten::reset() {
  models_.clear();
  loaded_ = false;
}

// True means that the text could be read, not that it held any models. Only a missing file is
// reported to the user; a failed copy gives false without a message.
bool mvkFlaechenModulDaten::load(const std::string& fileName) {
  const std::string path = getModulePaths().supportFolder + fileName;
  if (!os::FileExists(path)) {
    hzUi().message(CStringFormat(getLangText("Fehler beim Öffnen der Datei %s !"), path.c_str()), 0);
    return false;
  }
  const ModulPlainCopy copy(path);
  std::string text;
  if (!copy.read(text)) return false;
  readText(os::ToUtf8(text, os::kAnsiCodePage));
  return true;
}

void mvkFlaechenModulDaten::readText(const std::string& text) {
  // Set before the heading is checked, so a file with a wrong heading is not read again on each
  // look-up. When load fails earlier the mark stays unset and the next look-up tries again.
  loaded_ = true;
  // The lines are views into text; what a model keeps is copied out of them.
  std::vector<std::string_view> lines;
  for (std::string_view rest = text; !rest.empty();) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Runs at least once, so an empty line keeps its place in the list. A line of 1500 characters
    // becomes two, of 1023 and 477.
    do {
      lines.push_back(line.substr(0, kModulLineLength));
      line.remove_prefix(std::min(line.size(), kModulLineLength));
    } while (!line.empty());
  }
  if (lines.empty() || lines.front().find("BKT-Module") == std::string_view::npos) return;
  // The model being read; null between models, which decides how the next line is understood.
  std::unique_ptr<mvkFlaechenModulModell> open;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (ModulStartsWith(line, ";") || ModulStartsWith(line, "/")) continue;
    if (!open) {
      if (!ModulStartsWith(line, "MODELL:")) continue;
      open = std::make_unique<mvkFlaechenModulModell>();
      open->name = ModulField(line, 2);
      open->value1 = ModulNumber<double>(ModulField(line, 3));
      open->pipeRoughness = ModulNumber<double>(ModulField(line, 4));
      open->pipeInnerDiameter = ModulNumber<double>(ModulField(line, 5));
    } else if (ModulStartsWith(line, "ENDE_MODELL:")) {
      // The move leaves open null, so the reader is outside a model again.
      models_.push_back(std::move(open));
    } else {
      // Within a model every line that is neither a comment nor the end mark counts as a variant;
      // fields it lacks become empty or 0.
      auto variant = std::make_unique<mvkFlaechenModulEintrag>();
      variant->text = ModulField(line, 1);
      variant->width = ModulNumber<double>(ModulField(line, 2));
      variant->length = ModulNumber<double>(ModulField(line, 3));
      variant->moduleFactor = ModulNumber<double>(ModulField(line, 4));
      variant->pipeLength = ModulNumber<double>(ModulField(line, 5));
      variant->number = ModulNumber<int32_t>(ModulField(line, 6));
      open->entries.push_back(std::move(variant));
    }
  }
  // A last model without its end line is kept as well.
  if (open) models_.push_back(std::move(open));
}

// When the name matches but no variant has the size, the result is false although model already
// holds that model's header; variant is then unchanged.
bool mvkFlaechenModulDaten::findModule(const std::string& name, double width, double length,
                                       mvkFlaechenModulModell& model, mvkFlaechenModulEintrag& variant) {
  if (!loaded_ && !load(CStringFormat("%sBkModule.defx", getEditionProfile().manufacturerKey.c_str())))
    return false;
  for (const auto& candidate : models_) {
    if (candidate->name != name) continue;
    model.copyHeaderFrom(*candidate);
    for (const auto& entry : candidate->entries) {
      // The tolerance only absorbs rounding, so width and length must be given in the file's unit
      // and in the file's order.
      if (std::fabs(entry->width - width) < 1e-10 && std::fabs(entry->length - length) < 1e-10) {
        variant = *entry;
        return true;
      }
    }
  }
  return false;
}

#include "MvkStrUtil.h"
#include "PrintEngine.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <charconv>

namespace {

int g_pageWidth = 0;    // page units; shared by every engine
int g_orientation = 0;  // of the last mask read

bool EndsWithPrx(const std::string& path) {
  return path.size() >= 4 && os::EqualNoCase(std::string_view(path).substr(path.size() - 4), ".prx");
}

double ReadDouble(const std::string& field) {
  const char* p = field.c_str();
  while (*p == ' ') ++p;
  double v = 0;
  auto [end, ec] = std::from_chars(p, field.c_str() + field.size(), v);
  return ec == std::errc() ? v : 0.0;
}

void AssignLevels(std::vector<CPagePart>& bands) {
  // Bands pair up from the outside in (head and foot of each level); with an odd count the last band
  // stays out of the pairs and keeps level 0.
  int n = static_cast<int>(bands.size());
  int h = n / 2;
  for (auto& band : bands) band.level = 0;
  for (int i = 0; i < h; ++i) {
    bands[static_cast<size_t>(i)].level = i;
    bands[static_cast<size_t>(2 * h - 1 - i)].level = i;
  }
}

}  // namespace

namespace {

// The generator of the scramble amounts (1 to 3), seeded with the line's length in characters.
class MaskScrambleAmounts {
 public:
  explicit MaskScrambleAmounts(size_t length)
      : state_(static_cast<uint32_t>(length) + kMaskScrambleConstant) {}
  char32_t Next() {
    state_ = state_ * 214013u + 2531011u;
    return ((state_ >> 16) & 0x7FFF) % 3 + 1;
  }

 private:
  uint32_t state_;
};

// The printable characters of code page 1252 in the order of their bytes (0x20 to 0xFF without the
// five bytes the code page leaves undefined).
const std::u32string& CodePageCharacters() {
  static const std::u32string chars = [] {
    std::u32string all;
    for (int b = 0x20; b <= 0xFF; ++b) {
      bool ok = false;
      const std::string utf8 = os::ToUtf8(std::string(1, static_cast<char>(b)), 1252, &ok);
      if (ok) all += os::Utf8ToUtf32(utf8);
    }
    return all;
  }();
  return chars;
}

}  // namespace

std::string scrambleMaskLine(const std::string& line, bool unscramble) {
  const std::u32string& order = CodePageCharacters();
  const size_t n = order.size();
  std::u32string chars = os::Utf8ToUtf32(line);
  MaskScrambleAmounts amounts(chars.size());
  for (char32_t& c : chars) {
    const size_t delta = amounts.Next();
    const size_t at = order.find(c);
    if (at != std::u32string::npos) c = order[unscramble ? (at + n - delta) % n : (at + delta) % n];
  }
  return os::Utf32ToUtf8(chars);
}

std::string unscrambleEarlierMaskLine(const std::string& line) {
  std::u32string chars = os::Utf8ToUtf32(line);
  MaskScrambleAmounts amounts(chars.size());
  for (char32_t& c : chars) {
    const char32_t delta = amounts.Next();
    c = c >= delta ? c - delta : U'\uFFFD';
  }
  return os::Utf32ToUtf8(chars);
}

bool writeMaskFile(const std::string& path, const std::vector<std::string>& lines) {
  bool scramble = EndsWithPrx(path);
  std::string out = scramble ? std::string(kMaskScrambleMarker) + "\r\n" : std::string();
  for (const std::string& line : lines) {
    bool ok = true;
    const std::string bytes = os::FromUtf8(line, 1252, &ok);
    if (!ok) return false;
    out += scramble ? os::FromUtf8(scrambleMaskLine(line, false), 1252) : bytes;
    out += "\r\n";
  }
  return os::WriteFileAtomic(path, out);
}

int CPrintEngine::GetPageWidth() {
  return g_pageWidth;
}
void CPrintEngine::SetPageWidth(int width) {
  g_pageWidth = std::max(0, width);
}
int CPrintEngine::GetOrientation() {
  return g_orientation;
}

int CPrintEngine::readMaskTemplate(int startLine) {
  m_templates.clear();
  m_headers.clear();
  m_sums.clear();
  m_templateStarted = false;
  std::vector<std::string> lines;
  if (m_maskPath.empty() || !mvkStrUtil::readStringlistFromFile(lines, m_maskPath.c_str(), 1252, 0)) return 0;
  if (startLine == 0) m_scale = 1.0;
  m_templates.emplace_back();
  bool inTemplate = false;
  bool bandStarted = false;
  CStringParser fields;
  // Masks scrambled before the marker existed moved each character by its code.
  const bool earlierScramble = m_scrambled && (lines.empty() || lines[0] != kMaskScrambleMarker);
  for (size_t index = static_cast<size_t>(std::max(startLine, 0)); index < lines.size(); ++index) {
    std::string line = lines[index];
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (m_scrambled && !earlierScramble && index == 0) continue;  // the marker
    if (m_scrambled) line = earlierScramble ? unscrambleEarlierMaskLine(line) : scrambleMaskLine(line, true);
    if (line.size() < 4 || line[0] == ';') continue;
    std::string keyword = line.substr(0, 3);
    fields.split(line.size() > 5 ? line.substr(4, line.size() - 5) : std::string(), ',');
    const int count = fields.GetCount();
    if (keyword == "VER") {
      if (count == 1 && ReadDouble(fields[0]) < 2.0) return 0;
    } else if (keyword == "DOC") {
      if (count != 2) continue;
      int orientation = readRecordInt(fields[0]);
      int maskWidth = readRecordInt(fields[1]);
      if (g_pageWidth == 0) g_pageWidth = std::max(0, maskWidth);
      double w = g_pageWidth;
      if (orientation == 0) {
        m_pageHeight = static_cast<int>(w * kPageRatio);
      } else if (orientation == 1) {
        m_pageHeight = static_cast<int>(w / kPageRatio);
      }
      if (orientation == 0 || orientation == 1) g_orientation = orientation;
      if (w > 0 && maskWidth > 0) {
        double v = maskWidth;
        m_scale = std::max(1.0, std::min(w / v, m_pageHeight / (kPageRatio * v)));
      }
    } else if (keyword == "PAG") {
      if (count < 2) continue;
      if (fields[0] == "%EOF") {
        AssignLevels(m_templates);
        return 0;
      }
      if (inTemplate) {
        AssignLevels(m_templates);
        return static_cast<int>(index);
      }
      inTemplate = true;
      m_templateStarted = true;
      m_mode = readRecordInt(fields[1]);
      m_continue = count >= 3 && readRecordInt(fields[2]) != 0 ? 1 : 0;
    } else if (keyword == "FRM") {
      if (!inTemplate || count < 3) continue;
      if (bandStarted) {
        auto& objects = m_templates.back().objects;
        std::stable_sort(objects.begin(), objects.end(),
                         [](const PRINTOBJ& a, const PRINTOBJ& b) { return a.top < b.top; });
        m_templates.emplace_back();
      }
      bandStarted = true;
      CPagePart& band = m_templates.back();
      band.name = fields[0];
      for (size_t pos = 0; (pos = band.name.find("<*K*>", pos)) != std::string::npos;)
        band.name.replace(pos, 5, ",");
      band.height = static_cast<int>(std::clamp(readRecordInt(fields[1]) * m_scale, -2e9, 2e9));
      band.repeat = readRecordInt(fields[2]);
      band.split = count >= 4 ? readRecordInt(fields[3]) : 0;
    } else if (keyword == "OBJ") {
      PRINTOBJ object;
      if (!inTemplate || !readObjectRecord(fields, m_scale, object)) continue;
      CPagePart& band = m_templates.back();
      if (object.variable == "PAGE_WRAP") band.wrapAfter = 1;
      std::string sumName;
      int decimals = 0;
      if (parseSumVariable(object.variable, sumName, decimals)) m_sums.push_back({sumName, 0.0, decimals});
      band.objects.push_back(std::move(object));
    }
  }
  AssignLevels(m_templates);
  return lines.empty() ? 0 : static_cast<int>(lines.size() - 1);
}

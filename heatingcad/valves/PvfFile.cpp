// The shared reading of the valve files.
#include "PvfFile.h"

#include "MvkStrUtil.h"
#include "TecLine.h"
#include "os/CodePage.h"
#include "os/Directory.h"

#include <charconv>
#include <climits>
#include <cmath>

bool readPvfLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  return mvkStrUtil::readStringlistFromFile(lines, path.c_str(), kCodePage1252Read, 0);
}

bool splitPvfLine(const std::string& line, std::string& key, std::string& value) {
  // key and value keep their old content here, so callers must test the result before using them.
  if (line.empty() || line[0] != '#') return false;
  splitTecLine(line, key, value);
  // A value is a text: a zero byte ends it, as every store of it would.
  if (const size_t zero = value.find('\0'); zero != std::string::npos) value.resize(zero);
  return true;
}

bool pvfKeyIs(std::string_view key, std::string_view wanted) {
  return os::EqualNoCaseUtf8(key, wanted);
}

int pvfKindOf(std::string_view word) {
  // The index in this table is the kind, and the converter writes its sections in the same order;
  // readPvfFile takes -1 as no open section.
  static constexpr std::string_view kWords[] = {"HK2R", "RLV", "STRV", "ASTRV"};
  for (int kind = 0; kind < 4; ++kind)
    if (pvfKeyIs(word, kWords[kind])) return kind;
  return -1;
}

namespace {

// std::from_chars accepts neither leading blanks nor a plus sign, so both are taken off first: "
// +12" becomes "12".
std::string_view PvfSkipBlanks(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  text.remove_prefix(start);
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  return text;
}

}  // namespace

// Reads the leading number and ignores what follows, so "2.5 bar" gives 2.5 and "2,5" gives 2.
// Text without a number gives 0, which callers cannot tell from a real zero.
double pvfNumber(std::string_view text) {
  text = PvfSkipBlanks(text);
  // Only digits, a sign and a point make a number here: no "inf", "nan" or hexadecimal.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '.'))
    return 0;
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) return 0;
  // A minus sign passes the check above, so "-inf" gets as far as from_chars; isfinite turns it
  // into 0.
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

int pvfInteger(std::string_view text) {
  text = PvfSkipBlanks(text);
  // Read in a wider type so that a value beyond int is clamped: "3000000000" gives INT_MAX.
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return text[0] == '-' ? INT_MIN : INT_MAX;
  if (result.ec != std::errc()) return 0;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The first empty field ends the list, so "a;b;" and "a;b;;c" both give a and b.
std::vector<std::string> pvfListFields(std::string_view list, size_t most) {
  std::vector<std::string> fields;
  while (fields.size() < most) {
    const size_t end = list.find(';');
    const std::string_view field = list.substr(0, end);
    if (field.empty()) break;
    fields.emplace_back(field);
    if (end == std::string_view::npos) break;
    list.remove_prefix(end + 1);
  }
  return fields;
}

std::string pvfCut(std::string_view text, size_t n) {
  return std::string(tecPrefix(text, n));
}

std::vector<std::string> pvfMmdParents(const std::string& folder) {
  std::vector<std::string> parents;
  os::FileFinder entries;
  os::FindData entry;
  for (bool more = entries.FindFirst(folder + "*", entry); more; more = entries.FindNext(entry)) {
    const bool dots = entry.name == "." || entry.name == "..";
    // The "." and ".." entries stay in, so the folder itself and the one above it are returned
    // too; other names with a point are left out. folder must end with a separator, since the
    // names are appended directly.
    if (entry.IsDirectory() && (dots || entry.name.find('.') == std::string::npos))
      parents.push_back(folder + entry.name);
  }
  return parents;
}

std::vector<std::string> pvfFilesOf(const std::string& parent) {
  std::vector<std::string> paths;
  os::FileFinder files;
  os::FindData file;
  for (bool more = files.FindFirst(parent + "/MMD/*.pvf", file); more; more = files.FindNext(file)) {
    const std::string path = parent + "/MMD/" + file.name;
    // The ending is tested again because Windows can match a longer one to a three-letter pattern:
    // "a.PVF" stays, "a.pvfx" goes.
    if (path.size() >= 4 && os::EqualNoCaseUtf8(std::string_view(path).substr(path.size() - 4), ".pvf"))
      paths.push_back(path);
  }
  return paths;
}

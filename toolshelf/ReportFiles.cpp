/*
 * Reads text files of several encodings into lines of UTF-8 and writes lines back as UTF-8;
 * ReadLines decodes the whole file first and only then looks for line ends.
 */
#include "ReportFiles.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"

#include <cstdlib>

namespace report_io {

namespace {

std::string Decode(const std::string& bytes, int codePage) {
  auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
    std::u16string text;
    // Byte pairs are joined low byte first; an odd last byte is dropped.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>(u(i) | (u(i + 1) << 8));
    return os::Utf16ToUtf8(text);
  }
  if (bytes.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) text += static_cast<char16_t>((u(i) << 8) | u(i + 1));
    return os::Utf16ToUtf8(text);
  }
  if (bytes.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) {
    return os::ToUtf8(std::string_view(bytes).substr(3), os::CP_UTF8);
  }
  return os::ToUtf8(bytes, codePage);
}

}  // namespace

bool ReadLines(const std::string& path, int codePage, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  // lines is already empty here, so a failed read leaves no old content.
  if (!os::ReadFile(path, bytes)) return false;
  std::string text = Decode(bytes, codePage);
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) {
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    // CR LF is one line end, so both bytes are passed together.
    i = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    // Blank lines count only as CR LF pairs; lone CR or LF between lines are skipped.
    while (i < text.size() && (text[i] == '\r' || text[i] == '\n')) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        // A pair that ends the file adds nothing: "a", CR LF, CR LF, "b" gives "a", "" and "b",
        // but without the "b" only "a".
        if (i + 2 < text.size()) lines.emplace_back();
        i += 2;
      } else {
        ++i;
      }
    }
  }
  return true;
}

bool WriteLinesUtf8(const std::string& path, const std::vector<std::string>& lines) {
  std::string out = "\xEF\xBB\xBF";
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return os::WriteFileAtomic(path, out);
}

std::string TempFolder() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise back() below would be called on an empty string.
  std::string folder = dir && *dir ? dir : "/tmp";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace report_io

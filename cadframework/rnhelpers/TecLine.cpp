/*
 * Takes technical-data lines apart: splitTecLine cuts a line into tag and value, tecTagIs
 * recognises the tag, and tecTypeByPrefix turns the start of a value into a code. Lengths are
 * counted in characters through tecPrefix, not in bytes.
 */
#include "TecLine.h"

#include "os/CodePage.h"

std::string_view tecPrefix(std::string_view text, std::size_t n) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
    if (chars == n) return text.substr(0, i);
    ++chars;
  }
  return text;
}

bool tecTagIs(std::string_view tag, std::string_view wanted) {
  // The # counts as one of the four characters, so "#TYPE" and "#typ" are the same tag.
  return os::EqualNoCaseUtf8(tecPrefix(tag, 4), tecPrefix(wanted, 4));
}

void splitTecLine(const std::string& line, std::string& tag, std::string& value) {
  value.clear();
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos || blank == 0) {
    tag = line;
    return;
  }
  tag = line.substr(0, blank);
  std::size_t end = line.size();
  while (end > blank + 1 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r' ||
                             line[end - 1] == '\n' || line[end - 1] == '\v' || line[end - 1] == '\f'))
    --end;
  value = line.substr(blank + 1, end - blank - 1);
}

uint16_t tecTypeByPrefix(std::string_view value, std::span<const TecTypePrefix> table) {
  for (const TecTypePrefix& type : table) {
    std::size_t chars = 0;
    for (char c : type.start)
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    // The first match wins, so a longer start has to stand before a shorter one it begins with.
    if (os::EqualNoCaseUtf8(tecPrefix(value, chars), type.start)) return type.code;
  }
  return 0;
}

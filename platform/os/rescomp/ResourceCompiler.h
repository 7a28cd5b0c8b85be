#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Source of a resource module (UTF-8 text):
//
//   // a comment, to the end of the line
//   STRINGTABLE
//   BEGIN
//     128, "Text of string 128"
//     129  "The comma is optional"
//   END
//
//   TEXTE UTF16            // or TEXTE CP1250 (1250-1254, 1257): the 8-bit form, translations
//   BEGIN                  // written in that code page, source texts in 1252
//     "Abbrechen", "Cancel"
//     "Hilfe",     "<*?*>" // a translation the reader ignores
//   END
//
// Strings are in double quotes with the escapes \n \r \t \\ \" and \uXXXX; a doubled "" inside a
// string is one quote. Any number of STRINGTABLE blocks, one TEXTE block. Later statements (dialog
// templates, menus) are added as further keywords.
namespace rescomp {

struct Result {
  bool ok = false;
  std::vector<uint8_t> image;
  std::vector<std::string> errors;  // "file:line: text"
};

Result Compile(std::string_view source, std::string_view fileName);

// A C++ source that carries the image as the library's exports "mvkResourceImage" and
// "mvkResourceImageSize".
std::string EmbeddingSource(const std::vector<uint8_t>& image, std::string_view fileName);

}  // namespace rescomp

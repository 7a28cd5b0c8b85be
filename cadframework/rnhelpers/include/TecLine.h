#pragma once
// Lines of the technical-data files ("*.tec") as the network modules read them: "#TAG value".

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The first n characters (UTF-8) of a text; the whole text when shorter.
std::string_view tecPrefix(std::string_view text, std::size_t n);
// Whether a tag is that tag: their first four characters compared without regard to case.
bool tecTagIs(std::string_view tag, std::string_view wanted);
// The tag is the text before the first blank, the value the rest less trailing white space; a line
// without a blank (or starting with one) is all tag and has an empty value.
void splitTecLine(const std::string& line, std::string& tag, std::string& value);

// A type of "#TYP": the start of the value (any case) and its code.
struct TecTypePrefix {
  std::string_view start;
  uint16_t code;
};
// The code of the first row whose start the value begins with; 0 when none.
uint16_t tecTypeByPrefix(std::string_view value, std::span<const TecTypePrefix> table);

#pragma once

#include "office/Workbook.h"

#include <map>
#include <string>

namespace pugi {
class xml_node;
}

namespace office::detail {

// Fonts, fills and borders are kept as the XML text of their element, so a format read from a file
// is written back whole, including what the model does not know.
std::string NodeXml(const pugi::xml_node& node);

std::string FontXml(const Font& font);
std::string FillXml(const Fill& fill);
std::string BorderXml(const Border& border);
// The format element without its table references: alignment and the apply flags.
std::string XfRestXml(const CellFormat& format);

void ParseFont(const std::string& xml, Font& font);
void ParseFill(const std::string& xml, Fill& fill);
void ParseBorder(const std::string& xml, Border& border);
void ParseAlignment(const std::string& xfRest, Alignment& alignment);

// The code of a number format id (the built-in ones included), and the built-in id of a code (-1).
std::string NumberFormatCode(const std::map<int, std::string>& custom, int id);
int BuiltinNumberFormatId(const std::string& code);

// The local name of an element, without namespace prefix.
const char* LocalName(const pugi::xml_node& node);
pugi::xml_node Child(const pugi::xml_node& node, const char* localName);

}  // namespace office::detail

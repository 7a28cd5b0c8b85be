/*
 * Converts cell formats between the model and the XML text of their stylesheet elements. The
 * writers build each element by hand from escaped values; the readers load one element with
 * pugixml, look up children by local name and copy out the parts the model holds. Number formats
 * go by code instead of XML, through a table of built-in ids and a marker string for ids the table
 * lacks. The functions share no state but that constant table, so they can be called in any order.
 */
#include "Styles.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <sstream>

namespace office::detail {
namespace {

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  return buffer;
}

// An empty color yields no element at all, which ColorOf reads back as an empty string.
std::string ColorXml(const char* element, const std::string& color) {
  if (color.empty()) return {};
  return std::string("<") + element + " rgb=\"" + Escape(color) + "\"/>";
}

// Fonts and border sides name the element color, pattern fills name it fgColor, so both are tried.
// Only the rgb attribute is read; a color given in another form comes back empty.
std::string ColorOf(const pugi::xml_node& node) {
  pugi::xml_node color = Child(node, "color");
  if (!color) color = Child(node, "fgColor");
  return color.attribute("rgb").as_string();
}

bool Flag(const pugi::xml_node& node) {
  // <b/> or <b val="1"/>; val="0" or "false" switches it off.
  if (!node) return false;
  pugi::xml_attribute val = node.attribute("val");
  return !val || val.as_bool();
}

const struct {
  int id;
  const char* code;
} kBuiltin[] = {{0, "General"},  {1, "0"},         {2, "0.00"},         {3, "#,##0"},
                {4, "#,##0.00"}, {9, "0%"},        {10, "0.00%"},       {11, "0.00E+00"},
                {12, "# ?/?"},   {13, "# ?\?/??"}, {14, "mm-dd-yy"},    {15, "d-mmm-yy"},
                {16, "d-mmm"},   {17, "mmm-yy"},   {18, "h:mm AM/PM"},  {19, "h:mm:ss AM/PM"},
                {20, "h:mm"},    {21, "h:mm:ss"},  {22, "m/d/yy h:mm"}, {49, "@"}};

}  // namespace

const char* LocalName(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? colon + 1 : name;
}

// Compares without the prefix, so x:font is found as font. A missing child gives a null handle, on
// which pugixml returns empty children and attributes; the parsers chain lookups on that basis.
pugi::xml_node Child(const pugi::xml_node& node, const char* localName) {
  for (pugi::xml_node child : node.children())
    if (std::strcmp(LocalName(child), localName) == 0) return child;
  return {};
}

std::string NodeXml(const pugi::xml_node& node) {
  std::ostringstream out;
  node.print(out, "", pugi::format_raw);
  return out.str();
}

// Equal fonts must give identical text, because the workbook finds existing entries by comparing
// strings. Keep the child order and number formatting stable, or the same font is stored twice.
std::string FontXml(const Font& font) {
  std::string xml = "<font>";
  if (font.bold) xml += "<b/>";
  if (font.italic) xml += "<i/>";
  if (font.underline) xml += "<u/>";
  xml += "<sz val=\"" + Number(font.size) + "\"/>";
  xml += ColorXml("color", font.color);
  xml += "<name val=\"" + Escape(font.name) + "\"/>";
  return xml + "</font>";
}

std::string FillXml(const Fill& fill) {
  if (fill.pattern == "none" && fill.color.empty()) return "<fill><patternFill patternType=\"none\"/></fill>";
  return "<fill><patternFill patternType=\"" + Escape(fill.pattern) + "\">" +
         ColorXml("fgColor", fill.color) + "</patternFill></fill>";
}

std::string BorderXml(const Border& border) {
  std::string xml = "<border>";
  auto line = [&](const char* side, const BorderLine& l) {
    // A side without a style becomes an empty element, and its color is dropped.
    if (l.style.empty()) {
      xml += std::string("<") + side + "/>";
    } else {
      xml += std::string("<") + side + " style=\"" + Escape(l.style) + "\">" + ColorXml("color", l.color) +
             "</" + side + ">";
    }
  };
  line("left", border.left);
  line("right", border.right);
  line("top", border.top);
  line("bottom", border.bottom);
  xml += "<diagonal/>";
  return xml + "</border>";
}

std::string XfRestXml(const CellFormat& format) {
  std::string xml = "<xf applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"";
  const Alignment& a = format.alignment;
  // With no alignment set, the element closes here and carries no applyAlignment flag.
  if (a.horizontal.empty() && a.vertical.empty() && !a.wrap) return xml + "/>";
  xml += " applyAlignment=\"1\"><alignment";
  if (!a.horizontal.empty()) xml += " horizontal=\"" + Escape(a.horizontal) + "\"";
  if (!a.vertical.empty()) xml += " vertical=\"" + Escape(a.vertical) + "\"";
  if (a.wrap) xml += " wrapText=\"1\"";
  return xml + "/></xf>";
}

// Text that does not parse leaves the font untouched. A missing name or size keeps the caller's
// value, while bold, italic, underline and color are overwritten even when their elements are
// absent.
void ParseFont(const std::string& xml, Font& font) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return;
  pugi::xml_node node = doc.first_child();
  if (pugi::xml_node name = Child(node, "name")) font.name = name.attribute("val").as_string();
  if (pugi::xml_node size = Child(node, "sz")) font.size = size.attribute("val").as_double();
  font.bold = Flag(Child(node, "b"));
  font.italic = Flag(Child(node, "i"));
  pugi::xml_node u = Child(node, "u");
  // An element without val counts as single. The model has one flag, so double also reads as
  // underlined and only none switches it off.
  font.underline = u && std::strcmp(u.attribute("val").as_string("single"), "none") != 0;
  font.color = ColorOf(node);
}

void ParseFill(const std::string& xml, Fill& fill) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return;
  pugi::xml_node pattern = Child(doc.first_child(), "patternFill");
  fill.pattern = pattern.attribute("patternType").as_string("none");
  fill.color = ColorOf(pattern);
}

void ParseBorder(const std::string& xml, Border& border) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) return;
  pugi::xml_node node = doc.first_child();
  auto line = [&](const char* side, BorderLine& l) {
    pugi::xml_node n = Child(node, side);
    l.style = n.attribute("style").as_string();
    l.color = ColorOf(n);
  };
  line("left", border.left);
  line("right", border.right);
  line("top", border.top);
  line("bottom", border.bottom);
}

void ParseAlignment(const std::string& xfRest, Alignment& alignment) {
  pugi::xml_document doc;
  if (!doc.load_string(xfRest.c_str())) return;
  pugi::xml_node a = Child(doc.first_child(), "alignment");
  alignment.horizontal = a.attribute("horizontal").as_string();
  alignment.vertical = a.attribute("vertical").as_string();
  alignment.wrap = a.attribute("wrapText").as_bool();
}

// The custom map is asked first, so a file's own definition of an id wins over the built-in table.
std::string NumberFormatCode(const std::map<int, std::string>& custom, int id) {
  if (auto it = custom.find(id); it != custom.end()) return it->second;
  for (const auto& b : kBuiltin)
    if (b.id == id) return b.code;
  // A built-in format the model does not name keeps its id through a marker no real code carries.
  return "\x01" + std::to_string(id);
}

int BuiltinNumberFormatId(const std::string& code) {
  for (const auto& b : kBuiltin)
    if (code == b.code) return b.id;
  // Reverses the marker from NumberFormatCode: id 37 becomes the byte 1 followed by 37, and comes
  // back as 37. The size limit allows at most four digits, which keeps stoi within range.
  if (code.size() > 1 && code.size() < 6 && code[0] == '\x01' &&
      code.find_first_not_of("0123456789", 1) == std::string::npos)
    return std::stoi(code.substr(1));
  return -1;
}

}  // namespace office::detail

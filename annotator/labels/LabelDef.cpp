/*
 * Turns the text attributes of a label node into numbers and writes the dimensions back in the
 * same form. "Dimensions" is split here at its colons, while "Sheet" goes through the ProNode text
 * reader.
 */
#include "LabelDef.h"

#include "ProNode.h"

#include <cstdio>
#include <cstdlib>

// Looks only at the first character, and only in lower case: "mm" gives millimetres, "MM" leaves
// the current unit.
int LabelUnitFromText(const std::string& text, int current) {
  if (text.empty()) return current;
  switch (text[0]) {
    case 'c':
      return kLabelCentimetres;
    case 'm':
      return kLabelMillimetres;
    case 'i':
      return kLabelInches;
    default:
      return current;
  }
}

CLabelDef ReadLabelDef(const CProNodeBase& label) {
  CLabelDef def;
  if (const CProAttBase* name = label.FindAtt("Name")) def.name = name->value;
  if (const CProAttBase* dims = label.FindAtt("Dimensions")) {
    const std::string& value = dims->value;
    size_t start = 0;
    size_t colon = value.find(':');
    def.unitText = value.substr(0, colon);
    def.unit = LabelUnitFromText(def.unitText, def.unit);
    // "mm:70:36" gives the unit text "mm", L1 = 70 and L2 = 36; then no colon is left and the loop
    // ends with L3 to L12 still 0. A field that is no number reads 0.
    for (size_t i = 0; i < def.lengths.size() && colon != std::string::npos; ++i) {
      start = colon + 1;
      colon = value.find(':', start);
      std::string field = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
      def.lengths[i] = std::strtod(field.c_str(), nullptr);
    }
  }
  if (const CProAttBase* sheet = label.FindAtt("Sheet")) {
    // Sets the position both reads below continue from, so nothing else may use the reader in
    // between.
    ProNodeSetTextPos(sheet->value.c_str());
    ProNodeReadInt(def.sheetWidth, true);
    ProNodeReadInt(def.sheetHeight, true);
  }
  return def;
}

std::string FormatLabelDimensions(const std::string& unitText, const std::array<double, 12>& lengths) {
  std::string out = unitText;
  for (double length : lengths) {
    char buffer[64];
    // "%g" keeps six significant digits and drops trailing zeros: 25.4 becomes ":25.4" and 70
    // becomes ":70".
    std::snprintf(buffer, sizeof buffer, ":%g", length);
    out += buffer;
  }
  return out;
}

std::string LabelDisplayName(const CProNodeBase& label) {
  const CProAttBase* name = label.FindAtt("Name");
  if (!name) return {};
  const CProAttBase* description = label.FindAtt("Description");
  return description ? name->value + " " + description->value : name->value;
}

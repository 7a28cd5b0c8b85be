// The labels of drawn heating consumers: each attribute of a radiator's label whose tag names a field of
// the radiator record gets its formatted text; attributes with other tags keep theirs. A floor-heating
// manifold's craftsman label shows its heat output.
#include "CtrString.h"
#include "FHManifoldRecord.h"
#include "HeatingSymbols.h"
#include "MarvekVars.h"
#include "RadiatorXData.h"
#include "cad/Database.h"
#include "cad/Entities.h"

#include <cstdio>
#include <map>
#include <span>
#include <vector>

namespace {

// Text beyond 511 characters is cut off by snprintf.
std::string formatted(const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The "#"-separated field n (from 1) of a text; empty when there are fewer.
std::string labelField(const std::string& text, char separator, int n) {
  // Steps over n - 1 separators, leaving start on the first character of the field. For "a#b#c"
  // and n = 2, start becomes 2 and the result is "b".
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    start = text.find(separator, start);
    if (start == std::string::npos) return {};
    ++start;
  }
  // For the last field find returns npos, and the oversized length makes substr take the rest of
  // the text.
  return text.substr(start, text.find(separator, start) - start);
}

}  // namespace

void SetAttributeTextById(cad::ObjectId attribute, const std::string& text) {
  cad::ObjectPointer<cad::Attribute> object(attribute, cad::OpenMode::kForWrite);
  if (object) object->setTextString(text);
}

// Needs a readable record with its data flag set and a positive heat output; otherwise the label
// is left alone. The comparison is negated so that a NaN output is turned away too.
bool FillManifoldLabel(const SchemaData::tSymbol& manifold, cad::ObjectId label) {
  FHManifoldRecord record;
  if (!record.FromBytes(std::span<const uint8_t>(manifold.Extra.data(), manifold.Extra.size())) ||
      record.dataFlag == 0 || !(record.heatOutput > 0))
    return false;
  // The ids are collected while the label is open for reading and written after that scope has
  // ended. The result is true even when the label has no such attribute.
  std::vector<cad::ObjectId> values;
  {
    cad::ObjectPointer<cad::BlockReference> reference(label, cad::OpenMode::kForRead);
    if (!reference) return false;
    for (cad::ObjectId id : reference->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead);
          attribute && attribute->tag() == "WERT")
        values.push_back(id);
  }
  const std::string text = formatted("%.0f %s", record.heatOutput, CtrString::translate("@Watt@W"));
  for (cad::ObjectId id : values) SetAttributeTextById(id, text);
  return true;
}

// Works in two steps: the record is read from the radiator's extended data, then the label's
// attributes are looked up by tag and written. Both objects leave their scope before the first
// write, and a false result means that nothing was written.
bool FillRadiatorLabel(cad::ObjectId radiator, cad::ObjectId label) {
  RadiatorRecord r;
  std::string connectionSet;
  {
    cad::ObjectPointer<cad::Entity> drawn(radiator, cad::OpenMode::kForRead);
    if (!drawn) return false;
    const cad::ResBufPtr data = drawn->xData();
    if (!data || !ReadRadiatorXData(data.get(), r, connectionSet)) return false;
  }
  // The label's own attributes only; a tag met twice keeps the last.
  std::map<std::string, cad::ObjectId> tags;
  {
    cad::ObjectPointer<cad::BlockReference> reference(label, cad::OpenMode::kForRead);
    if (!reference) return false;
    for (cad::ObjectId id : reference->attributeIds())
      if (cad::ObjectPointer<cad::Attribute> attribute(id, cad::OpenMode::kForRead); attribute)
        tags[attribute->tag()] = id;
  }
  MARVEKVARS* vars = getMarvekVars();
  // The maker is shown unless the drawing's setting is 0; 1 also applies when there are no
  // variables at all.
  const int withMaker = vars ? vars->getIntValue("HK_TEXTMITHERSTELLER", kVarsDrawingFirst, 1) : 1;
  const std::string roomNumber = schemerecord::text(r.roomNumber), roomName = schemerecord::text(r.roomName);
  const std::string maker = schemerecord::text(r.manufacturer), type = schemerecord::text(r.type),
                    model = schemerecord::text(r.model);
  const char* mm = CtrString::translate("mm");
  // Number and name are joined as in "12/Office" when both are there; otherwise whichever exists
  // stands alone, and the text is empty when neither does.
  const std::string room = !roomNumber.empty() && !roomName.empty() ? roomNumber + "/" + roomName
                           : !roomNumber.empty()                    ? roomNumber
                                                                    : roomName;
  // Every text is built whether or not the label has its tag. An empty record field gives an empty
  // text, which clears the attribute. TYPMOD depends on expValue5: with 22, height 600 and depth
  // 100 it reads "22/600/100"; with 0 it is the type, then height and length, as in "K-600/1000".
  const std::vector<std::pair<const char*, std::string>> texts{
      {"RNR", roomNumber},
      {"RNAME", roomName},
      {"TI", formatted("%d", r.roomIndex)},
      {"TI+", formatted("%d °C", r.roomIndex)},
      {"QHK", formatted("%d", r.heatOutput)},
      {"QHK+", formatted("%d %s", r.heatOutput, CtrString::translate("@Watt@W"))},
      {"TYP", type},
      {"MOD", model},
      {"BH", formatted("%d", r.height)},
      {"BL", formatted("%d", r.length)},
      {"BT", formatted("%d", r.depth)},
      {"BH+", formatted("%d %s", r.height, mm)},
      {"BL+", formatted("%d %s", r.length, mm)},
      {"BT+", formatted("%d %s", r.depth, mm)},
      {"MS", formatted("%.1f", r.massFlow)},
      {"MS+", formatted("%.1f %s", r.massFlow, CtrString::translate("kg/h"))},
      {"WI", formatted("%.1f", r.waterContent)},
      {"WI+", formatted("%.1f %s", r.waterContent, CtrString::translate("@Liter@l"))},
      {"GL", formatted("%d", r.expValue5)},
      {"BDH", type + " " + model},
      {"BDHTEXT", model + ", " + type},
      {"ABMESSUNGEN", formatted("%d/%d/%d", r.height, r.length, r.depth)},
      {"ABMESSUNGEN+", formatted("%d/%d/%d %s", r.height, r.length, r.depth, mm)},
      {"TYPMOD", r.expValue5 != 0 ? formatted("%d/%d/%d", r.expValue5, r.height, r.depth)
                                  : formatted("%s-%d/%d", type.c_str(), r.height, r.length)},
      {"HERSTELLER_1", room},
      {"HERSTELLER_2", withMaker ? maker + " " + model + " " + type : model + " " + type + " "},
      {"HERSTELLER_3", formatted("%d/%d/%d", r.height, r.length, r.depth)},
      // The craftsman label: the room and the heat output.
      {"BEZEICHNUNG", room},
      {"WERT", formatted("%d %s", r.heatOutput, CtrString::translate("@Watt@W"))},
  };
  // Tags that the label does not have are skipped, so one table serves labels with different sets
  // of attributes.
  auto write = [&tags](const char* tag, const std::string& text) {
    if (const auto it = tags.find(tag); it != tags.end()) SetAttributeTextById(it->second, text);
  };
  // Without the maker setting this attribute keeps its old text instead of being cleared.
  if (withMaker) write("HER", maker);
  for (const auto& [tag, text] : texts) write(tag, text);
  if (!connectionSet.empty()) {
    // The set's text is split twice: its first "#" field is cut at the dots and the third part
    // taken, then the fifth "#" field is read. "x.y.Z#b#c#d#E" gives Z and E.
    const std::string a = labelField(labelField(connectionSet, '#', 1), '.', 3);
    const std::string b = labelField(connectionSet, '#', 5);
    // When either part carries this word, all three connection attributes keep their text.
    if (a != "Benutzerdefiniert" && b != "Benutzerdefiniert") {
      write("HERSTELLER_4", CtrString::translate("Anbindeset:"));
      write("HERSTELLER_5", a);
      write("HERSTELLER_6", b);
    }
  }
  return true;
}

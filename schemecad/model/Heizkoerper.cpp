/*
 * Carries the radiator data of one project node into a CHeizkoerper and from there into the flat
 * RadiatorRecord that a scheme symbol stores. ReadFromNode takes each leaf's values strictly left
 * to right, so the order of the reads, skips included, is the file format. UpdateWaterContent runs
 * once, at the end of the "GD" leaf, and ToRadiatorRecord expects its scaled result.
 */
#include "Heizkoerper.h"

#include "LeafFields.h"

#include <algorithm>
#include <climits>

// A leaf that is missing leaves its members as the caller passed them, so each node needs a fresh
// radiator.
void CHeizkoerper::ReadFromNode(const CNode& node, CHeizkoerper& radiator) {
  if (const CLeaf* leaf = node.FindLeaf("ProEl")) {
    LeafFields f(*leaf);
    f.skip(1);
    radiator.elementId = f.integer();
  }
  if (const CLeaf* leaf = node.FindLeaf("Exp")) {
    LeafFields f(*leaf);
    radiator.manufacturer = f.text();
    radiator.model = f.text();
    radiator.type = f.text();
    radiator.waterContent = f.real();
    radiator.expValue5 = f.integer();
  }
  if (const CLeaf* leaf = node.FindLeaf("GD")) {
    LeafFields f(*leaf);
    // The numbers in names such as gd13, gd21 and gd29 are one-based places in this leaf: three
    // skipped values, then count as the 4th. A read added or dropped here shifts all that follow.
    f.skip(3);
    radiator.count = f.integer();
    radiator.height = f.integer();
    radiator.length = f.integer();
    radiator.depth = f.integer();
    f.skip(4);
    radiator.waterContent = f.real();
    radiator.gd13 = f.real();
    radiator.gd14 = f.real();
    radiator.sectionLength = f.integer();
    f.skip(2);
    // Two lengths of a damaged file must not overflow.
    radiator.length = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{radiator.length} + f.integer(), INT32_MIN, INT32_MAX));
    f.skip(1);
    // Read even when "Exp" has already given a type: the read also moves the cursor on to gd21.
    std::string type = f.text();
    if (radiator.type.empty()) radiator.type = type;
    radiator.gd21 = f.text();
    radiator.outputBasis = f.text();
    f.skip(2);
    radiator.connection = f.text();
    radiator.gd26 = f.text();
    radiator.gd27 = f.integer();
    radiator.gd28 = f.text();
    radiator.gd29 = f.integer();
    f.skip(2);
    radiator.massFlow = f.real();
    radiator.heatOutput = f.integer();
    // Needs outputBasis, sectionLength and the length with its second part added, so it stays
    // behind those reads.
    radiator.UpdateWaterContent();
  }
  if (const CLeaf* leaf = node.FindLeaf("AnbSet")) radiator.connectionSet = LeafFields(*leaf).text();
  if (const CLeaf* leaf = node.FindLeaf("hkVentil")) radiator.valve = leaf->GetRawData();
  if (const CLeaf* leaf = node.FindLeaf("hkRlv")) radiator.returnValve = leaf->GetRawData();
  if (const CLeaf* leaf = node.FindLeaf("Room")) {
    LeafFields f(*leaf);
    radiator.roomNumber = f.text();
    radiator.roomName = f.text();
    radiator.roomIndex = f.integer();
  }
}

// Scales the catalogue value in place. Basis "M", length 1500 and content 4 give 1500 * 4 / 1000 =
// 6; basis "S", length 1000 and sectionLength 50 give 20 times the content. Another basis changes
// nothing. A second call would scale the result again.
void CHeizkoerper::UpdateWaterContent() {
  if (outputBasis == "M") {
    waterContent = length * waterContent / 1000;
  } else if (outputBasis == "S" && sectionLength > 0) {
    // Without a section length there are no sections to count: the catalogue value stays.
    waterContent = (length / sectionLength) * waterContent;
  }
}

// elementId, count and connectionSet are not copied: the importer uses them on the symbols
// themselves.
void CHeizkoerper::ToRadiatorRecord(const CHeizkoerper& radiator, RadiatorRecord& record) {
  schemerecord::setText(record.roomNumber, radiator.roomNumber, 15);
  schemerecord::setText(record.roomName, radiator.roomName, 63);
  record.roomIndex = radiator.roomIndex;
  record.heatOutput = radiator.heatOutput;
  schemerecord::setText(record.manufacturer, radiator.manufacturer, 63);
  schemerecord::setText(record.type, radiator.type, 63);
  schemerecord::setText(record.model, radiator.model, 63);
  record.height = radiator.height;
  record.depth = radiator.depth;
  record.length = radiator.length;
  record.expValue5 = radiator.expValue5;
  schemerecord::setText(record.connection, radiator.connection, 4);
  record.massFlow = radiator.massFlow;
  record.waterContent = radiator.waterContent;
}

/*
 * Checks the path from project nodes to the records stored as bytes. Text leaves of a CNode are
 * read into CHeizkoerper or CFBHVerteiler, which are then copied into fixed-size records, and
 * ToBytes and FromBytes carry those to and from storage. Because stored data depends on the
 * layout, the tests pin offsets, total sizes and text cuts. Several fields are set to "kept" or a
 * number beforehand, to show that a conversion leaves alone what its source does not supply.
 */
#include "DataTree.h"
#include "FBHVerteiler.h"
#include "Heizkoerper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copying with memcpy reads a value at any offset without alignment or aliasing trouble. The bound
// is not checked: offset plus the size of T must lie within the bytes.
template <typename T>
T readAt(const std::vector<uint8_t>& bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// As 7 and 256 share no factor, no value repeats within 256 consecutive bytes. A field that is
// shifted or swapped therefore shows up in the comparison.
std::vector<uint8_t> patternBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  return bytes;
}

}  // namespace

TEST(RadiatorRecord, FieldsLieAtTheirStoredOffsets) {
  RadiatorRecord r;
  schemerecord::setText(r.roomNumber, "N");
  schemerecord::setText(r.roomName, "B");
  r.roomIndex = 11;
  r.heatOutput = 12;
  schemerecord::setText(r.manufacturer, "H");
  schemerecord::setText(r.type, "T");
  schemerecord::setText(r.model, "M");
  r.height = 13;
  r.depth = 14;
  r.length = 15;
  r.expValue5 = 16;
  r.massFlow = 17.5;
  r.waterContent = 18.5;
  schemerecord::setText(r.connection, "HGU");
  schemerecord::setText(r.further, "F");
  // The offsets follow from the field sizes. Texts use two bytes per character, so the 32 bytes up
  // to the room name hold 16 units, and the 10 bytes from 584 to 594 hold four characters and the
  // terminator. Changing a size moves all later fields and breaks stored records.
  std::vector<uint8_t> b = r.ToBytes();
  ASSERT_EQ(b.size(), 626u);
  struct Text {
    size_t offset;
    char16_t first;
  } texts[] = {{0, u'N'}, {32, u'B'}, {168, u'H'}, {296, u'T'}, {424, u'M'}, {584, u'H'}, {594, u'F'}};
  for (const Text& t : texts) {
    EXPECT_EQ(readAt<char16_t>(b, t.offset), t.first) << t.offset;
    // One-letter texts must be followed by a terminator. Offset 584 is the exception, as it holds
    // "HGU"; the letter alone does not identify it, because the manufacturer starts with H too.
    EXPECT_EQ(readAt<char16_t>(b, t.offset + 2), t.first == u'H' && t.offset == 584 ? u'G' : u'\0')
        << t.offset;
  }
  struct Int {
    size_t offset;
    int32_t value;
  } ints[] = {{160, 11}, {164, 12}, {552, 13}, {556, 14}, {560, 15}, {564, 16}};
  for (const Int& i : ints) EXPECT_EQ(readAt<int32_t>(b, i.offset), i.value) << i.offset;
  EXPECT_EQ(readAt<double>(b, 568), 17.5);
  EXPECT_EQ(readAt<double>(b, 576), 18.5);
}

TEST(FHManifoldRecord, FieldsLieAtTheirStoredOffsets) {
  FHManifoldRecord r;
  r.heatOutput = 1.5;
  r.massFlow = 2.5;
  r.value16 = 3.5;
  r.pressureLoss = 4.5;
  r.value32 = 5.5;
  r.dataFlag = 6;
  schemerecord::setText(r.text44, "X");
  schemerecord::setText(r.number, "42");
  schemerecord::setText(r.name, "Küche");
  r.value184 = 7.5;
  r.value192 = 8.5;
  r.waterContent = 9.5;
  r.circuits = 10;
  r.furtherOutlets = 11;
  r.totalOutlets = 21;
  // Unlike the radiator record, this one stores its texts with one byte per character, so they may
  // start at odd offsets such as 77 and 97. The doubles after the name resume at 184, a multiple
  // of 8.
  std::vector<uint8_t> b = r.ToBytes();
  ASSERT_EQ(b.size(), 224u);
  struct Real {
    size_t offset;
    double value;
  } reals[] = {{0, 1.5}, {8, 2.5}, {16, 3.5}, {24, 4.5}, {32, 5.5}, {184, 7.5}, {192, 8.5}, {200, 9.5}};
  for (const Real& v : reals) EXPECT_EQ(readAt<double>(b, v.offset), v.value) << v.offset;
  struct Int {
    size_t offset;
    int32_t value;
  } ints[] = {{40, 6}, {208, 10}, {212, 11}, {216, 21}};
  for (const Int& i : ints) EXPECT_EQ(readAt<int32_t>(b, i.offset), i.value) << i.offset;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[44])), "X");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[77])), "42");
  // The literal is split because c is a hexadecimal digit and would otherwise be read as part of
  // the \xFC escape.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[97])),
            "K\xFC"
            "che");  // code page 1252
  EXPECT_EQ(schemerecord::text(r.name), "Küche");
}

TEST(RadiatorRecord, BytesComeBackUnchangedAndWrongLengthsChangeNothing) {
  std::vector<uint8_t> bytes = patternBytes(626);
  RadiatorRecord r;
  ASSERT_TRUE(r.FromBytes(bytes));
  // Comparing the whole array also covers the bytes between and after the fields, which must
  // survive a round trip.
  EXPECT_EQ(r.ToBytes(), bytes);
  // The lengths cover empty input, one byte too few, one too many and the size of the manifold
  // record. The fill value makes a partial copy visible in the comparison.
  for (size_t size : {0u, 625u, 627u, 224u}) {
    RadiatorRecord before = r;
    EXPECT_FALSE(r.FromBytes(std::vector<uint8_t>(size, 0xAB))) << size;
    EXPECT_EQ(r, before);
  }

  std::vector<uint8_t> manifoldBytes = patternBytes(224);
  FHManifoldRecord m;
  ASSERT_TRUE(m.FromBytes(manifoldBytes));
  EXPECT_EQ(m.ToBytes(), manifoldBytes);
  FHManifoldRecord before = m;
  EXPECT_FALSE(m.FromBytes(std::vector<uint8_t>(626, 0)));
  EXPECT_EQ(m, before);
}

TEST(RadiatorRecord, FromRadiatorCutsTextsToTheirFields) {
  CHeizkoerper h;
  h.roomNumber = "12345678901234567890";
  h.roomName = "Wohnzimmer";
  h.roomIndex = 3;
  h.heatOutput = 1250;
  h.manufacturer = std::string(70, 'm');
  h.type = "22";
  h.model = "Plan";
  h.height = 600;
  h.depth = 102;
  h.length = 1200;
  h.expValue5 = 7;
  h.connection = "VKUL2";
  h.massFlow = 53.7;
  h.waterContent = 6.0;
  RadiatorRecord r;
  schemerecord::setText(r.further, "kept");
  CHeizkoerper::ToRadiatorRecord(h, r);
  // Each text is cut to its field less one unit for the terminator: 15 characters in 16 units
  // here, 63 in 64 for the manufacturer, and "VKUL2" becomes "VKUL" in 5.
  EXPECT_EQ(schemerecord::text(r.roomNumber), "123456789012345");
  EXPECT_EQ(schemerecord::text(r.roomName), "Wohnzimmer");
  EXPECT_EQ(schemerecord::text(r.manufacturer), std::string(63, 'm'));
  EXPECT_EQ(schemerecord::text(r.type), "22");
  EXPECT_EQ(schemerecord::text(r.model), "Plan");
  EXPECT_EQ(schemerecord::text(r.connection), "VKUL");
  EXPECT_EQ(schemerecord::text(r.further), "kept");
  EXPECT_EQ(r.roomIndex, 3);
  EXPECT_EQ(r.heatOutput, 1250);
  EXPECT_EQ(r.height, 600);
  EXPECT_EQ(r.depth, 102);
  EXPECT_EQ(r.length, 1200);
  EXPECT_EQ(r.expValue5, 7);
  EXPECT_EQ(r.massFlow, 53.7);
  EXPECT_EQ(r.waterContent, 6.0);
}

TEST(FHManifoldRecord, FromManifoldCutsTheNameAndCountsTheOutlets) {
  CFBHVerteiler v;
  v.number = -17;
  v.name = std::string(100, 'n');
  v.circuits = 6;
  v.pressureLoss = 12500;
  v.massFlow = 310.5;
  v.heatOutput = 7200;
  v.waterContent = 4.25;
  FHManifoldRecord r;
  // The further outlets come from the record and not from the manifold. The conversion keeps them
  // and adds them to the circuits: 6 + 2 = 8.
  r.furtherOutlets = 2;
  schemerecord::setText(r.text44, "kept");
  CFBHVerteiler::ToManifoldRecord(v, r);
  EXPECT_EQ(schemerecord::text(r.name), std::string(79, 'n'));
  EXPECT_EQ(schemerecord::text(r.number), "-17");
  EXPECT_EQ(schemerecord::text(r.text44), "kept");
  EXPECT_EQ(r.dataFlag, 1);
  EXPECT_EQ(r.circuits, 6);
  EXPECT_EQ(r.furtherOutlets, 2);
  EXPECT_EQ(r.totalOutlets, 8);
  EXPECT_EQ(r.pressureLoss, 12500);
  EXPECT_EQ(r.massFlow, 310.5);
  EXPECT_EQ(r.heatOutput, 7200);
  EXPECT_EQ(r.waterContent, 4.25);
}

TEST(RecordText, CutsWithoutSplittingACharacter) {
  // Three units remain beside the terminator. After "ab" only one is free, but the emoji needs a
  // pair, so it is dropped whole; half a pair would be invalid text.
  char16_t wide[4];
  schemerecord::setText(wide, "ab\U0001F600");  // a pair that does not fit after "ab"
  EXPECT_EQ(schemerecord::text(wide), "ab");
  // "Maß" takes three bytes in code page 1252 but four in UTF-8. It fits only if the text is
  // converted before it is cut.
  char narrow[4];
  schemerecord::setText(narrow, "Maß und mehr");
  EXPECT_EQ(schemerecord::text(narrow), "Maß");
}

namespace {

// "GD" with its 33 values; the ones the tests vary are given, the others are empty.
std::string gdLeaf(const char* length, const char* water, const char* section, const char* add18,
                   const char* type20, const char* basis) {
  // Index 0 stays unused so that the indices match the field numbers counted from 1. Fields not
  // set remain empty but keep their separators, which holds the later ones in place.
  std::string fields[34];
  fields[4] = "2", fields[5] = "600", fields[6] = length, fields[7] = "100", fields[12] = water;
  fields[13] = "1.5", fields[14] = "2.5", fields[15] = section, fields[18] = add18, fields[20] = type20;
  fields[21] = "g21", fields[22] = basis, fields[25] = "HGU", fields[26] = "g26", fields[27] = "27";
  fields[28] = "g28", fields[29] = "29", fields[32] = "48.5", fields[33] = "1400";
  std::string value;
  for (int i = 1; i <= 33; ++i) value += (i > 1 ? ":" : "") + fields[i];
  return value;
}

}  // namespace

TEST(CHeizkoerper, ReadsRadiatorNodes) {
  struct Case {
    const char* what;
    const char* exp;  // null: no leaf
    std::string gd;   // empty: no leaf
    // The length is the sum of fields 6 and 18: 1000 + 200 = 1200.
    int length;
    // The basis decides how the water value counts. With S it is per section: 1200 / 50 = 24
    // sections of 0.25 give 6.0. With M it is per metre: 1.2 · 2.0 = 2.4. Any other basis, or a
    // section length of 0, which cannot be divided by, leaves the value as read.
    double water;
    // The two leaves have opposite priority for type and water. The type from Exp wins over the
    // one in GD, T3 over T20, while the water from GD wins over that in Exp, so 0.5 is used only
    // without GD.
    const char* type;
  } cases[] = {
      {"per section", nullptr, gdLeaf("1200", "0.25", "50", "", "", "S"), 1200, 6.0, ""},
      {"per metre", nullptr, gdLeaf("1200", "2.0", "50", "", "", "M"), 1200, 2.4, ""},
      {"section length 0", nullptr, gdLeaf("1200", "0.25", "0", "", "", "S"), 1200, 0.25, ""},
      {"absolute", nullptr, gdLeaf("1200", "0.25", "50", "", "", "X"), 1200, 0.25, ""},
      {"lengths 6 and 18", nullptr, gdLeaf("1000", "1", "0", "200", "", ""), 1200, 1, ""},
      {"type from GD", nullptr, gdLeaf("1000", "1", "0", "", "T20", ""), 1000, 1, "T20"},
      {"type from Exp", "Hersteller:Modell:T3:0.5:9", gdLeaf("1000", "1", "0", "", "T20", ""), 1000, 1, "T3"},
      {"water from Exp", "Hersteller:Modell:T3:0.5:9", "", 0, 0.5, "T3"},
      {"damaged GD", nullptr, "abc:x:y:zz:q", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNode node("HEIZFLAECHE");
    if (c.exp) node.AddLeaf("Exp", c.exp, true);
    if (!c.gd.empty()) node.AddLeaf("GD", c.gd.c_str(), true);
    CHeizkoerper h;
    CHeizkoerper::ReadFromNode(node, h);
    EXPECT_EQ(h.length, c.length);
    EXPECT_DOUBLE_EQ(h.waterContent, c.water);
    EXPECT_EQ(h.type, c.type);
  }
}

TEST(CHeizkoerper, ReadsEveryLeafOfARadiatorNode) {
  CNode node("HEIZFLAECHE");
  node.AddLeaf("ProEl", "5:4711", true);
  node.AddLeaf("Exp", "Hersteller:Modell:T3:0.5:9", true);
  node.AddLeaf("GD", gdLeaf("1000", "1", "0", "", "", "").c_str(), true);
  node.AddLeaf("AnbSet", "Set A:x", true);
  node.AddLeaf("hkVentil", "V1:V2", true);
  node.AddLeaf("hkRlv", "R1:R2", true);
  node.AddLeaf("Room", "0.12:Bad:4", true);
  CHeizkoerper h;
  // No leaf supplies the apartment, so reading must leave it as it was.
  h.apartment = "kept";
  CHeizkoerper::ReadFromNode(node, h);
  EXPECT_EQ(h.elementId, 4711);
  EXPECT_EQ(h.manufacturer, "Hersteller");
  EXPECT_EQ(h.model, "Modell");
  EXPECT_EQ(h.expValue5, 9);
  EXPECT_EQ(h.count, 2);
  EXPECT_EQ(h.height, 600);
  EXPECT_EQ(h.depth, 100);
  EXPECT_EQ(h.gd13, 1.5);
  EXPECT_EQ(h.gd14, 2.5);
  EXPECT_EQ(h.gd21, "g21");
  EXPECT_EQ(h.connection, "HGU");
  EXPECT_EQ(h.gd26, "g26");
  EXPECT_EQ(h.gd27, 27);
  EXPECT_EQ(h.gd28, "g28");
  EXPECT_EQ(h.gd29, 29);
  EXPECT_EQ(h.massFlow, 48.5);
  EXPECT_EQ(h.heatOutput, 1400);
  // Only the part before the colon is taken from AnbSet, whereas the two valve leaves keep their
  // whole text, colon included.
  EXPECT_EQ(h.connectionSet, "Set A");
  EXPECT_EQ(h.valve, "V1:V2");
  EXPECT_EQ(h.returnValve, "R1:R2");
  EXPECT_EQ(h.roomNumber, "0.12");
  EXPECT_EQ(h.roomName, "Bad");
  EXPECT_EQ(h.roomIndex, 4);
  EXPECT_EQ(h.apartment, "kept");
}

TEST(CFBHVerteiler, ReadsManifoldNodes) {
  CNode node("FBHVERTEILER");
  node.AddLeaf("ProEl", "3:815:x:Verteiler OG", true);
  node.AddLeaf("Exp", "310.5:125:6:7200:a:b:c:4.25", true);
  CFBHVerteiler v;
  v.mark = 5;
  CFBHVerteiler::ReadFromNode(node, v);
  EXPECT_EQ(v.number, 3);
  EXPECT_EQ(v.elementId, 815);
  EXPECT_EQ(v.name, "Verteiler OG");
  EXPECT_EQ(v.massFlow, 310.5);
  // The pressure loss is read as 125 and stored a hundredfold, as 12500. The record takes it over
  // without another conversion.
  EXPECT_EQ(v.pressureLoss, 12500);
  EXPECT_EQ(v.circuits, 6);
  EXPECT_EQ(v.heatOutput, 7200);
  EXPECT_EQ(v.waterContent, 4.25);
  EXPECT_EQ(v.mark, 5);

  CNode empty("FBHVERTEILER");
  // An empty leaf yields zeros for its numbers, and the name stays because the node has no ProEl
  // leaf to replace it.
  empty.AddLeaf("Exp", "", true);
  CFBHVerteiler blank;
  blank.name = "kept";
  CFBHVerteiler::ReadFromNode(empty, blank);
  EXPECT_EQ(blank.name, "kept");
  EXPECT_EQ(blank.pressureLoss, 0);
}

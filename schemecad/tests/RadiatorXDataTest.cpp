/*
 * Covers the extended data that ties a radiator record, a connection set and a linked object to a
 * drawing entity. The tests write through WriteRadiatorXData and look at the raw items, or build a
 * chain by hand and pass it to the readers. Connection sets are stored as an index into a name
 * list, which is shared state and is loaded from and saved to a drawing variable. The last test
 * needs no drawing and checks only the conversion from CHeizkoerper to the record.
 */
#include "DrawingFiles.h"
#include "HeatingProjectData.h"
#include "HeatingScheme.h"
#include "Heizkoerper.h"
#include "RadiatorSample.h"
#include "RadiatorXData.h"
#include "SchemeFixture.h"
#include "cad/Database.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class RadiatorXData : public schemetest::SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    const std::string app = "STLHEIZUNG_TEST";
    vars_->addString("MMDCATALOGS_STLHEIZUNG", &app, kVarsDrawing);
    // Emptied before and after each test, because an index has meaning only together with the list
    // it was taken from.
    connectionSetNames().clear();
  }
  void TearDown() override {
    connectionSetNames().clear();
    SchemeSettingsTest::TearDown();
  }
  cad::ObjectId Line() {
    return AddToModelSpace(std::make_unique<cad::Line>(cad::Point3d(), cad::Point3d(1, 0, 0)));
  }
  std::vector<cad::ResItem> Items(cad::ObjectId id) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
    return cad::itemsFromChain(entity->xData().get());
  }
  // "MARVEK" with the bytes in chunks of 127, then the stock-list index.
  static cad::ResBufPtr Chain(const std::vector<uint8_t>& bytes, const std::string& index = "-1") {
    // This chain is shorter than what WriteRadiatorXData produces: it has no braces, no 1005
    // handle and no 1070 item. The readers must therefore find the record and the index without
    // counting on fixed positions.
    std::vector<cad::ResItem> items{{1001, std::string("MARVEK")}, {1000, std::string()}};
    // A single binary item of extended data holds at most 127 bytes. 143 bytes become one chunk of
    // 127 and one of 16; an empty record adds no chunk at all.
    for (size_t at = 0; at < bytes.size(); at += 127)
      items.push_back(
          {1004, cad::Bytes(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + 127))});
    items.push_back({1001, std::string("STLHEIZUNG_TEST")});
    items.push_back({1000, index});
    return cad::chainFromItems(items);
  }
};

TEST_F(RadiatorXData, ItemsFollowTheStoredOrderAndTheRecordComesBackByteForByte) {
  const cad::ObjectId id = Line();
  const RadiatorRecord record = schemetest::SampleRadiator();
  ASSERT_TRUE(WriteRadiatorXData(id, record, "", {}));
  const std::vector<cad::ResItem> items = Items(id);
  // The fifth entry is the manufacturer key, "KER" for Kermi. The 1005 entry holds the handle of
  // the linked object and is empty here because no link was passed.
  const std::vector<std::pair<int, std::string>> head{
      {1001, "MARVEK"}, {1002, "{"}, {1000, ""}, {1000, "Standard Bauteile"},
      {1000, "KER"},    {1002, "}"}, {1005, ""}};
  // Seven head items, the 1070 item, at least five chunks and the two closing items make 15. A
  // record of 626 bytes needs five chunks: four of 127 and one of 118.
  ASSERT_GE(items.size(), head.size() + 1 + 5 + 2);
  for (size_t i = 0; i < head.size(); ++i) {
    EXPECT_EQ(items[i].restype, head[i].first) << i;
    EXPECT_EQ(std::get<std::string>(items[i].value), head[i].second) << i;
  }
  EXPECT_EQ(items[7].restype, 1070);
  std::vector<uint8_t> joined;
  // The chunks start behind the seven head items and the 1070 item. The loop leaves i on the first
  // item that is not binary, which the checks below use to find the closing pair.
  size_t i = 8;
  for (; i < items.size() && items[i].restype == 1004; ++i) {
    const auto& chunk = std::get<cad::Bytes>(items[i].value);
    EXPECT_LE(chunk.size(), 127u);
    joined.insert(joined.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(joined, record.ToBytes());
  ASSERT_EQ(items.size(), i + 2);
  EXPECT_EQ(std::get<std::string>(items[i].value), "STLHEIZUNG_TEST");
  EXPECT_EQ(std::get<std::string>(items[i + 1].value), "-1");

  RadiatorRecord back;
  // The start value shows whether the reader touches the name. The empty index given to the writer
  // was stored as "-1", and for that the reader succeeds but leaves the name alone.
  std::string name = "unchanged";
  cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForRead);
  ASSERT_TRUE(ReadRadiatorXData(entity->xData().get(), back, name));
  EXPECT_EQ(back.ToBytes(), record.ToBytes());
  EXPECT_EQ(name, "unchanged") << "-1 names no connection set";
}

TEST_F(RadiatorXData, TheManufacturerKeyIsItsFirstThreeCharactersUpperCased) {
  // Characters are counted, not bytes: "äpfel" gives "ÄPF" although its first letter takes two
  // bytes in UTF-8. Names shorter than three characters are used whole, and an empty maker gives
  // an empty key.
  for (const auto& [maker, key] : {std::pair{"Kermi", "KER"}, {"ab", "AB"}, {"", ""}, {"äpfel", "ÄPF"}}) {
    const cad::ObjectId id = Line();
    ASSERT_TRUE(WriteRadiatorXData(id, schemetest::SampleRadiator(maker), "3", {}));
    EXPECT_EQ(std::get<std::string>(Items(id)[4].value), key) << maker;
  }
}

TEST_F(RadiatorXData, RecordsAreReadByTheirTotalLength) {
  const RadiatorRecord wide = schemetest::SampleRadiator();
  // Two shorter layouts of the same record, filled by hand at their own offsets. The one with 143
  // bytes has no water content, so the reader is expected to deliver 0 for it.
  std::vector<uint8_t> narrow226(226, 0), narrow143(143, 0);
  auto put = [](std::vector<uint8_t>& b, size_t at, const void* value, size_t size) {
    std::memcpy(b.data() + at, value, size);
  };
  const int32_t output = 640, height = 500;
  const double flow = 27.5, water = 3.5;
  put(narrow226, 0, "1.01", 4);
  // The literal is in two parts because the c of "che" is itself a hex digit and would be drawn
  // into the \xFC escape.
  put(narrow226, 10,
      "K\xFC"
      "che",
      5);  // ANSI text
  put(narrow226, 55, &output, 4);
  put(narrow226, 182, &height, 4);
  put(narrow226, 198, &flow, 8);
  put(narrow226, 206, &water, 8);
  put(narrow226, 214, "BAO", 3);
  put(narrow143, 0, "1.02", 4);
  put(narrow143, 7, "Flur", 4);
  put(narrow143, 32, &output, 4);
  put(narrow143, 103, &height, 4);
  put(narrow143, 123, &flow, 8);
  put(narrow143, 131, "HGU", 3);
  auto grown = [](std::vector<uint8_t> bytes, size_t size) {
    // The added tail is filled with 0xEE rather than zero, so a reader that takes a field from
    // beyond the record shows up in the comparison.
    bytes.resize(size, 0xEE);
    return bytes;
  };
  // The total length alone tells the reader which layout it has: 746 and 450 are read like 226,
  // and 663, 367 and 415 like 143. A length it does not know, such as 500, is refused even though
  // the front part is well formed.
  struct Case {
    std::vector<uint8_t> bytes;
    bool read;
    const char* room;
    const char* code;
    double water;
  } cases[] = {
      {wide.ToBytes(), true, "0.12", "ABU", 5.25},
      {grown(wide.ToBytes(), 1634), true, "0.12", "ABU", 5.25},
      {narrow226, true, "1.01", "BAO", 3.5},
      {grown(narrow226, 746), true, "1.01", "BAO", 3.5},
      {grown(narrow226, 450), true, "1.01", "BAO", 3.5},
      {narrow143, true, "1.02", "HGU", 0},
      {grown(narrow143, 663), true, "1.02", "HGU", 0},
      {grown(narrow143, 367), true, "1.02", "HGU", 0},
      {grown(narrow143, 415), true, "1.02", "HGU", 0},
      {grown(narrow143, 500), false, "untouched", "", 0},
      {{}, false, "untouched", "", 0},
  };
  for (const Case& c : cases) {
    RadiatorRecord record;
    // A refused read must leave the record as it was, which this text reveals.
    schemerecord::setText(record.roomNumber, "untouched");
    const cad::ResBufPtr chain = Chain(c.bytes);
    EXPECT_EQ(ReadRadiatorRecord(chain.get(), record), c.read) << c.bytes.size();
    EXPECT_EQ(schemerecord::text(record.roomNumber), c.room) << c.bytes.size();
    if (!c.read) continue;
    EXPECT_EQ(schemerecord::text(record.connection), c.code) << c.bytes.size();
    EXPECT_DOUBLE_EQ(record.waterContent, c.water) << c.bytes.size();
    // Picks out the wide records, which are 626 bytes long, or 1634 with their tail. The empty
    // case would also divide evenly, but the line above has already skipped it.
    if (c.bytes.size() % 626 == 0 || c.bytes.size() == 1634) {
      EXPECT_EQ(record.ToBytes(), wide.ToBytes());
    } else {
      EXPECT_EQ(record.heatOutput, output) << c.bytes.size();
      EXPECT_EQ(record.height, height) << c.bytes.size();
      EXPECT_DOUBLE_EQ(record.massFlow, flow) << c.bytes.size();
    }
  }
  // The room name was put in as the single ANSI byte 0xFC and has to come back as UTF-8.
  RadiatorRecord kitchen;
  ReadRadiatorRecord(Chain(narrow226).get(), kitchen);
  EXPECT_EQ(schemerecord::text(kitchen.roomName), "Küche");
}

TEST_F(RadiatorXData, ConnectionSetsAreStoredByTheirIndexInTheDrawingsList) {
  const std::string stored = "Set.A.Eins#x|Set.B.Zwei#y";
  vars_->addString("HERSTELLER_ANBINDESYSTEME", &stored, kVarsDrawing);
  // A number is taken as a position in the list. One beyond the end fails and empties the name,
  // "-1" succeeds and keeps what was there, and text that is not a number is itself the name.
  struct Case {
    const char* text;
    bool found;
    const char* name;
  } cases[] = {
      {"0", true, "Set.A.Eins#x"}, {"1", true, "Set.B.Zwei#y"},          {"999", false, ""},
      {"-1", true, "before"},      {"Eigenes Set", true, "Eigenes Set"},
  };
  for (const Case& c : cases) {
    // Starting each case with an empty list forces the reader to load the names from the drawing
    // variable.
    connectionSetNames().clear();
    std::string name = "before";
    const cad::ResBufPtr chain = Chain(schemetest::SampleRadiator().ToBytes(), c.text);
    EXPECT_EQ(ReadConnectionSetName(chain.get(), name), c.found) << c.text;
    EXPECT_EQ(name, c.name) << c.text;
  }
  // A listed name keeps its first position; a new one is appended.
  LoadConnectionSetNames(true);
  EXPECT_EQ(ConnectionSetNameIndex("Set.B.Zwei#y"), 1);
  EXPECT_EQ(ConnectionSetNameIndex("Neu"), 2);
  EXPECT_EQ(ConnectionSetNameIndex("Neu"), 2);
  // An empty name gets -1 and is not appended, as the joined list below shows.
  EXPECT_EQ(ConnectionSetNameIndex(""), -1);
  EXPECT_EQ(JoinStringList(connectionSetNames(), "|"), "Set.A.Eins#x|Set.B.Zwei#y|Neu");
  SaveConnectionSetNames();
  EXPECT_EQ(vars_->getStringValue("HERSTELLER_ANBINDESYSTEME", kVarsDrawing),
            "Set.A.Eins#x|Set.B.Zwei#y|Neu");
}

TEST_F(RadiatorXData, MissingDataGiveFalseOrNothing) {
  const cad::ObjectId bare = Line();
  RadiatorRecord record;
  std::string name;
  cad::ObjectPointer<cad::Entity> entity(bare, cad::OpenMode::kForRead);
  EXPECT_FALSE(ReadRadiatorXData(entity->xData().get(), record, name));
  EXPECT_FALSE(ReadRadiatorXData(nullptr, record, name));
  // Ends the read access to the line before the calls below work on the same object.
  entity.close();
  EXPECT_TRUE(GetLinkedObjectId(bare).isNull());
  // Without radiator data there is no handle entry to replace, so the call fails instead of
  // creating one.
  EXPECT_FALSE(SetLinkedObjectId(bare, bare));
  EXPECT_FALSE(WriteRadiatorXData({}, record, "", {}));
}

TEST_F(RadiatorXData, TheLinkHandleIsReplacedAndReadBack) {
  const cad::ObjectId radiator = Line(), label = Line();
  ASSERT_TRUE(WriteRadiatorXData(radiator, schemetest::SampleRadiator(), "0", {}));
  EXPECT_TRUE(GetLinkedObjectId(radiator).isNull());
  ASSERT_TRUE(SetLinkedObjectId(radiator, label));
  EXPECT_EQ(GetLinkedObjectId(radiator), label);
  RadiatorRecord back;
  cad::ObjectPointer<cad::Entity> entity(radiator, cad::OpenMode::kForRead);
  ASSERT_TRUE(ReadRadiatorRecord(entity->xData().get(), back));
  // Exchanging the handle rewrites the extended data, and the record bytes must survive that
  // unchanged.
  EXPECT_EQ(back.ToBytes(), schemetest::SampleRadiator().ToBytes());
}

TEST(RadiatorRecordFromRadiator, CutsRoomNumberAndCode) {
  CHeizkoerper radiator;
  // Twenty characters are cut to 15 and the six of the code to 4, so overlong input is shortened
  // rather than rejected.
  radiator.roomNumber = "01234567890123456789";
  radiator.connection = "ABUXYZ";
  RadiatorRecord record;
  CHeizkoerper::ToRadiatorRecord(radiator, record);
  EXPECT_EQ(schemerecord::text(record.roomNumber), "012345678901234");
  EXPECT_EQ(schemerecord::text(record.connection), "ABUX");
}

}  // namespace

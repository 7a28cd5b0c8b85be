/*
 * Checks a pipe component from its stored block to its place in the bill of materials: decoding
 * blocks of several lengths, writing them back, resolving series names, measuring, stepping
 * through sizes and counting material. Tests that build a pipe set up an HzNetworkWorld first,
 * since the pipe's results depend on its settings, series and messages. Block tests fill the
 * record with the numbers 1, 2, 3 and so on, so that a value read from the wrong offset shows at
 * once.
 */
#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HzNetworkTestSupport.h"
#include "StLList.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using heating::Rohr;

// Puts the header first and then as many whole floats as fit, numbered from 1. With 70 bytes and a
// 26-byte header that is 44 / 4 = 11 values; with total equal to header there is none. The loop
// condition keeps the last copy inside the block.
std::vector<uint8_t> hzRohrBlock(size_t total, size_t header, const HzPipeHeader& fields) {
  std::vector<uint8_t> block = fields.bytes(header);
  block.resize(total, 0);
  for (size_t i = 0; header + i * 4 + 4 <= total; ++i) {
    const float value = static_cast<float>(i + 1);
    std::memcpy(block.data() + header + i * 4, &value, 4);
  }
  return block;
}

// Reads the record as a row of 4-byte values, whatever type the field has. The index is not
// checked, so the caller must stay within the record; the tests here go up to 10.
float hzRecordValue(const heating::HzPipeRecord& record, size_t index) {
  float value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + index * 4, 4);
  return value;
}

TEST(HzRohrBlock, TheLengthTellsTheForm) {
  HzNetworkWorld world;
  const HzPipeHeader fields{2.5f, 0.5f, 0, 2, 1, "AB"};
  // The values follow from the lengths: (58 - 18) / 4 = 10 and (50 - 18) / 4 = 8. An 18-byte
  // header has no room for the insulation code, so "AB" is expected only with the 26-byte one.
  struct Case {
    size_t total, header, values;
    const char* code;
  } cases[] = {{70, 26, 11, "AB"}, {58, 18, 10, ""}, {50, 18, 8, ""}, {26, 26, 0, "AB"}};
  for (const Case& c : cases) {
    HzTestRohr pipe(hzRohrBlock(c.total, c.header, fields));
    EXPECT_TRUE(pipe.readXData()) << c.total;
    EXPECT_EQ(pipe.manualLength, 2.5f) << c.total;
    EXPECT_EQ(pipe.manualHeight, 0.5f) << c.total;
    EXPECT_EQ(pipe.heightMode, 2) << c.total;
    EXPECT_EQ(pipe.lengthMode, 1) << c.total;
    EXPECT_STREQ(pipe.insulationCode, c.code) << c.total;
    heating::HzPipeRecord record;
    // A bare 26-byte header reads well but has no record, so getPipeRecord returns false and the
    // fields stay 0. In the shorter forms the fields behind the stored values are 0 too.
    EXPECT_EQ(pipe.getPipeRecord(record), c.values > 0) << c.total;
    for (size_t i = 0; i < 11; ++i)
      EXPECT_EQ(hzRecordValue(record, i), i < c.values ? static_cast<float>(i + 1) : 0.0f)
          << c.total << " " << i;
  }
  // Blocks of no known length, and no block, read nothing beyond what they hold and do not fail hard.
  for (size_t total : {0u, 10u, 33u, 127u, 300u}) {
    HzTestRohr pipe(std::vector<uint8_t>(total, 0xFF));
    heating::HzPipeRecord record;
    // 18 bytes is the shorter header, the least readXData accepts: 0 and 10 fail, while 33, 127
    // and 300 are read.
    EXPECT_EQ(pipe.readXData(), total >= 18) << total;
    pipe.getPipeRecord(record);
  }
}

TEST(HzRohrBlock, AnEditedPipeKeepsItsInsulationCodeThroughCaptureAndCalculation) {
  HzNetworkWorld world;
  // Starts as a bare header, the form without a record. setPipeRecord has to append one, which
  // gives 26 + 44 = 70 bytes, and must not lose the code in doing so.
  HzTestRohr edited(HzPipeHeader{3.0f, 0, 0, 0, 2, "KS50x"}.bytes(26));
  ASSERT_TRUE(edited.readXData());
  EXPECT_STREQ(edited.insulationCode, "KS50x");
  heating::HzPipeRecord record;
  record.lengthOverride = 12.5f;
  record.loadPercent = 50;
  ASSERT_TRUE(edited.setPipeRecord(record));
  std::vector<uint8_t> stored;
  ASSERT_TRUE(heating::hzReadStoredBlock(edited.getXData(), stored));
  ASSERT_EQ(stored.size(), 70u);

  HzTestRohr recaptured(stored);
  ASSERT_TRUE(recaptured.readXData());
  EXPECT_STREQ(recaptured.insulationCode, "KS50x");
  EXPECT_EQ(recaptured.lengthMode, 2);
  heating::HzPipeRecord back;
  ASSERT_TRUE(recaptured.getPipeRecord(back));
  EXPECT_EQ(back.lengthOverride, 12.5f);
  EXPECT_EQ(back.loadPercent, 50);
}

TEST(HzRohrBlock, OlderInsulationKindsNameTheirCodes) {
  HzNetworkWorld world;
  const std::pair<int16_t, const char*> cases[] = {
      {-3, "AN50"}, {-2, "KS50"}, {-1, "Z100"}, {5, "frei"}, {0, ""}};
  for (const auto& [kind, code] : cases) {
    HzPipeHeader fields;
    fields.insulationKind = kind;
    // The 18-byte header holds the kind as a number but no code, so readXData has to derive the
    // code from the kind. Code 61 still returns the number itself.
    HzTestRohr pipe(hzRohrBlock(58, 18, fields));
    ASSERT_TRUE(pipe.readXData());
    EXPECT_STREQ(pipe.insulationCode, code) << kind;
    int32_t value = 0;
    EXPECT_EQ(pipe.accessValue(61, &value, 0), 1);
    EXPECT_EQ(value, kind);
  }
}

TEST(HzRohrCreate, AnOlderSeriesNameBecomesTheRegistryNumber) {
  HzNetworkWorld world;
  // Takes index 0 of the registry, so the copper series is added at index 1 and the pipe's key
  // becomes "1".
  getHzPipeSystemRegistry().findOrAdd("andere");
  std::unique_ptr<heating::mvkNetBauteil> known = Rohr::create("Rohr", "EN1057", "", "", hzPipeList({}));
  EXPECT_EQ(known->systemKey, "1");
  EXPECT_EQ(getHzPipeSystemRegistry().getAt(1), "CU#Heizung#Kupfer#EN1057");
  ASSERT_EQ(world.messages().getCount(), 1u);
  EXPECT_EQ(world.messages().getAt(0).text,
            "Hinweis Material:\nRohrmaterial EN1057 neu zugewiesen auf CU#Heizung#Kupfer#EN1057");

  // These keys are kept as they are: an unknown name, an index in use, an empty key and an index
  // beyond the two entries. None of them adds a message, as the count at the end shows.
  for (const char* key : {"Unbekannt", "0", "", "3"}) {
    std::unique_ptr<heating::mvkNetBauteil> kept = Rohr::create("Rohr", key, "", "", hzPipeList({}));
    EXPECT_EQ(kept->systemKey, key);
  }
  // A flexible pipe does not take a rigid series.
  EXPECT_EQ(Rohr::create("Rohr", "EN1057", "", "", hzPipeList({}, "LWPOLYLINE"))->systemKey, "EN1057");
  EXPECT_EQ(world.messages().getCount(), 1u);
}

class HzRohrDrawing : public CadTestDrawing {
 protected:
  // Returns the handle, since a flexible pipe finds its vertices through the entity in the
  // drawing.
  std::string polyline(const std::vector<cad::Point2d>& points) {
    auto entity = std::make_unique<cad::Polyline>();
    for (unsigned i = 0; i < points.size(); ++i) entity->addVertexAt(i, points[i]);
    return objectIdToHandle(append(std::move(entity)));
  }
  HzNetworkWorld world;
};

TEST_F(HzRohrDrawing, AFlexiblePipesCentreIsTheMidpointOfItsLongestSegment) {
  struct Case {
    std::vector<cad::Point2d> points;
    mvkBasePoint3d centre;
  } cases[] = {{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 0, 0}},  // equal lengths: the first
               {{{0, 0}, {1, 0}, {1, 4}, {2, 4}}, {1, 2, 0}},  // the longest
               {{{3, 4}}, {3, 4, 0}},                          // one vertex
               {{{5, 5}, {5, 5}}, {5, 5, 0}}};                 // zero length
  for (const Case& c : cases) {
    const std::string handle = polyline(c.points);
    HzTestRohr pipe({}, "LWPOLYLINE", handle);
    ASSERT_EQ(pipe.isFlexible, 1);
    const mvkBasePoint3d centre = pipe.getCenter();
    EXPECT_EQ(centre.x, c.centre.x);
    EXPECT_EQ(centre.y, c.centre.y);
  }
  // No entity has this handle, so the centre falls back to the origin.
  HzTestRohr gone({}, "LWPOLYLINE", "FFFF");
  const mvkBasePoint3d origin = gone.getCenter();
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST(HzRohrGeometry, SettingsDecideLengthAndHeightOfModeZero) {
  HzNetworkWorld world;
  world.config.heightAxis = 2;
  HzTestRohr pipe(HzPipeHeader{7.5f, 1.25f, 0, 0, 0, ""}.bytes(26));
  pipe.readXData();
  // The drawing is in thousandths of the length unit: the distance is sqrt(3000² + 4000²) = 5000,
  // which gives 5.0. With height axis 2 the height is the z difference, 4000, which gives 4.0.
  pipe.at({0, 0, 0}, {3000, 0, 4000});
  world.config.lengthsFromDrawing = world.config.heightsFromDrawing = 1;
  EXPECT_FLOAT_EQ(pipe.getLength(0), 5.0f);
  EXPECT_FLOAT_EQ(pipe.getHeight(0), 4.0f);
  // With both settings off, mode 0 takes the stored length 7.5 but a height of 0, not the stored
  // 1.25. Mode 1 measures and mode 2 takes the stored value, whatever the settings say.
  world.config.lengthsFromDrawing = world.config.heightsFromDrawing = 0;
  EXPECT_EQ(pipe.getLength(0), 7.5f);
  EXPECT_EQ(pipe.getHeight(0), 0.0f);
  EXPECT_FLOAT_EQ(pipe.getLength(1), 5.0f);
  EXPECT_FLOAT_EQ(pipe.getHeight(1), 4.0f);
  EXPECT_EQ(pipe.getLength(2), 7.5f);
  EXPECT_EQ(pipe.getHeight(2), 1.25f);
  EXPECT_EQ(pipe.getLength(3), 0.0f);
}

TEST(HzRohrSizing, FixedPipesKeepTheirSizeAndAnInexactStartFixesTheFoundOne) {
  HzNetworkWorld world;
  world.config.defaultRigidPipe = "CU#Heizung#Kupfer#EN1057";
  HzTestRohr pipe;
  ASSERT_TRUE(pipe.applyStammdaten(nullptr));
  EXPECT_EQ(pipe.series, world.series);
  EXPECT_FLOAT_EQ(pipe.roughness, 0.0015f);

  // The steps move the pipe's current dimension through the series; calcValues is checked only
  // after adoptDimension has taken the size over. The area there comes from a diameter of 21: pi *
  // 21² / 4, about 346.4.
  EXPECT_EQ(pipe.setStartDimension(), 15);
  EXPECT_EQ(pipe.increaseDimension(), 20);
  EXPECT_EQ(pipe.increaseDimension(), 25);
  EXPECT_EQ(pipe.decreaseDimension(), 20);
  EXPECT_EQ(pipe.adoptDimension(), 20);
  EXPECT_EQ(pipe.calcValues->dn, 20);
  EXPECT_FLOAT_EQ(pipe.calcValues->area, static_cast<float>(M_PI) * 21 * 21 / 4);

  // A fixed size blocks both directions: the steps return -5 and leave the dimension alone.
  pipe.fixedDn = 20;
  EXPECT_EQ(pipe.increaseDimension(), -5);
  EXPECT_EQ(pipe.decreaseDimension(), -5);
  EXPECT_EQ(pipe.dimension.dn, 20);

  pipe.fixedDn = 50;  // above the series
  // No exact match for 50, so the start settles on 32, reports -3 and writes 32 back to fixedDn.
  EXPECT_EQ(pipe.setStartDimension(), -3);
  EXPECT_EQ(pipe.fixedDn, 32);
  EXPECT_EQ(pipe.dimension.dn, 32);

  // Without a series the pipe is cleared and its sizes fall back to the DN text.
  world.config.defaultRigidPipe.clear();
  HzTestRohr bare({}, "LINE", "", "7");
  EXPECT_FALSE(bare.applyStammdaten(nullptr));
  EXPECT_EQ(bare.systemKey, "");
  std::string text;
  bare.dimension.name.clear();
  bare.getDnText(text);
  EXPECT_EQ(text, "DN 0");
}

TEST(HzRohrMaterial, CouplingsPerBarRoundHalfUp) {
  // Length by bar length, here 5: 12 / 5 = 2.4 gives 2 and 12.5 / 5 = 2.5 gives 3. A pipe shorter
  // than one bar needs none, so 4.9 gives 0 although 0.98 would round to 1. A bar length of 0
  // gives 0 as well.
  const std::pair<float, int> cases[] = {{4.9f, 0}, {5.0f, 1}, {12.0f, 2}, {12.5f, 3}, {0, 0}};
  for (const auto& [length, couplings] : cases)
    EXPECT_EQ(heating::hzCouplingCount(length, 5.0f), couplings) << length;
  EXPECT_EQ(heating::hzCouplingCount(12.0f, 0), 0);
}

TEST(HzRohrMaterial, OneMainPositionPerSegmentAndTextsOfThePipe) {
  HzNetworkWorld world;
  HzTestRohr first, second, apart;
  for (HzTestRohr* pipe : {&first, &second, &apart}) {
    pipe->series = world.series;
    pipe->takeDn(15);
    pipe->calcValues->length = 2.0f;
  }
  first.dimension.article = matdb::MatStringToHandle("CU15#R");
  heating::mvkNetTeilstrecke segment;
  segment.calcValues.length = 7.5f;
  // Two pipes share one segment, so the first adds the segment's 7.5 as the main position and the
  // second adds nothing. The pipe without a segment counts for itself: 3 pieces of 2.0 make 6.0.
  first.segment = second.segment = &segment;
  StLList list;
  first.addBillOfMaterials(list, 1.0);
  second.addBillOfMaterials(list, 1.0);
  apart.takeDn(20);
  apart.pieceCount = 3;
  apart.addBillOfMaterials(list, 1.0);
  StLEntry* main = list.GetFirst();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->quantity, 7.5f);
  EXPECT_EQ(main->articleNumber, "");  // held a '#'
  EXPECT_EQ(main->nominalSize, 15);
  StLEntry* alone = list.GetNext();
  ASSERT_NE(alone, nullptr);
  EXPECT_EQ(alone->quantity, 6.0f);
  EXPECT_EQ(list.GetNext(), nullptr);

  EXPECT_DOUBLE_EQ(first.getMaxTemperature(), -1.0);
  EXPECT_DOUBLE_EQ(first.getMinTemperature(), -1.0);
  std::string text;
  EXPECT_EQ(first.accessValue(36, &text, 0), 1);
  EXPECT_EQ(text, "Cu DN15");
  EXPECT_EQ(first.getDimensionText(text), 15);
  EXPECT_EQ(text, "Cu 15x1");
  // Without a segment the pipe would count for itself like the one above; materialResult keeps it
  // out, and the list stays at two entries.
  first.materialResult = 1;
  first.segment = nullptr;
  first.addBillOfMaterials(list, 1.0);
  list.GetFirst();
  int count = 0;
  for (StLEntry* entry = list.GetFirst(); entry; entry = list.GetNext()) ++count;
  EXPECT_EQ(count, 2);
}

TEST(HzRohrValues, InsulationCodeIsStoredInTheHeader) {
  HzNetworkWorld world;
  HzTestRohr pipe(hzRohrBlock(70, 26, HzPipeHeader{1.0f, 0, 0, 0, 0, ""}));
  pipe.readXData();
  std::string code = "Mineralwolle";
  EXPECT_EQ(pipe.accessValue(59, &code, 0), 1);
  // The code keeps seven characters and is cut without an error.
  EXPECT_STREQ(pipe.insulationCode, "Mineral");
  HzTestRohr again([&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(pipe.getXData(), block);
    return block;
  }());
  std::string read;
  EXPECT_EQ(again.accessValue(60, &read, 0), 1);
  EXPECT_EQ(read, "Mineral");
  heating::HzPipeRecord record;
  ASSERT_TRUE(again.getPipeRecord(record));
  EXPECT_EQ(hzRecordValue(record, 10), 11.0f);  // the record stayed
  EXPECT_EQ(again.accessValue(99, nullptr, 0), 0);
}

}  // namespace

/*
 * Checks the riser outlet as an end of the network: how it takes flows, pressure and height from
 * master data or a binary type block, turns them into flow parts and follows a stored handle to a
 * riser inlet. Tests that change the configuration run on fixtures that put it back, because one
 * object is shared by all tests. The link tests set up a network with reports(), publish an inlet
 * with capture(), store the handle and then let checkConnections() resolve it. Flow parts, label
 * and design hint then depend on whether the link holds.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "StrangausgangTestSupport.h"
#include "Strangeingang.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A type block of the length with cold summation flow, handle, flag and largest single flow.
std::vector<unsigned char> strangausgangBytes(size_t length, float cold, const std::string& handle,
                                              uint8_t flag, float largest) {
  // The handle field covers bytes 26 to 58 and the flag follows at 59, so the copy is clipped to
  // 33 bytes. The length must be at least 60, since the flag is written without a check. The zero
  // fill ends handles shorter than the field.
  std::vector<unsigned char> bytes(length, 0);
  std::memcpy(bytes.data() + 4, &cold, 4);
  std::memcpy(bytes.data() + 26, handle.data(), std::min<size_t>(handle.size(), 33));
  bytes[59] = flag;
  if (length >= 64) std::memcpy(bytes.data() + 60, &largest, 4);
  return bytes;
}

// Saves the shared configuration before each test and restores it afterwards, also when an
// assertion has ended the test early.
class StrangausgangConfig : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = getC1988Config(); }
  void TearDown() override { getC1988Config() = saved_; }
  C1988Config saved_;
};

}  // namespace

TEST_F(StrangausgangConfig, MasterDataWithBothFlowKindsSizeOnlyTheSummationFlows) {
  getC1988Config().method = C1988Config::kDin1988_300;
  getC1988Config().drawingType = 0;  // heights along Z: "#HOE" is ignored
  BauteilStammdatensatz record;
  record.addAttribute("#PMN", "1000");
  record.addAttribute("#QKW", "0.3");
  record.addAttribute("#QKD", "0.1");
  record.addAttribute("#HOE", "2");
  auto outlet = makeOutlet();
  EXPECT_TRUE(outlet->isNetworkEnd());
  EXPECT_EQ(outlet->applyStammdaten(&record), 1);
  // The record's 1000 is scaled by 100, and the flow of 0.3 below by 1/1000 to 0.0003.
  EXPECT_FLOAT_EQ(outlet->minFlowPressure, 100000);
  EXPECT_EQ(outlet->continuousFlows, 0);
  EXPECT_EQ(outlet->heightMode, 0);
  EXPECT_FALSE(outlet->heightAlongZ);
  EXPECT_EQ(outlet->queryConnection(36, nullptr, nullptr), 0);
  FluxContainer parts;
  outlet->addFlowParts(parts);
  ASSERT_EQ(parts.GetCount(), 1);
  // The mask looks at two bits: kNotCounted must be set and kContinuous clear. The single part
  // holds the 0.3 of "#QKW"; the 0.1 of "#QKD" gives no part, matching continuousFlows of 0.
  EXPECT_EQ(parts.GetAt(0)->flags & (PartialFlux::kNotCounted | PartialFlux::kContinuous),
            uint32_t{PartialFlux::kNotCounted});
  EXPECT_NEAR(parts.SumColdFlow(0), 0.0003, 1e-9);

  getC1988Config().drawingType = 1;  // along Y: the height is given
  // The same record is applied to the same outlet again, so the change in height mode comes from
  // the drawing type alone. Connection query 6 then answers 1.
  outlet->applyStammdaten(&record);
  EXPECT_EQ(outlet->heightMode, 1);
  EXPECT_FLOAT_EQ(outlet->givenHeight, 2);
  EXPECT_EQ(outlet->queryConnection(6, nullptr, nullptr), 1);
  getC1988Config().method = C1988Config::kNone;
  // The container still holds the part of the first call. A count of 0 shows that addFlowParts()
  // empties it even when the method yields no parts.
  outlet->addFlowParts(parts);
  EXPECT_EQ(parts.GetCount(), 0);
}

TEST_F(StrangausgangConfig, TheLargestSingleFlowReplacesThatOfEveryDrawOffPart) {
  getC1988Config().method = C1988Config::kDin1988_300;
  auto outlet = makeOutlet();
  outlet->coldFlow = 0.0003f;
  outlet->warmFlow = 0.0002f;
  outlet->coldContinuousFlow = 0.0001f;
  // The value lies above both draw-off flows, 0.0003 and 0.0002, so a part that kept its own flow
  // as the largest would be noticed.
  outlet->largestSingleFlow = 0.0005f;
  FluxContainer parts;
  outlet->addFlowParts(parts);
  ASSERT_EQ(parts.GetCount(), 3);
  for (int i = 0; i < parts.GetCount(); ++i) {
    const PartialFlux* part = parts.GetAt(i);
    EXPECT_TRUE(part->flags & PartialFlux::kCounted);
    // The continuous part keeps its own 0.0001; the replacement is for the draw-off parts.
    const double expected = (part->flags & PartialFlux::kContinuous) ? 0.0001 : 0.0005;
    EXPECT_NEAR(part->largestFlow, expected, 1e-9);
  }
}

TEST_F(StrangausgangConfig, FlowPartsTakeTheBuildingTypeOfTheOutletsSegment) {
  getC1988Config().method = C1988Config::kDin1988_300;
  // Differs from the type 1 expected without a segment, so the first case would fail if the outlet
  // fell back to the configuration there.
  getC1988Config().buildingType = 3;
  struct Case {
    bool onSegment;
    int32_t segmentType;
    float percentage;
    int32_t buildingType;
    // Stays 0 for the cases at 100 percent. In the last one 40 percent of 0.0003 gives 0.00012.
    double weighted;
  };
  const Case cases[] = {
      {false, 5, 100, 1, 0},      // no segment: type 1
      {true, 0, 100, 3, 0},       // the segment leaves it to the configuration
      {true, 5, 100, 5, 0},       // the segment's own
      {true, 7, 40, 7, 0.00012},  // special building: the segment's share of the flow
  };
  for (const Case& c : cases) {
    auto outlet = makeOutlet();
    outlet->coldFlow = 0.0003f;
    auto segment = makeNetTestSegment({outlet.get()}, kTwKalt, 1);
    segment->localBuildingType = c.segmentType;
    segment->buildingPercentage = c.percentage;
    // The segment is built in each case, but the outlet finds it through this pointer, so leaving
    // it unset stands for an outlet without a segment.
    if (c.onSegment) outlet->owningSegment = segment.get();
    FluxContainer parts;
    outlet->addFlowParts(parts);
    ASSERT_EQ(parts.GetCount(), 1);
    EXPECT_EQ(parts.GetAt(0)->buildingType, c.buildingType) << c.segmentType;
    EXPECT_NEAR(parts.GetAt(0)->weightedFlow, c.weighted, 1e-9) << c.segmentType;
  }
}

TEST(Strangausgang, TypeDataBlockOfSixtyFourOrSixtyBytes) {
  auto full = makeOutlet("", componentTypeBytes(strangausgangBytes(64, 0.0004f, "2A", 1, 0.0006f)));
  EXPECT_EQ(full->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(full->coldFlow, 0.0004f);
  EXPECT_EQ(full->inletHandle, "2A");
  EXPECT_FLOAT_EQ(full->largestSingleFlow, 0.0006f);
  float largest = 0;
  // Query 17 writes the largest single flow through the first pointer, which must point to a
  // float, and returns 1.
  EXPECT_EQ(full->queryConnection(17, &largest, nullptr), 1);
  EXPECT_FLOAT_EQ(largest, 0.0006f);

  auto older = makeOutlet("", componentTypeBytes(strangausgangBytes(60, 0.0004f, "2A", 1, 0)));
  // The shorter block ends before the largest flow. The 9 shows that reading sets the field to 0
  // instead of leaving the former value.
  older->largestSingleFlow = 9;
  EXPECT_EQ(older->readTypeXData(), 1);
  EXPECT_EQ(older->inletHandle, "2A");
  EXPECT_FLOAT_EQ(older->largestSingleFlow, 0);

  // A handle field without terminator keeps 32 characters.
  std::vector<unsigned char> bytes = strangausgangBytes(64, 0, "", 1, 0);
  // Fills bytes 26 to 58 completely and stops just before the flag at 59. Of the 33 characters 32
  // are kept, as the last place belongs to the terminator.
  std::memset(bytes.data() + 26, 'F', 33);
  auto unterminated = makeOutlet("", componentTypeBytes(bytes));
  EXPECT_EQ(unterminated->readTypeXData(), 1);
  EXPECT_EQ(unterminated->inletHandle, std::string(32, 'F'));
  // A block of 50 bytes matches neither known length and is refused with 0.
  auto other = makeOutlet("", componentTypeBytes(std::vector<unsigned char>(50, 0)));
  EXPECT_EQ(other->readTypeXData(), 0);
}

TEST(Strangausgang, ResultBlockOfHundredAndFiveBytes) {
  std::vector<unsigned char> bytes(105, 0);
  // Each byte holds its own offset, so the comparison below shows from which place in the block
  // the results were copied.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
  auto outlet = makeOutlet("", componentTypeBytes(bytes));
  float result[11];
  ASSERT_TRUE(outlet->readResultXData(result, 11));
  unsigned char expected[41];
  // The result follows the 64 bytes of type data: 64 + 41 = 105. The array has 44 bytes, but the
  // block fills just 41 of them, so the last three are left out of the comparison.
  for (int i = 0; i < 41; ++i) expected[i] = static_cast<unsigned char>(64 + i);
  EXPECT_EQ(std::memcmp(result, expected, 41), 0);

  auto typeOnly = makeOutlet("", componentTypeBytes(std::vector<unsigned char>(64, 7)));
  // Filled with ones so that the 0 expected below must have been written by the failing read.
  std::memset(result, 0xFF, sizeof result);
  EXPECT_FALSE(typeOnly->readResultXData(result, 11));
  EXPECT_EQ(result[0], 0.0f);
  EXPECT_FALSE(makeOutlet()->readResultXData(result, 11));
}

TEST(Strangausgang, LabelsOfTheFlows) {
  auto outlet = makeOutlet();
  outlet->coldFlow = 0.0003f;
  outlet->warmFlow = 0.0002f;
  std::string text;
  ASSERT_TRUE(outlet->getAttributeValue("LU", text));
  // The cold and warm flow add up to 0.0005, and one unit of this label stands for 0.0001, which
  // gives 5.
  EXPECT_EQ(text, "5");
  ASSERT_TRUE(outlet->getAttributeValue("QWW+", text));
  EXPECT_EQ(text, std::string("0.20 ") + getUnitText("l/s"));
  // Keys are case-sensitive: the lower-case form of a key that worked above is unknown.
  EXPECT_FALSE(outlet->getAttributeValue("lu", text));
  EXPECT_FALSE(outlet->getAttributeValue("BEZ", text));  // unlinked: the base's answer
}
TEST_F(StrangausgangNetwork, AValidLinkTakesTheInletsFlowPartsAndSupplyPressure) {
  reports();
  Strangeingang* inlet = capture(true);
  // Marks the inlet's pressure as entered rather than calculated; the outlet takes over this
  // 280000 as its minimum flow pressure.
  inlet->pressureFromCalculation = 0;
  inlet->supplyPressure = 280000;
  outlet_->inletHandle = inletHandle_;
  outlet_->writeToEntity(&db, {});
  outlet_->checkConnections();
  ASSERT_EQ(outlet_->linkValid, 1);
  EXPECT_EQ(outlet_->linkedInlet, inlet);
  EXPECT_EQ(outletSegment_->linkedSegment, inletSegment_.get());
  EXPECT_FLOAT_EQ(outlet_->minFlowPressure, 280000);
  FluxContainer parts;
  outlet_->addFlowParts(parts);
  ASSERT_EQ(parts.GetCount(), 1);
  // The outlet has no flow of its own here. The 0.0008 is the flow part that capture() put on the
  // inlet's segment.
  EXPECT_NEAR(parts.SumColdFlow(0), 0.0008, 1e-9);
  std::string text;
  ASSERT_TRUE(outlet_->getAttributeValue("BEZ", text));
  EXPECT_EQ(text, "Verknüpft mit: Strang C");
  outlet_->adoptLinkedInlet();
  // The nominal size 25 that capture() gave the inlet's segment.
  EXPECT_EQ(outlet_->linkedSegmentSize, 25);
  EXPECT_EQ(reports().getCount(), 0u);
  EXPECT_EQ(outlet_->checkDesign(), 99);
  EXPECT_EQ(reports().getCount(), 0u);  // linked: no hint about missing flows
}

TEST_F(StrangausgangNetwork, ALostLinkIsReportedOnceWithItsCause) {
  struct Case {
    std::string handle;
    bool inletOnSegment;
    const char* cause;  // null: no error
  };
  // The segment number reads 4 although the fixture built the outlet's segment with 3.
  const std::string lines =
      "Fehler Netzverknüpfung:\nBauteil-Nr. 1, Teilstrecke-Nr. 4\nStrangausgang ist nicht angebunden.\n";
  const std::string remedies =
      "\nAbhilfe: Volumenstrom am Strangausgang eintragen.\nAbhilfe: Strangausgang neu verbinden.";
  // The stray handle names a drawing entity that is no component of the capture. The second handle
  // finds the inlet, but on no segment. "0" and an empty handle both mean that no link was made,
  // so nothing is reported.
  for (const Case& c :
       {Case{strayHandle_, true,
             "Ein ehemals angebundener Strangeingang gehört nicht mehr zum erfaßten Netz."},
        Case{inletHandle_, false,
             "Ein ehemals angebundener Strangeingang wird nach Änderung der Geometrie anders verwendet."},
        Case{"0", true, nullptr}, Case{"", true, nullptr}}) {
    reports().clear();
    // The inlet without a segment gets the outlet's own medium, cold, so a difference of medium
    // cannot be what breaks the link in that case.
    capture(c.inletOnSegment, c.inletOnSegment ? kTwWarm : kTwKalt);
    outlet_->inletHandle = c.handle;
    outlet_->writeToEntity(&db, {});
    outlet_->checkConnections();
    outlet_->checkConnections();  // merged
    EXPECT_EQ(outlet_->linkValid, 0) << c.handle;
    EXPECT_EQ(outletSegment_->linkedSegment, nullptr);
    if (!c.cause) {
      EXPECT_EQ(reports().getCount(), 0u) << c.handle;
      continue;
    }
    ASSERT_EQ(reports().getCount(), 1u) << c.handle;
    EXPECT_EQ(reports().getAt(0).text, lines + c.cause + remedies);
    EXPECT_EQ(reports().getAt(0).level, 2);
  }
}

TEST_F(StrangausgangNetwork, AnUnlinkedOutletWithoutFlowsGetsAHint) {
  reports();
  EXPECT_EQ(outlet_->checkDesign(), 99);
  ASSERT_EQ(reports().getCount(), 1u);
  EXPECT_EQ(reports().getAt(0).text,
            "Hinweis Volumenstrom:\nKeine Volumenstrom-Daten am Strangausgang Nr. 1.");
  // One continuous flow is enough to silence the hint; no draw-off flow is needed.
  outlet_->coldContinuousFlow = 0.0001f;
  reports().clear();
  outlet_->checkDesign();
  EXPECT_EQ(reports().getCount(), 0u);
}

TEST_F(StrangausgangNetwork, RecordsReadBack) {
  outlet_->minFlowPressure = 120000;
  outlet_->warmContinuousFlow = 0.0002f;
  outlet_->givenHeight = 2.5f;
  outlet_->largestSingleFlow = 0.0007f;
  outlet_->heightMode = 1;
  outlet_->continuousFlows = 0;
  // Of the 40 characters 32 come back, the same limit as for the handle in the type data block.
  outlet_->setInletHandle(std::string(40, 'A'));
  outlet_->carriedB = 1;
  outlet_->linkedSegmentSize = 32;
  // Built with the same handle, so that it reads the entity to which the first outlet was written.
  auto read = makeOutlet(handle_);
  EXPECT_EQ(roundTrip(*outlet_, *read), 0);
  EXPECT_FLOAT_EQ(read->minFlowPressure, 120000);
  EXPECT_FLOAT_EQ(read->warmContinuousFlow, 0.0002f);
  EXPECT_FLOAT_EQ(read->givenHeight, 2.5f);
  EXPECT_FLOAT_EQ(read->largestSingleFlow, 0.0007f);
  EXPECT_EQ(read->heightMode, 1);
  EXPECT_EQ(read->continuousFlows, 0);
  EXPECT_EQ(read->inletHandle, std::string(32, 'A'));
  EXPECT_EQ(read->carriedB, 1);
  EXPECT_EQ(read->linkedSegmentSize, 32);
}

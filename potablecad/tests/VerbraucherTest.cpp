/*
 * Checks draw-off points and, at the end, a hydrant: which flow and size apply, which flow parts
 * go into the peak-flow sum, flush volumes, labels, box layouts, master data and stored records.
 * The tests build a component, set its fixture values and own values directly, attach stub pipes
 * or boxes, and then call one method and compare. The calculation settings, the network container
 * and the location lookup are global, so what a test installs there has to be put back before the
 * next one runs. Flows are held in m³/s and shown in l/s, which is why 0.0001 appears as 0.10.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "FluxContainer.h"
#include "Hydrant.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Verbraucher.h"
#include "ui/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::unique_ptr<Verbraucher> makeVerbraucher(std::unique_ptr<RESBUFCLASS> data = {}) {
  return makeComponent<Verbraucher>(kTwVerbraucher, {}, std::move(data));
}

// The own values as the packed type-data block, cut to the length.
std::unique_ptr<RESBUFCLASS> verbraucherBlock(const Verbraucher::OwnValues& values, size_t length) {
  // Layout of the 29 bytes: six floats at 0 to 23, the height mode at 24, the peak-flow mode at 26
  // and dn at 27. memcpy is needed because dn starts at an odd offset and a struct would be
  // padded. The length passed in must not exceed 29, as it marks the end of the copy.
  unsigned char packed[29] = {};
  const float floats[] = {values.minFlowPressure, values.qkw, values.qww, values.qkd, values.qwd,
                          values.givenHeight};
  std::memcpy(packed, floats, sizeof floats);
  std::memcpy(packed + 24, &values.heightMode, 2);
  packed[26] = values.peakFlowMode;
  std::memcpy(packed + 27, &values.dn, 2);
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  data->Add(1001, kTypeXDataApp);
  // A length of 27 drops exactly dn, while 20 ends after the fifth float and loses givenHeight and
  // all that follows.
  data->Add(1004, cad::Bytes(packed, packed + length));
  return data;
}

// Owns the stub neighbours, because a connection is given only a raw pointer. The parts live until
// the fixture goes, so they outlast the components local to a test.
class VerbraucherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole configuration is copied, so a test may change any setting in it and TearDown still
    // restores the state found here.
    saved = getC1988Config();
    getC1988Config().method = C1988Config::kDin1988_300;
    getC1988Config().buildingType = 1;
  }
  void TearDown() override { getC1988Config() = saved; }
  // A component of the type and medium attached at a new connection of the component.
  mvkNetBauteil* attach(mvkNetBauteil& to, uint16_t medium, uint16_t type = kTwRohr) {
    parts.push_back(std::make_unique<NetTestBauteil>(type, "P"));
    parts.back()->medium = medium;
    addComponentConnection(to);
    // The new connection is the last one, hence count - 1. Only this side is linked; the stub gets
    // no connection back to the component.
    to.setAnschlussObject(to.getConnectionCount() - 1, parts.back().get());
    return parts.back().get();
  }
  C1988Config saved;
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
};

TEST_F(VerbraucherTest, OwnValuesWinOverTheFixtureFromZeroOn) {
  auto point = makeVerbraucher();
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->isNetworkEnd());
  EXPECT_EQ(point->getStammdatenCategory(), "Trinkwasser_Verbraucher");
  point->fixture.qkw = 0.0002f;
  point->fixture.dn = 15;
  // Zero is a valid own value and hides the fixture's 0.0002. Only a negative one, as in the next
  // step, means not given and lets the fixture value through.
  point->own.qkw = 0;
  EXPECT_EQ(point->getQKW(), 0);
  point->own.qkw = -1;
  EXPECT_FLOAT_EQ(point->getQKW(), 0.0002f);
  EXPECT_EQ(point->getNominalSize(), 15);
  point->own.dn = 20;
  EXPECT_EQ(point->getNominalSize(), 20);
  // Here neither side has a value: the own one is still unset and the fixture's is negative. The
  // getter answers 0, so -1 can't leak into a sum.
  point->fixture.qwd = -1;
  EXPECT_EQ(point->getQWD(), 0);
}

TEST_F(VerbraucherTest, TypeBlockOfTwentyNineOrTwentySevenBytes) {
  Verbraucher::OwnValues values;
  values.minFlowPressure = 100000;
  values.qkw = 0.00015f;
  values.peakFlowMode = 1;
  values.heightMode = 1;
  values.givenHeight = 1.2f;
  // A size of 250 isn't accepted from the long block and ends as 0. The short block has no size at
  // all and also gives 0, so both lengths share the expectations below.
  values.dn = 250;
  for (size_t length : {29u, 27u}) {
    auto point = makeVerbraucher(verbraucherBlock(values, length));
    EXPECT_EQ(point->readTypeXData(), 1) << length;
    EXPECT_EQ(point->own.dn, 0) << length;
    EXPECT_FLOAT_EQ(point->own.qkw, 0.00015f);
    EXPECT_EQ(point->own.peakFlowMode, 1);
    EXPECT_FLOAT_EQ(point->own.givenHeight, 1.2f);
  }
  values.dn = 25;
  EXPECT_EQ(makeVerbraucher(verbraucherBlock(values, 29))->readTypeXData(), 1);
  // Twenty bytes match neither known length. The read reports 0 and leaves the own values alone,
  // so dn keeps its -1 for not given.
  auto odd = makeVerbraucher(verbraucherBlock(values, 20));
  EXPECT_EQ(odd->readTypeXData(), 0);
  EXPECT_EQ(odd->own.dn, -1);
}

TEST_F(VerbraucherTest, FlowPartsByPipesAndPeakFlowMode) {
  // Medium 1 is cold and 2 is warm, but in the expected flags the warm row carries 1 and the cold
  // rows carry 2. Bit 8 goes with the qkw flow and 4 with the qkd flow; 16 goes with mode 1, and
  // 32 with mode 0 or a flushing point. In mode 1 a given qkd replaces qkw: 0.00005 is expected,
  // not 0.00015. With only a warm pipe, qkw is taken as the warm flow.
  struct Case {
    const char* what;
    uint16_t pipeMedium;
    float k, kd, w;
    uint8_t mode;
    int16_t kind;
    uint16_t medium;  // of the parts asked for
    std::vector<std::pair<uint32_t, double>> parts;
  } cases[] = {
      {"warm pipe only", 2, 0.0001f, 0, 0, 1, 0, 2, {{1 | 8 | 16, 0.0001}}},
      {"warm pipe only, cold", 2, 0.0001f, 0, 0, 1, 0, 1, {}},
      {"mode 0", 1, 0.0001f, 0.00005f, 0, 0, 0, 1, {{2 | 8 | 32, 0.0001}}},
      {"mode 1", 1, 0.0001f, 0.00005f, 0, 1, 0, 1, {{2 | 4 | 16, 0.00005}}},
      {"mode 2 unresolved", 1, 0.0001f, 0.00005f, 0, 2, 0, 1, {}},
      {"flushing point", 1, 0.0001f, 0.00005f, 0, 1, 2, 1, {{2 | 8 | 32, 0.0001}}},
  };
  for (const Case& c : cases) {
    auto point = makeVerbraucher();
    // addFlowParts works from the attached pipe as it stands; checkConnections isn't needed first,
    // unlike in the label tests that attach pipes.
    attach(*point, c.pipeMedium);
    point->fixture.qkw = c.k;
    point->fixture.qkd = c.kd;
    point->fixture.qww = c.w;
    point->own.peakFlowMode = c.mode;
    point->kind = c.kind;
    FluxContainer flux;
    flux.AddColdFlux(1, 9, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);  // emptied first
    point->addFlowParts(flux, c.medium);
    // The count must be an assertion that stops the test, since the loop below dereferences GetAt
    // for each expected part.
    ASSERT_EQ(flux.GetCount(), static_cast<int>(c.parts.size())) << c.what;
    for (size_t i = 0; i < c.parts.size(); ++i) {
      EXPECT_EQ(flux.GetAt(static_cast<int>(i))->flags, c.parts[i].first) << c.what;
      EXPECT_NEAR(flux.GetAt(static_cast<int>(i))->summedFlow, c.parts[i].second, 1e-9) << c.what;
    }
    // addFlowParts also changes the point: a flushing point has its own mode set from 1 to 0, so
    // the change outlives the call.
    if (c.kind == 2) {
      EXPECT_EQ(point->own.peakFlowMode, 0);
    }
  }
}

TEST_F(VerbraucherTest, SpecialBuildingWeightsTheFlowAndOtherMethodsAddNothing) {
  auto point = makeVerbraucher();
  attach(*point, 1);
  mvkNetTeilstrecke segment;
  segment.localBuildingType = 7;
  segment.buildingPercentage = 60;
  // The segment's building type 7 takes the place of the configured type 1, and its percentage
  // scales the flow: 0.0001 x 60 / 100 = 0.00006.
  point->owningSegment = &segment;
  point->fixture.qkw = 0.0001f;
  point->own.peakFlowMode = 1;
  FluxContainer flux;
  point->addFlowParts(flux, 1);
  ASSERT_EQ(flux.GetCount(), 1);
  EXPECT_EQ(flux.GetAt(0)->buildingType, 7);
  EXPECT_NEAR(flux.GetAt(0)->weightedFlow, 0.00006, 1e-9);
  // The container still holds the part from the call before. A count of 0 afterwards shows that it
  // is emptied even when the method adds nothing.
  getC1988Config().method = C1988Config::kNone;
  point->addFlowParts(flux, 1);
  EXPECT_EQ(flux.GetCount(), 0);
}

TEST_F(VerbraucherTest, FlushVolumesAndTheirSteps) {
  // A volume that is already a step stays as it is, others go up to the next one. There is no step
  // at 8, so 7.5 becomes 9, and the smallest step is 3, so even 0 becomes 3.
  for (auto [in, out] : {std::pair{2.1, 3.0}, {4.0, 4.0}, {4.01, 5.0}, {7.0, 7.0}, {7.5, 9.0}, {0.0, 3.0}})
    EXPECT_EQ(roundUpToFlushStep(in), out) << in;
  auto point = makeVerbraucher();
  // The sign tells where a volume comes from: negative is computed, positive is fixed by hand.
  // Code that reads the field directly has to allow for this; the getter returns the plain amount.
  point->setColdFlushVolume(4.2f);  // computed: kept negative
  EXPECT_FLOAT_EQ(point->coldFlushVolume, -4.2f);
  EXPECT_FALSE(point->hasColdFlushVolume());
  EXPECT_FLOAT_EQ(point->getColdFlushVolume(), 4.2f);
  // Only the kind changes here. For a flush plate the getter rounds 4.2 up to the step 5, while
  // the stored value remains -4.2.
  point->kind = Verbraucher::kFlushPlate;
  EXPECT_FLOAT_EQ(point->getColdFlushVolume(), 5);
  point->warmFlushVolume = 6;  // fixed by hand
  // Setting a volume over a positive one keeps the sign, so the point still counts as fixed by
  // hand although the amount goes from 6 to 2.
  point->setWarmFlushVolume(2);
  EXPECT_FLOAT_EQ(point->warmFlushVolume, 2);
  EXPECT_TRUE(point->hasWarmFlushVolume());
}

TEST_F(VerbraucherTest, LabelsAndDimensionTexts) {
  auto point = makeVerbraucher();
  const std::string unit = getUnitText("l/s");
  point->fixture.qkw = 0.0001f;
  point->fixture.dn = 15;
  // The text starts as "x" to prove that the label is really cleared and not just left untouched.
  std::string value = "x";
  ASSERT_TRUE(point->getAttributeValue("QK+", value));
  EXPECT_EQ(value, "");  // no cold pipe
  attach(*point, 1);
  // The label relies on what checkConnections finds out about the attached media, so it has to run
  // after attaching and before the label is asked for.
  point->checkConnections();
  ASSERT_TRUE(point->getAttributeValue("QK+", value));
  EXPECT_EQ(value, "0.10" + unit + " ");
  point->fixture.qkd = 0.00005f;
  ASSERT_TRUE(point->getAttributeValue("QK+", value));
  // The label adds both cold flows, 0.10 + 0.05 = 0.15, and marks the share of qkd with (D). Note
  // the spacing: QK+ puts the unit straight after the number, QKD+ puts a space between.
  EXPECT_EQ(value, "0.15" + unit + " (D)");
  ASSERT_TRUE(point->getAttributeValue("QKD+", value));
  EXPECT_EQ(value, "0.05 " + unit);
  ASSERT_TRUE(point->getAttributeValue("DN", value));
  EXPECT_EQ(value, "15");

  // A point with four connections.
  auto four = makeVerbraucher();
  for (int i = 0; i < 4; ++i) addComponentConnection(*four);
  const int16_t sizes[] = {15, 15, 20, 20};
  for (int i = 0; i < 4; ++i) four->anschluss[static_cast<size_t>(i)].dn = sizes[i];
  // The text lists each connection in order, with equal sizes repeated. The returned number is 15,
  // not the largest size.
  EXPECT_EQ(four->getDimensionText(value), 15);
  EXPECT_EQ(value, "15/15/20/20");
}

// The scheme's craftsman label ("WERT"): the flow of each attached medium, one value when cold and hot
// agree, nothing without a pipe.
TEST_F(VerbraucherTest, TheSchemeLabelShowsTheFlowOfTheAttachedPipes) {
  const std::string unit = getUnitText("l/s");
  // The last row differs from the one before only in qkd: cold becomes 0.10 + 0.05 = 0.15, equals
  // the hot flow, and the two values collapse into one.
  struct Case {
    std::vector<uint16_t> media;
    float qkw, qww, qkd;
    std::string text;
  } cases[] = {{{}, 0.00007f, 0.00007f, 0, ""},
               {{1}, 0.00007f, 0.00007f, 0, "0.07 " + unit},
               {{2}, 0.0001f, 0.00015f, 0, "0.15 " + unit},
               {{1, 2}, 0.00007f, 0.00007f, 0, "0.07 " + unit},
               {{1, 2}, 0.0001f, 0.00015f, 0, "0.10 / 0.15 " + unit},
               {{1, 2}, 0.0001f, 0.00015f, 0.00005f, "0.15 " + unit}};
  for (const Case& c : cases) {
    auto point = makeVerbraucher();
    point->fixture.qkw = c.qkw;
    point->fixture.qww = c.qww;
    point->fixture.qkd = c.qkd;
    for (uint16_t medium : c.media) attach(*point, medium);
    point->checkConnections();
    std::string value = "x";
    ASSERT_TRUE(point->getAttributeValue("WERT", value));
    EXPECT_EQ(value, c.text) << c.media.size() << " " << c.qkw << " " << c.qww;
  }
}

TEST_F(VerbraucherTest, ConnectionLayoutFromThePipesAtTheBoxes) {
  // The layout follows from the number of cold and warm pipes, not from which box holds them: one
  // cold and two warm give 7 in either order, two cold and one warm give 6. Cold alone gives 0 or
  // 1, warm alone 2 or 3, one of each 4 and two of each 5.
  struct Case {
    std::vector<uint16_t> atA, atB;
    int layout;
  } cases[] = {{{1}, {}, 0},        {{1, 1}, {}, 1},  {{2}, {}, 2},     {{2, 2}, {}, 3},  {{1}, {2}, 4},
               {{1, 1}, {2, 2}, 5}, {{1}, {2, 2}, 7}, {{2}, {1, 1}, 6}, {{1, 1}, {2}, 6}, {{2, 2}, {1}, 7}};
  for (const Case& c : cases) {
    auto point = makeVerbraucher();
    // Starting at -1 makes the expected layout 0 a real result of the call.
    point->connectionLayout = -1;
    mvkNetBauteil* boxA = attach(*point, 0, kTwDose);
    mvkNetBauteil* boxB = attach(*point, 0, kTwDose);
    for (uint16_t m : c.atA) attach(*boxA, m);
    for (uint16_t m : c.atB) attach(*boxB, m);
    int a = 0, b = 0, ma = 0, mb = 0;
    EXPECT_TRUE(point->analyseConnectionBoxes(a, b, ma, mb));
    EXPECT_EQ(point->connectionLayout, c.layout) << c.atA.size() << "/" << c.atB.size();
  }
  auto bare = makeVerbraucher();
  int a = 0, b = 0, ma = 0, mb = 0;
  EXPECT_FALSE(bare->analyseConnectionBoxes(a, b, ma, mb));

  // The installation kind comes from the box.
  auto point = makeVerbraucher();
  // A real Dose is used instead of a stub because the installation kind is read from its
  // kindIndex.
  auto box = makeComponent<Dose>(kTwDose);
  box->kindIndex = 3;
  addComponentConnection(*point);
  point->setAnschlussObject(0, box.get());
  attach(*box, 1);
  EXPECT_TRUE(point->analyseConnectionBoxes(a, b, ma, mb));
  EXPECT_EQ(point->installationKind, 3);
  EXPECT_EQ(point->connectionLayout, 0);
}

TEST_F(VerbraucherTest, MasterDataAndTheMissingFlowHint) {
  BauteilStammdatensatz record;
  // The record holds display units: 0.07 l/s becomes 0.00007 m³/s, and a pressure of 1000 becomes
  // 100000 Pa, a factor of 100. The type 2 makes the point a flushing point, which in turn forces
  // the peak-flow mode to 0.
  record.addAttribute("#QKW", "0.07");
  record.addAttribute("#PMN", "1000");
  record.addAttribute("#ASK", "2");
  record.addAttribute("#BDN", "15");
  record.addAttribute("#DSP", "1");
  auto point = makeVerbraucher();
  EXPECT_EQ(point->applyStammdaten(&record), 1);
  EXPECT_FLOAT_EQ(point->fixture.qkw, 0.00007f);
  EXPECT_FLOAT_EQ(point->getMinFlowPressure(), 100000);
  EXPECT_EQ(point->kind, 2);
  EXPECT_EQ(point->own.peakFlowMode, 0);  // a flushing point never counts
  EXPECT_EQ(point->fixture.dn, 15);
  EXPECT_EQ(point->flushValve, 1);
  EXPECT_EQ(point->applyStammdaten(nullptr), 0);

  // Hints go into the report list of the current Anlage, so checkDesign needs a network with one.
  // The container takes over the ownership, and the anlage pointer may be used only until it is
  // replaced at the end.
  auto network = std::make_unique<mvkNetContainer>();
  network->anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
  network->currentAnlage = network->anlagen.back().get();
  mvkNetAnlage* anlage = network->currentAnlage;
  setNetContainer(std::move(network));
  auto silent = makeVerbraucher();
  // Numbers count from zero inside and from one in messages, so 2 is reported as Nr. 3.
  silent->setNumber(2);
  silent->own.peakFlowMode = 1;
  EXPECT_EQ(silent->checkDesign(), 99);
  silent->own.peakFlowMode = 0;  // not counted: no hint
  silent->checkDesign();
  // Two checks have run, but only the one in mode 1 may have left an entry.
  ASSERT_EQ(anlage->getReportList()->getCount(), 1u);
  EXPECT_EQ(anlage->getReportList()->getAt(0).text,
            "Hinweis Volumenstrom:\nKeine Volumenstrom-Daten an Zapfstelle Nr. 3.");
  // A flushing point never counts, so it gets no hint either.
  auto flushing = makeVerbraucher();
  flushing->kind = Verbraucher::kFlushingPoint;
  flushing->own.peakFlowMode = 1;
  flushing->checkDesign();
  EXPECT_EQ(flushing->own.peakFlowMode, 0);
  EXPECT_EQ(anlage->getReportList()->getCount(), 1u);
  setNetContainer(nullptr);
}

}  // namespace
namespace {

TEST_F(VerbraucherTest, UsageUnitLabelFromNameOrLocation) {
  C1988Config& config = getC1988Config();
  config.considerNe = config.neLabel = 1;
  config.usageUnits.removeAll();
  config.usageUnits.addUnit({"A"})->name = "Whg 1";
  Nutzungseinheit* unnamed = config.usageUnits.addUnit({"B", "C"});
  // Stands in for the drawing's location lookup. The riser comes from ints[3] and the storey from
  // ints[4], so the placed segment yields "Strang 2" and "EG", while an empty location yields
  // empty texts.
  setAmbientLocationLookup([](int riser, int storey, int, std::string& r, std::string& s, std::string& room) {
    r = riser ? "Strang " + std::to_string(riser) : "";
    s = storey ? "EG" : "";
    room.clear();
  });
  auto point = makeVerbraucher();
  auto unlocated = makeVerbraucher();
  auto located = makeVerbraucher();
  mvkNetTeilstrecke own, bare, placed;
  placed.location.ints[3] = 2;
  placed.location.ints[4] = 1;
  point->owningSegment = &own;
  unlocated->owningSegment = &bare;
  located->owningSegment = &placed;
  // This member has a segment without a location, so the unit still has nothing to be named after
  // and shows "<Unbenannt>".
  unnamed->addBauteil(unlocated.get());
  struct Case {
    int32_t index;
    mvkNetBauteil* extra;
    int label;
    std::string text;
  } cases[] = {{0, nullptr, 1, "Whg 1"},
               {1, nullptr, 1, "<Unbenannt>"},
               {1, located.get(), 1, "Strang 2, EG"},
               {1, nullptr, 0, ""},
               {5, nullptr, 1, ""},
               {-1, nullptr, 1, ""}};
  // The rows build on each other: the located member added in the third one stays in the unit. The
  // "<Unbenannt>" row must therefore come before it. The indexes 5 and -1 lie outside the two
  // units and give an empty label.
  for (const Case& c : cases) {
    own.usageUnitIndex = c.index;
    if (c.extra) unnamed->addBauteil(c.extra);
    config.neLabel = c.label;
    std::string value = "x";
    ASSERT_TRUE(point->getAttributeValue("NE", value));
    EXPECT_EQ(value, c.text) << c.index;
  }
  // The lookup isn't part of the saved configuration, so TearDown wouldn't remove it.
  setAmbientLocationLookup({});
}

TEST_F(VerbraucherTest, FlushAndLoadingUnitLabels) {
  auto point = makeVerbraucher();
  point->fixture.qkw = 0.0002f;
  point->fixture.qwd = 0.0001f;
  // The 0.4 l/s of qww must not enter the loading units: with it the label would read 7 instead of
  // 3.
  point->fixture.qww = 0.0004f;
  std::string value;
  ASSERT_TRUE(point->getAttributeValue("LU", value));
  EXPECT_EQ(value, "LU: 3");  // 10 x (0.2 + 0.1)
  ASSERT_TRUE(point->getAttributeValue("SPM", value));
  EXPECT_EQ(value, "");
  point->kind = Verbraucher::kFlushPlate;
  // A computed volume, hence negative. The label goes by the flush plate rule and shows the step
  // 5.0.
  point->coldFlushVolume = -4.2f;
  ASSERT_TRUE(point->getAttributeValue("SPM+", value));
  EXPECT_EQ(value, std::string("Spülmenge 5.0 ") + getUnitText("l"));
  point->kind = Verbraucher::kFlushingPoint;
  // A flushing point shows both volumes without rounding to steps. 1.25 is exact in binary, and
  // the tie goes to the even digit, so 1.2 is printed.
  point->warmFlushVolume = 1.25f;
  ASSERT_TRUE(point->getAttributeValue("SPM", value));
  EXPECT_EQ(value, "Spülmenge Kalt: 4.2, Warm: 1.2");
}

TEST_F(VerbraucherTest, FlushingPointContentOfItsLastPipeRun) {
  auto point = makeVerbraucher();
  point->kind = Verbraucher::kFlushingPoint;
  attach(*point, 1);
  point->checkConnections();
  EXPECT_EQ(point->getColdPipeContent(), 0);  // no network
  NetTestBauteil pipe(kTwRohr);
  // The length comes from the pipe, but the diameter from its segment: a radius of 0.01 m over 2 m
  // gives 0.000628 m³, or 0.628 l. The path has to be followed beyond the point's own segment,
  // which adds nothing.
  pipe.length = 2;
  auto* run = new mvkNetTeilstrecke;
  run->bauteile = {&pipe};
  run->dimension.innerDiameter = 0.02;
  auto* last = new mvkNetTeilstrecke;  // the point's own segment, without length
  last->bauteile = {point.get()};
  installComponentTestNetwork({run, last});
  auto path = std::make_unique<mvkNetFliessweg>();
  path->teilstrecken = {run, last};
  path->endBauteil = point.get();
  path->calcRecord.mediumFlags = 1;
  getNetContainer()->addFliessweg(path.release());
  EXPECT_NEAR(point->getColdPipeContent(), 3.14159265 * 0.01 * 0.01 * 2 * 1000, 1e-6);
  EXPECT_EQ(point->getWarmPipeContent(), 0);  // no warm pipe
  // The network is unchanged; the content drops to 0 because only flushing points are asked for
  // it.
  point->kind = Verbraucher::kOrdinary;
  EXPECT_EQ(point->getColdPipeContent(), 0);
  setNetContainer(nullptr);
}

}  // namespace
namespace {

class VerbraucherRecords : public ComponentRecords {};

TEST_F(VerbraucherRecords, OwnValuesReadBackAndComputedFlushVolumesAreNotTaken) {
  // The second row has computed volumes and no quantity. None of them may be taken from the
  // record, so the reader keeps its own 8, 7 and -2.
  struct Case {
    float cold, quantity, warm;
    float readCold, readQuantity, readWarm;
  } cases[] = {{3.5f, 6, 2, 3.5f, 6, 2}, {-3.5f, 0, -1, 8, 7, -2}};
  for (const Case& c : cases) {
    auto written = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
    written->own.minFlowPressure = 100000;
    written->own.qkw = 0.00012f;
    written->own.qwd = 0;
    written->own.givenHeight = 1.1f;
    written->own.heightMode = 1;
    written->own.peakFlowMode = 0;
    written->own.dn = 20;
    written->coldFlushVolume = c.cold;
    written->flushQuantity = c.quantity;
    written->warmFlushVolume = c.warm;
    auto read = makeComponent<Verbraucher>(kTwVerbraucher, handle_);
    // These presets differ from what is written, so a skipped value can be told from one that was
    // read.
    read->coldFlushVolume = 8;
    read->flushQuantity = 7;
    read->warmFlushVolume = -2;
    EXPECT_EQ(roundTrip(*written, *read), 0);
    EXPECT_FLOAT_EQ(read->own.minFlowPressure, 100000);
    EXPECT_FLOAT_EQ(read->own.qkw, 0.00012f);
    // qww was not set, and -1 has to survive the trip as not given, just as the 0 of qwd must
    // survive as a given value.
    EXPECT_FLOAT_EQ(read->own.qww, -1);
    EXPECT_FLOAT_EQ(read->own.qwd, 0);
    EXPECT_FLOAT_EQ(read->own.givenHeight, 1.1f);
    EXPECT_EQ(read->own.heightMode, 1);
    EXPECT_EQ(read->own.peakFlowMode, 0);
    EXPECT_EQ(read->own.dn, 20);
    EXPECT_FLOAT_EQ(read->coldFlushVolume, c.readCold);
    EXPECT_FLOAT_EQ(read->flushQuantity, c.readQuantity);
    EXPECT_FLOAT_EQ(read->warmFlushVolume, c.readWarm);
  }
}

// All seven values set here are compared after the trip. A value added to the hydrant's record
// belongs in both halves of this test.
TEST_F(VerbraucherRecords, HydrantValuesReadBack) {
  auto written = makeComponent<Hydrant>(kTwHydrant, handle_);
  written->ownMinFlowPressure = 200000;
  written->ownFlow = 0.0003f;
  written->givenHeight = 2.5f;
  written->heightMode = 2;
  written->calcMode = 0;
  written->lumpSum = 1;
  written->ownDn = 50;
  auto read = makeComponent<Hydrant>(kTwHydrant, handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_FLOAT_EQ(read->ownMinFlowPressure, 200000);
  EXPECT_FLOAT_EQ(read->ownFlow, 0.0003f);
  EXPECT_FLOAT_EQ(read->givenHeight, 2.5f);
  EXPECT_EQ(read->heightMode, 2);
  EXPECT_EQ(read->calcMode, 0);
  EXPECT_EQ(read->lumpSum, 1);
  EXPECT_EQ(read->ownDn, 50);
}

}  // namespace

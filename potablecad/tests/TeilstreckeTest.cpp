/*
 * Tests the calculation model of segments and flow paths without a drawing. Components with preset
 * values are put into segments, and segments into paths, which then sum losses, search components,
 * or work out size and velocity limits. Further tests cover the texts for line type and location,
 * the choice of sizes from a pipe table and the messages filed when sizing fails. Results depend
 * on a module-wide settings record and on the captured network, so the fixture saves or clears
 * both around each test.
 */
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

// Keeps the settings record and the module-wide network as the test found them.
class TeilstreckeTest : public ::testing::Test {
 protected:
  // A copy of the shared record, taken before a test changes the method or the velocities in
  // place.
  void SetUp() override { saved_ = getC1988Config(); }
  void TearDown() override {
    getC1988Config() = saved_;
    setNetContainer(nullptr);
    setAmbientLocationLookup(nullptr);
    // Set to a fixed value, not to a saved one, so a test that changes this global has nothing to
    // restore.
    ZirkModus = ZirkModusBeide;
  }
  // A captured network whose installation takes the messages of the sizes.
  mvkReportUtil& installationMessages() {
    setNetContainer(std::make_unique<mvkNetContainer>());
    mvkNetContainer* network = getNetContainer();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    // The list owns the installation and this is only a pointer into it. The returned message list
    // therefore lives until the network is replaced or the teardown drops it.
    network->currentAnlage = network->anlagen.back().get();
    return *network->currentAnlage->getReportList();
  }
  C1988Config saved_;
  NetTestParts parts_;
};

}  // namespace

TEST_F(TeilstreckeTest, FlowPathCalculationSumsItsSegments) {
  NetTestBauteil* start = parts_.make(kTwHausanschluss, 1);
  start->calcRecord->supplyPressure = 400000;
  NetTestBauteil* tap = parts_.make(kTwVerbraucher, 1, kTwWarm);
  tap->calcRecord->height = 6;
  tap->calcRecord->minFlowPressure = 100000;
  NetTestBauteil* p1 = parts_.make(kTwRohr, 2);
  p1->length = 2;
  NetTestBauteil* p2 = parts_.make(kTwRohr, 2);
  p2->length = 3.5f;
  // Only pipes have a length here: 2 in the first segment and 3.5 in the second give 5.5, and the
  // last segment adds nothing.
  auto s1 = makeNetTestSegment({start, p1}, kTwKalt);
  auto s2 = makeNetTestSegment({p2}, kTwUnbekannt);
  auto s3 = makeNetTestSegment({tap}, kTwKalt);
  // All three segments get the same values, so each sum must be three times the single one; a
  // skipped or doubled segment shows at once.
  for (mvkNetTeilstrecke* s : {s1.get(), s2.get(), s3.get()}) {
    s->calcRecord.frictionLoss = 100;
    s->calcRecord.singleLoss = 10;
    s->calcRecord.constantLoss = 1;
    s->calcRecord.additionalLoss = 2;
    s->calcRecord.pressureGain = 5;
  }
  // Only the middle segment has a circulation record. The path must still create its own and sum
  // both operating modes separately, 7 and 9.
  s2->zirkRecord = std::make_unique<ZirkDaten>();
  s2->zirkRecord->betrieb.dpRohr = 7;
  s2->zirkRecord->desinfektion.dpRohr = 9;
  mvkNetFliessweg path;
  // The end components supply what is not summed: the start gives the supply pressure, the end
  // gives the height and the minimum flow pressure.
  path.startBauteil = start;
  path.endBauteil = tap;
  for (mvkNetTeilstrecke* s : {s1.get(), s2.get(), s3.get()}) path.addTeilstrecke(s);
  path.calculate(false);
  EXPECT_FLOAT_EQ(path.length, 5.5f);
  EXPECT_FLOAT_EQ(path.calcRecord.frictionLoss, 300);
  EXPECT_FLOAT_EQ(path.calcRecord.singleLoss, 30);
  EXPECT_FLOAT_EQ(path.calcRecord.constantLoss, 3);
  EXPECT_FLOAT_EQ(path.calcRecord.additionalLoss, 6);
  EXPECT_FLOAT_EQ(path.calcRecord.pressureGain, 15);
  EXPECT_FLOAT_EQ(path.calcRecord.supplyPressure, 400000);
  EXPECT_FLOAT_EQ(path.calcRecord.height, 6);
  EXPECT_FLOAT_EQ(path.calcRecord.minFlowPressure, 100000);
  // The single-connection end decides the medium.
  EXPECT_EQ(path.calcRecord.mediumFlags, kTwWarm);
  ASSERT_NE(path.getZirkRecord(), nullptr);
  EXPECT_DOUBLE_EQ(path.getZirkRecord()->betrieb.dpRohr, 7);
  EXPECT_DOUBLE_EQ(path.getZirkRecord()->desinfektion.dpRohr, 9);

  // Without a single-connection end: the first segment's medium, replaced by a known one before the last.
  tap->addConnection();
  // The last segment is mixed water, but only those before it count: cold from the first is
  // replaced by warm from the second.
  s2->calcRecord.mediumFlags = kTwWarm;
  s3->calcRecord.mediumFlags = kTwMisch;
  path.calculate(false);
  EXPECT_EQ(path.calcRecord.mediumFlags, kTwWarm);
  // An unknown medium does not replace a known one, so cold from the first segment remains.
  s2->calcRecord.mediumFlags = kTwUnbekannt;
  path.calculate(false);
  EXPECT_EQ(path.calcRecord.mediumFlags, kTwKalt);

  // An end closure keeps a reset record and its length.
  NetTestBauteil* closure = parts_.make(kTwAbschluss, 1, kTwKalt);
  path.endBauteil = closure;
  // The path still holds the sums of the previous run. The zeros show that the record is cleared
  // and not merely left unfilled.
  path.calculate(false);
  EXPECT_FLOAT_EQ(path.length, 5.5f);
  EXPECT_FLOAT_EQ(path.calcRecord.frictionLoss, 0);
  EXPECT_FLOAT_EQ(path.calcRecord.supplyPressure, 0);
  EXPECT_EQ(path.calcRecord.mediumFlags, 0);
  EXPECT_FALSE(path.hasOpenEnd());

  // A collector is left as it is.
  mvkNetFliessweg collector;
  collector.getCalcRecord();
  collector.addTeilstrecke(s1.get());
  // Neither a start nor an end component is set, which makes this path a collector. The 42 must
  // survive although its segment carries a friction loss of 100.
  collector.calcRecord.frictionLoss = 42;
  EXPECT_TRUE(collector.isCollector());
  collector.calculate(true);
  EXPECT_FLOAT_EQ(collector.calcRecord.frictionLoss, 42);
}

TEST_F(TeilstreckeTest, SearchAfterAComponentSkipsTheRestOfItsSegment) {
  NetTestBauteil* a = parts_.make(kTwRohr, 2);
  NetTestBauteil* b = parts_.make(kTwRohr, 2);
  NetTestBauteil* valve1 = parts_.make(kTwVentil, 2);
  NetTestBauteil* c = parts_.make(kTwRohr, 2);
  NetTestBauteil* valve2 = parts_.make(kTwVentil, 2);
  NetTestBauteil* elsewhere = parts_.make(kTwRohr, 2);
  auto s1 = makeNetTestSegment({a, b, valve1});
  auto s2 = makeNetTestSegment({c, valve2});
  mvkNetFliessweg path;
  path.addTeilstrecke(s1.get());
  path.addTeilstrecke(s2.get());
  // Without a reference component the search starts at the beginning of the path. After b it
  // passes over valve1, which shares the segment with b, and goes on to valve2. A reference that
  // is not on the path finds nothing.
  EXPECT_EQ(path.findBauteilAfter(kTwVentil, nullptr), valve1);
  EXPECT_EQ(path.findBauteilAfter(kTwVentil, b), valve2);
  EXPECT_EQ(path.findBauteilAfter(kTwVentil, valve2), nullptr);
  EXPECT_EQ(path.findBauteilAfter(kTwVentil, elsewhere), nullptr);
}

TEST_F(TeilstreckeTest, PathStructure) {
  auto s1 = makeNetTestSegment({});
  auto s2 = makeNetTestSegment({});
  mvkNetFliessweg path;
  EXPECT_EQ(path.firstTeilstrecke(), nullptr);
  EXPECT_EQ(path.lastTeilstrecke(), nullptr);
  EXPECT_EQ(path.addTeilstrecke(nullptr), 0);
  EXPECT_EQ(path.addTeilstrecke(s1.get()), 1);
  // A segment already in the path is reported as accepted but not entered again, so callers can't
  // tell a duplicate by the result.
  EXPECT_EQ(path.addTeilstrecke(s1.get()), 1);
  EXPECT_EQ(path.getTeilstrecken().size(), 1u);
  path.addTeilstrecke(s2.get());
  EXPECT_EQ(path.firstTeilstrecke(), s1.get());
  // Continues from the position left by firstTeilstrecke(), so that call has to come before the
  // walk.
  EXPECT_EQ(path.nextTeilstrecke(), s2.get());
  EXPECT_EQ(path.nextTeilstrecke(), nullptr);
  EXPECT_EQ(path.lastTeilstrecke(), s2.get());
  mvkNetFliessweg copy;
  // Copies only into an empty path: the second call finds two segments and refuses.
  EXPECT_EQ(copy.copyFromIfEmpty(&path), 1);
  EXPECT_EQ(copy.copyFromIfEmpty(&path), 0);
  EXPECT_EQ(copy.copyFromIfEmpty(nullptr), 0);
  // Appending a path to itself must stop after the original two entries. It also keeps duplicates,
  // unlike addTeilstrecke(), and gives s1, s2, s1, s2.
  copy.appendFrom(copy);
  EXPECT_EQ(copy.getTeilstrecken().size(), 4u);
  // Takes out the first occurrence only, which leaves s1, s1, s2.
  EXPECT_EQ(copy.removeTeilstrecke(s2.get()), 1);
  EXPECT_EQ(copy.getTeilstrecken(), (std::vector<mvkNetTeilstrecke*>{s1.get(), s1.get(), s2.get()}));
  EXPECT_EQ(path.createTeilstrecke({}), nullptr);
  NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
  // The new segment is entered in the path and also returned; the test holds it in a unique_ptr,
  // while the path refers to it by plain pointer. The pipe given twice is taken once.
  std::unique_ptr<mvkNetTeilstrecke> made(path.createTeilstrecke({pipe, pipe}));
  EXPECT_EQ(made->getBauteile().size(), 1u);
  EXPECT_TRUE(path.containsTeilstrecke(made.get()));
  EXPECT_TRUE(path.containsBauteil(pipe));
}

TEST_F(TeilstreckeTest, LineTypeTexts) {
  struct Case {
    uint16_t medium;
    int method;
    bool localized;
    std::string expected;
  };
  // The calculation method selects the abbreviation, so circulation has a different one under
  // kDin1988_3 than under kSvgw. Without a method the localized text is empty, while the
  // unlocalized form is a fixed German name.
  const Case cases[] = {
      {kTwRingKalt, C1988Config::kDin1988_300, true, getLangText("@Leitungstyp@PWC")},
      {kTwRingKalt, C1988Config::kNone, true, ""},
      {kTwRingKalt, C1988Config::kDin1988_300, false, "Kaltwasserleitung"},
      {kTwZirkulation, C1988Config::kDin1988_3, true, getLangText("@Leitungstyp@TWZ")},
      {kTwZirkulation, C1988Config::kSvgw, true, getLangText("@Leitungstyp@PWH-C")},
      {kTwMisch, C1988Config::kVewin, false, "Mischwasserleitung"},
      {kTwUnbekannt, C1988Config::kDin1988_300, true, ""},
  };
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    auto segment = makeNetTestSegment({}, c.medium);
    // The old text shows whether a medium without a name clears the target or leaves it as it was.
    std::string text = "old";
    segment->getLineTypeText(text, c.localized);
    EXPECT_EQ(text, c.expected) << c.medium << " method " << c.method;
  }
  // If the language texts were not loaded and came back empty, the comparisons above could pass
  // without proving anything.
  EXPECT_FALSE(std::string(getLangText("@Leitungstyp@PWC")).empty());
}

TEST_F(TeilstreckeTest, LocationText) {
  // The lookup fills only the names it knows. An unset number leaves its text empty, and the
  // segment then leaves that part out.
  setAmbientLocationLookup(
      [](int riser, int storey, int room, std::string& r, std::string& s, std::string& m) {
        if (riser == 1) r = "Strang 1";
        if (storey == 2) s = "EG";
        if (room == 3) m = "Bad";
      });
  auto segment = makeNetTestSegment({});
  // Index 4 holds the storey; 3 and 5, set below, hold the riser and the room.
  segment->location.ints[4] = 2;
  std::string text;
  EXPECT_TRUE(segment->getLocationText(false, text));
  EXPECT_EQ(text, "EG");
  segment->location.ints[3] = 1;
  segment->location.ints[5] = 3;
  text = "TS 4";
  // With true the names are added to the text already there, each after a comma and a line break,
  // in the order room, storey, riser.
  EXPECT_TRUE(segment->getLocationText(true, text));
  EXPECT_EQ(text, "TS 4,\nBad,\nEG,\nStrang 1");
  auto none = makeNetTestSegment({});
  text.clear();
  EXPECT_FALSE(none->getLocationText(false, text));
}

TEST_F(TeilstreckeTest, MinimumSizeOfHydrantsAndDrawOffPoints) {
  struct Case {
    int hydrants;
    double flowEach;  // m³/s
    int childMinimum;
    int expected;
    int withBranchMarker;
  };
  // The number of hydrants counts, not just the total flow: three times 0.0003 and once 0.0009 are
  // both 0.0009 m³/s, yet they need 65 and 50. Three of 0.0002 set no minimum, which is reported
  // as -1. In the last case the draw-off point's 100 is larger than the 65 and wins, until the
  // branch marker shuts it out.
  for (const Case& c : {Case{3, 0.0003, 0, 65, 65}, Case{1, 0.0009, 0, 50, 50}, Case{4, 0.0003, 0, 80, 80},
                        Case{3, 0.0002, 0, -1, -1}, Case{0, 0, 32, 32, -1}, Case{3, 0.0003, 100, 100, 65}}) {
    NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
    auto segment = makeNetTestSegment({pipe});
    // Each continuous flow part stands for one hydrant, so they are added one by one and not as a
    // sum.
    for (int i = 0; i < c.hydrants; ++i) segment->getFlowParts().AddContinuousColdFlux(c.flowEach);
    NetTestBauteil* tap = parts_.make(kTwVerbraucher, 1);
    tap->minSize = static_cast<int16_t>(c.childMinimum);
    auto child = makeNetTestSegment({tap});
    // Linking the child also sets its parent. The segment reaches the draw-off point's minimum
    // through this link.
    segment->addChildSegment(child.get());
    EXPECT_EQ(child->parent, segment.get());
    int minimum = 0;
    int maximum = 0;
    EXPECT_TRUE(segment->getSizingLimits(&minimum, &maximum, nullptr));
    EXPECT_EQ(minimum, c.expected) << c.hydrants << " hydrants, child " << c.childMinimum;
    // -1 means that there is no upper limit.
    EXPECT_EQ(maximum, -1);
    // A branch marker keeps the draw-off points out.
    segment->branchMarker = 1;
    // Results that are not wanted may be passed as null.
    segment->getSizingLimits(&minimum, nullptr, nullptr);
    EXPECT_EQ(minimum, c.withBranchMarker);
  }
}

TEST_F(TeilstreckeTest, MaximumVelocity) {
  C1988Config& config = getC1988Config();
  // Five different values, so the result tells which setting was picked.
  config.vMax1 = 1.1;
  config.vMax2 = 2.2;
  config.vMax3 = 3.3;
  config.vMaxD = 4.4;
  config.vMaxFlex = 5.5;
  enum Kind { kPlain, kHouse, kFlexible, kContinuous, kValve25, kValve20, kManyPoints, kTwoPoints };
  struct Case {
    int method;
    Kind kind;
    double expected;
  };
  // The same situation can lead to different settings: continuous flow gets 4.4 under kVewin but
  // 5.5 under kSvgw, where the number of draw-off parts matters instead, with 4.4 for two and 3.3
  // for six. Without a method the answer is 100000, in effect no limit.
  const Case cases[] = {
      {C1988Config::kDin1988_300, kHouse, 1.1},   {C1988Config::kDin1988_3, kFlexible, 5.5},
      {C1988Config::kVewin, kContinuous, 4.4},    {C1988Config::kDin1988_300, kValve25, 3.3},
      {C1988Config::kDin1988_300, kValve20, 2.2}, {C1988Config::kDin1988_300, kPlain, 2.2},
      {C1988Config::kSvgw, kHouse, 1.1},          {C1988Config::kSvgw, kContinuous, 5.5},
      {C1988Config::kSvgw, kManyPoints, 3.3},     {C1988Config::kSvgw, kTwoPoints, 4.4},
      {C1988Config::kSvgw, kPlain, 5.5},          {C1988Config::kNone, kHouse, 100000.0}};
  for (const Case& c : cases) {
    config.method = c.method;
    NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
    pipe->flexible = c.kind == kFlexible;
    std::vector<mvkNetBauteil*> components = {pipe};
    if (c.kind == kHouse) components.insert(components.begin(), parts_.make(kTwHausanschluss, 1));
    if (c.kind == kValve25 || c.kind == kValve20) {
      NetTestBauteil* valve = parts_.make(kTwZaehler, 2);
      // The two coefficients lie on either side of the switch: 2.5 already leads to vMax3, while
      // 2.0 gives the same vMax2 as a plain pipe.
      valve->calcRecord->zetaSum = c.kind == kValve25 ? 2.5f : 2.0f;
      components.push_back(valve);
    }
    auto segment = makeNetTestSegment(components);
    if (c.kind == kContinuous)
      segment->getFlowParts().AddFlux(1, 0.001, PartialFlux::kCold, PartialFlux::kContinuous,
                                      PartialFlux::kCounted, 0);
    // Six draw-off parts or two, and none for the other kinds, so that the count does not affect
    // their result.
    for (int i = 0; i < (c.kind == kManyPoints ? 6 : c.kind == kTwoPoints ? 2 : 0); ++i)
      segment->getFlowParts().AddColdFlux(1, 0.0001, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
    double velocity = 0;
    EXPECT_TRUE(segment->getMaxVelocity(velocity));
    EXPECT_DOUBLE_EQ(velocity, c.expected) << c.method << " case " << c.kind;
  }
  auto withoutPipe = makeNetTestSegment({parts_.make(kTwVentil, 2)});
  double velocity = 0;
  // Without a pipe no limit can be derived. The call fails but still writes the large value, so
  // the variable is not left unset.
  EXPECT_FALSE(withoutPipe->getMaxVelocity(velocity));
  EXPECT_DOUBLE_EQ(velocity, 100000.0);
  // A velocity entered for the segment itself takes precedence and needs no pipe.
  withoutPipe->location.values[1] = 1.25f;
  EXPECT_TRUE(withoutPipe->getMaxVelocity(velocity));
  EXPECT_DOUBLE_EQ(velocity, 1.25);
}

TEST_F(TeilstreckeTest, LimitsKeptWithinARunFollowValvesAndStartAfreshInTheNext) {
  C1988Config& config = getC1988Config();
  config.method = C1988Config::kDin1988_300;
  config.vMax2 = 2.2;
  config.vMax3 = 3.3;
  config.vMaxD = 4.4;
  NetTestBauteil* valve = parts_.make(kTwZaehler, 2);
  valve->calcRecord->zetaSum = 2.0f;
  auto segment = makeNetTestSegment({parts_.make(kTwRohr, 2), valve});
  NetTestBauteil* tap = parts_.make(kTwVerbraucher, 1);
  tap->minSize = 20;
  auto child = makeNetTestSegment({tap});
  segment->addChildSegment(child.get());
  int minimum = 0;
  double velocity = 0;
  {
    // The object's lifetime is the run: limits found while it exists may be reused, and the
    // closing brace ends that.
    mvkNetTeilstrecke::MinSizeScope run;
    ASSERT_TRUE(segment->getSizingLimits(&minimum, nullptr, &velocity));
    EXPECT_EQ(minimum, 20);
    EXPECT_DOUBLE_EQ(velocity, 2.2);
    // A valve's loss coefficient is a calculated value: asked anew within the run.
    valve->calcRecord->zetaSum = 2.5f;
    // The coefficient rose from 2.0 to 2.5, so the velocity moves from vMax2 to vMax3 while the
    // minimum size stays at 20.
    ASSERT_TRUE(segment->getSizingLimits(&minimum, nullptr, &velocity));
    EXPECT_EQ(minimum, 20);
    EXPECT_DOUBLE_EQ(velocity, 3.3);
  }
  // Between runs the points and flow parts may change: the next run asks again.
  tap->minSize = 32;
  segment->getFlowParts().AddFlux(1, 0.001, PartialFlux::kCold, PartialFlux::kContinuous,
                                  PartialFlux::kCounted, 0);
  // Created only after the first run has ended, so nothing is carried over: the minimum becomes
  // 32. The continuous flow now decides the velocity, 4.4, although the valve still has its
  // coefficient of 2.5.
  mvkNetTeilstrecke::MinSizeScope next;
  ASSERT_TRUE(segment->getSizingLimits(&minimum, nullptr, &velocity));
  EXPECT_EQ(minimum, 32);
  EXPECT_DOUBLE_EQ(velocity, 4.4);
}

TEST_F(TeilstreckeTest, ResetFilesOneMessageWithTheLastReason) {
  // Messages go to the current installation, so the network has to be captured before any sizing
  // is tried.
  mvkReportUtil& messages = installationMessages();
  NetTestBauteil* a = parts_.make(kTwRohr, 2);
  NetTestBauteil* b = parts_.make(kTwRohr, 2);
  NetTestBauteil* c = parts_.make(kTwRohr, 2);
  // Each pipe refuses with a different code, yet only one message may result for the segment.
  a->startAnswer = -2;
  b->startAnswer = -3;
  c->startAnswer = -1;
  auto segment = makeNetTestSegment({a, b, c}, kTwKalt, 3);
  // Preset so that the checks below show the dimension being released and cleared even when the
  // reset fails.
  segment->dimension.fixed = true;
  segment->dimension.dn = 25;
  EXPECT_FALSE(segment->resetPipeSize());
  EXPECT_FALSE(segment->dimension.fixed);
  EXPECT_EQ(segment->dimension.dn, 0);
  // The same failure again adds no second entry, so repeated sizing runs do not fill the list.
  EXPECT_FALSE(segment->resetPipeSize());
  ASSERT_EQ(messages.getCount(), 1u);
  EXPECT_EQ(messages.getAt(0).text,
            "Fehler Dimensionierung:\nTeilstrecke-Nr: 4\n- Fehler beim Zurücksetzen der Dimensionen:\n"
            "Dimension zu groß");
  EXPECT_EQ(messages.getAt(0).level, 1);

  a->startAnswer = -5;
  // One usable answer is enough: the reset succeeds although the other two pipes still answer with
  // negative codes.
  b->startAnswer = 15;
  EXPECT_TRUE(segment->resetPipeSize());
  EXPECT_EQ(messages.getCount(), 1u);

  // A failed increase has a different text from the failed reset, so it is filed as a new message.
  b->increaseAnswer = -3;
  EXPECT_FALSE(segment->increasePipeSize());
  ASSERT_EQ(messages.getCount(), 2u);
  EXPECT_EQ(messages.getAt(1).text,
            "Fehler Dimensionierung:\nTeilstrecke-Nr: 4\n- Fehler beim Erhöhen der Dimensionen:\n"
            "Höhere Dimension nicht verfügbar");
  // A fixed size is not to be changed, so the increase is refused without a message.
  segment->dimension.fixed = true;
  EXPECT_FALSE(segment->increasePipeSize());
  EXPECT_EQ(messages.getCount(), 2u);

  // The segment is still fixed here, and a failed selection is reported all the same.
  b->selectAnswer = -2;
  EXPECT_FALSE(segment->selectPipeSize());
  ASSERT_EQ(messages.getCount(), 3u);
  EXPECT_EQ(messages.getAt(2).text,
            "Fehler Dimensionierung:\nTeilstrecke-Nr: 4\nGeforderte Nennweite nicht vorhanden.\n"
            "Abhilfe: Rohrtabellen prüfen");
}

TEST_F(TeilstreckeTest, SizesFromThePipeTable) {
  std::unique_ptr<pt::CPipeSeries> copper = makeNetTestCopperTable();
  NetTestBauteil* fitting = parts_.make(kTwFormstueck, 2);
  NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
  pipe->table = copper.get();
  pipe->dimension.dn = 12;
  pipe->dimension.innerDiameter = 0.013;
  auto segment = makeNetTestSegment({fitting, pipe});
  int size = 0;
  // The default comes from the pipe's table and not from its present size, which is 12. The
  // fitting ahead of the pipe has no table and is passed over.
  EXPECT_TRUE(segment->getDefaultPipeSize(size));
  EXPECT_EQ(size, 10);
  struct Case {
    int from;
    bool found;
    int next;
  };
  // The next size is the first table size above the given one, which need not be in the table
  // itself: 5 leads to 10. After 12 comes 20, because 15 is not available. At 25 the table ends,
  // and the size is left unchanged.
  for (const Case& c : {Case{5, true, 10}, Case{10, true, 12}, Case{12, true, 20}, Case{25, false, 25}}) {
    size = c.from;
    EXPECT_EQ(segment->getNextPipeSize(size), c.found) << c.from;
    EXPECT_EQ(size, c.next) << c.from;
  }
  EXPECT_TRUE(segment->isPipeSizeAvailable(20));
  EXPECT_FALSE(segment->isPipeSizeAvailable(15));
  EXPECT_FALSE(segment->isPipeSizeAvailable(16));

  segment->dimension.dn = 12;
  // With true the size is checked before anything is written, so a refused one leaves the segment,
  // the pipe and the fitting as they were.
  EXPECT_FALSE(segment->setPipeSize(15, true));
  EXPECT_EQ(segment->dimension.dn, 12);
  EXPECT_EQ(pipe->dimension.dn, 12);
  EXPECT_EQ(fitting->dimension.dn, 0);
  EXPECT_TRUE(segment->setPipeSize(20, true));
  EXPECT_EQ(fitting->dimension.dn, 20);
  EXPECT_EQ(pipe->dimension.dn, 20);
  EXPECT_EQ(segment->dimension.dn, 20);
  // With false the table is not consulted, and 15 is set although it is not available.
  EXPECT_TRUE(segment->setPipeSize(15, false));
  EXPECT_EQ(pipe->dimension.dn, 15);

  // Without a pipe there is no table to ask; both calls fail and leave the 7 alone.
  auto withoutPipe = makeNetTestSegment({fitting});
  size = 7;
  EXPECT_FALSE(withoutPipe->getDefaultPipeSize(size));
  EXPECT_FALSE(withoutPipe->getNextPipeSize(size));
  EXPECT_EQ(size, 7);
}

TEST_F(TeilstreckeTest, LegacyValuesBecomeBendsAndLocation) {
  struct Case {
    float zeta;
    int bends90;
  };
  // The old loss coefficient is turned into whole 90 degree bends: 2.1 gives three, 1.0 gives one,
  // and 0.3 is too little for even one. No 45 degree bends are derived.
  for (const Case& c : {Case{2.1f, 3}, Case{1.0f, 1}, Case{0.3f, 0}}) {
    NetTestBauteil* pipe = parts_.make(kTwRohr, 2);
    // The position in the list decides the meaning: the second entry is the coefficient, the third
    // and fourth become location values 0 and 1, and the last six become the seventh integer
    // slot's successor values checked below.
    pipe->legacy = {0, c.zeta, 150, 1.5f, 5000, 0, 7, 1, 2, 3, 4, 9};
    auto segment = makeNetTestSegment({pipe, parts_.make(kTwVentil, 2)});
    segment->location.ints[0] = 5;
    EXPECT_TRUE(segment->readLegacyValues());
    // Both counts start at -1, so an expected 0 proves that the call wrote it.
    int bends45 = -1;
    int bends90 = -1;
    segment->getBendCounts(bends45, bends90);
    EXPECT_EQ(bends45, 0);
    EXPECT_EQ(bends90, c.bends90) << c.zeta;
    EXPECT_FLOAT_EQ(segment->location.values[0], 150);
    EXPECT_FLOAT_EQ(segment->location.values[1], 1.5f);
    EXPECT_FLOAT_EQ(segment->location.values[2], 0);  // not below 1000
    EXPECT_FLOAT_EQ(segment->location.values[3], 100);
    EXPECT_EQ(segment->location.ints[2], 7);
    EXPECT_EQ(segment->location.flag, 1);
    EXPECT_EQ(segment->location.riser(), 2);
    EXPECT_EQ(segment->location.storey(), 3);
    EXPECT_EQ(segment->location.room(), 4);
    EXPECT_EQ(segment->location.lastValue, 9);
  }
  auto nothing = makeNetTestSegment({parts_.make(kTwVentil, 2)});
  // Legacy values are read from pipes, so a segment with only a valve has none to take over.
  EXPECT_FALSE(nothing->readLegacyValues());
}

TEST_F(TeilstreckeTest, StructureAndLengths) {
  NetTestBauteil* start = parts_.make(kTwStrangeingang, 1);
  NetTestBauteil* pipe = parts_.make(kTwRohr, 2, 0, "A1");
  pipe->length = 4;
  NetTestBauteil* end = parts_.make(kTwStrangausgang, 1);
  auto segment = makeNetTestSegment({start, pipe, end}, kTwRingWarm);
  // A component already present is accepted but not added twice, so the size stays at three. Null
  // is refused with 0.
  EXPECT_EQ(segment->addBauteil(pipe), 1);
  EXPECT_EQ(segment->addBauteil(nullptr), 0);
  EXPECT_EQ(segment->getBauteile().size(), 3u);
  EXPECT_EQ(segment->findStartBauteil(), start);
  EXPECT_EQ(segment->findEndBauteil(), end);
  EXPECT_EQ(segment->findBauteil(kTwVentil), nullptr);
  mvkNetBauteil* found = nullptr;
  EXPECT_TRUE(segment->findBauteilByHandle("A1", found));
  EXPECT_EQ(found, pipe);
  // Only the pipe has a length, so the start and end components add nothing to the 4.
  EXPECT_FLOAT_EQ(segment->getLength(), 4);
  // The medium is a set of bits: warm ring water contains the ring flag but not the cold one,
  // while isMedium() is asked for the combined value.
  EXPECT_TRUE(segment->hasFlag(kTwRing));
  EXPECT_FALSE(segment->hasFlag(kTwKalt));
  EXPECT_TRUE(segment->isMedium(kTwRingWarm));
  EXPECT_EQ(segment->firstBauteil(), start);
  EXPECT_EQ(segment->lastBauteil(), end);
  // lastBauteil() moves the position to the end. Had it stayed where firstBauteil() put it, the
  // pipe would follow here.
  EXPECT_EQ(segment->nextBauteil(), nullptr);
  // Sets the size on all components, also on those that are not pipes, and does not mark it as
  // fixed.
  EXPECT_EQ(segment->setPipeSizeAll(20), 1);
  EXPECT_EQ(start->dimension.dn, 20);
  EXPECT_FALSE(pipe->dimension.fixed);
}

/*
 * Components are linked by hand and passed to buildSupplySegments, and the tests check where it
 * cuts the net into segments, which starts and ends it records and what it reports. The fixture's
 * link and chain helpers set neighbours directly, so no search by coordinates takes part. build
 * reads capture_ and fills the current net container, whose first flow path segments() copies out
 * for comparison. A test that builds twice must empty the capture, install a new container and
 * fetch network_ again.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "NetCapture.h"
#include "NetSegmentBuild.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "ZirkAnlage.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Linked components in a capture and a new captured network.
class NetSegmentBuild : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setNetContainer(std::make_unique<mvkNetContainer>());
    // This pointer is only borrowed and goes stale when the container is replaced, so each
    // replacement has to be followed by fetching it again.
    network_ = getNetContainer();
  }
  // The container goes first, while the components its segments refer to still exist.
  void TearDown() override {
    setNetContainer(nullptr);
    capture_.clear();
    CadTestDrawing::TearDown();
  }
  NetTestBauteil* part(uint16_t type, int connections, uint16_t medium = kTwKalt) {
    auto component = std::make_unique<NetTestBauteil>(type);
    for (int i = 0; i < connections; ++i) component->addConnection(i, 0, 0);
    component->medium = medium;
    NetTestBauteil* raw = component.get();
    capture_.add(std::move(component));
    return raw;
  }
  // Both sides are set, since a walk may cross the link from either end: slot ia of a and slot ib
  // of b.
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->setNeighbour(ia, b);
    b->setNeighbour(ib, a);
  }
  // Links each component's connection 1 to the next one's connection 0.
  static void chain(const std::vector<mvkNetBauteil*>& parts) {
    // A part with a single connection has to use connection 0 for its way out, as a start does. A
    // tee at the end of a chain is entered at 0, which leaves 1 and 2 for its branches.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
      link(parts[i], parts[i]->getConnectionCount() > 1 ? 1 : 0, parts[i + 1], 0);
  }
  // Returns copies of the component lists in the collector's order, or nothing if the network has
  // no flow path.
  std::vector<std::vector<mvkNetBauteil*>> segments() {
    std::vector<std::vector<mvkNetBauteil*>> result;
    if (mvkNetFliessweg* collector = network_->firstFliessweg())
      for (mvkNetTeilstrecke* segment : collector->teilstrecken)
        result.emplace_back(segment->bauteile.begin(), segment->bauteile.end());
    return result;
  }
  int messagesWith(const std::string& text) {
    int n = 0;
    for (size_t i = 0; i < network_->getReportList()->getCount(); ++i)
      if (network_->getReportList()->getAt(i).text.find(text) != std::string::npos) ++n;
    return n;
  }
  int build() { return buildSupplySegments(*network_, capture_, message_); }

  os::RecordingMessageBoxHost boxes_;
  mvkNetErfassung capture_;
  mvkNetContainer* network_ = nullptr;
  std::string message_;
};

using Segments = std::vector<std::vector<mvkNetBauteil*>>;

TEST_F(NetSegmentBuild, ATapWithOneConnectionEndsTheSegmentOneWithTwoIsItsOwn) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* p1 = part(kTwRohr, 2);
  NetTestBauteil* p2 = part(kTwRohr, 2);
  NetTestBauteil* tap = part(kTwVerbraucher, 1);
  chain({start, p1, p2, tap});
  ASSERT_EQ(build(), kTwOk);
  EXPECT_EQ(segments(), (Segments{{start, p1, p2, tap}}));
  // The pipe is entered at the connection chain linked to the part before it, which is 0.
  EXPECT_EQ(p2->inflowConnection, 0);
  EXPECT_EQ(network_->netzStarts, (std::vector<mvkNetBauteil*>{start}));
  EXPECT_EQ(network_->netzEnden, (std::vector<mvkNetBauteil*>{tap}));

  capture_.clear();
  setNetContainer(std::make_unique<mvkNetContainer>());
  network_ = getNetContainer();
  start = part(kTwHausanschluss, 1);
  p1 = part(kTwRohr, 2);
  NetTestBauteil* both = part(kTwVerbraucher, 2);
  p2 = part(kTwRohr, 2);
  NetTestBauteil* end = part(kTwAbschluss, 1);
  chain({start, p1, both, p2, end});
  ASSERT_EQ(build(), kTwOk);
  // The tap with two connections cuts the line: the part before it is one segment and the tap
  // alone is the next. The pipe and closure behind it appear in no segment.
  EXPECT_EQ(segments(), (Segments{{start, p1}, {both}}));
}

TEST_F(NetSegmentBuild, APressureReducerAndATeeStartSegments) {
  NetTestBauteil* start = part(kTwHausanschluss, 1);
  NetTestBauteil* p1 = part(kTwRohr, 2);
  NetTestBauteil* reducer = part(kTwDruckminderer, 2);
  reducer->perConnectionDesignations = true;
  NetTestBauteil* p2 = part(kTwRohr, 2);
  NetTestBauteil* tee = part(kTwTstueck, 3);
  NetTestBauteil* a = part(kTwRohr, 2);
  NetTestBauteil* b = part(kTwRohr, 2);
  NetTestBauteil* endA = part(kTwAbschluss, 1);
  NetTestBauteil* endB = part(kTwAbschluss, 1);
  chain({start, p1, reducer, p2, tee});
  link(tee, 1, a, 0);
  link(tee, 2, b, 0);
  link(a, 1, endA, 0);
  link(b, 1, endB, 0);
  ASSERT_EQ(build(), kTwOk);
  // The reducer opens a new segment, whereas the tee closes the one that reaches it. Each branch
  // then starts its own, in the order of the tee's connections 1 and 2.
  EXPECT_EQ(segments(), (Segments{{start, p1}, {reducer, p2, tee}, {a, endA}, {b, endB}}));
  EXPECT_EQ(a->inflowConnection, 0);
}

TEST_F(NetSegmentBuild, AColdPipeAtAHotTeeIsReportedAndCancelStopsTheBuild) {
  for (int answer : {os::IDOK, os::IDCANCEL}) {
    SCOPED_TRACE(answer);
    capture_.clear();
    setNetContainer(std::make_unique<mvkNetContainer>());
    network_ = getNetContainer();
    message_.clear();
    NetTestBauteil* start = part(kTwHausanschluss, 1, kTwWarm);
    NetTestBauteil* p1 = part(kTwRohr, 2, kTwWarm);
    NetTestBauteil* tee = part(kTwTstueck, 3, kTwWarm);
    NetTestBauteil* hot = part(kTwAbschluss, 1, kTwWarm);
    // The medium of this closure differs from that of the tee, and this is what triggers the
    // report.
    NetTestBauteil* cold = part(kTwAbschluss, 1, kTwKalt);
    chain({start, p1, tee});
    link(tee, 1, hot, 0);
    link(tee, 2, cold, 0);
    // The answer must be set before the build, which asks its question while it runs. The report
    // is written either way; only cancel makes the result fail and fills message_.
    boxes_.Answer(answer);
    const int result = build();
    EXPECT_EQ(messagesWith("Fehlerhafte Leitungsanbindung:\nKaltwasser an Warmwasser"), 1);
    EXPECT_EQ(result, answer == os::IDOK ? kTwOk : kTwFailed);
    EXPECT_EQ(message_, answer == os::IDOK ? "" : "Stranganalyse abgebrochen.");
  }
}

// Two different failures: first there are supply parts but none that can start a net, then there
// is only a circulation pipe and so no supply line at all.
TEST_F(NetSegmentBuild, NoSupplyOrNoStartFails) {
  NetTestBauteil* p1 = part(kTwRohr, 2);
  NetTestBauteil* end = part(kTwAbschluss, 1);
  chain({p1, end});
  EXPECT_EQ(build(), kTwFailed);
  EXPECT_EQ(messagesWith("Erfaßtes Netz kann nicht berechnet werden. Kein Netzanfang gefunden!"), 1);

  capture_.clear();
  setNetContainer(std::make_unique<mvkNetContainer>());
  network_ = getNetContainer();
  part(kTwRohr, 2, kTwZirkulation);
  EXPECT_EQ(build(), kTwFailed);
  EXPECT_EQ(messagesWith("Keine TW/TWW-Leitungen gefunden."), 1);
}

TEST_F(NetSegmentBuild, CirculationAtARiserInletIsDroppedAndTheBuildGoesOn) {
  NetTestBauteil* inlet = part(kTwStrangeingang, 2, kTwWarm);
  NetTestBauteil* p1 = part(kTwRohr, 2, kTwWarm);
  NetTestBauteil* tap = part(kTwVerbraucher, 1, kTwWarm);
  NetTestBauteil* heater = part(kTwWassererwaermer, 3, kTwWarm);
  NetTestBauteil* zirk = part(kTwRohr, 2, kTwZirkulation);
  link(inlet, 0, p1, 0);
  link(p1, 1, tap, 0);
  // The circulation pipe joins the inlet at connection 1, beside the supply pipe at 0, and leads
  // to connection 2 of the heater.
  link(zirk, 0, inlet, 1);
  link(zirk, 1, heater, 2);
  ASSERT_EQ(build(), kTwOk);
  mvkReportUtil* messages = network_->getReportList();
  // The one message points to the inlet, not to the circulation pipe. The build still succeeds,
  // but neither an installation nor a circulation list is made.
  ASSERT_EQ(messages->getCount(), 1u);
  EXPECT_EQ(messages->getAt(0).object, inlet);
  EXPECT_TRUE(network_->zirkAnlagen.empty());
  EXPECT_FALSE(network_->getZirkList().exists());
  EXPECT_EQ(segments().front(), (std::vector<mvkNetBauteil*>{inlet, p1, tap}));
}

}  // namespace

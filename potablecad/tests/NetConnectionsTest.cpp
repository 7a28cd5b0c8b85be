/*
 * Small nets are laid out in memory and run through findConnections, and the tests check which
 * ends get linked, which components stay in the capture and which messages are left. The fixture
 * installs a new net container for each test, and its helpers put parts on the x axis, so ends
 * meet where their x values agree. findConnections then works on the shared capture_ and may
 * delete parts from it, which is why tests ask holds before they follow a pointer of a dropped
 * part. The last test needs no fixture: it runs pairCellConnections in two ways on equal random
 * parts and compares the links.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "NetCapture.h"
#include "NetConnections.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Components with connection points in a capture, and the captured network's messages.
class NetConnections : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setNetContainer(std::make_unique<mvkNetContainer>());
  }
  void TearDown() override {
    capture_.clear();
    setNetContainer(nullptr);
    CadTestDrawing::TearDown();
  }
  // Makes one connection per entry of xs, in order and with y and z at 0, so the index in xs is
  // also the connection's index before any search runs. The capture owns the part; the returned
  // pointer dangles once the capture is cleared or findConnections drops the part.
  NetTestBauteil* part(uint16_t type, std::vector<double> xs, const std::string& name = "Bauteil") {
    auto component = std::make_unique<NetTestBauteil>(type, std::string(), nullptr, name);
    for (double x : xs) component->addConnection(x, 0, 0);
    NetTestBauteil* raw = component.get();
    capture_.add(std::move(component));
    return raw;
  }
  // A pipe from a to b with an end closure at b.
  NetTestBauteil* pipeToClosure(double a, double b) {
    NetTestBauteil* pipe = part(kTwRohr, {a, b});
    part(kTwAbschluss, {b});
    return pipe;
  }
  // Counts entries that contain the text, so an entry with the text in it twice still counts once.
  int messagesWith(const std::string& text) const {
    int n = 0;
    for (size_t i = 0; i < getNetReportList()->getCount(); ++i)
      if (getNetReportList()->getAt(i).text.find(text) != std::string::npos) ++n;
    return n;
  }
  // Compares addresses and never reads through the argument, so it can be asked about a part that
  // has already been deleted.
  bool holds(const mvkNetBauteil* component) const {
    for (const auto& c : capture_.components)
      if (c.get() == component) return true;
    return false;
  }
  // Open slots are skipped. The way back may sit in any slot of the neighbour, as the two indices
  // need not match.
  static bool allLinksMutual(const mvkNetBauteil* a) {
    for (const mvkNetBauteil* n : a->neighbours) {
      if (!n) continue;
      if (std::find(n->neighbours.begin(), n->neighbours.end(), a) == n->neighbours.end()) return false;
    }
    return true;
  }

  os::RecordingMessageBoxHost boxes_;
  mvkNetErfassung capture_;
};

TEST_F(NetConnections, EndsAreLinkedOnlyWhenStrictlyCloserThanTheTolerance) {
  struct Case {
    double gap;
    int result;
  };
  // The gap lies between the house connection at 0 and the pipe's first end. At 0.999 they link
  // and all three parts stay; at exactly 1.0 they do not, and with no correct net left the whole
  // call fails.
  for (const Case& c : {Case{0.0, kTwOk}, Case{0.999, kTwOk}, Case{1.0, kTwFailed}, Case{5.0, kTwFailed}}) {
    SCOPED_TRACE(c.gap);
    // Each round needs an empty capture, or the parts of the round before would lie at the same
    // places and be linked too.
    capture_.clear();
    getNetReportList()->clear();
    NetTestBauteil* start = part(kTwHausanschluss, {0});
    NetTestBauteil* pipe = part(kTwRohr, {c.gap, 10});
    part(kTwAbschluss, {10});
    EXPECT_EQ(findConnections(capture_), c.result);
    if (c.result == kTwOk) {
      EXPECT_EQ(capture_.getCount(), 3u);
      EXPECT_EQ(start->getNeighbour(0), pipe);
      EXPECT_EQ(pipe->getNeighbour(0), start);
    }
  }
  capture_.clear();
  EXPECT_EQ(findConnections(capture_), kTwFailed);  // nothing captured
}

TEST_F(NetConnections, AFaultySubnetIsDroppedWithHintsThatOutliveIt) {
  // A house connection with two links, each to a pipe ending at a closure.
  NetTestBauteil* twice = part(kTwHausanschluss, {100, 200}, "Hausanschluss");
  pipeToClosure(200, 210);
  pipeToClosure(100, 90);
  // A correct network beside it.
  part(kTwHausanschluss, {0});
  NetTestBauteil* kept = pipeToClosure(0, 10);

  // One correct net is enough for success: the five parts of the faulty one go, and the house
  // connection, pipe and closure between 0 and 10 remain.
  ASSERT_EQ(findConnections(capture_), kTwOk);
  EXPECT_EQ(capture_.getCount(), 3u);
  EXPECT_TRUE(holds(kept));
  EXPECT_EQ(messagesWith("Bauteil Hausanschluss darf nicht als Einbauteil verwendet werden. Es darf nur ein "
                         "Anschluss angebunden sein."),
            1);
  EXPECT_EQ(messagesWith("ist mehr als zulässig angeschlossen"), 1);
  // One level-10 hint, then a level-11 hint per dropped component; none names a deleted component.
  mvkReportUtil* messages = getNetReportList();
  std::vector<int> hintLevels;
  for (size_t i = 0; i < messages->getCount(); ++i) {
    const mvkReportUtil::report& entry = messages->getAt(i);
    // The reports outlive the dropped parts, so an entry may point to a part still in the capture
    // or to nothing. The cast only supplies the address that holds compares.
    EXPECT_TRUE(entry.object == nullptr || holds(static_cast<mvkNetBauteil*>(entry.object))) << entry.text;
    // Hints are told from other entries by a level above 1000, so 1010 is read as 10 and 1011 as
    // 11.
    if (entry.level > 1000) hintLevels.push_back(entry.level - 1000);
  }
  // The five entries of 11 stand for the house connection, its two pipes and their two closures.
  EXPECT_EQ(hintLevels, (std::vector<int>{10, 11, 11, 11, 11, 11}));
  EXPECT_EQ(messagesWith("Hausanschluss"), 3);  // its two errors and the hint naming it
  (void)twice;
}

TEST_F(NetConnections, CheckMessagesOfOpenAndSurplusLinks) {
  // A wall outlet with one link, to a tap.
  part(kTwDose, {0, 5});
  NetTestBauteil* tap = part(kTwVerbraucher, {0}, "Zapfstelle");
  // An 18-point manifold with every point linked to a pipe with a closure.
  std::vector<double> points;
  // The points run from 1000 to 2700 in steps of 100. The pipes are 50 long, so the one from 1000
  // ends at 1050, far from the next point, and no unwanted links arise.
  for (int i = 0; i < 18; ++i) points.push_back(1000 + 100 * i);
  NetTestBauteil* manifold = part(kTwVerteiler, points, "Verteiler");
  for (double x : points) pipeToClosure(x, x + 50);

  // Both nets are faulty here, so no correct one remains and the call fails, unlike the case where
  // a good net lies beside a bad one.
  EXPECT_EQ(findConnections(capture_), kTwFailed);
  EXPECT_EQ(
      messagesWith("Dose an Zapfstelle wird nicht benötigt - Dose ohne Anschluss sollte gelöscht werden."),
      1);
  EXPECT_EQ(messagesWith("Bauteil Verteiler ist nicht korrekt angeschlossen. Bitte prüfen"), 1);
  EXPECT_EQ(messagesWith("Das Rohrnetz hat offene Enden!"), 1);  // the outlet's second point
  // Nothing was kept: the components stay, their links inside their own slots.
  EXPECT_EQ(manifold->getNeighbourCount(), 18);
  EXPECT_EQ(tap->getNeighbour(0)->getType(), kTwDose);
}

TEST_F(NetConnections, ThreeEndsAtOnePointLinkMutuallyAndTheOpenOneIsReported) {
  std::vector<NetTestBauteil*> three;
  // The pipes share the end at 0 and run to closures at 100, 200 and 300. Two pipes with their
  // closures make the four parts that are kept.
  for (int i = 0; i < 3; ++i) three.push_back(pipeToClosure(0, 100 + 100 * i));
  // Two of them make a correct network; the third, open, is dropped.
  EXPECT_EQ(findConnections(capture_), kTwOk);
  EXPECT_EQ(capture_.getCount(), 4u);
  int kept = 0;
  // The dropped pipe is already deleted, so the test must ask holds before it reads the pipe's
  // neighbours.
  for (NetTestBauteil* pipe : three)
    if (holds(pipe)) {
      ++kept;
      EXPECT_TRUE(allLinksMutual(pipe));
      EXPECT_NE(pipe->getNeighbour(0), nullptr);
    }
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(messagesWith("Das Rohrnetz hat offene Enden! Hinweis: Bitte in der Schema-Vorschau nach den "
                         "Fehlermarkierungen suchen."),
            1);
}

TEST_F(NetConnections, AManifoldWithOneOpenConnectionKeepsItsNeighboursPacked) {
  part(kTwHausanschluss, {-100});
  std::vector<double> points;
  for (int i = 0; i < 16; ++i) points.push_back(100 * i);
  NetTestBauteil* manifold = part(kTwVerteiler, points);
  part(kTwRohr, {-100, 0});
  // Starting at 2 leaves the point at 100, index 1, open. Once its record is dropped, the pipe at
  // 200 moves from slot 2 to slot 1 and so on, which fills slots 0 to 14 and leaves 15 empty.
  for (int i = 2; i < 16; ++i)
    pipeToClosure(points[static_cast<size_t>(i)], points[static_cast<size_t>(i)] + 50);
  ASSERT_EQ(findConnections(capture_), kTwOk);
  for (int i = 0; i < 15; ++i) EXPECT_NE(manifold->getNeighbour(i), nullptr) << i;
  EXPECT_EQ(manifold->getNeighbour(15), nullptr);
  EXPECT_EQ(manifold->getConnectionCount(), 15);  // the open record is dropped
  EXPECT_EQ(manifold->getNeighbour(1)->getNeighbour(0), manifold);
}

TEST_F(NetConnections, EndComponentsTellWhetherTheyCarryAHeightOfTheirOwn) {
  struct Case {
    bool first, second;
    int summary;
  };
  // The summary covers all closures of the capture: 1 if both have their own height, 2 if neither
  // has, 3 if they differ.
  for (const Case& c : {Case{true, true, 1}, Case{false, false, 2}, Case{true, false, 3}}) {
    capture_.clear();
    double x = 0;
    for (bool height : {c.first, c.second}) {
      part(kTwHausanschluss, {x});
      part(kTwRohr, {x, x + 10});
      part(kTwAbschluss, {x + 10})->ownHeight = height;
      // The second net starts 1000 further on, so the two stay separate.
      x += 1000;
    }
    ASSERT_EQ(findConnections(capture_), kTwOk);
    EXPECT_EQ(capture_.endSummary, c.summary);
  }
}

// Components with one to four points on a half-unit lattice: many points coincide, many lie exactly
// one tolerance apart, links are overwritten.
std::vector<std::unique_ptr<NetTestBauteil>> connectionsLattice(unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(0, 24);
  std::uniform_int_distribution<int> points(1, 4);
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
  for (int i = 0; i < 700; ++i) {
    auto part = std::make_unique<NetTestBauteil>(kTwRohr);
    for (int n = points(random); n > 0; --n)
      part->addConnection(0.5 * coordinate(random), 0.5 * coordinate(random), 0.5 * (coordinate(random) % 3));
    parts.push_back(std::move(part));
  }
  return parts;
}

TEST(NetConnectionPairing, NearComponentsGiveTheLinksOfComparingEveryPair) {
  for (unsigned seed : {1u, 2u}) {
    SCOPED_TRACE(seed);
    // Pairing changes the parts, so each way of pairing gets a set of its own.
    auto near = connectionsLattice(seed);
    auto every = connectionsLattice(seed);
    auto members = [](const std::vector<std::unique_ptr<NetTestBauteil>>& parts) {
      std::vector<mvkNetComponent*> out;
      for (const auto& p : parts) out.push_back(p.get());
      return out;
    };
    int doneNear = 0, doneEvery = 0;
    pairCellConnections(members(near), 1.0, doneNear);
    pairCellConnections(members(every), 1.0, doneEvery, {}, true);
    EXPECT_EQ(doneNear, doneEvery);
    EXPECT_GT(doneNear, 0);
    // The two sets have different addresses, so links are compared by position in their set. An
    // open link gives -1 on both sides and counts as equal.
    auto indexIn = [](const std::vector<std::unique_ptr<NetTestBauteil>>& parts, const mvkNetComponent* c) {
      for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i].get() == c) return static_cast<int>(i);
      return -1;
    };
    int links = 0;
    for (size_t i = 0; i < near.size(); ++i) {
      EXPECT_EQ(near[i]->getFlagA(), every[i]->getFlagA()) << i;
      for (int k = 0; k < near[i]->getConnectionCount(); ++k) {
        const int n = indexIn(near, near[i]->getNeighbour(k));
        EXPECT_EQ(n, indexIn(every, every[i]->getNeighbour(k))) << i << " " << k;
        EXPECT_EQ(indexIn(near, near[i]->getConnections()[static_cast<size_t>(k)]->object),
                  indexIn(every, every[i]->getConnections()[static_cast<size_t>(k)]->object));
        if (n >= 0) ++links;
      }
    }
    // Two results without links would also agree, so a minimum number of links shows that the
    // comparison had something to compare.
    EXPECT_GT(links, 100);
  }
}

}  // namespace

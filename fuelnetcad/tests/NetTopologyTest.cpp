/*
 * Builds small networks directly in code, with no drawing, and checks numbering, default names,
 * fixed lengths, ring ways and deletion. GasTopologyNet moves the objects it makes into the
 * container and hands out raw pointers, which are valid until deleteObjects or the end of the net.
 * Segments come first, then the paths over them, and numberObjects runs once an installation holds
 * its paths.
 */
#include "GasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

// A container whose network the test builds: pipes of given lengths on the x axis, one segment each.
class GasTopologyNet : public mvkNetContainer {
 public:
  // Lengths are in metres and coordinates in millimetres: {1, 2} on a new net gives pipes from 0
  // to 1000 and 1000 to 3000. x_ carries on, so the next segment starts at 3000.
  mvkNetTeilstrecke* segment(std::vector<double> lengths) {
    auto made = std::make_unique<mvkNetTeilstrecke>();
    for (double length : lengths) {
      auto pipe = std::make_unique<mvkNetRohr>();
      for (double x : {x_, x_ + length * 1000}) {
        auto connection = std::make_unique<fuelnet::mvkNetAnschluss>();
        connection->point = {x, 0, 0};
        pipe->addAnschluss(std::move(connection));
      }
      x_ += length * 1000;
      // The segment takes the raw pointer before the move below empties pipe.
      made->addBauteil(pipe.get(), true);
      addBauteil(std::move(pipe));
    }
    return addTeilstrecke(std::move(made));
  }
  mvkNetFliessweg* path(mvkNetAnlage* installation, std::vector<mvkNetTeilstrecke*> segments) {
    mvkNetFliessweg* made = addFliessweg(std::make_unique<mvkNetFliessweg>());
    for (mvkNetTeilstrecke* s : segments) made->addTeilstrecke(s, true);
    installation->addFliessweg(made);
    return made;
  }
  mvkNetAnlage* installation(const std::string& name = {}) {
    mvkNetAnlage* made = addAnlage(std::make_unique<mvkNetAnlage>(this));
    made->setName(name);
    return made;
  }

 private:
  double x_ = 0;
};

// The vector paths keeps creation order, while numberObjects reorders the installation's own list.
// With {2, 6, 6} the path at index 1 gets number 1 and moves to position 0, ahead of the equally
// long one at index 2.
TEST(GasTopology, TheLongestFlowPathIsNumberOneAndTheFirstOnTies) {
  struct Case {
    std::vector<double> lengths;
    size_t first;
  } cases[] = {{{3, 5, 4}, 1}, {{4, 4}, 0}, {{2, 6, 6}, 1}};
  for (const Case& c : cases) {
    GasTopologyNet net;
    mvkNetAnlage* installation = net.installation();
    std::vector<mvkNetFliessweg*> paths;
    for (double length : c.lengths) paths.push_back(net.path(installation, {net.segment({length})}));
    net.numberObjects();
    EXPECT_EQ(paths[c.first]->getNumber(), 1) << c.lengths.size();
    EXPECT_EQ(installation->getFliessweg(0), paths[c.first]);
    EXPECT_EQ(paths[c.first]->getTeilstrecke(0)->getNumber(), 1);
  }
}

// The second path is 2 + 3 = 5 m long and the first 2 + 1 = 3 m, so the second is numbered first:
// trunk 1, longBranch 2, then shortBranch 3, as the trunk already has its number. Components
// follow the same order, the trunk's two taking 1 and 2.
TEST(GasTopology, ASharedSegmentAndItsComponentsAreNumberedOnce) {
  GasTopologyNet net;
  mvkNetAnlage* installation = net.installation();
  mvkNetTeilstrecke* trunk = net.segment({1, 1});
  mvkNetTeilstrecke* shortBranch = net.segment({1});
  mvkNetTeilstrecke* longBranch = net.segment({3});
  mvkNetFliessweg* first = net.path(installation, {trunk, shortBranch});
  mvkNetFliessweg* second = net.path(installation, {trunk, longBranch});
  installation->collectTeilstrecken();
  installation->collectBauteile();
  EXPECT_EQ(installation->segments.size(), 3u);
  net.numberObjects();
  EXPECT_EQ(second->getNumber(), 1);
  EXPECT_EQ(first->getNumber(), 2);
  EXPECT_EQ(trunk->getNumber(), 1);
  EXPECT_EQ(longBranch->getNumber(), 2);
  EXPECT_EQ(shortBranch->getNumber(), 3);
  EXPECT_EQ(trunk->getBauteil(0)->getNumber(), 1);
  EXPECT_EQ(trunk->getBauteil(1)->getNumber(), 2);
  EXPECT_EQ(longBranch->getBauteil(0)->getNumber(), 3);
  EXPECT_EQ(shortBranch->getBauteil(0)->getNumber(), 4);
  EXPECT_EQ(installation->getTeilstrecke(2), shortBranch);
  EXPECT_EQ(installation->getBauteil(3)->getNumber(), 4);
  EXPECT_FALSE(trunk->getFlagA());
}

// Numbering goes on from the highest number found, 7, and leaves the gaps below it unused; the new
// names have two digits, 08 and 09. The return value is the index of currentInstallation.
TEST(GasTopology, UnnamedInstallationsFollowTheHighestNumber) {
  GasTopologyNet net;
  net.installation("Unbenannte Anlage 3");
  mvkNetAnlage* current = net.installation();
  net.installation("Unbenannte Anlage 7");
  net.installation();
  net.currentInstallation = current;
  std::vector<std::pair<std::string, mvkNetAnlage*>> entries;
  EXPECT_EQ(net.fillAnlagenList(entries), 1);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[1].first, "Unbenannte Anlage 08");
  EXPECT_EQ(entries[3].first, "Unbenannte Anlage 09");
}

// The drawn lengths of 1 m and 2 m set the shares: 6 m entered is twice the drawn 3 m, so the
// pipes get 2 and 4.
TEST(GasTopology, AnEnteredLengthIsSpreadOverThePipesOrClearsTheirFixedLengths) {
  struct Case {
    double entered;
    double first, second;
  } cases[] = {
      {3.0005, 0, 0},  // within 0.001 m of the drawn 3 m
      {6.0, 2.0, 4.0},
      {0.0, 0, 0},
      {-1.0, 7, 7},  // negative: nothing changes
  };
  for (const Case& c : cases) {
    GasTopologyNet net;
    mvkNetTeilstrecke* segment = net.segment({1, 2});
    // A preset of 7 tells cleared lengths (0) from untouched ones (7).
    for (size_t i = 0; i < 2; ++i) static_cast<mvkNetRohr*>(segment->getBauteil(i))->fixedLength = 7;
    segment->setLength(c.entered);
    EXPECT_DOUBLE_EQ(static_cast<mvkNetRohr*>(segment->getBauteil(0))->fixedLength, c.first) << c.entered;
    EXPECT_DOUBLE_EQ(static_cast<mvkNetRohr*>(segment->getBauteil(1))->fixedLength, c.second) << c.entered;
    EXPECT_EQ(segment->hasFixedLength(), c.first > 0);
  }
}

TEST(GasTopology, ASegmentOnlyOnWayOneIsNotInAllWays) {
  GasTopologyNet net;
  mvkNetTeilstrecke* both = net.segment({1});
  mvkNetTeilstrecke* wayOne = net.segment({1});
  mvkNetFliessweg ring;
  ring.wayCount = 2;
  // Segments go to the selected way, which is way 0 until selectWay: way 0 holds both, way 1 holds
  // both and wayOne. Reading by index uses the selected way too, so index 1 is null on way 0.
  ring.addTeilstrecke(both, false);
  ring.selectWay(1);
  ring.addTeilstrecke(both, false);
  ring.addTeilstrecke(wayOne, false);
  EXPECT_TRUE(ring.isRing());
  EXPECT_TRUE(ring.containsInAllWays(both));
  EXPECT_FALSE(ring.containsInAllWays(wayOne));
  EXPECT_EQ(ring.getTeilstrecke(1), wayOne);
  ring.selectWay(0);
  EXPECT_EQ(ring.getTeilstrecke(1), nullptr);
}

TEST(GasTopology, DeletingTheObjectsFreesAllFourKinds) {
  GasTopologyNet net;
  net.path(net.installation(), {net.segment({1})});
  net.calcState = 3;
  net.deleteObjects();
  EXPECT_EQ(net.getBauteilCount(), 0u);
  EXPECT_EQ(net.getAnlage(0), nullptr);
  EXPECT_EQ(net.calcState, 1);
  EXPECT_EQ(net.checkDesign(), 1);
}

}  // namespace
}  // namespace fuelnet

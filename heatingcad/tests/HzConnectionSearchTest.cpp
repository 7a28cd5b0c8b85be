/*
 * Links components whose connection points lie close together, then checks which networks are
 * complete and what is reported about the rest. The fixture fills a capture with components at
 * given points; searchConnections sets their neighbour and connection pointers, returns a status
 * and drops components outside a complete network. Strand ends are coupled through the handles
 * they store for each other. The last tests work below that level, on collectConnected and on
 * linkCellConnections, where a grid search is compared with a run over all pairs.
 */
#include "HzConnectionSearch.h"
#include "HzNetworkTestSupport.h"
#include "NetCapture.h"
#include "PtrChain.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using heating::mvkNetBauteil;

// A component on a layer with a colour, and for strand ends a link value.
class HzSearchBauteil : public HzTestBauteil {
 public:
  // The record list has to be ready when the base class is constructed, before any member here
  // exists, so a lambda called on the spot builds it from the parameters alone. Each point then
  // becomes one connection, in the order given, and neighbours[i] belongs to point i.
  HzSearchBauteil(uint16_t code, const std::vector<mvkBasePoint3d>& points, const std::string& handle = "",
                  const std::string& layer = "0", int16_t colour = 0)
      : HzTestBauteil(code, handle, [&] {
          // DXF group codes: 0 is the entity type, 8 the layer and 62 the colour number.
          auto list = std::make_unique<RESBUFCLASS>();
          list->Append(cad::chainFromItems({{0, std::string("INSERT")}, {8, layer}, {62, colour}}));
          return list;
        }()) {
    for (const mvkBasePoint3d& p : points) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = p;
    }
  }
  // Code 77 copies the link out to the caller's string and 78 takes a new one in; both need a
  // std::string behind the pointer. Other codes return 0, meaning not handled.
  int accessValue(int code, void* value, int) override {
    if (code == 77) *static_cast<std::string*>(value) = link;
    if (code == 78) link = *static_cast<const std::string*>(value);
    return code == 77 || code == 78 ? 1 : 0;
  }
  // Handle of the strand end at the other side; the search may empty it.
  std::string link;
};

class HzConnectionSearch : public CadTestDrawing {
 protected:
  // The capture owns the component. The returned pointer is good only while the capture keeps it,
  // so it must not be used after clear() or after a search that drops the component.
  HzSearchBauteil* add(uint16_t code, const std::vector<mvkBasePoint3d>& points,
                       const std::string& handle = "", const std::string& layer = "0", int16_t colour = 0) {
    auto part = std::make_unique<HzSearchBauteil>(code, points, handle, layer, colour);
    HzSearchBauteil* held = part.get();
    capture.add(std::move(part));
    return held;
  }
  HzSearchBauteil* pipe(mvkBasePoint3d a, mvkBasePoint3d b, const std::string& layer = "0",
                        int16_t colour = 0) {
    return add(40, {a, b}, "", layer, colour);
  }
  // Declared before the capture, so it is destroyed after it and outlives the captured components.
  HzNetworkWorld world;
  mvkNetErfassung capture;
};

// The radius of 1.0 is exclusive: 0.999 links and 1.0 does not. The outer ends at 0 and 20 stay
// open in each case, so the search fails even when the middle links, and a failed search keeps
// both pipes.
TEST_F(HzConnectionSearch, EndsCloserThanTheRadiusLink) {
  const std::pair<double, bool> cases[] = {{0.5, true}, {0.999, true}, {1.0, false}, {0.0, true}};
  for (const auto& [gap, linked] : cases) {
    capture.clear();
    HzSearchBauteil* a = pipe({0, 0, 0}, {10, 0, 0});
    HzSearchBauteil* b = pipe({10 + gap, 0, 0}, {20, 0, 0});
    EXPECT_EQ(heating::searchConnections(capture), heating::kHzFailed) << gap;
    EXPECT_EQ(capture.getCount(), 2u);  // nothing deleted
    EXPECT_EQ(a->neighbours[1] == b, linked) << gap;
    EXPECT_EQ(b->neighbours[0] == a, linked) << gap;
    EXPECT_EQ(a->getConnections()[1]->object == b, linked) << gap;
  }
}

// Three ends meet within the radius: 0.3 and −0.3 are 0.6 apart. The pairs run c-b, c-a, b-a. The
// first links c and b, the second moves c to a, the third joins b and a. The links need not be
// mutual: c points to a, but a points to b.
TEST_F(HzConnectionSearch, TheLastLinkWinsOnAmbiguousPoints) {
  HzSearchBauteil* a = pipe({0, 0, 0}, {0, 50, 0});
  HzSearchBauteil* b = pipe({0.3, 0, 0}, {50, 0, 0});
  HzSearchBauteil* c = pipe({-0.3, 0, 0}, {-50, 0, 0});
  heating::searchConnections(capture);
  // The cell holds c, b, a (taken from the last): every later pair overwrites the earlier links.
  EXPECT_EQ(a->neighbours[0], b);
  EXPECT_EQ(b->neighbours[0], a);
  EXPECT_EQ(c->neighbours[0], a);
  EXPECT_EQ(c->getConnections()[0]->object, a);
}

TEST_F(HzConnectionSearch, OpenEndsAndOverConnectedComponentsAreReported) {
  world.ui.strings = {{15067, "ein Ende"}, {15068, "%d Enden"}, {15060, "kein Netz"}};
  add(45, {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}, {5, -5, 0}});  // a tee with four pipes
  pipe({0, 0, 0}, {-10, 0, 0});
  pipe({10, 0, 0}, {20, 0, 0});
  pipe({5, 5, 0}, {5, 15, 0});
  pipe({5, -5, 0}, {5, -15, 0});
  pipe({100, 100, 0}, {200, 100, 0});  // linked nowhere: no message of its own
  EXPECT_EQ(heating::searchConnections(capture), heating::kHzFailed);
  EXPECT_EQ(capture.getCount(), 6u);
  const std::string open =
      "Fehler Konstruktion:\nDas Rohrnetz hat offene Enden! Hinweis: Bitte in der Schema-Vorschau nach den "
      "Fehlermarkierungen suchen.";
  std::vector<std::string> expected = {
      "Fehler Konstruktion:\nBauteil in Punkt 5.000000,0.000000,0.000000 ist mehr als zulässig "
      "angeschlossen. "
      "Bitte prüfen!",
      open, open, open, open};
  EXPECT_EQ(world.messageTexts(), expected);
  // The first message concerns the tee, which was captured first; the next one marks the outer end
  // of the first pipe at x = −10.
  EXPECT_EQ(world.messages().getAt(1).x, -10);
  EXPECT_EQ(world.messages().getAt(1).level, 1);
  // Four open pipe ends, one too many at the tee and two at the lone pipe.
  ASSERT_EQ(world.ui.commandLines.size(), 1u);
  // The count is 4 + 1 + 2 = 7, although only five messages exist, because the lone pipe adds its
  // two ends without a message.
  EXPECT_EQ(world.ui.commandLines[0], "7 Enden\nkein Netz\n");
}

// Three pipes form a closed triangle through (0,0), (10,0) and (10,10). The unlinked third point
// of a does not make the network incomplete; it is removed, leaving two connections. The stray
// pipe is dropped and named in a hint.
TEST_F(HzConnectionSearch, OnlyCompleteNetworksAreKept) {
  HzSearchBauteil* a = add(40, {{0, 0, 0}, {10, 0, 0}, {0, 99, 0}});  // a third point linked to nothing
  HzSearchBauteil* b = pipe({10, 0, 0}, {10, 10, 0});
  HzSearchBauteil* c = pipe({10, 10, 0}, {0, 0, 0});
  HzSearchBauteil* stray = pipe({100, 0, 0}, {200, 0, 0});
  stray->typeName = "Streuner";
  ASSERT_EQ(heating::searchConnections(capture), heating::kHzOk);
  ASSERT_EQ(capture.getCount(), 3u);
  EXPECT_EQ(capture.getAt(0), a);
  // Neighbour 0 of a, at the origin, is c and neighbour 1 is b, so c comes before b although it
  // was drawn later.
  EXPECT_EQ(capture.getAt(1), c);  // breadth first from a
  EXPECT_EQ(capture.getAt(2), b);
  EXPECT_EQ(a->getConnections().size(), 2u);
  const std::vector<std::string> hints = {
      "Hinweis Erfassung:\nEs wurden nicht alle gezeichneten Bauteile in die Berechnung "
      "aufgenommen:\nFolgende "
      "Bauteile:",
      "Hinweis Erfassung:\nStreuner"};
  EXPECT_EQ(world.messageTexts(), hints);
  EXPECT_EQ(world.messages().getAt(0).level, 1010);
  EXPECT_EQ(world.messages().getAt(1).level, 1011);
  // The hint sits at the middle of the dropped pipe: (100 + 200) / 2.
  EXPECT_EQ(world.messages().getAt(1).x, 150);
}

// Once coupled, the pipes at an outlet and at its inlet are neighbours of each other, with the
// strand ends skipped. Partners are found by kind, not by position: when the inlet's first pipe is
// on "RL", a on "VL" is joined to q at the second point. Layer and colour change together here, so
// the case does not separate them.
TEST_F(HzConnectionSearch, StrandEndsCoupleTheirPipes) {
  struct Case {
    const char* inletLayer;
    bool supplyWithSupply;
  } cases[] = {{"VL", true}, {"RL", false}};
  for (const Case& c : cases) {
    capture.clear();
    HzSearchBauteil* a = pipe({-10, 0, 0}, {0, 0, 0}, "VL", 1);
    HzSearchBauteil* b = pipe({-10, 1, 0}, {0, 1, 0}, "RL", 3);
    HzSearchBauteil* outlet = add(48, {{0, 0, 0}, {0, 1, 0}}, "O1");
    HzSearchBauteil* inlet = add(47, {{100, 0, 0}, {100, 1, 0}}, "I1");
    HzSearchBauteil* p = pipe({100, 0, 0}, {110, 0, 0}, c.inletLayer, c.supplyWithSupply ? 1 : 3);
    HzSearchBauteil* q =
        pipe({100, 1, 0}, {110, 1, 0}, c.supplyWithSupply ? "RL" : "VL", c.supplyWithSupply ? 3 : 1);
    HzSearchBauteil* other = add(48, {{300, 0, 0}, {300, 1, 0}}, "O2");
    HzSearchBauteil* lost = add(48, {{400, 0, 0}, {400, 1, 0}}, "O3");
    // A coupling needs both sides to name each other, as O1 and I1 do. O2 names I1 without being
    // named back and keeps its link, while O3 names an inlet that was not captured and has its
    // link emptied.
    outlet->link = "I1";
    inlet->link = "O1";
    other->link = "I1";  // the inlet names another outlet
    lost->link = "I9";   // names no captured inlet
    heating::searchConnections(capture);
    HzSearchBauteil* aPartner = c.supplyWithSupply ? p : q;
    HzSearchBauteil* bPartner = c.supplyWithSupply ? q : p;
    EXPECT_EQ(a->neighbours[1], aPartner);
    EXPECT_EQ(b->neighbours[1], bPartner);
    EXPECT_EQ(aPartner->neighbours[0], a);
    EXPECT_EQ(bPartner->neighbours[0], b);
    EXPECT_EQ(other->link, "I1");
    EXPECT_EQ(lost->link, "");
    EXPECT_EQ(outlet->link, "I1");
  }
}

// Two components pointing at each other at both ends form a closed group. Once b leads to c, which
// has no neighbours, the group counts as open, yet all three members are still collected. A null
// start gives false.
TEST(HzConnectionChains, AGroupIsCompleteWhenNoneOfItsPartsMissesALink) {
  HzNetworkWorld world;
  HzPlacedBauteil a(40, {{0, 0, 0}, {1, 0, 0}}), b(40, {{1, 0, 0}, {0, 0, 0}}), c(40, {});
  a.neighbours[0] = a.neighbours[1] = &b;
  b.neighbours[0] = b.neighbours[1] = &a;
  PtrChain chain;
  EXPECT_TRUE(heating::collectConnected(&a, chain));
  EXPECT_EQ(chain.GetCount(), 2u);
  b.neighbours[1] = &c;
  PtrChain open;
  EXPECT_FALSE(heating::collectConnected(&a, open));
  EXPECT_EQ(open.GetCount(), 3u);
  EXPECT_FALSE(heating::collectConnected(nullptr, open));
}

// A grid of pipes whose ends meet at junctions (up to four ends within the radius, jittered), as
// positions of their two ends.
std::vector<std::pair<mvkBasePoint3d, mvkBasePoint3d>> hzJunctionNetwork(int side) {
  uint32_t state = 12345;
  // The unsigned state wraps at 32 bits, and its upper 24 bits give a fraction from 0 to below 1,
  // hence a jitter from −0.45 to below 0.45. Two ends of a junction therefore differ by less than
  // 0.9 per axis and may fall on either side of the radius 1.0, as 0.9 in both axes makes about
  // 1.27. The fixed seed repeats the same network on each run.
  auto jitter = [&state] {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / (1u << 24) - 0.5) * 0.9;
  };
  std::vector<std::pair<mvkBasePoint3d, mvkBasePoint3d>> ends;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      const double x = j * 10.0, y = i * 10.0;
      // Braced lists are evaluated left to right, so the sequence of jitters is the same with any
      // compiler.
      ends.push_back({{x + jitter(), y + jitter(), 0}, {x + 10 + jitter(), y + jitter(), 0}});
      ends.push_back({{x + jitter(), y + jitter(), 0}, {x + jitter(), y + 10 + jitter(), 0}});
    }
  return ends;
}

TEST(HzConnectionChains, NearPairsMakeTheLinksOfEveryPair) {
  HzNetworkWorld world;
  const auto ends = hzJunctionNetwork(16);  // 512 pipes
  std::vector<std::unique_ptr<HzPlacedBauteil>> byGrid, byPairs;
  std::vector<mvkNetBauteil*> gridMembers, pairMembers;
  // Linking writes into the components, so each of the two runs gets its own copies, built in the
  // same order.
  for (const auto& [a, b] : ends) {
    byGrid.push_back(std::make_unique<HzPlacedBauteil>(40, std::vector<mvkBasePoint3d>{a, b}));
    byPairs.push_back(std::make_unique<HzPlacedBauteil>(40, std::vector<mvkBasePoint3d>{a, b}));
    gridMembers.push_back(byGrid.back().get());
    pairMembers.push_back(byPairs.back().get());
  }
  int64_t linkedByGrid = 0, linkedByPairs = 0;
  heating::linkCellConnections(gridMembers, 1.0, linkedByGrid);
  // The last argument selects the comparison run over all pairs.
  heating::linkCellConnections(pairMembers, 1.0, linkedByPairs, {}, true);
  EXPECT_EQ(linkedByGrid, linkedByPairs);
  // Without a single link the comparison below would pass and prove nothing.
  EXPECT_GT(linkedByGrid, 0);
  // The two runs hold different objects, so neighbours are compared by their position in the list,
  // with −1 for a missing one.
  auto indexIn = [](const std::vector<mvkNetBauteil*>& members, const mvkNetBauteil* part) {
    return part ? std::find(members.begin(), members.end(), part) - members.begin() : -1;
  };
  int differing = 0;
  for (size_t i = 0; i < ends.size(); ++i)
    for (size_t k = 0; k < 2; ++k)
      if (indexIn(gridMembers, gridMembers[i]->neighbours[k]) !=
              indexIn(pairMembers, pairMembers[i]->neighbours[k]) ||
          indexIn(gridMembers, static_cast<mvkNetBauteil*>(gridMembers[i]->getConnections()[k]->object)) !=
              indexIn(pairMembers, static_cast<mvkNetBauteil*>(pairMembers[i]->getConnections()[k]->object)))
        ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace

/*
 * Checks how usage units, groups of draw-off points with an agreed number of simultaneous users,
 * shape the design flow. The tests build a segment tree, hang points into it with tap() and group
 * them with unit(). collectSegmentFlowParts then decides which points count, sums their flows up
 * the tree and reports problems as messages. calculatePeakFlows works on these sums, so it comes
 * after the collection.
 */
#include "UsageUnitSizing.h"

#include "FluxContainer.h"
#include "PeakFlow.h"
#include "PeakFlowTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class UsageUnitSizing : public PeakFlowNet {
 protected:
  // A draw-off point on a segment of its own below the parent, with its flow path of the length.
  Verbraucher* tap(const std::string& handle, double coldLs, uint8_t mode, const std::string& code,
                   mvkNetTeilstrecke* parent, float length = 1) {
    // As the tests use it, mode 0 is a point switched off, 1 one switched on, and 2 one whose
    // counting is decided automatically.
    Verbraucher* p = point(handle, coldLs, 0, mode, code);
    mvkNetTeilstrecke* own = segment({p});
    parent->children.push_back(own);
    own->parent = parent;
    std::vector<mvkNetTeilstrecke*> way{own};
    // Walks up the parents and puts each in front, so the flow path runs from the top segment down
    // to the point. The parent links above have to be set before tap() is called, or the path
    // would come out too short.
    for (mvkNetTeilstrecke* s = parent; s; s = s->parent) way.insert(way.begin(), s);
    path(way, kTwKalt, length);
    return p;
  }
  Nutzungseinheit* unit(const std::vector<std::string>& handles, int16_t agreed) {
    // The unit lives in the global configuration and names its points by handle; the collection
    // turns the handles into components.
    Nutzungseinheit* u = getC1988Config().usageUnits.addUnit(handles);
    u->simultaneousCount = agreed;
    return u;
  }
};

// In the first unit one point of the two agreed can count. In the second, the near washbasin (path
// 5 against 8) and the bath fill the agreed two. In the third, the bidet counts because it is
// switched on, and the basin counts beside it although one user is agreed.
TEST_F(UsageUnitSizing, AutomaticPointsCountUpToTheAgreedNumberByFixtureKind) {
  mvkNetTeilstrecke* top = segment({pipe()});
  // Three points of which two are switched off: the agreed two users cannot be reached.
  mvkNetTeilstrecke* unreachable = segment({pipe()});
  top->children.push_back(unreachable);
  unreachable->parent = top;
  Verbraucher* on = tap("P1", 0.1, 2, "WT", unreachable);
  Verbraucher* off = tap("P2", 0.3, 0, "DU", unreachable);
  tap("P3", 0.2, 0, "BW", unreachable);
  unit({"P1", "P2", "P3"}, 2);
  // Washbasin, washbasin, shower and bath: the shower beside the bath and the farther washbasin drop.
  mvkNetTeilstrecke* bath = segment({pipe()});
  top->children.push_back(bath);
  bath->parent = top;
  Verbraucher* near = tap("W1", 0.07, 2, "WT", bath, 5);
  Verbraucher* far = tap("W2", 0.07, 2, "WT", bath, 8);
  Verbraucher* shower = tap("D", 0.15, 2, "DU", bath);
  Verbraucher* tub = tap("B", 0.3, 2, "BW", bath);
  unit({"W1", "W2", "D", "B"}, 2);
  // A bidet switched on keeps counting; the outlet valve drops.
  mvkNetTeilstrecke* guest = segment({pipe()});
  top->children.push_back(guest);
  guest->parent = top;
  Verbraucher* bidet = tap("BI", 0.07, 1, "BI", guest);
  Verbraucher* basin = tap("G", 0.07, 2, "WT", guest);
  Verbraucher* valve = tap("AV", 0.07, 2, "AV", guest);
  unit({"BI", "G", "AV"}, 1);
  Verbraucher* outside = tap("X", 0.1, 2, "WT", top);
  // The preset of 0 has no effect here, and the point is still expected to count.
  outside->presetUsage = 0;

  collectSegmentFlowParts(network);
  struct Case {
    Verbraucher* point;
    int counts;
  } cases[] = {{on, 1},  {off, 0},   {near, 1},  {far, 0},   {shower, 0},
               {tub, 1}, {bidet, 1}, {basin, 1}, {valve, 0}, {outside, 1}};
  for (const Case& c : cases) EXPECT_EQ(c.point->getUsageCount(), c.counts) << c.point->getHandle();
  // Only the first unit has something to report. Its P2 is switched off but draws 0.3 l/s, more
  // than the 0.1 of the counted P1. In the other units no dropped point exceeds the largest
  // counted one: the shower has 0.15 against the bath's 0.3, and the valve equals the basin.
  EXPECT_EQ(
      messages(),
      (std::vector<std::string>{
          "Fehler Nutzungseinheit:\nIn der Nutzungseinheit 1 ist die vereinbarte Nutzeranzahl von 2 nicht "
          "erreichbar\nAbhilfe: Die für Spitzendurchfluss deaktivierten Entnahmestellen müssen wieder "
          "aktiviert werden.",
          "Hinweis Nutzungseinheit:\nIn der Nutzungseinheit 1 hat die nicht berücksichtigte Entnahmestelle "
          "Nr." +
              std::to_string(off->getNumber() + 1) +
              " einen höheren Durchfluss (max. 0.30 l/s)\nals die berücksichtigten Entnahmestellen (max. "
              "0.10 l/s).\nAbhilfe: Bitte überprüfen und ggf. manuell einstellen."}));
  const mvkReportUtil& list = *network.currentAnlage->getReportList();
  EXPECT_EQ(list.getAt(0).object, off);
  EXPECT_EQ(list.getAt(1).level, 1004);
}

// With method kDin1988_300 and units considered, the point counts despite its preset of 0. With
// the other method, or with units switched off, the preset applies, and switching them off also
// gives one hint.
TEST_F(UsageUnitSizing, AnAutomaticPointOutsideUnitsCountsOrTakesItsPreset) {
  mvkNetTeilstrecke* top = segment({pipe()});
  Verbraucher* automatic = tap("A", 0.1, 2, "WT", top);
  tap("B", 0.1, 1, "WT", top);
  unit({"B"}, 1);
  automatic->presetUsage = 0;
  struct Case {
    int method, considered, counts;
    size_t hints;
  } cases[] = {{C1988Config::kDin1988_300, 1, 1, 0},
               {C1988Config::kDin1988_3, 1, 0, 0},
               {C1988Config::kDin1988_300, 0, 0, 1}};
  for (const Case& c : cases) {
    network.currentAnlage->getReportList()->clear();
    getC1988Config().method = c.method;
    getC1988Config().considerNe = c.considered;
    // Each case starts from an undecided point and an empty message list, so nothing carries over
    // from the case before.
    automatic->resolvedUsage = -1;
    collectSegmentFlowParts(network);
    EXPECT_EQ(automatic->getUsageCount(), c.counts) << c.method << c.considered;
    EXPECT_EQ(countMessages("Hinweis Nutzungseinheit:\nIn der Konfiguration wurde die \"Nutzungseinheit "
                            "berücksichtigen\" abgeschaltet.\nDie Berechnung erfolgt nur anhand der "
                            "Gleichzeitigkeitskurven"),
              c.hints);
  }
}

TEST_F(UsageUnitSizing, EachUnitFlowReachesTheSegmentsAboveOnce) {
  mvkNetTeilstrecke* top = segment({pipe()});
  mvkNetTeilstrecke* first = segment({pipe()});  // the first unit's entry, the second unit below it
  mvkNetTeilstrecke* second = segment({pipe()});
  top->children = {first};
  first->parent = top;
  first->children = {second};
  second->parent = first;
  tap("A1", 0.2, 1, "WT", first);
  tap("B1", 0.3, 1, "DU", first);
  tap("A2", 0.2, 1, "WT", second);
  tap("B2", 0.3, 1, "DU", second);
  tap("X", 0.4, 1, "WT", top);  // outside every unit
  unit({"A1", "B1"}, 1);
  unit({"A2", "B2"}, 1);

  collectSegmentFlowParts(network);
  EXPECT_NEAR(second->getFlowParts().SumCalculatedFlow(), 0.0003, 1e-9);
  EXPECT_NEAR(first->getFlowParts().SumCalculatedFlow(), 0.0006, 1e-9);
  EXPECT_NEAR(top->getFlowParts().SumCalculatedFlow(), 0.0006, 1e-9);
  // The index counts units from 0. A segment serving a single unit holds that unit's index, the
  // one feeding both holds -1, and the top, which also feeds X, holds -2.
  EXPECT_EQ(second->usageUnitIndex, 1);
  EXPECT_EQ(first->usageUnitIndex, -1);
  EXPECT_EQ(top->usageUnitIndex, -2);
  EXPECT_TRUE(messages().empty());

  calculatePeakFlows(network);
  // Takes the sum of the flows in l/s and returns the peak flow in m³/s.
  auto curve = [](double ls) { return (1.48 * std::pow(ls, 0.19) - 0.94) * 0.001; };
  EXPECT_NEAR(second->calcRecord.peakFlow, 0.0003, 1e-9);  // the unit's flow bounds it
  // The curve gives 0.54 l/s for the sum of 1.0, which is below the 0.6 of the two units, so here
  // the curve decides.
  EXPECT_NEAR(first->calcRecord.peakFlow, std::min(curve(1.0), 0.0006), 1e-9);
  // All five points add up to 1.4 l/s, and the curve gives about 0.64. The units' 0.6 is no bound
  // here, because X draws water beside them.
  EXPECT_NEAR(top->calcRecord.peakFlow, curve(1.4), 1e-9);  // feeds a point outside units
}

TEST_F(UsageUnitSizing, AUnitOverTwoSubNetsIsReported) {
  tap("A", 0.1, 1, "WT", segment({pipe()}));
  tap("B", 0.1, 1, "WT", segment({pipe()}));
  unit({"A", "B"}, 1);
  collectSegmentFlowParts(network);
  // The second run shows that the message is not repeated.
  collectSegmentFlowParts(network);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Fehler Nutzungseinheit:\nDie Nutzungseinheit Nr. 1 ist auf mehrere Teilnetze "
                            "verteilt. Das kann zu Bemessungs-Fehlern führen.\nAbhilfe: "
                            "Nutzungseinheiten sind nur innerhalb von Teilnetzen zu definieren."}));
}

// A unit keeps plain pointers to the points found for its handles. Checking against another
// network has to drop them, or they would still lead into the one before.
TEST_F(UsageUnitSizing, ANewCaptureForgetsThePointsOfTheOneBefore) {
  Verbraucher* a = tap("A", 0.1, 1, "WT", segment({pipe()}));
  Nutzungseinheit* u = unit({"A"}, 1);
  collectSegmentFlowParts(network);
  EXPECT_EQ(u->bauteile, (std::vector<mvkNetBauteil*>{a}));
  mvkNetContainer next;  // its point "A" is not captured
  getC1988Config().usageUnits.checkReferences(next, {});
  EXPECT_TRUE(u->bauteile.empty());
}

}  // namespace

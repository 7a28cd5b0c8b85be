/*
 * Exercises the record that keeps pressure losses, kv, flows and temperatures in two sets, betrieb
 * for regular operation and desinfektion for disinfection. The global ZirkModus decides which set
 * additions, resets and the plain accessors work on, so the tests set it before the call they
 * examine. The opening pressure lies outside both sets and follows its own rules. The flow path
 * record at the end is held to the same choice by mode.
 */
#include "Config1988.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Restores the module-wide mode after each test.
class ZirkDatenTest : public ::testing::Test {
 protected:
  void TearDown() override { ZirkModus = ZirkModusBeide; }
};

// Resistances in series add as 1/kv², so 4 and 3 give 1/√(1/16 + 1/9) = 12/5 = 2.4. A kv of 0
// means no resistance: the other value is kept, and two zeros stay 0.
TEST_F(ZirkDatenTest, SeriesAdditionCombinesKvAsResistancesInSeries) {
  struct Case {
    double kv, other, expected;
  };
  for (const Case c : {Case{4, 3, 2.4}, Case{4, 0, 4}, Case{0, 3, 3}, Case{0, 0, 0}}) {
    ZirkDaten a;
    ZirkDaten b;
    a.Init();
    b.Init();
    a.betrieb.kv = a.desinfektion.kv = c.kv;
    b.betrieb.kv = b.desinfektion.kv = c.other;
    b.betrieb.dpRohr = 10;
    b.oeffnungsdruck = 5;
    b.betrieb.massenstrom = 1;
    a.Add(b);
    EXPECT_DOUBLE_EQ(a.betrieb.kv, c.expected);
    EXPECT_DOUBLE_EQ(a.desinfektion.kv, c.expected);
    EXPECT_EQ(a.betrieb.dpRohr, 10);
    EXPECT_EQ(a.oeffnungsdruck, 5);
    EXPECT_EQ(a.betrieb.massenstrom, 0);  // flows are not added in series
  }
}

// The opening pressure exists once for both modes, so Add() sums it even though the regular set is
// left out.
TEST_F(ZirkDatenTest, AdditionTouchesOnlyTheSetsOfTheMode) {
  ZirkDaten a;
  ZirkDaten b;
  b.betrieb.dpVentil = 1;
  b.desinfektion.dpVentil = 2;
  b.oeffnungsdruck = 3;
  ZirkModus = ZirkModusDesinfektion;
  a.Add(b);
  EXPECT_EQ(a.betrieb.dpVentil, 0);
  EXPECT_EQ(a.desinfektion.dpVentil, 2);
  EXPECT_EQ(a.oeffnungsdruck, 3);
}

TEST_F(ZirkDatenTest, PressureLossesAddInTheModesSetsWithoutTheOpeningPressure) {
  struct Case {
    int modus;
    bool betrieb, desinfektion;
  };
  // Mode 0 works on both sets, 1 on betrieb alone and 2 on desinfektion alone.
  for (const Case c : {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}}) {
    SCOPED_TRACE(c.modus);
    ZirkModus = c.modus;
    ZirkDaten sum;
    sum.betrieb.dpRohr = sum.desinfektion.dpRohr = 1;
    sum.betrieb.kv = sum.desinfektion.kv = 2;
    ZirkDaten part;
    // Both sets get the same non-zero values, so an unchanged sum shows the choice by mode and not
    // an empty input. The initialiser is positional: reordering the fields of ZirkWerte would
    // shift these numbers.
    for (ZirkWerte* w : {&part.betrieb, &part.desinfektion}) {
      *w = ZirkWerte{10, 20, 30, 40, 100, 2, 0.5, 60, 0, 330, 320};
    }
    part.oeffnungsdruck = 7;
    sum.addPressureLosses(part);
    for (const auto& [values, added] :
         {std::pair{&sum.betrieb, c.betrieb}, std::pair{&sum.desinfektion, c.desinfektion}}) {
      EXPECT_EQ(values->dpArmaturen, added ? 10 : 0);
      EXPECT_EQ(values->dpEinzelwiderstaende, added ? 20 : 0);
      EXPECT_EQ(values->dpRohr, added ? 31 : 1);
      EXPECT_EQ(values->dpVentil, added ? 40 : 0);
      EXPECT_EQ(values->dpGesamt, added ? 100 : 0);
      // Two kv of 2 in series give 1/√(1/4 + 1/4) = √2.
      EXPECT_NEAR(values->kv, added ? std::sqrt(2.0) : 2, 1e-12);
      // Flows, heat and temperatures belong to the record's own place in the network.
      EXPECT_EQ(values->massenstrom, 0);
      EXPECT_EQ(values->waermestrom, 0);
      EXPECT_EQ(values->tEin, 0);
    }
    EXPECT_EQ(sum.oeffnungsdruck, 0);
  }
}

TEST_F(ZirkDatenTest, AccessorsFollowTheModeAndReadersReadRegularOperation) {
  ZirkDaten d;
  d.betrieb.massenstrom = 0.1;
  d.desinfektion.massenstrom = 0.2;
  ZirkModus = ZirkModusBeide;
  // With both sets active a getter can still return just one value, and it is the disinfection
  // one.
  EXPECT_EQ(d.GetMassenstrom(), 0.2);
  ZirkModus = ZirkModusBetrieb;
  EXPECT_EQ(d.GetMassenstrom(), 0.1);
  d.SetTEin(330);
  d.SetTAus(320);
  EXPECT_EQ(d.GetTMittel(), 325);
  ZirkModus = ZirkModusDesinfektion;
  EXPECT_EQ(d.GetMassenstrom(), 0.2);
  // The Betrieb readers ignore the current mode and still see the 330 and 320 stored under regular
  // operation: mean 325, difference 10.
  EXPECT_EQ(d.GetMassenstromBetrieb(), 0.1);
  EXPECT_EQ(d.GetTMittelBetrieb(), 325);
  EXPECT_EQ(d.GetTDifferenzBetrieb(), 10);
  d.SetEnthalpiestromAus(7);
  EXPECT_EQ(d.enthalpiestromAusDesinfektion, 7);
  EXPECT_EQ(d.enthalpiestromAusBetrieb, 0);
}

TEST_F(ZirkDatenTest, ResetClearsLossesAndKvOfTheModesSetsOnly) {
  struct Case {
    int modus;
    bool betriebCleared, desinfektionCleared;
  };
  // Mode 7 matches neither set, so both keep their values, while the opening pressure is cleared
  // even then.
  for (const Case c :
       {Case{0, true, true}, Case{1, true, false}, Case{2, false, true}, Case{7, false, false}}) {
    ZirkDaten d;
    for (ZirkWerte* w : {&d.betrieb, &d.desinfektion}) {
      w->dpArmaturen = w->dpEinzelwiderstaende = w->dpRohr = w->dpVentil = w->dpGesamt = w->kv = 1;
      w->massenstrom = w->tEin = w->tAus = w->waermestrom = 2;
    }
    d.oeffnungsdruck = 9;
    ZirkModus = c.modus;
    d.Reset();
    EXPECT_EQ(d.oeffnungsdruck, 0) << c.modus;
    // Three fields of 1 add up to 3 when the set was left alone.
    EXPECT_EQ(d.betrieb.dpArmaturen + d.betrieb.kv + d.betrieb.dpGesamt, c.betriebCleared ? 0 : 3) << c.modus;
    EXPECT_EQ(d.desinfektion.dpRohr + d.desinfektion.kv + d.desinfektion.dpVentil,
              c.desinfektionCleared ? 0 : 3)
        << c.modus;
    EXPECT_EQ(d.betrieb.massenstrom + d.desinfektion.tAus + d.betrieb.waermestrom, 6) << c.modus;
  }
}

TEST_F(ZirkDatenTest, InitTakesTheTemperaturesOfTheSettings) {
  ZirkDaten d;
  d.betrieb.dpRohr = 4;
  d.inliner = 1;
  d.Init();
  const C1988Config defaults;
  // The figures below are 60 °C and 75 °C in kelvin and hold for the default settings, so the test
  // stops here if the shared hot-water temperature differs from its default.
  ASSERT_EQ(getC1988Config().tempHotWater, defaults.tempHotWater);
  EXPECT_DOUBLE_EQ(d.GetTEinBetrieb(), 333.15);
  EXPECT_DOUBLE_EQ(d.GetTAusBetrieb(), 333.15);
  EXPECT_DOUBLE_EQ(d.desinfektion.tEin, 348.15);
  EXPECT_DOUBLE_EQ(d.desinfektion.tAus, 348.15);
  EXPECT_EQ(d.betrieb.dpRohr, 0);
  EXPECT_EQ(d.inliner, 0);
}

TEST_F(ZirkDatenTest, FlowPathRecordResetsTheModesSets) {
  ZirkFliesswegDaten f;
  f.Init();
  ZirkModus = ZirkModusBetrieb;
  f.AddDpRohr(5);
  f.SetKv(2);
  ZirkModus = ZirkModusDesinfektion;
  f.AddDpRohr(6);
  f.oeffnungsdruck = 1;
  EXPECT_EQ(f.GetDpRohrBetrieb(), 5);
  EXPECT_EQ(f.GetKvBetrieb(), 2);
  EXPECT_EQ(f.GetDpRohr(), 6);
  // In disinfection mode this clears the 6 and keeps the regular 5, which goes only with the later
  // reset for both sets.
  f.Reset();
  EXPECT_EQ(f.GetDpRohr(), 0);
  EXPECT_EQ(f.GetDpRohrBetrieb(), 5);
  EXPECT_EQ(f.oeffnungsdruck, 0);
  ZirkModus = ZirkModusBeide;
  f.Reset();
  EXPECT_EQ(f.GetDpRohrBetrieb(), 0);
}

}  // namespace

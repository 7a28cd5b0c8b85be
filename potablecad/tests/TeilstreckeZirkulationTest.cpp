/*
 * Tests the circulation calculation of a pipe network: heat losses, temperatures, enthalpy flows
 * and pressure losses for the regular and the disinfection operation. Test components with set
 * answers are joined to segments, the segments to flow paths, and the results are read from the
 * circulation records these objects carry. A segment passes its mass flow and inlet temperature
 * down to its components and gathers their losses; a flow path adds up its segments together with
 * those of its upstream path. Which of the two value sets is calculated depends on the global
 * ZirkModus, so a test that changes it does so before the calculation it is meant for. Records
 * have to exist before values are put into them, hence createZirkDaten comes first.
 */
#include "Config1988.h"
#include "HydraulicFormulas.h"
#include "NetAnlage.h"
#include "NetModelHooks.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// A component with set circulation answers: the medium of its calculation record, its pressure losses
// per set (kv loss for a riser valve), a fixed heat loss per set and a fixed temperature drop.
class ZirkTestPart : public NetTestBauteil {
 public:
  explicit ZirkTestPart(uint16_t type) : NetTestBauteil(type) {}

  int checkDesign() override {
    calcRecord->mediumFlags = calcMedium;
    calcRecord->zetaSum = zeta;
    return 0;
  }
  void determinePressureLoss() override {
    // The base calculation runs first so that the set answers below have the last word. The
    // counter goes up only behind the record check: it counts circulation calculations, not mere
    // calls.
    mvkNetBauteil::determinePressureLoss();
    if (!zirkRecord) return;
    ++pressureCalls;
    zirkRecord->oeffnungsdruck = openingPressure;
    // Pairs each value set of the record with the answer prepared for it. A set the mode leaves
    // out is not touched, which lets a test see that its old values survive.
    for (auto [active, set, own] :
         {std::tuple{zirkModusBetriebAktiv(), &zirkRecord->betrieb, &betrieb},
          std::tuple{zirkModusDesinfektionAktiv(), &zirkRecord->desinfektion, &desinfektion}}) {
      if (!active) continue;
      set->dpRohr = own->dpRohr;
      set->dpEinzelwiderstaende = own->dpEinzelwiderstaende;
      set->dpArmaturen = own->dpArmaturen;
      set->kv = own->kv;
      // The valve loss is not a fixed answer but follows from the kv value and the mass flow in
      // the record at this moment. A test must therefore set the flow first, or have the segment
      // hand it down.
      set->dpVentil = pressureLossFromKv(own->kv, 1000, set->massenstrom);
    }
  }
  // Fills both sets whatever the mode is, and reads tEin, so the inlet temperature must be in the
  // record beforehand. The record itself is not checked: a component without one must not get
  // here.
  void calcZirkHeatLoss() override {
    for (ZirkWerte* set : {&zirkRecord->betrieb, &zirkRecord->desinfektion}) {
      set->waermestrom = heatLoss;
      set->tAus = set->tEin - drop;
    }
  }
  // With false the component says that its losses may differ from one calculation to the next, and
  // a balancing scope then may not reuse them.
  bool zirkLossesRepeat() const override { return repeats; }

  uint16_t calcMedium = kTwZirkulation;
  float zeta = 0;
  double openingPressure = 0;
  double heatLoss = 0;
  double drop = 0;
  ZirkWerte betrieb, desinfektion;  // the losses it answers
  int pressureCalls = 0;
  bool repeats = true;
};

// Fixture that owns the components and segments of a test and guards the global state.
// Configuration, mode and net container are shared by the whole program, so they are put back
// after each test; otherwise one test's surcharge or mode would shift the expected numbers of the
// next.
class TeilstreckeZirkulationTest : public ::testing::Test {
 protected:
  TeilstreckeZirkulationTest() : saved_(getC1988Config()) {
    // Without a surcharge the single resistances come from the components and zeta values, which
    // the expected sums of most tests build on.
    getC1988Config().surcharge = 0;
    ZirkModus = ZirkModusBeide;
  }
  ~TeilstreckeZirkulationTest() override {
    getC1988Config() = saved_;
    ZirkModus = ZirkModusBeide;
    // Drops a container that a test has installed, so that the next test starts without one.
    setNetContainer(nullptr);
  }

  // Makes a component owned by the fixture. The returned pointer stays valid while parts_ grows,
  // because the vector moves the unique_ptr and not the component. The default length 0 suits
  // valves and heaters, which take no share of the pipe friction.
  ZirkTestPart* part(uint16_t type, uint16_t medium = kTwZirkulation, float length = 0) {
    parts_.push_back(std::make_unique<ZirkTestPart>(type));
    ZirkTestPart* made = parts_.back().get();
    made->calcMedium = medium;
    made->medium = medium;
    made->length = length;
    return made;
  }
  // A circulation segment of the components with its records, sized 20 mm.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             uint16_t medium = kTwZirkulation) {
    // The last argument is the number of segments made so far, so the first segment of a test gets
    // 0, the second 1.
    segments_.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments_.size())));
    mvkNetTeilstrecke* made = segments_.back().get();
    made->dimension.innerDiameter = 0.02;
    made->dimension.roughness = 0.0015e-3;
    // Creates records only if the medium calls for them. For a hot-water or cold-water segment
    // this does nothing yet; such tests set forceZirkRecord afterwards and call createZirkDaten a
    // second time.
    made->createZirkDaten();
    return made;
  }

  // Declared before segments_ on purpose: members are destroyed in reverse order, so the segments
  // go first and never outlive the components they point to.
  std::vector<std::unique_ptr<ZirkTestPart>> parts_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;

 private:
  // Copy of the configuration taken before the constructor changes it; the destructor writes it
  // back.
  C1988Config saved_;
};

}  // namespace

TEST_F(TeilstreckeZirkulationTest, RecordsOnlyForCirculationOrForcedSegments) {
  ZirkTestPart* a = part(kTwRohr);
  ZirkTestPart* b = part(kTwRohr);
  // The segment is made with medium 0, yet reports circulation: the medium comes from its
  // components, which agree here.
  mvkNetTeilstrecke* circulation = segment({a, b}, 0);
  EXPECT_EQ(circulation->getMedium(), kTwZirkulation);
  ASSERT_TRUE(circulation->zirkRecord);
  ASSERT_TRUE(a->zirkRecord && b->zirkRecord);
  // New records start at the configured hot-water temperatures, the regular set at tempHotWater
  // and the disinfection set at tempHotWaterTh.
  EXPECT_DOUBLE_EQ(circulation->zirkRecord->betrieb.tEin, getC1988Config().tempHotWater);
  EXPECT_DOUBLE_EQ(circulation->zirkRecord->desinfektion.tAus, getC1988Config().tempHotWaterTh);

  // Mixed media: medium 0, no record, and every operation passes the segment over.
  ZirkTestPart* c = part(kTwRohr, kTwZirkulation, 2);
  ZirkTestPart* d = part(kTwRohr, kTwWarm, 2);
  mvkNetTeilstrecke* mixed = segment({c, d}, kTwZirkulation);
  EXPECT_EQ(mixed->getMedium(), 0);
  EXPECT_FALSE(mixed->zirkRecord);
  EXPECT_FALSE(c->zirkRecord || d->zirkRecord);
  mixed->calcRecord.constantLoss = 100;
  mixed->calcZirkTemperatures();
  mixed->calcZirkPressureLoss();
  mixed->calcZirkEnthalpy();
  EXPECT_FALSE(mixed->zirkRecord);
  EXPECT_EQ(c->pressureCalls + d->pressureCalls, 0);
  // Even without a record the smallest size is answered: the configured minimum, but not less than
  // 10.
  EXPECT_EQ(mixed->getMinZirkDn(), std::max(getC1988Config().zirkDnMin, 10));
  EXPECT_FALSE(mixed->isZirkBranch());

  // The forcing flag gives a hot-water segment its records; a component keeps a record it has.
  ZirkTestPart* e = part(kTwRohr, kTwWarm);
  // The comma expression first marks a's record with a mass flow of 0.25 and then yields its
  // address. Address and value together show below that the record was neither replaced nor
  // initialised again.
  ZirkDaten* kept = (a->zirkRecord->betrieb.massenstrom = 0.25, a->zirkRecord.get());
  segments_.push_back(makeNetTestSegment({e, a}));
  segments_.back()->forceZirkRecord = true;
  segments_.back()->createZirkDaten();
  EXPECT_TRUE(segments_.back()->zirkRecord && e->zirkRecord);
  EXPECT_EQ(a->zirkRecord.get(), kept);
  EXPECT_DOUBLE_EQ(kept->betrieb.massenstrom, 0.25);

  // The hot-water supply of a circulation flow path gets its records through the installation's
  // mark; a hot-water segment without it gets none.
  ZirkTestPart* f = part(kTwRohr, kTwWarm);
  segments_.push_back(makeNetTestSegment({f}));
  segments_.back()->createZirkDaten();
  EXPECT_FALSE(segments_.back()->zirkRecord || f->zirkRecord);
  // The mark is set after a first call that created nothing, so createZirkDaten may be repeated
  // once the flow paths are known.
  segments_.back()->zirkPassed = true;
  segments_.back()->createZirkDaten();
  EXPECT_TRUE(segments_.back()->zirkRecord && f->zirkRecord);
}

TEST_F(TeilstreckeZirkulationTest, SurchargeReplacesTheSingleResistances) {
  struct Case {
    int surcharge;
    double single1, single2;
    float zetaSum;
  };
  // With a surcharge of 30 percent the single resistances are 30 percent of the pipe friction:
  // 1000 * 0.3 = 300 and 1500 * 0.3 = 450. The components' own 20 and 30 are dropped, as is their
  // zeta sum. With surcharge 0 those own values count, and the zeta sum is 1.5.
  for (const Case& c : {Case{30, 300, 450, 0}, Case{0, 20, 30, 1.5f}}) {
    getC1988Config().surcharge = c.surcharge;
    ZirkTestPart* pipe = part(kTwRohr, kTwZirkulation, 4);
    pipe->zeta = 1.5f;
    pipe->betrieb.dpRohr = 1000;
    pipe->betrieb.dpEinzelwiderstaende = 20;
    pipe->desinfektion.dpRohr = 1500;
    pipe->desinfektion.dpEinzelwiderstaende = 30;
    mvkNetTeilstrecke* s = segment({pipe});
    s->calcZirkPressureLoss();
    const ZirkDaten& r = *s->zirkRecord;
    EXPECT_DOUBLE_EQ(r.betrieb.dpEinzelwiderstaende, c.single1) << c.surcharge;
    EXPECT_DOUBLE_EQ(r.desinfektion.dpEinzelwiderstaende, c.single2) << c.surcharge;
    EXPECT_FLOAT_EQ(s->zirkZetaSum, c.zetaSum) << c.surcharge;
    // The total has to contain the replaced value, not both: 1000 + 300 = 1300 with the surcharge,
    // 1000 + 20 = 1020 without.
    EXPECT_DOUBLE_EQ(r.betrieb.dpGesamt, 1000 + c.single1);
    EXPECT_DOUBLE_EQ(r.desinfektion.dpGesamt, 1500 + c.single2);
  }
}

TEST_F(TeilstreckeZirkulationTest, ModeZeroSumsBothSetsModeOneOnlyTheRegular) {
  ZirkTestPart* pipe = part(kTwRohr, kTwZirkulation, 6);
  ZirkTestPart* valve = part(kTwStrangventil);
  pipe->betrieb.dpRohr = 800;
  pipe->desinfektion.dpRohr = 900;
  valve->betrieb.kv = 3.6;
  valve->desinfektion.kv = 3.6;
  valve->openingPressure = 50;
  mvkNetTeilstrecke* s = segment({pipe, valve});
  // A resistance of the segment itself that belongs to no component; it appears in the segment's
  // single resistances although pipe and valve answer none.
  s->additionalZeta = 2;
  ZirkDaten& r = *s->zirkRecord;
  // Set on the segment only. The calculation has to pass it on to the components, which the
  // valve's record shows afterwards.
  r.inliner = 1;
  r.betrieb.massenstrom = 0.05;
  r.desinfektion.massenstrom = 0.1;
  // Mode 0: the components' losses of both sets at the mass flows they hold, plus the segment's zeta.
  valve->zirkRecord->betrieb.massenstrom = 0.05;
  valve->zirkRecord->desinfektion.massenstrom = 0.1;
  s->calcZirkPressureLoss();
  EXPECT_EQ(valve->zirkRecord->inliner, 1);
  EXPECT_DOUBLE_EQ(r.oeffnungsdruck, 50);
  EXPECT_DOUBLE_EQ(r.betrieb.dpRohr, 800);
  EXPECT_DOUBLE_EQ(r.desinfektion.dpRohr, 900);
  EXPECT_NEAR(r.betrieb.dpVentil, pressureLossFromKv(3.6, 1000, 0.05), 1e-9);
  EXPECT_NEAR(r.desinfektion.dpVentil, pressureLossFromKv(3.6, 1000, 0.1), 1e-9);
  // The expected loss of the additional zeta of 2, taken with the water density at the segment's
  // temperature and the speed that 0.05 kg/s has in the 20 mm pipe.
  const double zeta1 = pressureLossFromZeta(2, waterDensity(r.betrieb.tEin), 0.05, s->dimension);
  // Keeps the comparison below from passing with a loss of 0 on both sides.
  EXPECT_GT(zeta1, 0);
  EXPECT_NEAR(r.betrieb.dpEinzelwiderstaende, zeta1, 1e-9);
  EXPECT_NEAR(r.betrieb.dpGesamt, 800 + zeta1 + r.betrieb.dpVentil, 1e-9);
  EXPECT_GT(r.desinfektion.dpGesamt, r.betrieb.dpGesamt);

  // Mode 1: the segment's own friction at its mass flow, shared out by pipe length; the
  // disinfection set stays as it was.
  const ZirkWerte disinfection = r.desinfektion;
  // A copy, not a reference, was taken just before, so the disinfection results of mode 0 can be
  // compared after the regular set has been calculated anew.
  ZirkModus = ZirkModusBetrieb;
  r.betrieb.massenstrom = 0.08;
  s->calcZirkPressureLoss();
  const double mean = r.GetTMittelBetrieb();
  // Mass flow to volume flow to speed: with about 1000 kg/m³ and an area of 3.14e-4 m² for 20 mm,
  // 0.08 kg/s gives roughly 0.25 m/s.
  const double velocity = 0.08 / waterDensity(mean) / s->dimension.getFlowArea();
  // Gradient per metre times the 6 m of the pipe. The pipe's own answer of 800 no longer counts in
  // this mode.
  const double friction =
      pressureGradient(velocity, waterViscosity(mean), waterDensity(mean), s->dimension) * 6;
  EXPECT_GT(friction, 0);
  EXPECT_NEAR(r.betrieb.dpRohr, friction, 1e-9);
  EXPECT_NEAR(pipe->zirkRecord->betrieb.dpRohr, friction, 1e-9);
  // The valve has length 0, so the whole friction falls to the pipe.
  EXPECT_EQ(valve->zirkRecord->betrieb.dpRohr, 0);
  // In this mode the segment hands its mass flow down: the valve held 0.05 before and now
  // calculates its loss with 0.08.
  EXPECT_DOUBLE_EQ(valve->zirkRecord->betrieb.massenstrom, 0.08);
  EXPECT_NEAR(r.betrieb.dpVentil, pressureLossFromKv(3.6, 1000, 0.08), 1e-9);
  EXPECT_DOUBLE_EQ(r.desinfektion.dpGesamt, disinfection.dpGesamt);
  EXPECT_DOUBLE_EQ(r.desinfektion.dpVentil, disinfection.dpVentil);
  // The handing down is limited to the mode's set as well; the valve keeps the disinfection flow
  // given to it by hand.
  EXPECT_DOUBLE_EQ(valve->zirkRecord->desinfektion.massenstrom, 0.1);
}

TEST_F(TeilstreckeZirkulationTest, BadSizesLengthsAndFlowsStoreNoNonFiniteValue) {
  struct Case {
    double diameter;
    float length;
    double massFlow;
  };
  ZirkModus = ZirkModusBetrieb;
  // Each case breaks one input and leaves the other two usable: diameter zero or negative, length
  // negative or zero, mass flow zero or negative. Unguarded, these would lead to divisions by a
  // flow area or a heat capacity flow of zero.
  for (const Case& c : {Case{0, 2, 0.05}, Case{-0.02, 2, 0.05}, Case{0.02, -3, 0.05}, Case{0.02, 0, 0.05},
                        Case{0.02, 2, 0}, Case{0.02, 2, -0.05}}) {
    ZirkTestPart* pipe = part(kTwRohr, kTwZirkulation, c.length);
    pipe->heatLoss = 30;
    mvkNetTeilstrecke* s = segment({pipe});
    s->additionalZeta = 1;
    s->dimension.innerDiameter = c.diameter;
    s->zirkRecord->betrieb.massenstrom = c.massFlow;
    // Temperatures come before the enthalpy pass. The first call also calculates the pressure
    // losses, so both passes have left their traces in the values checked below.
    s->calcZirkTemperatures();
    s->calcZirkEnthalpy();
    const ZirkWerte& v = s->zirkRecord->betrieb;
    for (double value : {v.dpRohr, v.dpEinzelwiderstaende, v.dpGesamt, v.tAus, v.waermestrom,
                         pipe->zirkRecord->betrieb.dpRohr, s->zirkRecord->enthalpiestromAusBetrieb})
      EXPECT_TRUE(std::isfinite(value)) << c.diameter << " " << c.length << " " << c.massFlow;
    // Without a usable diameter or length there is no friction at all, neither in the segment nor
    // in its pipe; a negative length must not turn into a negative loss.
    if (!(c.diameter > 0) || !(c.length > 0)) {
      EXPECT_EQ(v.dpRohr, 0) << c.diameter << " " << c.length;
      EXPECT_EQ(pipe->zirkRecord->betrieb.dpRohr, 0);
    }
    if (c.massFlow < 0) {
      EXPECT_LT(v.dpRohr, 0);  // the sign of the flow is kept
      EXPECT_LT(v.dpEinzelwiderstaende, 0);
    }
  }
}

TEST_F(TeilstreckeZirkulationTest, TemperaturesAlongTheSegment) {
  ZirkTestPart* first = part(kTwRohr, kTwZirkulation, 3);
  ZirkTestPart* second = part(kTwRohr, kTwZirkulation, 3);
  first->dimension.dn = 15;
  second->dimension.dn = 20;
  for (ZirkTestPart* p : {first, second}) {
    p->heatLoss = 40;
    p->drop = 0.5;
  }
  mvkNetTeilstrecke* s = segment({first, second});
  ZirkDaten& r = *s->zirkRecord;
  // Temperatures are in kelvin. The outlet value of 329 set here matters although it gets
  // overwritten: it enters the mean temperature at which the heat capacity is taken.
  r.betrieb.massenstrom = 0.02;
  r.betrieb.tEin = 330;
  r.betrieb.tAus = 329;
  r.desinfektion.massenstrom = 0;
  r.desinfektion.tEin = 345;
  r.desinfektion.tAus = 341;
  s->calcZirkTemperatures();
  // A circulation segment is walked against the order of its components.
  EXPECT_DOUBLE_EQ(second->zirkRecord->betrieb.tEin, 330);
  // The walk begins with the second pipe: 330 - 0.5 = 329.5 is its outlet and thus the inlet of
  // the first pipe. In component order the two inlets would be the other way round.
  EXPECT_DOUBLE_EQ(first->zirkRecord->betrieb.tEin, 329.5);
  EXPECT_DOUBLE_EQ(first->zirkRecord->betrieb.massenstrom, 0.02);
  // The size is taken from the first pipe in component order, not from the one the walk meets
  // first, so 20 becomes 15.
  EXPECT_EQ(second->dimension.dn, 15);  // the first pipe's size
  EXPECT_DOUBLE_EQ(r.betrieb.waermestrom, 80);
  // Outlet from the heat balance, with 40 + 40 = 80 W and the heat capacity at (330 + 329) / 2 =
  // 329.5 K. With about 4180 J/(kg K) the drop is 80 / (0.02 * 4180), close to 0.96 K.
  EXPECT_NEAR(r.betrieb.tAus, 330 - 80 / (0.02 * waterHeatCapacity(329.5)), 1e-9);
  // No mass flow: the outlet temperature stays, the heat loss is still summed.
  EXPECT_DOUBLE_EQ(r.desinfektion.tAus, 341);
  EXPECT_DOUBLE_EQ(r.desinfektion.waermestrom, 80);
  EXPECT_TRUE(std::isfinite(r.desinfektion.tAus));
  // The pressure losses follow.
  EXPECT_EQ(first->pressureCalls, 1);
}

TEST_F(TeilstreckeZirkulationTest, TheHeaterSegmentStartsAtTheHotWaterTemperatures) {
  ZirkTestPart* heater = part(kTwWassererwaermer, kTwWarm);
  ZirkTestPart* pipe = part(kTwRohr, kTwWarm, 2);
  mvkNetTeilstrecke* parent = segment({part(kTwRohr, kTwWarm, 1)}, kTwWarm);
  segments_.push_back(makeNetTestSegment({heater, pipe}, kTwWarm));
  mvkNetTeilstrecke* s = segments_.back().get();
  // The segment carries hot water, so without the flag it would get no records and the calculation
  // would pass it over.
  s->forceZirkRecord = true;
  s->createZirkDaten();
  // A value that differs clearly from the configured temperatures, so that a reset of the inlet
  // can be told from an inlet left alone.
  s->zirkRecord->betrieb.tEin = 300;
  s->zirkRecord->desinfektion.tEin = 300;
  s->calcZirkTemperatures();
  EXPECT_DOUBLE_EQ(s->zirkRecord->betrieb.tEin, 300);  // no parent segment
  // The parent is what makes the difference: the same segment with the same heater now has its
  // inlet set to the configured temperatures, in both sets.
  s->parent = parent;
  s->calcZirkTemperatures();
  EXPECT_DOUBLE_EQ(s->zirkRecord->betrieb.tEin, getC1988Config().tempHotWater);
  EXPECT_DOUBLE_EQ(s->zirkRecord->desinfektion.tEin, getC1988Config().tempHotWaterTh);
}

TEST_F(TeilstreckeZirkulationTest, EnthalpyPassOfTheModesSets) {
  ZirkTestPart* a = part(kTwRohr, kTwZirkulation, 2);
  ZirkTestPart* b = part(kTwRohr, kTwZirkulation, 2);
  a->drop = 1;
  b->drop = 2;
  mvkNetTeilstrecke* s = segment({a, b});
  ZirkDaten& r = *s->zirkRecord;
  r.betrieb.massenstrom = 0.03;
  r.betrieb.tEin = 333;
  r.desinfektion.tEin = 348;
  r.desinfektion.tAus = 347;
  ZirkModus = ZirkModusBetrieb;
  // Unlike calcZirkTemperatures, this pass takes the segment's outlet from the last component
  // walked: 333 - 2 = 331 behind b, 331 - 1 = 330 behind a.
  s->calcZirkEnthalpy();
  EXPECT_DOUBLE_EQ(r.betrieb.tAus, 330);
  EXPECT_DOUBLE_EQ(a->zirkRecord->betrieb.tEin, 331);
  EXPECT_DOUBLE_EQ(a->zirkRecord->betrieb.massenstrom, 0.03);
  // Enthalpy flow is heat capacity times mass flow times absolute temperature, the heat capacity
  // being taken at that same temperature. With about 4180 J/(kg K), 4180 * 0.03 * 333 is some 41.8
  // kW.
  EXPECT_DOUBLE_EQ(r.enthalpiestromEinBetrieb, waterHeatCapacity(333) * 0.03 * 333);
  EXPECT_DOUBLE_EQ(b->zirkRecord->enthalpiestromEinBetrieb, r.enthalpiestromEinBetrieb);
  EXPECT_DOUBLE_EQ(r.enthalpiestromAusBetrieb, 330 * 0.03 * waterHeatCapacity(330));
  // The heat flow is the difference of the two enthalpy flows, not the sum of the components' heat
  // losses: those are 0 here, while the difference is about 0.38 kW.
  EXPECT_DOUBLE_EQ(r.betrieb.waermestrom, r.enthalpiestromEinBetrieb - r.enthalpiestromAusBetrieb);
  EXPECT_GT(r.betrieb.waermestrom, 0);
  EXPECT_DOUBLE_EQ(r.desinfektion.tAus, 347);  // not the mode's set
  EXPECT_EQ(r.enthalpiestromEinDesinfektion, 0);
}

TEST_F(TeilstreckeZirkulationTest, ApparatusHintOncePerSegment) {
  setNetContainer(std::make_unique<mvkNetContainer>());
  // Lives on the stack while the container keeps a plain pointer to it, therefore the pointer is
  // cleared at the end of the test, before the fixture drops the container.
  mvkNetAnlage installation(0);
  getNetContainer()->currentAnlage = &installation;
  mvkNetTeilstrecke* a = segment({part(kTwRohr, kTwZirkulation, 1)});
  mvkNetTeilstrecke* b = segment({part(kTwRohr, kTwZirkulation, 1)});
  mvkNetTeilstrecke* without = segment({part(kTwRohr, kTwZirkulation, 1)});
  a->calcRecord.constantLoss = 500;
  b->calcRecord.constantLoss = 100;
  // Temperatures are calculated repeatedly during a run, so the hint must not pile up: three
  // rounds over three segments leave two entries, one for each segment with a constant loss.
  for (int run = 0; run < 3; ++run)
    for (mvkNetTeilstrecke* s : {a, b, without}) s->calcZirkTemperatures();
  mvkReportUtil& list = *installation.getReportList();
  ASSERT_EQ(list.getCount(), 2u);
  EXPECT_EQ(list.getState(), 2);
  EXPECT_NE(list.getAt(0).text.find(langText("Hinweis Berechnung")), std::string::npos);
  // The list joins lines without their leading blank.
  EXPECT_NE(
      list.getAt(0).text.find(
          "Teilstrecke Nr. 1:\nInnerhalb von Zirkulationskreisen werden konstante Apparate-Druckverluste "
          "nicht im Zirkulationspumpendruck berücksichtigt.\nAbhilfe: Verwendung eines allgemeinen "
          "Widerstandsbauteils oder Armatur"),
      std::string::npos);
  EXPECT_EQ(list.getAt(0).number2, 1);
  EXPECT_NE(list.getAt(1).text.find("Teilstrecke Nr. 2:"), std::string::npos);
  getNetContainer()->currentAnlage = nullptr;
}

TEST_F(TeilstreckeZirkulationTest, FlowPathSums) {
  ZirkTestPart* v1 = part(kTwStrangventil);
  ZirkTestPart* v2 = part(kTwStrangventil);
  // Only v1 gets a disinfection kv; v2 stays without one in that set, which covers the valve that
  // must be skipped in the series.
  v1->betrieb.kv = v2->betrieb.kv = 2;
  v1->desinfektion.kv = 4;
  v1->openingPressure = 30;
  mvkNetTeilstrecke* hot = segment({part(kTwRohr, kTwWarm, 5)}, kTwWarm);
  hot->forceZirkRecord = true;
  hot->createZirkDaten();
  mvkNetTeilstrecke* s1 = segment({part(kTwRohr, kTwZirkulation, 2), v1});
  mvkNetTeilstrecke* s2 = segment({part(kTwRohr, kTwZirkulation, 2), v2});
  // Run before the values are set by hand, since it would overwrite them. Afterwards the path only
  // adds up what the records hold: the friction sum of 110 comes from the 100 and 10 entered
  // below, not from the components.
  for (mvkNetTeilstrecke* s : {hot, s1, s2}) s->calcZirkPressureLoss();
  hot->zirkRecord->betrieb.dpRohr = 100;
  s1->zirkRecord->betrieb.dpRohr = 10;
  s2->zirkRecord->betrieb.dpArmaturen = 7;
  hot->zirkRecord->betrieb.massenstrom = 0.5;
  s1->zirkRecord->betrieb.massenstrom = 0.11;
  s2->zirkRecord->betrieb.massenstrom = 0.22;
  s2->zirkRecord->desinfektion.massenstrom = 0.33;

  // Segments without circulation data (mixed media) add nothing, wherever they lie.
  mvkNetTeilstrecke* bare = segment({part(kTwRohr, kTwZirkulation, 2), part(kTwRohr, kTwWarm, 2)});
  mvkNetTeilstrecke* bareUpstream = segment({part(kTwRohr, kTwZirkulation, 2), part(kTwRohr, kTwWarm, 2)});
  ASSERT_FALSE(bare->zirkRecord || bareUpstream->zirkRecord);

  // Each path owns its upstream path but only refers to the segments, so the segment hot could be
  // shared by several paths.
  auto upstream = std::make_unique<mvkNetFliessweg>();
  upstream->addTeilstrecke(bareUpstream);
  upstream->addTeilstrecke(hot);
  mvkNetFliessweg path;
  path.setUpstream(std::move(upstream));
  path.addTeilstrecke(s1);
  path.addTeilstrecke(bare);
  path.addTeilstrecke(s2);
  path.sumZirkValues();
  const ZirkFliesswegDaten& sums = *path.getZirkRecord();
  // Valves in series add up as 1/kv²: two with kv 2 give 1/4 + 1/4 = 1/2, hence kv = 1.414, the
  // same as 2 * 2 / sqrt(4 + 4).
  EXPECT_NEAR(sums.betrieb.kv, 2 * 2 / std::sqrt(8.0), 1e-12);
  EXPECT_DOUBLE_EQ(sums.desinfektion.kv, 4);  // a valve without kv leaves the series as it is
  // The first circulation segment of the walk (the path's own segments against their order).
  EXPECT_DOUBLE_EQ(sums.betrieb.massenstrom, 0.22);
  // Comes from s2, the last segment added. The 0.5 of the hot-water segment is not considered,
  // although its losses are part of the sums.
  EXPECT_DOUBLE_EQ(sums.desinfektion.massenstrom, 0.33);
  EXPECT_DOUBLE_EQ(sums.oeffnungsdruck, 30);
  EXPECT_DOUBLE_EQ(sums.betrieb.dpRohr, 110);
  EXPECT_DOUBLE_EQ(sums.betrieb.dpArmaturen, 7);
  const double valves = s1->zirkRecord->betrieb.dpVentil + s2->zirkRecord->betrieb.dpVentil;
  EXPECT_DOUBLE_EQ(sums.betrieb.dpVentil, valves);
  EXPECT_DOUBLE_EQ(sums.betrieb.dpGesamt, sums.betrieb.dpRohr + sums.betrieb.dpArmaturen +
                                              sums.betrieb.dpEinzelwiderstaende + valves);

  // Mode 2 leaves the regular sums; a path of hot-water segments only ends with mass flow 0.
  ZirkModus = ZirkModusDesinfektion;
  // A value that would show up in the regular sum if the disinfection mode recalculated it; the
  // sum stays at 0.22.
  s2->zirkRecord->betrieb.massenstrom = 9;
  path.sumZirkValues();
  EXPECT_DOUBLE_EQ(sums.betrieb.massenstrom, 0.22);
  mvkNetFliessweg hotOnly;
  hotOnly.addTeilstrecke(hot);
  ZirkModus = ZirkModusBeide;
  hotOnly.sumZirkValues();
  EXPECT_EQ(hotOnly.getZirkRecord()->betrieb.massenstrom, 0);
  EXPECT_EQ(hotOnly.getZirkRecord()->desinfektion.massenstrom, 0);
  EXPECT_DOUBLE_EQ(hotOnly.getZirkRecord()->betrieb.dpRohr, 100);
}

TEST_F(TeilstreckeZirkulationTest, PressureLossBehindAComponent) {
  ZirkTestPart* a = part(kTwRohr, kTwZirkulation, 1);
  ZirkTestPart* b = part(kTwRohr, kTwZirkulation, 1);
  ZirkTestPart* c = part(kTwRohr, kTwZirkulation, 1);
  ZirkTestPart* h = part(kTwRohr, kTwWarm, 1);
  // One decimal place per component, so each total shows which components went into it: 1110 is
  // everything except a. The disinfection losses are twice as large, which would expose a mix-up
  // of the sets.
  const double losses[] = {1, 10, 100, 1000};
  ZirkTestPart* all[] = {a, b, c, h};
  for (int i = 0; i < 4; ++i) {
    all[i]->betrieb.dpRohr = losses[i];
    all[i]->desinfektion.dpRohr = 2 * losses[i];
  }
  mvkNetTeilstrecke* hot = segment({h}, kTwWarm);
  hot->forceZirkRecord = true;
  hot->createZirkDaten();
  auto upstream = std::make_unique<mvkNetFliessweg>();
  upstream->addTeilstrecke(hot);
  mvkNetFliessweg path;
  path.setUpstream(std::move(upstream));
  for (ZirkTestPart* p : {a, b, c}) path.addTeilstrecke(segment({p}));
  double disinfection = -1;
  // With no component given the whole path counts, including upstream: 1 + 10 + 100 + 1000. The
  // regular loss is returned, the disinfection loss comes back through the second argument.
  EXPECT_DOUBLE_EQ(path.getZirkPressureLossAfter(nullptr, disinfection), 1111);
  EXPECT_DOUBLE_EQ(disinfection, 2222);
  EXPECT_DOUBLE_EQ(path.getZirkPressureLossAfter(a, disinfection), 1110);
  EXPECT_DOUBLE_EQ(disinfection, 2220);
  // The given component is itself left out. Behind c, the last of the path's own components, only
  // the upstream hot-water pipe with 1000 remains.
  EXPECT_DOUBLE_EQ(path.getZirkPressureLossAfter(c, disinfection), 1000);
}

// The balancing's scope: a segment's losses are taken once, until a component in it changes.
TEST_F(TeilstreckeZirkulationTest, BalancingScopeKeepsLossesUntilAComponentChanges) {
  struct Case {
    const char* name;
    bool scoped, repeats, changeKnown;
    int trunkCalls;           // the shared segment's calculations over two walks of both paths
    int trunkCallsAfterEdit;  // and over the walk after the edit
  };
  // Two walks over two paths meet the shared segment 4 times, and the walk after the edit makes it
  // 5. In a scope one calculation serves them all. If the changed segment is not known, the kept
  // losses of the shared segment are given up too, so it is calculated once more: 2.
  const Case cases[] = {
      {"no scope", false, true, true, 4, 5},
      {"scope", true, true, true, 1, 1},
      {"scope, a component that may not repeat", true, false, true, 4, 5},
      {"scope, the changed component's segment unknown", true, true, false, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZirkTestPart* h = part(kTwRohr, kTwWarm, 1);
    ZirkTestPart* a = part(kTwRohr, kTwZirkulation, 1);
    ZirkTestPart* b = part(kTwRohr, kTwZirkulation, 1);
    for (ZirkTestPart* p : {h, a, b}) p->repeats = c.repeats;
    h->betrieb.dpRohr = 1000;
    a->betrieb.dpRohr = 10;
    b->betrieb.dpRohr = 1;
    mvkNetTeilstrecke* hot = segment({h}, kTwWarm);
    hot->forceZirkRecord = true;
    hot->createZirkDaten();
    mvkNetTeilstrecke* ownA = segment({a});
    std::vector<std::unique_ptr<mvkNetFliessweg>> paths;
    // Both paths get an upstream path of their own, but these contain the same segment hot. Its
    // component h therefore counts the calculations of the shared part.
    for (mvkNetTeilstrecke* own : {ownA, segment({b})}) {
      paths.push_back(std::make_unique<mvkNetFliessweg>());
      auto upstream = std::make_unique<mvkNetFliessweg>();
      upstream->addTeilstrecke(hot);
      paths.back()->setUpstream(std::move(upstream));
      paths.back()->addTeilstrecke(own);
    }
    // An optional, so that the scope can be ended by reset() in the middle of the case and the
    // behaviour without it be checked on the same paths.
    std::optional<ZirkVerlustScope> scope;
    if (c.scoped) scope.emplace();
    double disinfection = 0;
    for (int walk = 0; walk < 2; ++walk) {
      EXPECT_DOUBLE_EQ(paths[0]->getZirkPressureLossAfter(nullptr, disinfection), 1010);
      EXPECT_DOUBLE_EQ(paths[1]->getZirkPressureLossAfter(nullptr, disinfection), 1001);
    }
    EXPECT_EQ(h->pressureCalls, c.trunkCalls);
    // A valve set anew: its segment's temperatures (and losses) are taken again.
    a->betrieb.dpRohr = 20;
    ownA->calcZirkTemperatures();
    // The scope has to be told of the change after the segment is recalculated; the next walk then
    // gives 20 + 1000 = 1020 instead of the kept 1010.
    ZirkVerlustScope::changedIn(c.changeKnown ? ownA : nullptr, a);
    EXPECT_DOUBLE_EQ(paths[0]->getZirkPressureLossAfter(nullptr, disinfection), 1020);
    EXPECT_EQ(h->pressureCalls, c.trunkCallsAfterEdit);
    scope.reset();
    // Taken after the scope has ended: a loss kept in it must not be used any longer, so a single
    // walk calculates the shared segment exactly once.
    const int before = h->pressureCalls;
    paths[1]->getZirkPressureLossAfter(nullptr, disinfection);
    EXPECT_EQ(h->pressureCalls, before + 1) << "no scope: taken again";
  }
}

TEST_F(TeilstreckeZirkulationTest, SizeAndVelocityLimits) {
  C1988Config& config = getC1988Config();
  config.vZirk = 0.456;
  config.vZirkInliner = 1.234;
  mvkNetTeilstrecke* s = segment({part(kTwRohr, kTwZirkulation, 1)});
  struct Case {
    int dnMin;
    bool inliner;
    float own;
    int minDn;
    double velocity;
  };
  // The smallest size is at least 10 and follows the configured minimum above that, but with an
  // inliner it is 10 even for a minimum of 15. A velocity of the segment's own goes before the
  // configured ones, with or without inliner. Results are rounded to two decimals: 0.456 gives
  // 0.46, 2.004 gives 2.0.
  for (const Case& c :
       {Case{12, false, 0, 12, 0.46}, Case{8, false, 0, 10, 0.46}, Case{15, true, 0, 10, 1.23},
        Case{12, true, 0.789f, 10, 0.79}, Case{12, false, 2.004f, 12, 2.0}}) {
    config.zirkDnMin = c.dnMin;
    s->zirkRecord->inliner = c.inliner;
    s->maxZirkVelocity = c.own;
    EXPECT_EQ(s->getMinZirkDn(), c.minDn) << c.dnMin;
    EXPECT_NEAR(s->getMaxZirkVelocity(), c.velocity, 1e-12) << c.own;
  }
  EXPECT_TRUE(s->isZirkBranch());
  // Any ring partner ends the branch property; the segment's own address merely serves as a
  // pointer that is not null.
  s->ringPartner = s;
  EXPECT_FALSE(s->isZirkBranch());
}

TEST_F(TeilstreckeZirkulationTest, LineTypeCodes) {
  C1988Config& config = getC1988Config();
  config.inlinerZirkulation = 1;
  mvkNetTeilstrecke* circulation = segment({part(kTwRohr, kTwZirkulation, 1)});
  mvkNetTeilstrecke* hot = segment({part(kTwRohr, kTwWarm, 1)}, kTwWarm);
  hot->forceZirkRecord = true;
  hot->createZirkDaten();
  mvkNetTeilstrecke* cold = segment({part(kTwRohr, kTwKalt, 1)}, kTwKalt);
  cold->forceZirkRecord = true;
  cold->createZirkDaten();
  config.method = C1988Config::kDin1988_300;
  EXPECT_EQ(getZirkLineTypeCode(circulation), langText("@Zirkulation@PWH-C"));
  // For circulation the suffix follows the inliner mark in the record. It stays set, so the codes
  // of the other method below carry it too.
  circulation->zirkRecord->inliner = 1;
  EXPECT_EQ(getZirkLineTypeCode(circulation), langText("@Zirkulation@PWH-C") + "(i)");
  EXPECT_EQ(getZirkLineTypeCode(hot), langText("@Warmwasser@PWH"));
  // For hot water the suffix follows the pipe instead: it appears as soon as the dimension has an
  // inner pipe.
  hot->dimension.setInner(RohrDimension());
  EXPECT_EQ(getZirkLineTypeCode(hot), langText("@Warmwasser@PWH") + "(i)");
  config.method = C1988Config::kDin1988_3;
  EXPECT_EQ(getZirkLineTypeCode(circulation), langText("@Zirkulation@Z") + "(i)");
  EXPECT_EQ(getZirkLineTypeCode(hot), langText("@Warmwasser@W") + "(i)");
  // A cold-water segment with a record gives an empty code, whereas a missing segment or a missing
  // record gives a question mark.
  EXPECT_EQ(getZirkLineTypeCode(cold), "");
  EXPECT_EQ(getZirkLineTypeCode(nullptr), "?");
  mvkNetTeilstrecke plain;
  // The medium alone is not enough: this segment carries circulation but was never given a record.
  plain.calcRecord.mediumFlags = kTwZirkulation;
  EXPECT_EQ(getZirkLineTypeCode(&plain), "?");
  // Makes sure the text lookup yields something; with empty texts the comparisons above would
  // prove little.
  EXPECT_FALSE(langText("@Zirkulation@PWH-C").empty());
}

TEST_F(TeilstreckeZirkulationTest, InstallationQueries) {
  mvkZirkAnlage installation;
  EXPECT_EQ(getCirculationTemperatureDrop(installation, false), 0);
  ZirkTestPart* heater = part(kTwWassererwaermer, kTwWarm);
  installation.setWassererwaermer(heater);
  EXPECT_EQ(getCirculationTemperatureDrop(installation, true), 0);  // no record
  // The heater lies in no segment here, so its record is created and initialised by hand.
  heater->zirkRecord = std::make_unique<ZirkDaten>();
  heater->zirkRecord->Init();
  // The drop is the configured hot-water temperature minus the outlet temperature in the heater's
  // record, 4.5 K here. The second argument of the query selects the disinfection set with its own
  // configured temperature.
  heater->zirkRecord->betrieb.tAus = getC1988Config().tempHotWater - 4.5;
  heater->zirkRecord->desinfektion.tAus = getC1988Config().tempHotWaterTh - 2;
  EXPECT_DOUBLE_EQ(getCirculationTemperatureDrop(installation, false), 4.5);
  EXPECT_DOUBLE_EQ(getCirculationTemperatureDrop(installation, true), 2);

  mvkNetTeilstrecke* own = segment({part(kTwRohr, kTwZirkulation, 1)});
  mvkNetTeilstrecke* other = segment({part(kTwRohr, kTwZirkulation, 1)});
  mvkNetTeilstrecke* bare = segment({part(kTwRohr, kTwKalt, 1)}, kTwKalt);
  mvkNetFliessweg path;
  path.addTeilstrecke(own);
  path.addTeilstrecke(bare);
  EXPECT_TRUE(isZirkSegmentOf(&path, own));
  EXPECT_FALSE(isZirkSegmentOf(&path, other));
  // Being on the path is not sufficient, the segment also needs a circulation record.
  EXPECT_FALSE(isZirkSegmentOf(&path, bare));  // no circulation record
  EXPECT_FALSE(isZirkSegmentOf(nullptr, own));

  installation.kennzahlen.worstLoss = 5;
  installation.kennzahlen.inlinerCount = 2;
  installation.kennzahlen.worstPath = &path;
  resetZirkResults(installation.kennzahlen);
  EXPECT_EQ(installation.kennzahlen.worstLoss, 0);
  EXPECT_EQ(installation.kennzahlen.inlinerCount, 0);
  EXPECT_EQ(installation.kennzahlen.worstPath, nullptr);

  ZirkTestPart* valve = part(kTwStrangventil);
  installation.addBauteil(heater);
  // Supply components are kept in a list separate from those added with addBauteil, so index 0
  // means the heater in one and the valve in the other.
  installation.supplyBauteile.push_back(valve);
  installation.supplyTeilstrecken.push_back(bare);
  EXPECT_EQ(installation.getBauteil(0), heater);
  EXPECT_EQ(installation.getZirkBauteil(0), valve);
  EXPECT_EQ(installation.getZirkTeilstrecke(0), bare);
  // Each list holds one entry, so -1 and 1 are the nearest invalid indices on either side.
  for (int bad : {-1, 1}) {
    EXPECT_THROW(installation.getBauteil(bad), std::out_of_range) << bad;
    EXPECT_THROW(installation.getZirkBauteil(bad), std::out_of_range) << bad;
    EXPECT_THROW(installation.getZirkTeilstrecke(bad), std::out_of_range) << bad;
  }

  EXPECT_FALSE(netHasSystems());
  setNetContainer(std::make_unique<mvkNetContainer>());
  // An empty container counts the same as none; a circulation installation in it is enough for a
  // yes.
  EXPECT_FALSE(netHasSystems());
  getNetContainer()->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  EXPECT_TRUE(netHasSystems());
}

TEST_F(TeilstreckeZirkulationTest, VolumeFlowsAndVelocity) {
  ZirkDaten record;
  record.Init();
  record.betrieb.massenstrom = 0.1;
  record.betrieb.tAus = 329.15;
  record.desinfektion.massenstrom = -0.2;
  // The density is taken at the mean of inlet and outlet temperature, hence the outlet is changed
  // first so that the two differ.
  EXPECT_DOUBLE_EQ(record.GetVolumenstrom(), 0.1 / waterDensity((record.betrieb.tEin + 329.15) / 2));
  // Inlet and outlet are still equal in this set, so the mean is the inlet temperature. The
  // negative mass flow keeps its sign.
  EXPECT_DOUBLE_EQ(record.GetVolumenstromDesinfektion(), -0.2 / waterDensity(record.desinfektion.tEin));
  RohrDimension dimension;
  // A dimension without a diameter has no flow area; the velocity is then 0 rather than the result
  // of a division by zero.
  EXPECT_EQ(record.GetGeschwindigkeitBetrieb(dimension), 0);
  dimension.innerDiameter = 0.02;
  EXPECT_DOUBLE_EQ(record.GetGeschwindigkeitBetrieb(dimension),
                   record.GetVolumenstrom() / dimension.getFlowArea());
}

TEST_F(TeilstreckeZirkulationTest, InstallationCalculatesSegmentsAndPathSums) {
  mvkZirkAnlage installation;
  ZirkTestPart* pipe = part(kTwRohr, kTwZirkulation, 3);
  pipe->heatLoss = 12;
  pipe->betrieb.dpRohr = 40;
  mvkNetTeilstrecke* s = segment({pipe});
  s->zirkRecord->betrieb.massenstrom = 0.01;
  installation.addTeilstrecke(s);
  mvkNetFliessweg path;
  path.addTeilstrecke(s);
  installation.addFliessweg(&path);
  // One call does both steps in the order they depend on: first the segments, then the path sums,
  // which read the records just filled. The path gets its own record on the way.
  installation.calculateSegments();
  EXPECT_DOUBLE_EQ(s->zirkRecord->betrieb.waermestrom, 12);
  // The component answers no temperature drop, so the fall comes from the segment's heat balance:
  // 12 W at 0.01 kg/s is about 0.29 K.
  EXPECT_LT(s->zirkRecord->betrieb.tAus, s->zirkRecord->betrieb.tEin);
  ASSERT_TRUE(path.getZirkRecord());
  EXPECT_DOUBLE_EQ(path.getZirkRecord()->betrieb.massenstrom, 0.01);
  EXPECT_DOUBLE_EQ(path.getZirkRecord()->betrieb.dpRohr, 40);
}

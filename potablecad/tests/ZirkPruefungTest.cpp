/*
 * Builds small circulation networks in memory and runs the checks for construction, environment,
 * temperatures, valves, pumps and velocity on them. The fixture's helpers create components, join
 * them into segments and segments into flow paths, and enter each in the lists of system_ that the
 * checks read. A check answers through its return value and through German texts in the report
 * list, which the tests search for fragments. Since the search covers the whole list, tests that
 * run a check repeatedly clear it where an older text would mislead. The settings are global, so
 * the fixture saves and restores them.
 */
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "Strangventil.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "ZirkPruefung.h"
#include "ZirkTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records hold kelvin while the tests state °C; this offset converts between them.
constexpr double kZirkPruefungTestKelvin = 273.15;

class ZirkPruefungTest : public ::testing::Test {
 protected:
  // The settings are copied before the body changes them, and the destructor writes that copy
  // back. Simulation and the global ambient change start switched off, so a test that needs them
  // sets them itself.
  ZirkPruefungTest() : saved_(getC1988Config()) {
    initLanguage(0, "de");
    ZirkModus = ZirkModusBeide;
    getC1988Config().zirkSimulation = 0;
    getC1988Config().zirkDeltaT = 0;
    // The feeding hot-water segment of every path.
    hot_ = segment({part(kTwRohr, kTwWarm)}, kTwWarm);
    // The feeding component has 60 °C in regular operation and 75 °C in disinfection. It is
    // created first and takes number 0, so the first component of a test has number 1 and appears
    // as "Nr. 2" in reports.
    setTemperatures(hot_->bauteile[0], 60, 75);
  }
  ~ZirkPruefungTest() override { getC1988Config() = saved_; }

  // Takes ownership in parts_ and returns a plain pointer of the wanted type, valid as long as the
  // fixture. The number is the count of parts so far, so it follows the order of creation across
  // all component types. A wrong type is recorded as a failure, but the part is still stored and
  // the result is null.
  template <typename T>
  T* keep(std::unique_ptr<mvkNetBauteil> made, uint16_t medium) {
    auto* typed = dynamic_cast<T*>(made.get());
    EXPECT_TRUE(typed);
    made->medium = medium;
    made->zirkRecord = std::make_unique<ZirkDaten>();
    made->setNumber(static_cast<int32_t>(parts_.size()));
    parts_.push_back(std::move(made));
    return typed;
  }
  NetTestBauteil* part(uint16_t type, uint16_t medium = kTwZirkulation) {
    return keep<NetTestBauteil>(std::make_unique<NetTestBauteil>(type), medium);
  }
  // A pump is entered in system_.pumpen here, but reaches the component lists only when segment()
  // takes it.
  Pumpe* pump() {
    Pumpe* made = keep<Pumpe>(createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr), kTwZirkulation);
    system_.pumpen.push_back(made);
    return made;
  }
  Strangventil* valve() {
    auto* made = keep<Strangventil>(createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr),
                                    kTwZirkulation);
    system_.strangventile.push_back(made);
    return made;
  }
  Rohr* pipe(int insulation) {
    Rohr* made = keep<Rohr>(makeTestRohr(15), kTwZirkulation);
    made->insulationCode = static_cast<int16_t>(insulation);
    return made;
  }
  // The medium decides whether the segment and its components join the circulation lists or the
  // supply lists. A component that was created but never passed here is in neither component list.
  // Segments are numbered from 0 in order of creation, hot_ being number 0, and the inner diameter
  // is 20 mm.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             uint16_t medium = kTwZirkulation) {
    segments_.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments_.size())));
    mvkNetTeilstrecke* made = segments_.back().get();
    made->zirkRecord = std::make_unique<ZirkDaten>();
    made->dimension.innerDiameter = 0.02;
    for (mvkNetBauteil* component : components) {
      component->owningSegment = made;
      (medium == kTwZirkulation ? system_.zirkBauteile : system_.supplyBauteile).push_back(component);
    }
    (medium == kTwZirkulation ? system_.zirkTeilstrecken : system_.supplyTeilstrecken).push_back(made);
    return made;
  }
  // A flow path of the own segments, fed by the hot-water segment.
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& own, bool fed = true) {
    return addZirkTestPath(system_, paths_, own, fed ? hot_ : nullptr);
  }
  // A circulated path with its pump and check valve.
  mvkNetFliessweg* soundPath() { return path({segment({pump(), part(kTwRueckflussverhinderer)})}); }
  std::string reports() {
    std::string all;
    // The separator keeps a search text from matching across the end of one report and the start
    // of the next.
    for (size_t i = 0; i < system_.getReportList()->getCount(); ++i)
      all += system_.getReportList()->getAt(i).text + "|";
    return all;
  }
  bool reported(const std::string& text) { return reports().find(text) != std::string::npos; }
  // Inlet and outlet get the same temperature; a test that needs them to differ overwrites one
  // afterwards.
  static void setTemperatures(mvkNetBauteil* component, double normal, double disinfection) {
    component->zirkRecord->betrieb.tEin = component->zirkRecord->betrieb.tAus =
        normal + kZirkPruefungTestKelvin;
    component->zirkRecord->desinfektion.tEin = component->zirkRecord->desinfektion.tAus =
        disinfection + kZirkPruefungTestKelvin;
  }

  mvkZirkAnlage system_;
  // These vectors own the network, while system_ and hot_ only point into it. Members are
  // destroyed in reverse order, so paths go before segments and segments before components.
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  mvkNetTeilstrecke* hot_ = nullptr;

 private:
  C1988Config saved_;
};

TEST_F(ZirkPruefungTest, ConstructionCountsPumpsPerPath) {
  path({segment({pump(), pump(), part(kTwRueckflussverhinderer)})});
  path({segment({part(kTwRueckflussverhinderer)})});
  // Two pumps in a path or none at all are reported, yet the check still passes.
  EXPECT_TRUE(checkCirculationConstruction(&system_));
  EXPECT_TRUE(
      reported("Im Fließweg Nr. 1 wurden 2 Umwälzpumpen gefunden!\nFür die Berechnungen darf lediglich "
               "eine Pumpe vorgesehen werden."));
  EXPECT_TRUE(reported("Im Fließweg Nr. 2 wurde keine Umwälzpumpe gefunden!"));
  EXPECT_FALSE(reported("kein Rückflussverhinderer"));
  EXPECT_FALSE(checkCirculationConstruction(nullptr));
}

TEST_F(ZirkPruefungTest, ConstructionRejectsRiserConnectionsAndReportsOddPaths) {
  NetTestBauteil* inlet = part(kTwStrangeingang);
  // The inlet takes the place of the check valve, so this path yields two findings: the component
  // that is not permitted and the missing check valve.
  path({segment({pump(), inlet})});
  // Without the hot-water segment the path consists of circulation segments only, which earns a
  // hint.
  path({segment({pump(), part(kTwRueckflussverhinderer)})}, false);
  EXPECT_FALSE(checkCirculationConstruction(&system_));
  EXPECT_TRUE(reported("Fehler Konstruktion:\nFehler in Warmwasser-/Zirkulationskreisen!"));
  EXPECT_TRUE(reported("Bauteil Nr. " + std::to_string(inlet->getNumber() + 1) +
                       " ist in einer zirkulationsdurchströmten Teilstrecke nicht zulässig."));
  EXPECT_TRUE(reported("Im Fließweg Nr. 1 wurde kein Rückflussverhinderer gefunden!"));
  EXPECT_TRUE(
      reported("Hinweis Konstruktionsprüfung:\nIm Fließweg Nr. 2 wurden nur Zirkulationsteilstrecken"));
  EXPECT_FALSE(reported("Im Fließweg Nr. 1 wurden nur"));
}

TEST_F(ZirkPruefungTest, MissingInsulationStopsOnlyWithoutSimulation) {
  // With the feeding component at number 0, the uninsulated pipe is "Nr. 2" and the insulated one
  // "Nr. 3". Braced lists are evaluated from left to right, so these numbers are fixed.
  segment({pipe(0), pipe(20)});
  for (int simulation : {0, 1}) {
    system_.getReportList()->clear();
    getC1988Config().zirkSimulation = simulation;
    // The same finding is an error that fails the check without simulation and a mere hint with
    // it.
    EXPECT_EQ(checkCirculationEnvironment(&system_), simulation != 0);
    EXPECT_EQ(reported("Fehler Umgebung:\nDämmung am Rohr Nr. 2 ist nicht vorhanden."), simulation == 0);
    EXPECT_EQ(reported("Hinweis Umgebung:\nDämmung am Rohr Nr. 2 ist nicht vorhanden."), simulation != 0);
    EXPECT_FALSE(reported("Rohr Nr. 3 ist nicht"));
    EXPECT_FALSE(reported("Frostgefahr"));
  }
  EXPECT_FALSE(checkCirculationEnvironment(nullptr));
}

TEST_F(ZirkPruefungTest, FrostAndAGlobalAmbientChangeAreHints) {
  pipe(20)->ambientTemperature = 4.9f;
  // pipe() alone does not enter the pipe in the system, so it is fetched back and put into a
  // segment.
  segment({parts_.back().get()});
  getC1988Config().zirkDeltaT = 2;
  EXPECT_TRUE(checkCirculationEnvironment(&system_));
  EXPECT_TRUE(reported("Die Umgebungstemperaturen werden um 2 K global geändert."));
  // 4.9 °C raised by 2 K is no longer frost.
  EXPECT_FALSE(reported("Frostgefahr"));
  getC1988Config().zirkDeltaT = 0;
  EXPECT_TRUE(checkCirculationEnvironment(&system_));
  // Without the global change the bare 4.9 °C counts, which is below 5 °C.
  EXPECT_TRUE(reported("Frostgefahr bei Umgebungstemperaturen kleiner 5°C"));
}

TEST_F(ZirkPruefungTest, TemperaturesCompareRoundedToWholeDegrees) {
  struct Case {
    double pipe;
    double heaterTh;
    bool tooCold;
    bool tooHot;
  } cases[] = {{54.6, 85.4, false, false}, {54.4, 85.6, true, true}};
  for (const Case& c : cases) {
    system_.getReportList()->clear();
    getC1988Config().tempHotWaterTh = c.heaterTh + kZirkPruefungTestKelvin;
    NetTestBauteil* warmest = part(kTwRohr);
    NetTestBauteil* coldest = part(kTwRohr);
    setTemperatures(warmest, 58, 75);
    setTemperatures(coldest, c.pipe, 71);
    path({segment({warmest, coldest})});
    checkCirculationTemperatures(&system_);
    EXPECT_EQ(
        reported("Temperaturunterschreitung im Fließweg Nr. " + std::to_string(paths_.size()) + " (54."),
        c.tooCold)
        << c.pipe;
    EXPECT_EQ(reported("größer als 85 °C (86 °C) nicht zulässig!"), c.tooHot) << c.heaterTh;
    EXPECT_FALSE(reported("Desinfektionsbetrieb"));
    system_.zirkFliesswege.clear();
  }
  checkCirculationTemperatures(nullptr);
}

TEST_F(ZirkPruefungTest, TheLowestComponentTemperatureOfEitherCase) {
  // The flag selects the disinfection set; so far only the feeding component with its 75 °C is
  // present.
  EXPECT_DOUBLE_EQ(getMinCirculationTemperature(&system_, true), 75 + kZirkPruefungTestKelvin);
  system_.supplyBauteile.clear();
  // With no component left, the largest double comes back, so callers must not take the result for
  // a real temperature.
  EXPECT_EQ(getMinCirculationTemperature(&system_, false), std::numeric_limits<double>::max());
  NetTestBauteil* a = part(kTwRohr);
  NetTestBauteil* b = part(kTwVentil);
  setTemperatures(a, 58, 72);
  setTemperatures(b, 60, 69);
  // The outlet alone is now colder than the inlet, so the regular minimum of 57 °C is found only
  // if both ends are compared.
  b->zirkRecord->betrieb.tAus = 57 + kZirkPruefungTestKelvin;
  segment({a, b});
  EXPECT_DOUBLE_EQ(getMinCirculationTemperature(&system_, false), 57 + kZirkPruefungTestKelvin);
  EXPECT_DOUBLE_EQ(getMinCirculationTemperature(&system_, true), 69 + kZirkPruefungTestKelvin);
}

TEST_F(ZirkPruefungTest, CheckValveOpeningPressuresAbove60MbarGiveATip) {
  struct Case {
    double second;
    bool tip;
  } cases[] = {{3000, false}, {4000, true}};
  for (const Case& c : cases) {
    system_.getReportList()->clear();
    system_.zirkFliesswege.clear();
    mvkNetTeilstrecke* first = segment({part(kTwRueckflussverhinderer)});
    mvkNetTeilstrecke* second = segment({part(kTwRueckflussverhinderer)});
    first->zirkRecord->oeffnungsdruck = 3000;
    second->zirkRecord->oeffnungsdruck = c.second;
    // The segments' opening pressures have to be summed into the path before the check runs.
    path({first, second})->sumZirkValues();
    checkCirculationValves(&system_);
    EXPECT_EQ(reported("Feder-Öffnungsdruck > 60 mbar (70 mbar)"), c.tip) << c.second;
  }
}

TEST_F(ZirkPruefungTest, APumpWithMorePathsThanValvesCannotBeBalanced) {
  Pumpe* shared = pump();
  mvkNetTeilstrecke* trunk = segment({shared});
  Strangventil* first = valve();
  path({trunk, segment({first})});
  path({trunk, segment({valve()})});
  // This third path has no regulating valve, which leaves the shared pump with three paths but two
  // valves.
  path({trunk, segment({part(kTwRohr)})});
  Strangventil* alone = valve();
  // The second pump serves a single path, the fourth one, and is reported for that.
  path({segment({pump(), alone})});
  checkCirculationValves(&system_);
  EXPECT_TRUE(reported("Die Zirkulationspumpe Nr. " + std::to_string(shared->getNumber() + 1) +
                       " versorgt mehrere Fließwege (3) mit nicht genügend Strangventilen (2)."));
  EXPECT_TRUE(reported("versorgt lediglich den Fließweg Nr. 4."));
  EXPECT_TRUE(reported("Strangregulierventil Nr. " + std::to_string(first->getNumber() + 1) +
                       ": Kein passendes Ventil gefunden!"));
  // In simulation the pumps are not looked at.
  system_.getReportList()->clear();
  getC1988Config().zirkSimulation = 1;
  checkCirculationValves(&system_);
  EXPECT_FALSE(reported("Zirkulationspumpe"));
}

TEST_F(ZirkPruefungTest, PumpsTakeTheirWorstPathAndWithoutPumpTheCheckFails) {
  EXPECT_FALSE(checkCirculationPumps(&system_, true));
  EXPECT_TRUE(reported("Es befindet sich keine Zirkulationspumpe im Netz!"));
  // A pump without curves and two paths, the second with the larger loss.
  Pumpe* shared = pump();
  mvkNetTeilstrecke* trunk = segment({shared});
  mvkNetTeilstrecke* shortBranch = segment({part(kTwRohr)});
  mvkNetTeilstrecke* longBranch = segment({part(kTwRohr)});
  path({trunk, shortBranch});
  mvkNetFliessweg* worst = path({trunk, longBranch});
  // Regular losses are 1000 and 2000 Pa, and in disinfection only the long branch has a loss, 500
  // Pa. The second path is therefore the worst in both cases. Its losses are set after the path
  // was built, so the check has to read them from the segments.
  shortBranch->zirkRecord->betrieb.dpRohr = 1000;
  longBranch->zirkRecord->betrieb.dpRohr = 2000;
  longBranch->zirkRecord->desinfektion.dpRohr = 500;
  system_.zirkTeilstrecken.clear();  // the recalculation at the end is the installation's own
  system_.supplyTeilstrecken.clear();
  EXPECT_TRUE(checkCirculationPumps(&system_, true));
  EXPECT_EQ(system_.kennzahlen.worstPath, worst);
  EXPECT_EQ(system_.kennzahlen.worstLoss, 2000);
  EXPECT_EQ(shared->normalPath, worst);
  EXPECT_EQ(shared->disinfectionPath, worst);
  // The head is in metres of water, taken as 10000 Pa each: 2000 Pa make 0.2.
  EXPECT_DOUBLE_EQ(shared->head, 2000.0 / 10000);
  EXPECT_FALSE(checkCirculationPumps(nullptr, true));
}

TEST_F(ZirkPruefungTest, VelocitiesAboveTheAllowedOneAreHints) {
  mvkNetTeilstrecke* fast = segment({part(kTwRohr)});
  NetTestBauteil* end = part(kTwRohr);
  mvkNetTeilstrecke* slow = segment({end});
  fast->zirkRecord->betrieb.massenstrom = 0.5;
  slow->zirkRecord->betrieb.massenstrom = 0.01;
  // The temperature matters because the density of water depends on it. At 330 K it is about 985
  // kg/m³, so 0.5 kg/s through 20 mm gives 0.5 / (985 · 0.000314) ≈ 1.62 m/s; the slow segment
  // reaches about 0.03 m/s.
  for (mvkNetTeilstrecke* s : {fast, slow}) s->zirkRecord->betrieb.tEin = s->zirkRecord->betrieb.tAus = 330;
  // Too high a velocity is only reported and does not fail the check; a null system does.
  EXPECT_TRUE(checkCirculationVelocity(&system_));
  EXPECT_TRUE(
      reported("Geschwindigkeit in Teilstrecke " + std::to_string(fast->number + 1) + " beträgt 1.62 m/s."));
  EXPECT_FALSE(reported("Teilstrecke " + std::to_string(slow->number + 1) + " beträgt"));
  EXPECT_FALSE(checkCirculationVelocity(nullptr));
}

}  // namespace

/*
 * Builds one small circulation installation by hand, with known lengths, losses and heat flows,
 * and checks the figures computed from it and the German text summary. The fixture creates
 * components, joins them into segments and the segments into flow paths; its vectors own these
 * objects, while the installation refers to them by raw pointer. A summary takes two calls in a
 * fixed order, computeCirculationFigures and then writeCirculationSummary, as the text reports the
 * figures. The global C1988Config is shared state, which the constructor changes and the
 * destructor puts back.
 */
#include "BauteilTypen.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "Pumpe.h"
#include "ZirkAnlage.h"
#include "ZirkBerechnung.h"
#include "ZirkDaten.h"
#include "ZirkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kZirkZusammenfassungTestKelvin = 273.15;

// One installation: a heater, a hot-water segment of 4 m with a check valve and two circulation paths
// fed by it, one through a 10 m DN 15 segment with the pump, one through a 6 m DN 20 segment with the
// riser valve, each with a check valve.
class ZirkZusammenfassungTest : public ::testing::Test {
 public:
  ZirkZusammenfassungTest() : saved_(getC1988Config()) {
    initLanguage(0, "de");
    C1988Config& config = getC1988Config();
    config.tempHotWater = 60 + kZirkZusammenfassungTestKelvin;
    config.dtZirk = 5;
    config.tempHotWaterTh = 70 + kZirkZusammenfassungTestKelvin;
    config.dtZirkTh = 5;
    config.pressureUnit = 0;  // Pa
    config.inlinerZirkulation = 0;
    NetTestBauteil* heater = part(kTwWassererwaermer, kTwWarm);
    heater->ownName = "TWE Keller";
    heater->zirkRecord = std::make_unique<ZirkDaten>();
    // The temperature drop in the figures comes from these pairs: 333.15 - 329.15 gives 4 K in
    // regular operation, 343.15 - 340.15 gives 3 K for disinfection. Both differ from the
    // configured 5 K, so a mix-up would show.
    heater->zirkRecord->betrieb = {.massenstrom = 0.05, .tEin = 333.15, .tAus = 329.15};
    heater->zirkRecord->desinfektion = {.massenstrom = 0.06, .tEin = 343.15, .tAus = 340.15};
    system_.setWassererwaermer(heater);
    // Has to be built before path() is called, which hands hot_ over as the hot-water part of both
    // flow paths.
    hot_ = segment({pipe(4, kTwWarm), part(kTwRueckflussverhinderer, kTwWarm)}, kTwWarm, 0, 100, 150);
    pump_ = keep<Pumpe>(createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr));
    // The same number keep() has just given by place in parts_: heater 0, pipe 1, check valve 2,
    // pump 3. The summary prints it one higher, as "Zirkulationspumpe Nr. 4".
    pump_->setNumber(3);
    pump_->zirkRecord = std::make_unique<ZirkDaten>();
    pump_->zirkRecord->betrieb = {.massenstrom = 0.02, .tEin = 330.15, .tAus = 330.15};
    pump_->zirkRecord->desinfektion = {.massenstrom = 0.03, .tEin = 340.15, .tAus = 340.15};
    mvkNetTeilstrecke* withPump =
        segment({pipe(10), pump_, part(kTwRueckflussverhinderer)}, kTwZirkulation, 15, 50, 60);
    mvkNetTeilstrecke* withValve =
        segment({pipe(6), part(kTwStrangventil), part(kTwRueckflussverhinderer)}, kTwZirkulation, 20, 30, 40);
    // The losses are crossed on purpose of the check: the second path is worst in regular
    // operation (2500 against 2000 Pa), the first in disinfection (1500 against 1000 Pa), so
    // swapped modes cannot go unnoticed.
    first_ = path({withPump}, 2000, 1500);
    second_ = path({withValve}, 2500, 1000);
    system_.pumpen.push_back(pump_);
    system_.strangventile.push_back(withValve->getBauteile()[1]);
    // The pump pressures in the summary are the losses of these two paths, 2500 Pa through second_
    // and 1500 Pa through first_. With null pointers the summary prints 0 Pa.
    pump_->normalPath = second_;
    pump_->disinfectionPath = first_;
    system_.symmetric = true;
  }
  ~ZirkZusammenfassungTest() override {
    // markInliner() puts the address of a static char into the unique_ptr. It has to be let go
    // here, or the pointer's destructor would try to delete it.
    for (const auto& made : paths_) made->inliner.release();  // never a system of their own
    getC1988Config() = saved_;
  }

  // Takes ownership of a component and numbers it from 0 by its place in parts_. The returned
  // pointer stays valid as parts_ grows, because the vector moves the unique_ptr and not the
  // object. A wrong type is recorded as a test failure and returns null.
  template <typename T>
  T* keep(std::unique_ptr<mvkNetBauteil> made) {
    auto* typed = dynamic_cast<T*>(made.get());
    EXPECT_TRUE(typed);
    made->setNumber(static_cast<int32_t>(parts_.size()));
    parts_.push_back(std::move(made));
    return typed;
  }
  NetTestBauteil* part(uint16_t type, uint16_t medium = kTwZirkulation) {
    NetTestBauteil* made = keep<NetTestBauteil>(std::make_unique<NetTestBauteil>(type));
    made->medium = medium;
    return made;
  }
  NetTestBauteil* pipe(float length, uint16_t medium = kTwZirkulation) {
    NetTestBauteil* made = part(kTwRohr, medium);
    made->length = length;
    return made;
  }
  // Only the components of circulation segments join zirkBauteile. The hot-water pipe and its
  // check valve are therefore not among the 6 components of the summary (3 + 3), although that
  // check valve is one of the 3 counted by the figures.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, uint16_t medium, int dn,
                             double heatFlow, double heatFlowDesinfektion) {
    mvkNetTeilstrecke* made = addNetTestZirkSegment(system_, segments_, components, medium);
    made->dimension.dn = dn;
    made->zirkRecord->betrieb.waermestrom = heatFlow;
    made->zirkRecord->desinfektion.waermestrom = heatFlowDesinfektion;
    if (medium == kTwZirkulation)
      system_.zirkBauteile.insert(system_.zirkBauteile.end(), components.begin(), components.end());
    return made;
  }
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& own, double loss, double lossDesinfektion) {
    mvkNetFliessweg* made = addZirkTestPath(system_, paths_, own, hot_);
    made->getCalcRecord()->betrieb.dpGesamt = loss;
    made->getCalcRecord()->desinfektion.dpGesamt = lossDesinfektion;
    return made;
  }
  // Marks the flow path as carrying a pipe-in-pipe system; only the pointer is looked at.
  static void markInliner(mvkNetFliessweg* path) {
    // One byte serves for several paths, since the count goes by flow path and not by distinct
    // address. A marked path must be released before it is marked again, because reset() deletes
    // the pointer it held.
    static char placeholder;
    path->inliner.reset(reinterpret_cast<InlinerSystem*>(&placeholder));
  }
  // Returns a reference to the installation's own list, so a later call changes what it shows.
  // hasLine() searches the same list and needs this to have run first.
  const std::vector<std::string>& summary() {
    computeCirculationFigures(&system_);
    writeCirculationSummary(&system_);
    return *system_.getTextList();
  }
  bool hasLine(const std::string& line) {
    const std::vector<std::string>& lines = *system_.getTextList();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Converts m³/s to l/h by 1000 litres times 3600 seconds: 0.00002 m³/s gives "72.00 l/h". The
  // callers pass the record's own volume flow, so the expected text does not repeat how that is
  // derived.
  static std::string pumpFlow(double volumeFlow) {
    char text[64];
    std::snprintf(text, sizeof text, "Pumpenförderstrom: %5.2f l/h", volumeFlow * 3600000.0);
    return text;
  }

  mvkZirkAnlage system_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
  mvkNetTeilstrecke* hot_ = nullptr;
  Pumpe* pump_ = nullptr;
  mvkNetFliessweg* first_ = nullptr;
  mvkNetFliessweg* second_ = nullptr;

 private:
  C1988Config saved_;
};

TEST_F(ZirkZusammenfassungTest, FiguresGatherBothSegmentListsAndTheWorstPaths) {
  computeCirculationFigures(&system_);
  const ZirkKennzahlen& figures = system_.kennzahlen;
  EXPECT_EQ(figures.worstPath, second_);
  EXPECT_EQ(figures.worstLoss, 2500);
  EXPECT_EQ(figures.worstPathDesinfektion, first_);
  EXPECT_EQ(figures.worstLossDesinfektion, 1500);
  EXPECT_EQ(figures.zirkLength, 16);
  EXPECT_EQ(figures.hotLength, 4);
  // One area serves for both volumes because the fixture sets different dn values but leaves the
  // segments with equal cross-sections. The summary's 6.3 and 5.0 litres follow from the same
  // area, about 0.000314 m², times 20 m and 16 m.
  const double area = hot_->dimension.getFlowArea();
  EXPECT_DOUBLE_EQ(figures.zirkVolume, 16 * area);
  EXPECT_DOUBLE_EQ(figures.hotVolume, 4 * area);
  // A flow path's circulation length runs from the heater: the hot-water part and its own.
  EXPECT_EQ(figures.minPathLength, 10);
  EXPECT_EQ(figures.maxPathLength, 14);
  // The hot-water segment has dn 0, so a minimum of 15 shows that the sizes come from the
  // circulation segments alone.
  EXPECT_EQ(figures.minSize, 15);
  EXPECT_EQ(figures.maxSize, 20);
  EXPECT_EQ(figures.checkValveCount, 3);
  EXPECT_EQ(figures.inlinerCount, 0);
  // Heat flows are summed over hot water and circulation: 100 + 50 + 30 = 180 W, and 150 + 60 + 40
  // = 250 W for disinfection.
  EXPECT_EQ(figures.heatFlow, 180);
  EXPECT_EQ(figures.heatFlowDesinfektion, 250);
  EXPECT_NEAR(figures.temperatureDrop, 4, 1e-9);
  EXPECT_NEAR(figures.temperatureDropDesinfektion, 3, 1e-9);
  EXPECT_EQ(figures.heaterFlow, system_.getWassererwaermer()->zirkRecord->GetVolumenstrom());
  EXPECT_EQ(figures.heaterFlowDesinfektion,
            system_.getWassererwaermer()->zirkRecord->GetVolumenstromDesinfektion());
  // Gathered afresh: a second run does not add to the first.
  computeCirculationFigures(&system_);
  EXPECT_EQ(system_.kennzahlen.zirkLength, 16);
  EXPECT_EQ(system_.kennzahlen.checkValveCount, 3);
}

TEST_F(ZirkZusammenfassungTest, SummaryLinesAsWritten) {
  const std::vector<std::string> expected = {
      "TWE Keller",
      "",
      "Technische Daten:",
      "-----------------------------------",
      "",
      "Netzaufbau: Symmetrisches Netz",
      "",
      "Wärmestrom über Rohrwandung im regulären Betrieb mit 60.0/55.0°C:",
      "Q = 180 W",
      "",
      "Wärmestrom über Rohrwandung für thermische Desinfektion mit 70.0/65.0°C:",
      "Q = 250 W",
      "",
      "Zirkulationspumpe Nr. 4:",
      "",
      "Ergebnisse im regulären Betrieb mit 60.0/55.0°C:",
      pumpFlow(pump_->zirkRecord->GetVolumenstrom()),
      "Pumpendruck:       2500 Pa",
      "",
      "Ergebnisse für thermische Desinfektion mit 70.0/65.0°C:",
      pumpFlow(pump_->zirkRecord->GetVolumenstromDesinfektion()),
      "Pumpendruck:      1500 Pa",
      "",
      "Die Zirkulationsanlage enthält insgesamt:",
      "-----------------------------------",
      " - 2 Fließwege",
      " - 2 Teilstrecken",
      " - 6 Bauteile",
      "",
      "Summe der Rohrlängen:",
      "-----------------------------------",
      " - WW und Zirkulation:     20.0 m",
      " - Zirkulation:     16.0 m",
      "",
      "min./max. Fließweglängen :",
      "-----------------------------------",
      " - von 10.0 bis 14.0 m",
      "",
      "min. und max. Nennweiten:",
      "-----------------------------------",
      " - von DN 15 bis DN 20",
      "",
      "Anzahl spezieller Bauteile",
      "-----------------------------------",
      " - Anzahl Pumpen: 1 ",
      " - Anzahl Strangregulierventile: 1",
      " - Anzahl Rückflussvehinderer: 3",
      "",
      "Anlagenvolumen (Rohrleitungen)",
      "-----------------------------------",
      " - Volumen (WW/Z): 6.3 Liter ",
      " - Volumen (Z): 5.0 Liter ",
      "",
      "Ungünstigster Fließweg:",
      "-----------------------------------",
      " - Fließweg Nr. 2",
      " - Fließweg Nr. 1 (th. Desinfektion)",
  };
  EXPECT_EQ(summary(), expected);
  // Written afresh each time.
  EXPECT_EQ(summary().size(), expected.size());
}

TEST_F(ZirkZusammenfassungTest, EdgeCasesOfTheSummary) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the fixture as an argument.
    // They reach its members through the base class, which is why those are public and not
    // protected.
    void (*change)(ZirkZusammenfassungTest&);
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  // Without flow paths or segments the minimum and maximum keep their start values, and the
  // summary prints these limits of float and int as they are; the 0.0 is the smallest positive
  // float at one decimal. A worst path needs a loss above 0, so its block disappears when the
  // losses are 0, and the disinfection line disappears by itself.
  const Case cases[] = {
      {"no pump",
       [](ZirkZusammenfassungTest& t) { t.system_.pumpen.clear(); },
       {" - Anzahl Pumpen: 0 "},
       {"Zirkulationspumpe Nr. 4:", "Pumpendruck:       2500 Pa"}},
      {"pump without critical paths",
       [](ZirkZusammenfassungTest& t) { t.pump_->normalPath = t.pump_->disinfectionPath = nullptr; },
       {"Pumpendruck:       0 Pa", "Pumpendruck:      0 Pa"},
       {}},
      {"unsymmetric",
       [](ZirkZusammenfassungTest& t) { t.system_.symmetric = false; },
       {"Netzaufbau: Unsymmetrisches Netz"},
       {}},
      {"no flow path",
       [](ZirkZusammenfassungTest& t) { t.system_.zirkFliesswege.clear(); },
       {" - von 340282346638528859811704183484516925440.0 bis 0.0 m", " - 0 Fließwege"},
       {"Ungünstigster Fließweg:"}},
      {"no circulation segment",
       [](ZirkZusammenfassungTest& t) { t.system_.zirkTeilstrecken.clear(); },
       {" - von DN 2147483647 bis DN -2147483648", " - 0 Teilstrecken"},
       {}},
      {"all losses 0",
       [](ZirkZusammenfassungTest& t) {
         for (mvkNetFliessweg* p : t.system_.zirkFliesswege) p->getCalcRecord()->Reset();
       },
       {" - Anzahl Rückflussvehinderer: 3"},
       {"Ungünstigster Fließweg:", " - Fließweg Nr. 2"}},
      {"no disinfection loss",
       [](ZirkZusammenfassungTest& t) {
         for (mvkNetFliessweg* p : t.system_.zirkFliesswege) p->getCalcRecord()->desinfektion.dpGesamt = 0;
       },
       {"Ungünstigster Fließweg:", " - Fließweg Nr. 2"},
       {" - Fließweg Nr. 1 (th. Desinfektion)"}},
      {"pipe-in-pipe on with two systems",
       [](ZirkZusammenfassungTest& t) {
         getC1988Config().inlinerZirkulation = 1;
         markInliner(t.first_);
         markInliner(t.second_);
       },
       {" - Anzahl Rohr-in-Rohr Systeme: 2"},
       {}},
      {"pipe-in-pipe on without systems",
       [](ZirkZusammenfassungTest&) { getC1988Config().inlinerZirkulation = 1; },
       {},
       {" - Anzahl Rohr-in-Rohr Systeme: 0"}},
      {"pipe-in-pipe off with a system",
       [](ZirkZusammenfassungTest& t) { markInliner(t.first_); },
       {},
       {" - Anzahl Rohr-in-Rohr Systeme: 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZirkZusammenfassungTest& fixture = *this;
    const C1988Config config = getC1988Config();
    const std::vector<mvkNetFliessweg*> paths = system_.zirkFliesswege;
    const std::vector<mvkNetTeilstrecke*> segments = system_.zirkTeilstrecken;
    const std::vector<mvkNetBauteil*> pumps = system_.pumpen;
    c.change(fixture);
    summary();
    for (const std::string& line : c.present) EXPECT_TRUE(hasLine(line)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(hasLine(line)) << line;
    // Back to the fixture's installation.
    getC1988Config() = config;
    system_.zirkFliesswege = paths;
    system_.zirkTeilstrecken = segments;
    system_.pumpen = pumps;
    system_.symmetric = true;
    pump_->normalPath = second_;
    pump_->disinfectionPath = first_;
    // Goes through the saved copy, which still holds the flow paths a case has taken off the
    // installation. The placeholders must be gone before the next case marks the same paths again.
    for (mvkNetFliessweg* p : paths) p->inliner.release();
    first_->getCalcRecord()->betrieb.dpGesamt = 2000;
    first_->getCalcRecord()->desinfektion.dpGesamt = 1500;
    second_->getCalcRecord()->betrieb.dpGesamt = 2500;
    second_->getCalcRecord()->desinfektion.dpGesamt = 1000;
  }
}

TEST_F(ZirkZusammenfassungTest, NullInstallationAndInlinerCount) {
  computeCirculationFigures(nullptr);
  writeCirculationSummary(nullptr);
  EXPECT_EQ(countInlinerSystems(system_), 0);
  markInliner(second_);
  // The configuration switch inlinerZirkulation is 0 here, so the count does not depend on it. The
  // switch matters for whether the summary has a line about these systems.
  EXPECT_EQ(countInlinerSystems(system_), 1);
  computeCirculationFigures(&system_);
  EXPECT_EQ(system_.kennzahlen.inlinerCount, 1);
}

}  // namespace

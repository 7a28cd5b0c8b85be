#include "GasEigenschaften.h"
#include "GasKonstruktionPruefung.h"
#include "GasPruefAnlage.h"
#include "mvkGasBauteile.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

using gastest::PruefStart;
using gastest::TestStrecke;
using gastest::TestTeil;

class GasKonstruktion : public gastest::PruefAnlage {
 protected:
  // A part with two connections on the segment, linked behind the one before (connection 1 to 0).
  template <class T, class... Args>
  T* folgt(TestStrecke& s, Args&&... args) {
    T* part = s.add<T>(std::forward<Args>(args)...);
    gastest::addPoint(*part, 0, 0, 0);
    gastest::addPoint(*part, 100, 0, 0);
    if (before_) {
      before_->getAnschluss(1)->neighbour = part;
      part->getAnschluss(0)->neighbour = before_;
    }
    before_ = part;
    return part;
  }
  // The segment's appliances and connected load in m³/h.
  static void last(TestStrecke& s, int count, double flow) {
    s.segment.lastAnzahl = count;
    s.segment.kleineLasten = flow * GasNormheizwert();
  }
  // Parts behind the last one: pipes of the lengths (0: a cock), then a monitor when asked.
  void bisZumMonitor(TestStrecke& s, const std::vector<double>& between, bool monitor) {
    for (double length : between)
      if (length > 0)
        folgt<gastest::TestRohr>(s, length);
      else
        folgt<TestTeil>(s, "mvkGasHahn");
    if (monitor) folgt<mvkGasGS>(s)->sizeIndex = 2;
  }
  // The placement check gives the error (null: no message about the part) and fails with it.
  void platzierungPruefen(const char* about, const char* error) {
    const bool ok = GasGSPlatzierungPruefen();
    EXPECT_EQ(messages(about).size(), error ? 1u : 0u) << (error ? error : about);
    if (error) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(hasMessage(error)) << error;
    }
  }
  mvkNetBauteil* before_ = nullptr;
};

TEST_F(GasKonstruktion, AppliancesAndFlowPathEnds) {
  struct Case {
    int socket;
    double load, maximum;
    bool ok;
    const char* text;
    double maximumAfter;
  } cases[] = {{1, 13.0, 0, true, nullptr, 0},
               {1, 13.1, 0, false, "mit Qb = 13.10 kW\nseine max. zulässige Belastung (13.00 kW)", 13.0},
               {0, 0.0, 0, true, "hat eine Belastung von 0.00 kW", 0},
               {0, 21.0, 20.0, false, "mit Qb = 21.00 kW", 20.0}};
  for (const Case& c : cases) {
    leeren();
    TestStrecke& s = strecke();
    auto* appliance = s.add<mvkGasVerbraucher>();
    appliance->gasSocket = c.socket;
    appliance->nominalLoad = c.load;
    appliance->maximumLoad = c.maximum;
    weg({&s});
    EXPECT_EQ(GasVerbraucherPruefen(), c.ok) << c.load;
    EXPECT_EQ(anlage_.messages().getCount(), c.text ? 1u : 0u) << c.load;
    if (c.text) {
      EXPECT_TRUE(hasMessage(c.text)) << c.text;
    }
    EXPECT_DOUBLE_EQ(appliance->maximumLoad, c.maximumAfter);
  }
  leeren();
  TestStrecke& open = strecke();
  open.add<TestTeil>("mvkGasAusgang");
  weg({&open});
  EXPECT_FALSE(GasVerbraucherPruefen());
  EXPECT_TRUE(hasMessage("Der Strangausgang des Strömungsweges Nr. 1 ist noch nicht verknüpft."));
}

TEST_F(GasKonstruktion, AMonitorDirectlyBehindTheHouseEntryWhereTheFlowNeedsOne) {
  struct Case {
    int appliances;
    double flow;
    std::vector<double> between;  // pipe lengths before the monitor (0: a cock)
    bool monitor;
    const char* error;  // null: none about the house entry
  } cases[] = {
      {1, 12.8, {0.4}, true, nullptr},
      {1, 12.8, {0.6}, true, "Es ist ein Gasströmungswächter nach der Hauptabsperreinrichtung Nr. 3"},
      {1, 12.8, {0.2, 0}, true, nullptr},
      {1, 12.8, {0.2, 0, 0}, true, "Es ist kein Gasströmungswächter nach der Hauptabsperreinrichtung Nr. 3"},
      {1, 12.8, {0.2}, false, "Es ist kein Gasströmungswächter nach der Hauptabsperreinrichtung Nr. 3"},
      {1, 12.85, {0.2}, false, nullptr},
      {2, 16.0, {0.2}, false, "Es ist kein Gasströmungswächter"},
      {2, 16.04, {0.2}, false, "Es ist kein Gasströmungswächter"},
      {2, 16.1, {0.2}, false, nullptr},
      {0, 1.0, {0.2}, false, nullptr},
  };
  settings().verfahren = kGasTrgi;
  for (const Case& c : cases) {
    leeren();
    before_ = nullptr;
    TestStrecke& s = strecke();
    last(s, c.appliances, c.flow);
    folgt<PruefStart>(s, 2300.0)->setNumber(3);
    bisZumMonitor(s, c.between, c.monitor);
    weg({&s});
    platzierungPruefen("Hauptabsperreinrichtung", c.error);
  }
}

TEST_F(GasKonstruktion, AMonitorDownstreamMustBeSmallerThanTheOneBefore) {
  for (int second : {2, 1}) {
    leeren();
    before_ = nullptr;
    TestStrecke& a = strecke();
    TestStrecke& b = strecke();
    last(a, 2, 20.0);
    last(b, 1, 20.0);
    folgt<mvkGasGS>(a)->sizeIndex = 2;
    auto* downstream = folgt<mvkGasGS>(b);
    downstream->sizeIndex = second;
    downstream->setNumber(9);
    weg({&a, &b});
    EXPECT_EQ(GasGSPlatzierungPruefen(), second != 2);
    EXPECT_EQ(hasMessage("Der Zusatz-Gasströmungswächter Nr. 9 hat einen vorgeschalteten GS"), second == 2);
  }
}

TEST_F(GasKonstruktion, AMonitorWithoutSizeForTheFlowCannotCount) {
  struct Case {
    bool regulator;  // else a flow monitor
    double nominal;  // m³/h, 0: no size found
  } cases[] = {{false, 0}, {false, 6}, {true, 0}, {true, 6}};
  settings().verfahren = kGasTrgi;
  for (const Case& c : cases) {
    leeren();
    before_ = nullptr;
    TestStrecke& s = strecke();
    last(s, 1, 20.04);
    mvkNetBauteil* monitor = nullptr;
    if (c.regulator) {
      auto* regler = folgt<mvkGasDruckregler>(s);
      regler->builtInMonitor = 1;
      regler->monitorNominalFlow = c.nominal;
      monitor = regler;
    } else {
      auto* gs = folgt<mvkGasGS>(s);
      gs->sizeIndex = c.nominal > 0 ? 2 : -1;
      monitor = gs;
    }
    monitor->setNumber(6);
    weg({&s});
    EXPECT_EQ(GasGSPlatzierungPruefen(), c.nominal > 0) << c.regulator;
    EXPECT_EQ(messages("Der Gasströmungswächters Nr 6 kann nicht berücksichtigt werden").size(),
              c.nominal > 0 ? 0u : 1u)
        << c.regulator;
    if (c.nominal == 0) {
      EXPECT_TRUE(hasMessage("kein GS für den Summenvolumenstrom 20.0 m³/h gefunden!"));
    }
  }
}

TEST_F(GasKonstruktion, AMonitorDirectlyBehindTheRegulatorWhereTheFlowNeedsOne) {
  struct Case {
    double flow;
    bool builtIn, monitorUpstream;
    std::vector<double> between;  // pipe lengths before the monitor (0: a cock)
    bool monitor;
    const char* error;  // null: none about the regulator
  } cases[] = {
      {12.8, false, false, {0.4}, true, nullptr},
      {12.8, false, false, {0.6}, true, "Es ist ein Gasströmungswächter nach dem Gasdruckregler Nr. 5"},
      {12.8,
       false,
       false,
       {0.2, 0, 0},
       true,
       "Es ist kein Gasströmungswächter nach dem Gasdruckregler Nr. 5"},
      {12.8, false, false, {0.2}, false, "Es ist kein Gasströmungswächter nach dem Gasdruckregler Nr. 5"},
      {12.85, false, false, {0.2}, false, nullptr},
      {12.8, true, false, {0.2}, false, nullptr},
      {12.8, false, true, {0.2}, false, nullptr},
  };
  settings().verfahren = kGasTrgi;
  for (const Case& c : cases) {
    leeren();
    before_ = nullptr;
    TestStrecke& feed = strecke();
    TestStrecke& s = strecke();
    last(feed, 1, c.flow);
    last(s, 1, c.flow);
    if (c.monitorUpstream) folgt<mvkGasGS>(feed)->sizeIndex = 4;
    auto* regler = folgt<mvkGasDruckregler>(s);
    regler->setNumber(5);
    regler->builtInMonitor = c.builtIn ? 1 : 0;
    regler->monitorNominalFlow = c.builtIn ? 16.0 : 0.0;
    bisZumMonitor(s, c.between, c.monitor);
    weg({&feed, &s});
    platzierungPruefen("nach dem Gasdruckregler", c.error);
  }
}

TEST_F(GasKonstruktion, AnApplianceBehindTheMeterIsSecuredByAMonitor) {
  struct Case {
    double applianceFlow;
    bool monitorBetween;
    bool unsecured;
  } cases[] = {{5.0, false, true}, {13.0, false, false}, {5.0, true, false}};
  settings().verfahren = kGasTrgi;
  for (const Case& c : cases) {
    leeren();
    before_ = nullptr;
    TestStrecke& metered = strecke();
    TestStrecke& middle = strecke();
    TestStrecke& end = strecke();
    last(metered, 2, 20.0);  // above the range: the meter itself needs no monitor
    last(middle, 2, 20.0);
    last(end, 1, c.applianceFlow);
    folgt<TestTeil>(metered, "mvkGasZaehler");
    if (c.monitorBetween) folgt<mvkGasGS>(middle)->sizeIndex = 4;
    end.add<mvkGasVerbraucher>();
    weg({&metered, &middle, &end});
    // Only an error, the placement stays accepted.
    EXPECT_TRUE(GasGSPlatzierungPruefen()) << c.applianceFlow << c.monitorBetween;
    EXPECT_EQ(hasMessage("Strömungsweg Nr. 1 ist am Verbraucher nicht aktiv gesichert"), c.unsecured)
        << c.applianceFlow << c.monitorBetween;
    EXPECT_EQ(anlage_.messages().getCount(), c.unsecured ? 1u : 0u);
  }
}

TEST_F(GasKonstruktion, PipePiecesNoLongerThanTheSearchRadius) {
  for (double radius : {5.0, 4.9}) {
    leeren();
    net_->searchRadius = radius;
    TestStrecke& s = strecke();
    s.add<gastest::TestRohr>(0.005)->setNumber(4);
    weg({&s});
    EXPECT_EQ(GasKonstruktionPruefen(), 0);
    EXPECT_EQ(hasMessage("Rohrstück (Nr. 4) mit einer Länge (5.00 mm) kleiner als Suchradius"),
              radius == 5.0);
    if (radius == 5.0) {
      EXPECT_TRUE(hasMessage("sehr dicht nebeneinander positionierte Abzweige sein."));
    }
  }
}

TEST_F(GasKonstruktion, RegulatorsPerFlowPath) {
  struct Case {
    int first, second;  // regulators on the two flow paths
    int result;
    bool tooMany, before;
  } cases[] = {
      {2, 0, 1, true, false}, {1, 0, 1, false, true}, {1, 1, 0, false, false}, {0, 0, 0, false, false}};
  for (const Case& c : cases) {
    leeren();
    TestStrecke& a = strecke();
    TestStrecke& b = strecke();
    for (int i = 0; i < c.first; ++i) a.add<TestTeil>("mvkGasDruckregler");
    for (int i = 0; i < c.second; ++i) b.add<TestTeil>("mvkGasDruckregler");
    weg({&a});
    weg({&b});
    EXPECT_EQ(GasKonstruktionPruefen(), c.result) << c.first << c.second;
    EXPECT_EQ(hasMessage("Im Strömungsweg 1 befinden sich 2 Druckregler."), c.tooMany);
    EXPECT_EQ(hasMessage("Es wurde ein Verbraucher zwischen Druckregler und HAE angeschlossen"), c.before);
  }
}

TEST_F(GasKonstruktion, ARingMainCarriesNoRegulatorMonitorDeviceMeterOrInlet) {
  struct Case {
    const char* role;
    const char* text;
  } cases[] = {{"mvkGasDruckregler", "ein Druckregler (DR)"},
               {"mvkGasGS", "ein Gasströmungswächter (GS)"},
               {"mvkGasTAE", "eine Thermische Absperreinrichtung (TAE)"},
               {"mvkGasZaehler", "ein Gaszähler (GZ)"},
               {"mvkGasHahn", nullptr}};
  for (const Case& c : cases) {
    leeren();
    TestStrecke& feed = strecke();
    TestStrecke& shared = strecke();
    TestStrecke& left = strecke();
    TestStrecke& right = strecke();
    shared.add<TestTeil>(c.role);
    feed.add<TestTeil>(c.role);  // not on every way: allowed
    weg({&feed, &left, &shared}, {&right, &shared});
    EXPECT_EQ(GasRingleitungPruefen(), c.text ? 1 : 0) << c.role;
    // Once per way.
    EXPECT_EQ(messages("Ringleitungen nicht zugelassen").size(), c.text ? 2u : 0u) << c.role;
    if (c.text) {
      EXPECT_TRUE(hasMessage(c.text));
    }
  }
}

TEST_F(GasKonstruktion, MetersNeedAMonitorInFrontWhereTheFlowNeedsOne) {
  struct Case {
    bool monitorBefore, meter;
    bool ok;
    const char* text;
  } cases[] = {{false, true, false, "Es ist kein Gasströmungswächter vor dem Gaszähler Nr. 8"},
               {true, true, true, nullptr},
               {false, false, true, "Es ist kein Gaszähler im Strömungsweg Nr. 1 vorgesehen."}};
  settings().verfahren = kGasTrgi;
  for (const Case& c : cases) {
    leeren();
    before_ = nullptr;
    TestStrecke& a = strecke();
    TestStrecke& b = strecke();
    last(a, 1, 5.0);
    last(b, 1, 5.0);
    if (c.monitorBefore) folgt<mvkGasGS>(a)->sizeIndex = 2;
    if (c.meter) folgt<TestTeil>(b, "mvkGasZaehler")->setNumber(8);
    weg({&a, &b});
    EXPECT_EQ(GasGSPlatzierungPruefen(), c.ok) << c.monitorBefore << c.meter;
    EXPECT_EQ(anlage_.messages().getCount(), c.text ? 1u : 0u) << c.monitorBefore << c.meter;
    if (c.text) {
      EXPECT_TRUE(hasMessage(c.text)) << c.text;
    }
  }
}

TEST_F(GasKonstruktion, AThermalShutOffDeviceInFrontOfTheAppliance) {
  for (bool device : {true, false}) {
    leeren();
    before_ = nullptr;
    TestStrecke& s = strecke();
    folgt<TestTeil>(s, "mvkGasHahn");
    auto* tae = device ? folgt<mvkGasTAE>(s) : nullptr;
    if (tae) tae->gkh = 1;
    auto* appliance = s.add<mvkGasVerbraucher>();
    gastest::addPoint(*appliance, 0, 0, 0);
    appliance->getAnschluss(0)->neighbour = before_;
    before_->getAnschluss(1)->neighbour = appliance;
    appliance->setNumber(12);
    weg({&s});
    EXPECT_EQ(GasTAEPruefen(), device);
    EXPECT_EQ(hasMessage("Der Verbraucher Nr. 12 hat keine vorgeschaltete Thermische Absperreinrichtung"),
              !device);
    GasTAEVorgabeSetzen();
    if (tae) {
      EXPECT_EQ(tae->variantFlag, 1);
    }
  }
}

}  // namespace
}  // namespace fuelnet

/*
 * Tests how pressure stages are set along the flow paths and how the finished pressures are
 * checked against the limits of the selected method. Both functions return a bool and put their
 * findings into the plant's message list. The tests compare the two separately, because a message
 * can appear while the result stays true. The stage tests feed the network through a start part
 * with a supply pressure, whereas the check tests write pressures and changes directly. Tables of
 * cases call leeren() first, since the expected message counts hold for a single case.
 */
#include "GasDruckpruefung.h"
#include "GasNetzVorbereitung.h"
#include "GasPruefAnlage.h"

#include <gtest/gtest.h>

namespace fuelnet {
namespace {

using gastest::PruefStart;
using gastest::TestStrecke;
using gastest::TestTeil;

class GasDruckstufen : public gastest::PruefAnlage {};

TEST_F(GasDruckstufen, TheSupplyPressureMustReachTheMethodsMinimum) {
  // The limit itself passes: 2100 Pa is enough under TRGI and 5000 Pa under TRF, and 1 Pa less
  // fails. Under ÖVGW even a supply of 0 gives no message.
  struct Case {
    int method;
    double supply;
    const char* printed;  // empty: no message
  } cases[] = {{kGasTrgi, 2100, ""},
               {kGasTrgi, 2099, "21 mbar"},
               {kGasTrf, 4999, "50 mbar"},
               {kGasTrf, 5000, ""},
               {kGasOevgw, 0, ""}};
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = c.method;
    TestStrecke& s = strecke(0);
    s.add<PruefStart>(c.supply);
    weg({&s});
    const bool expectOk = *c.printed == '\0';
    EXPECT_EQ(GasDruckstufenSetzen(), expectOk) << c.supply;
    EXPECT_EQ(hasMessage("ist kleiner als der min. zul. Druck"), !expectOk) << c.supply;
    if (!expectOk) {
      EXPECT_TRUE(hasMessage(c.printed)) << c.supply;
    }
    // The stage pressure is set even when the supply is reported as too low.
    EXPECT_DOUBLE_EQ(s.segment.getBetriebsdruck(0), c.supply);
  }
}

TEST_F(GasDruckstufen, ARegulatorStartsAStageBehindItsSegment) {
  settings().verfahren = kGasTrgi;
  TestStrecke& a = strecke(0);
  TestStrecke& b = strecke(0);
  TestStrecke& c = strecke(0);
  a.add<PruefStart>(2300);
  // The regulator is set to 2500 Pa but fed with 2300 Pa, which gives the one error. Its setting
  // is applied all the same, though only from the next segment on; its own segment keeps 2300 Pa.
  b.add<TestTeil>("mvkGasDruckregler")->druck = 2500;
  weg({&a, &b, &c});
  EXPECT_FALSE(GasDruckstufenSetzen());
  EXPECT_DOUBLE_EQ(a.segment.getBetriebsdruck(0), 2300);
  EXPECT_DOUBLE_EQ(b.segment.getBetriebsdruck(0), 2300);
  EXPECT_DOUBLE_EQ(c.segment.getBetriebsdruck(0), 2500);
  EXPECT_EQ(messages("von 25 mbar ist größer als der am Hausanschluss eingestellte Druck von 23 mbar").size(),
            1u);
}

TEST_F(GasDruckstufen, NoNetworkStartLeavesStagePressureZeroWithoutMessage) {
  // The 5000 Pa given to the segment do not count as a supply; without a PruefStart part the stage
  // pressure reads 0.
  TestStrecke& a = strecke(5000);
  weg({&a});
  EXPECT_TRUE(GasDruckstufenSetzen());
  EXPECT_DOUBLE_EQ(a.segment.getBetriebsdruck(0), 0);
  EXPECT_EQ(anlage_.messages().getCount(), 0u);
}

TEST_F(GasDruckstufen, ThePressureAtTheApplianceHasAnUpperLimitPerMethod) {
  // With 100 Pa to the mbar, the failing supplies lie 1 Pa above their limits, such as 10001 Pa
  // against 100 mbar, and 10000 Pa still passes.
  struct Case {
    int method;
    double supply;
    const char* text;
  } cases[] = {{kGasTrgi, 10001, "nach TRGI zugelassene Druck von 100 mbar"},
               {kGasTrf, 5001, "nach TRF zugelassene Druck von 50 mbar"},
               {kGasAllgemein, 500001, "allg. zugelassene Druck von 5000 mbar"},
               {kGasOevgw, 500001, "allg. zugelassene Druck von 5000 mbar"},
               {kGasTrgi, 10000, nullptr}};
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = c.method;
    TestStrecke& s = strecke(0);
    s.add<PruefStart>(c.supply);
    weg({&s});
    EXPECT_EQ(GasDruckstufenSetzen(), c.text == nullptr) << c.supply;
    EXPECT_EQ(messages("Betriebsdruck am Verbraucher").size(), c.text ? 1u : 0u) << c.supply;
    if (c.text) {
      EXPECT_TRUE(hasMessage(c.text)) << c.text;
    }
  }
}

TEST_F(GasDruckstufen, TheGeneralLimitAtTheApplianceBehindARegulator) {
  // With the regulator in the first segment, the last one takes its setting: 400000 Pa stays below
  // the limit of 500000 Pa and 500001 Pa exceeds it. With the regulator in the last segment, that
  // segment keeps 600000 Pa and is reported despite the setting of 400000 Pa.
  struct Case {
    int method;
    double supply, regulator;
    bool regulatorLast;  // the regulator's own segment keeps the pressure before it
    bool tooHigh;
  } cases[] = {{kGasAllgemein, 600000, 400000, false, false},
               {kGasAllgemein, 600000, 500001, false, true},
               {kGasAllgemein, 600000, 400000, true, true},
               {kGasOevgw, 600000, 500001, false, true},
               {kGasOevgw, 600000, 500000, false, false}};
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = c.method;
    TestStrecke& a = strecke(0);
    TestStrecke& b = strecke(0);
    a.add<PruefStart>(c.supply);
    (c.regulatorLast ? b : a).add<TestTeil>("mvkGasDruckregler")->druck = c.regulator;
    weg({&a, &b});
    EXPECT_EQ(GasDruckstufenSetzen(), !c.tooHigh) << c.regulator;
    const std::vector<std::string> found =
        messages("Strömungsweg 1 ist größer als der allg. zugelassene Druck von 5000 mbar");
    ASSERT_EQ(found.size(), c.tooHigh ? 1u : 0u) << c.regulator;
    // The 600000 Pa in front of the regulator must not add a message, since the limit applies to
    // the end of the flow path.
    EXPECT_EQ(anlage_.messages().getCount(), found.size()) << c.regulator;
    if (c.tooHigh) {
      EXPECT_EQ(anlage_.messages().getAt(0).level, 3);
    }
  }
}

class GasDruckpruefen : public gastest::PruefAnlage {
 protected:
  // One flow path of one segment at the end pressure with the total change.
  TestStrecke& einWeg(double endPressure, double change) {
    TestStrecke& s = strecke(endPressure);
    // The total change is written straight into the flow path, so the check works on given numbers
    // without a hydraulic calculation before it.
    weg({&s}).druckaenderung = change;
    return s;
  }
};

TEST_F(GasDruckpruefen, TheApplianceKeepsTwentyMillibarUnderTrgi) {
  // 2300 - 300 leaves exactly 2000 Pa, or 20 mbar, and passes; 1 Pa more of change leaves 1999 Pa
  // and fails.
  for (double change : {300.0, 301.0}) {
    leeren();
    settings().verfahren = kGasTrgi;
    // An allowed loss of 400 Pa lies above both changes, so only the remaining pressure decides.
    settings().zulDruckverlust = 400;
    einWeg(2300, change);
    EXPECT_EQ(GasDruckpruefung(), change == 300.0) << change;
    EXPECT_EQ(hasMessage("2300 Pa - 301 Pa = 1999 Pa"), change == 301.0);
  }
}

TEST_F(GasDruckpruefen, TheVolumeChangeOfTheAllowedLoss) {
  // The percentages match zul / (101325 + pmin): 3000 / 106325 is 2.8 % and 6000 / 106325 is 5.6
  // %. Above 2 % there is a hint and the result stays true; above 5 % the error takes the place of
  // the hint. The actual change is 0 in these cases, so the allowed loss alone counts.
  struct Case {
    double pmin, zul;
    const char* hint;
    const char* error;
  } cases[] = {{2300, 300, nullptr, nullptr},
               {5000, 3000, "(ca. 2.8 %)", nullptr},
               {5000, 6000, nullptr, "(ca. 5.6 %)"}};
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = kGasAllgemein;
    settings().zulDruckverlust = c.zul;
    einWeg(c.pmin, 0);
    EXPECT_EQ(GasDruckpruefung(), c.error == nullptr) << c.zul;
    EXPECT_EQ(messages("von > 2%").size(), c.hint ? 1u : 0u) << c.zul;
    EXPECT_EQ(messages("von > 5%").size(), c.error ? 1u : 0u) << c.zul;
    if (c.hint) {
      EXPECT_TRUE(hasMessage(c.hint));
    }
    if (c.error) {
      EXPECT_TRUE(hasMessage(c.error));
    }
  }
}

TEST_F(GasDruckpruefen, MetersAndFlowMonitorsByMethod) {
  // Only the flow monitor above 50 Pa under TRGI makes the check fail. The meter above 50 mbar,
  // the meter above the recommended 125 Pa and the monitor under ÖVGW give a message but leave the
  // result true.
  struct Case {
    int method;
    const char* role;
    double pressure, losses;
    bool ok;
    const char* text;  // null: no message about the part
  } cases[] = {
      {kGasTrf, "mvkGasZaehler", 6000, 0, true, "max. zul. Betriebsdruck von 50 mbar"},
      {kGasTrgi, "mvkGasZaehler", 2300, 126, true, "empfohlenen max. Druckverlust von 125 Pa"},
      {kGasTrgi, "mvkGasZaehler", 2300, 125, true, nullptr},
      {kGasTrgi, "mvkGasGS", 2300, 51, false, "von 50 Pa (51 Pa) wurde überschritten"},
      {kGasTrgi, "mvkGasGS", 2300, 50, true, nullptr},
      {kGasOevgw, "mvkGasGS", 2300, 500, true, "nur beim TRGI Verfahren rechnerisch berücksichtigt"},
  };
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = c.method;
    settings().zulDruckverlust = 200;
    TestStrecke& s = einWeg(c.pressure, 0);
    TestTeil* part = s.add<TestTeil>(c.role);
    part->withRecord(c.losses, 0, 0, 0);
    part->setNumber(7);
    EXPECT_EQ(GasDruckpruefung(), c.ok) << c.role << " " << c.losses;
    // The messages spell the part number in two ways, and neither search text contains the other,
    // so the sum covers both spellings.
    const std::vector<std::string> about = messages("Nr. 7");
    const std::vector<std::string> aboutMonitor = messages("Nr 7");
    const size_t count = about.size() + aboutMonitor.size();
    EXPECT_EQ(count, c.text ? 1u : 0u) << c.role << " " << c.losses;
    if (c.text) {
      EXPECT_TRUE(hasMessage(c.text)) << c.text;
    }
  }
}

TEST_F(GasDruckpruefen, NoPipeBetweenHouseEntryAndRegulatorAboveHundredMillibar) {
  // pipeIn counts from 0 and reported from 1, so a pipe in the regulator's own segment, index 1,
  // is reported as number 2. An error needs TRGI, a regulator, more than 10000 Pa at the inlet and
  // a pipe not behind the regulator.
  struct Case {
    int method;
    double inlet;
    bool regulator;
    int pipeIn;    // segment holding the pipe: 0 in front of, 1 with, 2 behind the regulator
    int reported;  // segment number in the error, 0: none
  } cases[] = {{kGasTrgi, 10001, true, 0, 1}, {kGasTrgi, 10001, true, 1, 2},  {kGasTrgi, 10000, true, 0, 0},
               {kGasTrgi, 10001, true, 2, 0}, {kGasTrgi, 10001, false, 0, 0}, {kGasTrf, 10001, true, 0, 0}};
  for (const Case& c : cases) {
    leeren();
    settings().verfahren = c.method;
    settings().zulDruckverlust = 200;
    // The braces evaluate from left to right, so the segments are created in path order. Their
    // addresses are kept across further strecke() calls, so the fixture must not move its
    // segments.
    TestStrecke* s[] = {&strecke(c.inlet), &strecke(c.inlet), &strecke(5000)};
    if (c.regulator) s[1]->add<TestTeil>("mvkGasDruckregler");
    s[c.pipeIn]->add<TestTeil>("mvkGasRohr");
    weg({s[0], s[1], s[2]});
    // The marking runs on the linked flow path and ahead of the check; it also has to succeed when
    // there is no regulator.
    ASSERT_TRUE(GasReglerstreckenMarkieren());
    EXPECT_EQ(GasDruckpruefung(), c.reported == 0) << c.inlet << " " << c.pipeIn;
    const std::vector<std::string> found = messages("zwischen Hauptabsperreinrichtung und Druckregler");
    ASSERT_EQ(found.size(), c.reported ? 1u : 0u) << c.inlet << " " << c.pipeIn;
    if (c.reported) {
      EXPECT_NE(found[0].find("Teilstrecke Nr. " + std::to_string(c.reported) + " zwischen"),
                std::string::npos)
          << found[0];
      EXPECT_NE(found[0].find("muss der Druckregler direkt an der HAE"), std::string::npos);
    }
  }
}

TEST_F(GasDruckpruefen, VelocitiesAreCheckedOnlyWhenSwitchedOn) {
  for (int on : {0, 1}) {
    leeren();
    settings().verfahren = kGasTrgi;
    settings().wmaxPruefen = on;
    settings().wmax = 6.0;
    einWeg(2300, 0).segment.w = 7.5;
    // 7.5 m/s against 6 m/s only gives a message; the result stays true even with the check
    // switched on.
    EXPECT_TRUE(GasDruckpruefung());
    EXPECT_EQ(hasMessage("überschreitet mit 7.50 m/s die zul. Geschwindigkeit von 6.00 m/s"), on == 1);
  }
}

}  // namespace
}  // namespace fuelnet

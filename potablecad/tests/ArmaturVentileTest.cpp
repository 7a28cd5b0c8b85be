/*
 * Checks how backflow preventers, shut-off valves and pressure reducers get their pressure loss.
 * checkDesign works from the peak flow in calcRecord, determinePressureLoss from the mass flows of
 * the two circulation states in zirkRecord, so a test fills the matching record first. A catalogue
 * series decides the loss if there is one; with none, or with one keyed "USER", the typed values
 * apply. Missing data and excessive losses leave hints in the current installation of the fixture.
 * The last test stores the three components and reads them back.
 */
#include "Absperrventil.h"
#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Druckminderer.h"
#include "HydraulicFormulas.h"
#include "PressureDisplay.h"
#include "Rueckflussverhinderer.h"
#include "WaterProperties.h"

#include <cmath>

namespace {

class ArmaturVentileTest : public ArmaturComponentTest {
 protected:
  template <typename Component>
  std::unique_ptr<Component> make(uint16_t code, double flowM3h = 0) {
    auto part = makeComponent<Component>(code);
    part->calcRecord = std::make_unique<BerechnungsWerte>();
    // The flow is given in m³/h but kept in m³/s, so 3.6 becomes 0.001.
    part->calcRecord->peakFlow = flowM3h / 3600;
    return part;
  }
  // A circulation record whose both states carry the mass flow at 60/55 °C.
  static void addZirk(mvkNetBauteil& part, double massFlow) {
    // A new record replaces the old one, so results of an earlier calculation cannot pass for new
    // ones.
    part.zirkRecord = std::make_unique<ZirkDaten>();
    for (ZirkWerte* state : {&part.zirkRecord->betrieb, &part.zirkRecord->desinfektion}) {
      state->massenstrom = massFlow;
      // Kelvin, for 60 and 55 °C. The tests take the water density at the mean, 330.65 K.
      state->tEin = 333.15;
      state->tAus = 328.15;
    }
  }
};

// Record tests need the drawing of ComponentRecords and not the network that the other fixture
// sets up.
class ArmaturVentilRecords : public ComponentRecords {};

}  // namespace

TEST_F(ArmaturVentileTest, BackflowPreventerByMode) {
  auto part = make<Rueckflussverhinderer>(kTwRueckflussverhinderer, 1);
  ASSERT_NE(part, nullptr);
  EXPECT_FLOAT_EQ(part->dpOeffnung, 6000);
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Ventil");
  part->modus = 0;
  part->kvWert = 2;
  part->checkDesign();
  // 1 m³/h through a kv of 2 loses (1/2)² bar, that is 25000 Pa, and the opening pressure adds
  // 6000.
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 31000);

  // In mode 2 the zeta value goes to zetaSum and only the opening pressure remains as constant
  // loss.
  part->modus = 2;
  part->zeta = 3.5f;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 3.5f);
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 6000);
  EXPECT_EQ(hints().getCount(), 0u);

  // A mode without a rule gives a hint and clears the losses. Numbers count from zero, so
  // setNumber(2) shows up as "Nr. 3".
  part->modus = 7;
  part->setNumber(2);
  part->checkDesign();
  ASSERT_EQ(hints().getCount(), 1u);
  EXPECT_EQ(hints().getAt(0).text,
            "Hinweis Armaturenauslegung:\nRückflussverhinderer/Ventil Nr. 3 (Bauteil) hat "
            "weder Zeta noch kvs-Werte. Auslegung nicht möglich.");
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 0);
}

TEST_F(ArmaturVentileTest, BackflowPreventerSeriesAndItsHint) {
  auto part = make<Rueckflussverhinderer>(kTwRueckflussverhinderer, 2);
  fillArmaturKvs(part->armaturListe, {"15:4.0"});
  part->armaturListe.SetOpeningPressure("15:20");
  part->dimension.dn = 15;
  part->checkDesign();
  // (2/4)² bar is 25000 Pa, and the opening pressure of 20 mbar adds 2000. The hint names the sum,
  // 270 mbar.
  EXPECT_FLOAT_EQ(part->calcRecord->additionalLoss, 27000);
  ASSERT_EQ(hints().getCount(), 1u);
  EXPECT_EQ(hints().getAt(0).text,
            "Hinweis Armaturenauslegung:\nRückflussverhinderer/Ventil Nr. 1 (Bauteil) sollte "
            "aufgrund des Druckverlusts von 270 mbar in einen Rueckflussverhinderer mit "
            "größerer Leistung umdefiniert werden.");
  // No flow: the opening pressure alone, no hint.
  hints().clear();
  part->calcRecord->peakFlow = 0;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->additionalLoss, 2000);
  EXPECT_EQ(hints().getCount(), 0u);
  // A user series is no catalogue: the typed mode applies.
  part->armaturListe.shortKey = "USER";
  part->modus = 2;
  part->zeta = 1.5f;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 1.5f);
}

TEST_F(ArmaturVentileTest, BackflowPreventerZetaSeriesTakesItsOwnSize) {
  auto part = make<Rueckflussverhinderer>(kTwRueckflussverhinderer, 1);
  // The lines hold size, zeta and opening pressure in mbar. dimension.dn picks the second one,
  // giving 2.5 and 1000 Pa, although nennweite would point to the first.
  part->armaturListe.SetPressureData("15:4.5:30");
  part->armaturListe.SetPressureData("20:2.5:10");
  part->dimension.dn = 20;
  part->nennweite = 15;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 2.5f);
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 1000);
}

TEST_F(ArmaturVentileTest, BackflowPreventerMasterDataAndCirculationStates) {
  BauteilStammdatensatz empty;
  empty.designation = "RV";
  auto part = make<Rueckflussverhinderer>(kTwRueckflussverhinderer);
  // A record without any values is still accepted and leaves the preventer in mode 2.
  EXPECT_EQ(part->applyStammdaten(&empty), 1);
  EXPECT_EQ(part->modus, 2);
  EXPECT_EQ(part->getTypeName(), "Bauteil");

  part->modus = 2;
  part->zeta = 2;
  part->dimension.innerDiameter = 0.02;
  part->medium = kTwZirkulation | kTwWarm;
  for (double massFlow : {0.001, 0.01}) {
    addZirk(*part, massFlow);
    part->determinePressureLoss();
    const double density = waterDensity(330.65);
    for (const ZirkWerte* state : {&part->zirkRecord->betrieb, &part->zirkRecord->desinfektion}) {
      // At the small flow only 3600 Pa, 60 % of the opening pressure, counts as valve loss; at ten
      // times that flow it is the full 6000. oeffnungsdruck stays at 6000 in both cases.
      EXPECT_DOUBLE_EQ(state->dpVentil, massFlow == 0.001 ? 3600 : 6000);
      EXPECT_DOUBLE_EQ(state->dpEinzelwiderstaende,
                       pressureLossFromZeta(2, density, massFlow, part->dimension));
    }
    EXPECT_DOUBLE_EQ(part->zirkRecord->oeffnungsdruck, 6000);
  }
  // Mode 0: the kv loss plus the opening loss in both states.
  part->modus = 0;
  part->kvWert = 1.5f;
  part->determinePressureLoss();
  EXPECT_DOUBLE_EQ(part->zirkRecord->betrieb.kv, 1.5);
  EXPECT_DOUBLE_EQ(part->zirkRecord->desinfektion.dpVentil,
                   pressureLossFromKv(1.5, waterDensity(330.65), 0.01) + 6000);
  // The displayed loss is the sum of the zeta part and the valve part in the operating state.
  std::string value;
  ASSERT_TRUE(part->getAttributeValue("DP", value));
  std::string expected;
  formatPressure(expected,
                 part->zirkRecord->betrieb.dpEinzelwiderstaende + part->zirkRecord->betrieb.dpVentil, -1);
  EXPECT_EQ(value, expected);
}

TEST_F(ArmaturVentileTest, BackflowPreventerCirculationHintGoesToTheCalculatedInstallation) {
  auto part = make<Rueckflussverhinderer>(kTwRueckflussverhinderer);
  fillArmaturKvs(part->armaturListe, {"15:0.5"});
  part->dimension.dn = 15;
  part->medium = kTwZirkulation | kTwWarm;
  addZirk(*part, 0.1);  // about 0.36 m³/h
  part->determinePressureLoss();
  EXPECT_DOUBLE_EQ(part->zirkRecord->betrieb.kv, 0.5);
  // 0.36 m³/h through a kvs of 0.5 loses about 0.5 bar, far above the 20000 Pa tested here.
  EXPECT_GT(part->zirkRecord->betrieb.dpVentil, 20000);
  // Both states have the same high loss, yet only one hint is written.
  EXPECT_EQ(hints().getCount(), 1u);
}

TEST_F(ArmaturVentileTest, ShutOffValveByHandAndFromTheCatalogue) {
  auto part = make<Absperrventil>(kTwAbsperrventil, 3.6);
  part->modus = 0;
  part->kvs = 10;
  part->checkDesign();
  // (3.6/10)² bar is 0.1296 bar, or 12960 Pa.
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 12960);
  // Mode 1 relies on a series, and this valve has none.
  part->modus = 1;
  part->checkDesign();
  ASSERT_EQ(hints().getCount(), 1u);
  EXPECT_EQ(hints().getAt(0).text,
            "Hinweis Armaturenauslegung:\nAbsperrventil Nr. 1 (Bauteil) hat weder Zeta noch "
            "kvs-Werte. Auslegung nicht möglich.");

  struct Case {
    double flow;
    int nennweite;
    int dn;
    bool hint;
  };
  // The limit is 10000 Pa. A flow of 1 loses 6250 at size 15 and stays there; 3 would lose 56250
  // and moves to size 20 with 3516. A flow of 6 still loses 14063 at the largest size and gets a
  // hint. With nennweite 15 the size is fixed, so a flow of 2 loses 25000 and gets a hint instead
  // of a larger valve.
  for (const Case& c :
       {Case{1, 0, 15, false}, Case{3, 0, 20, false}, Case{6, 0, 20, true}, Case{2, 15, 15, true}}) {
    // The valves share one installation, so hints of the previous case would spoil the count.
    hints().clear();
    auto valve = make<Absperrventil>(kTwAbsperrventil, c.flow);
    fillArmaturKvs(valve->armaturListe, {"15:4", "20:16"});
    setArmaturConnections(valve->anschluss, 15, 15);
    valve->nennweite = c.nennweite;
    valve->checkDesign();
    ASSERT_NE(valve->chooseArmatur(c.nennweite), nullptr);
    EXPECT_EQ(valve->chooseArmatur(c.nennweite)->dn, c.dn) << c.flow;
    const double kvs = c.dn == 15 ? 4 : 16;
    EXPECT_NEAR(valve->calcRecord->additionalLoss, c.flow * c.flow * 100000 / (kvs * kvs), 0.1);
    ASSERT_EQ(hints().getCount(), c.hint ? 1u : 0u) << c.flow;
    if (c.hint) {
      // Only the start of the text is compared, as the loss it goes on to name differs from case
      // to case.
      EXPECT_EQ(
          hints().getAt(0).text.find("Hinweis Armaturenauslegung:\nAbsperrventil Nr. 1 (Bauteil) sollte "
                                     "aufgrund des Druckverlusts von "),
          0u);
    }
    std::string text;
    EXPECT_EQ(valve->getDimensionText(text), c.dn);
    EXPECT_EQ(text, formatDnText(c.dn));
  }
  // A user series is no catalogue.
  auto user = make<Absperrventil>(kTwAbsperrventil, 6);
  // Typed kvs 10 counts and not the 4 of the series: (6/10)² bar is 36000 Pa.
  fillArmaturKvs(user->armaturListe, {"15:4"}, "USER");
  setArmaturConnections(user->anschluss, 15, 15);
  user->modus = 0;
  user->kvs = 10;
  user->checkDesign();
  EXPECT_FLOAT_EQ(user->calcRecord->additionalLoss, 0);
  EXPECT_FLOAT_EQ(user->calcRecord->constantLoss, 36000);
}

TEST_F(ArmaturVentileTest, ShutOffValveMasterData) {
  BauteilStammdatensatz record;
  record.designation = "AV";
  record.fileName = "Katalog";
  record.addAttribute("#ZTA", "2.5");
  auto part = make<Absperrventil>(kTwAbsperrventil);
  part->setSystemKey("");  // no manufacturer yet: the file's name applies
  EXPECT_EQ(part->applyStammdaten(&record), 1);
  // #ZTA alone selects the zeta mode, and the series is marked as a user's own.
  EXPECT_EQ(part->modus, 2);
  EXPECT_FLOAT_EQ(part->zeta, 2.5f);
  EXPECT_EQ(part->getSystemKey(), "Katalog");
  EXPECT_EQ(part->armaturListe.shortKey, "USER");

  // The record still holds #ZTA, but the series from #KVD takes precedence and sets mode 1. #MMD
  // supplies its key.
  record.addAttribute("#KVD", "15:4");
  record.addAttribute("#MMD", "KAT");
  EXPECT_EQ(part->applyStammdaten(&record), 1);
  EXPECT_EQ(part->modus, 1);
  EXPECT_EQ(part->armaturListe.shortKey, "KAT");
  EXPECT_EQ(part->armaturListe.manufacturer, "Katalog");
}

TEST_F(ArmaturVentileTest, ShutOffValveCirculationStates) {
  auto part = make<Absperrventil>(kTwAbsperrventil);
  fillArmaturKvs(part->armaturListe, {"15:4"});
  part->armaturListe.SetOpeningPressure("15:10");
  setArmaturConnections(part->anschluss, 15, 15);
  part->medium = kTwZirkulation | kTwWarm;
  addZirk(*part, 0.1);
  part->determinePressureLoss();
  // The flow loses less than 1000 Pa at kvs 4 and the opening pressure of 10 mbar adds 1000, so
  // the sum stays below the limit for a hint.
  const double expected = pressureLossFromKv(4, waterDensity(330.65), 0.1) + 1000;
  EXPECT_DOUBLE_EQ(part->zirkRecord->betrieb.dpVentil, expected);
  EXPECT_DOUBLE_EQ(part->zirkRecord->desinfektion.dpVentil, expected);
  EXPECT_EQ(hints().getCount(), expected > 10000 ? 1u : 0u);
}

TEST_F(ArmaturVentileTest, PressureReducerTypeAndSetLoss) {
  auto part = make<Druckminderer>(kTwDruckminderer);
  EXPECT_EQ(part->dimensionFlag, 1);
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Druckminderer");
  setArmaturConnections(part->anschluss, 15, 15);
  fillArmaturKvs(part->armaturListe, {"15:10"});
  // Flows giving 1049 Pa and 1051 Pa at kvs 10.
  const double low = 10 * std::sqrt(1049.0 / 100000), high = 10 * std::sqrt(1051.0 / 100000);
  part->calcRecord->peakFlow = low / 3600;
  part->checkDesign();
  EXPECT_EQ(part->lossFlags, 1);
  EXPECT_NEAR(part->setLoss, 1049, 0.01);  // taken from the type, no hint
  EXPECT_EQ(hints().getCount(), 0u);
  // The comparison is in whole mbar: 10.49 rounds to the 10 that are set and passes, while 10.51
  // rounds to 11 and brings the hint.
  part->setLoss = 1000;
  part->checkDesign();
  EXPECT_EQ(hints().getCount(), 0u);
  part->calcRecord->peakFlow = high / 3600;
  part->checkDesign();
  ASSERT_EQ(hints().getCount(), 1u);
  EXPECT_EQ(hints().getAt(0).text,
            "Hinweis Armaturenauslegung:\nDruckminderer Nr. 1: Der eingestellte Druckverlust "
            "muss bei dem gewählten Typ (kvs/ Spitzenvolumenstrom)\nmindestens 11 mbar "
            "betragen.");  // the list trims the line
  std::string value;
  // With a set loss in force there is no zeta value to show.
  EXPECT_FALSE(part->getAttributeValue("ZETA", value));
}

TEST_F(ArmaturVentileTest, PressureReducerWithoutSeries) {
  auto part = make<Druckminderer>(kTwDruckminderer, 1);
  // With lossFlags still unset, lossValue serves as zeta. Setting lossFlags to 1 below switches to
  // setLoss, which is in Pa and shown in mbar.
  part->lossValue = 1.25f;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 1.25f);
  std::string value;
  ASSERT_TRUE(part->getAttributeValue("ZETA", value));
  EXPECT_EQ(value, "1.25");
  part->lossFlags = 1;
  part->setLoss = 30000;
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->constantLoss, 30000);
  ASSERT_TRUE(part->getAttributeValue("DP+", value));
  EXPECT_EQ(value, "300.0 mbar");

  BauteilStammdatensatz zero;
  zero.designation = "DM";
  zero.addAttribute("#ZTA", "0");
  // The 4 must vanish: a #ZTA of "0" is a value and not a missing entry.
  part->lossValue = 4;
  part->applyStammdaten(&zero);
  EXPECT_FLOAT_EQ(part->lossValue, 0);
  BauteilStammdatensatz withSeries;
  withSeries.addAttribute("#ZTA", "3");
  withSeries.addAttribute("#KVD", "15:10");
  withSeries.addAttribute("#DPP", "500");
  // With a series the #ZTA of 3 is not taken over and lossValue stays 0. #DPP is in mbar, so 500
  // becomes 50000 Pa.
  part->applyStammdaten(&withSeries);
  EXPECT_FLOAT_EQ(part->lossValue, 0);
  EXPECT_FLOAT_EQ(part->setLoss, 50000);
}

TEST_F(ArmaturVentilRecords, RecordsOfTheValveClassesRoundTrip) {
  // The writer and the reader are separate components on the same handle, so the values can reach
  // the reader only through the record. 4000 also differs from the initial opening pressure of
  // 6000.
  auto preventer = makeComponent<Rueckflussverhinderer>(kTwRueckflussverhinderer, handle_);
  preventer->dpOeffnung = 4000;
  preventer->kvWert = 2.5f;
  preventer->zeta = 1.5f;
  preventer->nennweite = 20;
  preventer->modus = 0;
  auto preventerRead = makeComponent<Rueckflussverhinderer>(kTwRueckflussverhinderer, handle_);
  ASSERT_EQ(roundTrip(*preventer, *preventerRead), 0);
  EXPECT_FLOAT_EQ(preventerRead->dpOeffnung, 4000);
  EXPECT_FLOAT_EQ(preventerRead->kvWert, 2.5f);
  EXPECT_FLOAT_EQ(preventerRead->zeta, 1.5f);
  EXPECT_EQ(preventerRead->nennweite, 20);
  EXPECT_EQ(preventerRead->modus, 0);

  auto valve = makeComponent<Absperrventil>(kTwAbsperrventil, handle_);
  valve->kvs = 6;
  valve->zeta = 0.5f;
  valve->nennweite = 25;
  valve->modus = 2;
  auto valveRead = makeComponent<Absperrventil>(kTwAbsperrventil, handle_);
  ASSERT_EQ(roundTrip(*valve, *valveRead), 0);
  EXPECT_FLOAT_EQ(valveRead->kvs, 6);
  EXPECT_FLOAT_EQ(valveRead->zeta, 0.5f);
  EXPECT_EQ(valveRead->nennweite, 25);
  EXPECT_EQ(valveRead->modus, 2);

  auto reducer = makeComponent<Druckminderer>(kTwDruckminderer, handle_);
  reducer->lossValue = 20;
  // 150000 does not fit into 16 bits, so the check would fail if the record cut it down to that.
  reducer->setLoss = 150000;
  reducer->lossFlags = 1;
  auto reducerRead = makeComponent<Druckminderer>(kTwDruckminderer, handle_);
  ASSERT_EQ(roundTrip(*reducer, *reducerRead), 0);
  EXPECT_FLOAT_EQ(reducerRead->lossValue, 20);
  EXPECT_FLOAT_EQ(reducerRead->setLoss, 150000);
  EXPECT_EQ(reducerRead->lossFlags, 1);
}

/*
 * Checks the valve component: how its loss mode selects between a zeta from a table by size, a
 * given zeta and a given pressure loss, and what checkDesign writes to the calculation records
 * from that. Inside circulation circuits a fixed loss is left out and reported instead. Further
 * tests cover the filling from master data, the size text, the connection found for a neighbour,
 * and the saving and reading of the valve's records.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Ventil.h"
#include "VentilTestSupport.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

// Sizes need no exact match to get a value: 22 gives the same 3.0 as 20.
TEST(Ventil, TableZetaByNominalSize) {
  auto valve = makeVentil();
  ASSERT_TRUE(valve);
  EXPECT_EQ(valve->lossMode, Ventil::kGivenZeta);
  fillVentilTable(*valve);
  valve->lossMode = Ventil::kZetaFromTable;
  struct Case {
    int16_t dn;
    float zeta;
  };
  for (const Case& c : {Case{22, 3.0f}, Case{10, 4.0f}, Case{32, 2.0f}, Case{20, 3.0f}}) {
    valve->anschluss[0].dn = c.dn;
    // With the second connection at 0, the first one alone decides the size.
    valve->anschluss[1].dn = 0;
    EXPECT_FLOAT_EQ(valve->getEffectiveZeta(), c.zeta) << c.dn;
  }
  // The larger size of the two connections counts; an empty table gives 0.
  valve->anschluss[0].dn = 15;
  valve->anschluss[1].dn = 25;
  EXPECT_FLOAT_EQ(valve->getEffectiveZeta(), 2.0f);
  // Clearing the sizes is enough to empty the table; the zeta values may stay.
  valve->tableSizes.fill(0);
  EXPECT_FLOAT_EQ(valve->getEffectiveZeta(), 0.0f);
}

// The mode is read as bits, with 1 for the zeta and 2 for the pressure loss. In mode 3 the loss
// wins, so 500 goes to constantLoss and zetaSum stays 0. checkDesign returns 99 in each of the
// modes.
TEST(Ventil, DesignCheckByLossMode) {
  auto valve = makeVentil();
  valve->zeta = 1.5f;
  valve->pressureLoss = 500;
  struct Case {
    int32_t mode;
    float zeta;
    float firstLoss;
  };
  // Mode 3 has the bit of a given pressure loss; 4 has neither bit and gives nothing.
  for (const Case& c : {Case{2, 0, 500}, Case{1, 1.5f, 0}, Case{3, 0, 500}, Case{4, 0, 0}}) {
    valve->lossMode = c.mode;
    EXPECT_EQ(valve->checkDesign(), 99);
    EXPECT_FLOAT_EQ(valve->calcRecord->zetaSum, c.zeta) << c.mode;
    EXPECT_FLOAT_EQ(valve->calcRecord->constantLoss, c.firstLoss) << c.mode;
    // Query 61 also answers 1 for mode 4, although that mode contributes no loss.
    EXPECT_EQ(valve->queryConnection(61, nullptr, nullptr), c.mode >= 2 ? 1 : 0) << c.mode;
  }
}

TEST(Ventil, FixedLossInCirculationGivesHintAndNoLoss) {
  auto network = std::make_unique<mvkNetContainer>();
  network->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
  network->firstZirkAnlage = network->zirkAnlagen.back().get();
  // Fetched before the network is handed over. Moving the owning pointer leaves the network where
  // it is, so this pointer holds until the container is reset at the end of the test.
  mvkReportUtil* messages = network->firstZirkAnlage->getReportList();
  ASSERT_NE(messages, nullptr);
  setNetContainer(std::move(network));
  auto valve = makeVentil();
  valve->setNumber(6);
  // The circulation record is what brings the valve into the circulation part of checkDesign.
  valve->zirkRecord = std::make_unique<ZirkDaten>();
  valve->zirkRecord->betrieb.massenstrom = 0.1;
  // Starts at 300 so that the later 0 shows the value being reset and not just left alone.
  valve->zirkRecord->betrieb.dpArmaturen = 300;
  valve->lossMode = Ventil::kGivenPressureLoss;
  valve->pressureLoss = 800;
  valve->checkDesign();
  valve->checkDesign();  // merged: still one entry
  ASSERT_EQ(messages->getCount(), 1u);
  // The valve number 6 appears as 7 in the text, as numbers are shown counting from 1.
  EXPECT_EQ(messages->getAt(0).level, 1023);
  EXPECT_EQ(messages->getAt(0).text,
            "Hinweis Berechnung:\nArmatur Nr. 7 (Ventil) kann innerhalb von Zirkulationskreisen\nnicht mit "
            "festem Druckverlust verwendet werden.\nDruckverlust wird nicht berücksichtigt.");
  EXPECT_DOUBLE_EQ(valve->zirkRecord->betrieb.dpEinzelwiderstaende, 0);
  EXPECT_DOUBLE_EQ(valve->zirkRecord->betrieb.dpArmaturen, 0);
  EXPECT_EQ(valve->queryConnection(61, nullptr, nullptr), 1);

  // A given zeta contributes its loss and no hint.
  messages->clear();
  valve->lossMode = Ventil::kGivenZeta;
  valve->zeta = 2;
  valve->dimension.innerDiameter = 0.02;
  // Both ends are at 333.15 K, which is 60 °C. Together with the mass flow and the inner diameter
  // this gives the check what it needs for a loss above 0.
  valve->zirkRecord->betrieb.tEin = valve->zirkRecord->betrieb.tAus = 333.15;
  valve->checkDesign();
  EXPECT_EQ(messages->getCount(), 0u);
  EXPECT_GT(valve->zirkRecord->betrieb.dpEinzelwiderstaende, 0);
  // Takes the network out of its global place again, and messages must not be used after this.
  setNetContainer(nullptr);
}

// Attribute keys are matched without regard to case and with extra characters behind them, as
// "#zpd-extra" shows. Table entries are size:zeta with an optional third field, and a size or zeta
// of 0 is skipped, so two of the four remain.
TEST(Ventil, MasterDataFillsTablesAndTexts) {
  BauteilStammdatensatz record;
  record.designation = "Schrägsitzventil";
  for (auto [key, value] : {std::pair{"#ZTA", "2.5"},
                            {"#ZTD", "15:4.0"},
                            {"#zpd-extra", "20:1.5:3"},
                            {"#ZTD", "25:0"},  // zeta 0: not taken
                            {"#ZTD", "0:2"},   // size 0: not taken
                            {"#DMW", "1"},
                            {"#HER", "Hersteller A"},
                            {"#BSN", "15:4711"},
                            {"#BSN", "20:"}})
    record.addAttribute(key, value);
  auto valve = makeVentil();
  EXPECT_EQ(valve->applyStammdaten(&record), 1);
  // Table entries switch the mode to the table even though a single zeta is given as well, and
  // that zeta is kept.
  EXPECT_EQ(valve->lossMode, Ventil::kZetaFromTable);
  EXPECT_FLOAT_EQ(valve->zeta, 2.5f);
  EXPECT_EQ(valve->tableCount(), 2);
  EXPECT_EQ(valve->formatTableLine(0), "DN 15\t 4.00");
  EXPECT_EQ(valve->formatTableLine(1), "DN 20\t 1.50\t3");
  EXPECT_EQ(valve->dimensionFlag, 1);
  EXPECT_EQ(valve->systemKey, "Hersteller A");
  EXPECT_EQ(valve->materialText2, "USER");
  EXPECT_EQ(valve->articleSizes[0], 15);
  EXPECT_EQ(valve->articleNumbers[0], "4711");
  // The article entry for size 20 has no number and is not taken.
  EXPECT_EQ(valve->articleSizes[1], 0);
  EXPECT_EQ(valve->getStammdatenCategory(), "Trinkwasser_Ventil");

  // More than 32 table entries keep the first 32.
  BauteilStammdatensatz many;
  for (int i = 1; i <= 40; ++i) many.addAttribute("#ZTD", std::to_string(i) + ":1");
  valve->applyStammdaten(&many);
  // The table of the first record is replaced, not extended: all 32 places hold entries of this
  // one, up to size 32.
  EXPECT_EQ(valve->tableCount(), Ventil::kTableSize);
  EXPECT_EQ(valve->tableSizes[31], 32);

  // Without table entries the mode is the given zeta.
  BauteilStammdatensatz plain;
  plain.addAttribute("#ZTA", "0.8");
  valve->applyStammdaten(&plain);
  EXPECT_EQ(valve->lossMode, Ventil::kGivenZeta);
  EXPECT_EQ(valve->tableCount(), 0);
  // Without article entries the first size is -1.
  EXPECT_EQ(valve->articleSizes[0], -1);
}

// The text names both sizes if they differ, one if they are equal, and is empty if they are 0.
TEST(Ventil, DimensionTextAndNeighbourSizes) {
  auto valve = makeVentil();
  std::string text;
  valve->anschluss[0].dn = 15;
  valve->anschluss[1].dn = 20;
  EXPECT_EQ(valve->getDimensionText(text), 15);
  EXPECT_EQ(text, formatDnText(15) + "/" + formatDnText(20));
  valve->anschluss[1].dn = 15;
  valve->getDimensionText(text);
  EXPECT_EQ(text, formatDnText(15));
  valve->anschluss[0].dn = valve->anschluss[1].dn = 0;
  valve->getDimensionText(text);
  EXPECT_EQ(text, "");

  NetTestParts parts;
  auto fresh = makeVentil();
  addComponentConnection(*fresh);
  addComponentConnection(*fresh, 1);
  EXPECT_EQ(fresh->getDnText(), -4);
  NetTestBauteil* before = parts.make(kTwRohr, 2);
  NetTestBauteil* after = parts.make(kTwRohr, 2);
  // The valve's connection 0 leads to the pipe before it and connection 1 to the one after, and
  // getAnschlussData finds each by its neighbour. For a component that is not a neighbour, such as
  // the valve itself, it gives null.
  NetTestParts::link(before, 1, fresh.get(), 0);
  NetTestParts::link(fresh.get(), 1, after, 0);
  EXPECT_EQ(fresh->getAnschlussData(before), &fresh->anschluss[0]);
  EXPECT_EQ(fresh->getAnschlussData(after), &fresh->anschluss[1]);
  EXPECT_EQ(fresh->getAnschlussData(fresh.get()), nullptr);
}

TEST_F(ComponentRecords, VentilRecordsRoundTrip) {
  auto written = makeVentil(handle_);
  written->lossMode = Ventil::kGivenPressureLoss;
  written->zeta = 1.25f;
  written->pressureLoss = 640;
  // Both valves use the same handle, so the second reads what the first one wrote.
  auto read = makeVentil(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_EQ(read->lossMode, Ventil::kGivenPressureLoss);
  // The zeta is saved along with the pressure loss although the mode does not use it.
  EXPECT_FLOAT_EQ(read->zeta, 1.25f);
  EXPECT_FLOAT_EQ(read->pressureLoss, 640);
}

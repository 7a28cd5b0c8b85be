/*
 * Checks how a pump turns a required pressure into a head, with or without catalogue curves, and
 * how it takes over master data and comes back from its records. The network tests fill the
 * catalogue, call calcOperatingPoint with a requirement in Pa, then read the setting, the head and
 * the report list; getPumpHead answers from the state left by these steps. Heads are in metres at
 * 10000 Pa each, so 35000 Pa reads as 3.5. A bool selects normal operation or thermal
 * disinfection, which have separate settings.
 */
#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "Pumpe.h"
#include "PumpeTestSupport.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

// A catalogue pump of one manufacturer and series; each curve flat at its head (file units, x 100 Pa)
// over 0 to 10000 l/h, or with the flows given.
mvkPumpe* addPumpeCatalogue(Pumpe& pump, int32_t mode,
                            const std::vector<std::pair<std::string, std::string>>& curves) {
  auto manufacturer = std::make_unique<mvkPumpenHersteller>();
  manufacturer->name = "Hersteller P";
  mvkPumpenSerie* series = manufacturer->addSerie("Serie S");
  mvkPumpe* chosen = series->addPump();
  chosen->name = "P 25";
  chosen->controlMode = mode;
  for (const auto& [flows, heads] : curves) {
    mvkPumpenKennlinie* curve = chosen->addCurve();
    curve->flows = flows;
    curve->heads = heads;
  }
  // Moving the pointer leaves the manufacturer object in place, so chosen stays valid and a test
  // can still set dpMin and dpMax on it.
  pump.catalogue.manufacturers.push_back(std::move(manufacturer));
  return chosen;
}

// A circulation pump in a network with an installation.
class PumpeNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    auto network = std::make_unique<mvkNetContainer>();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    network->currentAnlage = network->anlagen.back().get();
    // Borrowed from the installation, so it is usable only while the container set below exists,
    // that is until TearDown.
    messages_ = network->currentAnlage->getReportList();
    setNetContainer(std::move(network));
    pump_ = makePumpe();
    pump_->medium = kTwZirkulation;
    pump_->zirkRecord = std::make_unique<ZirkDaten>();
    pump_->zirkRecord->betrieb.massenstrom = 0.1;
    // 333.15 K is 60 °C. The catalogue curves are flat, so the expected heads do not depend on the
    // exact flow.
    pump_->zirkRecord->betrieb.tEin = pump_->zirkRecord->betrieb.tAus = 333.15;
  }
  void TearDown() override { setNetContainer(nullptr); }
  std::string messageText(size_t index) const { return messages_->getAt(index).text; }

  std::unique_ptr<Pumpe> pump_;
  mvkReportUtil* messages_ = nullptr;
};

}  // namespace

// The curves give 20000, 35000 and 50000 Pa. For 30000 Pa the first one high enough has index 1,
// hence a head of 3.5 m. The index goes to calcCurve, while chosenCurve stays at -1.
TEST_F(PumpeNetwork, CurveModePicksTheFirstCurveReachingTheRequirement) {
  addPumpeCatalogue(*pump_, mvkPumpe::kCurve,
                    {{"0;10000", "200;200"}, {"0;10000", "350;350"}, {"0;10000", "500;500"}});
  pump_->calcOperatingPoint(30000, false);
  EXPECT_EQ(pump_->normalSetting.calcCurve, 1);
  EXPECT_EQ(pump_->normalSetting.chosenCurve, -1);
  EXPECT_NEAR(pump_->head, 3.5, 1e-9);
  EXPECT_EQ(messages_->getCount(), 0u);
  EXPECT_NEAR(pump_->getPumpHead(false, 0.1, 333.15, true), 35000, 1e-6);

  // No curve reaches 60000 Pa, so the last and highest one is used all the same and the shortfall
  // is reported: 6 m wanted, 5 m available.
  pump_->calcOperatingPoint(60000, false);
  EXPECT_EQ(pump_->normalSetting.calcCurve, 2);
  EXPECT_NEAR(pump_->head, 5.0, 1e-9);
  ASSERT_EQ(messages_->getCount(), 1u);
  EXPECT_NE(messageText(0).find("Ausgewählte Zirkulations-Pumpe Nr.1 hat keine ausreichende Förderhöhe."),
            std::string::npos);
  EXPECT_NE(messageText(0).find("Sollhöhe 6.000 m, Isthöhe 5.000 m"), std::string::npos);
  // rfind with position 0 can match only at the start, so this tests the beginning of the message.
  EXPECT_EQ(messageText(0).rfind("Fehler Pumpenauslegung", 0), 0u);

  // The disinfection state files under its own title and keeps the normal head.
  messages_->clear();
  pump_->calcOperatingPoint(60000, true);
  EXPECT_NEAR(pump_->disinfectionHead, 5.0, 1e-9);
  EXPECT_NEAR(pump_->head, 5.0, 1e-9);
  EXPECT_EQ(messageText(0).rfind("Fehler Pumpenauslegung (Th. Desinfektion", 0), 0u);
}

TEST_F(PumpeNetwork, InvalidCurveIsReportedAndTheNextTried) {
  // The first curve spans no flow range, as both its flows are 0. The expected index 1 shows that
  // a rejected curve still counts in the numbering.
  addPumpeCatalogue(*pump_, mvkPumpe::kCurve, {{"0;0", "400;400"}, {"0;10000", "350;350"}});
  pump_->calcOperatingPoint(30000, false);
  ASSERT_EQ(messages_->getCount(), 1u);
  EXPECT_NE(messageText(0).find("Ausgewählte Pumpe Nr.1 hat fehlerhafte Kennlinie"), std::string::npos);
  EXPECT_EQ(pump_->normalSetting.calcCurve, 1);
  EXPECT_NEAR(pump_->head, 3.5, 1e-9);
}

TEST_F(PumpeNetwork, PressureModesRaiseTheRequirementToTheMinimumHead) {
  for (int32_t mode : {mvkPumpe::kConstantPressure, mvkPumpe::kConstantOrProportional}) {
    // Without this the second round would add its pump behind the one of the first.
    pump_->catalogue.clear();
    mvkPumpe* chosen = addPumpeCatalogue(*pump_, mode, {{"0;10000", "600;600"}});
    chosen->dpMin = 300;
    chosen->dpMax = 600;
    // Starts at 1 so that the 0 expected below must have been written by the call.
    pump_->normalSetting.controlled = 1;
    pump_->calcOperatingPoint(10000, false);
    // dpMin is 300 x 100 Pa = 30000 Pa, above the requirement of 10000 Pa, so the minimum becomes
    // the calculated head.
    EXPECT_DOUBLE_EQ(pump_->normalSetting.calcHead, 30000) << mode;
    EXPECT_EQ(pump_->normalSetting.controlled, 0);
    EXPECT_EQ(pump_->normalSetting.controlMode, 0);
  }
  EXPECT_EQ(messages_->getCount(), 0u);
  // Proportional pressure only resets the setting.
  pump_->catalogue.clear();
  addPumpeCatalogue(*pump_, mvkPumpe::kProportionalPressure, {{"0;10000", "600;600"}});
  // calcHead still holds 30000 from the loop, so the -1 below proves that the old value is
  // dropped.
  pump_->calcOperatingPoint(10000, false);
  EXPECT_EQ(pump_->normalSetting.controlMode, 1);
  EXPECT_DOUBLE_EQ(pump_->normalSetting.calcHead, -1);
}

TEST_F(PumpeNetwork, HeadWithoutCatalogueAndOutsideTheCirculation) {
  // With no catalogue pump the requirement itself becomes the head: 25000 Pa gives 2.5 m, and
  // getPumpHead returns it in Pa.
  pump_->calcOperatingPoint(25000, false);
  EXPECT_NEAR(pump_->head, 2.5, 1e-9);
  EXPECT_NEAR(pump_->getPumpHead(false, 0.1, 333.15, true), 25000, 1e-6);
  pump_->calcOperatingPoint(30000, true);
  EXPECT_NEAR(pump_->getPumpHead(true, 0.1, 348.15, true), 30000, 1e-6) << "the disinfection requirement";
  pump_->flags = Pumpe::kHeadEntered;
  pump_->calcOperatingPoint(40000, false);
  pump_->calcOperatingPoint(40000, true);
  EXPECT_NEAR(pump_->head, 2.5, 1e-9);  // entered: kept
  // The entered head is the pump's one head, in thermal disinfection as in normal operation.
  EXPECT_NEAR(pump_->getPumpHead(true, 0.1, 348.15, true), 25000, 1e-6);

  // A catalogue pump without a usable curve reports and gives 0.
  addPumpeCatalogue(*pump_, mvkPumpe::kCurve, {{"0;10000", "200;200"}});
  // calcOperatingPoint has not run since the catalogue pump was added. The result is 0 although
  // kHeadEntered is still set, so the entered 2.5 m does not stand in for a catalogue pump's
  // curve.
  EXPECT_DOUBLE_EQ(pump_->getPumpHead(false, 0.1, 333.15, true), 0);
  EXPECT_NE(messageText(0).find("Zirkulations-Pumpe Nr.1: Pumpenkennlinie nicht ermittelbar."),
            std::string::npos);

  pump_->medium = kTwKalt;
  EXPECT_DOUBLE_EQ(pump_->getPumpHead(false, 0.1, 333.15, true), 0);
  std::string base, value;
  // The qualified call bypasses the override and fetches the base class's answer. In cold water
  // the pump must return the same code and text for this attribute.
  pump_->mvkNetBauteil::getAttributeValue("TH_DF", base);
  ASSERT_EQ(pump_->getAttributeValue("TH_DF", value), pump_->mvkNetBauteil::getAttributeValue("TH_DF", base));
  EXPECT_EQ(value, base);
}

TEST(Pumpe, MasterDataSizesAndQueries) {
  auto pump = makePumpe();
  BauteilStammdatensatz record;
  record.addAttribute("#FHO", "4.5");
  record.addAttribute("#DPP", "150");
  // #DPP is in units of 100 Pa, so 150 becomes 15000 Pa, and it marks the loss as fixed.
  pump->applyStammdaten(&record);
  EXPECT_DOUBLE_EQ(pump->pressureLoss, 15000);
  EXPECT_EQ(pump->flags, Pumpe::kFixedPressureLoss);
  EXPECT_DOUBLE_EQ(pump->head, 4.5);
  // #DPP is still in the record, yet the added zeta value takes precedence and the fixed-loss flag
  // is cleared.
  record.addAttribute("#ZTA", "0.8");
  pump->applyStammdaten(&record);
  EXPECT_EQ(pump->flags, 0);
  EXPECT_DOUBLE_EQ(pump->zeta, 0.8);

  // The design check passes the head on as a pressure gain: 4.5 m x 10000 = 45000 Pa.
  pump->checkDesign();
  EXPECT_FLOAT_EQ(pump->calcRecord->pressureGain, 45000);

  int32_t entered = -1;
  // The type behind the second argument must suit the query number: int32_t for 100, double for
  // 101 and 102. Here 102 stores a value and 101 reads it back.
  EXPECT_EQ(pump->queryConnection(100, &entered, nullptr), 1);
  EXPECT_EQ(entered, 0);
  double value = 2.25;
  EXPECT_EQ(pump->queryConnection(102, &value, nullptr), 1);
  value = 0;
  pump->queryConnection(101, &value, nullptr);
  EXPECT_DOUBLE_EQ(value, 2.25);

  // Sizes of two sides: both texts, and no common size for the dimension record.
  addComponentConnection(*pump);
  addComponentConnection(*pump, 1);
  ArmaturTestNeighbour left(32), right(25);
  pump->setAnschlussObject(0, &left);
  pump->setAnschlussObject(1, &right);
  EXPECT_EQ(pump->getDnText(), 0);
  EXPECT_EQ(pump->dimension.dn, 0);
  std::string text;
  EXPECT_EQ(pump->anschluss[0].dn, 32);
  EXPECT_EQ(pump->anschluss[1].dn, 25);
  // The returned number is the first side's size, while the text names both.
  EXPECT_EQ(pump->getDimensionText(text), 32);
  EXPECT_EQ(text, formatDnText(32) + "/" + formatDnText(25));
  // The neighbours are locals declared after the pump and are destroyed before it, so they are
  // detached here to leave it no dangling pointers.
  pump->setAnschlussObject(0, nullptr);
  pump->setAnschlussObject(1, nullptr);
  EXPECT_EQ(pump->getStammdatenCategory(), "Trinkwasser_Pumpe");
}
TEST_F(PumpeRecords, CatalogueSurvivesTheRecords) {
  auto written = makePumpe(handle_);
  addPumpeCatalogue(*written, mvkPumpe::kCurve, {{"0;10000", "200;200"}});
  written->head = 3.25;
  written->flags = Pumpe::kHeadEntered;
  written->normalSetting.chosenCurve = 0;
  written->disinfectionSetting.calcHead = 41000;
  // Both pumps use the same handle, so the second reads what the first wrote.
  auto read = makePumpe(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  ASSERT_NE(read->getCatalogPump(), nullptr);
  std::string manufacturer, series, pump;
  read->getCatalogNames(manufacturer, series, pump);
  EXPECT_EQ(manufacturer + "|" + series + "|" + pump, "Hersteller P|Serie S|P 25");
  EXPECT_DOUBLE_EQ(read->head, 3.25);
  EXPECT_EQ(read->flags, Pumpe::kHeadEntered);
  EXPECT_EQ(read->normalSetting.chosenCurve, 0);
  EXPECT_DOUBLE_EQ(read->disinfectionSetting.calcHead, 41000);

  // Damaged catalogue text leaves the catalogue empty.
  ASSERT_EQ(setObjectDictValue(handle_, "PUMPENDATEN", "[PUMPEN]\nkaputt"), 0);
  // The round trip had filled this catalogue, so the null below shows that stale data is removed
  // too, while the read still returns 0.
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->getCatalogPump(), nullptr);
}

TEST_F(PumpeRecords, RecordWithoutCatalogueValueLeavesItEmpty) {
  auto written = makePumpe(handle_);
  written->head = 1.5;
  auto read = makePumpe(handle_);
  // Filled beforehand so that an empty catalogue afterwards must come from reading; the head of
  // 1.5 shows that the record did arrive.
  addPumpeCatalogue(*read, mvkPumpe::kCurve, {{"0;10000", "200;200"}});
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_EQ(read->getCatalogPump(), nullptr);
  EXPECT_DOUBLE_EQ(read->head, 1.5);
}

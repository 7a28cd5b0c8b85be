/*
 * Checks the sizing of an expansion vessel in three settings: the bare calculation on given
 * values, the component inside a small network, and the records it leaves in the drawing. In the
 * network the vessel takes its pressure from the supply pressure and the components ahead of it,
 * and its storage volume from the heater on the same path. The network and the calculation
 * settings are global, so the tests install them first and put them back at the end. Sizing runs
 * at calculation level 2; at level 1 the vessel contributes just its loss.
 */
#include "Ausdehnungsgefaess.h"
#include "AusdehnungsgefaessTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Wassererwaermer.h"
#include "WaterProperties.h"

#include <gtest/gtest.h>

namespace {

// Pressures are in bar and volumes in litres. With automatic 1 the run computes the nominal
// volume; with 0 it judges the one passed in.
GefaessBemessung gefaessValues(double response, double pressure, double storage, double e, int automatic,
                               double nominal = 0) {
  GefaessBemessung values;
  values.responsePressure = response;
  values.pressure = pressure;
  values.storageVolume = storage;
  values.expansion = e;
  values.automatic = automatic;
  values.nominalVolume = nominal;
  return values;
}

// A captured network of one flow path, one segment of the components, fed at the pressure (Pa), with
// an installation for the messages.
mvkNetFliessweg* installGefaessNetwork(std::vector<mvkNetBauteil*> components, double supplyPressure) {
  mvkNetTeilstrecke* segment = makeNetTestSegment(std::move(components)).release();
  auto network = std::make_unique<mvkNetContainer>();
  auto collector = std::make_unique<mvkNetFliessweg>();
  // The same segment stands in the collector and in the flow path, so a component inserted later
  // is seen through both.
  collector->teilstrecken = {segment};
  auto path = std::make_unique<mvkNetFliessweg>();
  path->teilstrecken = {segment};
  path->supplyPressure = supplyPressure;
  // Kept because the network takes over the path below, while the tests still change its supply
  // pressure.
  mvkNetFliessweg* made = path.get();
  network->createSupplyList(std::move(collector));
  network->addFliessweg(path.release());
  network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
  // Points into the list filled one line earlier. The vessel's messages are read from this
  // installation.
  network->currentAnlage = network->anlagen.back().get();
  // Makes the network the global one; the returned path is valid only while it stays installed.
  setNetContainer(std::move(network));
  return made;
}
}  // namespace

TEST(Ausdehnungsgefaess, SizingCases) {
  struct Case {
    GefaessBemessung values;
    bool passed;
    const char* text;
    double volume;
  };
  // The expansion is 0.0171 * 300 = 5.13 l and the pressure factor 0.96 + 0.4667 - 1 = 0.4267, so
  // 12.02 l are needed. A vessel of exactly this volume passes, so the limit is inclusive.
  const double exact = 0.0171 * 300 / (4.8 / 5 + 4.2 / 9 - 1);  // covers exactly 300 l
  // With a given volume the formula is turned round: 18 l cover 18 * 0.4267 / 0.0171 = 449 l. 12 l
  // cover 299.4 l, shown as 299, and 8 l cover 199.6 l, shown as 200, so the text is rounded and
  // not cut off.
  for (
      const Case& c : {
          Case{gefaessValues(10, 4, 300, 0.0171, 1), true,
               "Ergebnis: Mindest-Nennvolumen des Ausdehnungsgefäßes.",
               0.0171 * 300 / (4.8 / 5 + 4.2 / 9 - 1)},
          Case{gefaessValues(10, 4, 0, 0.0171, 1), false,
               "Für die Bemessung des Gefäßes ist die Angabe eines Speichervolumens am Trinkwassererwärmer "
               "erforderlich.",
               0},
          Case{
              gefaessValues(4, 4, 300, 0.0171, 1), false,
              "Der Enddruck muss größer als der Vordruck sein. Hier sollte ein Sicherheitsventil mit höherem "
              "Ansprechdruck gewählt werden.",
              0},
          Case{gefaessValues(10, 4, 300, 0, 0, 12), false,
               "Die angegeben Temperaturen führen zu keinem Ausdehnungsvolumen.", 12},
          Case{gefaessValues(10, 4, 300, 0.0171, 0, 18), true,
               "Das ausgewählte Nennvolumen ist hinreichend für Speichervolumen bis 449 l.", 18},
          Case{gefaessValues(10, 4, 300, 0.0171, 0, exact), true,
               "Das ausgewählte Nennvolumen ist hinreichend für Speichervolumen bis 300 l.", exact},
          Case{gefaessValues(10, 4, 300, 0.0171, 0, 12), false,
               "Es ist ein größeres Nennvolumen erforderlich. Abdeckbares Speichervolumen 299 l.", 12},
          Case{gefaessValues(10, 4, 300, 0.0171, 0, 8), false,
               "Es ist ein größeres Nennvolumen erforderlich. Abdeckbares Speichervolumen 200 l.", 8},
          // A pressure of -1 bar gives no sizing factor instead of a division by zero.
          Case{
              gefaessValues(10, -1, 300, 0.0171, 1), false,
              "Der Enddruck muss größer als der Vordruck sein. Hier sollte ein Sicherheitsventil mit höherem "
              "Ansprechdruck gewählt werden.",
              0},
      }) {
    // Works on a copy, because run writes the nominal volume into its own object.
    GefaessBemessung values = c.values;
    std::string text;
    EXPECT_EQ(values.run(text), c.passed) << c.text;
    EXPECT_EQ(text, c.text);
    EXPECT_NEAR(values.nominalVolume, c.volume, 1e-9) << c.text;
  }
  // The expected volumes above repeat the formula; this line ties it to a plain number.
  EXPECT_NEAR(0.0171 * 300 / (4.8 / 5 + 4.2 / 9 - 1), 12.02, 0.01);
}

class GefaessNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    // A full copy of the global settings, written back in TearDown so that the level set here does
    // not reach other tests.
    saved_ = getC1988Config();
    getC1988Config().calcLevel = 2;
    vessel_ = makeGefaess();
    heater_ = makeComponent<Wassererwaermer>(kTwWassererwaermer);
    heater_->storageVolume = 300;
    vessel_->workValue = 0;  // at the height of the network start
    reducer_ = parts_.make(kTwDruckminderer, 2);
    pump_ = parts_.make(kTwPumpe, 2);
    // The order matters: reducer and pump stand ahead of the vessel, so their losses and gains act
    // on its pressure.
    path_ = installGefaessNetwork({reducer_, pump_, vessel_.get(), heater_.get()}, 600000);
    segment_ = path_->teilstrecken.front();
    // Points into the installed network and ends with it.
    messages_ = getNetContainer()->currentAnlage->getReportList();
  }
  void TearDown() override {
    // The segment holds plain pointers to the fixture's components, so the network goes while
    // those members still exist.
    setNetContainer(nullptr);
    getC1988Config() = saved_;
  }

  C1988Config saved_;
  NetTestParts parts_;
  std::unique_ptr<Wassererwaermer> heater_;
  std::unique_ptr<Ausdehnungsgefaess> vessel_;
  NetTestBauteil* reducer_ = nullptr;
  NetTestBauteil* pump_ = nullptr;
  mvkNetTeilstrecke* segment_ = nullptr;
  mvkNetFliessweg* path_ = nullptr;
  mvkReportUtil* messages_ = nullptr;
};

TEST_F(GefaessNetwork, PressureAndStorageFromTheFlowPath) {
  reducer_->calcRecord->constantLoss = 150000;
  reducer_->calcRecord->singleLoss = 50000;
  pump_->calcRecord->pressureGain = 20000;
  // 600000 - 150000 - 50000 + 20000 = 420000 Pa, which is 4.2 bar at the vessel.
  EXPECT_EQ(vessel_->checkDesign(), 99);
  EXPECT_NEAR(vessel_->pressure, 4.2, 1e-9);
  EXPECT_DOUBLE_EQ(vessel_->storageVolume, 300);
  EXPECT_GT(vessel_->nominalVolume, 10);
  EXPECT_EQ(messages_->getCount(), 0u);

  // 10 m above the start cost the water column.
  vessel_->workValue = 10;
  vessel_->checkDesign();
  // About 1000 * 10 * 9.81 * 1e-5 = 0.98 bar, which leaves roughly 3.2 bar.
  const double column = waterDensity(getC1988Config().tempColdWater) * 10 * static_cast<double>(9.81f) * 1e-5;
  EXPECT_NEAR(vessel_->pressure, 4.2 - column, 1e-6);
}

// The network start's calculation hands its supply pressure to the flow paths it feeds, so the vessel
// finds it; a riser inlet does the same.
TEST_F(GefaessNetwork, TheNetworkStartGivesThePressure) {
  for (const uint16_t type : {kTwHausanschluss, kTwStrangeingang}) {
    std::unique_ptr<mvkNetBauteil> start = createBauteil(type, "Start", "1988", "", "", nullptr);
    ASSERT_NE(start, nullptr);
    // The house connection takes its pressure as a float, the riser inlet as a double.
    float single = 450000;
    double twice = 450000;
    // The value passes as an untyped pointer, so its real type has to fit the component kind; the
    // wrong one would be read as a different number.
    start->queryConnection(104, type == kTwHausanschluss ? static_cast<void*>(&single) : &twice, nullptr);
    segment_->bauteile.insert(segment_->bauteile.begin(), start.get());
    // Set to 0 so that the 450000 checked below can only come from the start's own calculation,
    // which has to run before the vessel's.
    path_->supplyPressure = 0;
    EXPECT_EQ(start->checkDesign(), 99);
    EXPECT_DOUBLE_EQ(path_->supplyPressure, 450000) << type;
    vessel_->checkDesign();
    EXPECT_NEAR(vessel_->pressure, 4.5, 1e-6) << type;
    // The segment does not own the start, which is destroyed at the end of this pass, so its
    // pointer must be taken out first.
    segment_->bauteile.erase(segment_->bauteile.begin());
  }
}

TEST_F(GefaessNetwork, MissingHeaterGivesTheHint) {
  heater_->storageVolume = 0;
  // Numbers count from 0 inside and from 1 in messages: 2 appears as "Nr. 3".
  vessel_->setNumber(2);
  vessel_->checkDesign();
  EXPECT_DOUBLE_EQ(vessel_->storageVolume, 0);
  ASSERT_EQ(messages_->getCount(), 1u);
  EXPECT_NE(messages_->getAt(0).text.find("Bauteil Nr. 3 (Ausdehnungsgefäß)"), std::string::npos);
  EXPECT_NE(
      messages_->getAt(0).text.find("Angabe eines Speichervolumens am Trinkwassererwärmer erforderlich."),
      std::string::npos);

  // Before the sizing the vessel does nothing but its loss.
  messages_->clear();
  // The heater still has no storage volume, so a sizing at this level would bring the hint again;
  // the empty list shows that none ran.
  getC1988Config().calcLevel = 1;
  vessel_->zeta = 0.5;
  vessel_->checkDesign();
  EXPECT_FLOAT_EQ(vessel_->calcRecord->zetaSum, 0.5f);
  EXPECT_EQ(messages_->getCount(), 0u);
}

TEST(Ausdehnungsgefaess, DisplayNameAndAttributes) {
  auto vessel = makeGefaess();
  vessel->anschluss[0].dn = vessel->anschluss[1].dn = 20;
  // Shown as whole litres, 12.4 as 12. The vessel's own pressure is shown 0.2 bar below the
  // pressure at its place, 4 as 3.8.
  vessel->nominalVolume = 12.4;
  vessel->pressure = 4;
  vessel->zeta = 1.5;
  const std::string name = vessel->getDisplayName();
  EXPECT_EQ(name.rfind("Ausdehnungsgefäß " + formatDnText(20) + "\r\n", 0), 0u) << name;
  EXPECT_NE(name.find("Nennvolumen: 12 "), std::string::npos);
  EXPECT_NE(name.find("Vordruck: 3.8 "), std::string::npos);
  std::string value;
  ASSERT_TRUE(vessel->getAttributeValue("ZETA", value));
  EXPECT_EQ(value, "1.50");
  ASSERT_TRUE(vessel->getAttributeValue("NVOL+", value));
  EXPECT_EQ(value.rfind("12 ", 0), 0u);
  ASSERT_TRUE(vessel->getAttributeValue("P0+", value));
  EXPECT_EQ(value.rfind("3.8 ", 0), 0u);
  EXPECT_EQ(vessel->getStammdatenCategory(), "Trinkwasser_Gefaess");
  EXPECT_EQ(vessel->readTypeXData(), 1);
}

TEST_F(ComponentRecords, GefaessSizingWritesItsRecordsOnlyWhenItPasses) {
  const C1988Config saved = getC1988Config();
  getC1988Config().calcLevel = 2;
  auto vessel = makeGefaess(handle_);
  auto heater = makeComponent<Wassererwaermer>(kTwWassererwaermer);
  vessel->workValue = 0;
  installGefaessNetwork({vessel.get(), heater.get()}, 400000);

  struct Case {
    double storage;  // l at the heater
    double stored;   // storage volume the drawing holds afterwards
  };
  double written = 0;
  // The second pass fails the sizing for lack of storage, so the drawing must still hold the 300 l
  // and the volume of the first.
  for (const Case& c : {Case{300, 300}, Case{0, 300}}) {
    heater->storageVolume = c.storage;
    vessel->checkDesign();
    if (c.storage > 0) written = vessel->nominalVolume;
    // A fresh vessel on the same handle, so the values come from the stored records and not from
    // memory.
    auto read = makeGefaess(handle_);
    ASSERT_EQ(read->readFromEntity(&db, {2}), 0) << c.storage;
    EXPECT_DOUBLE_EQ(read->storageVolume, c.stored) << c.storage;
    EXPECT_DOUBLE_EQ(read->nominalVolume, written) << c.storage;
  }
  EXPECT_GT(written, 10);
  // The network points to the local vessel and heater, so it is dropped before they go out of
  // scope.
  setNetContainer(nullptr);
  getC1988Config() = saved;
}

/*
 * Checks how a riser valve picks a product: selectValves() searches the preselection that belongs
 * to its kind, compares kv values with the required one and stores the names, size and setting, or
 * reports why nothing fits. The fixture fills the two shared preselections through
 * addStrangventilValve() and reads the outcome from the report list of a network it installs
 * globally. The remaining tests cover the texts, the attributes and the stored records of the
 * valve.
 */
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Strangventil.h"
#include "ZirkDaten.h"
#include "mvkArmatur.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<Strangventil> makeStrangventil(const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part =
      createBauteil(kTwStrangventil, "Strangventil", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<Strangventil*>(part.get());
  if (!typed) return nullptr;
  // The cast must have succeeded before ownership is released. On a wrong type the component is
  // still owned by part and deleted on return.
  part.release();
  return std::unique_ptr<Strangventil>(typed);
}

// Appends a valve of one version and size to a preselection: a thermostatic one with a falling curve
// (kind 1) or a regulating one with one presetting of the kv (kind 0).
mvkArmatur* addStrangventilValve(mvkArmaturenContainer& preselection, int kind, const std::string& name,
                                 int dn, double kv = 0.5) {
  auto manufacturer = std::make_unique<mvkArmaturenHersteller>();
  manufacturer->name = "Hersteller " + name;
  manufacturer->mmd = "MMD" + name;
  // Back reference to the container that takes over the manufacturer at the end of this function.
  manufacturer->owner = &preselection;
  mvkArmaturenModell* model = manufacturer->addModell();
  model->name = "Serie " + name;
  model->art = kind;
  mvkArmaturenAusf* version = model->addAusf();
  version->name = name;
  mvkArmatur* valve = version->addArmatur(kind);
  valve->dn = dn;
  // The concrete class made for the kind decides which data can be filled in.
  if (auto* tstrv = dynamic_cast<mvkArmaturTSTRV*>(valve)) {
    mvkTSTRVEinstellung* setting = tstrv->addEinstellung();
    setting->sollwert = 55;
    // The two lists belong together by position: kv 1.0 at 40 and 0.1 at 60, so the valve closes
    // as the temperature rises.
    setting->setKvListe("1.0;0.1");
    setting->setTempListe("40;60");
  } else if (auto* dross = dynamic_cast<mvkArmaturDross*>(valve)) {
    // The kv goes through text with six decimals, 0.38 as "0.380000", which is why the tests
    // compare it with a tolerance.
    dross->kvListe = std::to_string(kv);
    dross->einstellungListe = "1";
  }
  preselection.hersteller.push_back(std::move(manufacturer));
  return valve;
}

class StrangventilSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getC1988Config();
    // Both preselections are shared by all tests. They are emptied here as well as in TearDown(),
    // so valves from elsewhere cannot enter the choice.
    getTstrvVorwahl().clear();
    getStrvVorwahl().clear();
    auto network = std::make_unique<mvkNetContainer>();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    network->currentAnlage = network->anlagen.back().get();
    // Fetched before the network is moved. The installation lives on the heap, so the pointer
    // stays good until TearDown() drops the network.
    messages_ = network->currentAnlage->getReportList();
    setNetContainer(std::move(network));
    valve_ = makeStrangventil();
    valve_->dimension.dn = 20;
    // The kv against which the candidates of the tests are measured.
    valve_->data.requiredKv = 0.35;
  }
  void TearDown() override {
    setNetContainer(nullptr);
    getTstrvVorwahl().clear();
    getStrvVorwahl().clear();
    getC1988Config() = saved_;
  }
  // Looks for a part of the text, so a test can leave out names and hints around it.
  bool hasMessage(const std::string& part) const {
    for (size_t i = 0; i < messages_->getCount(); ++i)
      if (messages_->getAt(i).text.find(part) != std::string::npos) return true;
    return false;
  }

  C1988Config saved_;
  std::unique_ptr<Strangventil> valve_;
  mvkReportUtil* messages_ = nullptr;
};

}  // namespace

TEST(Strangventil, BestCandidateRule) {
  struct Case {
    std::vector<double> kvs;
    double expected;
  };
  for (const Case& c : {Case{{0.3, 0.5, 0.38}, 0.38}, Case{{0.3, 0.5}, 0.3}, Case{{0.5, 0.36}, 0.36}}) {
    bool have = false;
    double best = -1000;
    for (double kv : c.kvs)
      if (Strangventil::replacesBest(have, best, kv, 0.35)) {
        have = true;
        best = kv;
      }
    EXPECT_DOUBLE_EQ(best, c.expected);
  }
}

TEST_F(StrangventilSizing, RegulatingChoiceFollowsTheRule) {
  for (auto [name, kv] : {std::pair{"A", 0.3}, {"B", 0.5}, {"C", 0.38}})
    addStrangventilValve(getStrvVorwahl(), 0, name, 20, kv);
  // Kind 0 searches the regulating valves; a new valve has kind 1 and would search the
  // thermostatic ones.
  valve_->data.kind = 0;
  EXPECT_EQ(valve_->selectValves(), kTwOk);
  EXPECT_EQ(valve_->data.valve, "C");
  EXPECT_NEAR(valve_->data.settingKv, 0.38, 1e-9);
  EXPECT_EQ(valve_->data.manufacturer, "Hersteller C");
  EXPECT_EQ(valve_->getManufacturerMmdKey(), "MMDC");  // in the preselection of its own kind

  getStrvVorwahl().clear();
  for (auto [name, kv] : {std::pair{"A", 0.3}, {"B", 0.5}})
    addStrangventilValve(getStrvVorwahl(), 0, name, 20, kv);
  // The result C of the first run is still stored, but valveChosen is not set, so it does not bind
  // the second run.
  valve_->selectValves();
  EXPECT_EQ(valve_->data.valve, "A");
}

TEST_F(StrangventilSizing, RemovedPreselectedValveFallsBackToTheAutomaticChoice) {
  addStrangventilValve(getTstrvVorwahl(), 1, "T1", 20);
  // Marks the names below as the user's choice. None of them is in the preselection, so
  // selectValves() reports the loss, chooses by itself and still returns kTwOk.
  valve_->data.valveChosen = true;
  valve_->data.manufacturer = "Alt";
  valve_->data.series = "Weg";
  valve_->data.valve = "Entfernt";
  EXPECT_EQ(valve_->selectValves(), kTwOk);
  EXPECT_TRUE(hasMessage("wurde nicht gefunden, es wurde möglicherweise"));
  EXPECT_EQ(valve_->data.valve, "T1");
  EXPECT_EQ(valve_->data.manufacturer, "Hersteller T1");
  EXPECT_EQ(valve_->valveSize.dn, 20);
  EXPECT_GT(valve_->data.setTemperature, 0);
}

TEST_F(StrangventilSizing, FixedSizeWithoutThatSize) {
  addStrangventilValve(getTstrvVorwahl(), 1, "T1", 15);
  valve_->valveSize.dn = 20;
  // A fixed size may not be changed to suit the catalogue, and the only valve has size 15.
  valve_->valveSize.fixed = true;
  valve_->data.valveChosen = true;
  valve_->data.manufacturer = "Hersteller T1";
  valve_->data.series = "Serie T1";
  valve_->data.valve = "T1";
  valve_->selectValves();
  EXPECT_TRUE(hasMessage("Es wurde kein Ventil (Bauteil Nr.1) in der geforderten Nennweite DN 20 gefunden!"));

  messages_->clear();
  valve_->data.valveChosen = false;
  // Set again so that the second run starts from the same size as the first. Without a chosen
  // valve the message has a different wording.
  valve_->valveSize.dn = 20;
  valve_->selectValves();
  EXPECT_TRUE(hasMessage("Es wurde kein passendes Ventil (Bauteil Nr.1) in der Nennweite DN 20 gefunden!"));
  EXPECT_EQ(messages_->getAt(0).level, 1001);
  EXPECT_EQ(valve_->data.valve, "T1");
}

// The balancing's kv lookups are quiet: the faults that selectValves reports add no message there.
TEST_F(StrangventilSizing, QuietLookupsAddNoMessage) {
  addStrangventilValve(getTstrvVorwahl(), 1, "T1", 15);
  struct Case {
    const char* what;
    bool chosen;  // a preselected valve that is no longer in the preselection
    bool fixed;   // a fixed size that no valve has
  };
  for (const Case& c : {Case{"removed valve", true, false}, Case{"size missing", false, true}}) {
    SCOPED_TRACE(c.what);
    messages_->clear();
    valve_->data.valveChosen = c.chosen;
    valve_->data.manufacturer = c.chosen ? "Alt" : "";
    valve_->data.series = c.chosen ? "Weg" : "";
    valve_->data.valve = c.chosen ? "Entfernt" : "";
    valve_->valveSize.dn = 20;
    valve_->valveSize.fixed = c.fixed;
    // The quiet calls come first and must leave the list empty. selectValves() on the same setup
    // then proves that there was a fault to report.
    valve_->getKvValue();
    valve_->getPressureLoss();
    EXPECT_EQ(messages_->getCount(), 0u);
    valve_->selectValves();
    EXPECT_GT(messages_->getCount(), 0u);
  }
}

TEST_F(StrangventilSizing, SkippedSizingAndEmptyPreselections) {
  addStrangventilValve(getTstrvVorwahl(), 1, "T1", 20);
  // With the simulation on, sizing is skipped: the call fails and stores no valve, although a
  // fitting one is available.
  getC1988Config().zirkSimulation = 1;
  EXPECT_EQ(valve_->selectValves(), kTwFailed);
  EXPECT_EQ(valve_->data.valve, "");
  getC1988Config().zirkSimulation = 0;

  getTstrvVorwahl().clear();
  EXPECT_EQ(valve_->selectValves(), kTwFailed);
  EXPECT_TRUE(hasMessage("Es wurden keine thermostatischen Strangregulierventile ausgewählt!"));
  valve_->data.kind = 0;
  EXPECT_EQ(valve_->selectValves(), kTwFailed);
  // The messages of the earlier calls remain in the list. This text is not contained in the
  // thermostatic one, so it must come from this call.
  EXPECT_TRUE(hasMessage("Es wurden keine Strangregulierventile ausgewählt!"));
  // A kind with no preselection of its own gets a message about the valve type instead of an empty
  // list.
  valve_->data.kind = 5;
  EXPECT_EQ(valve_->selectValves(), kTwFailed);
  EXPECT_TRUE(hasMessage("Es wurde kein passender Ventiltyp (Bauteil Nr.1) eingestellt."));
}

TEST(Strangventil, ValveTextAndAttributes) {
  auto valve = makeStrangventil();
  std::string text;
  EXPECT_EQ(valve->queryConnection(47, &text, nullptr), 1);
  EXPECT_EQ(text, "kein passendes Ventil gefunden");
  EXPECT_EQ(valve->queryConnection(5, &text, nullptr), 0);
  valve->data.manufacturer = "H";
  valve->data.series = "S";
  valve->data.valve = "V";
  valve->valveSize.dn = 20;
  valve->valveSize.fixed = true;
  valve->queryConnection(47, &text, nullptr);
  // The asterisk marks a fixed size. It is followed by a space here, but not in the dimension text
  // below.
  EXPECT_EQ(text, "* H, S, V " + formatDnText(20));
  valve->getDimensionText(text);
  EXPECT_EQ(text, "*" + formatDnText(20));

  // Without a circulation record "KV" and "TEMP" keep their attribute, empty.
  std::string value = "x";
  EXPECT_TRUE(valve->getAttributeValue("KV", value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(valve->getAttributeValue("TEMP+", value));
  valve->zirkRecord = std::make_unique<ZirkDaten>();
  // The attribute reads the kv of the circulation record, not the required or the user's kv, and
  // prints three decimals.
  valve->zirkRecord->betrieb.kv = 0.25;
  EXPECT_TRUE(valve->getAttributeValue("KV", value));
  EXPECT_EQ(value, "0.250");
  EXPECT_TRUE(valve->getAttributeValue("DN", value));
  EXPECT_EQ(value, "20");
  EXPECT_EQ(valve->getStammdatenCategory(), "Trinkwasser_Regelventil");
}

TEST_F(ComponentRecords, StrangventilRecordsRoundTrip) {
  auto written = makeStrangventil(handle_);
  written->data.kind = 0;
  written->data.manufacturer = "H";
  written->data.valve = "V";
  written->data.userKv = 0.42;
  written->data.valveChosen = true;
  written->valveSize.dn = 25;
  written->valveSize.fixed = true;
  // A new valve has kind 1, so the 0 read back must come from the record.
  auto read = makeStrangventil(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_EQ(read->data.kind, 0);
  EXPECT_EQ(read->data.manufacturer, "H");
  EXPECT_DOUBLE_EQ(read->data.userKv, 0.42);
  EXPECT_TRUE(read->data.valveChosen);
  EXPECT_EQ(read->valveSize.dn, 25);
  EXPECT_TRUE(read->valveSize.fixed);

  // A record of the base without the kind gives kind 0.
  NetTestBauteil plain(kTwStrangventil, handle_);
  plain.writeToEntity(&db, {});
  auto other = makeStrangventil(handle_);
  // Confirms the starting value, so that the 0 after reading is known to replace it.
  EXPECT_EQ(other->data.kind, 1);
  other->readFromEntity(&db, {2});
  EXPECT_EQ(other->data.kind, 0);
}

#include "GasGSAbgleich.h"
#include "GasPruefAnlage.h"
#include "GasTestGebaeude.h"
#include "mvkGasBauteile.h"

#include "Format.h"
#include "ModulePaths.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace fuelnet {
namespace {

using gastest::TestStrecke;
using gastest::TestTeil;

class GasGSAbgleichen : public gastest::PruefAnlage {
 protected:
  void SetUp() override {
    PruefAnlage::SetUp();
    getModulePaths().moduleFolder = folder_.path() + "/";
  }
  void TearDown() override {
    getModulePaths() = mvkModulePaths();
    PruefAnlage::TearDown();
  }
  // A segment at the pressure holding a pipe and the part.
  template <class T>
  T* mit(TestStrecke& s) {
    s.pipe(2);
    T* part = s.add<T>();
    gastest::addPoint(*part, 0, 0, 0);
    gastest::addPoint(*part, 100, 0, 0);
    return part;
  }
  std::string log(int monitor, int flowPath) {
    std::ifstream in(folder_.path() + "/GS Nr" + std::to_string(monitor) + " FL Nr" +
                     std::to_string(flowPath) + ".log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(GasGSAbgleichen, EachMonitorOnAWayIsBalancedOnce) {
  for (int monitors : {1, 2, 3}) {
    leeren();
    anlage_.gsAbgleiche.clear();
    std::vector<TestStrecke*> way;
    std::vector<mvkGasGS*> placed;
    for (int i = 0; i < monitors; ++i) {
      TestStrecke& s = strecke(2500);
      placed.push_back(mit<mvkGasGS>(s));
      placed.back()->setNumber(10 + i);
      way.push_back(&s);
    }
    TestStrecke& end = strecke(2500);
    end.pipe(3);
    way.push_back(&end);
    weg(way).checkDesign();  // the sizing before sized the monitors
    GasGSAbgleich();
    ASSERT_EQ(anlage_.gsAbgleiche.size(), static_cast<size_t>(monitors));
    for (int i = 0; i < monitors; ++i) {
      EXPECT_EQ(anlage_.gsAbgleiche[i].gs, placed[i]) << monitors;
      EXPECT_EQ(anlage_.gsAbgleiche[i].regler, nullptr);
      EXPECT_EQ(anlage_.gsAbgleiche[i].weg, -1);
      EXPECT_DOUBLE_EQ(anlage_.gsAbgleiche[i].reglerdruck, 2300);
    }
    EXPECT_EQ(net_->fixedFlowMode, 0);
  }
}

TEST_F(GasGSAbgleichen, ARegulatorsBuiltInMonitorAndOneDownstream) {
  TestStrecke& a = strecke(2000);
  TestStrecke& b = strecke(2000);
  TestStrecke& c = strecke(2000);
  auto* regler = mit<mvkGasDruckregler>(a);
  regler->builtInMonitor = 1;
  regler->setNumber(4);
  auto* monitor = mit<mvkGasGS>(b);
  monitor->setNumber(5);
  c.pipe(3);
  weg({&a, &b, &c}).checkDesign();
  GasGSAbgleich();
  ASSERT_EQ(anlage_.gsAbgleiche.size(), 2u);
  EXPECT_EQ(anlage_.gsAbgleiche[0].regler, regler);
  EXPECT_EQ(anlage_.gsAbgleiche[0].gs, nullptr);
  EXPECT_EQ(anlage_.gsAbgleiche[1].gs, monitor);
  for (const CGsAbgleich& record : anlage_.gsAbgleiche) {
    EXPECT_DOUBLE_EQ(record.reglerdruck, 2000);
    EXPECT_EQ(record.fliesswegNummer, 1);
  }
  // The log is written one byte per character.
  const std::string text = log(5, 1);

  EXPECT_NE(text.find("Gasstr\xf6mungsw\xe4"
                      "chter Nr. 5 Str\xf6mungsweg Nr. 1"),
            std::string::npos);
  EXPECT_NE(text.find("Druckverlustbilanz gesamt:"), std::string::npos);
  EXPECT_NE(text.find("Reglerdruck: 2000"), std::string::npos);
  EXPECT_FALSE(getLogList().enabled);
  EXPECT_EQ(net_->fixedFlowMode, 0);
}

// A loss over the pressure at the monitor: the sizes are stepped, and the log holds one balance, that of
// the last calculation (not the first one's as well); one within it is logged from its first calculation.
TEST_F(GasGSAbgleichen, TheLogHoldsTheBalanceOfTheLastCalculation) {
  for (double pressure : {2.0, 2300.0}) {
    leeren();
    anlage_.gsAbgleiche.clear();
    TestStrecke& a = strecke(pressure);
    TestStrecke& b = strecke(pressure);
    auto* monitor = mit<mvkGasGS>(a);
    monitor->setNumber(7);
    b.pipe(40);
    weg({&a, &b}).checkDesign();
    const int before = b.segment.getNennweite();
    GasGSAbgleich();
    ASSERT_EQ(anlage_.gsAbgleiche.size(), 1u) << pressure;
    const CGsAbgleich& record = anlage_.gsAbgleiche[0];
    const std::string text = log(7, 1);
    EXPECT_EQ(text.find("Anfang GS-Abgleich"), text.rfind("Anfang GS-Abgleich")) << pressure;
    EXPECT_NE(text.find(CStringFormat("Druckverlust: %.0f\r\nReglerdruck: %.0f", record.druckverlust,
                                      record.reglerdruck)),
              std::string::npos)
        << pressure << text;
    if (pressure < 10)
      EXPECT_GT(b.segment.getNennweite(), before);
    else
      EXPECT_EQ(b.segment.getNennweite(), before);
  }
}

// Two flow paths share their first two segments, each with a monitor; every monitor has its own closing
// flow. The second path's partial flow paths meet the shared segments calculated by the first path's at
// the same and at other closing flows (its first one ends on a shared segment whose monitor the first
// path calculated last at another flow): its balances and logs are those it gets alone.
TEST_F(GasGSAbgleichen, APathSharingSegmentsWithAnotherIsBalancedAsAlone) {
  struct Balance {
    std::vector<std::pair<int, double>> records;  // monitor, loss
    std::map<int, std::string> logs;              // by monitor
  };
  auto balance = [this](bool withFirst) {
    leeren();
    anlage_.gsAbgleiche.clear();
    // Loads of 100, 50, 20 and 30 kW: monitors of 10, 6, 2.5 and 4 m³/h.
    std::vector<TestStrecke*> segments;
    for (double load : {100.0, 50.0, 20.0, 20.0, 30.0, 30.0}) {
      TestStrecke& s = strecke();
      s.segment.streckenbelastung = load;
      s.segment.lastAnzahl = 2;
      segments.push_back(&s);
    }
    TestStrecke &a = *segments[0], &b = *segments[1], &c = *segments[2], &end1 = *segments[3];
    TestStrecke &d = *segments[4], &end2 = *segments[5];
    for (auto [s, number] : {std::pair{&a, 1}, {&b, 2}, {&c, 3}, {&d, 4}})
      mit<mvkGasGS>(*s)->setNumber(number);
    end1.pipe(3);
    end2.pipe(5);
    if (withFirst) weg({&a, &b, &c, &end1}).checkDesign();
    mvkGasFliessweg& second = weg({&a, &b, &d, &end2});
    second.setNumber(2);
    second.checkDesign();
    GasGSAbgleich();
    Balance result;
    for (const CGsAbgleich& record : anlage_.gsAbgleiche)
      if (record.fliesswegNummer == 2)
        result.records.emplace_back(record.gs->getNumber(), record.druckverlust);
    for (const CGsAbgleich& record : anlage_.gsAbgleiche) {
      const std::string text = log(record.gs->getNumber(), record.fliesswegNummer);
      if (record.fliesswegNummer == 2) result.logs[record.gs->getNumber()] = text;
      // Every flow the log shows is the closing flow of its own monitor.
      const std::string flow =
          CStringFormat("V.: %.2f", static_cast<const mvkGasGS*>(record.gs)->getSchliessdurchfluss());
      size_t flows = 0;
      for (size_t at = text.find("V.: "); at != std::string::npos; at = text.find("V.: ", at + 1), ++flows)
        EXPECT_EQ(text.compare(at, flow.size(), flow), 0) << record.gs->getNumber() << text.substr(at, 12);
      EXPECT_GT(flows, 2u);
    }
    return result;
  };
  const Balance alone = balance(false);
  const Balance shared = balance(true);
  ASSERT_EQ(alone.records.size(), 3u);
  EXPECT_EQ(shared.records, alone.records);
  for (const auto& [monitor, text] : alone.logs) {
    EXPECT_NE(text.find("Druckverlustbilanz gesamt:"), std::string::npos) << monitor;
    EXPECT_EQ(shared.logs.at(monitor), text) << monitor;
  }
}

// Through the calculation run: with the balancing logs written (shared segments taken over) every
// segment's and flow path's values and every balance are those of a run whose logs cannot be written (no
// segment shared),
// under TRGI and under ÖVGW (its fittings read the segments beside them; it calculates dynamic pressure).
TEST(GasGSAbgleichLogs, TheRunGivesTheSameValuesWithAndWithoutLogs) {
  os::RecordingMessageBoxHost boxes;
  TempFolder folder;
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string kept = saved ? saved : "";
  for (const int method : {kGasTrgi, kGasOevgw}) {
    auto records = [method](const std::string& moduleFolder, const std::string& dataFolder) {
      getModulePaths().moduleFolder = moduleFolder;
      setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
      gastest::GasTestGebaeude building(2, 0, 3, 4);
      getActiveGasContainer()->getEinstellungen().verfahren = method;
      EXPECT_EQ(building.run(), 10) << building.firstMessage();
      return building.records() + building.balances();
    };
    std::remove((folder.path() + "/GS Nr0 FL Nr1.log").c_str());
    const std::string logged = records(folder.path() + "/", folder.path());
    const std::string unlogged = records("/proc/no-such-folder/", "/proc/no-such-folder");
    EXPECT_TRUE(std::ifstream(folder.path() + "/GS Nr0 FL Nr1.log").good()) << method;
    EXPECT_NE(logged.find("\nP "), std::string::npos);
    EXPECT_NE(logged.find("\nA "), std::string::npos);
    EXPECT_EQ(logged, unlogged) << method;
  }
  getModulePaths() = mvkModulePaths();
  if (saved)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

TEST_F(GasGSAbgleichen, AModuleFolderThatCannotBeWrittenSendsTheLogsToTheUsersDataFolder) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string kept = saved ? saved : "";
  setenv("XDG_DATA_HOME", folder_.path().c_str(), 1);
  getModulePaths().moduleFolder = folder_.path() + "/missing/";
  const std::string folder = GasAbgleichLogOrdner();
  if (saved)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(folder, folder_.path() + "/Marvek/FuelNetCad/");
}

}  // namespace
}  // namespace fuelnet

#include "GasGSAbgleich.h"
#include "GasPruefAnlage.h"
#include "mvkGasBauteile.h"

#include "Format.h"
#include "ModulePaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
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

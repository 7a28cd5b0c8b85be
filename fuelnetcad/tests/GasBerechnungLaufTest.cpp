#include "Format.h"
#include "GasBerechnung.h"
#include "GasBerichte.h"
#include "GasModuleHooks.h"
#include "GasTestAnlage.h"
#include "ReportData.h"
#include "mvkGasBauteile.h"
#include "mvkGasEingang.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fuelnet {
namespace {

class LaufEingang : public mvkGasEingang {
 public:
  int edit(ui::CWnd*) override {
    if (events) events->push_back("edit");
    return 1;
  }
  std::vector<std::string>* events = nullptr;
};

// A captured installation: inlet, 5 m pipe, a 10 kW appliance, the test series in the container's tables.
class GasBerechnungLauf : public gastest::AnlageTest {
 protected:
  void SetUp() override {
    AnlageTest::SetUp();
    ASSERT_NE(container().getPipeTables(), nullptr);
    container().getPipeTables()->AddSeries(gastest::testSeries());
    container().setRohrDefaultStarr("Test#Test#Test#TEST");
    container().calcState = 6;
    GasEinstellungen& settings = container().getEinstellungen();
    settings.gsAbgleich = 0;
    settings.recalcMat = 0;
    inlet_ = part<LaufEingang>(1);
    inlet_->anschlussdruck = 2300;
    inlet_->events = &events_;
    auto* pipe5 = pipe(5);
    auto* appliance = part<mvkGasVerbraucher>(1);
    appliance->nominalLoad = 10;
    link(inlet_, 0, pipe5, 0);
    link(pipe5, 1, appliance, 0);
    line_ = segment({inlet_, pipe5, appliance});
    path({line_});
    gasWait().show = [this](const std::string& text) { events_.push_back(text); };
    gasWait().progress = [this](int percent) { events_.push_back(std::to_string(percent)); };
  }
  void TearDown() override {
    gasWait() = saved_;
    AnlageTest::TearDown();
  }
  bool hasMessage(const std::string& text) {
    for (size_t i = 0; i < anlage_.messages().getCount(); ++i)
      if (anlage_.messages().getAt(i).text.find(text) != std::string::npos) return true;
    return false;
  }

  GasWaitHooks saved_ = gasWait();
  std::vector<std::string> events_;
  LaufEingang* inlet_ = nullptr;
  mvkGasTeilstrecke* line_ = nullptr;
};

TEST_F(GasBerechnungLauf, BalancingOffIsHintedUnderTrgiOnly) {
  const char* hint =
      "Der GS-Abgleich ist abgeschaltet. Nach DVGW G600 (TRGI 2008)\nist ein "
      "Gasströmungswächter-Abgleich durchzuführen!";
  const std::pair<int, bool> cases[] = {{kGasTrgi, true}, {kGasTrf, false}};
  for (const auto& [method, hinted] : cases) {
    container().getEinstellungen().verfahren = method;
    const int state = anlage_.checkDesign();
    EXPECT_GE(state, 6) << method;
    EXPECT_EQ(hasMessage(hint), hinted) << method;
  }
}

TEST_F(GasBerechnungLauf, ResultsOfTheRun) {
  // The general method asks for no flow monitor and no higher supply pressure.
  container().getEinstellungen().verfahren = kGasAllgemein;
  EXPECT_EQ(anlage_.checkDesign(), 10);
  EXPECT_EQ(anlage_.messages().getCount(), 0u);
  EXPECT_FALSE(anlage_.infoLines.empty());
  EXPECT_EQ(line_->getNennweite(), 15);
  EXPECT_GT(line_->getStreckenbelastung(1), 0.0);
  // Unchanged and calculated: nothing is done again.
  container().calcState = 10;
  anlage_.infoLines.push_back("kept");
  EXPECT_EQ(anlage_.checkDesign(), 99);
  EXPECT_EQ(anlage_.infoLines.back(), "kept");
  // A change below recalculates; with the material update the answer is 99.
  line_->clearFlagB();
  container().getEinstellungen().recalcMat = 1;
  EXPECT_EQ(anlage_.checkDesign(), 99);
  EXPECT_NE(anlage_.infoLines.back(), "kept");
}

// A calculated run offers the calculation report, which shows the run's results; a change that sends
// the network back to capture withdraws it.
TEST_F(GasBerechnungLauf, TheCalculatedRunFillsTheCalculationReport) {
  container().getEinstellungen().verfahren = kGasAllgemein;
  EXPECT_FALSE(GasBerechnungTRGIVerfuegbar());
  // The container's run keeps the installation's answer as its state.
  container().calcState = anlage_.checkDesign();
  ASSERT_EQ(container().calcState, 10);
  ASSERT_TRUE(GasBerechnungTRGIVerfuegbar());
  GasBerichtLeeren(GasBerichtsart::kBerechnung);
  GasBerechnungTRGIDrucken(nullptr, nullptr, 0, nullptr);
  const CDataTree& tree = GasBerichtDaten(GasBerichtsart::kBerechnung);
  ASSERT_EQ(tree.GetChildren().size(), 5u);
  auto value = [](const CDataTree& node, const std::string& name) {
    for (const VARIABLE& v : node.GetValues())
      if (v.name == name) return v.value;
    return std::string("<fehlt>");
  };
  // The decisive flow path is the run's only one, its segment behind no regulator.
  const CDataTree& decisive = *tree.GetChildren()[2];
  ASSERT_EQ(decisive.GetChildren().size(), 1u);
  const CDataTree& worst = *decisive.GetChildren()[0];
  ASSERT_EQ(worst.GetChildren().size(), 1u);
  EXPECT_EQ(value(*worst.GetChildren()[0], "DN"), "15");
  EXPECT_EQ(value(*worst.GetChildren()[0], "QR"), "10.0");
  EXPECT_GT(line_->w, 0.0);
  EXPECT_EQ(value(*worst.GetChildren()[0], "V"), CStringFormat("%.2f", line_->w));
  EXPECT_EQ(value(worst, "SUMDPTS"), CStringFormat("%.1f", line_->getDruckverlust(nullptr, 0)));
  const CDataTree& paths = *tree.GetChildren()[3]->GetChildren()[0];
  EXPECT_EQ(value(paths, "QSUM"), "10.0");
  ASSERT_EQ(tree.GetChildren()[4]->GetChildren()[0]->GetChildren().size(), 1u);
  GasBerichtLeeren(GasBerichtsart::kBerechnung);

  container().calcState = 6;
  EXPECT_FALSE(GasBerechnungTRGIVerfuegbar());
}

TEST_F(GasBerechnungLauf, IncompleteCaptureMissingInstallationAndFailure) {
  container().calcState = 5;
  EXPECT_EQ(anlage_.checkDesign(), 1);
  getModuleReportList().clear();
  container().calcState = 6;
  container().currentInstallation = nullptr;
  EXPECT_EQ(anlage_.checkDesign(), -1);
  container().currentInstallation = &anlage_;
  // No series found: no start sizes.
  container().setRohrDefaultStarr("Test#Test#Test#NONE");
  anlage_.setFlagB();
  EXPECT_EQ(anlage_.checkDesign(), 6);
  EXPECT_FALSE(anlage_.getFlagB());
  EXPECT_EQ(container().currentInstallation, &anlage_);
}

TEST_F(GasBerechnungLauf, ASupplyPressureOfZeroIsAskedBeforeAnyProgress) {
  inlet_->anschlussdruck = 0.0;
  anlage_.checkDesign();
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front(), "edit");
  events_.clear();
  inlet_->anschlussdruck = 0.5;
  anlage_.checkDesign();
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "edit"), 0);
}

TEST_F(GasBerechnungLauf, AllSizesFixedIsHintedAndTheRunGoesOn) {
  line_->festeNennweite = 25;
  anlage_.checkDesign();
  EXPECT_TRUE(hasMessage("Es sind alle Dimensionen festgesetzt. Dimensionierung ist dadurch nicht möglich."));
  EXPECT_NE(std::find(events_.begin(), events_.end(), ":\nPrüfung der Ergebnisse..."), events_.end());
}

// The shipped master data's bends and tees on a captured installation: house inlet, 2 m pipe, a 90°
// bend, 1 m pipe, a tee to two 10 kW appliances (branch 3 m, run 4 m).
class GasFormstueckVerlust : public gastest::AnlageTest {
 protected:
  void SetUp() override {
    AnlageTest::SetUp();
    ASSERT_TRUE(loadFile(*GetTecListe(), std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Gas/Support/Gas.tec"));
    container().getPipeTables()->AddSeries(gastest::testSeries());
    container().setRohrDefaultStarr("Test#Test#Test#TEST");
    container().calcState = 6;
    container().getEinstellungen().gsAbgleich = 0;
    container().getEinstellungen().recalcMat = 0;
    auto* inlet = part<LaufEingang>(1);
    inlet->anschlussdruck = 2300;
    bend_ = part<mvkGasRichtungsaenderung>(2);
    tee_ = part<mvkGasAbzweig>(3);
    for (auto [component, block] :
         {std::pair<mvkNetBauteil*, const char*>{bend_, "FIT_R90"}, {tee_, "FIT_T"}}) {
      mvkTecData record;
      ASSERT_TRUE(findTecData(*GetTecListe(), block, record)) << block;
      component->setTecData(record);
    }
    auto *in = pipe(2), *middle = pipe(1), *branchPipe = pipe(3), *runPipe = pipe(4);
    auto *a = part<mvkGasVerbraucher>(1), *b = part<mvkGasVerbraucher>(1);
    a->nominalLoad = b->nominalLoad = 10;
    link(inlet, 0, in, 0);
    link(in, 1, bend_, 0);
    link(bend_, 1, middle, 0);
    link(middle, 1, tee_, 0);
    link(tee_, 1, branchPipe, 0);
    link(branchPipe, 1, a, 0);
    link(tee_, 2, runPipe, 0);
    link(runPipe, 1, b, 0);
    trunk_ = segment({inlet, in, bend_, middle, tee_});
    branch_ = segment({branchPipe, a});
    run_ = segment({runPipe, b});
    path({trunk_, branch_});
    path({trunk_, run_});
  }
  // rho w^2 / 2 of the segment under TRGI (natural gas 0.784 kg/m³, 8.6 kWh/m³), from its load and bore.
  static double dynamicPressure(const mvkGasTeilstrecke& segment) {
    const double d = segment.getInnendurchmesser();
    const double w = segment.streckenbelastung / 8.6 / 3600.0 / (3.14159265358979 * d * d / 4.0);
    return 0.784 * w * w / 2.0;
  }
  // The segment's single losses other than its fittings' share: its components' own.
  static double componentSingleLosses(const mvkGasTeilstrecke& segment) {
    double sum = 0.0;
    for (size_t i = 0; i < segment.getBauteilCount(); ++i) {
      GasCalcRecord record;
      if (segment.getBauteil(i)->getCalcRecord(&record)) sum += record.einzel;
    }
    return sum;
  }
  mvkGasRichtungsaenderung* bend_ = nullptr;
  mvkGasAbzweig* tee_ = nullptr;
  mvkGasTeilstrecke *trunk_ = nullptr, *branch_ = nullptr, *run_ = nullptr;
};

// "dp Einz." of a bend is its coefficient times the dynamic pressure; the dividing tee charges its
// branch and its run with theirs.
TEST_F(GasFormstueckVerlust, BendsAndTeesOfTheShippedDataChargeTheirLoss) {
  ASSERT_EQ(container().getEinstellungen().verfahren, kGasTrgi);
  anlage_.checkDesign();
  ASSERT_GT(trunk_->streckenbelastung, 0.0);
  EXPECT_DOUBLE_EQ(bend_->calc.zeta, 1.0);
  EXPECT_NEAR(bend_->calc.einzel, 1.0 * dynamicPressure(*trunk_), 1e-6 * bend_->calc.einzel);
  EXPECT_GT(bend_->calc.einzel, 0.0);
  const struct {
    const mvkGasTeilstrecke* segment;
    double zeta;  // branch and run of a dividing tee
  } legs[] = {{branch_, 1.2}, {run_, 0.7}};
  for (const auto& leg : legs) {
    SCOPED_TRACE(leg.zeta);
    EXPECT_DOUBLE_EQ(leg.segment->zetaSumme, leg.zeta);
    const double expected = leg.zeta * dynamicPressure(*leg.segment);
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(leg.segment->einzel - componentSingleLosses(*leg.segment), expected, 1e-6 * expected);
  }
}

}  // namespace
}  // namespace fuelnet

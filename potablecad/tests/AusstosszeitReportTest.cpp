/*
 * Fills the report on hot-water ejection times from simulation results attached to flow paths and
 * checks the resulting data tree, the text file and the printout. The fixture builds a tap, its
 * pipes and a finished simulation by hand, so no simulation has to run. The report reads these
 * objects when it is filled, so a test may still change a result after building it.
 */
#include "PotableReportTestSupport.h"

#include "AusstosszeitReport.h"
#include "ComponentTestSupport.h"
#include "PipeSimulation.h"
#include "PrintEngine.h"
#include "Rohr.h"
#include "RohrTestSupport.h"
#include "Verbraucher.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <fstream>
#include <iterator>

namespace {

class AusstosszeitFill : public PotableReportTest {
 protected:
  // A simulated run of the pipes (length m, inner diameter m) to a tap with the two hot-water flows.
  CPipeSimulation& run(int number, std::vector<std::pair<double, double>> pipes, float qwd = 0.0001f,
                       float qww = 0.0003f) {
    // Tap and pipes are kept in the fixture because the simulation refers to them by plain
    // pointers.
    taps_.push_back(makeComponent<Verbraucher>(kTwVerbraucher));
    Verbraucher* tap = taps_.back().get();
    tap->own.qwd = qwd;
    tap->own.qww = qww;
    auto simulation = std::make_unique<CPipeSimulation>();
    simulation->drawOffPoint = tap;
    for (const auto& [length, diameter] : pipes) {
      pipes_.push_back(makeTestRohr(20));
      pipes_.back()->dimension.innerDiameter = diameter;
      auto pipe = std::make_unique<CPipe>();
      pipe->pipe = pipes_.back().get();
      pipe->length = length;
      simulation->pipes.push_back(std::move(pipe));
    }
    simulation->testTemperature = 45;
    simulation->steadyTemperature = 58.26;
    // -1 means that the test temperature was not reached.
    simulation->ejectionTime = -1;
    simulation->steadyTime = 12.34;
    mvkNetFliessweg* made = path(number, {segment(number, {}, 1.0f, kTwWarm)}, tap, kTwWarm);
    // The flow path takes over the simulation; the returned reference lives as long as that path.
    made->ejection.reset(simulation.release());
    return *made->ejection;
  }
  static const CDataTree* table() { return node("Ausstosszeit", {0, 0}); }
  static std::vector<std::string> row(size_t i) {
    std::vector<std::string> out;
    // Columns in order: path number, length in m, flow in l/s, volume in l, test temperature,
    // ejection time, steady temperature, steady time.
    const CDataTree* r = node("Ausstosszeit", {0, 0, i});
    for (const char* name : {"TS", "LAE", "Q", "V", "T1", "T2", "T3", "T4"}) out.push_back(value(r, name));
    return out;
  }

  std::vector<std::unique_ptr<Verbraucher>> taps_;
  std::vector<std::unique_ptr<Rohr>> pipes_;
};

TEST_F(AusstosszeitFill, WithoutResultsTheHeaderAndAnEmptyTable) {
  // This path carries no simulation, so it gives no row.
  path(1, {segment(1, {}, 2.0f)}, part(kTwVerbraucher));
  int pages = -1;
  ASSERT_TRUE(fillAusstosszeit(nullptr, nullptr, nullptr, &pages));
  EXPECT_TRUE(has(node("Ausstosszeit", {0}), "PROGRAM"));
  ASSERT_NE(table(), nullptr);
  EXPECT_TRUE(table()->GetChildren().empty());
}

TEST_F(AusstosszeitFill, TimesNeverReachedShowADashOnlyOnARunWithPipes) {
  run(3, {{6, 0.02}, {4, 0.02}});
  // Without pipes length and volume are 0, and the -1 is printed as a number. The first flow is 0,
  // so the second applies: 0.0003 m³/s gives 0.30 l/s.
  CPipeSimulation& bare = run(4, {}, 0, 0.0003f);
  bare.steadyTime = 0;
  int pages = -1;
  fillAusstosszeit(nullptr, nullptr, nullptr, &pages);
  ASSERT_EQ(table()->GetChildren().size(), 2u);
  // 10 m of 20 mm: 3.14 l; the QWD flow wins over the larger QWW flow.
  EXPECT_EQ(row(0), (std::vector<std::string>{"3", "10.0", "0.10", "3.1", "45.0", "-", "58.3", "12.3"}));
  EXPECT_EQ(value(node("Ausstosszeit", {0, 0, 0}), "BEZ"), taps_[0]->getDisplayName());
  EXPECT_EQ(row(1), (std::vector<std::string>{"4", "0.0", "0.30", "0.0", "45.0", "-1.0", "58.3", "0.0"}));
}

TEST_F(AusstosszeitFill, TextVariantAndPrintoutWriteTheRowsOtherFormatsNothing) {
  installLayouts();
  run(3, {{6, 0.02}});
  const std::string target = folder_.path() + "/ausstoss.txt";
  int pages = 0;
  // Runs before the text variant on the same target, so the missing file shows that this format
  // wrote nothing.
  fillAusstosszeitText("PDF", target, nullptr, &pages);
  EXPECT_FALSE(std::filesystem::exists(target));
  fillAusstosszeitText("TXT", target, nullptr, &pages);
  EXPECT_EQ(pages, 1);
  std::ifstream in(target, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("58.3"), std::string::npos) << text;

  std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(folder_.path() + "/ausstoss.pdf");
  ui::CPrintInfo info;
  ASSERT_TRUE(fillAusstosszeit(dc.get(), &info, nullptr, &pages));
  // Takes the device context out of the shared print engine before dc is destroyed.
  getPrintEngineAusstosszeit()->SetEngineDC(nullptr);
  EXPECT_EQ(pages, 1);
}

}  // namespace

// The drinking-water printouts on a network of 5,000 segments and 1,500 supply flow paths: a main line
// of 50 segments with 9 dead stubs each, 50 risers of 30 floors, each floor a branch of two segments to
// a wash basin.
#include "../../potablecad/tests/NetTestSupport.h"
#include "FluxContainer.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "PartialFlux.h"
#include "PotableReports.h"
#include "PrintEngine.h"
#include "ReportData.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ReportBenchNet {
  static constexpr int kRisers = 50, kFloors = 30, kStubs = 9;

  ReportBenchNet() {
    setNetContainer(std::make_unique<mvkNetContainer>());
    network = getNetContainer();
    network->createSupplyList(std::make_unique<mvkNetFliessweg>());
    std::vector<mvkNetTeilstrecke*> main;
    mvkNetTeilstrecke* previous = nullptr;
    for (int r = 0; r < kRisers; ++r) {
      main.push_back(previous = segment(previous));
      for (int m = 0; m < kStubs; ++m) segment(previous);
      std::vector<mvkNetTeilstrecke*> riser;
      mvkNetTeilstrecke* below = previous;
      for (int f = 0; f < kFloors; ++f) {
        riser.push_back(below = segment(below));
        mvkNetTeilstrecke* floor = segment(below);
        NetTestBauteil* basin = part(kTwVerbraucher);
        mvkNetTeilstrecke* tap = segment(floor, basin);
        auto path = std::make_unique<mvkNetFliessweg>();
        path->number = static_cast<int32_t>(paths.size()) + 1;
        path->teilstrecken = main;
        path->teilstrecken.insert(path->teilstrecken.end(), riser.begin(), riser.end());
        path->teilstrecken.push_back(floor);
        path->teilstrecken.push_back(tap);
        path->endBauteil = basin;
        path->calcRecord.supplyPressure = 400000;
        for (const mvkNetTeilstrecke* s : path->teilstrecken) path->length += s->getLength();
        paths.push_back(path.get());
        network->addFliessweg(path.release());
      }
    }
    network->summen.worstCold = paths.back();
    network->summen.segmentCount = segments;
  }
  ~ReportBenchNet() { setNetContainer(nullptr); }

  NetTestBauteil* part(uint16_t type) {
    parts.push_back(std::make_unique<NetTestBauteil>(type));
    return parts.back().get();
  }
  mvkNetTeilstrecke* segment(mvkNetTeilstrecke* parent, mvkNetBauteil* end = nullptr) {
    NetTestBauteil* pipe = part(kTwRohr);
    pipe->length = 3.0f;
    std::vector<mvkNetBauteil*> components{pipe};
    if (end) components.push_back(end);
    mvkNetTeilstrecke* s = network->firstFliessweg()->createTeilstrecke(components);
    s->number = segments++;
    s->calcRecord.mediumFlags = 1;
    s->calcRecord.frictionLoss = 120.0f;
    s->calcRecord.peakFlow = 0.0004;
    s->getFlowParts().AddColdFlux(1, 0.1, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
    if (parent) parent->children.push_back(s);
    return s;
  }

  mvkNetContainer* network = nullptr;
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
  std::vector<mvkNetFliessweg*> paths;
  int32_t segments = 0;
};

void BM_ReportData(benchmark::State& state) {
  ReportBenchNet net;
  int pages = 0;
  for (auto _ : state) {
    for (const char* name : {"TW_Berechnung", "TW_Teilstrecken", "TW_FliesswegTs"})
      getPotableReportTree(name)->cleanUp();
    fillTwBerechnung(nullptr, nullptr, nullptr, &pages);
    fillTeilstreckenByMethod(nullptr, nullptr, nullptr, &pages);
    fillTwFliesswegTs(nullptr, nullptr, nullptr, &pages);
  }
  state.counters["segments"] = net.segments;
  state.counters["paths"] = static_cast<double>(net.paths.size());
}
BENCHMARK(BM_ReportData)->Unit(benchmark::kMillisecond)->UseRealTime();

// The segment printout laid out and written to a PDF through the installed layouts.
void BM_ReportSegmentsToPdf(benchmark::State& state) {
  ReportBenchNet net;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const mvkModulePaths saved = getModulePaths();
  getModulePaths().initFromPath((program / "Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so").string());
  const std::string pdf = (std::filesystem::temp_directory_path() / "potable-report-bench.pdf").string();
  double pages = 0;
  for (auto _ : state) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    int count = 0;
    fillTeilstreckenByMethod(dc.get(), &info, nullptr, &count);
    dc->StartDoc("Teilstrecken");
    for (int page = 1; page <= count; ++page) {
      dc->StartPage();
      renderPotableReport(getPrintEngineTwTeilstrecken(), dc.get(), page, page);
      dc->EndPage();
    }
    dc->EndDoc();
    getPrintEngineTwTeilstrecken()->SetEngineDC(nullptr);
    if (count == 0) state.SkipWithError("no layout");
    pages += count;
  }
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
  std::filesystem::remove(pdf);
  getModulePaths() = saved;
}
BENCHMARK(BM_ReportSegmentsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

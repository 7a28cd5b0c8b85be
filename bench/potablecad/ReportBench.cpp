// The drinking-water printouts on a network of 5,000 segments and 1,500 supply flow paths: a main line
// of 50 segments with 9 dead stubs each, 50 risers of 30 floors, each floor a branch of two segments to
// a wash basin; beside it 20 circulation systems of 10 risers, each riser with a regulating valve.
#include "../../potablecad/tests/NetTestSupport.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "PartialFlux.h"
#include "PotableReportTree.h"
#include "PotableReports.h"
#include "PrintEngine.h"
#include "PrintFrame.h"
#include "PrintInfoRegistry.h"
#include "ReportData.h"
#include "Strangventil.h"
#include "ZirkAnlage.h"
#include "gfx/DC.h"
#include "ui/Host.h"
#include "ui/PrintInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times the filling, layout and PDF output of the drinking-water reports on one generated network.
// ReportBenchNet builds that network in the shared net container and writes the calculation
// figures straight into its records. ReportBenchModule registers the reports, may select every
// entry, and puts the shared settings back when it is destroyed. Two benchmarks call chosen fills
// directly, while the other two walk the print registry and take the entries that are selected and
// available. A net must exist before any fill runs, and a module before the registry is walked.
struct ReportBenchNet {
  static constexpr int kRisers = 50, kFloors = 30, kStubs = 9;

  ReportBenchNet() {
    // The container is shared state behind getNetContainer, so nets must not overlap in time. The
    // supply list has to come first, because segment() asks its first flow path to create each
    // segment.
    setNetContainer(std::make_unique<mvkNetContainer>());
    network = getNetContainer();
    network->createSupplyList(std::make_unique<mvkNetFliessweg>());
    std::vector<mvkNetTeilstrecke*> main;
    mvkNetTeilstrecke* previous = nullptr;
    for (int r = 0; r < kRisers; ++r) {
      // The main line grows by one segment per riser, and the stubs hang on the newest one. A
      // riser adds 1 + 9 + 30 * 3 = 100 segments, so 50 risers give 5,000.
      main.push_back(previous = segment(previous));
      for (int m = 0; m < kStubs; ++m) segment(previous);
      std::vector<mvkNetTeilstrecke*> riser;
      mvkNetTeilstrecke* below = previous;
      for (int f = 0; f < kFloors; ++f) {
        // Each floor's riser segment becomes the child of the one below it, and the first hangs on
        // the main line.
        riser.push_back(below = segment(below));
        mvkNetTeilstrecke* floor = segment(below);
        NetTestBauteil* basin = part(kTwVerbraucher);
        mvkNetTeilstrecke* tap = segment(floor, basin);
        auto path = std::make_unique<mvkNetFliessweg>();
        path->number = static_cast<int32_t>(paths.size()) + 1;
        // Copies the main line only as far as this riser. With the floor and tap segments, riser r
        // and floor f give (r + 1) + (f + 1) + 2 segments: 4 for the first path, 82 for the last.
        path->teilstrecken = main;
        path->teilstrecken.insert(path->teilstrecken.end(), riser.begin(), riser.end());
        path->teilstrecken.push_back(floor);
        path->teilstrecken.push_back(tap);
        path->endBauteil = basin;
        path->calcRecord.supplyPressure = 400000;
        for (const mvkNetTeilstrecke* s : path->teilstrecken) path->length += s->getLength();
        // The plain pointer is noted before release() empties the owner on the next line.
        paths.push_back(path.get());
        network->addFliessweg(path.release());
      }
    }
    // The last path leads to the top floor of the farthest riser. It has the most segments, which
    // makes it the worst one.
    network->summen.worstCold = paths.back();
    network->summen.segmentCount = segments;
    // Runs after the supply loops because zirkSegment() numbers its segments from the final supply
    // count.
    for (int z = 0; z < kZirkSystems; ++z) zirkSystem(z);
  }
  // The body runs before the members are destroyed, so the parts, circulation segments and paths
  // that the network points to still exist while the container is replaced.
  ~ReportBenchNet() { setNetContainer(nullptr); }

  static constexpr int kZirkSystems = 20, kZirkRisers = 10;

  // A circulation system: heater and pump on the common return, a hot-water riser and a circulation
  // return with its regulating valve per riser, one circulation flow path per riser.
  void zirkSystem(int index) {
    auto system = std::make_unique<mvkZirkAnlage>();
    system->name = "Zirkulation " + std::to_string(index + 1);
    NetTestBauteil* heater = part(kTwWassererwaermer);
    system->setWassererwaermer(heater);
    // The heater's and the pump's segments and the hot-water segment are made once per system, and
    // all ten risers share them.
    mvkNetTeilstrecke* back = zirkSegment(*system, {heater}, kTwZirkulation);
    mvkNetBauteil* pump = made(createBauteil(kTwPumpe, "Pumpe", "1988", "", "", nullptr));
    system->pumpen.push_back(pump);
    mvkNetTeilstrecke* trunk = zirkSegment(*system, {pump, zirkPipe()}, kTwZirkulation);
    mvkNetTeilstrecke* hot = zirkSegment(*system, {zirkPipe()}, kTwWarm);
    for (int r = 0; r < kZirkRisers; ++r) {
      mvkNetTeilstrecke* riser = zirkSegment(*system, {zirkPipe()}, kTwWarm);
      hot->addChildSegment(riser);
      // The cast relies on kTwStrangventil yielding a Strangventil. The valve stays owned by
      // zirkParts, and the system gets a plain pointer.
      auto* valve = static_cast<Strangventil*>(
          made(createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr)));
      valve->data.kind = 0;
      system->strangventile.push_back(valve);
      auto path = std::make_unique<mvkNetFliessweg>();
      // Numbers restart at 1 in each system, so they are unique only within it.
      path->number = r + 1;
      // The braced list is evaluated left to right, so the valve's segment is created and numbered
      // before the pipe's. Both are new for each riser, while back and trunk recur in every path
      // of the system.
      for (mvkNetTeilstrecke* segment : {back, trunk, zirkSegment(*system, {valve}, kTwZirkulation),
                                         zirkSegment(*system, {zirkPipe()}, kTwZirkulation)})
        path->addTeilstrecke(segment);
      // The hot-water side of the same loop: the shared hot segment, then this riser's own.
      auto upstream = std::make_unique<mvkNetFliessweg>();
      upstream->addTeilstrecke(hot);
      upstream->addTeilstrecke(riser);
      path->setUpstream(std::move(upstream));
      // Must precede the move below, which leaves path null.
      system->zirkFliesswege.push_back(path.get());
      zirkPaths.push_back(std::move(path));
    }
    // Moving the owner does not move the installation itself, so references and pointers to it
    // taken above stay valid.
    network->zirkAnlagen.push_back(std::move(system));
  }
  // Takes ownership and returns a plain pointer that survives growth of zirkParts, since only the
  // owners are relocated. Everything passed through here is marked as circulation.
  mvkNetBauteil* made(std::unique_ptr<mvkNetBauteil> component) {
    component->medium = kTwZirkulation;
    zirkParts.push_back(std::move(component));
    return zirkParts.back().get();
  }
  // Belongs to parts rather than zirkParts, because part() creates it.
  NetTestBauteil* zirkPipe() {
    NetTestBauteil* pipe = part(kTwRohr);
    pipe->length = 6.0f;
    return pipe;
  }
  // Files the components under the installation's circulation or supply list by the segment's
  // medium, not by each component's own.
  mvkNetTeilstrecke* zirkSegment(mvkZirkAnlage& system, const std::vector<mvkNetBauteil*>& components,
                                 uint16_t medium) {
    for (mvkNetBauteil* component : components)
      (medium == kTwZirkulation ? system.zirkBauteile : system.supplyBauteile).push_back(component);
    mvkNetTeilstrecke* made = addNetTestZirkSegment(system, zirkSegments, components, medium);
    // Offset by the 5,000 supply segments, which use 0 to 4,999, so the two number ranges cannot
    // meet.
    made->number = segments + static_cast<int32_t>(zirkSegments.size());
    return made;
  }

  NetTestBauteil* part(uint16_t type) {
    parts.push_back(std::make_unique<NetTestBauteil>(type));
    return parts.back().get();
  }
  // Creates a 3 m pipe segment, with the end component after the pipe if one is given, and hangs
  // it under the parent. A null parent starts the main line.
  mvkNetTeilstrecke* segment(mvkNetTeilstrecke* parent, mvkNetBauteil* end = nullptr) {
    NetTestBauteil* pipe = part(kTwRohr);
    pipe->length = 3.0f;
    std::vector<mvkNetBauteil*> components{pipe};
    if (end) components.push_back(end);
    mvkNetTeilstrecke* s = network->firstFliessweg()->createTeilstrecke(components);
    // The counter serves as both the next number and the total, so numbers start at 0.
    s->number = segments++;
    // The bench runs no sizing, so every supply segment gets the same fixed figures for the
    // reports to read.
    s->calcRecord.mediumFlags = 1;
    s->calcRecord.frictionLoss = 120.0f;
    s->calcRecord.peakFlow = 0.0004;
    s->getFlowParts().AddColdFlux(1, 0.1, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
    if (parent) parent->children.push_back(s);
    return s;
  }

  mvkNetContainer* network = nullptr;
  std::vector<std::unique_ptr<NetTestBauteil>> parts;
  // Plain pointers to the paths handed to the network. They are usable only while the container
  // holds them.
  std::vector<mvkNetFliessweg*> paths;
  int32_t segments = 0;
  // These three lists own the circulation's valves and pumps, segments and paths, to which the
  // installations keep plain pointers.
  std::vector<std::unique_ptr<mvkNetBauteil>> zirkParts;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> zirkSegments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> zirkPaths;
};

// The module's reports registered with their fills as the first command registers them, and the
// printouts' layouts of the installed module (beside this program). With `everyEntry` every entry is
// selected for printing, else the registration's selection stands (two per-path printouts are off).
struct ReportBenchModule {
  // The member initializers have already copied the module paths and the configuration when this
  // body starts to change them.
  explicit ReportBenchModule(bool everyEntry) {
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    getModulePaths().initFromPath((program / "Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so").string());
    getC1988Config().calcLevel = C1988Config::kMaterials;
    installTwSpeicherReport();
    registerReportTree();
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    CPrintInfoRegistry::POSITION at = 0;
    for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(at, ""); entry;
         entry = registry.GetNextPrintInfo(at)) {
      // The old selection is recorded before it can be overwritten, and for every entry, so the
      // destructor needs no knowledge of everyEntry.
      selections.emplace_back(entry, entry->selected);
      if (everyEntry) entry->selected = 1;
    }
  }
  // The registry, paths and configuration outlive this object. Without the reset, a run with every
  // entry selected would carry its selection into the following run, which wants the registered
  // one.
  ~ReportBenchModule() {
    for (auto [entry, selected] : selections) entry->selected = selected;
    getModulePaths() = saved;
    getC1988Config() = savedConfig;
  }
  // The selected entries whose test answers true, in registry order.
  static std::vector<PRINTINFO_DATA*> available() {
    std::vector<PRINTINFO_DATA*> entries;
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    CPrintInfoRegistry::POSITION at = 0;
    // An entry without an availability test counts as available. The tests run again on each call,
    // so the result reflects the present state.
    for (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(at, ""); entry;
         entry = registry.GetNextPrintInfo(at))
      if (entry->selected && (!entry->pfnIsAvailable || entry->pfnIsAvailable())) entries.push_back(entry);
    return entries;
  }
  std::vector<std::pair<PRINTINFO_DATA*, int32_t>> selections;
  mvkModulePaths saved = getModulePaths();
  C1988Config savedConfig = getC1988Config();
};

void BM_ReportData(benchmark::State& state) {
  ReportBenchNet net;
  int pages = 0;
  for (auto _ : state) {
    // The trees are cleaned up inside the timed loop, so that cost is part of the result.
    for (const char* name : {"TW_Berechnung", "TW_Teilstrecken", "TW_FliesswegTs"})
      getPotableReportTree(name)->cleanUp();
    fillTwBerechnung(nullptr, nullptr, nullptr, &pages);
    fillTeilstreckenByMethod(nullptr, nullptr, nullptr, &pages);
    fillTwFliesswegTs(nullptr, nullptr, nullptr, &pages);
  }
  // Counts the supply segments only, not those of the circulation systems.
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
    // The fill gets the device before the document starts, because it supplies the page count that
    // the loop below needs.
    fillTeilstreckenByMethod(dc.get(), &info, nullptr, &count);
    dc->StartDoc("Teilstrecken");
    for (int page = 1; page <= count; ++page) {
      dc->StartPage();
      // Pages count from 1, and passing the same number as first and last renders exactly one page
      // between StartPage and EndPage.
      renderPotableReport(getPrintEngineTwTeilstrecken(), dc.get(), page, page);
      dc->EndPage();
    }
    dc->EndDoc();
    // The engine outlives this iteration's device, so it has to let go of it before dc is
    // destroyed.
    getPrintEngineTwTeilstrecken()->SetEngineDC(nullptr);
    // SkipWithError does not leave the function: the rest of this pass and the clean-up after the
    // loop still run.
    if (count == 0) state.SkipWithError("no layout");
    pages += count;
  }
  // The summed pages are divided by the measured time, which is wall time under UseRealTime.
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
  std::filesystem::remove(pdf);
  getModulePaths() = saved;
}
BENCHMARK(BM_ReportSegmentsToPdf)->Unit(benchmark::kMillisecond)->UseRealTime();

// The report data of every available entry, filled without a device as the print view's fills do
// before the layout.
void BM_AllReportData(benchmark::State& state) {
  // The net comes before the module and the availability tests, and is destroyed after the module
  // has put its settings back.
  ReportBenchNet net;
  ReportBenchModule module(state.range(0) != 0);
  // Collected once ahead of the loop, so the availability tests are not timed.
  const std::vector<PRINTINFO_DATA*> entries = ReportBenchModule::available();
  std::vector<std::string> index;
  std::vector<double> seconds(entries.size());
  for (auto _ : state) {
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      int pages = 0;
      // Both callbacks are optional. Ending the print belongs to the entry's time as much as the
      // layout call does.
      if (entries[i]->pfnLayout) entries[i]->pfnLayout(nullptr, nullptr, index, pages);
      if (entries[i]->pfnEndPrinting) entries[i]->pfnEndPrinting(nullptr, nullptr);
      // Adds up over all iterations and is averaged below: 0.5 s over 4 iterations shows as 125
      // ms.
      seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  // Each entry's share, by its theme and report title.
  for (size_t i = 0; i < entries.size(); ++i)
    state.counters[entries[i]->appName + ": " + entries[i]->reportName] =
        benchmark::Counter(seconds[i] * 1000 / static_cast<double>(state.iterations()));
  state.counters["entries"] = static_cast<double>(entries.size());
  state.counters["zirkSystems"] = static_cast<double>(net.network->zirkAnlagen.size());
}
BENCHMARK(BM_AllReportData)
    ->ArgName("everyEntry")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Every available entry through the module's print view as one job, laid out and written to one PDF.
void BM_ReportJobToPdf(benchmark::State& state) {
  ReportBenchNet net;
  ReportBenchModule module(state.range(0) != 0);
  const std::string pdf = (std::filesystem::temp_directory_path() / "potable-report-job.pdf").string();
  CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
  registry.previewMode = 0;
  double pages = 0;
  for (auto _ : state) {
    // A new host per job holds exactly one prepared print answer, naming the PDF. It must be in
    // place before the job starts and asks.
    ui::ScriptedHost host;
    host.printAnswers.push_back({true, pdf, 0, 0});
    if (!StartCommonPrintJob(nullptr)) state.SkipWithError("no print job");
    int job = 0;
    // The page counts are read back from the entries after the job, so a sum of zero means that
    // nothing was laid out.
    for (PRINTINFO_DATA* entry : ReportBenchModule::available()) job += entry->pageCount;
    if (job == 0) state.SkipWithError("nothing printed");
    pages = job;
  }
  // Each entry's pages, by its theme and report title.
  for (PRINTINFO_DATA* entry : ReportBenchModule::available())
    state.counters[entry->appName + ": " + entry->reportName] = entry->pageCount;
  state.counters["pages"] = pages;
  state.counters["entries"] = static_cast<double>(ReportBenchModule::available().size());
  // Read before the file may be removed below; 5,000,000 bytes show as 5.
  state.counters["pdfMB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1e6;
  // MVK_BENCH_KEEP_PDF keeps the job's PDF to compare builds.
  if (std::getenv("MVK_BENCH_KEEP_PDF") == nullptr) std::filesystem::remove(pdf);
}
BENCHMARK(BM_ReportJobToPdf)
    ->ArgName("everyEntry")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

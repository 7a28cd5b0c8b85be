// A drinking-water and waste-water scheme of 30 storeys by 12 risers drawn whole, six draw-off points on
// each side of every cell, the fittings included (target: under 5 s).
#include "DrawContext.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "SanitaryScheme.h"
#include "StrangSchema.h"
#include "SymbolFiles.h"
#include "cad/ClassDictionary.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/MessageBox.h"
#include "os/Registry.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <filesystem>

namespace {

// Fills a riser scheme in memory, then times drawing it into an empty database. The drawing code
// works through process-wide state (registry folder, module paths, symbol files, drawing
// variables, draw context), so this is set up before the loop or in the paused part of each pass.
// Paths and registry folder are put back at the end, and the per-pass state is cleared before its
// database goes.
constexpr int kStoreys = 30, kRisers = 12, kPerSide = 6;

void sanitaryBenchScheme(CStrangSchema& scheme) {
  using namespace SchemaData;
  scheme.New(0);
  for (int s = 0; s < kStoreys; ++s) {
    scheme.InsertStorey(s);
    scheme.GetStorey(s).Height = 3000;
  }
  for (int r = 0; r < kRisers; ++r) {
    scheme.InsertStrang(r);
    CArrayEx<std::string>& keys = scheme.GetStrangData(r).MediumKeys;
    // Leaves exactly the four keys below, whatever the new riser came with.
    keys.RemoveAll();
    for (const char* key : {"TWK", "TWW", "TWZ", "SW"}) keys.Add(key);
  }
  auto put = [&](int s, int r, int side, const char* name, int type) {
    tStrangSide& cell = scheme.GetStrang(s, r).GetSide(side);
    tSymbol symbol;
    symbol.SetBlockName(name);
    symbol.Type = type;
    // The size before adding is the next free index, so six symbols on one side get slots 0 to 5.
    symbol.Slot = cell.Symbols.GetSize();
    symbol.Section0.Length = 1.0;
    cell.Symbols.Add(symbol);
  };
  put(0, 0, kLeft, "HouseConnection", Symbol::kHouseConnection);
  put(0, 0, kRight, "WWB_Direkt", Symbol::kWaterHeater);
  // Storey 0 holds only the house connection and the heater, so the draw-off points fill 29
  // storeys: 29 x 12 x 2 x 6 = 4176 symbols.
  for (int s = 1; s < kStoreys; ++s)
    for (int r = 0; r < kRisers; ++r)
      for (int side : {kLeft, kRight})
        for (int i = 0; i < kPerSide; ++i) put(s, r, side, i % 2 ? "S_77" : "S_76", Symbol::kType18);
}

void BM_DrawSanitaryScheme(benchmark::State& state) {
  cad::registerOneValueClasses();
  std::string folder = (std::filesystem::temp_directory_path() / "sanitarybench-XXXXXX").string();
  // Replaces the X's in the string's own buffer, so folder holds the real name from here on.
  if (!::mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  os::SetRegistryDirectory(folder);
  os::RecordingMessageBoxHost boxes;
  const mvkModulePaths saved = getModulePaths();
  getModulePaths().initFromPath(MVK_SCHEMECAD_MODULE);
  GetSymbolFiles().LoadFile(getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer/Generator_S.inf");
  RegisterSanitaryDrawing();
  size_t entities = 0;
  bool drawn = true;
  for (auto _ : state) {
    state.PauseTiming();
    cad::Database db;
    cad::setWorkingDatabase(&db);
    auto vars = std::make_unique<MARVEKVARS>(&db);
    setMarvekVars(vars.get());
    CStrangSchema scheme;
    sanitaryBenchScheme(scheme);
    state.ResumeTiming();
    // The call stands first so that it still runs after an earlier failure, while one failed pass
    // keeps drawn false.
    drawn = DrawRiserScheme(&scheme, 0, 0, 0) && drawn;
    state.PauseTiming();
    {
      cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
      entities = space->entityIds().size();
    }
    drawContext() = DrawContext();
    // The global is a plain pointer to what vars owns, so it is cleared before vars is destroyed.
    setMarvekVars(nullptr);
    vars.reset();
    cad::setWorkingDatabase(nullptr);
    state.ResumeTiming();
  }
  if (!drawn) state.SkipWithError("the scheme was not drawn");
  state.counters["entities"] = static_cast<double>(entities);
  getModulePaths() = saved;
  os::SetRegistryDirectory("");
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_DrawSanitaryScheme)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

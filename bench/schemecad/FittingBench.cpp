// Automatic fittings over 5,000 lines of one layer group (target: a run under 1 s): long mains with
// branches ending on them (split into tees), each branch turning into a short leg (a bend).
#include "FittingInserter.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <benchmark/benchmark.h>

namespace {

// Draws rows of mains with branches and legs into the model space, then times the fitting inserter
// over that layer. Each pass gets its own database, because a run adds to the drawing and a second
// run would not meet the same bare lines. Building the drawing and counting the block references
// afterwards happen with the clock paused.
void fittingBenchNetwork(cad::Database& db, cad::ObjectId layer) {
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
  auto add = [&](const cad::Point3d& a, const cad::Point3d& b) {
    auto line = std::make_unique<cad::Line>(a, b);
    line->setLayer(layer);
    cad::ObjectId id;
    space->appendAcDbEntity(id, std::move(line));
  };
  constexpr int kRows = 25, kBranches = 100;  // 25 mains + 2 x 2,500 branch lines
  for (int r = 0; r < kRows; ++r) {
    const double y = r * 1000.0;
    // The main runs one spacing past the last branch: that one stands at x = 20000 and the main
    // ends at 20200, so every branch meets it between its ends.
    add({0, y, 0}, {(kBranches + 1) * 200.0, y, 0});
    for (int c = 1; c <= kBranches; ++c) {
      const double x = c * 200.0;
      add({x, y, 0}, {x, y + 300, 0});
      // Starts where the branch ends and stops halfway to the next branch, 200 further on, so
      // neighbours stay apart.
      add({x, y + 300, 0}, {x + 100, y + 300, 0});
    }
  }
}

void BM_FittingRun(benchmark::State& state) {
  size_t fittings = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cad::Database db;
    cad::setWorkingDatabase(&db);
    cad::ObjectId layer;
    {
      cad::ObjectPointer<cad::SymbolTable> table(db.layerTableId(), cad::OpenMode::kForWrite);
      auto record = std::make_unique<cad::LayerTableRecord>();
      record->setName("HZ_ROHR_VL");
      table->add(layer, std::move(record));
    }
    fittingBenchNetwork(db, layer);
    FittingInserter inserter;
    inserter.printMessages = 0;
    inserter.fittingsFolder = MVK_FITTINGS_DIR;
    inserter.layers = {layer};
    state.ResumeTiming();
    inserter.RunOnLayers();
    state.PauseTiming();
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForRead);
    fittings = 0;
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      // The pointer is empty for an entity of another class, so the lines drop out of the count.
      if (ref) ++fittings;
    }
    space.close();
    cad::setWorkingDatabase(nullptr);
    state.ResumeTiming();
  }
  state.counters["fittings"] = static_cast<double>(fittings);
}
BENCHMARK(BM_FittingRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

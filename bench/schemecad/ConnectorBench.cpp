// The connection layer's drawing index and pipe runs over 20,000 lines and block references (target:
// indexing and a run from every line under 1 s together): 2,000 chains of five lines joined by valves.
#include "SchemeConnector.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "sketchport/Sketchport.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one drawing of line-and-valve chains, then times the shared connector on it: each pass
// indexes the drawing afresh and collects a run from every line. The drawing is made once, before
// the timed loop, and the line ids it returns are the starting points of the runs. The database
// has to be the working one before building starts, as later calls get only ids or nothing at all.
std::vector<cad::ObjectId> connectorBenchDrawing(cad::Database& db) {
  cad::ObjectId valve;
  {
    cad::ObjectPointer<cad::SymbolTable> blocks(db.blockTableId(), cad::OpenMode::kForWrite);
    auto block = std::make_unique<cad::BlockTableRecord>();
    block->setName("VALVE");
    blocks->add(valve, std::move(block));
    cad::ObjectPointer<cad::BlockTableRecord> record(valve, cad::OpenMode::kForWrite);
    for (const auto& [tag, x] : {std::pair{"P1", 0.0}, std::pair{"P2", 50.0}}) {
      auto def = std::make_unique<cad::AttributeDefinition>();
      def->setTag(tag);
      def->setPosition({x, 0, 0});
      cad::ObjectId id;
      record->appendAcDbEntity(id, std::move(def));
    }
  }
  std::vector<cad::ObjectId> lines, refs;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    constexpr int kChains = 2000, kLinks = 5;
    for (int c = 0; c < kChains; ++c) {
      const double y = c * 100.0;
      for (int k = 0; k < kLinks; ++k) {
        const double x = k * 250.0;
        cad::ObjectId id;
        space->appendAcDbEntity(
            id, std::make_unique<cad::Line>(cad::Point3d(x, y, 0), cad::Point3d(x + 200, y, 0)));
        lines.push_back(id);
        space->appendAcDbEntity(id,
                                std::make_unique<cad::BlockReference>(cad::Point3d(x + 200, y, 0), valve));
        refs.push_back(id);
      }
    }
  }
  for (cad::ObjectId id : refs) AttributeEinfuegen(id);
  return lines;
}

void BM_ConnectorIndexAndRuns(benchmark::State& state) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  const std::vector<cad::ObjectId> lines = connectorBenchDrawing(db);
  SchemeConnector& connector = *SchemeConnector::Instance();
  connector.Reset();
  size_t collected = 0;
  for (auto _ : state) {
    connector.IndexDrawing();
    // Cleared per pass, so the counter shows one pass and not the sum of them.
    collected = 0;
    for (cad::ObjectId line : lines) {
      SchemeRun run{line, {}};
      connector.CollectRunFromLine(run);
      collected += run.Ids.size();
    }
  }
  state.counters["run ids"] = static_cast<double>(collected);
  // The connector outlives this function while db does not, so its state is reset first.
  connector.Reset();
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(BM_ConnectorIndexAndRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

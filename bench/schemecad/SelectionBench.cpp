// The scheme drawing's filtered selection over a large model space: the report layer's entities
// among 100,000 (target: under 50 ms).
#include "EditorSubstitutes.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <benchmark/benchmark.h>

namespace {

void SelectByLayer(benchmark::State& state) {
  cad::Database db;
  cad::setWorkingDatabase(&db);
  cad::ObjectId layers[2];
  {
    cad::ObjectPointer<cad::SymbolTable> table(db.layerTableId(), cad::OpenMode::kForWrite);
    const char* names[2] = {"REPORT", "ROHR"};
    for (int i = 0; i < 2; ++i) {
      auto layer = std::make_unique<cad::LayerTableRecord>();
      layer->setName(names[i]);
      table->add(layers[i], std::move(layer));
    }
  }
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
    for (int i = 0; i < 100000; ++i) {
      auto line = std::make_unique<cad::Line>(cad::Point3d(i, 0, 0), cad::Point3d(i, 1, 0));
      line->setLayer(layers[i % 10 == 0 ? 0 : 1]);
      cad::ObjectId id;
      space->appendAcDbEntity(id, std::move(line));
    }
  }
  cad::ResBufPtr filter = cad::chainFromItems({{8, std::string("REPORT")}});
  std::vector<cad::ObjectId> ids;
  for (auto _ : state) {
    schemecad::selectEntitiesFiltered("_X", nullptr, nullptr, filter.get(), ids);
    benchmark::DoNotOptimize(ids.data());
  }
  state.counters["selected"] = static_cast<double>(ids.size());
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(SelectByLayer)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

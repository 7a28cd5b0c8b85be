// DXF of 100,000 lines, each with a three-item extended-data record; the filtered selection over them.
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "Selection.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/FileSystem.h"

namespace {

using namespace cad;

constexpr int kLines = 100000;

void Fill(Database& db) {
  setWorkingDatabase(&db);
  ObjectPointer<SymbolTable> apps(db.regAppTableId(), OpenMode::kForWrite);
  auto app = std::make_unique<RegAppTableRecord>();
  app->setName("MVK_BENCH");
  ObjectId id;
  apps->add(id, std::move(app));
  apps.close();
  ObjectPointer<SymbolTable> layers(db.layerTableId(), OpenMode::kForWrite);
  ObjectId layerIds[4];
  const char* names[4] = {"Report", "Pipes", "REPORT_2", "xReport"};
  for (int i = 0; i < 4; ++i) {
    auto rec = std::make_unique<LayerTableRecord>();
    rec->setName(names[i]);
    layers->add(layerIds[i], std::move(rec));
  }
  layers.close();
  ObjectPointer<BlockTableRecord> ms(db.modelSpaceId(), OpenMode::kForWrite);
  for (int i = 0; i < kLines; ++i) {
    auto line = std::make_unique<Line>(Point3d(i, i * 0.5, 0), Point3d(i + 1.25, i * 0.5 + 3, 0));
    line->setLayer(layerIds[i % 4]);
    ResBufPtr xd = chainFromItems({{1001, std::string("MVK_BENCH")},
                                   {1000, std::string("Leitung")},
                                   {1070, int16_t(i % 1000)},
                                   {1040, i * 0.001}});
    line->setXData(xd.get());
    ms->appendAcDbEntity(id, std::move(line));
  }
}

// The drawing's text as a file in memory: the mapped-read baseline of both cases.
const std::string& DxfFile(const std::string& text) {
  static MemoryFolder folder("dxfbench");
  static const std::string path = folder.path() + "/lines.dxf";
  os::WriteFileAtomic(path, text);
  return path;
}

void BM_WriteDxf(benchmark::State& state) {
  Database db;
  Fill(db);
  size_t bytes = 0;
  std::string text;
  for (auto _ : state) {
    text = db.dxfText();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  benchsupport::SetThroughput(state, static_cast<double>(bytes), DxfFile(text));
  setWorkingDatabase(nullptr);
}
BENCHMARK(BM_WriteDxf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadDxf(benchmark::State& state) {
  std::string text;
  {
    Database db;
    Fill(db);
    text = db.dxfText();
    setWorkingDatabase(nullptr);
  }
  for (auto _ : state) {
    Database db(false);
    if (db.readDxfText(text) != eOk) state.SkipWithError("read failed");
  }
  benchsupport::SetThroughput(state, static_cast<double>(text.size()), DxfFile(text));
}
BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectReportLayers(benchmark::State& state) {
  Database db;
  Fill(db);
  ResBufPtr filter = chainFromItems({{8, std::string("REPORT*")}});
  std::vector<ObjectId> ids;
  for (auto _ : state) {
    selectEntitiesFiltered("_X", nullptr, nullptr, filter.get(), ids);
    benchmark::DoNotOptimize(ids.data());
  }
  if (ids.size() != kLines / 2) state.SkipWithError("wrong selection");
  setWorkingDatabase(nullptr);
}
BENCHMARK(BM_SelectReportLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS();

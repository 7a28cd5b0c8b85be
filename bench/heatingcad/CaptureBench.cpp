// The recognition of a drawing's block references as heating components: 10,000 references of 2,000
// block names against a master-data file of 2,000 records, half of the references found by their
// stored group and number, half by their block name.
#include "../MemoryFolder.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "HeatingModuleUi.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzStammdaten.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Master records and blocks are both generated from this count, so record i and block i share the
// name HZ_ABSPERR_i. It has to stay even: only then do all references of a block have the parity
// of its index, so that a block is found either by stored data or by name, not by both.
constexpr int kHzBenchRecords = 2000;

std::string hzBenchTecFile() {
  std::string text;
  for (int i = 0; i < kHzBenchRecords; ++i)
    text += "#NUM " + std::to_string(i) + "\n#BLK HZ_ABSPERR_" + std::to_string(i) +
            "\n#BEZ Absperrventil\n#KEN ABSP\n#TYP Absperrventil\n#END\n";
  return text;
}

cad::ObjectId hzBenchBlock(cad::Database& db, const std::string& name) {
  cad::ObjectPointer<cad::SymbolTable> table(db.blockTableId(), cad::OpenMode::kForWrite);
  auto record = std::make_unique<cad::BlockTableRecord>();
  record->setName(name);
  cad::ObjectId id;
  table->add(id, std::move(record));
  return id;
}

// References of every block in turn; every other one keeps its group and number under "Marvek".
std::vector<std::string> hzBenchReferences(cad::Database& db, int count) {
  // Extended data hangs on a registered application name, so the name is registered before the
  // first reference carries data under it.
  addRegApp("Marvek");
  std::vector<cad::ObjectId> blocks;
  for (int i = 0; i < kHzBenchRecords; ++i)
    blocks.push_back(hzBenchBlock(db, "HZ_ABSPERR_" + std::to_string(i)));
  std::vector<std::string> handles;
  cad::ObjectPointer<cad::BlockTableRecord> space(db.modelSpaceId(), cad::OpenMode::kForWrite);
  for (int i = 0; i < count; ++i) {
    // Wraps around after the last block: reference 2001 uses block 1 again, and 10,000 references
    // use each block five times.
    const int which = i % kHzBenchRecords;
    auto reference = std::make_unique<cad::BlockReference>(cad::Point3d(i * 100.0, 0, 0), blocks[which]);
    if (i % 2 == 0) {
      // The application name has to lead its strings. The last string is the number of the master
      // record with the same index as the block.
      RESBUFCLASS data;
      data.Add(1001, std::string("Marvek"));
      data.Add(1000, std::string("Absperrventil"));
      data.Add(1000, std::string("heizung"));
      data.Add(1000, std::to_string(which));
      reference->setXData(data.Get());
    }
    cad::ObjectId id;
    space->appendAcDbEntity(id, std::move(reference));
    // The handle is read only after the append, because an object gets its handle when it joins
    // the database.
    handles.push_back(objectIdToHandle(id));
  }
  return handles;
}

void BM_CaptureBlockReferences(benchmark::State& state) {
  MemoryFolder folder("hz-capture");
  const std::string module = folder.path() + "/Programs/Cad/Rohrnetz Heizung/";
  std::filesystem::create_directories(module + "Support");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // load() runs.
  std::ofstream(module + "Support/heizung.tec") << hzBenchTecFile();
  const mvkModulePaths savedPaths = getModulePaths();
  getModulePaths().initFromPath(module + "HeatingCad_2k3x32.so");
  cad::Database db;
  cad::setWorkingDatabase(&db);
  CHeizungConfig config;
  setHeizungConfig(&config);
  auto savedStore = setHzStammdaten(std::make_unique<HzStammdaten>());
  getHzStammdaten()->load();
  auto savedNetwork = setHzNetContainer(std::make_unique<mvkNetContainer>());
  const std::vector<std::string> handles = hzBenchReferences(db, static_cast<int>(state.range(0)));

  int result = 0;
  size_t kept = 0;
  for (auto _ : state) {
    mvkNetErfassung capture;
    result = capture.erfasseBauteile(handles, {});
    kept = capture.getCount();
    // The clearing is kept out of the measurement here, because the capture's destructor runs at
    // the end of the loop body, when the timer is on again.
    state.PauseTiming();
    capture.clear();
    state.ResumeTiming();
  }
  state.counters["result"] = result;
  state.counters["kept"] = static_cast<double>(kept);
  // The globals are put back or set to null while the local configuration and drawing still exist,
  // so none is left pointing at a dead local.
  setHzNetContainer(std::move(savedNetwork));
  setHzStammdaten(std::move(savedStore));
  setHeizungConfig(nullptr);
  cad::setWorkingDatabase(nullptr);
  getModulePaths() = savedPaths;
}
BENCHMARK(BM_CaptureBlockReferences)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

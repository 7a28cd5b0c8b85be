// A project file of 1,000,000 elements (1,000 building parts of 999 rooms, remarks, a module extension
// on every other room; about 150 MB), saved and loaded through an open file in a folder in memory.
#include "../BenchSupport.h"
#include "../MemoryFolder.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Projekt.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kParts = 1000;
constexpr int kRoomsPerPart = 999;

struct ProjectFile {
  MemoryFolder folder{"projectbench"};
  std::string path = folder.path() + "/Wohnanlage.pro";
  double bytes = 0;

  ProjectFile() {
    Fill();
    Save();
    bytes = static_cast<double>(std::filesystem::file_size(path));
  }

  static void Fill() {
    gw::CProjekt& p = gw::GetProjekt();
    p.Empty();
    gw::CElement& building = p.Root(gw::CProjekt::kBuilding);
    int id = 0;
    for (int part = 0; part < kParts; ++part) {
      auto partElement = std::make_unique<gw::CElement>(++id, 10, "Haus " + std::to_string(part));
      partElement->remark = "Bauabschnitt " + std::to_string(part % 7);
      partElement->parent = &building;
      partElement->children.reserve(kRoomsPerPart);
      for (int room = 0; room < kRoomsPerPart; ++room) {
        auto roomElement = std::make_unique<gw::CElement>(
            ++id, 12, "Raum " + std::to_string(part) + "." + std::to_string(room));
        roomElement->remark = room % 3 ? "Wohnen, Fußbodenheizung 20 °C" : "Bad: 24 °C\r\nHandtuchheizkörper";
        if (room % 2 == 0) roomElement->AddExtension(7).remark = "TW";
        roomElement->parent = partElement.get();
        partElement->children.push_back(std::move(roomElement));
      }
      building.children.push_back(std::move(partElement));
    }
    p.moduleFlags = 0x14;
  }

  bool Save() const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = gw::GetProjekt().Store(file);
    return std::fclose(file) == 0 && ok;
  }

  bool Load() const {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const bool ok = gw::GetProjekt().Load(file);
    std::fclose(file);
    return ok;
  }
};

ProjectFile& TheFile() {
  static ProjectFile file;
  return file;
}

void BM_SaveProject(benchmark::State& state) {
  ProjectFile& file = TheFile();
  if (gw::GetProjekt().IsEmpty()) ProjectFile::Fill();
  ::malloc_trim(0);
  benchsupport::ResetPeakRss();  // the project is in memory: what saving adds is measured with it
  for (auto _ : state)
    if (!file.Save()) state.SkipWithError("not saved");
  state.counters["peak_per_file"] = benchsupport::PeakRssBytes() / file.bytes;
  state.counters["file_MB"] = file.bytes / 1e6;
  benchsupport::SetThroughput(state, file.bytes, file.path);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadProject(benchmark::State& state) {
  ProjectFile& file = TheFile();
  gw::GetProjekt().Empty();
  ::malloc_trim(0);
  benchsupport::ResetPeakRss();
  for (auto _ : state) {
    if (!file.Load()) state.SkipWithError("not loaded");
    state.PauseTiming();  // emptying the project is not loading
    if (gw::GetProjekt().Root(gw::CProjekt::kBuilding).children.size() != kParts)
      state.SkipWithError("project not complete");
    gw::GetProjekt().Empty();
    ::malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["peak_per_file"] = benchsupport::PeakRssBytes() / file.bytes;
  benchsupport::SetThroughput(state, file.bytes, file.path);
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCH_MAIN_WITH_RATIOS();

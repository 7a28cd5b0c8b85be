// The capture of a large drawing captured before (startCapture: recognition, records, connection
// search): 10 floors of 120 m x 60 m in mm, each network a riser inlet, a pipe and an end closure,
// about 1 % of the components straddling a cell border, with 2,000 master-data records.
#include "../../potablecad/tests/CaptureModuleSetup.h"
#include "EntityUtil.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCaptureBenchRecords = 2000;
constexpr double kCaptureBenchCell = 30000;  // mm, the connection search's cell edge
constexpr double kCaptureBenchPipe = 500;

class CaptureBenchDrawing : CaptureModuleSetup {
 public:
  explicit CaptureBenchDrawing(int components) {
    cad::setWorkingDatabase(&db_);
    // The blocks in use are the last records: a scan by number passes all the others.
    std::string records;
    for (int i = 1; i <= kCaptureBenchRecords; ++i)
      records += "#NUM " + std::to_string(i) + "\n#BLK B" + std::to_string(i) + "\n#BEZ b\n#TYP " +
                 (i == kCaptureBenchRecords - 1 ? "Eingang" : "Abschluss") + "\n#END\n";
    startCaptureModule(records);
    setBauteilStammdatenManager(&store_);
    layer("TW_K");
    build(components);
    getC1988Config().selectAllOnLayers = 0;
    getC1988Config().captureSelection = handles_;
  }
  ~CaptureBenchDrawing() {
    setNetContainer(nullptr);
    setNetErfassung(nullptr);
    setBauteilStammdatenManager(nullptr);
    stopCaptureModule();
    cad::setWorkingDatabase(nullptr);
  }
  CaptureBenchDrawing(const CaptureBenchDrawing&) = delete;
  CaptureBenchDrawing& operator=(const CaptureBenchDrawing&) = delete;

  int straddlers = 0;

 private:
  void layer(const std::string& name) {
    cad::ObjectPointer<cad::SymbolTable> table(db_.layerTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::LayerTableRecord>();
    record->setName(name);
    cad::ObjectId id;
    table->add(id, std::move(record));
  }
  cad::ObjectId append(std::unique_ptr<cad::Entity> entity, cad::ObjectId space) {
    entity->setLayer(space == db_.modelSpaceId() ? "TW_K" : "0");
    cad::ObjectPointer<cad::BlockTableRecord> owner(space, cad::OpenMode::kForWrite);
    cad::ObjectId id;
    owner->appendAcDbEntity(id, std::move(entity));
    return id;
  }
  // A block with its one connection attribute "P1" at (1, 0, 0).
  cad::ObjectId block(const std::string& name) {
    cad::ObjectPointer<cad::SymbolTable> table(db_.blockTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::BlockTableRecord>();
    record->setName(name);
    cad::ObjectId id;
    table->add(id, std::move(record));
    table.close();
    append(std::make_unique<cad::AttributeDefinition>(cad::Point3d(1, 0, 0), "v", "P1", "P1"), id);
    return id;
  }
  void insert(cad::ObjectId definition, cad::Point3d at) {
    cad::ObjectId id = append(std::make_unique<cad::BlockReference>(at, definition), db_.modelSpaceId());
    cad::ObjectPointer<cad::BlockReference> reference(id, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::BlockTableRecord> def(definition, cad::OpenMode::kForRead);
    for (cad::ObjectId e : def->entityIds()) {
      cad::ObjectPointer<cad::AttributeDefinition> attribute(e, cad::OpenMode::kForRead);
      if (!attribute) continue;
      auto made = std::make_unique<cad::Attribute>();
      made->setAttributeFromBlock(*attribute.get(), reference->blockTransform());
      cad::ObjectId attributeId;
      reference->appendAttribute(attributeId, std::move(made));
    }
    handles_.push_back(objectIdToHandle(id));
  }

  // Networks on a grid per floor; a pipe crossing a cell border is moved off it unless the straddlers
  // are still below 1 % of the components.
  void build(int components) {
    const cad::ObjectId inlet = block("B" + std::to_string(kCaptureBenchRecords - 1));
    const cad::ObjectId closure = block("B" + std::to_string(kCaptureBenchRecords));
    const int networks = components / 3, floors = 10;
    const int perFloor = (networks + floors - 1) / floors;
    const int columns = static_cast<int>(std::ceil(std::sqrt(2.0 * perFloor)));
    const int rows = (perFloor + columns - 1) / columns;
    const double dx = 120000.0 / columns, dy = 60000.0 / rows;
    // The cells along x as the search makes them: the points' box grown by 1000 on each side.
    // Rows are staggered by fifths of the spacing so that some pipes meet the cell borders.
    const double minX = 1 - 1000, length = (columns - 0.2) * dx + kCaptureBenchPipe + 2000;
    const double cellX = length / std::ceil(length / kCaptureBenchCell);
    for (int n = 0; n < networks; ++n) {
      const int f = n / perFloor, at = n % perFloor;
      double x = (at % columns) * dx + (at / columns % 5) * dx / 5;
      const double y = (at / columns) * dy, z = f * 3000.0;
      const bool crosses =
          std::floor((x + 1 - minX) / cellX) != std::floor((x + 1 + kCaptureBenchPipe - minX) / cellX);
      if (crosses && straddlers * 100 >= components)
        x -= kCaptureBenchPipe + 100;
      else if (crosses)
        ++straddlers;
      insert(inlet, {x, y, z});
      const cad::Point3d a(x + 1, y, z), b(x + 1 + kCaptureBenchPipe, y, z);
      handles_.push_back(objectIdToHandle(append(std::make_unique<cad::Line>(a, b), db_.modelSpaceId())));
      insert(closure, {x + kCaptureBenchPipe, y, z});
    }
  }

  cad::Database db_;
  os::RecordingMessageBoxHost boxes_;
  std::vector<std::string> handles_;
};

void BM_StartCapture(benchmark::State& state) {
  CaptureBenchDrawing drawing(static_cast<int>(state.range(0)));
  std::string message;
  // A drawing captured before: its entities name their master-data records.
  if (startCapture(message) != kTwOk || !getNetErfassung()->writeAllToDrawing(cad::workingDatabase())) {
    state.SkipWithError(("first capture failed: " + message).c_str());
    return;
  }
  for (auto _ : state) {
    if (startCapture(message) != kTwOk) {
      state.SkipWithError(("capture failed: " + message).c_str());
      break;
    }
    benchmark::DoNotOptimize(getNetErfassung()->getCount());
  }
  state.counters["components"] = static_cast<double>(getNetErfassung() ? getNetErfassung()->getCount() : 0);
  state.counters["straddlers"] = drawing.straddlers;
}
BENCHMARK(BM_StartCapture)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

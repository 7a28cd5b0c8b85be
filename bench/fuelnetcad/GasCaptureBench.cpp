// The capture of a gas network (create the components, link their connections): 5,000 pipes and
// 2,500 bends in 1,250 closed rings spread over 430 m x 420 m in mm; and 1,000 pipes longer than a cell
// of the connection search, which no cell holds and which are linked as one group. Goal: each under 1 s.
#include "../../fuelnetcad/tests/GasTestUmgebung.h"
#include "../../platform/os/tests/TestSupport.h"
#include "EntityUtil.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "os/MessageBox.h"

#include <benchmark/benchmark.h>

#include <list>
#include <memory>
#include <string>

namespace {

class GasBenchContainer : public mvkNetContainer {
 public:
  void collectLayerNames(std::list<std::string>& names) override { names = {"GAS"}; }
};

class GasCaptureBenchDrawing : fuelnet::gastest::GasTestZeichnung {
 public:
  GasCaptureBenchDrawing() {
    const std::string tec = folder_ / "bench.tec";
    ostest::Touch(tec, "#NUM 1\n#BLK G_BOGEN\n#TYP mvkNetRichtungsaenderung\n#BEZ Bogen\n#END\n");
    fuelnet::loadFile(*fuelnet::GetTecListe(), tec);
    cad::ObjectPointer<cad::SymbolTable> layers(db_.layerTableId(), cad::OpenMode::kForWrite);
    auto record = std::make_unique<cad::LayerTableRecord>();
    record->setName("GAS");
    cad::ObjectId id;
    layers->add(id, std::move(record));
  }
  GasCaptureBenchDrawing(const GasCaptureBenchDrawing&) = delete;
  GasCaptureBenchDrawing& operator=(const GasCaptureBenchDrawing&) = delete;

  // Closed rings of four pipes and two bends (no open end), on a grid of 12 m: bottom, bend, right,
  // top, bend, left.
  void rings(int count) {
    const cad::ObjectId bend = bendBlock();
    for (int i = 0; i < count; ++i) {
      const double x = (i % 36) * 12000.0, y = (i / 36) * 12000.0;
      pipe({x, y, 0}, {x + 5000, y, 0});
      insert(bend, {x + 5000, y, 0});
      pipe({x + 5100, y, 0}, {x + 5100, y + 5000, 0});
      pipe({x + 5100, y + 5000, 0}, {x + 100, y + 5000, 0});
      insert(bend, {x, y + 5000, 0});
      pipe({x, y + 5000, 0}, {x, y, 0});
    }
  }
  // Pipes of 40 m, each across the borders of the 30 m cells, in one long line.
  void longPipes(int count) {
    for (int i = 0; i < count; ++i)
      append(std::make_unique<cad::Line>(cad::Point3d(i * 40000.0, 0, 0),
                                         cad::Point3d((i + 1) * 40000.0, 0, 0)));
  }

  void capture() {
    container_.deleteObjects();
    container_.collectEntities();
    container_.createComponents();
    container_.linkComponents();
  }
  size_t count() const { return container_.getBauteilCount(); }

 private:
  cad::ObjectId bendBlock() {
    cad::ObjectId id;
    {
      cad::ObjectPointer<cad::SymbolTable> table(db_.blockTableId(), cad::OpenMode::kForWrite);
      auto rec = std::make_unique<cad::BlockTableRecord>();
      rec->setName("G_BOGEN");
      table->add(id, std::move(rec));
    }
    const cad::Point3d points[] = {{0, 0, 0}, {100, 0, 0}};
    for (int n = 0; n < 2; ++n) {
      const std::string tag = "P" + std::to_string(n + 1);
      cad::ObjectPointer<cad::BlockTableRecord> block(id, cad::OpenMode::kForWrite);
      cad::ObjectId attribute;
      block->appendAcDbEntity(attribute,
                              std::make_unique<cad::AttributeDefinition>(points[n], "x", tag, tag));
    }
    return id;
  }
  void pipe(cad::Point3d from, cad::Point3d to) { append(std::make_unique<cad::Line>(from, to)); }
  void insert(cad::ObjectId block, cad::Point3d at) {
    const cad::ObjectId id = append(std::make_unique<cad::BlockReference>(at, block));
    cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForWrite);
    cad::ObjectPointer<cad::BlockTableRecord> def(block, cad::OpenMode::kForRead);
    for (cad::ObjectId e : def->entityIds()) {
      cad::ObjectPointer<cad::AttributeDefinition> definition(e, cad::OpenMode::kForRead);
      if (!definition) continue;
      auto attribute = std::make_unique<cad::Attribute>();
      attribute->setAttributeFromBlock(*definition.get(), ref->blockTransform());
      cad::ObjectId made;
      ref->appendAttribute(made, std::move(attribute));
    }
  }
  cad::ObjectId append(std::unique_ptr<cad::Entity> entity) {
    cad::ObjectId layer;
    {
      cad::ObjectPointer<cad::SymbolTable> layers(db_.layerTableId(), cad::OpenMode::kForRead);
      layers->getAt("GAS", layer);
    }
    entity->setLayer(layer);
    cad::ObjectPointer<cad::BlockTableRecord> space(db_.modelSpaceId(), cad::OpenMode::kForWrite);
    cad::ObjectId id;
    space->appendAcDbEntity(id, std::move(entity));
    return id;
  }

  ostest::TempDir folder_{"gasbench"};
  GasBenchContainer container_;
};

// Argument 0: the rings of pipes and bends; 1: the pipes no cell holds.
void BM_GasCapture(benchmark::State& state) {
  os::RecordingMessageBoxHost boxes;
  GasCaptureBenchDrawing drawing;
  if (state.range(0) == 0)
    drawing.rings(1250);
  else
    drawing.longPipes(1000);
  for (auto _ : state) drawing.capture();
  state.counters["components"] = static_cast<double>(drawing.count());
}
BENCHMARK(BM_GasCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// The grid layout of labels: 1,000 segments of three pipe pieces each in a plan of 100 m by 50 m
// (drawing unit 1 mm) among 50,000 other entities, one of them 10 km away (goal: under 10 s on one
// core, peak memory under 300 MB).
#include "../BenchSupport.h"
#include "EntityUtil.h"
#include "NetLabel.h"
#include "NetLabelModel.h"
#include "NetModel.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class LayoutBenchPipe : public mvkNetComponent {
 public:
  explicit LayoutBenchPipe(const std::string& h) { handle = h; }
  std::string getDisplayName() const override { return "Rohr"; }
  void resetCalcValues() override {}
  int16_t checkNominalDiameter() override { return 0; }
  bool isRohr() const override { return true; }
};

class LayoutBenchSegment : public mvkNetTeilstreckeBase {
 public:
  std::string getPipeLabelText() override { return isValidHandle(label) ? label : std::string(); }
  bool setPipeLabelText(const std::string& handle) override {
    label = handle;
    return true;
  }
  void updateLabelAttributes() override {}
  bool getLabelPoint(mvkBasePoint3d&, double&, bool) override { return false; }
  void getBauteile(std::vector<mvkNetComponent*>& components) const override {
    components.clear();
    for (const auto& pipe : pipes) components.push_back(pipe.get());
  }
  std::vector<std::unique_ptr<LayoutBenchPipe>> pipes;
  std::string label;
};

struct LayoutBenchDrawing {
  cad::Database db;
  std::vector<std::unique_ptr<LayoutBenchSegment>> segments;

  cad::ObjectId Append(std::unique_ptr<cad::Entity> entity, cad::ObjectId space = {}) {
    cad::ObjectPointer<cad::BlockTableRecord> ms(space.isNull() ? db.modelSpaceId() : space,
                                                 cad::OpenMode::kForWrite);
    cad::ObjectId id;
    ms->appendAcDbEntity(id, std::move(entity));
    return id;
  }

  LayoutBenchDrawing() {
    cad::setWorkingDatabase(&db);
    for (const char* name : {"TW_TSDefaultL", "TW_TSDefaultR"}) {
      cad::ObjectId block;
      {
        cad::ObjectPointer<cad::SymbolTable> blocks(db.blockTableId(), cad::OpenMode::kForWrite);
        auto record = std::make_unique<cad::BlockTableRecord>();
        record->setName(name);
        blocks->add(block, std::move(record));
      }
      Append(std::make_unique<cad::Line>(cad::Point3d(-200, -75, 0), cad::Point3d(200, 75, 0)), block);
    }
    // 40 by 25 segments, each an L of three pipes.
    for (int i = 0; i < 1000; ++i) {
      const double x = (i % 40) * 2500.0, y = (i / 40) * 2000.0;
      const cad::Point3d p[] = {{x, y, 0}, {x + 1500, y, 0}, {x + 1500, y + 800, 0}, {x + 2000, y + 800, 0}};
      auto segment = std::make_unique<LayoutBenchSegment>();
      for (int k = 0; k < 3; ++k)
        segment->pipes.push_back(std::make_unique<LayoutBenchPipe>(
            objectIdToHandle(Append(std::make_unique<cad::Line>(p[k], p[k + 1])))));
      segments.push_back(std::move(segment));
    }
    // Short lines and texts spread over the plan (a fixed sequence).
    uint32_t seed = 12345;
    auto next = [&seed](double range) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) / 16777216.0 * range;
    };
    for (int i = 0; i < 50000; ++i) {
      const double x = next(100000), y = next(50000);
      if (i % 5 == 0)
        Append(std::make_unique<cad::Text>(cad::Point3d(x, y, 0), "WT 12", 25.0));
      else
        Append(std::make_unique<cad::Line>(cad::Point3d(x, y, 0), cad::Point3d(x + 60, y + 20, 0)));
    }
    Append(std::make_unique<cad::Line>(cad::Point3d(1e7, 1e7, 0), cad::Point3d(1e7 + 10, 1e7, 0)));
  }
};

void BM_LabelLayout(benchmark::State& state) {
  LayoutBenchDrawing drawing;
  mvkNetLabel::Segments segments;
  for (const auto& segment : drawing.segments) segments.push_back(segment.get());
  mvkNetLabel label;
  label.settings.lastSelectedLayer = "0";
  for (auto _ : state)
    label.labelSegmentsLayout("TW_TSDefaultL", "TW_TSDefaultR", {0, 0, 1}, 1.0, 0, segments);
  int labelled = 0;
  for (const auto& segment : drawing.segments) labelled += !segment->label.empty();
  state.counters["labelled"] = labelled;
  state.counters["peak_MB"] = benchsupport::PeakRssBytes() / 1e6;
  cad::setWorkingDatabase(nullptr);
}
BENCHMARK(BM_LabelLayout)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

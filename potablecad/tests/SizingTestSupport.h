#pragma once
// A captured network built directly in the model for the sizing tests: a pipe whose velocity and friction
// follow its size on a copper table, supply starts and draw-off ends with set pressures, segments owned
// by the supply collector, flow paths in the supply list and the installation, and the calculation
// settings restored after each test.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "SizingBuildingNet.h"
#include "Teilstrecke.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A pipe on a table: its velocity is its segment's design flow over its flow area, its friction gradient
// lambda / d * rho v^2 / 2 with lambda 0.02 (Pa/m), so every size has its own gradient.
class SizingTestPipe : public NetTestBauteil {
 public:
  explicit SizingTestPipe(const pt::CPipeSeries* series) : NetTestBauteil(kTwRohr) { table = series; }

  static double innerDiameter(const pt::CPipeSeries* series, int dn) {
    for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(series); row;
         row = pt::PipeTableNextRow(series, row))
      if (row->dn == dn) return (row->outerDiameter - 2 * row->wallThickness) * 0.001;
    return 0;
  }
  static double gradientOf(double flow, double diameter) {
    if (!(diameter > 0)) return 0;
    const double velocity = flow / (M_PI * diameter * diameter / 4);
    return 0.02 / diameter * 1000 * velocity * velocity / 2;
  }

  int checkDesign() override {
    calcRecord->Reset();
    calcRecord->mediumFlags = medium;
    const double flow = owningSegment ? owningSegment->calcRecord.peakFlow : 0;
    const double d = innerDiameter(table, dimension.dn);
    dimension.innerDiameter = d;
    calcRecord->velocity = static_cast<float>(d > 0 ? flow / (M_PI * d * d / 4) : 0);
    calcRecord->frictionLoss = static_cast<float>(gradientOf(flow, d) * length);
    return 99;
  }
  int16_t setStartDimension() override {
    if (dimension.fixed) return static_cast<int16_t>(dimension.dn);
    dimension.dn = 0;
    return stepUp();
  }
  int16_t increaseDimension() override {
    if (dimension.fixed) return -5;
    return stepUp();
  }
  int16_t selectDimension() override { return static_cast<int16_t>(dimension.dn); }

 private:
  int16_t stepUp() {
    for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(table); row;
         row = pt::PipeTableNextRow(table, row))
      if (row->dn > dimension.dn && (pt::PipeRowFlags(*row) & pt::kDimensionEnabled)) {
        dimension.dn = row->dn;
        return static_cast<int16_t>(row->dn);
      }
    return -3;
  }
};

class SizingNet : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    saved_ = getC1988Config();
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.surcharge = 0;
    config.pMinTol = 0;
    config.dimFalling = 1;
    table_ = makeNetTestCopperTable();
    freshNetwork();
  }
  // A new empty captured network with its supply list and installation (a table case's own).
  void freshNetwork() { network = installSizingTestNetwork(); }
  void TearDown() override {
    setNetContainer(nullptr);
    getC1988Config() = saved_;
    CadTestDrawing::TearDown();
  }

  template <typename Component>
  Component* keep(std::unique_ptr<Component> made) {
    Component* part = made.get();
    part->setNumber(static_cast<int32_t>(parts_.size()));
    parts_.push_back(std::move(made));
    return part;
  }
  NetTestBauteil* part(uint16_t type, uint16_t medium = kTwKalt) {
    NetTestBauteil* made = keep(std::make_unique<NetTestBauteil>(type));
    made->medium = medium;
    return made;
  }
  // A pipe of the length (m) on the copper table.
  SizingTestPipe* pipe(float length, uint16_t medium = kTwKalt) {
    SizingTestPipe* made = keep(std::make_unique<SizingTestPipe>(table_.get()));
    made->length = length;
    made->medium = medium;
    return made;
  }
  // A house connection with the supply pressure (Pa).
  NetTestBauteil* start(float supplyPressure) {
    NetTestBauteil* made = part(kTwHausanschluss);
    made->calcRecord->supplyPressure = supplyPressure;
    return made;
  }
  // A draw-off end with its minimum flow pressure (Pa) and height (m).
  NetTestBauteil* end(float minFlowPressure, float height = 0, uint16_t type = kTwVerbraucher) {
    NetTestBauteil* made = part(type);
    made->calcRecord->minFlowPressure = minFlowPressure;
    made->calcRecord->height = height;
    return made;
  }
  // A segment of the components with its design flow (m³/s) and velocity limit (m/s), below its parent.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, double flow,
                             mvkNetTeilstrecke* parent = nullptr, float maxVelocity = 5) {
    auto* s = new mvkNetTeilstrecke();
    network->getSupplyList().head->path->teilstrecken.push_back(s);
    s->number = static_cast<int32_t>(network->getSupplyList().head->path->teilstrecken.size()) - 1;
    for (mvkNetBauteil* c : components) {
      s->bauteile.push_back(c);
      c->owningSegment = s;
    }
    if (parent) parent->addChildSegment(s);
    s->calcRecord.peakFlow = flow;
    s->calcRecord.mediumFlags = components.empty() ? uint16_t{kTwKalt} : components.front()->medium;
    s->location.values[1] = maxVelocity;
    return s;
  }
  // A supply flow path of the segments from the start to the last component of the last segment.
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& segments) {
    auto* p = new mvkNetFliessweg();
    p->teilstrecken = segments;
    p->startBauteil = segments.front()->getBauteile().front();
    p->endBauteil = segments.back()->getBauteile().back();
    p->number = static_cast<int32_t>(network->currentAnlage->fliesswege.size()) + 1;
    network->addFliessweg(p);
    network->currentAnlage->fliesswege.push_back(p);
    return p;
  }
  // Every segment at its first size, recalculated.
  void startSizes() {
    for (mvkNetTeilstrecke* s : network->getSupplyList().head->path->teilstrecken) {
      s->resetPipeSize();
      s->selectPipeSize();
      s->calculate();
    }
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    const mvkReportUtil& list = *network->currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) texts.push_back(list.getAt(i).text);
    return texts;
  }
  size_t countContaining(const std::string& text) const {
    const std::vector<std::string> all = messages();
    return static_cast<size_t>(std::count_if(
        all.begin(), all.end(), [&](const std::string& m) { return m.find(text) != std::string::npos; }));
  }

  mvkNetContainer* network = nullptr;
  std::unique_ptr<pt::CPipeSeries> table_;

 private:
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  C1988Config saved_;
};

#pragma once
// Small gas components with fixed calculation records for the segment and flow-path tests. The
// calculation tests component roles by run-time class name, so each test part carries the name of the
// role it plays ("mvkGasDruckregler", "mvkGasGS" ...); an in-memory pipe series gives the sizes.

#include "GasHydraulik.h"
#include "GasNetBauteil.h"
#include "mvkGasAnlage.h"
#include "mvkGasFliessweg.h"
#include "mvkGasTeilstrecke.h"
#include "mvkNetBauteilGasExt.h"
#include "pipetables/PipeTables.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fuelnet::gastest {

inline const mvkRuntimeClass& roleClass(const std::string& name) {
  static std::map<std::string, std::unique_ptr<std::string>> names;
  static std::map<std::string, mvkRuntimeClass> classes;
  auto it = classes.find(name);
  if (it != classes.end()) return it->second;
  const std::string& kept = *(names[name] = std::make_unique<std::string>(name));
  return classes.emplace(name, mvkRuntimeClass{kept.c_str(), 0, nullptr}).first->second;
}

// Adds a connection at a point (drawing units) with a direction (0 inflow, 1 outflow, -1 none).
template <class Part>
void addPoint(Part& part, double x, double y, double z, int direction = -1) {
  auto record = std::make_unique<mvkNetAnschluss>();
  record->point = {x, y, z};
  record->kind = direction;
  part.addAnschluss(std::move(record));
}

class TestTeil : public mvkNetBauteil, public mvkNetBauteilGasExt {
 public:
  explicit TestTeil(const std::string& role = "mvkGasTestteil") : cls_(&roleClass(role)) {}
  const mvkRuntimeClass& GetRuntimeClass() const override { return *cls_; }
  int checkDesign() override {
    ++calls;
    return getOwner() ? 99 : -1;
  }
  bool getCalcRecord(GasCalcRecord* out) const override {
    if (!out || !hasRecord) return false;
    *out = record;
    return true;
  }
  double getAnschlussdruck(int unit) const override { return GasDruckInEinheit(druck, unit); }
  double getReglerdruck(int unit) const override { return GasDruckInEinheit(druck, unit); }
  bool hasGasstroemungswaechter() const override { return monitor; }
  double getNennbelastung() const override { return load; }
  void withRecord(double reibung, double apparat1, double apparat2, double einzel) {
    hasRecord = true;
    record = {reibung, apparat1, apparat2, einzel, 0, 0, 0};
  }

  GasCalcRecord record;
  bool hasRecord = false;
  double druck = 0.0;  // Pa: supply or set pressure
  bool monitor = false;
  double load = 0.0;
  int calls = 0;

 private:
  const mvkRuntimeClass* cls_;
};

class TestRohr : public mvkNetRohr, public mvkNetBauteilGasExt {
 public:
  explicit TestRohr(double length) { fixedLength = length; }
};

class TestAbzweig : public mvkNetAbzweig, public mvkNetBauteilGasExt {
 public:
  double getAnschlussDruckverlust(const mvkNetTeilstrecke* segment) const override {
    return GasAnschlussDruckverlust(*this, results, segment);
  }
  std::vector<branchDp> results;
};

// One size of an in-memory pipe series (mm).
struct TestSize {
  int dn;
  double outer, wall;
  bool available = true;
};

inline std::unique_ptr<pt::CPipeSeries> seriesOf(const std::string& key,
                                                 std::initializer_list<TestSize> sizes) {
  auto series = std::make_unique<pt::CPipeSeries>();
  series->seriesKey = key;
  series->roughness = 0.0015f;
  for (const TestSize& s : sizes) {
    pt::CPipeDimension d;
    d.name = "DN" + std::to_string(s.dn);
    d.dn = s.dn;
    d.outerDiameter = s.outer;
    d.wallThickness = s.wall;
    d.flags = pt::kDimensionEnabled | (s.available ? pt::kDimensionAvailable : 0u);
    series->AddDimension(d);
  }
  return series;
}

// DN 15, 20 (not available), 25, 32, 40 of copper-like sizes; inner diameters 16, 20, 26, 32, 39 mm.
inline std::unique_ptr<pt::CPipeSeries> testSeries() {
  return seriesOf("TEST", {{15, 18, 1}, {20, 22, 1, false}, {25, 28, 1}, {32, 35, 1.5}, {40, 42, 1.5}});
}

// A segment that owns its test parts; every part with an extension uses the series given.
struct TestStrecke {
  template <class Part, class... Args>
  Part* add(Args&&... args) {
    auto part = std::make_unique<Part>(std::forward<Args>(args)...);
    Part* raw = part.get();
    if (auto* ext = dynamic_cast<mvkNetBauteilGasExt*>(raw)) ext->pipeSeries = series;
    segment.addBauteil(raw, true);
    parts.push_back(std::move(part));
    return raw;
  }
  // A pipe of the length (m) rising from z0 to z1 (drawing units).
  TestRohr* pipe(double length, double z0 = 0, double z1 = 0) {
    TestRohr* rohr = add<TestRohr>(length);
    addPoint(*rohr, 0, 0, z0);
    addPoint(*rohr, 1000, 0, z1);
    return rohr;
  }

  pt::CPipeSeries* series = nullptr;
  mvkGasTeilstrecke segment;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
};

// A hand-built installation: parts, segments and flow paths it owns, linked as the caller says; parts
// with an extension use the series.
struct TestAnlage {
  // A part with the number of connections (points along x).
  template <class Part, class... Args>
  Part* part(int connections, Args&&... args) {
    auto made = std::make_unique<Part>(std::forward<Args>(args)...);
    for (int i = 0; i < connections; ++i) addPoint(*made, i * 100.0, 0, 0);
    if (auto* ext = dynamic_cast<mvkNetBauteilGasExt*>(made.get())) ext->pipeSeries = series_.get();
    Part* raw = made.get();
    parts_.push_back(std::move(made));
    return raw;
  }
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->getAnschluss(ia)->neighbour = b;
    b->getAnschluss(ib)->neighbour = a;
  }
  mvkGasTeilstrecke* segment(const std::vector<mvkNetBauteil*>& members) {
    segments_.push_back(std::make_unique<mvkGasTeilstrecke>());
    mvkGasTeilstrecke* made = segments_.back().get();
    made->setNumber(static_cast<int>(segments_.size()));
    for (mvkNetBauteil* member : members) made->addBauteil(member, true);
    anlage_.addTeilstrecke(made);
    for (mvkNetBauteil* member : members) anlage_.addBauteil(member);
    return made;
  }
  // A flow path along way 0 (and way 1 for a ring main), way 0 selected.
  mvkGasFliessweg* path(const std::vector<mvkGasTeilstrecke*>& way0,
                        const std::vector<mvkGasTeilstrecke*>& way1 = {}) {
    flowPaths_.push_back(std::make_unique<mvkGasFliessweg>());
    mvkGasFliessweg* made = flowPaths_.back().get();
    made->setNumber(static_cast<int>(flowPaths_.size()));
    for (mvkGasTeilstrecke* s : way0) made->addTeilstrecke(s, true);
    if (!way1.empty()) {
      made->wayCount = 2;
      made->ways[1].assign(way1.begin(), way1.end());
    }
    made->selectWay(0);
    anlage_.addFliessweg(made);
    return made;
  }

  std::unique_ptr<pt::CPipeSeries> series_ = testSeries();
  mvkGasAnlage anlage_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  std::vector<std::unique_ptr<mvkGasTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkGasFliessweg>> flowPaths_;
};

}  // namespace fuelnet::gastest

#pragma once
// A generated building in the captured-network model, for the sizing's benchmarks and the comparison of
// its flow-path choice: a house connection feeding risers, each floor of a riser a run with four taps on
// copper pipes. Every riser floor makes 9 segments and 4 flow paths.

#include "BauteilTypen.h"
#include "Fliessweg.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "RohrTestSupport.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <memory>
#include <string>
#include <vector>

// Makes the captured network a new empty one with its supply list and installation; the network.
inline mvkNetContainer* installSizingTestNetwork() {
  auto owned = std::make_unique<mvkNetContainer>();
  mvkNetContainer* network = owned.get();
  setNetContainer(std::move(owned));
  network->createSupplyList(std::make_unique<mvkNetFliessweg>());
  network->anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
  network->currentAnlage = network->anlagen.back().get();
  return network;
}

// A new segment of the components at the end of the network's segment list, numbered by its place
// there and owning them, a child of parent (null: none).
inline mvkNetTeilstrecke* appendSizingTestSegment(mvkNetContainer& network,
                                                  const std::vector<mvkNetBauteil*>& components,
                                                  mvkNetTeilstrecke* parent) {
  auto* s = new mvkNetTeilstrecke();
  std::vector<mvkNetTeilstrecke*>& all = network.getSupplyList().head->path->teilstrecken;
  s->number = static_cast<int32_t>(all.size());
  all.push_back(s);
  for (mvkNetBauteil* c : components) {
    s->bauteile.push_back(c);
    c->owningSegment = s;
  }
  if (parent) parent->addChildSegment(s);
  return s;
}

// A new flow path of the segments from the start to the last segment's last component, numbered next
// in the current installation.
inline void appendSizingTestPath(mvkNetContainer& network, const std::vector<mvkNetTeilstrecke*>& segments,
                                 mvkNetBauteil* start) {
  auto* p = new mvkNetFliessweg();
  p->teilstrecken = segments;
  p->startBauteil = start;
  p->endBauteil = segments.back()->bauteile.back();
  p->number = static_cast<int32_t>(network.currentAnlage->fliesswege.size()) + 1;
  network.addFliessweg(p);
  network.currentAnlage->fliesswege.push_back(p);
}

// A component of set lengths; with an extra length a draw-off point lengthens the pipes of its
// neighbour's segment (requests 5 and 6) the first time its segment is calculated.
class SizingLengthPart : public NetTestBauteil {
 public:
  explicit SizingLengthPart(uint16_t type) : NetTestBauteil(type) {}
  float getPipeLength() const override { return entered > 0 ? entered : drawn; }
  bool hasEnteredLength() const override { return entered > 0; }
  float getDrawnLength() const override { return drawn; }
  void setEnteredLength(float value) override { entered = value; }
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override {
    if (request == 5 && argument) *static_cast<float*>(argument) = extraLength;
    if (request == 5 || request == 6) return extraLength > 0;
    return NetTestBauteil::queryConnection(request, argument, neighbour);
  }

  float drawn = 0;
  float entered = 0;
  float extraLength = 0;
};

// A tee: like the product's fittings it has no length and takes no size steps of its own, and answers so
// without reading its own fields (the test component's answers lie past the component's base, on a line
// no product component has; each segment's calculation asks every component for its length, its reset
// and size steps ask every component for its size).
class SizingTee : public NetTestBauteil {
 public:
  SizingTee() : NetTestBauteil(kTwTstueck) {}
  float getPipeLength() const override { return 0; }
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  // Otherwise the plain test component's answers.
  bool zirkLossesFromSegment() const override { return true; }
  bool zirkHeatLossPlain() const override { return true; }
  bool zirkLossesRepeat() const override { return true; }
  bool designCheckStaysLocal() const override { return true; }
};

class SizingBuildingNet {
 public:
  // A new captured network of the risers and floors, made the module's.
  SizingBuildingNet(int risers, int floors) : table_(copperTable()) {
    network = installSizingTestNetwork();

    auto house = std::make_unique<NetTestBauteil>(kTwHausanschluss);
    house->medium = kTwKalt;
    house->calcRecord->supplyPressure = 150000.0f + 30000.0f * static_cast<float>(floors);
    mvkNetBauteil* start = keep(std::move(house));
    mvkNetTeilstrecke* root = segment({start, pipe(5)}, nullptr);
    const float flows[] = {0.13f, 0.07f, 0.15f, 0.07f};
    for (int r = 0; r < risers; ++r) {
      std::vector<mvkNetTeilstrecke*> up = {root};
      mvkNetTeilstrecke* below = root;
      for (int f = 0; f < floors; ++f) {
        mvkNetTeilstrecke* riser = segment({tee(), pipe(3)}, below);
        up.push_back(riser);
        below = riser;
        std::vector<mvkNetTeilstrecke*> run = up;
        mvkNetTeilstrecke* before = riser;
        for (int i = 0; i < 4; ++i) {
          mvkNetTeilstrecke* floorRun = segment({tee(), pipe(1.5f)}, before);
          run.push_back(floorRun);
          before = floorRun;
          std::vector<mvkNetTeilstrecke*> segments = run;
          segments.push_back(
              segment({pipe(1), tap(flows[i], 1.0f + 3.0f * static_cast<float>(f))}, floorRun));
          path(segments, start);
        }
      }
    }
  }
  ~SizingBuildingNet() { setNetContainer(nullptr); }
  SizingBuildingNet(const SizingBuildingNet&) = delete;
  SizingBuildingNet& operator=(const SizingBuildingNet&) = delete;

  // Copper after EN 1057 from 12x1 (DN 10) to 159x3 (DN 150).
  static std::unique_ptr<pt::CPipeSeries> copperTable() {
    auto series = std::make_unique<pt::CPipeSeries>();
    series->materialKey = "CU";
    series->seriesKey = "EN1057B";
    series->displayName = "Kupferrohr EN 1057";
    struct Row {
      int dn;
      double outer, wall;
    };
    for (const Row& row : {Row{10, 12, 1}, Row{12, 15, 1}, Row{15, 18, 1}, Row{20, 22, 1}, Row{25, 28, 1.5},
                           Row{32, 35, 1.5}, Row{40, 42, 1.5}, Row{50, 54, 2}, Row{65, 76.1, 2},
                           Row{80, 88.9, 2}, Row{100, 108, 2.5}, Row{125, 133, 3}, Row{150, 159, 3}}) {
      pt::CPipeDimension dimension;
      dimension.name = std::to_string(row.dn);
      dimension.dn = row.dn;
      dimension.outerDiameter = row.outer;
      dimension.wallThickness = row.wall;
      dimension.roughness = 0.0015;
      dimension.flags = pt::kDimensionEnabled;
      series->AddDimension(dimension);
    }
    return series;
  }

  size_t segmentCount() const { return network->getSupplyList().head->path->teilstrecken.size(); }

  mvkNetContainer* network = nullptr;

 private:
  template <typename Component>
  Component* keep(std::unique_ptr<Component> made) {
    Component* part = made.get();
    part->setNumber(static_cast<int32_t>(parts_.size()));
    parts_.push_back(std::move(made));
    return part;
  }
  mvkNetBauteil* pipe(float length) {
    std::unique_ptr<Rohr> made = makeTestRohr(10);
    made->pipeTable = table_.get();
    made->setLength(length);
    made->medium = kTwKalt;
    return keep(std::move(made));
  }
  mvkNetBauteil* tee() {
    auto made = std::make_unique<SizingTee>();
    made->medium = kTwKalt;
    return keep(std::move(made));
  }
  mvkNetBauteil* tap(float coldLs, float height) {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwVerbraucher, "Zapfstelle", "1988", "", "", {});
    auto* point = static_cast<Verbraucher*>(made.get());
    point->fixture.qkw = coldLs * 0.001f;
    point->fixture.minFlowPressure = 100000;
    point->own.heightMode = 1;
    point->own.givenHeight = height;
    point->own.peakFlowMode = 1;
    point->medium = kTwKalt;
    return keep(std::move(made));
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, mvkNetTeilstrecke* parent) {
    mvkNetTeilstrecke* s = appendSizingTestSegment(*network, components, parent);
    s->calcRecord.mediumFlags = kTwKalt;
    return s;
  }
  void path(const std::vector<mvkNetTeilstrecke*>& segments, mvkNetBauteil* start) {
    appendSizingTestPath(*network, segments, start);
  }

  std::unique_ptr<pt::CPipeSeries> table_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
};

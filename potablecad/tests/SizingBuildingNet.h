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
#include <vector>

class SizingBuildingNet {
 public:
  // A new captured network of the risers and floors, made the module's.
  SizingBuildingNet(int risers, int floors) : table_(makeNetTestCopperTable()) {
    auto owned = std::make_unique<mvkNetContainer>();
    network = owned.get();
    setNetContainer(std::move(owned));
    network->createSupplyList(std::make_unique<mvkNetFliessweg>());
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
    network->currentAnlage = network->anlagen.back().get();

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
    auto made = std::make_unique<NetTestBauteil>(kTwTstueck);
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
    auto* s = new mvkNetTeilstrecke();
    std::vector<mvkNetTeilstrecke*>& all = network->getSupplyList().head->path->teilstrecken;
    s->number = static_cast<int32_t>(all.size());
    all.push_back(s);
    for (mvkNetBauteil* c : components) {
      s->bauteile.push_back(c);
      c->owningSegment = s;
    }
    if (parent) parent->addChildSegment(s);
    s->calcRecord.mediumFlags = kTwKalt;
    return s;
  }
  void path(const std::vector<mvkNetTeilstrecke*>& segments, mvkNetBauteil* start) {
    auto* p = new mvkNetFliessweg();
    p->teilstrecken = segments;
    p->startBauteil = start;
    p->endBauteil = segments.back()->bauteile.back();
    p->number = static_cast<int32_t>(network->currentAnlage->fliesswege.size()) + 1;
    network->addFliessweg(p);
    network->currentAnlage->fliesswege.push_back(p);
  }

  std::unique_ptr<pt::CPipeSeries> table_;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
};

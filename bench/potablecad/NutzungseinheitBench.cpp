// The usage-unit check and the unit walks of a sizing run: 300 units of 6 draw-off points on a network
// of 2000 ends.
#include "../../potablecad/tests/NetTestSupport.h"
#include "FluxContainer.h"
#include "NetAnlage.h"
#include "Nutzungseinheit.h"
#include "PartialFlux.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times the usage-unit work on a three-level tree: a root segment, one branch per unit and a leaf
// segment for each draw-off point, with the closures hanging directly on the root. The points keep
// their unit number in a plain member, so that it can be set through the override and cleared
// between iterations. Each iteration clears the numbers and marks, checks the unit references and
// then takes every unit through the walks in a fixed order.
class UnitBenchPoint : public NetTestBauteil {
 public:
  UnitBenchPoint(uint16_t type, const std::string& handle) : NetTestBauteil(type, handle) {}
  int32_t getUsageUnitNumber() const override { return unit; }
  void setUsageUnitNumber(int32_t number) override { unit = number; }
  int32_t unit = -1;
};

struct UnitBenchNet {
  static constexpr int kUnits = 300, kPoints = 6, kClosures = 200;

  UnitBenchNet() {
    network.anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
    network.currentAnlage = network.anlagen.back().get();
    mvkNetTeilstrecke* root = segment(nullptr);
    for (int u = 0; u < kUnits; ++u) {
      mvkNetTeilstrecke* branch = segment(root);
      std::vector<std::string> ids;
      for (int p = 0; p < kPoints; ++p) {
        // The same string serves as the point's handle and as the unit's reference to it, so the
        // two must stay equal; they run from V0_0 to V299_5.
        ids.push_back("V" + std::to_string(u) + "_" + std::to_string(p));
        end(kTwVerbraucher, ids.back(), root, branch);
      }
      units.addUnit(ids);
    }
    for (int c = 0; c < kClosures; ++c) end(kTwAbschluss, "E" + std::to_string(c), root, nullptr);
    network.currentAnlage->fliesswege = paths;
  }
  // Creates a segment with one cold draw-off entry and hangs it below the parent; a null parent
  // makes the root. The vector holds the segments by pointer, so the addresses handed out stay
  // valid as it grows.
  mvkNetTeilstrecke* segment(mvkNetTeilstrecke* parent) {
    segments.push_back(std::make_unique<mvkNetTeilstrecke>());
    mvkNetTeilstrecke* s = segments.back().get();
    s->getFlowParts().AddColdFlux(1, 0.1, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
    if (parent) parent->children.push_back(s);
    return s;
  }
  // Adds a network end on a leaf segment of its own, with the flow path leading to it. With a
  // branch the path has three segments; with null, as for the closures, the leaf hangs on the root
  // and the path has two.
  void end(uint16_t type, const std::string& handle, mvkNetTeilstrecke* root, mvkNetTeilstrecke* branch) {
    points.push_back(std::make_unique<UnitBenchPoint>(type, handle));
    UnitBenchPoint* point = points.back().get();
    mvkNetTeilstrecke* leaf = segment(branch ? branch : root);
    leaf->bauteile.push_back(point);
    point->owningSegment = leaf;
    network.netzEnden.push_back(point);
    owned.push_back(std::make_unique<mvkNetFliessweg>());
    mvkNetFliessweg* path = owned.back().get();
    path->teilstrecken = branch ? std::vector<mvkNetTeilstrecke*>{root, branch, leaf}
                                : std::vector<mvkNetTeilstrecke*>{root, leaf};
    path->endBauteil = point;
    path->calcRecord.mediumFlags = 1;
    paths.push_back(path);
  }
  // Puts unit numbers and segment marks back to their initial state, so that each iteration meets
  // the same network. It runs inside the timed loop, so its cost is part of the result.
  void reset() {
    for (auto& p : points) p->unit = -1;
    for (auto& s : segments) {
      s->usageUnitIndex = -1;
      s->usageUnitMark = 0;
    }
  }

  mvkNetContainer network;
  NutzungseinheitContainer units;
  std::vector<std::unique_ptr<UnitBenchPoint>> points;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments;
  std::vector<std::unique_ptr<mvkNetFliessweg>> owned;
  std::vector<mvkNetFliessweg*> paths;
};

void NutzungseinheitCheckAndWalks(benchmark::State& state) {
  UnitBenchNet net;
  // The constructor creates the root before any other segment, so it is the first in the list.
  mvkNetTeilstrecke* root = net.segments.front().get();
  for (auto _ : state) {
    net.reset();
    net.units.checkReferences(net.network, net.paths);
    for (size_t u = 0; u < net.units.size(); ++u) {
      Nutzungseinheit& unit = *net.units.getAt(u);
      unit.collectFliesswege(net.network);
      benchmark::DoNotOptimize(unit.hasJoinSegments());
      unit.markColdFliesswege();
      unit.addUnitFlow(true, root);
    }
  }
}
BENCHMARK(NutzungseinheitCheckAndWalks)->Unit(benchmark::kMillisecond);

}  // namespace

// calculateAll takes a flow path's record from the running sums its segments leave; each path's record
// must be what the path's own calculation gives, also where those sums do not hold.
#include "Config1988.h"
#include "NetAnlage.h"
#include "SizingBuildingNet.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

namespace {

// A component with set losses and lengths; a draw-off point with a height of its own lengthens the
// pipes of its neighbour's segment the first time its segment is calculated.
class PathSumsPart : public SizingLengthPart {
 public:
  explicit PathSumsPart(uint16_t type) : SizingLengthPart(type) {}
  int checkDesign() override {
    *calcRecord = values;
    return 0;
  }

  BerechnungsWerte values;
};

enum class PathSumsCase { kChains, kLengthened, kNotAChain, kMixedEnd };

class PathSumsNet {
 public:
  explicit PathSumsNet(PathSumsCase variation) : network_(installSizingTestNetwork()) {
    PathSumsPart* house = part(kTwHausanschluss, 0, 0.1f);
    house->values.supplyPressure = 400000;
    PathSumsPart* feedPipe = part(kTwRohr, 3.25f, 0.3f);
    mvkNetTeilstrecke* root = segment({house, feedPipe}, nullptr);
    PathSumsPart* branchPipe = part(kTwRohr, 1.5f, 0.7f);
    mvkNetTeilstrecke* branch = segment({part(kTwTstueck, 0, 0.2f), branchPipe}, root);
    PathSumsPart* tap = part(kTwVerbraucher, 0, 0.05f);
    tap->values.minFlowPressure = 100000;
    tap->values.height = 2.5f;
    mvkNetTeilstrecke* leaf = segment({part(kTwRohr, 0.75f, 0.9f), tap}, branch);
    PathSumsPart* otherTap = part(kTwVerbraucher, 0, 0.125f);
    otherTap->values.minFlowPressure = 50000;
    mvkNetTeilstrecke* other = segment({part(kTwRohr, 2.125f, 1.1f), otherTap}, root);
    switch (variation) {
      case PathSumsCase::kChains:
        break;
      case PathSumsCase::kLengthened:
        // The leaf's point lengthens the branch, summed before the leaf is calculated.
        tap->extraLength = 4;
        tap->addConnection();
        tap->setNeighbour(0, branchPipe);
        break;
      case PathSumsCase::kNotAChain:
        // A path that leaves out a segment of the chain to its end.
        path({root, leaf}, house);
        break;
      case PathSumsCase::kMixedEnd:
        tap->medium = kTwMisch;
        break;
    }
    path({root, branch, leaf}, house);
    path({root, other}, house);
  }
  ~PathSumsNet() { setNetContainer(nullptr); }
  PathSumsNet(const PathSumsNet&) = delete;
  PathSumsNet& operator=(const PathSumsNet&) = delete;

  mvkNetContainer& network() { return *network_; }

 private:
  PathSumsPart* part(uint16_t type, float length, float loss) {
    parts_.push_back(std::make_unique<PathSumsPart>(type));
    PathSumsPart* made = parts_.back().get();
    made->drawn = length;
    made->medium = kTwKalt;
    made->values.frictionLoss = 1000 * loss;
    made->values.constantLoss = 300 * loss;
    made->values.zetaSum = loss;
    return made;
  }
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components, mvkNetTeilstrecke* parent) {
    mvkNetTeilstrecke* made = appendSizingTestSegment(*network_, components, parent);
    made->additionalLoss = 10.0f * static_cast<float>(made->number + 1);
    return made;
  }
  void path(const std::vector<mvkNetTeilstrecke*>& segments, mvkNetBauteil* start) {
    appendSizingTestPath(*network_, segments, start);
  }

  mvkNetContainer* network_;
  std::vector<std::unique_ptr<PathSumsPart>> parts_;
};

template <typename T>
uint32_t pathSumsBits(T value) {
  return std::bit_cast<uint32_t>(value);
}

TEST(CalculateAllPathSums, EveryPathRecordIsThePathsOwnCalculation) {
  const C1988Config saved = getC1988Config();
  for (PathSumsCase variation : {PathSumsCase::kChains, PathSumsCase::kLengthened, PathSumsCase::kNotAChain,
                                 PathSumsCase::kMixedEnd}) {
    SCOPED_TRACE(static_cast<int>(variation));
    PathSumsNet net(variation);
    net.network().calculateAll();
    for (mvkNetFliessweg* path : net.network().currentAnlage->fliesswege) {
      SCOPED_TRACE(path->number);
      const BerechnungsWerte summed = path->calcRecord;
      const float length = path->length;
      path->calculate(false);
      const BerechnungsWerte& own = path->calcRecord;
      EXPECT_EQ(pathSumsBits(length), pathSumsBits(path->length));
      EXPECT_EQ(summed.mediumFlags, own.mediumFlags);
      for (auto field :
           {&BerechnungsWerte::constantLoss, &BerechnungsWerte::additionalLoss, &BerechnungsWerte::singleLoss,
            &BerechnungsWerte::frictionLoss, &BerechnungsWerte::pressureGain,
            &BerechnungsWerte::supplyPressure, &BerechnungsWerte::height, &BerechnungsWerte::minFlowPressure})
        EXPECT_EQ(pathSumsBits(summed.*field), pathSumsBits(own.*field));
    }
    if (variation == PathSumsCase::kLengthened) {
      // The branch really was lengthened during the pass, after it was summed.
      const mvkNetTeilstrecke* branch = net.network().getSupplyList().head->path->teilstrecken[1];
      EXPECT_FLOAT_EQ(branch->getLength(), 1.5f + 4);
    }
  }
  getC1988Config() = saved;
}

}  // namespace

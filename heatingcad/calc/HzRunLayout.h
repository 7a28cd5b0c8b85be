// The flow paths of one calculation run laid out by segment position, for the passes along every path.
#pragma once

#include "HzNetModel.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace heating {

// Each path a list of positions into the run's segments (the system's own by number, then those of
// other systems that paths reach), and the values a path sums packed per segment. A large network's
// segments no longer fit the caches, and every path walks a score of them: the passes read these
// instead. Made at the run's start; paths and segments do not change within a run.
struct mvkNetAnlage::RunLayout {
  struct Sums {
    float length, height, velocity, rValue, dpFriction, zeta, dpSingle, dpValve, dpApparatus, value21;
  };

  explicit RunLayout(const mvkNetAnlage& system);
  // Whether the system's paths are still the ones laid out.
  bool fits(const mvkNetAnlage& system) const { return pathStart.size() == system.fliesswege.size() + 1; }
  // Every segment's values into `sums`.
  void takeSums();
  // The path's sums as mvkNetFliessweg::sumSegmentValues makes them, in the same order.
  void sumPath(size_t at, mvkNetFliessweg& path) const;
  // Every path's sums, the same to the bit: a path summed after one with the same first segments
  // takes that one's partial sums over them (the same additions in the same order).
  void sumPaths(const std::vector<mvkNetFliessweg*>& paths);
  // Per segment position, its first component of the type (null when none).
  const std::vector<mvkNetBauteil*>& firstOfType(uint16_t typeCode);
  // The first component of the type along the path at the position; null when none.
  mvkNetBauteil* findOnPath(size_t at, uint16_t typeCode);
  // Per segment position, its control component (`regler`, which the run does not change).
  const std::vector<mvkNetBauteil*>& controls();
  // Per segment position, its control level (`regelEbene`, set when the paths were formed).
  const std::vector<int32_t>& levels();
  // Per segment position, whether it holds a shut-off valve (whose loss a section's loss takes).
  const std::vector<char>& shutOffValves();
  // The segments the paths at the positions hold, counted along each.
  size_t segmentsOnPaths(const std::vector<uint32_t>& paths) const;
  // mvkNetAnlage::sumSectionLoss of the path at the position, the segments' losses from `sums`
  // (taken as the segments stand): the same walk and additions, without a visit of every segment.
  bool sectionLoss(size_t at, int32_t level, double& loss, double& setValue, double& massFlow);

  std::vector<mvkNetTeilstrecke*> segments;
  std::vector<uint32_t> pathStart;
  std::vector<uint32_t> pathSegments;
  std::vector<Sums> sums;
  // The order the paths are summed in (by their segment lists) and, per place in it, how many first
  // segments the path has in common with the one before it.
  std::vector<uint32_t> sumOrder;
  std::vector<uint32_t> sharedStart;
  // The partial sums of the path summed last, by the count of segments added.
  std::vector<Sums> partial;
  std::unordered_map<uint16_t, std::vector<mvkNetBauteil*>> firstByType;
  std::vector<mvkNetBauteil*> controlOf;
  bool controlsTaken = false;
  std::vector<int32_t> levelOf;
  bool levelsTaken = false;
  std::vector<char> shutOffValveIn;
  bool shutOffValvesTaken = false;
};

}  // namespace heating

// The flow paths of one calculation run laid out by segment position.
#include "HzRunLayout.h"

#include <algorithm>

namespace heating {

mvkNetAnlage::RunLayout::RunLayout(const mvkNetAnlage& system) {
  segments = system.teilstrecken;
  std::unordered_map<const mvkNetTeilstrecke*, uint32_t> others;
  pathStart.reserve(system.fliesswege.size() + 1);
  pathStart.push_back(0);
  for (const mvkNetFliessweg* path : system.fliesswege) {
    for (mvkNetTeilstrecke* segment : path->teilstrecken) {
      uint32_t at = 0;
      if (system.ownsSegment(segment)) {
        at = static_cast<uint32_t>(segment->number);
      } else {
        auto [known, made] = others.try_emplace(segment, static_cast<uint32_t>(segments.size()));
        if (made) segments.push_back(segment);
        at = known->second;
      }
      pathSegments.push_back(at);
    }
    pathStart.push_back(static_cast<uint32_t>(pathSegments.size()));
  }
  sums.resize(segments.size());
}

void mvkNetAnlage::RunLayout::takeSums() {
  for (size_t i = 0; i < segments.size(); ++i) {
    const HzBerechnungsWerte& v = segments[i]->calcValues;
    sums[i] = {v.length, v.height,   v.velocity, v.rValue,      v.dpFriction,
               v.zeta,   v.dpSingle, v.dpValve,  v.dpApparatus, v.value21};
  }
}

void mvkNetAnlage::RunLayout::sumPath(size_t at, mvkNetFliessweg& path) const {
  HzBerechnungsWerte& total = path.calcValues;
  total.ResetSummen();
  const bool toTerminal = path.endBauteil && path.endBauteil->typeCode == kHzEndbauteil;
  // Summed in locals (single precision as the fields, the same operations in the same order).
  Sums sum = {total.length, total.height,   total.velocity, total.rValue,      total.dpFriction,
              total.zeta,   total.dpSingle, total.dpValve,  total.dpApparatus, total.value21};
  const uint32_t* position = pathSegments.data() + pathStart[at];
  const uint32_t* end = pathSegments.data() + pathStart[at + 1];
  for (; position != end; ++position) hzAddToPathSums(sum, sums[*position], toTerminal);
  total.length = sum.length;
  total.height = sum.height;
  total.velocity = sum.velocity;
  total.rValue = sum.rValue;
  total.dpFriction = sum.dpFriction;
  total.zeta = sum.zeta;
  total.dpSingle = sum.dpSingle;
  total.dpValve = sum.dpValve;
  total.dpApparatus = sum.dpApparatus;
  total.value21 = sum.value21;
}

const std::vector<mvkNetBauteil*>& mvkNetAnlage::RunLayout::firstOfType(uint16_t typeCode) {
  auto [found, made] = firstByType.try_emplace(typeCode);
  if (made) {
    found->second.reserve(segments.size());
    for (const mvkNetTeilstrecke* segment : segments)
      found->second.push_back(segment->findComponentByType(typeCode));
  }
  return found->second;
}

mvkNetBauteil* mvkNetAnlage::RunLayout::findOnPath(size_t at, uint16_t typeCode) {
  const std::vector<mvkNetBauteil*>& first = firstOfType(typeCode);
  for (uint32_t k = pathStart[at]; k < pathStart[at + 1]; ++k)
    if (mvkNetBauteil* found = first[pathSegments[k]]) return found;
  return nullptr;
}

const std::vector<mvkNetBauteil*>& mvkNetAnlage::RunLayout::controls() {
  if (!controlsTaken) {
    controlOf.reserve(segments.size());
    for (const mvkNetTeilstrecke* segment : segments) controlOf.push_back(segment->regler);
    controlsTaken = true;
  }
  return controlOf;
}

}  // namespace heating

// The flow paths of one calculation run laid out by segment position.
#include "HzRunLayout.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace heating {
namespace {

using Sums = mvkNetAnlage::RunLayout::Sums;

// The initialiser is positional: its order must follow the fields of Sums, or values land silently
// in the wrong sum.
Sums layoutSumsOf(const HzBerechnungsWerte& v) {
  return {v.length, v.height,   v.velocity, v.rValue,      v.dpFriction,
          v.zeta,   v.dpSingle, v.dpValve,  v.dpApparatus, v.value21};
}

void layoutPutSums(HzBerechnungsWerte& total, const Sums& sum) {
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

// A per-position list of what `of` answers for each segment, made on first use.
template <class T, class Of>
const std::vector<T>& layoutTaken(std::vector<T>& list, bool& taken,
                                  const std::vector<mvkNetTeilstrecke*>& segments, Of of) {
  // The flag marks the list as made, so a change to a segment after the first call no longer shows
  // in it.
  if (!taken) {
    list.reserve(segments.size());
    for (const mvkNetTeilstrecke* segment : segments) list.push_back(of(*segment));
    taken = true;
  }
  return list;
}

}  // namespace

mvkNetAnlage::RunLayout::RunLayout(const mvkNetAnlage& system) {
  // The system's own segments come first, in their own order, so that an owned segment's number
  // serves as its position.
  segments = system.teilstrecken;
  std::unordered_map<const mvkNetTeilstrecke*, uint32_t> others;
  pathStart.reserve(system.fliesswege.size() + 1);
  // Path i holds the positions from pathStart[i] up to, not including, pathStart[i + 1]: paths of
  // 3 and 2 segments give 0, 3, 5.
  pathStart.push_back(0);
  for (const mvkNetFliessweg* path : system.fliesswege) {
    for (mvkNetTeilstrecke* segment : path->teilstrecken) {
      uint32_t at = 0;
      if (system.ownsSegment(segment)) {
        at = static_cast<uint32_t>(segment->number);
      } else {
        // The size before the append is the new segment's position; a segment met again keeps that
        // position and is not appended twice.
        auto [known, made] = others.try_emplace(segment, static_cast<uint32_t>(segments.size()));
        if (made) segments.push_back(segment);
        at = known->second;
      }
      pathSegments.push_back(at);
    }
    pathStart.push_back(static_cast<uint32_t>(pathSegments.size()));
  }
  sums.resize(segments.size());
  // The paths in the order of their segment lists, so that each starts with as many of the one
  // before's segments as any (the supply side up to the branch).
  const size_t count = system.fliesswege.size();
  sumOrder.resize(count);
  for (uint32_t at = 0; at < count; ++at) sumOrder[at] = at;
  auto segmentsOf = [this](uint32_t at) {
    return std::pair(pathSegments.data() + pathStart[at], pathSegments.data() + pathStart[at + 1]);
  };
  // Position lists [0,1,4], [0,2], [0,1,3] sort to [0,1,3], [0,1,4], [0,2], which gives
  // sharedStart 0, 2, 1.
  std::sort(sumOrder.begin(), sumOrder.end(), [&](uint32_t a, uint32_t b) {
    const auto [a0, a1] = segmentsOf(a);
    const auto [b0, b1] = segmentsOf(b);
    return std::lexicographical_compare(a0, a1, b0, b1);
  });
  sharedStart.assign(count, 0);
  size_t longest = 0;
  for (size_t k = 0; k < count; ++k) {
    const auto [from, to] = segmentsOf(sumOrder[k]);
    longest = std::max(longest, static_cast<size_t>(to - from));
    if (k == 0) continue;
    const auto [before, beforeEnd] = segmentsOf(sumOrder[k - 1]);
    // The comparison stops at the end of the shorter list, so the count never exceeds the length
    // of either path.
    sharedStart[k] = static_cast<uint32_t>(std::mismatch(from, to, before, beforeEnd).first - from);
  }
  // One more than the longest path, as entry 0 holds the start before any segment.
  partial.resize(longest + 1);
}

// Copies the values as they stand: after a segment's values change it must run again, or the path
// sums and sectionLoss add the old ones.
void mvkNetAnlage::RunLayout::takeSums() {
  for (size_t i = 0; i < segments.size(); ++i) sums[i] = layoutSumsOf(segments[i]->calcValues);
}

// Adds the path from its first segment without touching the partial sums; `at` must be the path's
// place in the system's list when the layout was made.
void mvkNetAnlage::RunLayout::sumPath(size_t at, mvkNetFliessweg& path) const {
  HzBerechnungsWerte& total = path.calcValues;
  total.ResetSummen();
  const bool toTerminal = path.endBauteil && path.endBauteil->typeCode == kHzEndbauteil;
  // Summed in locals (single precision as the fields, the same operations in the same order).
  Sums sum = layoutSumsOf(total);
  const uint32_t* position = pathSegments.data() + pathStart[at];
  const uint32_t* end = pathSegments.data() + pathStart[at + 1];
  for (; position != end; ++position) hzAddToPathSums(sum, sums[*position], toTerminal);
  layoutPutSums(total, sum);
}

// The paths must come in the order they were laid out, since sumOrder holds places in that list.
// After [0,1,3], the path [0,1,4] starts from partial[2] and adds only segment 4.
void mvkNetAnlage::RunLayout::sumPaths(const std::vector<mvkNetFliessweg*>& paths) {
  // Whether the path before was summed from the same start and to the same kind of end.
  bool chained = false;
  bool terminalBefore = false;
  for (size_t k = 0; k < sumOrder.size(); ++k) {
    // The path records lie apart: the one some places on is asked for.
    if (k + 4 < sumOrder.size()) prefetchLine(&paths[sumOrder[k + 4]]->calcValues);
    const uint32_t at = sumOrder[k];
    HzBerechnungsWerte& total = paths[at]->calcValues;
    total.ResetSummen();
    const bool toTerminal = paths[at]->endBauteil && paths[at]->endBauteil->typeCode == kHzEndbauteil;
    const Sums start = layoutSumsOf(total);
    size_t from = 0;
    // Reuse needs the same start, bit for bit, and the same kind of end, because toTerminal is
    // handed to each addition; otherwise the path is summed from its first segment. Sums holds
    // only floats, so memcmp meets no padding.
    if (chained && toTerminal == terminalBefore && std::memcmp(&start, &partial[0], sizeof start) == 0)
      from = sharedStart[k];
    else
      partial[0] = start;
    chained = true;
    terminalBefore = toTerminal;
    // partial[n] is the sum after n segments. When the path repeats the whole list of the one
    // before, the loop can have nothing left to add and this is already the result.
    Sums sum = partial[from];
    const uint32_t* position = pathSegments.data() + pathStart[at] + from;
    const uint32_t* end = pathSegments.data() + pathStart[at + 1];
    for (Sums* kept = partial.data() + from + 1; position != end; ++position, ++kept) {
      hzAddToPathSums(sum, sums[*position], toTerminal);
      *kept = sum;
    }
    layoutPutSums(total, sum);
  }
}

const std::vector<mvkNetBauteil*>& mvkNetAnlage::RunLayout::firstOfType(uint16_t typeCode) {
  // Entries of the map keep their address when it grows, so a list handed out earlier stays valid
  // when another type is asked for.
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
  return layoutTaken(controlOf, controlsTaken, segments, [](const mvkNetTeilstrecke& s) { return s.regler; });
}

const std::vector<int32_t>& mvkNetAnlage::RunLayout::levels() {
  return layoutTaken(levelOf, levelsTaken, segments, [](const mvkNetTeilstrecke& s) { return s.regelEbene; });
}

const std::vector<char>& mvkNetAnlage::RunLayout::shutOffValves() {
  return layoutTaken(shutOffValveIn, shutOffValvesTaken, segments, [](const mvkNetTeilstrecke& s) {
    return static_cast<char>(std::any_of(s.bauteile.begin(), s.bauteile.end(), [](const mvkNetBauteil* c) {
      return c->typeCode == kHzAbsperrventil;
    }));
  });
}

// A segment lying on two of the paths counts twice.
size_t mvkNetAnlage::RunLayout::segmentsOnPaths(const std::vector<uint32_t>& paths) const {
  size_t count = 0;
  for (uint32_t at : paths) count += pathStart[at + 1] - pathStart[at];
  return count;
}

// Walks the section twice from the same start. With segments of 100 and 200 before a control
// segment of 50 whose own loss is 30, the first pass gives 380; the second adds 300, and 50 more
// unless the control is a kHzWaermeverbraucher or kHzStrangausgang: 680 or 730.
bool mvkNetAnlage::RunLayout::sectionLoss(size_t at, int32_t level, double& loss, double& setValue,
                                          double& massFlow) {
  const std::vector<int32_t>& levelAt = levels();
  const std::vector<mvkNetBauteil*>& controlAt = controls();
  const std::vector<char>& valves = shutOffValves();
  // Cleared ahead of the early return, so a path without the level gives zeros along with false.
  loss = setValue = massFlow = 0;
  const uint32_t* first = pathSegments.data() + pathStart[at];
  const uint32_t* end = pathSegments.data() + pathStart[at + 1];
  if (level >= 1) {
    first = std::find_if(first, end, [&](uint32_t position) { return levelAt[position] == level; });
    if (first == end) return false;
    ++first;
  }
  // A segment's loss as the walk adds it: a segment without shut-off valves adds their sum, 0.
  auto segmentLoss = [&](uint32_t position) {
    // dpValve is not part of this loss. These values date from the last takeSums, while the
    // shut-off loss is read from the segment itself.
    const Sums& s = sums[position];
    return s.dpFriction + s.dpSingle + s.dpApparatus +
           (valves[position] ? segments[position]->sumShutOffValveLoss() : 0.0f);
  };
  for (const uint32_t* k = first; k != end; ++k) {
    const uint32_t position = *k;
    if (levelAt[position] != level + 1) {
      loss += segmentLoss(position);
      continue;
    }
    // A next-level segment without a control is passed over here without its loss, whereas the
    // second pass ends at it.
    if (!controlAt[position]) continue;
    const double own = hzControllerOwnLoss(*controlAt[position], setValue);
    massFlow = segments[position]->calcValues.massFlow;
    loss += segmentLoss(position) + own;
    break;
  }
  for (const uint32_t* k = first; k != end; ++k) {
    const uint32_t position = *k;
    if (levelAt[position] == level + 1) {
      const uint16_t type = controlAt[position] ? controlAt[position]->typeCode : 0;
      if (type != kHzWaermeverbraucher && type != kHzStrangausgang) loss += segmentLoss(position);
      break;
    }
    loss += segmentLoss(position);
  }
  if (loss < 0) loss = 0;
  return true;
}

}  // namespace heating

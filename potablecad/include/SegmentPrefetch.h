#pragma once
// A pass over many segments or flow paths in list order waits on memory: each segment, its component
// list, its components and their records lie apart on the heap, and each is found through the one
// before, so the processor cannot fetch them ahead by itself. A pass calls ahead(i) before it works on
// item i: the records of the items a few places further on are asked for then (first the segment,
// later its component list, then its components, then their records), so that they have arrived when
// the pass gets there. Only hints: nothing is written, and only what was already fetched is followed.

#include "Fliessweg.h"
#include "FluxContainer.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "PrefetchLine.h"
#include "Rohr.h"
#include "Teilstrecke.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

// Asks for the cache line of the address.
inline void netPrefetchLine(const void* address) {
  prefetchLine(address);
}

// Every line of `size` bytes from `start`.
inline void netPrefetchBytes(const void* start, size_t size) {
  if (size == 0) return;
  // From the line of the first byte to the line of the last: a range that starts late in a line spans
  // one line more than its size in lines.
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~uintptr_t{63};
  const uintptr_t last = reinterpret_cast<uintptr_t>(start) + size - 1;
  for (uintptr_t line = first; line <= last; line += 64) netPrefetchLine(reinterpret_cast<const void*>(line));
}

// Every line of an object.
template <typename T>
void netPrefetchObject(const T* object) {
  netPrefetchBytes(object, sizeof(T));
}

// Every line of a list's items.
template <typename T>
void netPrefetchItems(const std::vector<T>& list) {
  netPrefetchBytes(list.data(), list.size() * sizeof(T));
}

// Where a path's last `count` segments start: those the paths before it did not pass, which a walk
// over the paths meets first.
inline size_t netLastSegmentsFrom(const std::vector<mvkNetTeilstrecke*>& segments, size_t count) {
  return segments.size() > count ? segments.size() - count : 0;
}

// How many items ahead the stages of a pass ask: the item, then its lists, then what they hold, then
// the records of those.
struct NetPrefetchDistance {
  static constexpr size_t kSegment = 16, kList = 12, kComponents = 8, kRecords = 4;
};

// The lines of a component that the calculation reads first.
inline void netPrefetchComponent(const mvkNetBauteil* component) {
  netPrefetchLine(component);
  netPrefetchLine(&component->typeCode);
  netPrefetchLine(&component->calcRecord);
}

// What a component's pointers lead to: its record; and the line of its segment and a pipe's lengths.
// The component's lines must have been asked for before.
inline void netPrefetchComponentRecords(const mvkNetBauteil* component) {
  netPrefetchLine(component->calcRecord.get());
  netPrefetchLine(&component->storedLength);
}

class SegmentPrefetch {
 public:
  // With a keep clock (a pass that keeps the segments whose calculation repeats since it), first only the
  // lines a kept segment is read at (its trace, the sums from its record, its path sums and links); the
  // rest of the segment, its components and their records only for those that will be calculated,
  // asked again at each stage (only a hint either way).
  explicit SegmentPrefetch(const std::vector<mvkNetTeilstrecke*>& segments, uint64_t keepSince = UINT64_MAX)
      : segments_(segments), keepSince_(keepSince) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + kSegment)) {
      if (keepSince_ == UINT64_MAX)
        netPrefetchObject(segment);
      else
        prefetchKeptLines(segment);
    }
    if (const mvkNetTeilstrecke* segment = calculated(i + kList)) {
      if (keepSince_ != UINT64_MAX) netPrefetchObject(segment);
      netPrefetchLine(segment->bauteile.data());
    }
    if (const mvkNetTeilstrecke* segment = calculated(i + kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) {
        netPrefetchComponent(component);
        // The segment's calculation compares the component's segment with itself and reads a pipe's
        // lengths (the line after the records).
        netPrefetchLine(&component->owningSegment);
      }
    if (const mvkNetTeilstrecke* segment = calculated(i + kRecords))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchLine(component->calcRecord.get());
  }

 private:
  static constexpr size_t kSegment = NetPrefetchDistance::kSegment, kList = NetPrefetchDistance::kList,
                          kComponents = NetPrefetchDistance::kComponents,
                          kRecords = NetPrefetchDistance::kRecords;

  static void prefetchKeptLines(const mvkNetTeilstrecke* segment) {
    netPrefetchLine(&segment->calcStamp);
    netPrefetchLine(&segment->calcLength);
    netPrefetchLine(&segment->calcRecord.mediumFlags);
    netPrefetchLine(&segment->calcRecord.constantLoss);
    netPrefetchLine(&segment->calcRecord.additionalLoss);
    netPrefetchLine(&segment->calcRecord.singleLoss);
    netPrefetchLine(&segment->calcRecord.frictionLoss);
    netPrefetchLine(&segment->calcRecord.pressureGain);
    netPrefetchLine(&segment->pathSums);
    netPrefetchLine(&segment->parent);
    netPrefetchLine(&segment->zirkRecord);
  }

  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }
  const mvkNetTeilstrecke* calculated(size_t i) const {
    const mvkNetTeilstrecke* segment = at(i);
    return segment && (keepSince_ == UINT64_MAX || !segment->calculationRepeats(keepSince_)) ? segment
                                                                                             : nullptr;
  }

  const std::vector<mvkNetTeilstrecke*>& segments_;
  uint64_t keepSince_;
};

// For a pass that calculates every segment: of a segment the calculation's lines (its component list,
// trace, record, parent and path sums, size and location values: the first five), with `children` also
// the level, flow parts and children (line 5); the whole segment, as SegmentPrefetch asks, is more lines
// that such a pass does not read. Of its components what netPrefetchComponent asks for and the segment
// pointer, then their records; `extra` gets each component at the records' stage.
class NetCalcPassPrefetch {
 public:
  NetCalcPassPrefetch(const std::vector<mvkNetTeilstrecke*>& segments, bool children)
      : segments_(segments), children_(children) {}

  void ahead(size_t i) const {
    ahead(i, [](const mvkNetBauteil*) {});
  }
  template <class Extra>
  void ahead(size_t i, Extra&& extra) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment)) {
      netPrefetchLine(&segment->bauteile);
      netPrefetchLine(&segment->calcRecord);
      netPrefetchLine(&segment->pathSums);
      netPrefetchLine(&segment->dimension);
      netPrefetchLine(&segment->additionalLoss);
      if (children_) netPrefetchLine(&segment->children);
    }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
      netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) {
        netPrefetchComponent(component);
        netPrefetchLine(&component->owningSegment);
      }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kRecords))
      for (const mvkNetBauteil* component : segment->bauteile) {
        netPrefetchLine(component->calcRecord.get());
        extra(component);
      }
  }

 private:
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
  bool children_;
};

// For a pass that reads only a segment's record, calculation trace and size and its first component's
// walk mark (the network totals): those lines, its component list and that component.
class SegmentTotalsPrefetch {
 public:
  explicit SegmentTotalsPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) : segments_(segments) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment)) {
      netPrefetchLine(&segment->bauteile);
      netPrefetchLine(&segment->calcRecord.supplyPressure);
      netPrefetchLine(&segment->calcRecord.mediumFlags);
      netPrefetchLine(&segment->calcLength);
      netPrefetchLine(&segment->dimension.dn);
      netPrefetchLine(&segment->dimension.innerDiameter);
    }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
      netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      if (!segment->bauteile.empty()) netPrefetchLine(&segment->bauteile.front()->walkMarker);
  }

 private:
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
};

// For a pass that reads a segment's component list, record, size and number and its components' kinds
// (no records; with `pipeSystems`, the components' pipe systems too): the size check, the pipe materials.
class SegmentKindsPrefetch {
 public:
  explicit SegmentKindsPrefetch(const std::vector<mvkNetTeilstrecke*>& segments, bool pipeSystems = false)
      : segments_(segments), pipeSystems_(pipeSystems) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment)) {
      netPrefetchLine(&segment->bauteile);
      if (pipeSystems_) return;
      netPrefetchLine(&segment->calcRecord.velocity);
      netPrefetchLine(&segment->limitsScope);
      netPrefetchLine(&segment->dimension.dn);
      netPrefetchLine(&segment->number);
    }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
      netPrefetchLine(segment->bauteile.data());
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) {
        netPrefetchLine(&component->typeCode);
        if (pipeSystems_) netPrefetchLine(&component->pipeSystem);
      }
  }

 private:
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
  bool pipeSystems_;
};

// For a pass over the segments' flow parts (and with components, their components and records): the
// segment's lines of its flow parts, children and components, then its flow-part container and
// component list, then its components, then their records.
class FlowPartsPrefetch {
 public:
  explicit FlowPartsPrefetch(const std::vector<mvkNetTeilstrecke*>& segments, bool components = true)
      : segments_(segments), components_(components) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment)) {
      netPrefetchLine(&segment->flowParts);
      netPrefetchLine(&segment->calcRecord.peakFlow);
      if (components_) netPrefetchLine(&segment->bauteile);
    }
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList)) {
      if (segment->flowParts) netPrefetchLine(segment->flowParts.get());
      if (components_) netPrefetchLine(segment->bauteile.data());
    }
    if (!components_) return;
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchComponent(component);
    if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kRecords))
      for (const mvkNetBauteil* component : segment->bauteile) netPrefetchLine(component->calcRecord.get());
  }

 private:
  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
  bool components_;
};

// One stage of fetching a flow path whose turn comes soon; stage 0 first, each later stage follows
// what the one before fetched: the path, its segment list, its segments, their component lists, their
// components. Segments before `from` (those the paths before shared) get their parent link only; with
// `ends`, the start's and end's component and record come too; without `parents`, no parent links.
inline void netPrefetchPathStage(const mvkNetFliessweg& path, int stage, size_t from = 0, bool ends = false,
                                 bool parents = true) {
  const std::vector<mvkNetTeilstrecke*>& segments = path.teilstrecken;
  switch (stage) {
    case 0:
      // The lines the walks and the next stages read first: the record, the segment list, the ends, the
      // sums' marks. The whole object (four or five lines a path) took the memory's time from the lines
      // waited on.
      netPrefetchLine(&path.calcRecord);
      netPrefetchLine(&path.teilstrecken);
      netPrefetchLine(&path.endBauteil);
      netPrefetchLine(&path.startBauteil);
      netPrefetchLine(&path.chainScope);
      netPrefetchLine(&path.sumsPass);
      break;
    case 1:
      // The whole list: the next stage reads its items.
      netPrefetchItems(segments);
      if (ends && path.startBauteil) netPrefetchComponent(path.startBauteil);
      if (ends && path.endBauteil) {
        netPrefetchComponent(path.endBauteil);
        // The path's record asks how many connections its end has.
        netPrefetchLine(&path.endBauteil->getConnections());
      }
      break;
    case 2:
      for (size_t i = parents ? 0 : from; i < segments.size(); ++i) {
        if (i >= from)
          netPrefetchObject(segments[i]);
        else
          netPrefetchLine(&segments[i]->parent);
      }
      if (ends && path.startBauteil) netPrefetchLine(path.startBauteil->calcRecord.get());
      if (ends && path.endBauteil) netPrefetchLine(path.endBauteil->calcRecord.get());
      break;
    case 3:
      for (size_t i = from; i < segments.size(); ++i) netPrefetchLine(segments[i]->bauteile.data());
      break;
    default:
      for (size_t i = from; i < segments.size(); ++i)
        for (const mvkNetBauteil* component : segments[i]->bauteile) netPrefetchComponent(component);
      break;
  }
}

// Before a pass over a list of flow paths works on path k: the paths a few places further on, stage by
// stage, with only their own last segments (the paths before shared the others).
inline void netPrefetchPathsAhead(const std::vector<mvkNetFliessweg*>& paths, size_t k) {
  static constexpr size_t kDistance[] = {NetPrefetchDistance::kSegment, NetPrefetchDistance::kList,
                                         NetPrefetchDistance::kComponents, 6, NetPrefetchDistance::kRecords};
  for (int stage = 0; stage < 5; ++stage) {
    if (k + kDistance[stage] >= paths.size()) continue;
    const mvkNetFliessweg& path = *paths[k + kDistance[stage]];
    // Stage 0 asks for the path's lines: reading its segment list there would wait for them.
    netPrefetchPathStage(path, stage, stage == 0 ? 0 : netLastSegmentsFrom(path.teilstrecken, 2), false,
                         false);
  }
}

// A walk's fetch-ahead over a flow-path list: each stage a node a fixed distance ahead of the walk.
using NetPathNode = mvkNetContainer::FliesswegList::Node;
template <int kStages>
void netPathStagesStart(const NetPathNode* (&stages)[kStages], const NetPathNode* first,
                        const int (&distance)[kStages]) {
  for (int stage = 0; stage < kStages; ++stage) {
    stages[stage] = first;
    for (int i = 0; i < distance[stage] && stages[stage]; ++i) stages[stage] = stages[stage]->next;
  }
}
// Before the walk works on its next node: each stage's path to the fetch (stage, path), then every stage
// one node on (the first stage also asks for its next node, which the list keeps in blocks).
template <int kStages, class Fetch>
void netPathStagesAhead(const NetPathNode* (&stages)[kStages], Fetch&& fetch) {
  for (int stage = 0; stage < kStages; ++stage) {
    const NetPathNode*& node = stages[stage];
    if (!node) continue;
    if (const mvkNetFliessweg* path = node->path.get()) fetch(stage, *path);
    node = node->next;
    if (stage == 0 && node) netPrefetchLine(node);
  }
}

// The same for the flow paths of a path list, node by node: the path, then its segment list, start
// and end, then the parents of its segments, its last segments (those the paths before did not
// share) and the start's and end's records, then the last segments' component lists.
class FliesswegPrefetch {
 public:
  using Node = mvkNetContainer::FliesswegList::Node;

  // With sumsOnly, only what a path that takes its sums from its last segment reads
  // (mvkNetFliessweg::calculateFromPathSums): its segments' parent links, the last one's sums, its
  // start's and end's records.
  explicit FliesswegPrefetch(const Node* first, bool sumsOnly = false) : sumsOnly_(sumsOnly) {
    netPathStagesStart(stages_, first, kDistance);
  }

  // Before the pass works on the next node.
  void ahead() {
    netPathStagesAhead(stages_, [this](int stage, const mvkNetFliessweg& path) { fetch(stage, path); });
  }

 private:
  static constexpr int kStages = 4;
  static constexpr int kDistance[kStages] = {NetPrefetchDistance::kSegment, NetPrefetchDistance::kList,
                                             NetPrefetchDistance::kComponents, NetPrefetchDistance::kRecords};
  static constexpr size_t kOwnSegments = 2;

  // Stage 0 reads nothing of the path: its lines are asked for there.
  void fetch(int stage, const mvkNetFliessweg& path) const {
    if (sumsOnly_ && stage == 1) {
      // The path's ends are read at their kinds, media and records (one line) and at the end's connection
      // count (its second line), not at their first lines: only those, and the list's items.
      netPrefetchPathStage(path, stage);
      if (path.startBauteil) netPrefetchLine(&path.startBauteil->calcRecord);
      if (const mvkNetBauteil* end = path.endBauteil) {
        netPrefetchLine(&end->getConnections());
        netPrefetchLine(&end->calcRecord);
      }
    } else if (!sumsOnly_ || stage < 2) {
      netPrefetchPathStage(path, stage,
                           sumsOnly_ || stage == 0 ? 0 : netLastSegmentsFrom(path.teilstrecken, kOwnSegments),
                           true);
    } else if (stage == 2) {
      const size_t count = path.teilstrecken.size();
      // A path known to be its last segment's chain is not walked.
      netPrefetchPathStage(path, stage, count, true, !path.chainKnown());
      if (count) netPrefetchLine(&path.teilstrecken.back()->pathSums);
    }
  }

  bool sumsOnly_;
  const Node* stages_[kStages] = {};
};

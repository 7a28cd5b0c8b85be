#pragma once
// The circulation passes over segment and path lists (the segments' circulation calculation, the
// sizing, the distribution, the paths' sums) read each segment's circulation record and its
// components' besides what the segment calculation reads. As SegmentPrefetch, stage by stage a few
// items ahead: the segment, then its component list and record, then its components, then their
// records.

#include "SegmentPrefetch.h"
#include "ZirkDaten.h"

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

// Every line of a circulation record.
inline void zirkPrefetchRecord(const ZirkDaten* record) {
  if (record) netPrefetchObject(record);
}

// The lines of a circulation record a temperature visit reads and writes: both sets' flows,
// temperatures and heat losses and the enthalpy flows (the losses before them are not read).
inline void zirkPrefetchHeat(const ZirkDaten* record) {
  const auto* first = reinterpret_cast<const char*>(&record->betrieb.massenstrom);
  const auto* end = reinterpret_cast<const char*>(&record->enthalpiestromAusDesinfektion + 1);
  if (end <= first) {
    // Fields in another order: the whole record.
    netPrefetchObject(record);
    return;
  }
  netPrefetchBytes(first, static_cast<size_t>(end - first));
}

// The lines of a component's fields that the segment and circulation passes read, in whatever order the
// class lays them out: each field lies on one line but the size, whose first and last bytes are asked
// for (a hint per field is cheaper than finding their span).
inline void zirkPrefetchPassFields(const mvkNetBauteil& component) {
  netPrefetchLine(&component.calcRecord);
  netPrefetchLine(&component.zirkRecord);
  netPrefetchLine(&component.typeCode);
  netPrefetchLine(&component.medium);
  netPrefetchLine(&component.dimension);
  netPrefetchLine(reinterpret_cast<const char*>(&component.dimension + 1) - 1);
  netPrefetchLine(&component.owningSegment);
}

// The stages of a pass over segments, each one switchable: the segment 16 ahead (whole, or only the
// lines of its component list, record pointer and work flag), its component list and record 12 ahead,
// its components 8 ahead, their records 4 ahead (the circulation records, and with `calcRecords` what
// the segment calculation reads: the components' fields it reads, their calculation records, a pipe's
// lengths). `at(k)` gives the pass's k-th segment of `count`, or null where the pass skips it.
// With `longVisits` each stage asks half as far ahead: where a visit takes long (a segment's
// temperatures and its whole calculation) that is still in time, and fewer lines asked for wait in the
// first-level cache among the visits' own.
struct ZirkSegmentStages {
  bool record = true, components = true, componentRecords = true;
  bool wholeSegment = true;
  bool calcRecords = false;
  bool longVisits = false;

  template <typename At>
  void ahead(size_t i, size_t count, At&& at) const {
    const size_t shift = longVisits ? 1 : 0;
    const size_t toSegment = kSegment >> shift, toList = kList >> shift, toComponents = kComponents >> shift,
                 toRecords = kRecords >> shift;
    if (i + toSegment < count)
      if (const mvkNetTeilstrecke* segment = at(i + toSegment)) {
        if (wholeSegment) {
          netPrefetchObject(segment);
        } else {
          netPrefetchLine(&segment->bauteile);
          netPrefetchLine(&segment->zirkRecord);
          netPrefetchLine(&segment->workFlag);
        }
      }
    if (i + toList < count)
      if (const mvkNetTeilstrecke* segment = at(i + toList)) {
        if (components) netPrefetchLine(segment->bauteile.data());
        if (record) zirkPrefetchRecord(segment->zirkRecord.get());
      }
    if (components && i + toComponents < count)
      if (const mvkNetTeilstrecke* segment = at(i + toComponents))
        for (const mvkNetBauteil* component : segment->bauteile)
          if (component) {
            netPrefetchLine(component);
            if (!calcRecords) {
              netPrefetchLine(&component->typeCode);
              netPrefetchLine(&component->zirkRecord);
              continue;
            }
            // The calculation reads all the passes' fields (records, type, medium, size, segment) and
            // the component class's own members (a pipe's length), which follow the base's.
            zirkPrefetchPassFields(*component);
            netPrefetchLine(reinterpret_cast<const char*>(component) + sizeof(mvkNetBauteil));
          }
    if (componentRecords && i + toRecords < count)
      if (const mvkNetTeilstrecke* segment = at(i + toRecords))
        for (const mvkNetBauteil* component : segment->bauteile)
          if (component) {
            if (calcRecords) {
              netPrefetchComponentRecords(component);
              // A pipe's losses and heat loss read further members of its class (past the first line
              // the stage above asked for).
              if (component->typeCode == kTwRohr)
                netPrefetchBytes(reinterpret_cast<const char*>(component) + sizeof(mvkNetBauteil), 128);
            }
            zirkPrefetchRecord(component->zirkRecord.get());
          }
  }

  static constexpr size_t kSegment = NetPrefetchDistance::kSegment, kList = NetPrefetchDistance::kList,
                          kComponents = NetPrefetchDistance::kComponents,
                          kRecords = NetPrefetchDistance::kRecords;
};

// A pass that calculates segments (every stage, the calculation records too); `at(i)` gives its i-th
// segment, or null past the end or where the pass skips it.
template <typename At>
class ZirkSegmentPrefetchOf {
 public:
  explicit ZirkSegmentPrefetchOf(At at) : at_(std::move(at)) {}

  // Before the pass works on its i-th segment.
  void ahead(size_t i) const { kStages.ahead(i, std::numeric_limits<size_t>::max() - kAll, at_); }

 private:
  static constexpr ZirkSegmentStages kStages{true, true, true, true, true};
  static constexpr size_t kAll = ZirkSegmentStages::kSegment;

  At at_;
};

template <typename At>
ZirkSegmentPrefetchOf<At> zirkSegmentPrefetch(At at) {
  return ZirkSegmentPrefetchOf<At>(std::move(at));
}

// A pass over a segment list in its order.
inline auto zirkSegmentPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) {
  return zirkSegmentPrefetch([&segments](size_t i) -> const mvkNetTeilstrecke* {
    return i < segments.size() ? segments[i] : nullptr;
  });
}

// A pass over flow paths that reads the circulation records of each path's own segments and of its
// feeding path's: before the pass works on path i, the paths a few places further on are asked for
// stage by stage (the path, its segment lists, the segments' record pointers, the records).
template <typename At>
class ZirkPathPrefetchOf {
 public:
  explicit ZirkPathPrefetchOf(At at) : at_(std::move(at)) {}

  void ahead(size_t i) const {
    if (const mvkNetFliessweg* path = at_(i + kPath)) netPrefetchObject(path);
    if (const mvkNetFliessweg* path = at_(i + kLists)) {
      lists(*path);
      if (const mvkNetFliessweg* feeding = path->getUpstream()) netPrefetchObject(feeding);
    }
    if (const mvkNetFliessweg* path = at_(i + kSegments)) {
      segments(*path);
      if (const mvkNetFliessweg* feeding = path->getUpstream()) lists(*feeding);
    }
    if (const mvkNetFliessweg* path = at_(i + kRecords)) {
      records(*path);
      if (const mvkNetFliessweg* feeding = path->getUpstream()) segments(*feeding);
    }
    if (const mvkNetFliessweg* path = at_(i + kFeedingRecords))
      if (const mvkNetFliessweg* feeding = path->getUpstream()) records(*feeding);
  }

 private:
  static constexpr size_t kPath = 5, kLists = 4, kSegments = 3, kRecords = 2, kFeedingRecords = 1;

  static void lists(const mvkNetFliessweg& path) { netPrefetchItems(path.teilstrecken); }
  static void segments(const mvkNetFliessweg& path) {
    for (const mvkNetTeilstrecke* segment : path.teilstrecken)
      if (segment) netPrefetchLine(&segment->zirkRecord);
  }
  static void records(const mvkNetFliessweg& path) {
    for (const mvkNetTeilstrecke* segment : path.teilstrecken)
      if (segment) zirkPrefetchRecord(segment->zirkRecord.get());
  }

  At at_;
};

inline auto zirkPathPrefetch(const std::vector<mvkNetFliessweg*>& paths) {
  auto at = [&paths](size_t i) -> const mvkNetFliessweg* { return i < paths.size() ? paths[i] : nullptr; };
  return ZirkPathPrefetchOf<decltype(at)>(at);
}

// A distribution down the runs of single branches (risers) that start at a junction's branches: before
// the run of branch i, the segment lists `at(i)` that hold the runs a few branches on are asked for
// stage by stage (the list, each segment's record pointer and children, the record and child list).
template <typename At>
class ZirkRunPrefetchOf {
 public:
  explicit ZirkRunPrefetchOf(At at) : at_(std::move(at)) {}

  void ahead(size_t i) const {
    if (const std::vector<mvkNetTeilstrecke*>* list = at_(i + kList)) netPrefetchItems(*list);
    if (const std::vector<mvkNetTeilstrecke*>* list = at_(i + kSegments))
      for (const mvkNetTeilstrecke* segment : *list) {
        netPrefetchLine(&segment->zirkRecord);
        netPrefetchLine(&segment->children);
        netPrefetchLine(&segment->ringPartner);
      }
    if (const std::vector<mvkNetTeilstrecke*>* list = at_(i + kRecords))
      for (const mvkNetTeilstrecke* segment : *list) {
        netPrefetchLine(segment->children.data());
        if (const ZirkDaten* record = segment->zirkRecord.get()) {
          netPrefetchLine(&record->betrieb.massenstrom);
          netPrefetchLine(&record->desinfektion.massenstrom);
        }
      }
  }

 private:
  static constexpr size_t kList = 3, kSegments = 2, kRecords = 1;

  At at_;
};

template <typename At>
ZirkRunPrefetchOf<At> zirkRunPrefetch(At at) {
  return ZirkRunPrefetchOf<At>(std::move(at));
}

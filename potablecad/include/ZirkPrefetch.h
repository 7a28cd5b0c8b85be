#pragma once
// The circulation passes over segment lists (the segments' circulation calculation, the sizing, the
// distribution, the temperatures along the paths' trees) read each segment's circulation record and
// its components' besides what the segment calculation reads. As SegmentPrefetch, stage by stage a few
// segments ahead: the segment, then its component list and record, then its components, then their
// records.

#include "SegmentPrefetch.h"
#include "ZirkDaten.h"

#include <cstddef>
#include <utility>
#include <vector>

// Every line of a circulation record.
inline void zirkPrefetchRecord(const ZirkDaten* record) {
  if (record) netPrefetchObject(record);
}

// `at(i)` gives the pass's i-th segment, or null past the end or where the pass skips it.
template <typename At>
class ZirkSegmentPrefetchOf {
 public:
  explicit ZirkSegmentPrefetchOf(At at) : at_(std::move(at)) {}

  // Before the pass works on its i-th segment.
  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at_(i + kSegment)) netPrefetchObject(segment);
    if (const mvkNetTeilstrecke* segment = at_(i + kList)) {
      netPrefetchLine(segment->bauteile.data());
      zirkPrefetchRecord(segment->zirkRecord.get());
    }
    if (const mvkNetTeilstrecke* segment = at_(i + kComponents))
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component) {
          netPrefetchComponent(component);
          netPrefetchLine(&component->zirkRecord);
        }
    if (const mvkNetTeilstrecke* segment = at_(i + kRecords))
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component) {
          if (component->calcRecord) netPrefetchLine(component->calcRecord.get());
          zirkPrefetchRecord(component->zirkRecord.get());
        }
  }

 private:
  static constexpr size_t kSegment = 16, kList = 12, kComponents = 8, kRecords = 4;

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

// A pass that reads a segment's circulation record only: the segment, later its record.
template <typename At>
class ZirkSegmentRecordPrefetchOf {
 public:
  explicit ZirkSegmentRecordPrefetchOf(At at) : at_(std::move(at)) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at_(i + kSegment)) netPrefetchObject(segment);
    if (const mvkNetTeilstrecke* segment = at_(i + kRecord)) zirkPrefetchRecord(segment->zirkRecord.get());
  }

 private:
  static constexpr size_t kSegment = 16, kRecord = 8;

  At at_;
};

template <typename At>
ZirkSegmentRecordPrefetchOf<At> zirkSegmentRecordPrefetch(At at) {
  return ZirkSegmentRecordPrefetchOf<At>(std::move(at));
}

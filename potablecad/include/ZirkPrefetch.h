#pragma once
// The circulation passes over segment lists (the segments' circulation calculation, the sizing, the
// distribution) read each segment's circulation record and its components' besides what the segment
// calculation reads. As SegmentPrefetch, stage by stage a few segments ahead: the segment, then its
// component list and record, then its components, then their records.

#include "SegmentPrefetch.h"
#include "ZirkDaten.h"

#include <cstddef>
#include <vector>

// Every line of a circulation record.
inline void zirkPrefetchRecord(const ZirkDaten* record) {
  if (record) netPrefetchObject(record);
}

class ZirkSegmentPrefetch {
 public:
  explicit ZirkSegmentPrefetch(const std::vector<mvkNetTeilstrecke*>& segments) : segments_(segments) {}

  void ahead(size_t i) const {
    if (const mvkNetTeilstrecke* segment = at(i + kSegment)) netPrefetchObject(segment);
    if (const mvkNetTeilstrecke* segment = at(i + kList)) {
      netPrefetchLine(segment->bauteile.data());
      zirkPrefetchRecord(segment->zirkRecord.get());
    }
    if (const mvkNetTeilstrecke* segment = at(i + kComponents))
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component) {
          netPrefetchComponent(component);
          netPrefetchLine(&component->zirkRecord);
        }
    if (const mvkNetTeilstrecke* segment = at(i + kRecords))
      for (const mvkNetBauteil* component : segment->bauteile)
        if (component) {
          if (component->calcRecord) netPrefetchLine(component->calcRecord.get());
          zirkPrefetchRecord(component->zirkRecord.get());
        }
  }

 private:
  static constexpr size_t kSegment = 16, kList = 12, kComponents = 8, kRecords = 4;

  const mvkNetTeilstrecke* at(size_t i) const { return i < segments_.size() ? segments_[i] : nullptr; }

  const std::vector<mvkNetTeilstrecke*>& segments_;
};

// The calculation levels of the segments behind strand couplings and how often a coupled group repeats.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "NetCapture.h"
#include "ReportUtil.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

using heating::mvkNetBauteil;
using heating::mvkNetTeilstrecke;

namespace {

// Gives null for a component that is not an outlet and for an outlet without a link, because inlet
// starts as null and keeps that value unless code 76 fills it.
mvkNetBauteil* levelsLinkedInlet(mvkNetBauteil* outlet) {
  mvkNetBauteil* inlet = nullptr;
  if (outlet->typeCode != heating::kHzStrangausgang) return nullptr;
  outlet->accessValue(76, &inlet, 0);
  return inlet;
}

// The connected groups over the neighbours, found once: they do not change while the levels settle.
class LevelGroups {
 public:
  struct Group {
    std::vector<size_t> members;
    std::vector<size_t> fed;  // the group of each linked inlet of an outlet of the group, one per outlet
    bool complete = true;
  };

  // parts and groupOf grow together, so one index is valid in both; kNone marks a component that
  // no group has claimed yet.
  size_t indexOf(mvkNetBauteil* part) {
    auto [at, made] = index_.try_emplace(part, parts.size());
    if (made) {
      parts.push_back(part);
      groupOf.push_back(kNone);
    }
    return at->second;
  }

  // The group of the component (collected on first use), and those its outlets feed.
  size_t collect(mvkNetBauteil* part) {
    const size_t start = indexOf(part);
    if (groupOf[start] != kNone) return groupOf[start];
    const size_t id = groups.size();
    groups.emplace_back();
    std::deque<size_t> queue{start};
    // Claimed before the search and before the recursion below, so couplings that run in a circle
    // find this id and stop instead of collecting without end.
    groupOf[start] = id;
    while (!queue.empty()) {
      const size_t at = queue.front();
      queue.pop_front();
      groups[id].members.push_back(at);
      // One member with an open connection makes the whole group incomplete, and orderByLevel then
      // lets it feed nothing.
      if (parts[at]->missingConnections() != 0) groups[id].complete = false;
      for (mvkNetBauteil* next : parts[at]->neighbours) {
        if (!next) continue;
        const size_t n = indexOf(next);
        if (groupOf[n] != kNone) continue;
        groupOf[n] = id;
        queue.push_back(n);
      }
    }
    // Goes through groups[id] by index instead of holding a reference, since the nested collect
    // can append to groups and move its elements. The result is kept in a local first for the same
    // reason.
    for (size_t i = 0; i < groups[id].members.size(); ++i)
      if (mvkNetBauteil* inlet = levelsLinkedInlet(parts[groups[id].members[i]])) {
        const size_t fed = collect(inlet);
        groups[id].fed.push_back(fed);
      }
    return id;
  }

  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<mvkNetBauteil*> parts;
  std::vector<size_t> groupOf;
  std::vector<Group> groups;

 private:
  std::unordered_map<const mvkNetBauteil*, size_t> index_;
};

}  // namespace

// Raises the levels of fed segments pass by pass until a pass raises none, then shares out the
// counts and sorts the register by level. An empty register counts as success. On a circle of
// couplings it returns false with the levels partly raised and the register unsorted.
bool mvkNetContainer::orderByLevel() {
  if (fliesswege.empty()) return true;
  std::vector<mvkNetTeilstrecke*>& segments = fliesswege.front()->teilstrecken;
  for (mvkNetTeilstrecke* segment : segments) {
    segment->level = 0;
    for (mvkNetBauteil* part : segment->bauteile) part->pieceCount = 0, part->processed = 0;
  }
  LevelGroups net;
  const mvkNetErfassung* capture = getHzNetErfassung();
  std::vector<size_t> order;  // capture order
  if (capture)
    for (const auto& component : capture->components)
      if (auto* part = dynamic_cast<mvkNetBauteil*>(component.get())) order.push_back(net.indexOf(part));
  for (size_t i = 0; i < order.size(); ++i) net.collect(net.parts[order[i]]);
  // A level above the number of couplings can only come from couplings that feed each other.
  size_t couplings = 0;
  for (size_t at : order)
    if (levelsLinkedInlet(net.parts[at])) ++couplings;
  // Which register segments hold a component (an exchanger may lie in more than one).
  std::vector<std::vector<size_t>> holders(net.parts.size());
  for (size_t i = 0; i < segments.size(); ++i)
    for (mvkNetBauteil* part : segments[i]->bauteile) {
      const size_t at = net.indexOf(part);
      // The register may hold components that collecting from the capture did not reach; indexOf
      // then numbers them past the current end.
      if (holders.size() <= at) holders.resize(at + 1);
      holders[at].push_back(i);
    }
  holders.resize(net.parts.size());

  std::vector<char> seen(net.parts.size(), 0);
  // A stamp equal to that of the current visit means already touched in it, so nothing has to be
  // cleared between visits. The first visit has stamp 1, which leaves 0 for untouched.
  std::vector<size_t> targetStamp(net.parts.size(), 0);
  std::vector<size_t> segmentStamp(segments.size(), 0);
  size_t stamp = 0;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t x : order) {
      const LevelGroups::Group& group = net.groups[net.groupOf[x]];
      if (seen[x] || !group.complete) continue;
      for (size_t member : group.members) seen[member] = 1;
      if (group.fed.empty()) continue;
      ++stamp;
      std::vector<size_t> holding;
      for (size_t fed : group.fed)
        for (size_t target : net.groups[fed].members) {
          // Counted once per outlet, since fed lists a group again for a second outlet: two
          // outlets into one group add 2 here, but raise its segments by one level.
          ++net.parts[target]->pieceCount;
          targetStamp[target] = stamp;
          for (size_t segment : holders[target])
            if (segmentStamp[segment] != stamp) {
              segmentStamp[segment] = stamp;
              holding.push_back(segment);
            }
        }
      std::sort(holding.begin(), holding.end());
      for (size_t index : holding) {
        mvkNetTeilstrecke* segment = segments[index];
        // With 2 couplings a segment may go from 0 to 1 and from 1 to 2, while the step to 3 is
        // refused. This limit also guarantees that the outer loop ends.
        if (segment->level + 1u > couplings) {
          if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
          getReportList()->addError(
              1, heating::hzLang("Fehler Netzgeometrie"),
              heating::hzLang("Die Verknüpfungen von Strangausgängen und Strangeingängen bilden einen Kreis. "
                              "Bitte eine der Verknüpfungen lösen."));
          return false;
        }
        ++segment->level;
        for (mvkNetBauteil* part : segment->bauteile) {
          const size_t at = net.indexOf(part);
          if (targetStamp[at] != stamp) continue;
          // Reopening one fed component is enough: the pass tests the component it stands on and
          // then visits that component's whole group, which hands the higher level on.
          seen[at] = 0;
          break;
        }
        changed = true;
      }
    }
  }

  for (mvkNetTeilstrecke* segment : segments) {
    // A processed front component means that its group was settled through an earlier segment;
    // dividing its count a second time would make it too small.
    if (segment->level == 0 || segment->bauteile.empty() || segment->bauteile.front()->processed) continue;
    mvkNetBauteil* first = segment->bauteile.front();
    const LevelGroups::Group& group = net.groups[net.collect(first)];
    const int n = first->pieceCount;
    // k is the number of members that feed the group. The division below drops the remainder: a
    // count of 6 shared by 2 gives 3, and so does 7.
    int k = 0;
    for (size_t member : group.members) {
      const uint16_t type = net.parts[member]->typeCode;
      if (type == heating::kHzStrangeingang || type == heating::kHzKessel || type == heating::kHzPumpe) ++k;
    }
    // A group without feeding component keeps its count (the division had nothing to share it by).
    const uint16_t count = static_cast<uint16_t>(k > 0 ? n / k : n);
    for (size_t member : group.members) {
      net.parts[member]->processed = 1;
      net.parts[member]->pieceCount = count;
    }
  }
  std::stable_sort(
      segments.begin(), segments.end(),
      [](const mvkNetTeilstrecke* a, const mvkNetTeilstrecke* b) { return a->level < b->level; });
  return true;
}

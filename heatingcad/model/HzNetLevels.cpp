// The calculation levels of the segments behind strand couplings and how often a coupled group repeats.
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzConnectionSearch.h"
#include "HzNetModel.h"
#include "NetCapture.h"
#include "PtrChain.h"
#include "ReportUtil.h"

#include <algorithm>
#include <unordered_set>

using heating::mvkNetBauteil;
using heating::mvkNetTeilstrecke;

namespace {

mvkNetBauteil* levelsLinkedInlet(mvkNetBauteil* outlet) {
  mvkNetBauteil* inlet = nullptr;
  if (outlet->typeCode != heating::kHzStrangausgang) return nullptr;
  outlet->accessValue(76, &inlet, 0);
  return inlet;
}

}  // namespace

bool mvkNetContainer::orderByLevel() {
  if (fliesswege.empty()) return true;
  std::vector<mvkNetTeilstrecke*>& segments = fliesswege.front()->teilstrecken;
  for (mvkNetTeilstrecke* segment : segments) {
    segment->level = 0;
    for (mvkNetBauteil* part : segment->bauteile) part->pieceCount = 0, part->processed = 0;
  }
  std::vector<mvkNetBauteil*> parts;
  if (mvkNetErfassung* capture = getHzNetErfassung())
    for (const auto& component : capture->components)
      if (auto* part = dynamic_cast<mvkNetBauteil*>(component.get())) parts.push_back(part);
  // A level above the number of couplings can only come from couplings that feed each other.
  size_t couplings = 0;
  for (mvkNetBauteil* part : parts)
    if (levelsLinkedInlet(part)) ++couplings;

  PtrChain seen;
  for (bool changed = true; changed;) {
    changed = false;
    std::unordered_set<const void*> collected;  // incomplete groups once per pass
    for (mvkNetBauteil* x : parts) {
      if (seen.Contains(x) || collected.count(x)) continue;
      PtrChain group;
      if (!heating::collectConnected(x, group)) {
        for (void* member = group.GetFirst(); member; member = group.GetNext()) collected.insert(member);
        continue;
      }
      PtrChain targets;
      for (void* member = group.GetFirst(); member; member = group.GetNext()) {
        seen.AddUnique(member);
        mvkNetBauteil* inlet = levelsLinkedInlet(static_cast<mvkNetBauteil*>(member));
        if (!inlet) continue;
        PtrChain fed;
        heating::collectConnected(inlet, fed);
        for (void* target = fed.GetFirst(); target; target = fed.GetNext()) {
          targets.AddUnique(target);
          ++static_cast<mvkNetBauteil*>(target)->pieceCount;
        }
      }
      if (targets.IsEmpty()) continue;
      for (mvkNetTeilstrecke* segment : segments) {
        const auto first = std::find_if(segment->bauteile.begin(), segment->bauteile.end(),
                                        [&](const mvkNetBauteil* part) { return targets.Contains(part); });
        if (first == segment->bauteile.end()) continue;
        if (segment->level + 1u > couplings) {
          if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
          getReportList()->addError(
              1, heating::hzLang("Fehler Netzgeometrie"),
              heating::hzLang("Die Verknüpfungen von Strangausgängen und Strangeingängen bilden einen Kreis. "
                              "Bitte eine der Verknüpfungen lösen."));
          return false;
        }
        ++segment->level;
        seen.Remove(*first);
        changed = true;
      }
    }
  }

  for (mvkNetTeilstrecke* segment : segments) {
    if (segment->level == 0 || segment->bauteile.empty() || segment->bauteile.front()->processed) continue;
    mvkNetBauteil* first = segment->bauteile.front();
    PtrChain group;
    heating::collectConnected(first, group);
    const int n = first->pieceCount;
    int k = 0;
    for (void* member = group.GetFirst(); member; member = group.GetNext()) {
      const uint16_t type = static_cast<mvkNetBauteil*>(member)->typeCode;
      if (type == heating::kHzStrangeingang || type == heating::kHzKessel || type == heating::kHzPumpe) ++k;
    }
    // A group without feeding component keeps its count (the division had nothing to share it by).
    const uint16_t count = static_cast<uint16_t>(k > 0 ? n / k : n);
    for (void* member = group.GetFirst(); member; member = group.GetNext()) {
      auto* part = static_cast<mvkNetBauteil*>(member);
      part->processed = 1;
      part->pieceCount = count;
    }
  }
  std::stable_sort(
      segments.begin(), segments.end(),
      [](const mvkNetTeilstrecke* a, const mvkNetTeilstrecke* b) { return a->level < b->level; });
  return true;
}

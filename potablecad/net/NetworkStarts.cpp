/*
 * Checks how the sub-networks of the installation hang together through riser links and orders the
 * segments accordingly. Levels are spread from the starts that no outlet feeds, then each
 * sub-network gets the multiplicity of its links, and finally the segments are sorted by level.
 * The state lies on the model itself: subNetLevel on segments, walkMarker and flag A on
 * components. A circular linkage or a multiple link that is passed on ends the check with an
 * error. A separate method draws the riser links as lines.
 */
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetConnections.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "ReportUtil.h"
#include "Strangeingang.h"
#include "Teilstrecke.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The riser inlet a riser outlet names through its link; null for any other component.
mvkNetBauteil* networkStartsLinkOf(mvkNetBauteil* outlet) {
  // The type test comes first because connection 4 is read as a riser inlet, which holds for an
  // outlet.
  if (!outlet || outlet->getType() != kTwStrangausgang) return nullptr;
  // Starts as null, so an outlet whose query sets nothing counts as unlinked.
  Strangeingang* inlet = nullptr;
  outlet->queryConnection(4, &inlet, nullptr);
  return inlet;
}

// The report entry is written in either mode; the message box is extra for interactive runs.
void networkStartsFail(mvkNetContainer& network, bool interactive, const std::string& title,
                       const std::string& text, mvkNetBauteil* object) {
  if (interactive) mvkMessageBox(title + "\n" + text, os::MB_OK | os::MB_ICONINFORMATION);
  network.getReportList()->addError(1, title, text, 0, 0, object);
}

}  // namespace

bool mvkNetContainer::checkNetworkStarts(bool interactive) {
  if (!supply.exists() || !supply.head->path) return false;
  std::vector<mvkNetFliessweg*> paths;
  // The walk begins after the head, because the head's path holds the segment list that is sorted
  // at the end.
  for (FliesswegList::Node* node = supply.head->next; node; node = node->next)
    if (node->path) paths.push_back(node->path.get());

  mvkNetTeilstreckeIterator all(this);
  for (mvkNetTeilstrecke* segment : all.getItems()) {
    // Clears what an earlier run left behind; the level and multiplicity passes below rely on
    // zeros.
    segment->subNetLevel = 0;
    for (mvkNetBauteil* component : segment->bauteile) {
      component->checkConnections();
      component->walkMarker = 0;
      component->setFlagA(0);
    }
  }

  // Which outlets name each inlet, and which flow paths start at each component.
  std::unordered_map<const mvkNetBauteil*, std::vector<mvkNetBauteil*>> feeders;
  for (mvkNetBauteil* outlet : strangausgaenge)
    if (mvkNetBauteil* inlet = networkStartsLinkOf(outlet)) feeders[inlet].push_back(outlet);
  std::unordered_map<const mvkNetBauteil*, std::vector<mvkNetFliessweg*>> startingAt;
  for (mvkNetFliessweg* path : paths)
    if (path->startBauteil) startingAt[path->startBauteil].push_back(path);

  // Levels from each real start, depth first along the riser links; each flow path once.
  std::unordered_set<const mvkNetFliessweg*> visited;
  struct Frame {
    mvkNetBauteil* from;
    uint16_t level;
    size_t next;
  };
  std::vector<Frame> stack;
  // The explicit stack replaces recursion, and the next field remembers which path of a component
  // is due.
  auto enter = [&](mvkNetBauteil* from, uint16_t level) {
    if (!from->getFlagA()) stack.push_back({from, level, 0});
  };
  int realStarts = 0;
  mvkNetBauteil* lastExamined = nullptr;
  for (mvkNetBauteil* start : netzStarts) {
    if (start->getFlagA()) continue;
    lastExamined = start;
    // An inlet named by an outlet is supplied by another sub-network and is no real start. If A
    // feeds B and B feeds A, both are skipped and realStarts stays 0, which is the circular case
    // reported below.
    if (feeders.count(start)) continue;
    ++realStarts;
    enter(start, 0);
    while (!stack.empty()) {
      Frame& frame = stack.back();
      const auto found = startingAt.find(frame.from);
      if (found == startingAt.end() || frame.next >= found->second.size()) {
        stack.pop_back();
        continue;
      }
      mvkNetFliessweg* path = found->second[frame.next++];
      // A path already seen is skipped, which also ends the walk when links lead back in a circle.
      if (!visited.insert(path).second) continue;
      // Copied before enter, whose push may reallocate the stack.
      const uint16_t level = frame.level;
      for (mvkNetTeilstrecke* segment : path->teilstrecken) segment->subNetLevel = level;
      if (mvkNetBauteil* inlet = networkStartsLinkOf(path->endBauteil))
        enter(inlet, static_cast<uint16_t>(level + 1));  // may move the stack: frame is not used after
    }
  }
  if (realStarts == 0 && !netzStarts.empty()) {
    networkStartsFail(
        *this, interactive, langText("Fehler Netzanfang"),
        langText("Zirkelbezug: Strangeingänge sind zirkulär miteinander verbunden. Es gibt keinen "
                 "gültigen Netzanfang!"),
        lastExamined ? lastExamined : netzStarts.back());
    return false;
  }

  uint16_t maxLevel = 0;
  for (mvkNetTeilstrecke* segment : all.getItems()) {
    maxLevel = std::max(maxLevel, segment->subNetLevel);
    // From here on flag A means that the component's sub-network has been collected.
    for (mvkNetBauteil* component : segment->bauteile) component->setFlagA(0);
  }

  // Link multiplicities, sub-network by sub-network from the top level down.
  std::vector<mvkNetTeilstrecke*>& segments = supply.head->path->teilstrecken;
  std::vector<mvkNetBauteil*> subnet;
  // The counter is wider than maxLevel, so the loop also ends if that is 65535.
  for (uint32_t level = 0; level <= maxLevel; ++level)
    for (mvkNetTeilstrecke* segment : segments) {
      if (segment->subNetLevel != level || segment->bauteile.empty() || segment->bauteile.front()->getFlagA())
        continue;
      subnet.clear();
      collectSubnet(segment->bauteile.front(), subnet);
      uint16_t multiplicity = 0;
      for (mvkNetBauteil* component : subnet) {
        component->setFlagA(1);
        if (component->getType() != kTwStrangeingang) continue;
        const auto fed = feeders.find(component);
        if (fed == feeders.end()) continue;
        // Going down from level 0 marks upper sub-networks before the ones they feed. Two risers
        // feeding one flat inlet give the flat multiplicity 2; an outlet in that flat feeding a
        // further inlet then carries marker 2 and is rejected.
        for (mvkNetBauteil* outlet : fed->second)
          if (outlet->walkMarker > 1) {
            networkStartsFail(
                *this, interactive, langText("Fehler Anbindung"),
                langText("Mehrfach-Verknüpfungen zwischen Teilnetzen sind z.B. für die Verbindung "
                         "von Strängen mit einer Wohnung vorgesehen.") +
                    "\n" +
                    langText("Weitere Verknüpfungen über die Wohnung hinaus werden nicht "
                             "unterstützt."),
                outlet);
            return false;
          }
        // The largest number of outlets on one inlet counts, not their sum: inlets with 1 and 3
        // feeders give 3.
        multiplicity = std::max(multiplicity, static_cast<uint16_t>(fed->second.size()));
      }
      for (mvkNetBauteil* component : subnet) component->walkMarker = multiplicity;
    }

  // Stable, so segments of the same level keep their previous order. The failing returns above
  // leave the list unsorted.
  std::stable_sort(
      segments.begin(), segments.end(),
      [](const mvkNetTeilstrecke* a, const mvkNetTeilstrecke* b) { return a->subNetLevel < b->subNetLevel; });
  return true;
}

void mvkNetContainer::drawRiserLinks() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  const int off = 0;
  vars->addInt("MARKIERUNG", &off, kVarsConfig);
  if (vars->getIntValue("MARKIERUNG", kVarsConfig, 0) == 0) return;
  mvkNetErfassung* capture = getNetErfassung();
  if (!capture) return;
  for (const auto& component : capture->components) {
    auto* outlet = static_cast<mvkNetBauteil*>(component.get());
    // Outlets without a link, and all other component types, yield null here and get no line.
    if (mvkNetBauteil* inlet = networkStartsLinkOf(outlet))
      drawLine({outlet->getCenter(), inlet->getCenter()}, "REPORT", 4, 1.0);
  }
}

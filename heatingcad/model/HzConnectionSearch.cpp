// The connection search of the heating capture: links within the search radius, the strand coupling,
// the open-end and over-connection checks and the complete networks kept.
#include "HzConnectionSearch.h"

#include "ConnectionPointGrid.h"

#include "HeatingModuleUi.h"
#include "HzNetModel.h"
#include "NetCapture.h"
#include "NetLabelModel.h"
#include "PfeilEinstellung.h"
#include "PtrChain.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace heating {
namespace {

mvkReportUtil* searchMessages() {
  mvkNetContainer* network = getHzNetContainer();
  return network ? network->getReportList() : nullptr;
}

void searchMarker(const mvkBasePoint3d& point) {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance()) arrows->insertErrorMarker(point);
}

// The members near a component's points, ascending, each once.
void searchNear(const ConnectionPointGrid& grid, const mvkNetBauteil* part, std::vector<uint32_t>& out) {
  // A member with several close points is collected several times; sorting by index and removing
  // repeats gives the same visiting order as comparing the whole list.
  out.clear();
  for (const auto& connection : part->getConnections())
    grid.collectNear(connection->point.x, connection->point.y, connection->point.z, out);
  ConnectionPointGrid::sortUnique(out);
}

// Links two components at their close points, in both directions. The distance must be below the
// radius: at radius 5 a gap of exactly 5 does not link. A point of the first takes the first close
// point of the second and then stops. Existing links are overwritten, so the caller has to leave
// out finished components.
void searchLinkPair(mvkNetBauteil* a, mvkNetBauteil* b, double radius) {
  auto& ours = a->getConnections();
  auto& theirs = b->getConnections();
  for (size_t k = 0; k < ours.size(); ++k)
    for (size_t l = 0; l < theirs.size(); ++l) {
      if (!(ours[k]->point.distanceTo(theirs[l]->point) < radius)) continue;
      ours[k]->object = b;
      theirs[l]->object = a;
      // A connection beyond the neighbour slots keeps its object link but gets no neighbour entry.
      if (k < kHzNeighbourSlots) a->neighbours[k] = b;
      if (l < kHzNeighbourSlots) b->neighbours[l] = a;
      break;
    }
}

std::string searchItemText(const mvkNetBauteil* part, int code) {
  const RESBUFCLASS* list = part ? part->getXData() : nullptr;
  // The first item with the code counts; a component without data or without such an item gives an
  // empty text.
  for (const cad::ResBuf* item = list ? list->Get() : nullptr; item; item = item->next())
    if (item->restype == code) return item->asText();
  return {};
}

int searchColour(const mvkNetBauteil* part) {
  const RESBUFCLASS* list = part ? part->getXData() : nullptr;
  for (const cad::ResBuf* item = list ? list->Get() : nullptr; item; item = item->next())
    if (item->restype == 62) return static_cast<int>(item->asInt());
  return 0;
}

std::string searchLinkValue(mvkNetBauteil* part) {
  std::string link;
  part->accessValue(77, &link, 0);
  return link;
}

bool searchIsLinkedStrandEnd(mvkNetBauteil* part) {
  // A strand end without a link value is treated as an ordinary component by the network count and
  // the clean-up.
  return (part->typeCode == kHzStrangeingang || part->typeCode == kHzStrangausgang) &&
         !searchLinkValue(part).empty();
}

// The index at which the neighbour points back to the strand end: 0 when its first slot does, else 1.
size_t searchBackIndex(const mvkNetBauteil* neighbour, const mvkNetBauteil* end) {
  return neighbour->neighbours[0] == end ? 0 : 1;
}

// Joins the pipes on both sides of a strand outlet and its inlet directly, so that
// collectConnected walks from one strand into the other. The two ends must name each other by
// handle. Only the neighbours of the adjoining parts change; the strand ends keep their own.
void searchCoupleStrands(const std::vector<mvkNetBauteil*>& all) {
  for (mvkNetBauteil* outlet : all) {
    if (outlet->typeCode != kHzStrangausgang) continue;
    const std::string link = searchLinkValue(outlet);
    if (link.empty()) continue;
    bool named = false;
    std::string lastLink;
    for (mvkNetBauteil* inlet : all) {
      if (inlet->typeCode != kHzStrangeingang || inlet->getHandle() != link) continue;
      named = true;
      lastLink = searchLinkValue(inlet);
      if (lastLink != outlet->getHandle()) continue;
      mvkNetBauteil* a = outlet->neighbours[0];
      // The second neighbour may lie in slot 1 or 2, as the slots are not yet closed up at this
      // time.
      mvkNetBauteil* b = outlet->neighbours[1] ? outlet->neighbours[1] : outlet->neighbours[2];
      mvkNetBauteil* p = inlet->neighbours[0];
      mvkNetBauteil* q = inlet->neighbours[1] ? inlet->neighbours[1] : inlet->neighbours[2];
      // Both ends need two neighbours; a half connected pair is left uncoupled.
      if (!a || !b || !p || !q) continue;
      const size_t ia = searchBackIndex(a, outlet), ib = searchBackIndex(b, outlet);
      const size_t ip = searchBackIndex(p, inlet), iq = searchBackIndex(q, inlet);
      // Layer (group code 8) and colour decide which pipes belong together. If a matches p, a
      // joins p and b joins q; otherwise the pairs cross, so a joins q and b joins p, without a
      // further comparison.
      if (searchItemText(a, 8) == searchItemText(p, 8) && searchColour(a) == searchColour(p)) {
        a->neighbours[ia] = p, p->neighbours[ip] = a;
        b->neighbours[ib] = q, q->neighbours[iq] = b;
      } else {
        a->neighbours[ia] = q, q->neighbours[iq] = a;
        b->neighbours[ib] = p, p->neighbours[ip] = b;
      }
    }
    // True when no inlet has the linked handle, or when the last one that has it names no outlet.
    // An inlet that names a different outlet does not count here.
    if (!named || lastLink.empty()) {
      std::string none;
      outlet->accessValue(78, &none, 0);
    }
  }
}

// Adds the component's faults to the open count.
void searchCheck(mvkNetBauteil* part, int& open) {
  // A positive number means open connections, a negative one too many. Both add to the open count:
  // one part with 2 and another with -1 give 3.
  const int missing = part->missingConnections();
  if (missing == 0) return;
  open += std::abs(missing);
  mvkReportUtil* messages = searchMessages();
  const size_t slots = std::min(part->getConnections().size(), kHzNeighbourSlots);
  // A distributor with one open end gets a hint when its first occupied slot holds another
  // distributor. The general checks below still run for it.
  if (part->typeCode == kHzAnbindeverteiler && missing == 1) {
    for (size_t i = 0; i < slots; ++i) {
      if (!part->neighbours[i]) continue;
      if (part->neighbours[i]->typeCode == kHzAnbindeverteiler && messages) {
        const mvkBasePoint3d& at = part->getConnections()[i]->point;
        messages->addHint(1, hzLang("Hinweis Verteiler"),
                          hzLang("Zusammengesetzter Verteiler wird nur teilweise benötigt.") + "\n" +
                              hzLang("- Bitte den unbenutzten Teil löschen."),
                          0, 0, part, at.x, at.y, at.z);
      }
      break;
    }
  }
  const auto& connections = part->getConnections();
  // A component without a single link gets no markers for its open ends, though it is in the open
  // count; keepCompleteNetworks later lists it as left out.
  const bool partlyLinked =
      std::any_of(connections.begin(), connections.end(), [](const auto& c) { return c->object != nullptr; });
  if (partlyLinked)
    for (size_t i = 0; i < slots; ++i) {
      if (part->neighbours[i]) continue;
      const mvkBasePoint3d& at = connections[i]->point;
      searchMarker(at);
      if (messages)
        messages->addError(1, hzLang("Fehler Konstruktion"),
                           hzLang("Das Rohrnetz hat offene Enden! Hinweis: Bitte in der Schema-Vorschau nach "
                                  "den Fehlermarkierungen suchen."),
                           0, 0, part, at.x, at.y, at.z);
    }
  if (missing < 0) {
    const mvkBasePoint3d center = part->getCenter();
    searchMarker(center);
    if (messages)
      messages->addError(
          1, hzLang("Fehler Konstruktion"),
          hzFormatLang("Bauteil in Punkt %f,%f,%f ist mehr als zulässig angeschlossen. Bitte prüfen!",
                       center.x, center.y, center.z),
          0, 0, part, center.x, center.y, center.z);
  }
}

// The pointers own nothing and keep the order of the capture. They are valid until
// keepCompleteNetworks destroys the components it drops.
std::vector<mvkNetBauteil*> searchParts(const mvkNetErfassung& capture) {
  std::vector<mvkNetBauteil*> parts;
  for (const auto& component : capture.components)
    if (auto* part = dynamic_cast<mvkNetBauteil*>(component.get())) parts.push_back(part);
  return parts;
}

std::string searchModuleString(unsigned id) {
  return hzUi().moduleString(id);
}

}  // namespace

// Links the members of one cell and adds the connections of finished components to linked. With a
// radius of 0 or less no pair is compared, but members whose neighbours are already set are still
// marked and counted.
void linkCellConnections(const std::vector<mvkNetBauteil*>& members, double radius, int64_t& linked,
                         const std::function<void()>& afterPass, bool everyPair) {
  // Pairs without close points link nothing: visiting only the near ones in cell order makes the
  // links and marks of comparing every ordered pair.
  everyPair = everyPair || !std::isfinite(radius);
  // Stays null for a radius of 0 or less, for everyPair and for a radius that is not finite; an
  // infinite one then compares the full list.
  std::unique_ptr<ConnectionPointGrid> grid;
  if (radius > 0 && !everyPair) {
    grid = std::make_unique<ConnectionPointGrid>(radius);
    for (size_t i = 0; i < members.size(); ++i)
      for (const auto& connection : members[i]->getConnections())
        grid->add(static_cast<uint32_t>(i), connection->point.x, connection->point.y, connection->point.z);
  }
  std::vector<uint32_t> near;
  for (int pass = 0; pass < 2; ++pass) {
    for (mvkNetBauteil* a : members) {
      if (radius > 0) {
        if (grid) {
          searchNear(*grid, a, near);
        } else {
          near.resize(members.size());
          for (size_t i = 0; i < near.size(); ++i) near[i] = static_cast<uint32_t>(i);
        }
        for (uint32_t i : near) {
          mvkNetBauteil* b = members[i];
          // A finished component takes no further part, so a third one lying at the same point
          // cannot overwrite its links. The mark also holds in later cells and in the second pass.
          if (a == b || a->processed || b->processed) continue;
          searchLinkPair(a, b, radius);
        }
      }
      if (!a->processed && a->allNeighboursSet()) {
        a->processed = 1;
        // The count is in connections, like the total in searchConnections: 30 linked of 120 show
        // as 25 percent. The processed mark keeps a component from being counted twice.
        linked += static_cast<int64_t>(a->getConnections().size());
      }
    }
    if (afterPass) afterPass();
  }
}

// Breadth-first walk over the neighbours. The reached set ends it in closed loops. The walk goes
// on after the first fault, so the chain holds the whole group even when the result is false; a
// null start gives false and leaves the chain alone.
bool collectConnected(mvkNetBauteil* component, PtrChain& chain) {
  if (!component) return false;
  bool complete = true;
  std::deque<mvkNetBauteil*> queue{component};
  std::unordered_set<const mvkNetBauteil*> reached{component};
  while (!queue.empty()) {
    mvkNetBauteil* part = queue.front();
    queue.pop_front();
    chain.AddUnique(part);
    if (part->missingConnections() != 0) complete = false;
    for (mvkNetBauteil* next : part->neighbours)
      if (next && reached.insert(next).second) queue.push_back(next);
  }
  return complete;
}

// Returns the number of complete networks and puts just their members into the chain. Linked
// strand ends start no walk, as coupling leads past them; they go to the second list (inlets) or
// the third (outlets), which point to components the capture still owns.
int32_t countCompleteNetworks(mvkNetErfassung& capture, PtrChain& chain) {
  PtrChain seen;
  int32_t networks = 0;
  capture.secondList.clear();
  capture.thirdList.clear();
  for (mvkNetBauteil* part : searchParts(capture)) {
    if (searchIsLinkedStrandEnd(part)) {
      (part->typeCode == kHzStrangeingang ? capture.secondList : capture.thirdList).push_back(part);
      continue;
    }
    // Members of a group already walked are skipped, so a network counts once and not once per
    // component.
    if (seen.Contains(part)) continue;
    PtrChain group;
    const bool complete = collectConnected(part, group);
    for (void* member = group.GetFirst(); member; member = group.GetNext()) {
      seen.AddUnique(member);
      if (complete) chain.AddUnique(member);
    }
    if (complete) ++networks;
  }
  return networks;
}

// Rebuilds the capture from the chain: its members move over in chain order, coupled strand ends
// follow, and the rest is reported and destroyed.
void keepCompleteNetworks(mvkNetErfassung& capture, PtrChain& chain) {
  mvkReportUtil* messages = searchMessages();
  std::unordered_map<const void*, std::unique_ptr<mvkNetComponent>> owned;
  std::vector<std::unique_ptr<mvkNetComponent>> strandEnds;
  bool first = true;
  for (auto& component : capture.components) {
    auto* part = dynamic_cast<mvkNetBauteil*>(component.get());
    if (chain.Contains(component.get())) {
      // The key is safe to read in the same call: std::move is just a cast, and ownership passes
      // inside emplace.
      owned.emplace(component.get(), std::move(component));
    } else if (part && searchIsLinkedStrandEnd(part)) {
      // Coupled strand ends stay alive for the registry's lists of linked strand ends.
      strandEnds.push_back(std::move(component));
    } else {
      if (messages) {
        if (first)
          messages->addHint(
              10, hzLang("Hinweis Erfassung"),
              hzLang("Es wurden nicht alle gezeichneten Bauteile in die Berechnung aufgenommen:") + "\n" +
                  hzLang("Folgende Bauteile:"));
        first = false;
        const mvkBasePoint3d center = part ? part->getCenter() : mvkBasePoint3d{};
        messages->addHint(11, hzLang("Hinweis Erfassung"), component->getDisplayName(), 0, 0, nullptr,
                          center.x, center.y, center.z);
        // Reports made by searchCheck may point to this component, so the list must let go of it
        // before the object is destroyed below.
        messages->forgetObject(component.get());
      }
      component.reset();
    }
  }
  capture.components.clear();
  for (void* member = chain.GetFirst(); member; member = chain.GetNext())
    if (auto it = owned.find(member); it != owned.end()) capture.components.push_back(std::move(it->second));
  for (auto& end : strandEnds) capture.components.push_back(std::move(end));
  // The list has been refilled, so a position from before no longer fits.
  capture.cursor = 0;
}

int searchConnections(mvkNetErfassung& capture) {
  hzUi().showWait(hzLang("Suche Verbindungen der Bauteile..."));
  hzUi().setWaitProgress(0);
  const double unit = getDrawingUnit(false);
  const std::vector<mvkNetBauteil*> parts = searchParts(capture);
  int64_t total = 0;
  for (const mvkNetBauteil* part : parts) total += static_cast<int64_t>(part->getConnections().size());
  // Leaving at a total of 0 also keeps the progress calculation below from dividing by zero.
  if (parts.empty() || total == 0) return kHzFailed;

  std::vector<mvkNetComponent*> all(parts.begin(), parts.end());
  mvkNetCells cells;
  mvkNetErfassung::makeSearchCells(unit, all, cells, capture.extents);
  // Marks from an earlier search would keep components out of the linking.
  for (mvkNetBauteil* part : parts) part->processed = 0;

  // The radius is scaled to drawing units: a setting of 10 with a unit of 0.001 gives 0.01.
  const double radius = getSearchRadius() * unit;
  int64_t linked = 0;
  for (const auto& cell : cells) {
    std::vector<mvkNetBauteil*> members;
    members.reserve(cell->components.size());
    for (mvkNetComponent* component : cell->components)
      members.push_back(static_cast<mvkNetBauteil*>(component));
    linkCellConnections(members, radius, linked,
                        [&] { hzUi().setWaitProgress(static_cast<int>(linked * 100 / total)); });
  }
  mvkNetErfassung::deleteCells(cells);

  int open = 0;
  // The check comes before the coupling, so it sees the neighbours as drawn. The coupling must
  // come before the network count, which follows the neighbours across the strands.
  for (mvkNetBauteil* part : parts) searchCheck(part, open);
  searchCoupleStrands(parts);

  hzUi().showWait(hzLang("Netze prüfen..."));
  PtrChain chain;
  if (countCompleteNetworks(capture, chain) > 0) {
    keepCompleteNetworks(capture, chain);
    for (const auto& component : capture.components) {
      // The cast holds because the chain is filled from searchParts, and kept strand ends have
      // passed the dynamic_cast.
      auto* part = static_cast<mvkNetBauteil*>(component.get());
      // Closes gaps in the slots without changing the order: A, empty, B, empty becomes A, B,
      // empty, empty.
      std::stable_partition(part->neighbours.begin(), part->neighbours.end(),
                            [](const mvkNetBauteil* n) { return n != nullptr; });
      part->removeUnlinkedConnections();
    }
    return kHzOk;
  }
  std::string text;
  if (open == 1) {
    text = searchModuleString(15067) + "\n";
  } else if (open > 1) {
    char line[512];
    // The module text serves as the format, so it must hold one integer placeholder and nothing
    // else to fill; a longer line is cut to fit the buffer.
    std::snprintf(line, sizeof line, searchModuleString(15068).c_str(), open);
    text = std::string(line) + "\n";
  }
  text += searchModuleString(15060) + "\n";
  hzUi().commandLine(text);
  // Without a complete network nothing is dropped: the whole capture is written to the drawing.
  capture.writeAllToDrawing();
  return kHzFailed;
}

}  // namespace heating

/*
 * Links the captured components by the distance between their connection points and reduces the
 * capture to the subnets without a connection fault. findConnections drives this: it sorts
 * components into search cells, pairs them within each cell, files the faults, drops the faulty
 * subnets and finally compares the media along the pipes. A link is stored four times, as the
 * object of the connection record and as the neighbour slot on both sides, and the steps rely on
 * both sides agreeing. Flag A marks a component whose connections are all occupied and takes it
 * out of further pairing.
 */
#include "NetConnections.h"

#include "ConnectionPointGrid.h"

#include "EditorStubs.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "ModuleProgress.h"
#include "NetBauteil.h"
#include "NetCapture.h"
#include "NetModelHooks.h"
#include "PfeilEinstellung.h"
#include "ReportUtil.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr int kConnectionsNoNetText = 25049;
constexpr int kConnectionsNothingCorrectText = 25055;
constexpr int kConnectionsDroppedText = 25056;
constexpr int kConnectionsOneErrorText = 25060;
constexpr int kConnectionsErrorsText = 25061;
constexpr int kConnectionsMediaText = 25063;

// The cast is unchecked: each component passed in must really be an mvkNetBauteil.
mvkNetBauteil* connectionsPart(mvkNetComponent* component) {
  return static_cast<mvkNetBauteil*>(component);
}

// Only files the message, and drops it when there is no report list; counting errors is left to
// the caller. HUGE_VAL coordinates stand for a message without a point.
void connectionsError(const std::string& text, mvkNetObject* object, const mvkBasePoint3d* at = nullptr) {
  mvkReportUtil* messages = getNetReportList();
  if (!messages) return;
  messages->addError(1, langText("Fehler Konstruktion"), text, 0, 0, object, at ? at->x : HUGE_VAL,
                     at ? at->y : HUGE_VAL, at ? at->z : HUGE_VAL, false);
}

// The name is put in as plain text after translation, so a percent sign in it is not read as a
// format. A translation without %s comes back unchanged.
std::string connectionsFormat(const char* format, const std::string& name) {
  std::string text = langText(format);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  return text;
}

void connectionsMarker(const mvkBasePoint3d& point) {
  if (mvkPfeilEinstellung* arrows = mvkPfeilEinstellung::getInstance()) arrows->insertErrorMarker(point);
}

// Unlinks the partner's connection and slot that point back to the component at its connection.
void connectionsUnlinkOld(mvkNetBauteil* component, int index) {
  mvkNetAnschluss* record = nullptr;
  if (!component->getAnschluss(index, record) || !record->object) return;
  auto* partner = static_cast<mvkNetBauteil*>(record->object);
  // Two components can be linked at more than one connection, so only the first entry whose record
  // and slot both name the component is cleared.
  for (int l = 0; l < partner->getConnectionCount(); ++l) {
    mvkNetAnschluss* back = nullptr;
    if (partner->getAnschluss(l, back) && back->object == component &&
        partner->getNeighbour(l) == component) {
      back->object = nullptr;
      partner->setNeighbour(l, nullptr);
      break;
    }
  }
  // The component's own side is cleared even when no entry pointing back was found.
  record->object = nullptr;
  component->setNeighbour(index, nullptr);
}

// k and l must be valid connection indexes, since the records are used without testing what
// getAnschluss returns.
void connectionsLink(mvkNetBauteil* a, int k, mvkNetBauteil* b, int l) {
  // A later match wins; the earlier partners of both connections no longer point back.
  mvkNetAnschluss* ka = nullptr;
  mvkNetAnschluss* lb = nullptr;
  a->getAnschluss(k, ka);
  b->getAnschluss(l, lb);
  // Skipped when this side already names the new partner, so finding the same match again in the
  // second pass does not tear it apart. Example: connection 0 of a is tied to c and now matches b;
  // the entry in c is emptied first, so c does not keep a link that a has given up.
  if (ka->object != b || a->getNeighbour(k) != b) connectionsUnlinkOld(a, k);
  if (lb->object != a || b->getNeighbour(l) != a) connectionsUnlinkOld(b, l);
  a->setAnschlussObject(k, b);
  b->setAnschlussObject(l, a);
  a->setNeighbour(k, b);
  b->setNeighbour(l, a);
}

// The cell positions of the components with a point next to one of the part's points, ascending and
// each once.
void connectionsNear(const ConnectionPointGrid& grid, const mvkNetBauteil* part, std::vector<uint32_t>& out) {
  out.clear();
  for (int k = 0; k < part->getConnectionCount(); ++k) {
    const mvkBasePoint3d& p = part->getConnections()[static_cast<std::size_t>(k)]->point;
    grid.collectNear(p.x, p.y, p.z, out);
  }
  // The order decides which link survives, because connectionsLink lets the later match win.
  ConnectionPointGrid::sortUnique(out);
}

// Links a's connections to b's points strictly closer than the tolerance (the first of b's per
// connection of a).
void connectionsPairTwo(mvkNetBauteil* a, mvkNetBauteil* b, double tolerance) {
  for (int k = 0; k < a->getConnectionCount(); ++k) {
    const mvkBasePoint3d& pk = a->getConnections()[static_cast<size_t>(k)]->point;
    for (int l = 0; l < b->getConnectionCount(); ++l) {
      // At a tolerance of 1.0 a distance of 0.99 links and one of exactly 1.0 does not.
      if (pk.distanceTo(b->getConnections()[static_cast<size_t>(l)]->point) < tolerance) {
        connectionsLink(a, k, b, l);
        break;
      }
    }
  }
}

// done counts connections, not components: a part with three connections adds 3 once the third is
// occupied. Flag A keeps it from being added again in the second pass or in another cell, so
// findConnections can set done against the total as a percentage.
void connectionsMarkComplete(mvkNetBauteil* a, int& done) {
  if (!a->getFlagA() && a->allConnectionsOccupied()) {
    a->setFlagA(1);
    done += a->getConnectionCount();
  }
}

}  // namespace

void pairCellConnections(const std::vector<mvkNetComponent*>& members, double tolerance, int& done,
                         const std::function<void()>& afterPass, bool everyPair) {
  // Pairs of components without close points link nothing: visiting only the near ones in cell
  // order gives the links, overwrites and marks of comparing every pair. Nothing lies strictly closer
  // than a tolerance that is not positive.
  const bool linkable = tolerance > 0;
  // An infinite tolerance gives no usable grid size, so each member is then compared with every
  // other. With a tolerance that is not positive, neither way is taken; the passes still run, but
  // pair nothing.
  everyPair = linkable && (everyPair || !std::isfinite(tolerance));
  std::unique_ptr<ConnectionPointGrid> grid;
  if (linkable && !everyPair) {
    grid = std::make_unique<ConnectionPointGrid>(tolerance);
    for (std::size_t i = 0; i < members.size(); ++i) {
      const mvkNetBauteil* part = connectionsPart(members[i]);
      for (int k = 0; k < part->getConnectionCount(); ++k) {
        const mvkBasePoint3d& p = part->getConnections()[static_cast<std::size_t>(k)]->point;
        // Stored under the member's position, once per connection point, so the search result
        // leads straight back into members.
        grid->add(static_cast<uint32_t>(i), p.x, p.y, p.z);
      }
    }
  }
  std::vector<uint32_t> near;
  // In the first pass a connection can become free again when a later match takes its partner. The
  // second pass gives it another chance to link, unless its component already carries flag A.
  for (int pass = 0; pass < 2; ++pass) {
    for (mvkNetComponent* member : members) {
      mvkNetBauteil* a = connectionsPart(member);
      near.clear();
      if (everyPair) {
        near.resize(members.size());
        for (std::size_t i = 0; i < near.size(); ++i) near[i] = static_cast<uint32_t>(i);
      } else if (grid) {
        connectionsNear(*grid, a, near);
      }
      for (uint32_t i : near) {
        mvkNetBauteil* b = connectionsPart(members[i]);
        if (a == b || a->getFlagA() || b->getFlagA()) continue;
        connectionsPairTwo(a, b, tolerance);
      }
      connectionsMarkComplete(a, done);
    }
    if (afterPass) afterPass();
  }
}

namespace {

// Files the faults of a component's links; the number of errors they count.
int connectionsCheck(mvkNetBauteil* a) {
  // A positive balance means missing connections, a negative one too many; its absolute value goes
  // into the count, so -2 adds 2 errors. The check needs neighbour slot i to belong to connection
  // i and must therefore run before connectionsPackNeighbours.
  int errors = 0;
  const int linked = a->countConnectedAnschluesse();
  const int balance = a->countMissingConnections();
  // Counted apart from the balance: with two links such a component gives one error here even if
  // its balance is 0.
  if ((a->getType() == kTwStrangausgang || a->isNetworkStart()) && linked > 1) {
    connectionsError(
        connectionsFormat("Bauteil %s darf nicht als Einbauteil verwendet werden. Es darf nur ein "
                          "Anschluss angebunden sein.",
                          a->getDisplayName()),
        a);
    ++errors;
  }
  if (balance == 0) return errors;
  errors += std::abs(balance);
  const mvkBasePoint3d center = a->getCenter();
  // A component without any link adds to the count but gets no message here.
  if (linked > 0)
    connectionsError(
        connectionsFormat("Bauteil %s ist nicht korrekt angeschlossen. Bitte prüfen", a->getDisplayName()), a,
        &center);
  auto firstNeighbourOf = [a](uint16_t type) -> mvkNetBauteil* {
    for (int i = 0; i < a->getNeighbourCount(); ++i)
      if (mvkNetBauteil* n = a->getNeighbour(i); n && n->getType() == type) return n;
    return nullptr;
  };
  // This hint and the next are filed on the neighbour, at its centre, and add nothing to the error
  // count.
  if (a->getType() == kTwDose && balance == 1)
    if (mvkNetBauteil* tap = firstNeighbourOf(kTwVerbraucher)) {
      const mvkBasePoint3d at = tap->getCenter();
      connectionsError(
          connectionsFormat("Dose an %s wird nicht benötigt - Dose ohne Anschluss sollte gelöscht werden.",
                            tap->getDisplayName()),
          tap, &at);
    }
  if (a->getType() == kTwVerteiler && balance == 1)
    if (mvkNetBauteil* other = firstNeighbourOf(kTwVerteiler)) {
      const mvkBasePoint3d at = other->getCenter();
      connectionsError(
          langText("Zusammengesetzter Verteiler wird nur teilweise benötigt - die nicht besetzten "
                   "Anschlüsse sollten gelöscht werden."),
          other, &at);
    }
  // An isolated component stops here; otherwise each of its points would be marked as an open end
  // of the network.
  if (linked == 0) return errors;
  for (int i = 0; i < a->getConnectionCount(); ++i) {
    if (a->getNeighbour(i)) continue;
    // The marker sits on the open connection point itself, while the message carries the
    // component's centre.
    connectionsMarker(a->getConnections()[static_cast<size_t>(i)]->point);
    connectionsError(langText("Das Rohrnetz hat offene Enden! Hinweis: Bitte in der Schema-Vorschau nach den "
                              "Fehlermarkierungen suchen."),
                     a, &center);
  }
  if (balance < 0) {
    connectionsMarker(center);
    char text[256];
    // The translated text is itself the format, so a translation has to keep three %f in the order
    // x, y, z. Longer text is cut to fit the buffer.
    std::snprintf(
        text, sizeof text,
        langText("Bauteil in Punkt %f,%f,%f ist mehr als zulässig angeschlossen. Bitte prüfen!").c_str(),
        center.x, center.y, center.z);
    connectionsError(text, a, &center);
  }
  return errors;
}

// Moves the occupied slots to the front in their old order: with three connections (A, empty, B)
// becomes (A, B, empty). Slots beyond the connection count are not touched. Afterwards a slot
// index no longer tells the connection index, which linking and checking depend on.
void connectionsPackNeighbours(mvkNetBauteil* component) {
  NetNeighbourSlots& slots = component->neighbours;
  const std::size_t used = std::min(slots.size(), static_cast<std::size_t>(component->getConnectionCount()));
  auto end = std::stable_partition(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(used),
                                   [](mvkNetBauteil* n) { return n != nullptr; });
  std::fill(end, slots.begin() + static_cast<std::ptrdiff_t>(used), nullptr);
}

}  // namespace

// Walks breadth first over the neighbour slots and appends each component reached to out, unless
// it is already there. One component with a balance other than 0 makes the result false, but the
// walk goes on, because the caller needs the whole subnet to avoid entering it again. A null start
// gives false and leaves out as it was.
bool collectSubnet(mvkNetBauteil* start, std::vector<mvkNetBauteil*>& out) {
  if (!start) return false;
  bool correct = true;
  std::unordered_set<mvkNetBauteil*> seen(out.begin(), out.end());
  std::vector<mvkNetBauteil*> work{start};
  // Several neighbours can reach a component before its turn comes; queued lets it into the work
  // list only once.
  std::unordered_set<mvkNetBauteil*> queued{start};
  // Runs by index because work grows inside the loop, which would invalidate iterators.
  for (std::size_t next = 0; next < work.size(); ++next) {
    mvkNetBauteil* part = work[next];
    if (seen.insert(part).second) out.push_back(part);
    if (part->countMissingConnections() != 0) correct = false;
    for (mvkNetBauteil* neighbour : part->neighbours)
      if (neighbour && !seen.count(neighbour) && queued.insert(neighbour).second) work.push_back(neighbour);
  }
  return correct;
}

// A single faulty component excludes its whole subnet. Of three separate nets with an open end in
// the second, the result is 2 and out holds the first and third.
int collectCorrectSubnets(mvkNetErfassung& capture, std::vector<mvkNetBauteil*>& out) {
  int count = 0;
  std::unordered_set<mvkNetBauteil*> seen;
  for (const auto& component : capture.components) {
    mvkNetBauteil* part = connectionsPart(component.get());
    if (seen.count(part)) continue;
    std::vector<mvkNetBauteil*> subnet;
    const bool correct = collectSubnet(part, subnet);
    // Faulty subnets are remembered too, so they are not walked again from each of their members.
    seen.insert(subnet.begin(), subnet.end());
    if (!correct) continue;
    out.insert(out.end(), subnet.begin(), subnet.end());
    ++count;
  }
  return count;
}

// Moves the components named in keep back into the capture, in the order of keep, and destroys the
// others when the function ends. Pointers to kept components stay valid, since only their
// ownership moves; pointers to dropped ones must not be used afterwards.
void keepSubnets(mvkNetErfassung& capture, const std::vector<mvkNetBauteil*>& keep) {
  capture.unhighlightAll();
  capture.endSummary = 0;
  const std::unordered_set<mvkNetBauteil*> kept(keep.begin(), keep.end());
  mvkReportUtil* messages = getNetReportList();
  std::vector<std::unique_ptr<mvkNetComponent>> owned = std::move(capture.components);
  capture.components.clear();
  std::vector<std::unique_ptr<mvkNetComponent>> dropped;
  for (auto& component : owned) {
    mvkNetBauteil* part = connectionsPart(component.get());
    if (kept.count(part)) continue;
    if (messages) {
      // The heading is filed once, before the first dropped component.
      if (dropped.empty())
        messages->addHint(10, langText("Hinweis Erfassung"), moduleResourceText(kConnectionsDroppedText));
      const mvkBasePoint3d at = part->getCenterPoint();
      messages->addHint(11, langText("Hinweis Erfassung"), part->getDisplayName(), 0, 0, part, at.x, at.y,
                        at.z);
    }
    // Leaves a null entry in owned, which the index below passes over.
    dropped.push_back(std::move(component));
  }
  // The list outlives the dropped components: its entries keep text and point only.
  if (messages)
    for (const auto& component : dropped) messages->forgetObject(component.get());
  std::unordered_map<const mvkNetComponent*, std::size_t> at;
  at.reserve(owned.size());
  for (std::size_t i = 0; i < owned.size(); ++i)
    if (owned[i]) at.emplace(owned[i].get(), i);
  // The test for a non-null entry keeps a component listed twice in keep from being added a second
  // time as null.
  for (mvkNetBauteil* part : keep)
    if (auto it = at.find(part); it != at.end() && owned[it->second])
      capture.components.push_back(std::move(owned[it->second]));
  for (mvkNetBauteil* part : keep) {
    const uint16_t type = part->getType();
    // Collects two bits over the end components: 1 if queryConnection gave a nonzero result for at
    // least one, 2 if it gave zero for at least one. Both kinds together make 3, and no end
    // component leaves 0.
    if (type == kTwVerbraucher || type == kTwStrangausgang || type == kTwAbschluss || type == kTwHydrant)
      capture.endSummary |= part->queryConnection(6, nullptr, nullptr) ? 1 : 2;
  }
}

// 0 also comes back when there is no capture, so it does not prove a network without end
// components.
int getNetworkEndHeightSummary() {
  const mvkNetErfassung* capture = getNetErfassung();
  return capture ? capture->endSummary : 0;
}

void showCaptureWait(const std::string& text, int percent) {
  ModuleProgress* wait = getModuleProgress();
  if (!wait) return;
  wait->setText(text);
  wait->setPercent(percent);
  wait->show();
}

void setCaptureWaitPercent(int percent) {
  if (ModuleProgress* wait = getModuleProgress()) wait->setPercent(percent);
}

void hideCaptureWait() {
  if (ModuleProgress* wait = getModuleProgress()) wait->hide();
}

// Returns 1 when no conflict was noticed and 0 otherwise. Components get their medium first, as
// the comparison along the pipes reads the finished values.
int checkConnectionMedia(mvkNetErfassung& capture) {
  int result = 1;
  mvkReportUtil* messages = getNetReportList();
  auto derive = [&](mvkNetBauteil* part) {
    const std::size_t before = messages ? messages->getCount() : 0;
    part->deriveMedium();
    // A new entry in the report list is taken as the sign that deriving failed. Without a list
    // only the pipe comparison below can turn the result to 0.
    if (messages && messages->getCount() != before) result = 0;
  };
  for (const auto& component : capture.components) {
    mvkNetBauteil* part = connectionsPart(component.get());
    if (part->getType() != kTwVerbraucher && part->getType() != kTwMischer &&
        part->getType() != kTwWassererwaermer)
      derive(part);
  }
  // The three types left out above get their turn here if their medium is still open, after the
  // other components have had theirs. The second round retries what the first left open.
  for (int round = 0; round < 2; ++round)
    for (const auto& component : capture.components) {
      mvkNetBauteil* part = connectionsPart(component.get());
      if (part->medium == 0 || part->medium == kTwUnbekannt) derive(part);
    }
  for (const auto& component : capture.components) {
    mvkNetBauteil* pipe = connectionsPart(component.get());
    if (!pipe->isRohr()) continue;
    for (mvkNetBauteil* n : pipe->neighbours) {
      if (!n || n->medium == 0 || n->medium == kTwUnbekannt || n->getType() == kTwWassererwaermer ||
          n->getType() == kTwMischer || n->getConnectionCount() != 2)
        continue;
      // Media are compared as bit sets: 1 and 3 share a bit and pass, 1 and 2 share none, so the
      // pipe is marked. A pipe whose medium is still 0 fails against any neighbour compared here.
      if ((pipe->medium & n->medium) == 0) {
        connectionsMarker(pipe->getCenter());
        result = 0;
      }
    }
  }
  return result;
}

// On kTwOk the capture holds only components of correct subnets, in the order of the subnet walk.
// The wait window is left open for the caller to hide.
int findConnections(mvkNetErfassung& capture) {
  showCaptureWait(langText("Suche Verbindungen der Bauteile..."), 0);
  const double unit = getDrawingUnit(false, kVarsDrawing);
  int total = 0;
  std::vector<mvkNetComponent*> all;
  for (const auto& component : capture.components) {
    total += connectionsPart(component.get())->getConnectionCount();
    all.push_back(component.get());
  }
  // Also keeps the percentages below from dividing by zero.
  if (total == 0) return kTwFailed;
  mvkNetCells cells;
  mvkNetErfassung::makeSearchCells(unit, all, cells, capture.extents);
  // A flag A left set from before would keep its component out of the pairing.
  for (mvkNetComponent* component : all) component->setFlagA(0);

  double radius = 1.0;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("TW_SUCHRADIUS", &radius, kVarsDrawing);
  // The search radius is scaled by the drawing unit: 0.5 at a unit of 10 links points less than 5
  // apart.
  const double tolerance = radius * unit;
  int done = 0;
  for (const auto& cell : cells)
    pairCellConnections(cell->components, tolerance, done, [&] {
      // Multiplied in 64 bits, because 30 million connections times 100 would no longer fit an
      // int.
      setCaptureWaitPercent(static_cast<int>(static_cast<int64_t>(done) * 100 / total));
    });

  int errors = 0;
  // Runs over the full list before keepSubnets, while the faulty components still exist and can be
  // reported.
  for (mvkNetComponent* component : all) errors += connectionsCheck(connectionsPart(component));
  mvkNetErfassung::deleteCells(cells);
  showCaptureWait(langText("Netze prüfen..."), static_cast<int>(static_cast<int64_t>(done) * 100 / total));

  std::vector<mvkNetBauteil*> correct;
  // Capture fails only when no subnet is correct. With at least one, the error count is not used,
  // and work goes on with the correct part.
  if (collectCorrectSubnets(capture, correct) == 0) {
    char count[160] = {};
    std::string text;
    if (errors == 1)
      text = moduleResourceText(kConnectionsOneErrorText);
    else if (errors > 1) {
      std::snprintf(count, sizeof count, moduleResourceText(kConnectionsErrorsText).c_str(), errors);
      text = count;
    } else {
      text = moduleResourceText(kConnectionsNothingCorrectText);
    }
    CadEditorCallStub(text + "\n" + moduleResourceText(kConnectionsNoNetText) + "\n");  // the command line
    capture.writeAllToDrawing();
    return kTwFailed;
  }
  keepSubnets(capture, correct);
  for (const auto& component : capture.components) {
    mvkNetBauteil* part = connectionsPart(component.get());
    // Pipes are left out, so their slot index still tells at which connection a neighbour sits.
    if (!part->isRohr()) connectionsPackNeighbours(part);
  }
  for (const auto& component : capture.components)
    connectionsPart(component.get())->removeUnconnectedAnschluesse();
  // A media conflict does not end the capture by itself: OK carries on with the network as linked,
  // and Cancel is returned as kTwFailed.
  if (checkConnectionMedia(capture) != 1 &&
      mvkMessageBox(moduleResourceText(kConnectionsMediaText), os::MB_OKCANCEL) == os::IDCANCEL) {
    capture.writeAllToDrawing();
    return kTwFailed;
  }
  return kTwOk;
}

// Forming a linked gas network into segments, flow paths and installations, and settling which
// outlets are linked to an inlet.
#include "GasModuleServices.h"
#include "GasTecListe.h"
#include "mvkGasAusgang.h"
#include "mvkGasNetContainer.h"

#include "MarvekLib.h"
#include "cad/Database.h"

#include <algorithm>

namespace fuelnet {

namespace {

// Creates an object by its class name and hands it over only if it really is a T. On a wrong type
// the object stays with the first pointer and is destroyed on return; the caller gets null.
template <class T>
std::unique_ptr<T> createFormationObject(const std::string& className) {
  std::unique_ptr<mvkNetObject> made = createObjectByName(className);
  auto* typed = dynamic_cast<T*>(made.get());
  if (!typed) return nullptr;
  // Released only after the cast has succeeded, so exactly one pointer owns the object at the end.
  made.release();
  return std::unique_ptr<T>(typed);
}

// An empty string stands for "no partner"; a null component and outlets other than gas outlets
// give it too.
std::string formationPartnerHandle(const mvkNetBauteil* component) {
  const auto* outlet = dynamic_cast<const mvkGasAusgang*>(component);
  return outlet ? outlet->getPartnerHandle() : std::string();
}

}  // namespace

// Opens a segment that tracing_ owns until finishSegment. The raw pointer stays valid when the
// vector grows, since only the owning pointers move. Null if the configured class cannot be
// created.
mvkNetTeilstrecke* mvkGasNetContainer::newSegment() {
  std::unique_ptr<mvkNetTeilstrecke> segment = createFormationObject<mvkNetTeilstrecke>(segmentClass);
  if (!segment) return nullptr;
  tracing_.push_back(std::move(segment));
  return tracing_.back().get();
}

// Moves ownership from tracing_ to the network; the emptied slot is erased afterwards. A segment
// that is not open, such as one already finished, is ignored.
void mvkGasNetContainer::finishSegment(mvkNetTeilstrecke* segment) {
  auto it = std::find_if(tracing_.begin(), tracing_.end(), [&](const auto& s) { return s.get() == segment; });
  if (it == tracing_.end()) return;
  addTeilstrecke(std::move(*it));
  tracing_.erase(it);
}

// An inlet can be fed by one outlet only, so a partner handle claimed by two outlets is ambiguous,
// and all its claimants are unlinked, not just the later ones. With partner handles 1F, 1F and 2A
// the first two outlets lose their link and the third keeps it. The user gets one hint, however
// many handles are affected.
void mvkGasNetContainer::resolveOutlets(std::vector<mvkNetAusgang*>& outlets) {
  std::vector<std::string> ambiguous;
  for (mvkNetAusgang* a : outlets)
    for (mvkNetAusgang* b : outlets) {
      if (a == b) continue;
      const std::string handle = formationPartnerHandle(a);
      // Empty handles are left out, or two unlinked gas outlets would count as a clash. The search
      // in the list keeps a handle from being entered twice.
      if (!handle.empty() && handle == formationPartnerHandle(b) &&
          std::find(ambiguous.begin(), ambiguous.end(), handle) == ambiguous.end())
        ambiguous.push_back(handle);
    }
  for (const std::string& handle : ambiguous)
    for (mvkNetAusgang* outlet : outlets)
      if (auto* gas = dynamic_cast<mvkGasAusgang*>(outlet); gas && gas->getPartnerHandle() == handle)
        gas->unlinkPartner();
  if (!ambiguous.empty())
    getModuleReportList().addHint(
        1, getLangText("Hinweis Erfassung"),
        getLangText("Mehrdeutige Strangverknüpfungen gefunden\n Mögliche Ursache:\n "
                    "-Netze/ Netzteile wurden durch kopieren vervielfältigt\n Abhilfe: "
                    "Die Strangein- und Ausgänge müssen neu verknüpft werden."));
}

// Sorts the components into starts, linked outlets and ends, then traces segments from each
// remaining start. Success leaves calcState at 4, which is the state before buildFliesswege.
bool mvkGasNetContainer::buildNetwork() {
  takeClassNames();
  tracing_.clear();
  mvkReportUtil& list = getModuleReportList();
  std::vector<mvkNetBauteil*> starts;
  std::vector<mvkGasAusgang*> outlets;
  // Keeps the network ends beyond this call: buildFliesswege checks them at its end for any that
  // no flow path has reached.
  secondList.clear();
  for (const auto& component : components) {
    // Flag A marks a component as already traced. A mark left from an earlier run would look like
    // a ring to traceSegment.
    component->setFlagA(0);
    if (component->isNetworkStart()) starts.push_back(component.get());
    if (auto* outlet = dynamic_cast<mvkGasAusgang*>(component.get()); outlet && outlet->hasPartners())
      outlets.push_back(outlet);
    if (component->isNetworkEnd()) secondList.push_back(component.get());
  }
  // An inlet fed from an outlet is no network start.
  for (const mvkGasAusgang* outlet : outlets) {
    const std::string partner = outlet->getPartnerHandle();
    // Such an inlet is reached through its outlet during the trace. Kept as a start, it would be
    // traced a second time.
    std::erase_if(starts, [&](const mvkNetBauteil* start) {
      return !partner.empty() && start->getHandle() == partner;
    });
  }
  if (starts.empty()) {
    list.addError(1, getLangText("Geometrie-Analyse"), getLangText("Kein Netzanfang gefunden"));
    return false;
  }
  for (mvkNetBauteil* start : starts)
    if (start->getAnschlussAnzahl() != 1) {
      list.addError(1, getLangText("Geometrie-Analyse"),
                    getLangText("Netzanfang darf nur an einem Anschluss belegt sein."), 0, 0, start);
      return false;
    }
  // Must be set before tracing: traceError lowers the state from 4 to 3, and the check in the loop
  // looks for that.
  calcState = 4;
  for (mvkNetBauteil* start : starts) {
    // A start with nothing at connection 0 forms no segment, but is no error either.
    if (!start->getNachbar(0)) continue;
    mvkNetTeilstrecke* segment = newSegment();
    // The return value alone is not enough, because a failure in a branch is dropped by the
    // recursion. It shows only in calcState.
    if (!segment || !traceSegment(segment, nullptr, start) || calcState < 4) return false;
  }
  for (const auto& component : components) component->setFlagA(0);
  for (const auto& segment : segments) segment->readFromEntity(cad::workingDatabase(), {3});
  calcState = 4;
  return true;
}

// Reports the error at the component and lowers the state. The result is always false, so a caller
// can return it directly.
bool mvkGasNetContainer::traceError(const char* text, mvkNetBauteil* component) {
  getModuleReportList().addError(1, getLangText("Geometrie-Analyse"), getLangText(text), 0, 0, component);
  if (calcState == 4) calcState = 3;
  return false;
}

// Follows the line from component to component in a loop and recurses only where a segment ends.
// For a start, a pipe and a tee, the first segment holds all three, and each occupied branch of
// the tee opens a segment of its own. "from" is the component it was reached from, null at a
// network start.
bool mvkGasNetContainer::traceSegment(mvkNetTeilstrecke* segment, mvkNetBauteil* from,
                                      mvkNetBauteil* component) {
  if (!segment || !component) return false;
  // Ends the segment at the component and traces on from each of the neighbours.
  auto endAt = [&](mvkNetBauteil* end, const std::vector<mvkNetBauteil*>& next) {
    // The closing component belongs to the segment it ends. The following segments begin at its
    // neighbours and see it only as "from".
    segment->addBauteil(end, true);
    finishSegment(segment);
    end->setFlagA(1);
    for (mvkNetBauteil* n : next)
      if (n)
        if (mvkNetTeilstrecke* branch = newSegment()) traceSegment(branch, end, n);
    return true;
  };
  while (true) {
    if (dynamic_cast<mvkNetEndbauteil*>(component)) return endAt(component, {});
    // A linked outlet carries the trace over to its partner, so the network goes on there although
    // no pipe joins the two.
    if (auto* outlet = dynamic_cast<mvkNetAusgang*>(component))
      return endAt(component, {outlet->hasPartners() ? outlet->getPartner() : nullptr});
    const bool cross = dynamic_cast<mvkNetDoppelabzweig*>(component) != nullptr;
    if (cross || dynamic_cast<mvkNetAbzweig*>(component)) {
      // The branches are the neighbours other than the one it was reached from.
      const int n = cross ? 4 : 3;
      // Stays -1 if "from" is at none of the connections; the segment then ends here with no
      // branches. Reached through connection 1, a tee gives the neighbours at 0 and 2.
      int at = -1;
      for (int i = 0; i < n && at < 0; ++i)
        if (component->getNachbar(i) == from) at = i;
      std::vector<mvkNetBauteil*> next;
      for (int i = 0; at >= 0 && i < n; ++i)
        if (i != at) next.push_back(component->getNachbar(i));
      return endAt(component, next);
    }
    // A change of dimension closes the segment as well, with the one neighbour on the far side as
    // its continuation.
    if (component->isDimensionChange()) return endAt(component, {component->getOtherNachbar(from)});
    segment->addBauteil(component, true);
    component->setFlagA(1);
    mvkNetBauteil* next = component->getOtherNachbar(from);
    // The line stops at a component that is neither an end component nor an outlet.
    if (!next) return traceError(" Unzulässiges Endbauteil gefunden! ", component);
    // Running into a component already traced means that the line closes a ring or that another
    // inlet has been there before.
    if (next->getFlagA())
      return traceError(
          " Unzulässige Situation am Bauteil gefunden! Mögliche Ursachen:\n -vermaschte "
          "Netzsituation\n -mehrere Strangeingänge am Netz",
          next);
    from = component;
    component = next;
  }
}

// Builds one flow path per segment with a network end by walking back towards the start, then
// links the segments in flow direction. Needs the segments and the secondList of buildNetwork;
// success sets calcState to 5.
bool mvkGasNetContainer::buildFliesswege() {
  takeClassNames();
  mvkReportUtil& list = getModuleReportList();
  std::vector<mvkNetTeilstrecke*> all;
  for (const auto& segment : segments) all.push_back(segment.get());
  for (mvkNetTeilstrecke* terminal : all) {
    mvkNetBauteil* netEnd = terminal->getNetworkEnd();
    if (!netEnd) continue;
    // A linked outlet is no real end: the way goes on behind its partner, and the segments there
    // supply the end.
    if (auto* outlet = dynamic_cast<mvkNetAusgang*>(netEnd); outlet && outlet->hasPartners()) continue;
    // The path takes the handle of an end component if the segment has one, else that of an
    // outlet, else that of the network end itself.
    mvkNetBauteil* end = nullptr;
    for (mvkNetBauteil* c : terminal->components)
      if (!end && dynamic_cast<mvkNetEndbauteil*>(c)) end = c;
    for (mvkNetBauteil* c : terminal->components)
      if (!end && dynamic_cast<mvkNetAusgang*>(c)) end = c;
    if (!end) end = netEnd;
    std::unique_ptr<mvkNetFliessweg> path = createFormationObject<mvkNetFliessweg>(flowPathClass);
    if (!path) continue;
    path->setHandle(end->getHandle());
    path->addTeilstrecke(terminal, true);
    for (mvkNetTeilstrecke* current = terminal; current;) {
      mvkNetTeilstrecke* previous = nullptr;
      for (mvkNetTeilstrecke* s : all) {
        // A segment already on the way is no predecessor: a ring would never end.
        if (s == current || s->components.empty() ||
            std::find(path->working.begin(), path->working.end(), s) != path->working.end())
          continue;
        // Only the results 1 and 2 count as joined, and the first segment giving one is taken as
        // the predecessor.
        const int linked = s->linkFolgestrecke(current);
        if (linked == 1 || linked == 2) {
          previous = s;
          break;
        }
      }
      if (!previous) break;
      path->addTeilstrecke(previous, true);
      current = previous;
      if (mvkNetBauteil* start = current->getNetworkStart(); start && start->getAnschlussAnzahl() == 1) break;
    }
    // The walk collected the segments from the end to the start. Added as T, M, S they become S,
    // M, T, after which S gets M and M gets T as its follower.
    path->reverse();
    const std::vector<mvkNetTeilstrecke*>& way = path->selectedWay();
    // Written as i + 1 < size because size() - 1 would wrap around to a huge number for an empty
    // way.
    for (size_t i = 0; i + 1 < way.size(); ++i) way[i]->addFolgestrecke(way[i + 1]);
    addFliessweg(std::move(path));
  }
  bool unreached = false;
  // An end without an owner is taken as part of no flow path. Each one is reported singly before
  // the summary, so the user can find them all in one run.
  for (mvkNetBauteil* end : secondList)
    if (!end->getOwner()) {
      list.addError(2, getLangText("Fehler Konstruktion"),
                    gasTextWithName("Verbraucher \"%s\" ist in keinem Strömungsweg eingebunden!",
                                    end->getDisplayName()),
                    0, 0, end);
      unreached = true;
    }
  if (unreached) {
    list.addError(
        1, getLangText("Fehler Konstruktion"),
        getLangText("Es wurden Verbraucher gefunden, die nicht korrekt in den Fließwegen eingebunden "
                    "sind.\n Hier sollte ausgehend vom angezeigten Bauteil der Strömungsweg zum Eingang "
                    "zurückverfolgt werden.\n Bitte nachfolgende Fehlermeldungen prüfen."));
    return false;
  }
  calcState = 5;
  return true;
}

// Forms one installation for each distinct network start of the flow paths, in order of first
// appearance. Paths from the same start share an installation, so buildFliesswege must have run.
// Success sets calcState to 6.
bool mvkGasNetContainer::buildAnlagen() {
  takeClassNames();
  std::vector<mvkNetBauteil*> starts;
  for (const auto& path : flowPaths)
    if (mvkNetBauteil* start = path->getNetworkStart();
        start && std::find(starts.begin(), starts.end(), start) == starts.end())
      starts.push_back(start);
  if (starts.empty()) return false;
  for (mvkNetBauteil* start : starts) {
    std::unique_ptr<mvkNetAnlage> installation = createFormationObject<mvkNetAnlage>(installationClass);
    if (!installation) return false;
    installation->setHandle(start->getHandle());
    // Passes a plain pointer: the path stays owned by flowPaths, and the installation only refers
    // to it.
    for (const auto& path : flowPaths)
      if (path->getNetworkStart() == start) installation->addFliessweg(path.get());
    addAnlage(std::move(installation));
  }
  // There is a first element here, since starts was not empty and each start added an
  // installation.
  currentInstallation = installations.front().get();
  for (const auto& installation : installations) {
    installation->readFromEntity(cad::workingDatabase(), {0});
    installation->collectTeilstrecken();
    installation->collectBauteile();
  }
  std::vector<std::pair<std::string, mvkNetAnlage*>> names;
  fillAnlagenList(names);
  calcState = 6;
  return true;
}

}  // namespace fuelnet

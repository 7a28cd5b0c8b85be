// Checks of a system the calculation runs: paired valves of supply and return, the pumps' heads, the
// dimension reset, the pump of a control level.
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRunLayout.h"
#include "MvkSubStr.h"
#include "ReportUtil.h"

#include <algorithm>
#include <cfloat>
#include <utility>
#include <vector>

namespace heating {
namespace {

// The title is translated here, while the text is taken as given, so callers translate and format
// it first. The component may be null and the path number is 0 unless the message is about a whole
// path.
void checksFile(mvkNetAnlage& system, int level, const char* title, const std::string& text,
                mvkNetBauteil* component, int32_t pathNumber = 0) {
  system.getReportList()->addError(level, hzLang(title), text, pathNumber, 0, component, HUGE_VAL, HUGE_VAL,
                                   HUGE_VAL, true);
}

// A balancing valve is one of a pair only when a link joins it to a counterpart (either way); a lone
// strand valve in the return is the usual layout and has nothing to match in the supply.
bool checksUnpairedBalancingValve(const mvkNetFliessweg& path, const mvkNetBauteil& control) {
  // Other kinds of control, and a valve with a link of its own, count as paired without a search.
  if (control.typeCode != kHzStrangventil || control.getLinkedComponent()) return false;
  // The link may be stored on the counterpart alone, so the path's components are asked for one
  // that points back. Only this path is searched.
  for (const mvkNetTeilstrecke* segment : path.teilstrecken)
    for (const mvkNetBauteil* component : segment->bauteile)
      if (component != &control && component->getLinkedComponent() == &control) return false;
  return true;
}

const char* checksResetReason(int16_t result) {
  switch (result) {
    case -2:
      return "Ungültige Dimensionstabelle";
    case -3:
      return "Dimension zu groß";
    case -4:
      return "Speicherfehler";
    default:
      return "Unerwarteter Fehler";
  }
}

}  // namespace

// Each path's controls are sorted into supply and return by the side of their segment's pipe, and
// differing counts are reported. The branches with and without a run layout must come to the same
// result, so a change to one belongs in the other.
void mvkNetAnlage::checkCounterparts() {
  // Within a run each segment's control comes from the run's layout: no visit of every segment.
  RunLayout* layout = run_ && run_->fits(*this) ? run_.get() : nullptr;
  const std::vector<mvkNetBauteil*>* controls = layout ? &layout->controls() : nullptr;
  // Within a run the links of a segment's components are asked once, when a path first meets it.
  using Link = std::pair<const mvkNetBauteil*, const mvkNetBauteil*>;
  std::vector<std::vector<Link>> links(layout ? layout->segments.size() : 0);
  // Tells a segment whose links were asked and turned out empty from one not asked yet.
  std::vector<char> linksTaken(links.size(), 0);
  // Gives the answer of checksUnpairedBalancingValve from the stored links. The position must be
  // that of the path in fliesswege, since pathStart is read by it.
  auto unpaired = [&](size_t at, const mvkNetFliessweg& path, const mvkNetBauteil& control) {
    if (!layout) return checksUnpairedBalancingValve(path, control);
    if (control.typeCode != kHzStrangventil || control.getLinkedComponent()) return false;
    // The range is half open: with pathStart 0, 3, 5 the second path owns entries 3 and 4 of
    // pathSegments.
    for (uint32_t k = layout->pathStart[at]; k < layout->pathStart[at + 1]; ++k) {
      const uint32_t position = layout->pathSegments[k];
      if (!linksTaken[position]) {
        for (const mvkNetBauteil* component : layout->segments[position]->bauteile)
          if (const mvkNetBauteil* linked = component->getLinkedComponent())
            links[position].emplace_back(component, linked);
        linksTaken[position] = 1;
      }
      for (const auto& [component, linked] : links[position])
        if (component != &control && linked == &control) return false;
    }
    return true;
  };
  for (size_t at = 0; at < fliesswege.size(); ++at) {
    mvkNetFliessweg* path = fliesswege[at];
    if (!path->endBauteil || path->endBauteil->typeCode == kHzEndbauteil) continue;
    std::vector<mvkNetBauteil*> supply, back;
    auto check = [&](mvkNetTeilstrecke* segment, mvkNetBauteil* control) {
      // A path's end component may be its segment's control as well; it stands between supply and
      // return and is not counted.
      if (!control || control == path->endBauteil) return;
      // The pipe decides the side, not the control. A segment without a pipe, or with a side other
      // than 0 or 1, cannot be assigned and is left out.
      const mvkNetBauteil* pipe = segment->findComponentByType(kHzRohr);
      if (!pipe || (pipe->supplySide != 0 && pipe->supplySide != 1)) return;
      const mvkNetBauteil* counterpart = control->getLinkedComponent();
      // A counterpart belongs on the other side; one on the same side is accepted only within the
      // same segment. A control reported here is left out of the counts.
      if (counterpart && counterpart->supplySide == pipe->supplySide &&
          !segment->containsComponent(counterpart)) {
        checksFile(
            *this, 3, "Fehler Abgleich",
            hzFormatLang("Bauteil \"%s\" Nr. %d hat das Gegenbauteil \"%s\" Nr. %d nicht in der "
                         "erwarteten\nTeilstrecke Nr. %d. Überprüfung kann mittels \"Regelebenen "
                         "anzeigen\" erfolgen.\nDie Verbindung kann wiederhergestellt werden über den "
                         "Kommandozeilenbefehl \"ZUWEISEN\"",
                         control->getDisplayName().c_str(), control->number + 1,
                         counterpart->getDisplayName().c_str(), counterpart->number + 1, segment->number + 1),
            control);
        return;
      }
      if (unpaired(at, *path, *control)) return;
      (pipe->supplySide == 1 ? supply : back).push_back(control);
    };
    if (controls)
      for (uint32_t k = layout->pathStart[at]; k < layout->pathStart[at + 1]; ++k) {
        const uint32_t position = layout->pathSegments[k];
        if (mvkNetBauteil* control = (*controls)[position]) check(layout->segments[position], control);
      }
    else
      for (mvkNetTeilstrecke* segment : path->teilstrecken) check(segment, segment->regler);
    // Only the numbers are compared, not which valve belongs to which: two in the supply and one
    // in the return are reported, two and two or none at all are not.
    if (supply.size() + back.size() > 0 && supply.size() != back.size())
      checksFile(
          *this, 3, "Fehler Abgleich",
          hzFormatLang("Fließweg Nr %d: Die Anzahl der paarweisen Armaturen im Vorlauf (%d Stück)\npasst "
                       "nicht zu denen im Rücklauf (%d Stück). Bitte prüfen",
                       path->number, static_cast<int>(supply.size()), static_cast<int>(back.size())),
          nullptr, path->number);
  }
}

// The path with the highest remaining pressure through the pump's segment sets the demand. A fixed
// head is only compared with it, while a free pump receives it as its head and is calculated anew.
void mvkNetAnlage::checkPumpDesign(mvkNetBauteil* pump) {
  if (!hasPumps || teilstrecken.empty() || !pump) return;
  // In a run the paths add up their segments' packed values (taken as the segments stand, again
  // after a pump's segment changed): the same sums without a visit of every segment on every path.
  RunLayout* layout = run_ && run_->fits(*this) ? run_.get() : nullptr;
  // True while the layout's packed values match the segments; it must fall back to false whenever
  // a segment is prepared again.
  bool taken = false;
  for (mvkNetTeilstrecke* segment : teilstrecken) {
    if (segment->findComponentByType(kHzPumpe) != pump) continue;
    if (layout && !taken) layout->takeSums(), taken = true;
    // A segment that lies on no path keeps this start value and so ends in the branch for a pump
    // without demand.
    float required = -FLT_MAX;
    for (size_t at = 0; at < fliesswege.size(); ++at) {
      mvkNetFliessweg* path = fliesswege[at];
      if (!fliesswegHolds(path, segment)) continue;
      // remainingPressure reads the path's stored sums, so they are renewed first.
      if (layout)
        layout->sumPath(at, *path);
      else
        path->sumSegmentValues();
      required = std::max(required, remainingPressure(*path));
    }
    HzBerechnungsWerte values;
    pump->getCalcValues(values);
    const float weight = pump->getSpecificWeight();
    int32_t fixed = 0;
    pump->accessValue(107, &fixed, 0);
    // The demand is rounded to whole units, so 0.4 counts as none. The message appears only while
    // the pump's value21 is 0, but the segment is done either way.
    if (roundToDecimals(required, 0) <= 0) {
      if (values.value21 == 0)
        checksFile(
            *this, 3, "Fehler Pumpenauslegung",
            hzFormatLang("Die Pumpe (Bauteilnummer %ld) in Teilstrecke %ld ist zur Versorgung des Netzes "
                         "nicht nötig.\nEs kann keine Förderhöhe bestimmt werden.\nHinweis: Eine feste "
                         "Förderhöhe der Pumpe unterdrückt diese Meldung\nund führt, wenn möglich, zur "
                         "Auslegung einer anderen Pumpe.",
                         static_cast<long>(pump->number) + 1, static_cast<long>(segment->number) + 1),
            pump);
      continue;
    }
    if (fixed != 0) {
      mvkNetFliessweg* path = nullptr;
      // While another value on the pump's path is still open, the sums do not allow a comparison
      // yet.
      if (findFliesswegOf(pump, path) && path->findPumpWithoutValue()) continue;
      if (weight <= 0) continue;  // no medium: no head to compare
      double head = 0;
      pump->accessValue(108, &head, 0);
      // Pressure over specific weight is the head: 19620 over 9810 gives 2.00 m.
      const double needed = required / weight;
      // Both heads are rounded to two decimals, so a need of 2.004 m is met by 2.00 m.
      if (roundToDecimals(needed, 2) > roundToDecimals(head, 2))
        checksFile(
            *this, 3, "Fehler Pumpenauslegung",
            hzFormatLang("Fest eingestellte Pumpe Nr. %ld Förderhöhe von %.2f m ist nicht ausreichend !\n  "
                         "Mindest-Förderhöhe bei gleichbleibenden Geschwindigkeiten/Dimensionen: %.2f m.",
                         static_cast<long>(pump->number) + 1, head, needed),
            pump);
      continue;
    }
    auto* own = dynamic_cast<Pumpe*>(pump);
    if (!own || weight <= 0) continue;
    own->head = std::max(required, 0.0f) / weight;
    // The order counts: the pump works out its values from the new head, then its segment takes
    // them up, and after that the packed sums are out of date.
    own->calculate();
    segment->prepareCalculation();
    taken = false;
  }
}

// A failure does not stop the pass: the remaining components are still reset, and the result is
// false once one of them was reported.
bool mvkNetAnlage::resetDimensions() {
  bool all = true;
  for (mvkNetTeilstrecke* segment : HzSegmentsAhead(teilstrecken))
    for (mvkNetBauteil* component : segment->bauteile) {
      const auto result = static_cast<int16_t>(component->setStartDimension());
      // Results of -1 and -5 pass without a message, just like those from 0 upwards.
      if (result >= 0 || result == -1 || result == -5) continue;
      all = false;
      getReportList()->addError(
          2, hzLang("Fehler Nennweite"),
          hzLang("Fehler beim Zurücksetzen der Dimensionen:") + " " + component->getDisplayName() + " (Nr. " +
              std::to_string(component->number + 1) + ")\n -" + hzLang(checksResetReason(result)),
          0, 0, component, HUGE_VAL, HUGE_VAL, HUGE_VAL, true);
    }
  return all;
}

// Without a path the whole system is searched. The count n starts at 0, so n = 1 asks for the
// second pump of the level; null comes back when there are fewer.
mvkNetBauteil* mvkNetAnlage::findPumpAtLevel(const mvkNetFliessweg* path, int32_t level, int32_t n) const {
  const std::vector<mvkNetTeilstrecke*>& segments = path ? path->teilstrecken : teilstrecken;
  int32_t found = 0;
  for (const mvkNetTeilstrecke* segment : segments) {
    if (segment->regelEbene != level) continue;
    mvkNetBauteil* pump = segment->findComponentByType(kHzPumpe);
    if (pump && found++ == n) return pump;
  }
  return nullptr;
}

}  // namespace heating

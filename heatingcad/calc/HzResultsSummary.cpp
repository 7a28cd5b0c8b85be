// The plain-text summary of a calculated system: counts and totals, then one table per kind of
// adjustable component with its design values, and the legend of the marks.
#include "CadHelpers.h"
#include "HeizungConfig.h"
#include "HzDifferenzdruckregler.h"
#include "HzNetModel.h"
#include "HzRunLayout.h"
#include "HzStrangventil.h"
#include "HzWaermeverbraucher.h"
#include "PumpenKatalog.h"

#include <set>
#include <string>
#include <vector>

namespace heating {
namespace {

// The unmarked case returns a space, not an empty string, so the columns after the mark stay
// aligned.
const char* summaryMark(bool on) {
  return on ? "!" : " ";
}

// The call's return value is ignored: a component that writes nothing for the code leaves the text
// empty, and its column is simply blank.
std::string summaryText(mvkNetBauteil& component, int code) {
  std::string text;
  component.accessValue(code, &text, 0);
  return text;
}

// A fitting that can still be set to a smaller kv than the one it has.
bool summaryCanClose(const VentilDaten& fitting, float kv) {
  // The first table entry is the lower bound. With a first entry of 0.1, a kv of 0.3 can still
  // close and a kv of 0.1 cannot. A fitting with a missing or empty table counts as unable to
  // close.
  const VoreinstellTabelle* table = fitting.presettings;
  return table && table->count > 0 && kv > table->values[0];
}

// Accepts null, so callers can pass a path's end component or a look-up result unchecked. Both the
// type code and the class must match, otherwise the result is null.
Waermeverbraucher* summaryConsumer(mvkNetBauteil* component) {
  if (!component || component->typeCode != kHzWaermeverbraucher) return nullptr;
  return dynamic_cast<Waermeverbraucher*>(component);
}

// Counted per flow path, not per component: a valve shared by three paths adds three. The numbers
// therefore serve only as zero or non-zero tests for tables and legend and are not printed.
struct SummaryCounts {
  int consumers = 0;
  int decentral = 0;
  int valves = 0;
  int controllers = 0;
};

// Writes the whole summary in one pass over an already calculated system. It only borrows the
// system, the settings, the result lines and the layout, so all of them must outlive it.
class SummaryWriter {
 public:
  // The run layout is used only while it still fits the system, because its positions stand for
  // paths and segments. Otherwise the pointer stays null and the look-ups walk the paths
  // themselves. The result lines are dereferenced here, so the system must already have them.
  SummaryWriter(mvkNetAnlage& system, const CHeizungConfigFields& settings)
      : system_(system),
        settings_(settings),
        lines_(*system.getResultLines()),
        layout_(system.runLayout() && system.runLayout()->fits(system) ? system.runLayout() : nullptr) {}

  void write() {
    head();
    pumpLine();
    if (system_.hasPlainConsumers || system_.hasBalancingValves) {
      line("");
      line(hzLang("Übersicht über die Werte für den hydraulischen Abgleich:"));
      line("");
    }
    const SummaryCounts counts = count();
    // The system's flags open this block, but the counts choose the table, so a network with both
    // kinds of consumer gets both. The valve and controller tables below depend on their flags
    // alone and print their headings even when no row follows.
    if (system_.hasPlainConsumers || system_.hasDecentralConsumers) {
      if (counts.consumers) consumerTable();
      if (counts.decentral) decentralTable();
    }
    if (system_.hasBalancingValves) valveTable();
    if (system_.hasControllers) controllerTable();
    // Decentral consumers are left out of this test because their table prints no marks, so a
    // network holding nothing else gets no legend.
    if (counts.consumers || counts.valves || counts.controllers) {
      line("");
      line("");
      line(hzLang("Legende: !  Autorität außerhalb des angegebenen Bereichs oder"));
      // Twelve spaces match the width of "Legende: !  ", so the continuation starts under the
      // explanation's first word.
      line(std::string(12, ' ') + hzLang("geforderter kv-Wert kann nicht eingestellt werden."));
      line("         *  " + hzLang("manuell festgesetzte Dimension"));
    }
  }

 private:
  void line(const std::string& text) { addStringLine(lines_, text); }
  void dashes() { line(std::string(84, '-')); }

  void head() {
    const HzAnlageSummary& s = system_.summary;
    dashes();
    line(hzFormatLang("Ergebnisse für %s", system_.getSourceName().c_str()));
    line("");
    line("");
    line(hzLang("Rohrnetz beinhaltet: "));
    line(" -" + hzFormatLang("Fließwege:    %ld", static_cast<long>(s.pathCount)));
    line(" -" + hzFormatLang("Teilstrecken: %ld", static_cast<long>(s.segmentCount)));
    line(" -" + hzFormatLang("Bauteile:     %ld", static_cast<long>(s.componentCount)));
    line("");
    line(hzFormatLang("Maximaler Druckverlust:            %8.0f Pa", static_cast<double>(s.criticalLoss)));
    // Both wordings show the same path number; with balancing switched on, the path of largest
    // loss is also the reference for the balancing.
    line(settings_.balancing != 0
             ? hzFormatLang("- Referenzfließweg für den Abgleich: %ld", static_cast<long>(s.criticalPath))
             : hzFormatLang("- in Fließweg: %ld", static_cast<long>(s.criticalPath)));
    line("");
    line(hzFormatLang("Gesamtlänge des Rohrnetzes:        %8.2f m", static_cast<double>(s.totalLength)));
    // The volume is held in cubic metres, as updateFluidVolume leaves it, so 0.35 is printed as
    // 350.0 l.
    line(hzFormatLang("Flüssigkeitsinhalt des Rohrnetzes: %8.1f l", s.volume * 1000.0));
  }

  void pumpLine() {
    // Tested first, so a network with decentral pumps is not reported as lacking a pump. In the
    // other branch a missing source counts like one that is no riser inlet, and the notice
    // appears.
    if (system_.hasDecentralConsumers) {
      line(hzLang("Dieses Netz enthält ein dezentrales Pumpensystem."));
    } else if (!system_.hasPumps && !(system_.quelle && system_.quelle->typeCode == kHzStrangeingang)) {
      line(hzLang("Dieses Netz enthält weder eine Pumpe noch einen Strangeingang."));
      line(hzLang("Eine Pumpenauslegung kann nur bei eingebauter Pumpe erfolgen."));
    }
  }

  SummaryCounts count() const {
    SummaryCounts counts;
    for (size_t at = 0; at < system_.fliesswege.size(); ++at) {
      // The conditional selects the counter itself, and the increment then applies to it. Each
      // path adds at most one consumer, the first one found along it.
      if (const Waermeverbraucher* consumer = summaryConsumer(findOnPath(at, kHzWaermeverbraucher)))
        ++(consumer->hasDecentralPump() ? counts.decentral : counts.consumers);
      if (findOnPath(at, kHzStrangventil)) ++counts.valves;
      if (findOnPath(at, kHzDifferenzdruckregler)) ++counts.controllers;
    }
    return counts;
  }

  // The first component of the type along the path at the position.
  mvkNetBauteil* findOnPath(size_t at, uint16_t typeCode) const {
    if (layout_) return layout_->findOnPath(at, typeCode);
    return system_.fliesswege[at]->findComponentByType(typeCode, -1);
  }

  // Each path's segments in list order with their first component of the type, those with one.
  template <class Visit>
  void forEachHolding(uint16_t typeCode, Visit&& visit) const {
    // A segment shared by several paths is visited once for each of them, so visitors must drop
    // repeats themselves. Both branches keep the order of paths and of segments within a path,
    // which decides the segment number a component is listed under.
    if (!layout_) {
      for (mvkNetFliessweg* path : system_.fliesswege)
        for (mvkNetTeilstrecke* segment : path->teilstrecken)
          if (mvkNetBauteil* found = segment->findComponentByType(typeCode)) visit(*segment, found);
      return;
    }
    // The list is indexed by segment position and holds null where the type is absent. The path
    // segments are all paths' positions in one row: paths 0, 1, 2 and 0, 3 give 0, 1, 2, 0, 3, so
    // a valve in segment 0 is visited twice.
    const std::vector<mvkNetBauteil*>& first = layout_->firstOfType(typeCode);
    for (uint32_t at : layout_->pathSegments)
      if (mvkNetBauteil* found = first[at]) visit(*layout_->segments[at], found);
  }

  void consumerTable() {
    line("");
    line(hzLang("Thermostatventile und Rücklaufverschraubungen:"));
    dashes();
    // The combination search takes precedence: when it is on, the setting for the return fitting
    // has no effect on this line.
    line(hzLang(settings_.searchCombination != 0 ? "Einstellmodus: beste Kombination suchen"
                : settings_.rlvOpen != 0 ? "Einstellmodus: Rücklaufverschraubung vorrangig einstellen"
                                         : "Einstellmodus: Thermostatventil vorrangig einstellen"));
    line(
        hzLang(" HK:    in Fließweg:     V-Aut. dp-Soll:  dp-Ist:   dp-Thv:   dp-Rlv:  kv-Soll:  kv-Thv:  "
               "kv-Rlv:  kv-Ist:  Ventilstellungen:    ThV:               Rlv:"));
    line("");
    for (mvkNetFliessweg* path : system_.fliesswege) {
      // Only the path's end component is considered, and a path ending elsewhere gives no row.
      // Consumers with their own pump belong to the decentral table.
      Waermeverbraucher* c = summaryConsumer(path->endBauteil);
      if (!c || c->hasDecentralPump()) continue;
      const double authority = c->valueOf<double>(145);
      const float dpValve = c->valueOf<float>(46), dpReturn = c->valueOf<float>(47);
      const float kvRequired = c->valueOf<float>(109), kvResult = c->valueOf<float>(110);
      const float kvValve = c->valueOf<float>(111), kvReturn = c->valueOf<float>(112);
      // The limits themselves count as inside: with limits of 0.3 and 0.7, an authority of 0.5
      // stays unmarked and 0.25 is marked.
      const bool authorityOut =
          authority > settings_.thkvAuthorityMax || authority < settings_.thkvAuthorityMin;
      // Marked only when the resulting kv is too large and neither fitting can close further. For
      // a required 0.20 and a result of 0.35, the mark appears if both fittings stand at their
      // first table value, but not if one is still above it. A result below the required kv is not
      // marked.
      const bool kvOut = kvResult > kvRequired && !summaryCanClose(c->valve, kvValve) &&
                         !summaryCanClose(c->returnFitting, kvReturn);
      // Component numbers count from zero and are shown plus one, while the path number is printed
      // as stored. The actual pressure drop is the sum of both fittings: 3000 Pa and 1500 Pa show
      // as 4500 Pa.
      line(hzFormatLang(
          "%6ld %4ld (%7.2f kg/h)  %4.2f%s%6.0f Pa %6.0f Pa %6.0f Pa %6.0f Pa %7.3f  %7.3f  %7.3f  "
          "%7.3f%s %-20.20s  %-17.17s  %-17.17s",
          static_cast<long>(c->number) + 1, static_cast<long>(path->number), c->valueOf<double>(45),
          authority, summaryMark(authorityOut), c->valueOf<double>(113),
          static_cast<double>(dpValve + dpReturn), static_cast<double>(dpValve),
          static_cast<double>(dpReturn), static_cast<double>(kvRequired), static_cast<double>(kvValve),
          static_cast<double>(kvReturn), static_cast<double>(kvResult), summaryMark(kvOut),
          summaryText(*c, 35).c_str(), summaryText(*c, 25).c_str(), summaryText(*c, 26).c_str()));
    }
  }

  void decentralTable() {
    line("");
    line(hzLang("Dezentrale Heizungspumpen:"));
    dashes();
    line(hzLang(" HK:    in Fließweg:      dpPumpe-akt:   dpPumpe-max:   Drehzahl:  Hersteller:  Modell:"));
    for (mvkNetFliessweg* path : system_.fliesswege) {
      Waermeverbraucher* c = summaryConsumer(path->endBauteil);
      // Stays null for a path without a consumer, for one without its own pump and for missing
      // pump data; the row is then skipped, which also keeps the consumer pointer from being used
      // while null.
      const mvkPumpe* pump = c && c->hasDecentralPump() ? c->pumpData.getFirstPump() : nullptr;
      if (!pump) continue;
      const mvkPumpenKennlinie* curve = c->currentCurve();
      line(hzFormatLang("%6ld %4ld (%7.1f kg/h)    %6.0f Pa    %6.0f Pa    %4d 1/min  %-12.12s %s",
                        static_cast<long>(c->number) + 1, static_cast<long>(path->number),
                        c->valueOf<double>(45), c->pumpPressureAtFlow(), c->pumpMaxPressureAtFlow(),
                        curve ? curve->speed : 0, pump->getHerstellerName().c_str(), pump->name.c_str()));
    }
  }

  void valveTable() {
    line("");
    line(hzLang("Strangventile:"));
    dashes();
    line(hzLang("Nr.:  TS:   dp-Soll:  V-Aut.: kv-Soll:  kv-Ist:  VE:     Strangventil:"));
    // A valve met on several flow paths is listed once, where the first path reaches it.
    std::set<const mvkNetBauteil*> listed;
    forEachHolding(kHzStrangventil, [&](const mvkNetTeilstrecke& segment, mvkNetBauteil* component) {
      auto* valve = dynamic_cast<Strangventil*>(component);
      // The insert fails for a valve already listed, which ends the visit before a second row is
      // written.
      if (!valve || !listed.insert(valve).second) return;
      const double authority = valve->valueOf<double>(145);
      const float kvRequired = valve->valueOf<float>(119);
      const VoreinstellTabelle* table = valve->valve.presettings;
      // Here the required kv is checked against the whole table, with 0.01 of tolerance at the
      // upper end only. For a table from 0.5 to 4.0, 4.005 passes while 4.02 and 0.49 are marked.
      // Without a table nothing is marked.
      const bool kvOut =
          table && table->count > 0 &&
          (kvRequired < table->values[0] || kvRequired > table->values[table->count - 1] + 0.01f);
      const bool authorityOut =
          authority > settings_.strvAuthorityMax || authority < settings_.strvAuthorityMin;
      line(hzFormatLang("%6ld %4ld  %6.0f Pa  %4.2f%s    %7.3f  %7.3f%s %-6.6s%-80.80s",
                        static_cast<long>(valve->number) + 1, static_cast<long>(segment.number) + 1,
                        valve->valueOf<double>(121), authority, summaryMark(authorityOut),
                        static_cast<double>(kvRequired), static_cast<double>(valve->valueOf<float>(120)),
                        summaryMark(kvOut), summaryText(*valve, 35).c_str(),
                        summaryText(*valve, 27).c_str()));
    });
  }

  void controllerTable() {
    line("");
    line(hzLang("Differenzdruckregler:"));
    dashes();
    line(hzLang("Nr.:  TS:   Sollwert:   p-Abw.:  dp-Regler:  Aut.: kv-Regler: VE:"));
    std::set<const mvkNetBauteil*> listed;
    forEachHolding(kHzDifferenzdruckregler, [&](const mvkNetTeilstrecke& segment, mvkNetBauteil* component) {
      auto* found = dynamic_cast<Differenzdruckregler*>(component);
      // A component that is not the controller itself is replaced by its linked partner before the
      // check for repeats. Either one thus leads to the same single row, whose segment number is
      // that of whichever was met first.
      if (found && !found->isController())
        found = dynamic_cast<Differenzdruckregler*>(found->getLinkedComponent());
      if (!found || !found->isController() || !listed.insert(found).second) return;
      line(hzFormatLang("%6ld %4ld  %6.0f Pa  %4.0f Pa   %6.0f Pa   %4.2f    %7.3f   %s",
                        static_cast<long>(found->number) + 1, static_cast<long>(segment.number) + 1,
                        static_cast<double>(found->valueOf<float>(103)),
                        static_cast<double>(found->valueOf<float>(125)), found->valueOf<double>(140),
                        found->valueOf<double>(145), static_cast<double>(found->valueOf<float>(127)),
                        summaryText(*found, 35).c_str()));
    });
  }

  mvkNetAnlage& system_;
  const CHeizungConfigFields& settings_;
  std::vector<std::string>& lines_;
  // Null when no fitting layout exists; findOnPath and forEachHolding then search the paths
  // directly.
  mvkNetAnlage::RunLayout* layout_;
};

}  // namespace

void mvkNetAnlage::buildResultsSummary() {
  // Static because the writer keeps a reference to the settings, and used when no configuration is
  // available.
  static const CHeizungConfigFields defaults;
  const CHeizungConfig* settings = getHeizungConfig();
  SummaryWriter(*this, settings ? static_cast<const CHeizungConfigFields&>(*settings) : defaults).write();
}

}  // namespace heating

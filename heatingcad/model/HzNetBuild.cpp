// The network build: from the linked components of the capture to systems, segments, levels and flow
// paths, checked and prepared for the calculation.
#include "EntityUtil.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzSubsystem12.h"
#include "NetCapture.h"
#include "PipeMedium.h"
#include "PtrChain.h"
#include "ReportUtil.h"
#include "cad/ResBuf.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>

using heating::mvkNetAnlage;
using heating::mvkNetBauteil;
using heating::mvkNetFliessweg;
using heating::mvkNetTeilstrecke;

namespace {

// Turns the captured parts into systems, segments, levels and flow paths and readies them for
// calculation. analyseGeometry forms the network and prepareNetwork checks and completes it; build
// runs them in that order and stops at the first failure. formSegments starts a system at each
// source and heat exchanger, and a SegmentWalk cuts the neighbour graph into segments, consuming a
// set of unwalked parts that the systems share. The first entry of fliesswege holds the segments
// for the container, so real flow paths begin at index 1. Failures go to the report list, and
// several of them also set calcState to kNothing.
void buildSetCalcState(int32_t state) {
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = state;
}

// Keeps the capture's order and leaves out entries that are not mvkNetBauteil. The pointers are
// borrowed: the capture still owns the parts.
std::vector<mvkNetBauteil*> buildCapturedParts(const mvkNetErfassung& capture) {
  std::vector<mvkNetBauteil*> parts;
  parts.reserve(capture.components.size());
  for (const auto& component : capture.components)
    if (auto* part = dynamic_cast<mvkNetBauteil*>(component.get())) parts.push_back(part);
  return parts;
}

// The entity layer (group 8) the component's data list names.
std::string buildLayerOf(const mvkNetBauteil* part) {
  // A null part or a part without a data list gives an empty layer name, so formSegments may pass
  // an empty neighbour slot.
  const RESBUFCLASS* list = part ? part->getXData() : nullptr;
  for (const cad::ResBuf* item = list ? list->Get() : nullptr; item; item = item->next())
    if (item->restype == 8) return item->asText();
  return {};
}

// The search is case-sensitive and matches anywhere in the name: "HZ_VL_1" counts as supply,
// "HZ_RL_1" does not.
bool buildIsSupplyLayer(const std::string& layer) {
  return layer.find("VL") != std::string::npos || layer.find("VORLAUF") != std::string::npos;
}

std::string buildUpper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char of an umlaut can have.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Messages "Fehler Nennweite" of the adoption of the neighbours' dimensions; -5 and -1 are none.
void buildAdoptDimensions(const std::vector<mvkNetBauteil*>& parts, mvkReportUtil& messages) {
  for (mvkNetBauteil* part : parts) {
    const int code = part->adoptDimension();
    if (code >= 0 || code == -5 || code == -1) continue;
    std::string text = heating::hzLang("Bauteil") + " " + part->getDisplayName() + ": ";
    switch (code) {
      case -6:
        text +=
            heating::hzLang("Netzberechnung nicht möglich wegen fehlerhafter Querverbindung(en)!") + "\n" +
            heating::hzLang(
                "Prüfen Sie Ihre Zeichnung (kürzeste Leitungen kleiner als Suchradius ?),\nreduzieren Sie "
                "ggf. den Suchradius und erfassen dann das Netz neu.");
        break;
      case -3:
        text += heating::hzLang("Dimension zu groß");
        break;
      case -2:
        text += heating::hzLang("Ungültige Dimensionstabelle");
        break;
      // Reached by -4 and by codes below -6, since the other values are handled above or skipped
      // before the switch.
      default:
        text += heating::hzLang("Unerwarteter Fehler");
        break;
    }
    messages.addError(1, heating::hzLang("Fehler Nennweite"), text, 0, 0, part);
  }
}

// The components not yet walked.
using WalkRemaining = std::unordered_set<const mvkNetBauteil*>;

// The segment walk of one system: the current run, the components not yet walked, the progress.
class SegmentWalk {
 public:
  // Both references must outlive the walk. total is the part count before the first system took
  // any, so the percentage runs over the whole build rather than over one system.
  SegmentWalk(mvkNetAnlage& system, WalkRemaining& remaining, size_t total)
      : system_(system), remaining_(remaining), total_(total) {}

  // The parts of the segment being gathered, in walking order. formSegments puts the start in
  // first, so the first segment closed begins with the source.
  std::vector<mvkNetBauteil*> run;

  // The walk of one side (m 1 supply, 0 return) from the seed.
  void walk(mvkNetBauteil* seed, int m) {
    // Parts from which a new run still has to begin. Each pass takes one and follows a single line
    // of neighbours until something ends the segment.
    PtrChain frontier;
    if (seed) frontier.AddUnique(seed);
    for (;;) {
      // Reported before the exit test, so the last pass can still show 100 once nothing remains.
      progress();
      if (remaining_.empty() || frontier.IsEmpty()) return;
      auto* e = static_cast<mvkNetBauteil*>(frontier.GetFirst());
      frontier.Remove(e);
      // A queued part may have been reached from another side in the meantime, for example in a
      // loop. Without this test it would land in a second segment.
      if (!remaining_.count(e)) continue;
      // The part that opens a run is taken whatever its type. The tests below look at the parts
      // that follow it.
      take(e, m);
      bool ended = false;
      while (!ended) {
        mvkNetBauteil* n = nullptr;
        // The first unwalked neighbour continues the run. Parts already taken are out of
        // remaining_, which keeps the walk from turning back.
        for (mvkNetBauteil* next : e->neighbours)
          if (next && remaining_.count(next)) {
            n = next;
            break;
          }
        // A dead end: what has been gathered so far still becomes a segment.
        if (!n) {
          close();
          break;
        }
        const uint16_t type = n->typeCode;
        if (type == heating::kHzTStueck || type == heating::kHzTStueckKreuz ||
            type == heating::kHzAnbindeverteiler) {
          // The branching part is the last one of the segment that reaches it. Its unwalked
          // neighbours are queued, and each opens a run of its own: a tee reached from A with B
          // and C free leads to two new runs.
          take(n, m);
          close();
          pushNeighbours(n, frontier);
          ended = true;
        } else if (n->isNetworkEnd()) {
          // The run is not closed at the end component. throughReturnSide carries it on, so one
          // segment holds the way into the consumer and the way out.
          take(n, m == 1 ? -1 : 0);
          throughReturnSide(n, m, frontier);
          ended = true;
        } else if (n->isHeatExchanger()) {
          // Closing before and after gives the exchanger a segment holding nothing but itself. Its
          // neighbours are not queued, so this walk does not cross over to its other circuit.
          close();
          n->supplySide = m == 1 ? -1 : 0;
          run.push_back(n);
          close();
          // From the supply side the exchanger stays in remaining_, so the return walk can find it
          // again and give it a segment there too. The return side then removes it.
          if (m == 0) remaining_.erase(n);
          ended = true;
        } else if (n->valuesSet) {
          take(n, m);
          close();
          pushNeighbours(n, frontier);
          ended = true;
        } else {
          take(n, m);
        }
        // Records the side the walk came from as an index into the part's own neighbours: with
        // neighbours {x, e} the inlet is 1. If e is not listed there, the old index stays.
        const auto at = std::find(n->neighbours.begin(), n->neighbours.end(), e);
        if (at != n->neighbours.end()) n->inletIndex = static_cast<int16_t>(at - n->neighbours.begin());
        e = n;
      }
    }
  }

  // An empty run makes no segment, so closing twice in a row does no harm; the exchanger branch
  // relies on this.
  void close() {
    if (run.empty()) return;
    system_.createTeilstrecke(run);
    run.clear();
  }

 private:
  // Setting the side, joining the run and leaving remaining_ belong together. A part left in
  // remaining_ would be walked again.
  void take(mvkNetBauteil* part, int side) {
    part->supplySide = side;
    run.push_back(part);
    remaining_.erase(part);
  }

  void pushNeighbours(const mvkNetBauteil* part, PtrChain& frontier) {
    for (mvkNetBauteil* next : part->neighbours)
      if (next && remaining_.count(next)) frontier.AddUnique(next);
  }

  // From an end component on into the return side, up to the next component that ends a segment.
  void throughReturnSide(mvkNetBauteil* end, int m, PtrChain& frontier) {
    // The search starts at the end component itself, which the caller has already taken into the
    // run.
    mvkNetBauteil* from = end;
    for (;;) {
      mvkNetBauteil* x = nullptr;
      for (mvkNetBauteil* next : from->neighbours) {
        if (!next) continue;
        // Meeting the source ends the search through these neighbours. With no part found before
        // it, the segment is closed here.
        if (next == system_.quelle) break;
        if (remaining_.count(next)) {
          x = next;
          break;
        }
      }
      if (!x) break;
      // A part with values set is not taken into this segment. On the return walk it is queued to
      // open the next run; on the supply walk it stays in remaining_ for the return walk to reach
      // from the source. A further end component is passed through even if its values are set.
      if (x->valuesSet && !x->isNetworkEnd()) {
        if (m == 0) frontier.AddUnique(x);
        break;
      }
      take(x, 0);
      from = x;
    }
    close();
  }

  // Updates the display only when the whole percentage changes. With 8 parts and 5 remaining, 3 *
  // 100 / 8 gives 37. shown_ starts at -1 so that the first value, even 0, is shown.
  void progress() {
    if (total_ == 0) return;
    const int percent = static_cast<int>((total_ - remaining_.size()) * 100 / total_);
    if (percent == shown_) return;
    shown_ = percent;
    hzUi().setWaitProgress(percent);
  }

  mvkNetAnlage& system_;
  WalkRemaining& remaining_;
  size_t total_;
  int shown_ = -1;
};

}  // namespace

// Sorts the parts into starts, exchangers and ends, walks one system per start, then removes empty
// segments and links the parts to theirs. It fails without a source or without any segment. Parts
// the walks did not reach do not fail it; analyseGeometry looks for unreached ends afterwards.
bool mvkNetContainer::formSegments() {
  endBauteile.clear();
  mvkNetErfassung* capture = getHzNetErfassung();
  const std::vector<mvkNetBauteil*> parts =
      capture ? buildCapturedParts(*capture) : std::vector<mvkNetBauteil*>{};
  std::vector<mvkNetBauteil*> starts;
  std::vector<mvkNetBauteil*> exchangers;
  for (mvkNetBauteil* part : parts) {
    part->segment = nullptr;  // a segment of an earlier build is gone
    if (part->isNetworkStart()) {
      if (part->typeCode == heating::kHzStrangeingang) {
        std::string link;
        // An inlet with a valid link begins no system of its own. It stays among the remaining
        // parts, so another system's walk can still take it.
        part->accessValue(77, &link, 0);
        // Fed through its linked strand outlet.
        if (isValidHandle(link)) continue;
        std::string none;
        part->accessValue(78, &none, 0);
        part->writeToEntity();
      }
      starts.push_back(part);
    } else if (part->isHeatExchanger()) {
      exchangers.push_back(part);
    } else if (part->isNetworkEnd()) {
      endBauteile.push_back(part);
    }
  }
  // One set for all systems: a part goes to the system that reaches it first.
  WalkRemaining remaining(parts.begin(), parts.end());
  const size_t total = remaining.size();

  // Tested before the exchangers are added, so a net with exchangers but no source fails here.
  if (starts.empty()) {
    buildSetCalcState(CHeizungConfig::kNothing);
    getReportList()->addError(
        1, heating::hzLang("Fehler Netzgeometrie"),
        heating::hzLang("Im erfassten Netz befindet sich kein gültiges Startbauteil!\nLösen Sie ggf. eine "
                        "bestehende Verbindung des Strangeingangs mit einem Ausgang."));
    return false;
  }
  // The exchangers come after the sources. By then the source walks have taken what they could
  // reach, and the free neighbours of an exchanger are the side it feeds.
  starts.insert(starts.end(), exchangers.begin(), exchangers.end());
  for (mvkNetBauteil* start : starts) {
    auto* system = new mvkNetAnlage();
    anlagen.push_back(system);
    system->quelle = start;
    double supply = 0, ret = 0;
    start->accessValue(68, &supply, 0);
    start->accessValue(69, &ret, 0);
    // Both values start at 0, so a start that supplies neither also counts as having no spread.
    if (std::fabs(supply - ret) <= 0.01) {
      double kelvin = 343.15;
      start->accessValue(66, &kelvin, 0);
      kelvin = 328.15;
      start->accessValue(67, &kelvin, 0);
      start->edit(nullptr);
    }
    start->supplySide = 1;
    SegmentWalk walk(*system, remaining, total);
    // The walk does not take the start itself. It is put into the run and removed from the set
    // here, so that the neighbours cannot lead back into it.
    walk.run.push_back(start);
    remaining.erase(start);
    // Read again because edit may have changed the temperatures. A failed read leaves the system's
    // own value in place.
    if (start->accessValue(68, &supply, 0)) system->supplyTemperature = static_cast<float>(supply);
    if (start->accessValue(69, &ret, 0)) system->returnTemperature = static_cast<float>(ret);

    mvkNetBauteil* seedSupply = nullptr;
    mvkNetBauteil* seedReturn = nullptr;
    if (start->isHeatExchanger() && start->getConnections().size() == 4) {
      std::vector<mvkNetBauteil*> free;
      for (mvkNetBauteil* next : start->neighbours)
        if (next && remaining.count(next)) free.push_back(next);
      // Fewer than two free sides seed no walk: what stays unreached is reported below.
      if (free.size() >= 2) {
        // With free sides {A, B}, B is the supply if its layer says so; otherwise A is, also when
        // neither layer gives a hint.
        const bool secondSupplies = buildIsSupplyLayer(buildLayerOf(free.back()));
        seedSupply = secondSupplies ? free.back() : free.front();
        seedReturn = secondSupplies ? free.front() : free.back();
      }
    } else {
      // Needs two neighbour slots, though either may be null: the layer is then empty and the walk
      // gets no seed. If the first layer does not name the supply, slot 1 is taken as supply.
      const bool firstSupplies = buildIsSupplyLayer(buildUpper(buildLayerOf(start->neighbours[0])));
      seedSupply = firstSupplies ? start->neighbours[0] : start->neighbours[1];
      seedReturn = firstSupplies ? start->neighbours[1] : start->neighbours[0];
    }
    // The supply goes first: it runs through the end components into the return and leaves the
    // exchangers for the second walk.
    walk.walk(seedSupply, 1);
    walk.walk(seedReturn, 0);
    adoptSegments(*system);
  }

  if (fliesswege.empty()) fliesswege.push_back(new mvkNetFliessweg());
  std::vector<mvkNetTeilstrecke*>& segments = fliesswege.front()->teilstrecken;
  for (auto it = segments.begin(); it != segments.end();) {
    mvkNetTeilstrecke* segment = *it;
    if (segment->bauteile.empty()) {
      // The systems list the same segment pointers, so these entries must go before the delete or
      // they would dangle.
      for (mvkNetAnlage* system : anlagen)
        system->teilstrecken.erase(
            std::remove(system->teilstrecken.begin(), system->teilstrecken.end(), segment),
            system->teilstrecken.end());
      delete segment;
      it = segments.erase(it);
      continue;
    }
    // A part held by two segments, as an exchanger can be, ends up with the later one in list
    // order.
    for (mvkNetBauteil* part : segment->bauteile) part->segment = segment;
    ++it;
  }
  if (segments.empty()) {
    buildSetCalcState(CHeizungConfig::kNothing);
    getReportList()->addError(
        1, heating::hzLang("Fehler Netzgeometrie"),
        heating::hzLang("Im erfassten Netz konnten keine Teilstrecken gebildet werden."));
    return false;
  }
  return true;
}

bool mvkNetContainer::formFliesswege() {
  HzSystemOperations* operations = getHzSystemOperations();
  if (!operations) return false;
  // Stops at the first system that fails; later systems then get no flow paths.
  for (mvkNetAnlage* system : anlagen) {
    const bool formed = operations->buildFliesswege(*system);
    // The paths of a failed system are the container's too.
    collectFliesswege(*system);
    if (!formed) return false;
  }
  return true;
}

void mvkNetContainer::collectFliesswege(mvkNetAnlage& system) {
  if (fliesswege.empty()) fliesswege.push_back(new mvkNetFliessweg());
  for (mvkNetFliessweg* path : system.fliesswege) {
    if (std::find(fliesswege.begin(), fliesswege.end(), path) != fliesswege.end()) continue;
    // The number equals the index in fliesswege. With the segment holder at index 0, the first
    // real path gets 1. Paths already listed are skipped above and keep their number.
    path->number = static_cast<int32_t>(fliesswege.size());
    fliesswege.push_back(path);
  }
}

// The steps depend on their order: the holder path must exist before the real ones are collected,
// and ends can be tested only once the segments have been formed.
bool mvkNetContainer::analyseGeometry() {
  clear();
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture) {
    getReportList()->addError(1, "Fehler Konstruktion", "Keine Bauteile vorhanden!");
    buildSetCalcState(CHeizungConfig::kNothing);
    return false;
  }
  capture->unhighlightAll();
  fliesswege.push_back(new mvkNetFliessweg());
  if (!formSegments()) return false;
  if (!orderByLevel()) return false;
  if (!formFliesswege()) return false;

  bool unreached = false;
  for (mvkNetBauteil* end : endBauteile) {
    // formSegments resets segment to null for every part and sets it again for parts in a segment,
    // so null here means that no segment holds this consumer.
    if (end->segment) continue;
    unreached = true;
    getReportList()->addError(2, heating::hzLang("Fehler Konstruktion"),
                              heating::hzFormatLang("Verbraucher \"%s\" ist in keinem Fließweg eingebunden!",
                                                    end->getDisplayName().c_str()),
                              0, 0, end);
  }
  if (unreached) {
    getReportList()->addError(
        1, heating::hzLang("Fehler Konstruktion"),
        heating::hzLang(
            "Es wurden Verbraucher gefunden, die nicht korrekt in den Fließwegen eingebunden sind.\n "
            "Hier sollte ausgehend vom angezeigten Bauteil der Fließweg zum Eingang zurückverfolgt "
            "werden.\n Bitte nachfolgende Fehlermeldungen prüfen."));
    buildSetCalcState(CHeizungConfig::kNothing);
    return false;
  }
  return true;
}

// Needs a finished analyseGeometry; without a capture or paths it returns null at once. Otherwise
// it returns the first system, or null when the mixer check fails, no system exists or no fluid
// data are loaded.
mvkNetAnlage* mvkNetContainer::prepareNetwork() {
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture || fliesswege.empty()) return nullptr;
  for (mvkNetTeilstrecke* segment : fliesswege.front()->teilstrecken) segment->takePipeRecord();
  capture->checkNominalDiameters();
  buildAdoptDimensions(buildCapturedParts(*capture), *getReportList());
  prepareCalculation();
  sortAnlagen();
  sortFliesswege();
  assignTeeSegments();

  bool mixers = false;
  int counter = 1;
  for (mvkNetAnlage* system : anlagen) system->loadZusatzmaterial();
  if (HzSystemOperations* operations = getHzSystemOperations())
    for (mvkNetAnlage* system : anlagen) {
      operations->scanComponentKinds(*system);
      operations->analyseControlLevels(*system);
      operations->orderFliesswege(*system, counter);
      if (system->hasMixers) mixers = true;
    }
  // The check covers the paths of all systems, so one run is enough as soon as any system has
  // mixers.
  if (mixers && !checkMixers()) {
    buildSetCalcState(CHeizungConfig::kNothing);
    return nullptr;
  }
  showReportMarks();
  currentAnlage = anlagen.empty() ? nullptr : anlagen.front();
  buildSetCalcState(currentAnlage ? CHeizungConfig::kCaptured : CHeizungConfig::kNothing);

  const CPipeMedium* medium = getHzPipeMedium();
  if (medium && medium->GetMediumCount() > 0) {
    // Without a list to fill, this call just gives unnamed systems their names.
    fillAnlagenList(nullptr);
    return currentAnlage;
  }
  getReportList()->addError(1, heating::hzLang("Fehler Fluiddaten"),
                            heating::hzLang("Es konnten keine Fluiddaten geladen werden!"));
  return nullptr;
}

bool mvkNetContainer::build() {
  return analyseGeometry() && prepareNetwork() != nullptr;
}

// The gas-flow-monitor balancing run.
#include "GasGSAbgleich.h"

#include "GasHydraulik.h"
#include "GasModuleHooks.h"
#include "GasNetzWege.h"
#include "GasTypFall.h"
#include "mvkGasAnlage.h"
#include "mvkGasBauteile.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"
#include "mvkGasTeilstrecke.h"

#include "CtrString.h"
#include "Format.h"
#include "LogList.h"
#include "ModulePaths.h"
#include "os/ShellFolders.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace fuelnet {

namespace {

bool gasHaeltMonitor(const mvkNetBauteil* component) {
  return isGasKlasse(component, "mvkGasGS") ||
         (isGasKlasse(component, "mvkGasDruckregler") && component->hasGasstroemungswaechter());
}

// The index of the segment of each monitor on the selected way, in way order.
std::vector<size_t> gasMonitorStrecken(const mvkNetFliessweg& flowPath) {
  std::vector<size_t> found;
  for (size_t i = 0; i < flowPath.working.size(); ++i)
    for (const mvkNetBauteil* component : flowPath.working[i]->components)
      if (gasHaeltMonitor(component)) found.push_back(i);
  return found;
}

// One partial flow path per monitor: the one of monitor j runs from the start through the segment of
// monitor j + 1, the last over the whole way, so each monitor is balanced once.
std::vector<std::unique_ptr<mvkGasFliessweg>> gasTeilwege(const mvkNetFliessweg& flowPath) {
  const std::vector<size_t> monitors = gasMonitorStrecken(flowPath);
  std::vector<std::unique_ptr<mvkGasFliessweg>> parts;
  for (size_t j = 0; j < monitors.size(); ++j) {
    const size_t end = j + 1 < monitors.size() ? monitors[j + 1] : flowPath.working.size() - 1;
    auto part = std::make_unique<mvkGasFliessweg>(flowPath.getOwner());
    part->setNumber(flowPath.getNumber());
    for (size_t i = 0; i <= end; ++i) part->addTeilstrecke(flowPath.working[i], false);
    parts.push_back(std::move(part));
  }
  return parts;
}

// Partial flow paths share the segments they have in common. A segment calculated for one of them with
// its log open keeps its inputs (closing flow, flow mode, extra height, inlet and operating pressure, size,
// what it reads of the segments beside it, and the state its shut-off devices carry from one calculation
// to the next), the results its calculation leaves on it, on its shut-off devices and hands its following
// segments, and its log bytes; another calculation of it with the same inputs takes them instead of
// calculating again. The size steps of a logged partial flow path share the same way; each step drops
// what the segments it changed, their neighbours and their feeding segment kept. Every component is
// calculated again by the flow paths' calculation after the balancing.
class GasAbgleichStrecken final : public GasStreckenRechner {
 public:
  explicit GasAbgleichStrecken(mvkGasNetContainer& container)
      : container_(container),
        dynamic_(container.getEinstellungen().kinDruck != 0),
        oevgw_(container.getEinstellungen().verfahren == kGasOevgw) {
    container_.streckenRechner = this;
  }
  ~GasAbgleichStrecken() override { container_.streckenRechner = nullptr; }
  GasAbgleichStrecken(const GasAbgleichStrecken&) = delete;
  GasAbgleichStrecken& operator=(const GasAbgleichStrecken&) = delete;

  void berechne(mvkNetTeilstrecke& segment) override {
    CLogList& log = getLogList();
    CLog* gs = log.enabled ? log.find("GS") : nullptr;
    const bool logging = gs && gs->open && gs->file;
    mvkGasTeilstrecke* gas = segment.asGasStrecke();
    if (logging && !gas) durchgang_.offen = false;
    if (!gas || (!logging && !stufen_)) {
      segment.checkDesign();
      return;
    }
    const Eingaben& inputs = eingaben(*gas);
    if (logging && durchgang_.offen) durchgang_.gelesen.push_back({gas, inputs});
    std::vector<Gerechnet>& kept = strecke(*gas).kept;
    // The last segment is calculated: the balance reads its monitor's own record.
    for (const Gerechnet& entry : kept)
      if (entry.inputs == inputs && gas != ende_) {
        zurueck(*gas, entry);
        if (logging) std::fwrite(entry.text.data(), 1, entry.text.size(), gs->file.get());
        return;
      }
    if (!logging) {
      segment.checkDesign();
      merken(*gas, behalten(kept, inputs));
      return;
    }
    // Calculated with its log lines caught: the bytes the log writes, then handed on to the log.
    char* bytes = nullptr;
    size_t size = 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> caught(open_memstream(&bytes, &size), std::fclose);
    if (!caught) {
      segment.checkDesign();
      return;
    }
    gs->file.swap(caught);
    segment.checkDesign();
    gs->file.swap(caught);
    caught.reset();
    const std::unique_ptr<char, void (*)(void*)> owned(bytes, std::free);
    Gerechnet& entry = behalten(kept, inputs);
    entry.text.assign(bytes ? bytes : "", bytes ? size : 0);
    merken(*gas, entry);
    std::fwrite(entry.text.data(), 1, entry.text.size(), gs->file.get());
  }

  // While a logged partial flow path is sized up its calculations (without log) are shared as well.
  void stufen(bool on) { stufen_ = on; }

  // A logged calculation of the partial flow path begins: what each segment's calculation reads is noted.
  void durchgang() {
    durchgang_.gelesen.clear();
    durchgang_.offen = true;
    durchgang_.schluss = {};
  }

  // The logged calculation just made was the partial flow path's last: its balance with what it was made
  // at, for a partial flow path after it that is the same.
  void abgeschlossen(const mvkNetFliessweg& part, const mvkNetBauteil& monitor, int flowPathNumber,
                     double closing, double pressure, double loss) {
    durchgang_.schluss = {&monitor, flowPathNumber, bits(closing), bits(pressure), loss, part.selectedWay()};
    durchgang_.offen = false;
  }

  // A partial flow path the same as the one balanced last (segments, monitor, closing flow, pressure), its
  // calculation ending without a size step, where every segment would read what it read in that one's last
  // calculation and holds what that calculation left on it, its shut-off devices and the segments after
  // it: calculating it changes nothing and gives the same balance and log. That balance, else none.
  std::optional<double> wiederholung(const mvkNetFliessweg& part, const mvkNetBauteil& monitor,
                                     int flowPathNumber, double closing, double pressure) {
    const Durchgang::Schluss& last = durchgang_.schluss;
    const auto& way = part.selectedWay();
    if (last.monitor != &monitor || last.flowPath != flowPathNumber || last.closing != bits(closing) ||
        last.pressure != bits(pressure) || !(last.loss <= pressure) || last.way != way ||
        durchgang_.gelesen.size() != way.size())
      return std::nullopt;
    for (size_t i = 0; i < way.size(); ++i) {
      mvkGasTeilstrecke* gas = way[i] ? way[i]->asGasStrecke() : nullptr;
      if (!gas || durchgang_.gelesen[i].first != gas) return std::nullopt;
      const Eingaben& inputs = eingaben(*gas);
      if (!(inputs == durchgang_.gelesen[i].second)) return std::nullopt;
      const std::vector<Gerechnet>& kept = strecke(*gas).kept;
      const auto entry = std::find_if(kept.begin(), kept.end(),
                                      [&inputs](const Gerechnet& e) { return e.inputs == inputs; });
      if (entry == kept.end() || !haelt(*gas, *entry)) return std::nullopt;
    }
    return last.loss;
  }

  // The partial flow path calculated next.
  void teilweg(const mvkNetFliessweg& part) {
    ende_ = part.selectedWay().empty() || !part.selectedWay().back()
                ? nullptr
                : part.selectedWay().back()->asGasStrecke();
  }

  // The sizes of the partial flow path's segments, before it is sized up.
  static std::vector<int32_t> groessen(const mvkNetFliessweg& part) {
    std::vector<int32_t> sizes;
    for (mvkNetTeilstrecke* segment : part.selectedWay()) {
      const mvkGasTeilstrecke* gas = segment ? segment->asGasStrecke() : nullptr;
      sizes.push_back(gas ? gas->nennweite : 0);
    }
    return sizes;
  }

  // The partial flow path was sized up: a segment whose size changed keeps nothing, nor do its
  // neighbours and the segment feeding it (their fittings' losses read its size). What its shut-off
  // devices were sized to while stepping is among a segment's inputs.
  void vergessen(const mvkNetFliessweg& part, const std::vector<int32_t>& before) {
    const auto& way = part.selectedWay();
    for (size_t i = 0; i < way.size(); ++i) {
      mvkGasTeilstrecke* gas = way[i] ? way[i]->asGasStrecke() : nullptr;
      if (!gas) continue;
      if (i < before.size() && before[i] == gas->nennweite) continue;
      vergiss(gas);
      if (i > 0) vergiss(way[i - 1] ? way[i - 1]->asGasStrecke() : nullptr);
      for (mvkNetTeilstrecke* neighbour : gas->neighbours)
        if (neighbour) vergiss(neighbour->asGasStrecke());
    }
  }

 private:
  struct Eingaben {
    uint64_t flow = 0, mode = 0, height = 0, inlet = 0, pressure = 0, sizes = 0;
    // Of each segment beside it: what its fittings and reducers read (velocity, dynamic pressure,
    // diameter, size).
    std::vector<uint64_t> beside;
    // Of each shut-off device: its size and meter mark from its last calculation, its meter's type.
    std::vector<int32_t> devices;
    bool operator==(const Eingaben&) const = default;
  };
  // A shut-off device of a segment. Cocks, gate valves and thermal shut-off devices size themselves (by
  // the segment's size) only in flow modes 0 and 2, while a partial flow path is sized up, and keep that
  // size at the closing flow; one at a meter takes the meter's size and keeps its mark.
  struct Absperrung {
    mvkGasHahn* cock = nullptr;
    mvkGasSchieber* gate = nullptr;
    mvkGasTAE* device = nullptr;
    const mvkGasZaehler* meter = nullptr;  // at its connection 1
  };
  // What a device's calculation leaves on it (a later calculation reads the size index and mark).
  struct Geraetestand {
    int32_t sizeIndex = 0, nennweite = 0, meterMark = 0, variantFlag = 0;
    uint8_t pipesOnly = 0;
    bool operator==(const Geraetestand&) const = default;
  };
  // What a calculation hands a following segment.
  struct Weitergabe {
    mvkGasTeilstrecke* next = nullptr;
    double uebergangsverlust = 0.0, eingangsdruck = 0.0, kinAenderung = 0.0, staudruck = 0.0, w = 0.0;
  };
  struct Gerechnet {
    Eingaben inputs;
    std::array<double, 18> values{};
    int32_t nennweite = 0, festeNennweite = 0;
    std::vector<Weitergabe> handed;
    std::vector<Geraetestand> devices;
    std::string text;
  };

  // The logged calculation of a partial flow path under way or made last: each segment with what it read.
  struct Durchgang {
    struct Schluss {
      const mvkNetBauteil* monitor = nullptr;
      int flowPath = 0;
      uint64_t closing = 0, pressure = 0;
      double loss = 0.0;
      std::vector<mvkNetTeilstrecke*> way;
    };
    std::vector<std::pair<const mvkGasTeilstrecke*, Eingaben>> gelesen;
    bool offen = false;
    Schluss schluss;
  };

  // Whether the segment, its shut-off devices and its following segments hold to the bit what the kept
  // calculation left on them.
  bool haelt(mvkGasTeilstrecke& segment, const Gerechnet& entry) {
    const auto fields = felder(segment);
    for (size_t i = 0; i < fields.size(); ++i)
      if (bits(*fields[i]) != bits(entry.values[i])) return false;
    if (segment.nennweite != entry.nennweite || segment.festeNennweite != entry.festeNennweite) return false;
    const std::vector<Absperrung>& devices = absperrungen(segment);
    if (devices.size() != entry.devices.size()) return false;
    for (size_t i = 0; i < devices.size(); ++i)
      if (!(stand(devices[i]) == entry.devices[i])) return false;
    for (const Weitergabe& handed : entry.handed) {
      const mvkGasTeilstrecke& next = *handed.next;
      if (bits(next.uebergangsverlust) != bits(handed.uebergangsverlust) ||
          bits(next.eingangsdruck) != bits(handed.eingangsdruck))
        return false;
      if (dynamic_ && (bits(next.staudruck) != bits(handed.staudruck) || bits(next.w) != bits(handed.w) ||
                       bits(next.kinAenderung) != bits(handed.kinAenderung)))
        return false;
    }
    return true;
  }

  // What is known of a segment: its kept calculations, its shut-off devices, the segments beside it.
  struct Strecke {
    std::vector<Gerechnet> kept;
    std::vector<Absperrung> devices;
    bool devicesKnown = false;
    std::vector<const mvkGasTeilstrecke*> beside;
    bool besideKnown = false;
  };

  // Asked several times in a row for the same segment: the last one is at hand.
  Strecke& strecke(const mvkGasTeilstrecke& segment) {
    if (&segment != letzte_) {
      letzteStrecke_ = &strecken_[&segment];
      letzte_ = &segment;
    }
    return *letzteStrecke_;
  }

  void vergiss(const mvkGasTeilstrecke* segment) {
    if (const auto known = strecken_.find(segment); known != strecken_.end()) known->second.kept.clear();
  }

  // The segment's cocks, gate valves and thermal shut-off devices (asked once a segment).
  const std::vector<Absperrung>& absperrungen(const mvkGasTeilstrecke& segment) {
    Strecke& known = strecke(segment);
    if (!known.devicesKnown) {
      known.devicesKnown = true;
      for (mvkNetBauteil* component : segment.components) {
        Absperrung found{gasTypFall<mvkGasHahn>(component), gasTypFall<mvkGasSchieber>(component),
                         gasTypFall<mvkGasTAE>(component), nullptr};
        if (!found.cock && !found.gate && !found.device) continue;
        found.meter = GetZaehlerAmAnschluss(1, component);
        known.devices.push_back(found);
      }
    }
    return known.devices;
  }

  static Geraetestand stand(const Absperrung& entry) {
    if (entry.cock)
      return {entry.cock->sizeIndex, entry.cock->nennweite, entry.cock->meterCock, entry.cock->variantFlag,
              entry.cock->pipesOnly};
    if (entry.device)
      return {entry.device->sizeIndex, entry.device->nennweite, entry.device->meterDevice,
              entry.device->variantFlag, entry.device->pipesOnly};
    return {entry.gate->sizeIndex, entry.gate->nennweite, 0, 0, 0};
  }

  static void setzen(const Absperrung& entry, const Geraetestand& state) {
    if (entry.cock) {
      entry.cock->sizeIndex = state.sizeIndex;
      entry.cock->nennweite = state.nennweite;
      entry.cock->meterCock = state.meterMark;
      entry.cock->variantFlag = state.variantFlag;
      entry.cock->pipesOnly = state.pipesOnly;
    } else if (entry.device) {
      entry.device->sizeIndex = state.sizeIndex;
      entry.device->nennweite = state.nennweite;
      entry.device->meterDevice = state.meterMark;
      entry.device->variantFlag = state.variantFlag;
      entry.device->pipesOnly = state.pipesOnly;
    } else {
      entry.gate->sizeIndex = state.sizeIndex;
      entry.gate->nennweite = state.nennweite;
    }
  }

  static uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

  // Read into one kept record (a copy is made only of what is kept): every calculation of a partial
  // flow path reads them for each of its segments.
  const Eingaben& eingaben(const mvkGasTeilstrecke& segment) {
    Eingaben& inputs = eingabe_;
    inputs.flow = bits(container_.fixedFlow);
    inputs.mode = static_cast<uint32_t>(container_.fixedFlowMode);
    inputs.height = bits(segment.zusatzHoehe);
    inputs.inlet = bits(segment.eingangsdruck);
    inputs.pressure = bits(segment.betriebsdruck);
    inputs.sizes = (static_cast<uint64_t>(static_cast<uint32_t>(segment.nennweite)) << 32) |
                   static_cast<uint32_t>(segment.festeNennweite);
    inputs.beside.clear();
    inputs.devices.clear();
    for (const mvkGasTeilstrecke* other : daneben(segment))
      inputs.beside.insert(inputs.beside.end(),
                           {bits(other->w), bits(other->staudruck), bits(other->innendurchmesser),
                            static_cast<uint64_t>(static_cast<uint32_t>(other->nennweite))});
    for (const Absperrung& entry : absperrungen(segment)) {
      const Geraetestand state = stand(entry);
      inputs.devices.insert(inputs.devices.end(),
                            {state.sizeIndex, state.meterMark, entry.meter ? entry.meter->meterType : -1});
    }
    return inputs;
  }

  // The segments beside it whose fields its calculation reads (asked once a segment): the one behind a
  // reducer's outlet, those at a tee's or cross's connections under ÖVGW, the following ones while the
  // dynamic pressure is on (their velocity is calculated from their diameter).
  const std::vector<const mvkGasTeilstrecke*>& daneben(const mvkGasTeilstrecke& segment) {
    Strecke& known = strecke(segment);
    if (known.besideKnown) return known.beside;
    known.besideKnown = true;
    std::vector<const mvkGasTeilstrecke*>& found = known.beside;
    auto add = [&found, &segment](const mvkGasTeilstrecke* other) {
      if (other && other != &segment && std::find(found.begin(), found.end(), other) == found.end())
        found.push_back(other);
    };
    auto at = [](const mvkNetBauteil& component, int index) {
      const mvkNetBauteil* neighbour = component.getNachbar(index);
      return neighbour ? gasStreckeOf(*neighbour) : nullptr;
    };
    for (const mvkNetBauteil* component : segment.components) {
      if (!component) continue;
      if (gasTypFall<const mvkGasUebergang>(component)) add(at(*component, 1));
      if (oevgw_ &&
          (gasTypFall<const mvkGasAbzweig>(component) || gasTypFall<const mvkGasDoppelabzweig>(component)))
        for (int i = 0; i < component->getAnschlussAnzahl(); ++i) add(at(*component, i));
    }
    if (dynamic_)
      for (const mvkNetTeilstrecke* next : segment.neighbours) add(next ? next->asGasStrecke() : nullptr);
    return found;
  }

  // Every field the segment's calculation sets on the segment itself.
  static std::array<double*, 18> felder(mvkGasTeilstrecke& s) {
    return {&s.rauhigkeit,
            &s.innendurchmesser,
            &s.aussendurchmesser,
            &s.rohrreibung,
            &s.apparat,
            &s.armatur,
            &s.einzel,
            &s.hoehendruck,
            &s.gsVerlust,
            &s.zaehlerVerlust,
            &s.w,
            &s.reynolds,
            &s.lambda,
            &s.lambdaLd,
            &s.staudruck,
            &s.R,
            &s.eingangsdruck,
            &s.zetaSumme};
  }

  // A few inputs per segment are kept (the closing flows of the monitors behind it, while sizing up).
  static Gerechnet& behalten(std::vector<Gerechnet>& kept, const Eingaben& inputs) {
    auto same = std::find_if(kept.begin(), kept.end(),
                             [&inputs](const Gerechnet& entry) { return entry.inputs == inputs; });
    if (same != kept.end()) kept.erase(same);
    if (kept.size() >= 6) kept.erase(kept.begin());
    Gerechnet& entry = kept.emplace_back();
    entry.inputs = inputs;
    return entry;
  }

  void merken(mvkGasTeilstrecke& segment, Gerechnet& entry) {
    entry.handed.clear();
    const auto fields = felder(segment);
    for (size_t i = 0; i < fields.size(); ++i) entry.values[i] = *fields[i];
    entry.nennweite = segment.nennweite;
    entry.festeNennweite = segment.festeNennweite;
    entry.devices.clear();
    for (const Absperrung& device : absperrungen(segment)) entry.devices.push_back(stand(device));
    for (mvkNetTeilstrecke* neighbour : segment.neighbours)
      if (mvkGasTeilstrecke* next = neighbour ? neighbour->asGasStrecke() : nullptr)
        entry.handed.push_back({next, next->uebergangsverlust, next->eingangsdruck, next->kinAenderung,
                                next->staudruck, next->w});
  }

  // The calculation's results back on the segment, its shut-off devices and its following segments, as
  // calculating again sets them (the dynamic pressure's fields only when it is on).
  void zurueck(mvkGasTeilstrecke& segment, const Gerechnet& entry) {
    const auto fields = felder(segment);
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = entry.values[i];
    segment.nennweite = entry.nennweite;
    segment.festeNennweite = entry.festeNennweite;
    const std::vector<Absperrung>& devices = absperrungen(segment);
    for (size_t i = 0; i < devices.size() && i < entry.devices.size(); ++i)
      setzen(devices[i], entry.devices[i]);
    for (const Weitergabe& handed : entry.handed) {
      if (dynamic_) {
        handed.next->staudruck = handed.staudruck;
        handed.next->w = handed.w;
        handed.next->kinAenderung = handed.kinAenderung;
      }
      handed.next->uebergangsverlust = handed.uebergangsverlust;
      handed.next->eingangsdruck = handed.eingangsdruck;
    }
    for (mvkNetBauteil* component : segment.components)
      if (component) component->setFlagB();
    segment.setFlagB();
  }

  mvkGasNetContainer& container_;
  const bool dynamic_;
  const bool oevgw_;
  const mvkGasTeilstrecke* ende_ = nullptr;
  bool stufen_ = false;
  std::unordered_map<const mvkGasTeilstrecke*, Strecke> strecken_;
  const mvkGasTeilstrecke* letzte_ = nullptr;
  Strecke* letzteStrecke_ = nullptr;
  Durchgang durchgang_;
  Eingaben eingabe_;
};

double gasSchliessdurchfluss(const mvkNetBauteil* monitor) {
  if (const auto* gs = dynamic_cast<const mvkGasGS*>(monitor)) return gs->getSchliessdurchfluss();
  if (const auto* regler = dynamic_cast<const mvkGasDruckregler*>(monitor))
    return regler->monitorNominalFlow * regler->closingFactor;
  return 0.0;
}

double gasAbgleichVerlust(mvkGasFliessweg& part) {
  part.checkDesign();
  return part.getDruckaenderung(0) - part.getEndGSVerlust(0);
}

bool gasOrdnerBeschreibbar(const std::string& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK) == 0;
}

std::string gasAbgleichLogDatei(const std::string& folder, const mvkNetBauteil& monitor, int flowPathNumber) {
  return folder + CStringFormat("GS Nr%d FL Nr%d.log", monitor.getNumber(), flowPathNumber);
}

// The monitor's log of the partial flow path's next calculation (kept whole, made at its close); false
// when no folder can take it.
bool gasAbgleichLogOeffnen(const std::string& folder, const mvkNetBauteil& monitor, int flowPathNumber) {
  if (folder.empty()) return false;
  CLogList& log = getLogList();
  log.enabled = true;
  log.Open("GS", gasAbgleichLogDatei(folder, monitor, flowPathNumber), true);
  log.WriteLine("GS", "%s", "\n\n///////////////////Anfang GS-Abgleich///////////////////////////");
  log.WriteLine("GS", "\nGasströmungswächter Nr. %d Strömungsweg Nr. %d", monitor.getNumber(),
                flowPathNumber);
  log.WriteLine("GS", "%s", "\n");
  return true;
}

// With `keep` false the log is dropped: its calculation was not the last.
void gasAbgleichLogSchliessen(double loss, double pressure, bool keep) {
  CLogList& log = getLogList();
  if (keep) {
    log.WriteLine("GS", "%s", "\n\nDruckverlustbilanz gesamt:");
    log.WriteLine("GS", "\nDruckverlust: %.0f\nReglerdruck: %.0f", loss, pressure);
    log.WriteLine("GS", "%s", "\n\n//////////////////Ende GS-Abgleich//////////////////////////////");
  }
  log.Close("GS", keep);
  log.enabled = false;
}

// The partial flow path calculated at the monitor's closing flow and sized up until its loss is within
// the pressure; its balance.
double gasTeilwegRechnen(mvkGasFliessweg& part, mvkGasNetContainer& container, const mvkNetBauteil& monitor,
                         int flowPathNumber, double pressure, double closing, GasAbgleichStrecken& shared,
                         const std::string& logFolder) {
  // The first calculation is logged: when it needs no size step, the logged one after it would compute
  // the same again (same sizes, same flow), so it stands for that one.
  bool logged = gasAbgleichLogOeffnen(logFolder, monitor, flowPathNumber);
  shared.durchgang();
  double loss = gasAbgleichVerlust(part);
  if (loss > pressure) {
    if (logged) gasAbgleichLogSchliessen(loss, pressure, false);
    container.fixedFlowMode = 2;
    shared.stufen(logged);
    while (loss > pressure) {
      const std::vector<int32_t> sizes = GasAbgleichStrecken::groessen(part);
      const bool stepped = GasNennweiteErhoehen(&part);
      shared.vergessen(part, sizes);
      if (!stepped) break;
      loss = gasAbgleichVerlust(part);
    }
    shared.stufen(false);
    container.fixedFlowMode = 1;
    logged = gasAbgleichLogOeffnen(logFolder, monitor, flowPathNumber);
    shared.durchgang();
    loss = gasAbgleichVerlust(part);
  }
  if (logged) {
    gasAbgleichLogSchliessen(loss, pressure, true);
    shared.abgeschlossen(part, monitor, flowPathNumber, closing, pressure, loss);
  }
  return loss;
}

void gasTeilwegAbgleichen(mvkGasFliessweg& part, mvkGasNetContainer& container,
                          const mvkNetFliessweg& flowPath, int way, mvkGasAnlage* anlage,
                          GasAbgleichStrecken& shared, const std::string& logFolder) {
  container.fixedFlowMode = 0;
  container.fixedFlow = 0.0;
  part.setFlagA(0);
  mvkNetBauteil* monitor = part.getVorgeschalteterGS();
  if (!monitor) return;
  const double closing = gasSchliessdurchfluss(monitor);
  if (!(closing > 0.0)) return;
  shared.teilweg(part);
  container.fixedFlow = closing;
  const double pressure = std::min(part.getEndDruck(0), 2300.0);
  container.fixedFlowMode = 1;
  // The same partial flow path as the one before (the last two of a way whose last monitor is in its last
  // segment): its log stands, when it was written, and so does its balance.
  std::optional<double> loss = shared.wiederholung(part, *monitor, flowPath.getNumber(), closing, pressure);
  if (loss && ::access(gasAbgleichLogDatei(logFolder, *monitor, flowPath.getNumber()).c_str(), W_OK) != 0)
    loss.reset();
  if (!loss)
    loss = gasTeilwegRechnen(part, container, *monitor, flowPath.getNumber(), pressure, closing, shared,
                             logFolder);
  if (!anlage) return;
  CGsAbgleich record;
  record.reglerdruck = pressure;
  record.druckverlust = *loss;
  record.fliesswegNummer = flowPath.getNumber();
  record.weg = flowPath.isRing() ? way : -1;
  if (isGasKlasse(monitor, "mvkGasGS"))
    record.gs = monitor;
  else
    record.regler = monitor;
  anlage->addGsAbgleich(record);
}
}  // namespace

std::string GasAbgleichLogOrdner() {
  std::string folder = getModulePaths().moduleFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (gasOrdnerBeschreibbar(folder)) return folder;
  const std::string data = os::GetLocalAppDataFolder();
  if (data.empty()) return {};
  const std::string stem = getModulePaths().moduleStem.empty() ? "FuelNetCad" : getModulePaths().moduleStem;
  folder = data + "/Marvek/" + stem + "/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return gasOrdnerBeschreibbar(folder) ? folder : std::string();
}

void GasGSAbgleich() {
  mvkNetAnlage* anlage = GasAktuelleAnlage();
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!anlage || !container) return;
  GasWaitHooks& wait = gasWait();
  if (wait.show)
    wait.show(CStringFormat(CtrString::translate("%s:\nGS-Abgleich..."), anlage->getName().c_str()));
  if (wait.progress) wait.progress(0);
  const size_t count = anlage->flowPaths.size();
  GasAbgleichStrecken shared(*container);
  // Found (and made) once: the balancing writes thousands of logs into it.
  const std::string logFolder = GasAbgleichLogOrdner();
  for (size_t i = 0; i < count; ++i) {
    if (wait.progress) wait.progress(static_cast<int>(i * 100 / count));
    mvkNetFliessweg* flowPath = anlage->flowPaths[i];
    if (!flowPath) continue;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      for (const auto& part : gasTeilwege(*flowPath))
        gasTeilwegAbgleichen(*part, *container, *flowPath, way, dynamic_cast<mvkGasAnlage*>(anlage), shared,
                             logFolder);
    }
  }
  container->fixedFlowMode = 0;
  container->fixedFlow = 0.0;
  if (wait.progress) wait.progress(100);
}

}  // namespace fuelnet

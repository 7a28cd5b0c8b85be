// The gas-flow-monitor balancing run.
#include "GasGSAbgleich.h"

#include "GasHydraulik.h"
#include "GasModuleHooks.h"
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
// and what it reads of the segments beside it), the results its calculation leaves on it and hands its
// following segments, and its log bytes; another calculation of it with the same inputs takes them
// instead of calculating again. The size steps of a logged partial flow path share the same way; each
// step drops what the segments it changed, their neighbours and the segments with shut-off devices kept.
// Every component is calculated again by the flow paths' calculation after the balancing.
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
    if (!gas || (!logging && !stufen_)) {
      segment.checkDesign();
      return;
    }
    const Eingaben inputs = eingaben(*gas);
    std::vector<Gerechnet>& kept = kept_[gas];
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
  // neighbours and the segment feeding it (their fittings' losses read its size); nor does a segment
  // whose cocks or shut-off devices were sized again at the stepping's flow.
  void vergessen(const mvkNetFliessweg& part, const std::vector<int32_t>& before) {
    const auto& way = part.selectedWay();
    for (size_t i = 0; i < way.size(); ++i) {
      mvkGasTeilstrecke* gas = way[i] ? way[i]->asGasStrecke() : nullptr;
      if (!gas) continue;
      if (i < before.size() && before[i] == gas->nennweite && !mitAbsperrung(*gas)) continue;
      kept_.erase(gas);
      if (i > 0) kept_.erase(way[i - 1] ? way[i - 1]->asGasStrecke() : nullptr);
      for (mvkNetTeilstrecke* neighbour : gas->neighbours)
        if (neighbour) kept_.erase(neighbour->asGasStrecke());
    }
  }

 private:
  struct Eingaben {
    uint64_t flow = 0, mode = 0, height = 0, inlet = 0, pressure = 0, sizes = 0;
    // Of each segment beside it: what its fittings and reducers read (velocity, dynamic pressure,
    // diameter, size).
    std::vector<uint64_t> beside;
    bool operator==(const Eingaben&) const = default;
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
    std::string text;
  };

  // Cocks, gate valves and thermal shut-off devices are sized at the flow while a partial flow path is
  // sized up, and keep that size at the closing flow (asked once a segment).
  bool mitAbsperrung(const mvkGasTeilstrecke& segment) {
    const auto [known, added] = absperrung_.try_emplace(&segment, false);
    if (added)
      for (const mvkNetBauteil* component : segment.components)
        if (gasTypFall<const mvkGasHahn>(component) || gasTypFall<const mvkGasSchieber>(component) ||
            gasTypFall<const mvkGasTAE>(component))
          known->second = true;
    return known->second;
  }

  static uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

  Eingaben eingaben(const mvkGasTeilstrecke& segment) {
    Eingaben inputs{bits(container_.fixedFlow),
                    static_cast<uint32_t>(container_.fixedFlowMode),
                    bits(segment.zusatzHoehe),
                    bits(segment.eingangsdruck),
                    bits(segment.betriebsdruck),
                    (static_cast<uint64_t>(static_cast<uint32_t>(segment.nennweite)) << 32) |
                        static_cast<uint32_t>(segment.festeNennweite),
                    {}};
    for (const mvkGasTeilstrecke* other : daneben(segment))
      inputs.beside.insert(inputs.beside.end(),
                           {bits(other->w), bits(other->staudruck), bits(other->innendurchmesser),
                            static_cast<uint64_t>(static_cast<uint32_t>(other->nennweite))});
    return inputs;
  }

  // The segments beside it whose fields its calculation reads (asked once a segment): the one behind a
  // reducer's outlet, those at a tee's or cross's connections under ÖVGW, the following ones while the
  // dynamic pressure is on (their velocity is calculated from their diameter).
  const std::vector<const mvkGasTeilstrecke*>& daneben(const mvkGasTeilstrecke& segment) {
    const auto [known, added] = daneben_.try_emplace(&segment);
    if (!added) return known->second;
    std::vector<const mvkGasTeilstrecke*>& found = known->second;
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

  void merken(mvkGasTeilstrecke& segment, Gerechnet& entry) const {
    entry.handed.clear();
    const auto fields = felder(segment);
    for (size_t i = 0; i < fields.size(); ++i) entry.values[i] = *fields[i];
    entry.nennweite = segment.nennweite;
    entry.festeNennweite = segment.festeNennweite;
    for (mvkNetTeilstrecke* neighbour : segment.neighbours)
      if (mvkGasTeilstrecke* next = neighbour ? neighbour->asGasStrecke() : nullptr)
        entry.handed.push_back({next, next->uebergangsverlust, next->eingangsdruck, next->kinAenderung,
                                next->staudruck, next->w});
  }

  // The calculation's results back on the segment and its following segments, as calculating again sets
  // them (the dynamic pressure's fields only when it is on).
  void zurueck(mvkGasTeilstrecke& segment, const Gerechnet& entry) const {
    const auto fields = felder(segment);
    for (size_t i = 0; i < fields.size(); ++i) *fields[i] = entry.values[i];
    segment.nennweite = entry.nennweite;
    segment.festeNennweite = entry.festeNennweite;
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
  std::unordered_map<const mvkGasTeilstrecke*, std::vector<Gerechnet>> kept_;
  std::unordered_map<const mvkGasTeilstrecke*, bool> absperrung_;
  std::unordered_map<const mvkGasTeilstrecke*, std::vector<const mvkGasTeilstrecke*>> daneben_;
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

// The monitor's log of the partial flow path's next calculation (kept whole, made at its close); false
// when no folder can take it.
bool gasAbgleichLogOeffnen(const std::string& folder, const mvkNetBauteil& monitor, int flowPathNumber) {
  if (folder.empty()) return false;
  CLogList& log = getLogList();
  log.enabled = true;
  log.Open("GS", folder + CStringFormat("GS Nr%d FL Nr%d.log", monitor.getNumber(), flowPathNumber), true);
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
  // The first calculation is logged: when it needs no size step, the logged one after it would compute
  // the same again (same sizes, same flow), so it stands for that one.
  bool logged = gasAbgleichLogOeffnen(logFolder, *monitor, flowPath.getNumber());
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
    logged = gasAbgleichLogOeffnen(logFolder, *monitor, flowPath.getNumber());
    loss = gasAbgleichVerlust(part);
  }
  if (logged) gasAbgleichLogSchliessen(loss, pressure, true);
  if (!anlage) return;
  CGsAbgleich record;
  record.reglerdruck = pressure;
  record.druckverlust = loss;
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

// The gas-flow-monitor balancing run.
#include "GasGSAbgleich.h"

#include "GasHydraulik.h"
#include "GasModuleHooks.h"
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

// Partial flow paths share the segments they have in common: at the same closing flow a shared segment
// logs the same lines each time. Every segment is still calculated (its results and those it hands its
// neighbours stay what they were); a segment whose inputs (closing flow, flow mode, sizes) and whose
// results on every logged value (its own and each component's record) are those of a kept calculation
// takes that calculation's log bytes instead of formatting them again.
class GasAbgleichStrecken final : public GasStreckenRechner {
 public:
  explicit GasAbgleichStrecken(mvkGasNetContainer& container) : container_(container) {
    container_.streckenRechner = this;
  }
  ~GasAbgleichStrecken() override { container_.streckenRechner = nullptr; }
  GasAbgleichStrecken(const GasAbgleichStrecken&) = delete;
  GasAbgleichStrecken& operator=(const GasAbgleichStrecken&) = delete;

  void berechne(mvkNetTeilstrecke& segment) override {
    CLogList& log = getLogList();
    CLog* gs = log.enabled ? log.find("GS") : nullptr;
    mvkGasTeilstrecke* gas = segment.asGasStrecke();
    if (!gs || !gs->open || !gs->file || !gas) {
      segment.checkDesign();
      return;
    }
    std::vector<Gerechnet>& kept = kept_[gas];
    Gerechnet* same = nullptr;
    for (Gerechnet& entry : kept)
      if (std::memcmp(&entry.flow, &container_.fixedFlow, sizeof(double)) == 0 &&
          entry.mode == container_.fixedFlowMode)
        same = &entry;
    if (same) {
      log.enabled = false;
      segment.checkDesign();
      log.enabled = true;
      ergebnisse(*gas, values_);
      if (values_.size() == same->values.size() &&
          std::memcmp(values_.data(), same->values.data(), values_.size() * sizeof(double)) == 0) {
        std::fwrite(same->text.data(), 1, same->text.size(), gs->file.get());
        return;
      }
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
    std::string text(bytes ? bytes : "", bytes ? size : 0);
    std::fwrite(text.data(), 1, text.size(), gs->file.get());
    if (!same) {
      // A few closing flows per segment are kept.
      if (kept.size() >= 4) kept.erase(kept.begin());
      same = &kept.emplace_back();
      same->flow = container_.fixedFlow;
      same->mode = container_.fixedFlowMode;
    }
    ergebnisse(*gas, same->values);
    same->text = std::move(text);
  }

 private:
  struct Gerechnet {
    double flow = 0.0;
    int32_t mode = 0;
    std::vector<double> values;
    std::string text;
  };

  // Every value the segment's and its components' log lines are made of, compared bit for bit.
  static void ergebnisse(const mvkGasTeilstrecke& segment, std::vector<double>& values) {
    values.assign({static_cast<double>(segment.nennweite),
                   segment.innendurchmesser,
                   segment.rauhigkeit,
                   segment.betriebsdruck,
                   segment.R,
                   segment.w,
                   segment.reynolds,
                   segment.lambda,
                   segment.lambdaLd,
                   segment.staudruck,
                   segment.rohrreibung,
                   segment.apparat,
                   segment.armatur,
                   segment.einzel,
                   segment.zetaSumme,
                   segment.hoehendruck,
                   segment.gsVerlust,
                   segment.zaehlerVerlust,
                   segment.zusatzHoehe,
                   static_cast<double>(segment.festeNennweite)});
    for (const mvkNetBauteil* component : segment.components) {
      GasCalcRecord record;
      const bool has = component && component->getCalcRecord(&record);
      values.insert(values.end(), {has ? 1.0 : 0.0, record.reibung, record.apparat1, record.apparat2,
                                   record.einzel, record.zeta, record.reynolds, record.innendurchmesser});
    }
  }

  mvkGasNetContainer& container_;
  std::vector<double> values_;
  std::unordered_map<const mvkGasTeilstrecke*, std::vector<Gerechnet>> kept_;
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
bool gasAbgleichLogOeffnen(const mvkNetBauteil& monitor, int flowPathNumber) {
  const std::string folder = GasAbgleichLogOrdner();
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
                          const mvkNetFliessweg& flowPath, int way, mvkGasAnlage* anlage) {
  container.fixedFlowMode = 0;
  container.fixedFlow = 0.0;
  part.setFlagA(0);
  mvkNetBauteil* monitor = part.getVorgeschalteterGS();
  if (!monitor) return;
  const double closing = gasSchliessdurchfluss(monitor);
  if (!(closing > 0.0)) return;
  container.fixedFlow = closing;
  const double pressure = std::min(part.getEndDruck(0), 2300.0);
  container.fixedFlowMode = 1;
  // The first calculation is logged: when it needs no size step, the logged one after it would compute
  // the same again (same sizes, same flow), so it stands for that one.
  bool logged = gasAbgleichLogOeffnen(*monitor, flowPath.getNumber());
  double loss = gasAbgleichVerlust(part);
  if (loss > pressure) {
    if (logged) gasAbgleichLogSchliessen(loss, pressure, false);
    container.fixedFlowMode = 2;
    while (loss > pressure && GasNennweiteErhoehen(&part)) loss = gasAbgleichVerlust(part);
    container.fixedFlowMode = 1;
    logged = gasAbgleichLogOeffnen(*monitor, flowPath.getNumber());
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
  const GasAbgleichStrecken shared(*container);
  for (size_t i = 0; i < count; ++i) {
    if (wait.progress) wait.progress(static_cast<int>(i * 100 / count));
    mvkNetFliessweg* flowPath = anlage->flowPaths[i];
    if (!flowPath) continue;
    for (int way = 0; way < flowPath->wayCount; ++way) {
      flowPath->selectWay(way);
      for (const auto& part : gasTeilwege(*flowPath))
        gasTeilwegAbgleichen(*part, *container, *flowPath, way, dynamic_cast<mvkGasAnlage*>(anlage));
    }
  }
  container->fixedFlowMode = 0;
  container->fixedFlow = 0.0;
  if (wait.progress) wait.progress(100);
}

}  // namespace fuelnet

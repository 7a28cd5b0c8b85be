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
#include <filesystem>
#include <memory>
#include <system_error>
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

#include "CalcDriver.h"
#include "Config1988.h"
#include "EjectionTestSettings.h"
#include "Fliessweg.h"
#include "ModulePaths.h"
#include "MvkSubStr.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PipeSimulation.h"
#include "ReportUtil.h"
#include "SizingSteps.h"
#include "Verbraucher.h"

#include <cmath>
#include <memory>
#include <string>

namespace {
// A tap the check simulates: hot water at its end, not an automatic flushing point, a hot or mixed path.
Verbraucher* ejectionTimeTapOf(const mvkNetFliessweg& path) {
  auto* point = dynamic_cast<Verbraucher*>(path.endBauteil);
  if (!point || point->warmPipes <= 0 || point->kind > 0) return nullptr;
  const uint16_t medium = path.calcRecord.mediumFlags;
  return medium == kTwWarm || medium == kTwMisch ? point : nullptr;
}
}  // namespace

void checkEjectionTime() {
  mvkNetContainer* network = getNetContainer();
  if (!network || !network->currentAnlage || getC1988Config().calcLevel < C1988Config::kCaptured) return;
  const double testTime = getEjectionTestTime();
  const double testTemperature = getEjectionTestTemperature();
  double worstTime = 0;
  mvkNetFliessweg* worst = nullptr;
  std::string listed;
  bool waitShown = false;

  const mvkNetContainer::FliesswegList& supply = network->getSupplyList();
  int count = 0;
  for (const auto* node = supply.head; node; node = node->next) ++count;
  int position = 0;
  for (auto* node = supply.head; node; node = node->next) {
    ++position;
    mvkNetFliessweg* path = node->path.get();
    if (!path) continue;
    path->ejection.reset();
    if (!ejectionTimeTapOf(*path)) continue;
    if (!waitShown) {
      calcWaitProgress(langText("Trinkwasseranlage: Ausstoßzeitberechnung"), 0);
      waitShown = true;
    }
    auto simulation = std::unique_ptr<CPipeSimulation, PipeSimulationDeleter>(new CPipeSimulation());
    if (simulation->run(*path)) {
      const double t = simulation->ejectionTime;
      path->ejection = std::move(simulation);
      if (t > 0 && roundToDecimals(testTime, 0) < roundToDecimals(t, 0)) {
        if (t > worstTime) {
          worstTime = t;
          worst = path;
        }
        listed += listed.empty() ? langText("Fließweg Nr.") : std::string(",");
        listed += " " + std::to_string(path->number);
      }
    }
    calcWaitProgress({}, static_cast<int>(static_cast<double>(position) / count * 100));
  }
  if (!worst) return;
  const std::string seconds = getUnitText("s");
  const std::string text = formatLangText(
      "TWW-Ausstosszeit wurde um max. %.1f %s überschritten (Prüfbedingung: %.1f %s nach %.1f %s).\n "
      "Folgende "
      "Fließwege sind betroffen:%s",
      worstTime - testTime, seconds.c_str(), testTemperature, getUnitText("°C"), testTime, seconds.c_str(),
      ("\n " + listed).c_str());
  network->currentAnlage->getReportList()->addHint(3, langText("Hinweis Ausstosszeit"), text, worst->number,
                                                   0, nullptr, HUGE_VAL, HUGE_VAL, HUGE_VAL, false);
}

bool hasEjectionResults() {
  mvkNetContainer* network = getNetContainer();
  if (!network || getC1988Config().calcLevel < C1988Config::kCaptured) return false;
  for (const auto* node = network->getSupplyList().head; node; node = node->next)
    if (node->path && node->path->ejection) return true;
  return false;
}

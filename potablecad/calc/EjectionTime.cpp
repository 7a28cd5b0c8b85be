/*
 * Simulates hot water ejection at the taps of the supply paths and reports the paths that exceed
 * the test time. One EjectionTimeCheck serves a whole run: check takes the paths in list order and
 * collects the worst time and the path numbers, then file turns them into a single hint. A
 * successful simulation stays on its path, where hasEjectionResults finds it later.
 */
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

EjectionTimeCheck::EjectionTimeCheck(const mvkNetContainer& network)
    : testTime_(getEjectionTestTime()), testTemperature_(getEjectionTestTemperature()) {
  // Nodes without a path count too, because check advances position_ for them as well.
  for (const auto* node = network.getSupplyList().head; node; node = node->next) ++count_;
}

void EjectionTimeCheck::check(mvkNetFliessweg* path) {
  ++position_;
  if (!path) return;
  // Clearing comes before the tap test, so a path that no longer qualifies, or whose run fails,
  // keeps no result from an earlier run.
  path->ejection.reset();
  if (!ejectionTimeTapOf(*path)) return;
  if (!waitShown_) {
    calcWaitProgress(langText("Trinkwasseranlage: Ausstoßzeitberechnung"), 0);
    waitShown_ = true;
  }
  auto simulation = std::unique_ptr<CPipeSimulation, PipeSimulationDeleter>(new CPipeSimulation());
  if (simulation->run(*path)) {
    // Read before the move below, which leaves simulation empty.
    const double t = simulation->ejectionTime;
    path->ejection = std::move(simulation);
    // Both sides are rounded to whole seconds: against 15.0, a time of 15.4 passes, while 15.6
    // becomes 16 and is listed.
    if (t > 0 && roundToDecimals(testTime_, 0) < roundToDecimals(t, 0)) {
      if (t > worstTime_) {
        worstTime_ = t;
        worst_ = path;
      }
      listed_ += listed_.empty() ? langText("Fließweg Nr.") : std::string(",");
      listed_ += " " + std::to_string(path->number);
    }
  }
  // The cast avoids integer division: position 3 of 8 gives 37, not 0.
  calcWaitProgress({}, static_cast<int>(static_cast<double>(position_) / count_ * 100));
}

void EjectionTimeCheck::file(mvkReportUtil& list) const {
  if (!worst_) return;
  const std::string seconds = getUnitText("s");
  // The excess uses unrounded times, so 15.6 against 15.0 is shown as 0.6.
  const std::string text = formatLangText(
      "TWW-Ausstosszeit wurde um max. %.1f %s überschritten (Prüfbedingung: %.1f %s nach %.1f %s).\n "
      "Folgende "
      "Fließwege sind betroffen:%s",
      worstTime_ - testTime_, seconds.c_str(), testTemperature_, getUnitText("°C"), testTime_,
      seconds.c_str(), ("\n " + listed_).c_str());
  list.addHint(3, langText("Hinweis Ausstosszeit"), text, worst_->number, 0, nullptr, HUGE_VAL, HUGE_VAL,
               HUGE_VAL, false);
}

bool ejectionCheckApplies(const mvkNetContainer* network) {
  // checkEjectionTime dereferences network and currentAnlage relying on this test.
  return network && network->currentAnlage && getC1988Config().calcLevel >= C1988Config::kCaptured;
}

void checkEjectionTime() {
  mvkNetContainer* network = getNetContainer();
  if (!ejectionCheckApplies(network)) return;
  EjectionTimeCheck check(*network);
  for (auto* node = network->getSupplyList().head; node; node = node->next) check.check(node->path.get());
  check.file(*network->currentAnlage->getReportList());
}

bool hasEjectionResults() {
  mvkNetContainer* network = getNetContainer();
  if (!network || getC1988Config().calcLevel < C1988Config::kCaptured) return false;
  for (const auto* node = network->getSupplyList().head; node; node = node->next)
    if (node->path && node->path->ejection) return true;
  return false;
}

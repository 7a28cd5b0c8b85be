// The gas installation's calculation data.
#include "mvkGasAnlage.h"

#include "GasNetContainer.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

namespace fuelnet {

const mvkRuntimeClass mvkGasAnlage::classMvkGasAnlage = {"mvkGasAnlage", sizeof(mvkGasAnlage),
                                                         &mvkGasAnlage::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasAnlage::CreateObject() {
  return std::make_unique<mvkGasAnlage>();
}

mvkGasAnlage::~mvkGasAnlage() = default;

mvkNetBauteil* mvkGasAnlage::getNetzanfang() const {
  if (flowPaths.empty() || !flowPaths.front()) return nullptr;
  const mvkNetFliessweg& first = *flowPaths.front();
  if (first.working.empty() || !first.working.front()) return nullptr;
  const mvkNetTeilstrecke& segment = *first.working.front();
  mvkNetBauteil* start = segment.components.empty() ? nullptr : segment.components.front();
  return start && start->isNetworkStart() ? start : nullptr;
}

bool mvkGasAnlage::hasRing() const {
  for (const mvkNetFliessweg* flowPath : flowPaths)
    if (flowPath && flowPath->isRing()) return true;
  return false;
}

void mvkGasAnlage::resetResults() {
  messages().clear();
  infoLines.clear();
  gsAbgleiche.clear();
  worstFlowPath = nullptr;
  worstWay = 0;
}

mvkGasFliessweg* mvkGasAnlage::addGsFlowPath(std::unique_ptr<mvkGasFliessweg> flowPath) {
  gsFlowPaths.push_back(std::move(flowPath));
  return gsFlowPaths.back().get();
}

void mvkGasAnlage::deleteGsFlowPaths() {
  gsFlowPaths.clear();
}

mvkGasAnlage* getCurrentGasAnlage() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? dynamic_cast<mvkGasAnlage*>(container->currentInstallation) : nullptr;
}

}  // namespace fuelnet

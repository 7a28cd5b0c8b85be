// The gas installation's calculation data.
#include "mvkGasAnlage.h"

#include "GasHydraulik.h"
#include "GasNetContainer.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

namespace fuelnet {

const mvkRuntimeClass mvkGasAnlage::classMvkGasAnlage = {"mvkGasAnlage", sizeof(mvkGasAnlage),
                                                         &mvkGasAnlage::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasAnlage::CreateObject() {
  return std::make_unique<mvkGasAnlage>();
}

mvkGasAnlage::mvkGasAnlage(mvkNetObject* owner) : mvkNetAnlage(owner) {}

mvkGasAnlage::~mvkGasAnlage() = default;

mvkNetBauteil* mvkGasAnlage::getNetzanfang() const {
  return GasNetzanfang(*this);
}

bool mvkGasAnlage::hasRing() const {
  return GasAnlageHatRing(*this);
}

void mvkGasAnlage::resetResults() {
  messages().clear();
  infoLines.clear();
  gsAbgleiche.clear();
  worstFlowPath = nullptr;
  worstWay = 0;
  statistik = {};
}

mvkGasFliessweg* mvkGasAnlage::addGsFlowPath(std::unique_ptr<mvkGasFliessweg> flowPath) {
  gsFlowPaths.push_back(std::move(flowPath));
  return gsFlowPaths.back().get();
}

void mvkGasAnlage::deleteGsFlowPaths() {
  gsFlowPaths.clear();
}

mvkGasAnlage* getCurrentGasAnlage() {
  return dynamic_cast<mvkGasAnlage*>(GasAktuelleAnlage());
}

}  // namespace fuelnet

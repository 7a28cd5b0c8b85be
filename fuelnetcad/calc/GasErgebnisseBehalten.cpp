#include "GasErgebnisseBehalten.h"

#include "GasHydraulik.h"
#include "mvkGasNetContainer.h"

#include "LogList.h"

namespace fuelnet {

GasErgebnisseBehalten::GasErgebnisseBehalten(const mvkNetAnlage* installation) {
  if (!installation || getLogList().enabled || GasAnlageHatRing(*installation)) return;
  container_ = getActiveGasContainer();
  if (!container_) return;
  outside_ = container_->segmentKeep;
  container_->segmentKeep = ++container_->segmentKeepCounter;
}

GasErgebnisseBehalten::~GasErgebnisseBehalten() {
  if (container_) container_->segmentKeep = outside_;
}

}  // namespace fuelnet

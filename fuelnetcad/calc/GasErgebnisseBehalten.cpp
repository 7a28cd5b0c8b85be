/*
 * Scope guard: the constructor opens a pass on the active gas container, and the destructor puts
 * back the pass number that was set before it.
 */
#include "GasErgebnisseBehalten.h"

#include "GasHydraulik.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include "LogList.h"

namespace fuelnet {

GasErgebnisseBehalten::GasErgebnisseBehalten(const mvkNetAnlage* installation) {
  if (!installation || getLogList().enabled || GasAnlageHatRing(*installation)) return;
  container_ = getActiveGasContainer();
  if (!container_) return;
  outside_ = container_->segmentKeep;
  gasGroessenZeilenBehalten(true);
  container_->segmentKeep = ++container_->segmentKeepCounter;
}

GasErgebnisseBehalten::~GasErgebnisseBehalten() {
  // Still null when the constructor returned early, so there is nothing to undo.
  if (!container_) return;
  container_->segmentKeep = outside_;
  gasGroessenZeilenBehalten(false);
}

}  // namespace fuelnet

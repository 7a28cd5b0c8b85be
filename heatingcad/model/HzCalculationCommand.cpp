#include "HzCapture.h"
#include "HzNetModel.h"

void calculateHeatingNetwork() {
  if (!captureAndBuildNetwork()) return;
  mvkNetContainer* network = getHzNetContainer();
  if (!network) return;
  network->calculateAll();
  if (heating::mvkNetAnlage* failed = network->findAnlageWithErrors()) network->currentAnlage = failed;
}

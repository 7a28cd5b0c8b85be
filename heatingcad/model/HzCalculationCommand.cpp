#include "HeatingModuleUi.h"
#include "HzCapture.h"
#include "HzNetModel.h"

void calculateHeatingNetwork() {
  if (!captureAndBuildNetwork()) return;
  mvkNetContainer* network = getHzNetContainer();
  if (!network) return;
  network->calculateAll();
  // Each system's run shows its phases in the wait window; the window goes with the last run.
  hzUi().hideWait();
  if (heating::mvkNetAnlage* failed = network->findAnlageWithErrors()) network->currentAnlage = failed;
}

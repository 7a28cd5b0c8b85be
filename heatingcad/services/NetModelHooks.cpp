// The heating module's answers to what the framework asks of a network module's model (NetModel.h).
#include "HeatingServices.h"
#include "HzNetModel.h"
#include "NetModel.h"

mvkNetErfassung* getNetErfassung() {
  return getHzNetErfassung();
}

mvkNetContainer* getNetContainer() {
  return getHzNetContainer();
}

mvkReportUtil* getNetReportList() {
  mvkNetContainer* container = getHzNetContainer();
  return container ? container->getReportList() : nullptr;
}

// The gas module's answers to what the framework asks of a network module's model (NetModel.h).
#include "GasNetContainer.h"

#include "NetModel.h"

mvkNetContainer* getNetContainer() {
  fuelnet::mvkNetApplication* application = fuelnet::mvkNetApplication::getInstance();
  return application ? application->getActiveContainer() : nullptr;
}

mvkReportUtil* getNetReportList() {
  return &fuelnet::getModuleReportList();
}

mvkNetLayerGruppe* findNetLayerGruppe(const std::string& name) {
  mvkNetContainer* container = getNetContainer();
  return container ? container->findLayerGruppe(name) : nullptr;
}

std::vector<std::string> getNetLayerNames() {
  std::vector<std::string> layers;
  if (mvkNetContainer* container = getNetContainer()) {
    std::list<std::string> names;
    container->collectLayerNames(names);
    layers.assign(names.begin(), names.end());
  }
  return layers;
}

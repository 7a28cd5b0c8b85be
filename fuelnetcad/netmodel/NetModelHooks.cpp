// The gas module's answers to what the framework asks of a network module's model (NetModel.h).
#include "GasNetContainer.h"

#include "MarvekVars.h"
#include "NetLabelModel.h"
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

// The labels' drawing scale: "MASSSTAB" of the drawing, then the tables; 50 when neither has it.
double getMassstab() {
  double scale = 50.0;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("MASSSTAB", &scale, kVarsDrawingFirst);
  return scale;
}

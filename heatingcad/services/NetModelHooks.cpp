// The heating module's answers to what the framework asks of a network module's model (NetModel.h).
#include "HeatingDrawingSettings.h"
#include "HeatingServices.h"
#include "HzNetFactory.h"
#include "HzNetModel.h"
#include "MarvekVars.h"
#include "NetLabelModel.h"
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

// Module-wide from 1.0; a reread takes "ZEICHNUNGSEINHEIT" (drawing, then tables) when it is set.
double getDrawingUnit(bool reread) {
  static double factor = 1.0;
  double value = factor;
  if (MARVEKVARS* vars = getMarvekVars();
      reread && vars && vars->getDouble("ZEICHNUNGSEINHEIT", &value, kVarsDrawingFirst))
    factor = value;
  return factor;
}

mvkNetFactory* getNetFactory() {
  return &getHzNetFactory();
}

std::unique_ptr<mvkNetComponent> recognizeDrawingBlock(mvkNetFactory* factory, const std::string& handle) {
  return hzRecognizeEntity(factory ? *factory : getHzNetFactory(), handle);
}

mvkNetLayerGruppe* findNetLayerGruppe(const std::string& name) {
  mvkNetContainer* container = getHzNetContainer();
  return container ? container->findLayerGroup(name) : nullptr;
}

// The network's layers are the drawing's heating layers.
std::vector<std::string> getNetLayerNames() {
  std::vector<std::string> layers;
  if (getHzNetContainer()) collectHzNetzLayer(layers);
  return layers;
}

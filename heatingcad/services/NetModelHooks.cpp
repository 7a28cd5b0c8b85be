// The heating module's answers to what the framework asks of a network module's model (NetModel.h).
#include "HeatingServices.h"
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

// The component classes built into the module, each in its factory row.
#include "HzAnbindeverteiler.h"
#include "HzEndbauteil.h"
#include "HzEnthalpieuebertrager.h"
#include "HzFormstueck.h"
#include "HzNetFactory.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzWaermeverbraucher.h"

void hzRegisterComponentClasses(mvkNetFactory& factory) {
  factory.setCreateFunction(heating::kHzRohr, &heating::Rohr::create);
  factory.setCreateFunction(heating::kHzFormstueck, &heating::Formstueck::create);
  factory.setCreateFunction(heating::kHzPumpe, &heating::Pumpe::create);
  factory.setCreateFunction(heating::kHzAnbindeverteiler, &heating::Anbindeverteiler::create);
  factory.setCreateFunction(heating::kHzEndbauteil, &heating::Endbauteil::create);
  factory.setCreateFunction(heating::kHzEnthalpieuebertrager, &heating::Enthalpieuebertrager::create);
  factory.setCreateFunction(heating::kHzWaermeverbraucher, &heating::Waermeverbraucher::create);
}

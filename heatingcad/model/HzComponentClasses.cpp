// The component classes built into the module, each in its factory row.
#include "HzFormstueck.h"
#include "HzNetFactory.h"
#include "HzRohr.h"
#include "HzWaermeverbraucher.h"

void hzRegisterComponentClasses(mvkNetFactory& factory) {
  factory.setCreateFunction(heating::kHzRohr, &heating::Rohr::create);
  factory.setCreateFunction(heating::kHzFormstueck, &heating::Formstueck::create);
  factory.setCreateFunction(heating::kHzWaermeverbraucher, &heating::Waermeverbraucher::create);
}

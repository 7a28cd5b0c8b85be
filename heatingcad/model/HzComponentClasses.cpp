// The component classes built into the module, each in its factory row.
#include "HzAbsperrventil.h"
#include "HzAnbindeverteiler.h"
#include "HzDifferenzdruckregler.h"
#include "HzEndbauteil.h"
#include "HzEnthalpieuebertrager.h"
#include "HzFormstueck.h"
#include "HzKessel.h"
#include "HzMischventil.h"
#include "HzNetFactory.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzStrangausgang.h"
#include "HzStrangeingang.h"
#include "HzStrangventil.h"
#include "HzTStueck.h"
#include "HzWaermeverbraucher.h"

// Fills the factory with one row per type code, holding the address of the class's create
// function; no component is built here. A new class needs its own code and a row here, or the
// factory gets no creator for it from this function.
void hzRegisterComponentClasses(mvkNetFactory& factory) {
  factory.setCreateFunction(heating::kHzRohr, &heating::Rohr::create);
  factory.setCreateFunction(heating::kHzKessel, &heating::Kessel::create);
  // The strand inlet and, in the last row, the strand outlet have separate codes because the
  // connection search tells the two apart by typeCode when it couples strands.
  factory.setCreateFunction(heating::kHzStrangeingang, &heating::Heizungsstrangeingang::create);
  factory.setCreateFunction(heating::kHzFormstueck, &heating::Formstueck::create);
  factory.setCreateFunction(heating::kHzPumpe, &heating::Pumpe::create);
  factory.setCreateFunction(heating::kHzAnbindeverteiler, &heating::Anbindeverteiler::create);
  factory.setCreateFunction(heating::kHzEndbauteil, &heating::Endbauteil::create);
  factory.setCreateFunction(heating::kHzEnthalpieuebertrager, &heating::Enthalpieuebertrager::create);
  factory.setCreateFunction(heating::kHzStrangventil, &heating::Strangventil::create);
  factory.setCreateFunction(heating::kHzDifferenzdruckregler, &heating::Differenzdruckregler::create);
  factory.setCreateFunction(heating::kHzMischventil, &heating::Mischventil::create);
  factory.setCreateFunction(heating::kHzAbsperrventil, &heating::Absperrventil::create);
  factory.setCreateFunction(heating::kHzWaermeverbraucher, &heating::Waermeverbraucher::create);
  factory.setCreateFunction(heating::kHzTStueck, &heating::TStueck::create);
  // The cross has a code and class of its own beside the tee; code that means both must test both,
  // as editConnections does.
  factory.setCreateFunction(heating::kHzTStueckKreuz, &heating::TStueckKreuz::create);
  factory.setCreateFunction(heating::kHzStrangausgang, &heating::Heizungsstrangausgang::create);
}

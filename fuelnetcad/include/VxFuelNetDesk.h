#pragma once
// The gas module's exports object as the desktop gas module and SchemeCad reach it: GetImplPtr answers
// the module's one object, which they keep as a CVxRnModuleExports and cast at run time to
// CVxFuelNetDesk. Header only and abstract; the type information has default visibility so the cast
// meets the gas module's class across the library boundary (its windows implement it).
//
// Virtual operations after the base's: 20 SetHouseEntryPressure, 21 IsMethodOvgw.

#include "VxRnModuleExports.h"
#include "cad/ObjectId.h"

class __attribute__((visibility("default"))) CVxFuelNetDesk : public CVxRnModuleExports {
 public:
  // The module's one object (exported by the module).
  static CVxFuelNetDesk* GetImplPtr();

  ~CVxFuelNetDesk() override = default;
  // The supply pressure (mbar) of a house service entry; 0.
  virtual int SetHouseEntryPressure(cad::ObjectId id, double pressure) = 0;
  // True when the active calculation method is the Austrian one.
  virtual bool IsMethodOvgw() = 0;

 protected:
  CVxFuelNetDesk() = default;
};

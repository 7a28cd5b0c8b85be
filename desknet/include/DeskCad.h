#pragma once
// The network's CAD module as the desktop module reaches it: the exports object its GetImplPtr
// returned, used only through a run-time cast to the build's class (CVxPotableDesk, CVxHeatingDesk).

#include "SchemaData.h"
#include "VxRnModuleExports.h"

#include <string>

namespace desknet {

class CDeskCad {
 public:
  virtual ~CDeskCad() = default;
  // The held object cast to the build's class; null when the cast fails.
  virtual CVxRnModuleExports* Cast() const = 0;
  // The network's valve pre-selection (the build class's own operation).
  virtual void SetValvePreselection(const std::string& strv, const std::string& settings) = 0;
  // What the build's module is told before the component dialog opens (drinking water: the house
  // connection's pressure; heating: the boiler's riser temperatures).
  virtual void PrepareComponent(cad::ObjectId ref, const SchemaData::tStrangData& riser) {
    (void)ref, (void)riser;
  }
  // The heating module's valve systems: the project's radiator-valve and return-fitting lists, and
  // one drawn radiator's two texts (the other builds have none).
  virtual void SetSystemLists(const std::string& thkv, const std::string& rlv) { (void)thkv, (void)rlv; }
  virtual void WriteComponentData(cad::ObjectId ref, const std::string& thkv, const std::string& rlv) {
    (void)ref, (void)thkv, (void)rlv;
  }
  // The display name of a catalogue id in the module's catalogue list; empty when not found.
  std::string CatalogName(const std::string& id) const;
};

// The module's binding (set when the module loads; tests set their own).
CDeskCad* DeskCad();
void SetDeskCad(CDeskCad* cad);

}  // namespace desknet

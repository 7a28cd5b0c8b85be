#pragma once
// The module's factory of network components: the type-code table of BauteilTypen.h and the pipe's
// create function, used by the recognition of drawing entities.

#include <memory>
#include <string>

class BauteilStammdatenManager;
class RESBUFCLASS;
class mvkNetBauteil;

// The pipe's create function (it may replace the system key by the key the pipe systems know).
using BauteilRohrCreateFunction = std::unique_ptr<mvkNetBauteil> (*)(const std::string& typeName,
                                                                     std::string& systemKey,
                                                                     const std::string& thirdName,
                                                                     const std::string& handle,
                                                                     std::unique_ptr<RESBUFCLASS> entityData);

// The pipe entry (code 40) of the type-code table.
BauteilRohrCreateFunction getRohrCreateFunction();

class mvkNetFactory {
 public:
  BauteilRohrCreateFunction createRohr = getRohrCreateFunction();
  // The master data searched; null: the module's store.
  BauteilStammdatenManager* store = nullptr;
};

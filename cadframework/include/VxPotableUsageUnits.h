#pragma once
// The usage units of the drinking-water module's exports object as the scheme module hands them over:
// the scheme module casts the registered exports object to this interface at run time. Abstract and
// header only, with its type information of default visibility, so the cast works across the modules
// without either linking the other.

#include "cad/ObjectId.h"

#include <vector>

class __attribute__((visibility("default"))) CVxPotableUsageUnits {
 public:
  virtual ~CVxPotableUsageUnits() = default;
  // Empties the module's usage units when asked to, then appends a unit of the objects.
  virtual void AddUsageUnit(const std::vector<cad::ObjectId>& ids, bool clearFirst) = 0;
  // Stores the usage units in the drawing.
  virtual void SaveUsageUnits() = 0;
};

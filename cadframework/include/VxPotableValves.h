#pragma once
// The valve preselection of the drinking-water module's exports object as the scheme module edits it:
// the scheme module casts the registered exports object to this interface at run time. Abstract and
// header only, with its type information of default visibility, so the cast works across the modules
// without either linking the other.

#include <string>

class __attribute__((visibility("default"))) CVxPotableValves {
 public:
  virtual ~CVxPotableValves() = default;
  // Runs the module's valve preselection; each text the user changed is replaced.
  virtual void EditValvePreselection(std::string& strv, std::string& tstrv) = 0;
};

#pragma once
// The calculation method of the drinking-water module's exports object as the scheme module asks for
// it: the scheme module casts the registered exports object to this interface at run time. Abstract
// and header only, with its type information of default visibility, so the cast works across the
// modules without either linking the other.

class __attribute__((visibility("default"))) CVxPotableMethod {
 public:
  virtual ~CVxPotableMethod() = default;
  // Whether the drawing's method is DIN 1988-300 or SVGW.
  virtual bool IsMethodDin1988_300OrSvgw() = 0;
};

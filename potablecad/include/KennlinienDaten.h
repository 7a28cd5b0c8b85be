#pragma once
// A quadratic characteristic: the pressure at a flow Q is base + refValue × (Q / refFlow)².

#include <string>

struct KennlinienDaten {
  std::string label;    // the curve's legend text
  double base = 0;      // Pa, the part that does not depend on the flow
  double refFlow = 0;   // m³/s
  double refValue = 0;  // Pa at refFlow (above base)
};

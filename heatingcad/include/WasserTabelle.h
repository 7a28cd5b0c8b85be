#pragma once
// The saturation vapour pressure of water over temperature: 21 points from 0 to 200 °C, read along
// straight lines and clamped to the range. The module registers one when it loads (installHzCalculation).

#include "HzSystemServices.h"
#include "LinearInterpolation.h"

class WasserTabelle : public HzWaterProperties {
 public:
  WasserTabelle();
  // bar (absolute) at the temperature in °C.
  double GetDampfdruck(double celsius) const override;

 private:
  mutable CLinearInterpolation table_;
};

// Registers the calculation's system operations and the water table with the module's seam.
void installHzCalculation();

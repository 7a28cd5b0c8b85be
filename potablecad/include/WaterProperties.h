#pragma once
// The physical properties of water and the pressure losses of pipes and single resistances. Water
// temperatures are in kelvin; the results are in SI units.

#include <bit>
#include <cstdint>

// Density in kg/m³ (10 to 100 °C; outside, the bound).
double waterDensity(double temperature);
// Specific heat capacity in J/(kg·K) (10 to 100 °C).
double waterHeatCapacity(double temperature);
// The heat capacity at the temperature asked last, computed anew only where the temperature changed
// (bit for bit): along components without heat loss it stays.
class WaterHeatCapacityAt {
 public:
  explicit WaterHeatCapacityAt(double temperature)
      : at_(temperature), value_(waterHeatCapacity(temperature)) {}
  double operator()(double temperature) {
    if (std::bit_cast<std::uint64_t>(temperature) != std::bit_cast<std::uint64_t>(at_)) {
      at_ = temperature;
      value_ = waterHeatCapacity(temperature);
    }
    return value_;
  }

 private:
  double at_, value_;
};
// Thermal conductivity in W/(m·K) (10 to 100 °C).
double waterThermalConductivity(double temperature);
// Kinematic viscosity in m²/s (10 to 200 °C).
double waterViscosity(double temperature);

// x to the integer power n (n may be negative).
double powInt(double x, int n);

// The friction pressure gradient in Pa/m of a pipe of hydraulic diameter d (m) and roughness k (m) at
// the velocity (m/s, its sign kept), kinematic viscosity (m²/s; 1e-6 when not above 0) and density
// (kg/m³): Colebrook-White, or only its explicit approximation; up to Re 2320 the laminar gradient
// when it is the larger. 0 for d <= 0 or Re <= 0.
double pressureGradient(const double& velocity, const double& viscosity, const double& density,
                        double diameter, double roughness, bool explicitOnly = false);

// The gradients pressureGradient remembers, the calling thread's. A caller with many look-ups in a row
// on one thread takes them once and passes them on (the same answers, without finding them each time).
struct PressureGradientMemo;
PressureGradientMemo& pressureGradientMemo();
double pressureGradient(PressureGradientMemo& memo, const double& velocity, const double& viscosity,
                        const double& density, double diameter, double roughness);
// The same, and the gradient's exponent as pressureGradientExponent gives it at these inputs: worked out
// once for the gradient it remembers.
double pressureGradient(PressureGradientMemo& memo, const double& velocity, const double& viscosity,
                        const double& density, double diameter, double roughness, double& exponent);

class RohrDimension;
// The same for a pipe's dimension record: its hydraulic diameter (the annulus of a pipe-in-pipe
// circulation) and roughness.
double pressureGradient(const double& velocity, const double& viscosity, const double& density,
                        const RohrDimension& dimension, bool explicitOnly = false);
// The gradient's exponent in the velocity, d ln G / d ln v, at the same inputs (Colebrook-White, not
// the explicit form): 1 where the laminar gradient holds, about 1.75 to 2 in turbulent flow (the
// analytic slope of the implicit law), 0 where there is no gradient.
double pressureGradientExponent(const double& velocity, const double& viscosity, const double& density,
                                const RohrDimension& dimension);
// The same exponent from the gradient pressureGradient gave at these inputs (no second solve).
double pressureGradientExponent(double gradient, const double& velocity, const double& viscosity,
                                const double& density, const RohrDimension& dimension);
// The same with the hydraulic diameter and roughness given.
double pressureGradientExponent(double gradient, const double& velocity, const double& viscosity,
                                const double& density, double diameter, double roughness);
inline double pipeFrictionGradient(const double& velocity, const double& viscosity, const double& density,
                                   const RohrDimension& dimension) {
  return pressureGradient(velocity, viscosity, density, dimension);
}

// The pressure loss in Pa of a single resistance zeta at the water temperature (K) and velocity
// (m/s, its sign kept); 0 for zeta <= 0.
float zetaPressureLoss(const float& zeta, const float& temperature, const float& velocity);

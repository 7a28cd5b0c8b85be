#include "WaterProperties.h"

#include "RohrDimension.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {
// The temperature in °C, clamped to the range of the property polynomials.
double waterPropertiesCelsius(double temperature, double upper) {
  return std::clamp(temperature - 273.15, 10.0, upper);
}

double waterPropertiesCubic(double t, double c0, double c1, double c2, double c3) {
  return c0 + c1 * t + c2 * t * t + c3 * t * t * t;
}

// 1/sqrt(lambda) by the explicit approximation of the friction law.
double waterPropertiesExplicitX(double re, double relativeRoughness) {
  return -0.868 * std::log(std::pow(std::log(re), 1.2) / re + 0.27 * relativeRoughness);
}

constexpr double kWaterPropertiesLaminarLimit = 2320.0;

double waterPropertiesColebrook(double velocity, double nu, double density, double d, double k,
                                bool explicitOnly) {
  const double re = std::fabs(velocity) * d / nu;
  double lambda = 0;
  if (explicitOnly) {
    if (re >= 1) lambda = powInt(waterPropertiesExplicitX(re, k / d), -2);
  } else {
    double x = re < 10 ? 1.0 / std::sqrt(0.025) : waterPropertiesExplicitX(re, k / d);
    for (int i = 0; i <= 50; ++i) {
      const double next = -2.0 * std::log10(k / (3.71 * d) + (2.51 / re) * x);
      if (std::fabs(x - next) <= 1.0e-6) break;
      x = next;
    }
    lambda = powInt(x, -2);
  }

  const double r = lambda * 0.5 * density * velocity * std::fabs(velocity) / d;
  if (re > kWaterPropertiesLaminarLimit) return r;
  const double laminar = 32.0 * nu * density * velocity / (d * d);
  return std::fabs(laminar) > std::fabs(r) ? laminar : r;
}
}  // namespace

// The sizing recalculates the same pipes at the same flows and sizes many times over; the friction law
// (an iteration of logarithms) is remembered by the exact bits of its inputs, so the answer is the same.
struct PressureGradientMemo {
  // An entry never used holds a zero diameter, which no look-up asks for. One entry fills one line.
  struct alignas(64) Entry {
    std::array<std::uint64_t, 5> key{};
    bool explicitOnly = false;
    bool exponentKnown = false;  // exponent worked out since the entry was written
    double gradient = 0;
    double exponent = 0;  // pressureGradientExponent at the same inputs, when asked for
  };
  std::array<Entry, 1024> entries;
};

namespace {
using WaterPropertiesGradientEntry = PressureGradientMemo::Entry;

// A miss: the law solved and its answer kept (out of line, so a hit saves no registers for it). No
// gradient is kept: the look-up finds only inputs that have one. *found (if asked) the entry written.
[[gnu::noinline]] double waterPropertiesRemember(WaterPropertiesGradientEntry& entry, double velocity,
                                                 double nu, double density, double d, double k,
                                                 bool explicitOnly, WaterPropertiesGradientEntry** found) {
  if (!(d > 0)) return 0;
  const double re = std::fabs(velocity) * d / nu;
  if (!(re > 0)) return 0;
  entry.key = {std::bit_cast<std::uint64_t>(velocity), std::bit_cast<std::uint64_t>(nu),
               std::bit_cast<std::uint64_t>(density), std::bit_cast<std::uint64_t>(d),
               std::bit_cast<std::uint64_t>(k)};
  entry.explicitOnly = explicitOnly;
  entry.exponentKnown = false;
  entry.gradient = waterPropertiesColebrook(velocity, nu, density, d, k, explicitOnly);
  if (found) *found = &entry;
  return entry.gradient;
}
}  // namespace

double waterDensity(double temperature) {
  const double t = waterPropertiesCelsius(temperature, 100.0);
  return waterPropertiesCubic(t, 1002.045, -0.1029905, -0.003698162, 3.991053e-6);
}

double waterHeatCapacity(double temperature) {
  const double t = waterPropertiesCelsius(temperature, 100.0);
  return waterPropertiesCubic(t, 4173.666, 0.04691707, -0.0006695665, 4.217099e-5);
}

double waterThermalConductivity(double temperature) {
  const double t = waterPropertiesCelsius(temperature, 100.0);
  return waterPropertiesCubic(t, 0.5587913, 0.002268458, -1.248304e-5, 1.890318e-8);
}

double waterViscosity(double temperature) {
  const double t = waterPropertiesCelsius(temperature, 200.0);
  return powInt(waterPropertiesCubic(t, 556272.7, 19703.39, 124.4091, 0.3770952), -1);
}

double powInt(double x, int n) {
  // Square and multiply; the magnitude of n as unsigned so INT_MIN does not overflow.
  unsigned long long e = n < 0 ? 0ull - static_cast<unsigned long long>(static_cast<long long>(n))
                               : static_cast<unsigned long long>(n);
  double result = 1.0;
  double base = x;
  while (e) {
    if (e & 1u) result *= base;
    base *= base;
    e >>= 1;
  }
  return n < 0 ? 1.0 / result : result;
}

namespace {
// The exponent of an entry's gradient, kept with it: a function of the entry's key alone (the viscosity
// and roughness as the look-up bounds them). Out of line, as a miss.
[[gnu::noinline]] double waterPropertiesExponent(WaterPropertiesGradientEntry& entry, double velocity,
                                                 double viscosity, double density) {
  entry.exponent =
      pressureGradientExponent(entry.gradient, velocity, viscosity, density,
                               std::bit_cast<double>(entry.key[3]), std::bit_cast<double>(entry.key[4]));
  entry.exponentKnown = true;
  return entry.exponent;
}

// 0 for d <= 0 or Re <= 0, found on a miss; *found (if asked) the entry that holds any other answer.
inline double waterPropertiesLookUp(PressureGradientMemo& memo, const double& velocity,
                                    const double& viscosity, const double& density, double diameter,
                                    double roughness, bool explicitOnly,
                                    WaterPropertiesGradientEntry** found = nullptr) {
  const double d = diameter;
  const double nu = viscosity > 0 ? viscosity : 1.0e-6;
  const double k = roughness < 0 ? 0 : roughness;
  const std::uint64_t v = std::bit_cast<std::uint64_t>(velocity), n = std::bit_cast<std::uint64_t>(nu),
                      r = std::bit_cast<std::uint64_t>(density), dd = std::bit_cast<std::uint64_t>(d),
                      kk = std::bit_cast<std::uint64_t>(k);
  // The parts multiplied side by side: a short chain on the way to the slot.
  const std::uint64_t hash = (v * 0x9e3779b97f4a7c15ull) ^ (n * 0xc2b2ae3d27d4eb4full) ^
                             (r * 0x165667b19e3779f9ull) ^ (dd * 0x27d4eb2f165667c5ull) ^
                             (kk * 0xd6e8feb86659fd93ull) ^ (explicitOnly ? 0x9e3779b97f4a7c15ull : 0);
  WaterPropertiesGradientEntry& entry = memo.entries[(hash >> 54) % memo.entries.size()];
  if (entry.key[0] == v && entry.key[1] == n && entry.key[2] == r && entry.key[3] == dd &&
      entry.key[4] == kk && entry.explicitOnly == explicitOnly) {
    if (found) *found = &entry;
    return entry.gradient;
  }
  return waterPropertiesRemember(entry, velocity, nu, density, d, k, explicitOnly, found);
}
}  // namespace

PressureGradientMemo& pressureGradientMemo() {
  thread_local PressureGradientMemo memo;
  return memo;
}

double pressureGradient(PressureGradientMemo& memo, const double& velocity, const double& viscosity,
                        const double& density, double diameter, double roughness) {
  return waterPropertiesLookUp(memo, velocity, viscosity, density, diameter, roughness, false);
}

double pressureGradient(PressureGradientMemo& memo, const double& velocity, const double& viscosity,
                        const double& density, double diameter, double roughness, double& exponent) {
  WaterPropertiesGradientEntry* entry = nullptr;
  const double gradient =
      waterPropertiesLookUp(memo, velocity, viscosity, density, diameter, roughness, false, &entry);
  // Not kept: no gradient, so no exponent.
  exponent = !entry                 ? 0.0
             : entry->exponentKnown ? entry->exponent
                                    : waterPropertiesExponent(*entry, velocity, viscosity, density);
  return gradient;
}

double pressureGradient(const double& velocity, const double& viscosity, const double& density,
                        double diameter, double roughness, bool explicitOnly) {
  return waterPropertiesLookUp(pressureGradientMemo(), velocity, viscosity, density, diameter, roughness,
                               explicitOnly);
}

double pressureGradient(const double& velocity, const double& viscosity, const double& density,
                        const RohrDimension& dimension, bool explicitOnly) {
  // With pipe-in-pipe circulation the water flows in the annulus around the inner pipe.
  return pressureGradient(velocity, viscosity, density, dimension.getHydraulicDiameter(), dimension.roughness,
                          explicitOnly);
}

double pressureGradientExponent(const double& velocity, const double& viscosity, const double& density,
                                const RohrDimension& dimension) {
  return pressureGradientExponent(pressureGradient(velocity, viscosity, density, dimension), velocity,
                                  viscosity, density, dimension);
}

double pressureGradientExponent(double gradient, const double& velocity, const double& viscosity,
                                const double& density, const RohrDimension& dimension) {
  return pressureGradientExponent(gradient, velocity, viscosity, density, dimension.getHydraulicDiameter(),
                                  dimension.roughness);
}

double pressureGradientExponent(double gradient, const double& velocity, const double& viscosity,
                                const double& density, double diameter, double roughness) {
  const double d = diameter;
  if (!(d > 0) || !(density > 0) || gradient == 0 || !std::isfinite(gradient)) return 0;
  const double nu = viscosity > 0 ? viscosity : 1.0e-6;
  const double re = std::fabs(velocity) * d / nu;
  if (re <= kWaterPropertiesLaminarLimit && gradient == 32.0 * nu * density * velocity / (d * d)) return 1;
  // x = 1/sqrt(lambda) = -2 log10(a + b x / Re): d ln lambda / d ln Re = -2 c b / (a Re + b x + c b),
  // c = 2 / ln 10; the gradient goes with lambda v², so its exponent is 2 plus that.
  const double lambda = 2 * d * std::fabs(gradient) / (density * velocity * velocity);
  if (!(lambda > 0)) return 0;
  const double x = 1 / std::sqrt(lambda);
  const double a = (roughness < 0 ? 0 : roughness) / (3.71 * d);
  constexpr double b = 2.51;
  const double c = 2 / std::log(10.0);
  return 2 - 2 * c * b / (a * re + b * x + c * b);
}

float zetaPressureLoss(const float& zeta, const float& temperature, const float& velocity) {
  if (!(zeta > 0)) return 0;
  const float rho = static_cast<float>(waterDensity(temperature));
  return zeta * rho / 2 * velocity * std::fabs(velocity);
}

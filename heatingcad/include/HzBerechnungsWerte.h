#pragma once
// The calculation values every heating component owns and every segment and flow path embeds, their
// hydraulic calculation, and the pipe-dimension record the pipe tables fill.

#include "HzRecordBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

// The fluid at the record's temperature: kg/m³ and m²/s.
struct HzFluidState {
  double density = 0;
  double viscosity = 0;
};

// The Darcy friction factor: 64/Re below Re 2320, from there Colebrook-White iterated from 0.01 until a
// step changes it by at most 5 %. Re above 0; k and d in the same unit.
double hzFrictionFactor(double reynolds, double roughness, double innerDiameter);

// The network's worst case: records are calculated with the smaller density and the larger viscosity
// of their supply and return temperatures. Off until the network sets it.
bool getHzWorstCaseMedium();
void setHzWorstCaseMedium(bool on);

struct HzBerechnungsWerte {
  // Cut from the network's record blocks (HzRecordBlocks.h).
  static void* operator new(std::size_t size) { return heating::hzRecordNew(size); }
  static void operator delete(void* record, std::size_t size) noexcept {
    heating::hzRecordDelete(record, size);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}
  float heatFlow = 0;  // W
  float massFlow = 0;  // kg/s
  float value2 = 0;
  float length = 0;  // m
  float height = 0;  // m
  // Signed: a segment keeps -1 for "no pipe yet".
  int16_t dn = 0;
  int16_t dn2 = 0;
  float value6 = 0;
  float innerDiameter = 0;      // mm
  float area = 0;               // mm²
  float temperature = 0;        // K
  float supplyTemperature = 0;  // K
  float returnTemperature = 0;  // K
  float velocity = 0;           // m/s
  float roughness = 0;          // mm
  float rValue = 0;             // Pa/m
  float dpFriction = 0;         // Pa
  float kv = 0;                 // m³/h
  float dpValve = 0;            // Pa
  float zeta = 0;
  float dpSingle = 0;     // Pa
  float dpApparatus = 0;  // Pa
  float value21 = 0;      // Pa
  uint8_t flag = 0;
  int32_t side = -1;  // 1 supply, 0 return, -1 both (mean temperature)
  uint16_t value24 = 0;

  // Everything but `flag` to 0, `side` -1.
  void Reset();
  // The values but the temperatures, `flag`, `side` and `value24`.
  void ResetValues();
  // ResetValues, then `flag` 0 and `side` -1.
  void ResetSummen();
  // The fluid of the module's medium at `temperature` (in the worst case the smaller density and the
  // larger viscosity of supply and return), the settings' surcharge.
  bool calculate();
  // The same with the fluid and the single-resistance surcharge (percent) given.
  bool calculate(const HzFluidState& fluid, int surchargePercent);
  // `temperature` from `side`.
  void deriveTemperature();
};

// A segment's values added to a flow path's sums: length and height always, the rest unless the path
// ends at a terminal component. For a record or a packed copy of its fields alike.
template <class Sums, class Values>
void hzAddToPathSums(Sums& sum, const Values& s, bool toTerminal) {
  sum.length += s.length;
  sum.height += s.height;
  if (toTerminal) return;
  sum.velocity = std::max(sum.velocity, s.velocity);
  sum.rValue = std::max(sum.rValue, s.rValue);
  sum.dpFriction += s.dpFriction;
  sum.zeta += s.zeta;
  sum.dpSingle += s.dpSingle;
  sum.dpValve += s.dpValve;
  sum.dpApparatus += s.dpApparatus;
  sum.value21 += s.value21;
}

// A dimension of a pipe series (PipeTables fills it).
struct HzRohrDimension {
  HzRohrDimension() { Reset(); }
  // The name the translation of "@LayerPart-Bezeichnung@Unbenannt", every number 0.
  void Reset();
  std::string name;
  uint16_t tableWord = 0;
  int16_t dn = 0;
  float innerDiameter = 0;  // mm
  float outerDiameter = 0;  // mm
  uint16_t dnDisplay = 0;
  uint32_t tableValue1 = 0;
  uint32_t sizeKey = 0;
  uint32_t listKey = 0;
  uint32_t article = 0;
  uint32_t tableValue2 = 0;
  uint32_t preText = 0;
};

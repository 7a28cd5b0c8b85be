#pragma once
// The plain records of the network calculation: the calculation record of components, segments and
// flow paths, the network totals of a captured network and the location record of components and
// segments.

#include "NetObjectPool.h"

#include <cstdint>
#include <string>

class mvkNetBauteil;
class mvkNetFliessweg;

struct BerechnungsWerte {
  float height = 0;          // m above the network start
  uint16_t mediumFlags = 0;  // 1 cold, 2 hot (segment medium flags)
  float velocity = 0;        // m/s
  float zetaSum = 0;
  float constantLoss = 0;     // Pa
  float additionalLoss = 0;   // Pa
  float singleLoss = 0;       // Pa
  float frictionLoss = 0;     // Pa
  float supplyPressure = 0;   // Pa
  float minFlowPressure = 0;  // Pa
  float pressureGain = 0;     // Pa
  double peakFlow = 0;        // m³/s
  bool sized = false;

  void Reset() { *this = BerechnungsWerte(); }
  // Supply pressure and gain less the geodetic pressure, the losses and the minimum flow pressure
  // (negative: a deficit), Pa.
  float getRemainingPressure() const;
  // Constant, additional, single-resistance and friction losses, Pa.
  float getLossSum() const;

  // A component's record is made right after the component, from the network's pool (the record stays
  // an aggregate).
  static void* operator new(std::size_t bytes) { return NetPooled::operator new(bytes); }
  static void operator delete(void* record) noexcept { NetPooled::operator delete(record); }
};

struct NetzSummen {
  int32_t fliesswegCount = 0;
  int32_t segmentCount = 0;
  int32_t componentCount = 0;
  float totalLength = 0;  // m
  float coldLength = 0;
  float otherLength = 0;
  float maxHeight = 0;          // m
  float maxHeightPressure = 0;  // Pa
  mvkNetBauteil* highestEnd = nullptr;
  float totalVolume = 0;  // m³
  float coldVolume = 0;
  float otherVolume = 0;
  float coldFlushVolume = 0;
  float hotFlushVolume = 0;
  int16_t maxSize = 0;
  int16_t minSize = 0;
  float maxSupplyPressure = 0;
  mvkNetFliessweg* worstCold = nullptr;
  mvkNetFliessweg* worstHot = nullptr;
  std::string text;

  void Reset() { *this = NetzSummen(); }
};

// Location record: four floats (the fourth 100 by default), six integers of which the last three are
// the 1-based riser, storey and room of the ambient location (0 none), a flag and a last value. Stored
// as a component's TS record; a segment keeps its additional loss, maximum velocity and bends in it.
struct ZusatzRecord {
  float values[4] = {0, 0, 0, 100.0f};
  int32_t ints[6] = {};
  uint8_t flag = 0;
  int32_t lastValue = 0;

  void Reset() { *this = ZusatzRecord(); }
  int32_t riser() const { return ints[3]; }
  int32_t storey() const { return ints[4]; }
  int32_t room() const { return ints[5]; }
};

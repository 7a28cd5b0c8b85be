#pragma once
// A pass of calculations in which each segment keeps its results while the inputs its calculation reads
// stay the same to the bit (`mvkGasNetContainer::segmentKeep`): only changed segments are calculated
// again. Off for rings (a segment is passed in both directions) and while the calculation log is
// written (it lists every calculation). Each pass takes a new number, so nothing is kept across passes.

#include <cstdint>

namespace fuelnet {

class mvkGasNetContainer;
class mvkNetAnlage;

class GasErgebnisseBehalten {
 public:
  explicit GasErgebnisseBehalten(const mvkNetAnlage* installation);
  ~GasErgebnisseBehalten();
  GasErgebnisseBehalten(const GasErgebnisseBehalten&) = delete;
  GasErgebnisseBehalten& operator=(const GasErgebnisseBehalten&) = delete;

 private:
  mvkGasNetContainer* container_ = nullptr;
  uint32_t outside_ = 0;
};

}  // namespace fuelnet

#pragma once
// The flow parts of a component or a pipe segment, owned and in the order they were added. A container
// holds at most a few dozen parts, so parts are found by a sequential search.

#include "NetObjectPool.h"

#include <cstdint>
#include <memory>
#include <vector>

class PartialFlux;

class FluxContainer : public NetPooled {
 public:
  FluxContainer();
  virtual ~FluxContainer();
  FluxContainer(const FluxContainer&) = delete;
  FluxContainer& operator=(const FluxContainer&) = delete;

  // The parts' blocks are kept for the next parts (a run refills every segment's container).
  void RemoveAll();
  int GetCount() const { return static_cast<int>(parts_.size()); }
  // Throws std::out_of_range for an index outside the parts.
  PartialFlux* GetAt(int index) const;
  void Copy(const FluxContainer& other);
  void AddPartCopy(const PartialFlux* part);

  void AddFlux(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB, std::uint32_t flagC,
               double weightedFlow);
  void AddWarmFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                   double weightedFlow);
  void AddColdFlux(int buildingType, double flow, std::uint32_t flagB, std::uint32_t flagC,
                   double weightedFlow);
  void AddContinuousColdFlux(double flow);
  void AddFluxNl(int buildingType, double flow, std::uint32_t flagA, std::uint32_t flagB, std::uint32_t flagC,
                 double weightedFlow, bool fourthPower);
  void AddContainer(const FluxContainer& other);
  virtual void AddResultFlows(const FluxContainer& other);

  // A mask keeps the parts whose flags hold all its bits; a mask of 0 or less keeps every part.
  double SumFlow(std::uint32_t buildingType, int mask) const;
  double SumColdFlow(int mask) const;
  double SumWarmFlow(int mask) const;
  double SumContinuousFlow(int mask) const;
  double SumContinuousColdFlow() const;
  double SumWeightedSpecialFlow(int mask) const;
  double SumCalculatedFlow() const;
  double SumNlSquareUnits(int mask) const;
  double SumNlFourthPowerUnits() const;
  double MaxSingleFlow(int buildingType, int mask) const;
  double MaxSingleFlowWithType(int mask) const;
  int CountWithType() const;
  int CountWithoutType() const;
  bool HasBuildingType(int t) const;
  bool AllOfBuildingType(int t) const;
  bool HasContinuousFlow() const;
  PartialFlux* FindByFlags(int mask) const;

 private:
  // A reset part of this kind, from the kept blocks where one is left.
  std::unique_ptr<PartialFlux> newPart(bool nl);

  std::vector<std::unique_ptr<PartialFlux>> parts_;
  std::vector<std::unique_ptr<PartialFlux>> spare_;
};

/*
 * Holds the flow sums of one partial flux and copies them through Assign, which clone calls on a
 * fresh object. The NL variant extends Reset and AssignNl by its two unit sums, calling the base
 * step first.
 */
#include "PartialFlux.h"

PartialFlux::PartialFlux() {
  Reset();
}

std::unique_ptr<PartialFlux> PartialFlux::CreateObject() {
  return std::make_unique<PartialFlux>();
}

std::unique_ptr<PartialFlux> PartialFlux::clone() const {
  auto copy = CreateObject();
  copy->Assign(*this);
  return copy;
}

// buildingType is left as it was; a caller that reuses the object must set it.
void PartialFlux::Reset() {
  flags = 0;
  count = 0;
  summedFlow = largestFlow = weightedFlow = calculatedFlow = 0.0;
}

void PartialFlux::Assign(const PartialFlux& other) {
  buildingType = other.buildingType;
  flags = other.flags;
  summedFlow = other.summedFlow;
  largestFlow = other.largestFlow;
  count = other.count;
  weightedFlow = other.weightedFlow;
  calculatedFlow = other.calculatedFlow;
}

PartialFlux_NL::PartialFlux_NL() {
  PartialFlux_NL::Reset();
}

std::unique_ptr<PartialFlux_NL> PartialFlux_NL::CreateObject() {
  return std::make_unique<PartialFlux_NL>();
}

std::unique_ptr<PartialFlux> PartialFlux_NL::clone() const {
  auto copy = CreateObject();
  copy->AssignNl(*this);
  return copy;
}

void PartialFlux_NL::Reset() {
  PartialFlux::Reset();
  squareUnits = fourthPowerUnits = 0.0;
}

void PartialFlux_NL::AssignNl(const PartialFlux_NL& other) {
  Assign(other);
  squareUnits = other.squareUnits;
  fourthPowerUnits = other.fourthPowerUnits;
}

// A flow of 0.000166 gives r = 2 and so 4 units; peakFlowVewin takes the root to get back.
double vewinUnitsSquare(const double& q) {
  const double r = q * 1000.0 / 0.083;
  return r * r;
}

double vewinUnitsFourthPower(const double& q) {
  const double r = q * 1000.0 / 0.417;
  return r * r * r * r;
}

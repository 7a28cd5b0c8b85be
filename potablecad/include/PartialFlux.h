#pragma once
// Flow parts: the flows of one building type and one flag combination that a pipe segment carries.
// Flows are volume flows in m³/s.

#include <cstdint>
#include <memory>

class PartialFlux_NL;

class PartialFlux {
 public:
  // Flag bits.
  enum : std::uint32_t {
    kWarm = 1,
    kCold = 2,
    kContinuous = 4,
    kDrawOff = 8,
    kCounted = 16,
    kNotCounted = 32
  };

  PartialFlux();
  virtual ~PartialFlux() = default;
  PartialFlux(const PartialFlux&) = default;
  PartialFlux& operator=(const PartialFlux&) = default;

  static std::unique_ptr<PartialFlux> CreateObject();
  virtual std::unique_ptr<PartialFlux> clone() const;

  // The building type stays; everything else becomes 0.
  virtual void Reset();
  // Copies building type, flags, the four flows and the count.
  void Assign(const PartialFlux& other);
  // The Vewin part this is, else nullptr (cheaper than a dynamic_cast in the flow sums).
  virtual PartialFlux_NL* asNl() { return nullptr; }
  virtual const PartialFlux_NL* asNl() const { return nullptr; }

  std::int32_t buildingType = 0;
  std::uint32_t flags = 0;
  double summedFlow = 0.0;
  double largestFlow = 0.0;
  std::int32_t count = 0;
  double weightedFlow = 0.0;
  double calculatedFlow = 0.0;
};

// A flow part of the Vewin method, with the unit figures of the flow that created it.
class PartialFlux_NL : public PartialFlux {
 public:
  PartialFlux_NL();

  static std::unique_ptr<PartialFlux_NL> CreateObject();
  std::unique_ptr<PartialFlux> clone() const override;

  void Reset() override;
  void AssignNl(const PartialFlux_NL& other);
  PartialFlux_NL* asNl() override { return this; }
  const PartialFlux_NL* asNl() const override { return this; }

  double squareUnits = 0.0;
  double fourthPowerUnits = 0.0;
};

// (q · 1000 / 0.083)² and (q · 1000 / 0.417)⁴ for q in m³/s.
double vewinUnitsSquare(const double& q);
double vewinUnitsFourthPower(const double& q);

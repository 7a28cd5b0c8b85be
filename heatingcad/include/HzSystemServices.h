#pragma once
// Part of the calculation subsystem's surface that the heating model calls: the operations of a system
// (forming, ordering and numbering its flow paths, its control levels, its component kinds, its bill
// of materials), the calculation run of a system and the vapour-pressure table of water. The
// calculation subsystem implements them and registers them when the module loads (HzSubsystem12.h).

namespace heating {
class mvkNetAnlage;  // a system of the heating network (the network model)
}
class StLList;

class HzSystemOperations {
 public:
  virtual ~HzSystemOperations() = default;
  // Forms the system's flow paths from its segments (each path's system and end component, the
  // segments' numbers and following segments); false, with messages in the system's list, when the
  // geometry is faulty.
  virtual bool buildFliesswege(heating::mvkNetAnlage& system) = 0;
  // Sets the system's flags of the component kinds it holds.
  virtual void scanComponentKinds(heating::mvkNetAnlage& system) = 0;
  // Sets every segment's controller and control level.
  virtual void assignControlLevels(heating::mvkNetAnlage& system) = 0;
  // Sorts the flow paths (paths not ending at a terminal component first, each group longest first)
  // and numbers them from the shared counter, which it advances.
  virtual void sortAndNumberFliesswege(heating::mvkNetAnlage& system, int& counter) = 0;
  // Adds the system's positions, times the factor.
  virtual void addBillOfMaterials(heating::mvkNetAnlage& system, StLList& list, double factor) = 0;
};

class HzCalculationRun {
 public:
  virtual ~HzCalculationRun() = default;
  // Dimensions and balances the system.
  virtual void calculateNetwork(heating::mvkNetAnlage& system) = 0;
};

// GetDampfdruck: the vapour pressure of water in bar (absolute) at a temperature in °C, interpolated in
// a table from 0 to 200 °C and clamped to it (WasserTabelle).
class HzWaterProperties {
 public:
  virtual ~HzWaterProperties() = default;
  virtual double GetDampfdruck(double celsius) const = 0;
};

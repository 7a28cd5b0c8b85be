#pragma once
// The hot-water ejection time: how long the water needs after a tap opens until it reaches the test
// temperature there. The run from the start of the hot (or mixed) water to the tap, cooled down to its
// surroundings, is warmed by the inflowing water in an explicit finite-difference model; the check
// over the network names every flow path whose time is above the test time in one hint.

#include <cstdint>
#include <memory>
#include <vector>

class Rohr;
class Verbraucher;
class mvkNetFliessweg;

// One pipe of an ejection run and its stretch of the temperature field.
class CPipe {
 public:
  // Takes the pipe's values for the target cell length (m), the flow (m³/s) and the start temperature
  // (°C); the first node index must be set.
  void setup(double targetCellLength, double flow, double startTemperature);
  bool containsNode(int32_t index) const { return firstNode <= index && index <= lastNode; }
  double getInnerDiameter() const;

  Rohr* pipe = nullptr;
  double length = 0;              // m
  double heatTransfer = 0;        // W/(m·K)
  double cellLength = 0;          // m
  double cellTransitTime = 0;     // s
  double diffusivity = 0;         // m²/s
  double velocity = 0;            // m/s
  double coolingRate = 0;         // 1/s
  double ambientTemperature = 0;  // °C
  double steadyInletTemperature = 0;
  double steadyOutletTemperature = 0;
  int32_t firstNode = 0;
  int32_t lastNode = 0;
};

// The ejection simulation of one flow path; it owns its pipes, in flow order towards the tap.
class CPipeSimulation {
 public:
  CPipeSimulation();

  // Builds the run of the flow path, sets up the fields and simulates; false when it cannot be set up.
  bool run(mvkNetFliessweg& path);
  bool init();
  double getLength() const;
  // m³
  double getVolume() const;
  // The two above as the ejection-time printout names them.
  double getPipeLength() const { return getLength(); }
  double getWaterVolume() const { return getVolume(); }
  CPipe* findPipe(int32_t node) const;
  size_t getPipeCount() const { return pipes.size(); }
  CPipe* getPipe(size_t index) const { return pipes.at(index).get(); }

  std::vector<std::unique_ptr<CPipe>> pipes;
  Verbraucher* drawOffPoint = nullptr;
  std::vector<double> oldField;  // °C per node
  std::vector<double> newField;
  double timeStep = 0;           // s
  double startTemperature = 0;   // °C
  double steadyTemperature = 0;  // °C, at the tap
  double steadyTime = 0;         // s; -1 until the steady state is met
  double meanAmbient = 0;        // °C
  double flow = 0;               // m³/s
  double testTemperature = 0;    // °C
  double ejectionTime = 0;       // s; -1 until the test temperature is met

 private:
  void computeSteadyProfile();
  void step();
  bool isSteady() const;
};

// The ejection-time result of a flow path.
using AusstossErgebnis = CPipeSimulation;

// The hot-water flow of a tap (m³/s): its QWD flow when above 0, else its QWW flow.
float getEjectionFlow(const Verbraucher& point);
// True when a captured network exists, the calculation state is at least 1 and some supply flow path
// holds a simulation.
bool hasEjectionResults();

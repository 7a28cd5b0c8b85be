#include "PipeSimulation.h"

#include "Config1988.h"
#include "EjectionTestSettings.h"
#include "Fliessweg.h"
#include "Mischer.h"
#include "NetBauteil.h"
#include "PipeHeatTransfer.h"
#include "Rohr.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"
#include "WaterProperties.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPipeSimulationKelvin = 273.15;
constexpr double kPipeSimulationMinLength = 0.01;     // m; shorter pipes are left out of a run
constexpr double kPipeSimulationMinDiameter = 1e-10;  // m
constexpr double kPipeSimulationMixedStart = 35.0;    // °C behind a mixer without a temperature
}  // namespace

void PipeSimulationDeleter::operator()(CPipeSimulation* simulation) const {
  delete simulation;
}

double CPipe::getInnerDiameter() const {
  return pipe ? pipe->dimension.innerDiameter : 0;
}

void CPipe::setup(double targetCellLength, double flowRate, double startTemperature) {
  length = pipe->getLength();
  const int32_t n = static_cast<int32_t>(std::lround(length / targetCellLength)) + 1;
  const int32_t nodes = std::max(n, 5);
  const int32_t cells = nodes - 1;
  cellLength = length / cells;
  // The first pipe carries one node beyond the tap, which the time step extrapolates.
  lastNode = firstNode == 0 ? firstNode + nodes : firstNode + cells - 1;

  const double d = getInnerDiameter();
  const double area = std::numbers::pi * d * d / 4;
  const double kelvin = startTemperature + kPipeSimulationKelvin;
  const double density = waterDensity(kelvin);
  const double capacity = waterHeatCapacity(kelvin);
  const double conductivity = waterThermalConductivity(kelvin);
  const double outer = pipe->dimension.outerDiameter;
  const double insulated = outer + 2 * pipe->getInsulationValue(true);
  heatTransfer = pipeHeatTransfer(d, outer, insulated, pipe->getCalcValue(true), pipe->getTableValue(true));
  diffusivity = conductivity / (capacity * density);
  coolingRate = heatTransfer / (density * area * capacity);
  velocity = area > 0 ? flowRate / area : 0;
  ambientTemperature = pipe->getTemperatureK() - kPipeSimulationKelvin;
  cellTransitTime = velocity > 0 ? cellLength / velocity : std::numeric_limits<double>::max();
}

CPipeSimulation::CPipeSimulation() : testTemperature(getEjectionTestTemperature()) {}

double CPipeSimulation::getLength() const {
  double sum = 0;
  for (const auto& p : pipes) sum += p->length;
  return sum;
}

double CPipeSimulation::getVolume() const {
  double sum = 0;
  for (const auto& p : pipes) {
    const double d = p->getInnerDiameter();
    sum += std::numbers::pi / 4 * d * d * p->length;
  }
  return sum;
}

CPipe* CPipeSimulation::findPipe(int32_t node) const {
  for (const auto& p : pipes)
    if (p->containsNode(node)) return p.get();
  return nullptr;
}

bool CPipeSimulation::run(mvkNetFliessweg& path) {
  const uint16_t medium = path.calcRecord.mediumFlags;
  pipes.clear();
  drawOffPoint = dynamic_cast<Verbraucher*>(path.endBauteil);
  mvkNetTeilstrecke* farthest = nullptr;
  for (auto it = path.teilstrecken.rbegin(); it != path.teilstrecken.rend(); ++it) {
    mvkNetTeilstrecke* segment = *it;
    // A tap with a cold and a hot connection is a segment of its own, whose medium is its first
    // connection's: it ends the run whatever that medium is.
    const NetSegmentBauteile& own = segment->getBauteile();
    if (it == path.teilstrecken.rbegin() && own.size() == 1 && own.front() == path.endBauteil) continue;
    if (medium == kTwMisch && segment->getMedium() != kTwMisch) break;
    if (medium == kTwWarm && (!segment->hasFlag(kTwWarm) || segment->zirkRecord)) break;
    // Walking back, the components go in reverse too, so that the final reversal restores flow order.
    const NetSegmentBauteile& parts = segment->getBauteile();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
      auto* rohr = (*part)->typeCode == kTwRohr ? dynamic_cast<Rohr*>(*part) : nullptr;
      if (!rohr || !(rohr->getLength() >= kPipeSimulationMinLength)) continue;
      pipes.push_back(std::make_unique<CPipe>());
      pipes.back()->pipe = rohr;
    }
    farthest = segment;
  }
  std::reverse(pipes.begin(), pipes.end());

  if (medium == kTwWarm) {
    startTemperature = getC1988Config().tempHotWater - kPipeSimulationKelvin;
  } else {
    startTemperature = kPipeSimulationMixedStart;
    auto* mixer = farthest ? dynamic_cast<Mischer*>(farthest->findBauteil(kTwMischer)) : nullptr;
    if (mixer) startTemperature = mixer->mischTemperatur - kPipeSimulationKelvin;
  }
  if (pipes.empty()) {
    steadyTemperature = startTemperature;
    flow = drawOffPoint ? getEjectionFlow(*drawOffPoint) : 0;
    return true;
  }
  if (!init()) return false;

  double endTime = 0;
  for (const auto& p : pipes) endTime += p->length / p->velocity;
  endTime *= 2;
  ejectionTime = -1;
  steadyTime = -1;
  double t = 0;
  if (endTime >= 0) {
    do {
      step();
      // Every node but the fixed inlet was written, so the new field becomes the old one as it is.
      oldField.swap(newField);
      if (ejectionTime < 0 && oldField.back() >= testTemperature) ejectionTime = t;
      if (isSteady()) {
        steadyTime = t;
        break;
      }
      t += timeStep;
    } while (t <= endTime);
  }
  oldField = {};
  newField = {};
  return true;
}

bool CPipeSimulation::init() {
  if (pipes.empty()) return false;
  testTemperature = getEjectionTestTemperature();
  flow = drawOffPoint ? getEjectionFlow(*drawOffPoint) : 0;
  if (!(flow > 0)) {
    flow = 0;
    return false;
  }
  timeStep = std::numeric_limits<double>::max();
  double total = 0;
  for (const auto& p : pipes) {
    if (!(p->getInnerDiameter() >= kPipeSimulationMinDiameter)) return false;
    total += p->pipe->getLength();
  }
  const double target = std::min(total / 50, 0.1);
  int32_t next = 0;
  double ambientSum = 0;
  for (const auto& p : pipes) {
    p->firstNode = next;
    p->setup(target, flow, startTemperature);
    next = p->lastNode + 1;
    timeStep = std::min(timeStep, p->cellTransitTime);
    ambientSum += p->ambientTemperature * p->length;
  }
  meanAmbient = ambientSum / total;
  oldField.assign(static_cast<size_t>(next), meanAmbient);
  newField.assign(static_cast<size_t>(next), meanAmbient);
  oldField[0] = newField[0] = startTemperature;
  computeSteadyProfile();
  return true;
}

void CPipeSimulation::computeSteadyProfile() {
  const double kelvin = startTemperature + kPipeSimulationKelvin;
  const double massFlow = waterDensity(kelvin) * flow;
  double inlet = startTemperature;
  for (const auto& p : pipes) {
    p->steadyInletTemperature = inlet;
    p->steadyOutletTemperature =
        pipeOutletTemperature(p->length, p->ambientTemperature + kPipeSimulationKelvin,
                              inlet + kPipeSimulationKelvin, massFlow, p->heatTransfer) -
        kPipeSimulationKelvin;
    inlet = p->steadyOutletTemperature;
  }
  steadyTemperature = inlet;
}

void CPipeSimulation::step() {
  const int32_t n = static_cast<int32_t>(oldField.size());
  if (n < 3) return;
  const double* a = oldField.data();
  double* b = newField.data();
  // A node takes the values of the pipe that holds the node before it; the pipes' stretches follow
  // each other, so each pipe serves the nodes from its first + 1 to its last + 1.
  for (const auto& p : pipes) {
    const int32_t from = std::max(p->firstNode + 1, 1);
    const int32_t to = std::min(p->lastNode + 1, n - 2);
    const double dx = p->cellLength;
    const double diffusion = timeStep * p->diffusivity / (dx * dx);
    const double advection = timeStep * p->velocity / dx;
    const double loss = timeStep * p->coolingRate;
    const double ambient = p->ambientTemperature;
    for (int32_t j = from; j <= to; ++j)
      b[j] = a[j] + diffusion * (a[j - 1] - 2 * a[j] + a[j + 1]) + advection * (a[j - 1] - a[j]) +
             loss * (ambient - (a[j - 1] + a[j] + a[j + 1]) / 3);
  }
  double x = 2 * b[n - 2] - b[n - 3];
  if (meanAmbient < startTemperature) {
    if (x <= meanAmbient) x = meanAmbient;
  } else if (!(x < meanAmbient)) {
    x = meanAmbient;
  }
  b[n - 1] = x;
}

bool CPipeSimulation::isSteady() const {
  // The field just computed (swapped into the old one), at the tap.
  const double x = oldField.back();
  // Within 0.3 K of the steady tap temperature, or above it.
  return std::isnan(x) || x > steadyTemperature - 0.3;
}

float getEjectionFlow(const Verbraucher& point) {
  const float qwd = point.getQWD();
  return qwd > 0 ? qwd : point.getQWW();
}

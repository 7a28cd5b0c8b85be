#pragma once
// The circulation simulation: a damped Newton iteration on the mass flows of a circulation
// installation's flow paths that drives, for every path, the pump head available to it and its pressure
// loss to the same value. All values go through the mode-selected accessors, so one run serves the
// operating case that `ZirkModus` selects (1 regular operation, 2 thermal disinfection).

#include <memory>
#include <string>

class Pumpe;
class ZirkSimNetz;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;

// What a run tells the command that started it, and what it asks: begin with the installation and the
// activity text before the first step, the progress in percent (0 ... 100) before each step, end when
// the run is over (after a progress of 100). A progress that answers false stops the run, which ends as
// not converged.
class ZirkSimulationProgress {
 public:
  virtual ~ZirkSimulationProgress() = default;
  virtual void begin(mvkZirkAnlage& system, const std::string& text) = 0;
  virtual bool progress(double percent) = 0;
  virtual void end() = 0;
};

// The whole run for the operating case of `ZirkModus`, reporting to progress when given; true when the
// iteration converged. False at once (no progress, no log) for an installation without flow paths.
bool simulateCirculation(mvkZirkAnlage& system, ZirkSimulationProgress* progress = nullptr);

// While one lives, the runs on its installation keep their net (ZirkSimNetz.h: the paths' trees and their
// order, what the passes know of each segment's components, the Newton matrix's pattern and elimination
// order) from one run to the next, as a network solver keeps its analysis between solves: the runs of
// one calculation, both operating cases, between which settings and temperatures change. A run takes
// the kept net only where the installation still holds what it was built from (ZirkSimNetz::sameNetwork:
// segments, records, paths, components), else it builds a new one; a run that does not end (an
// exception) leaves none. Scopes nest: the innermost one of the installation keeps.
class ZirkSimulationScope {
 public:
  explicit ZirkSimulationScope(mvkZirkAnlage& installation);
  ~ZirkSimulationScope();
  ZirkSimulationScope(const ZirkSimulationScope&) = delete;
  ZirkSimulationScope& operator=(const ZirkSimulationScope&) = delete;

  // The kept net of the installation's scope when it still fits the installation (else null, and the
  // scope keeps none), and the net to keep after a run.
  static std::unique_ptr<ZirkSimNetz> take(mvkZirkAnlage& installation);
  static void keep(mvkZirkAnlage& installation, std::unique_ptr<ZirkSimNetz> net);

 private:
  static ZirkSimulationScope* of(const mvkZirkAnlage& installation);
  mvkZirkAnlage& installation_;
  std::unique_ptr<ZirkSimNetz> net_;
  ZirkSimulationScope* outer_;  // the thread's scope opened before this one
};
// The name the circulation master calls the run by.
inline bool simulateZirkulation(mvkZirkAnlage& installation, ZirkSimulationProgress* progress = nullptr) {
  return simulateCirculation(installation, progress);
}
// One damped Newton step: 2 converged, 1 step accepted, 0 no progress possible.
int simulationStep(mvkZirkAnlage& system, double storageTemperature, double& relaxation, double& maxNorm);
// The flow-path flows onto segments and components by superposition.
void distributePathFlows(mvkZirkAnlage& system);
inline void superposeZirkFlows(mvkZirkAnlage& installation) {
  distributePathFlows(installation);
}
// Inlet and outlet temperatures and enthalpy flows of every circulation segment and component.
void computeCirculationTemperatures(mvkZirkAnlage& system);
// Both on the installation's paths as built once for a run of passes (ZirkSimNetz.h): along its trees
// where the paths form them, else path by path.
void distributePathFlows(mvkZirkAnlage& system, ZirkSimNetz& net);
void computeCirculationTemperatures(mvkZirkAnlage& system, ZirkSimNetz& net);
// Both in one, each tree segment visited once (components whose heat loss reads their own record alone).
void distributeWithTemperatures(mvkZirkAnlage& system, ZirkSimNetz& net);
// Every segment's circulation pressure losses at the current flows and temperatures.
void calculateCirculationSegments(mvkZirkAnlage& system);
// Start flows of the paths, with the hints on paths the pumps cannot supply.
void initPathFlows(mvkZirkAnlage& system);
// The largest |pump head - pressure loss| over the paths (Pa, 0 without paths); true when below the
// threshold.
bool maxPathImbalance(mvkZirkAnlage& system, double& maxNorm);
void setSegmentTemperatures(mvkZirkAnlage& system, double temperature);

// The convergence threshold of n flow paths: n Pa, at least 20 and at most 40.
double simulationThreshold(int pathCount);
// The progress shown for a maximum norm N (Pa), whole percent from 1 to 100.
int simulationProgress(double maxNorm);

// The first pump on the path's own segments, in path order; null when none.
Pumpe* findPumpOnPath(mvkNetFliessweg& path);
// The segment's last component is a tee or a manifold.
bool endsAtJunction(mvkNetTeilstrecke& segment);
// At a junction: the enthalpy flows leaving the other segments attached there (regular or disinfection
// set); false as soon as one of them has not had its temperatures computed in this pass. True otherwise
// (also for a segment that does not end at a junction).
bool sumJoiningEnthalpy(mvkNetTeilstrecke& segment, double& sum, bool disinfection);
// The temperature at which water of mass flow m (kg/s) carries the enthalpy flow H (W), by repeated
// substitution from the temperature given; left unchanged when c_p · m is 0 or not a number.
void mixingTemperature(double enthalpy, double massFlow, double& temperature);

// The summed head (Pa) over the path's own segments of each segment's first circulation pump with a
// circulation record, at that record's mass flow and mean temperature of the chosen case; rebuild lets
// each pump rebuild its operating curve first.
double sumPumpHeads(bool disinfection, mvkNetFliessweg& path, bool rebuild);
// The same as the head on a path of the system (the pumps are those of the path's own segments).
inline double pumpHeadOnPath(mvkZirkAnlage&, bool disinfection, mvkNetFliessweg& path, bool rebuild) {
  return sumPumpHeads(disinfection, path, rebuild);
}
// Every captured pipe determines its ambient temperature and insulation data anew.
void refreshPipeValues();
inline void preparePipeThermalData() {
  refreshPipeValues();
}

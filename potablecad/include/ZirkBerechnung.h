#pragma once
// The circulation calculation of every circulation installation after the pipe sizing: heat losses,
// total mass flows and their distribution, temperatures, circulation pipe sizes, balancing of the
// riser valves against the pumps, and for the simulation the thermal-disinfection loop. Both value
// sets (normal operation, thermal disinfection) side by side in mode 0.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class Strangventil;
class ZirkDaten;
struct ZirkVerteilungIndex;
class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;

// The master and driver (ZirkBerechnung.cpp).
void calculateZirkulation();
void calculateZirkAnlage(mvkZirkAnlage* installation);
// One system of the master: the circulation mode set per step (the only code that changes it), the
// standard driver or the simulation of both cases, then the checks and the summary. Mode 0 at the end.
void calculateThermalDisinfection(mvkZirkAnlage& installation);
// The standard driver of one system, as the circulation services name it.
inline void calculateCirculation(mvkZirkAnlage& installation) {
  calculateZirkAnlage(&installation);
}
void prepareZirkDaten();
void prepareZirkAnlage(mvkZirkAnlage* installation);
// Total mass flows (kg/s) from the summed heat losses (W); a flow ≤ 0 is reported and both become
// absolute values.
void calcZirkMassenstrom(mvkZirkAnlage& installation, const double& heatLoss1, const double& heatLoss2,
                         double& massFlow1, double& massFlow2);
// The disinfection loop of the simulation (mode 2).
void runThermalDisinfection(mvkZirkAnlage& installation);
// Every pump of the installation to its maximum setting of the case; true when one changed.
bool setPumpsToMaximum(mvkZirkAnlage& installation, bool disinfection);

// Flow distribution (ZirkVerteilung.cpp).
void distributeMassFlows(mvkZirkAnlage& installation, const double& massFlow1, const double& massFlow2);
void distributeMassFlowsBranch(mvkZirkAnlage& installation, const double& massFlow1, const double& massFlow2);
bool canUseBranchMethod(mvkZirkAnlage& installation);
// While one lives, the branch distribution of its installation takes each junction's paths from one
// index built here instead of one built at every distribution: the driver's iterations, during which
// the installation's flow paths stay as they are.
class ZirkVerteilungIndexScope {
 public:
  explicit ZirkVerteilungIndexScope(const mvkZirkAnlage& installation);
  ~ZirkVerteilungIndexScope();
  ZirkVerteilungIndexScope(const ZirkVerteilungIndexScope&) = delete;
  ZirkVerteilungIndexScope& operator=(const ZirkVerteilungIndexScope&) = delete;
  // The records whose flows the pass after each distribution writes before anything reads them: the
  // distribution need not give them the flows of the runs they lie in.
  void flowsWrittenOver(std::span<const ZirkDaten* const> records);

 private:
  std::unique_ptr<ZirkVerteilungIndex> index;
};
void sumPathHeatLoss(mvkNetFliessweg* path);
bool isBranchMethodApplicable(mvkNetTeilstrecke* segment, mvkZirkAnlage& installation);
bool isCommonTrunk(mvkZirkAnlage& installation, mvkNetTeilstrecke* segment);
void collectBranchHeatLosses(mvkZirkAnlage& installation, std::vector<mvkNetTeilstrecke*>& branches,
                             std::vector<double>& heatLoss1, std::vector<double>& heatLoss2, double& trunk1,
                             double& trunk2);
double branchShare(double sumBranches, double branch, double trunk);

// Balancing of the riser valves (StrangAbgleich.cpp). `summed`: every path's sums stand at the
// segments' present values (a segment pass summed them).
// `lossesKept`: the live ZirkVerlustScope's stamps hold for the segments' present losses.
void balanceZirkAnlage(mvkZirkAnlage* installation, int stages, bool summed = false, bool lossesKept = false);
void balanceStrangventilStage(mvkZirkAnlage& installation, mvkNetBauteil* pump, mvkNetBauteil* branchValve,
                              int n, double reference);
mvkNetFliessweg* findCriticalFliessweg(mvkZirkAnlage& installation, const mvkNetBauteil* a,
                                       const mvkNetBauteil* b, double& loss1, double& loss2);
Strangventil* findStrangventil(mvkNetFliessweg* path, int n);
void markEndStrangventile(mvkZirkAnlage* installation);
// The largest kv (m³/h) the valve's chosen catalogue valve reaches; without one the kv it holds.
double getStrangventilKvMax(Strangventil& valve);

// The pipe-in-pipe systems and the summary that the driver runs (null installation: nothing).
bool isInlinerZirkulation();
void buildInlinerSystems(mvkZirkAnlage* installation);
void calculateInlinerSystems(mvkZirkAnlage* installation, bool disinfection);
// The key figures first, then the summary text from them (ZirkZusammenfassung.cpp).
void computeCirculationFigures(mvkZirkAnlage* installation);
void writeCirculationSummary(mvkZirkAnlage* installation);
inline void summarizeCirculationSystem(mvkZirkAnlage& installation) {
  computeCirculationFigures(&installation);
}
// The installation's flow paths that carry a pipe-in-pipe system.
int32_t countInlinerSystems(const mvkZirkAnlage& installation);

#pragma once
// A pipe-in-pipe (inliner) circulation system of one circulation flow path: the hot water rises in the
// outer pipe, turns at the top in the turning tee and returns down the inner pipe. The two runs are
// solved together as a discretised counter-flow heat exchanger for each value set; the temperatures
// over the position along the system are kept as curves for the write-back and the profile dialog.

#include "LinearInterpolation.h"

#include <vector>

class mvkNetBauteil;
class mvkNetFliessweg;
class mvkNetTeilstrecke;
class mvkZirkAnlage;

class InlinerSystem {
 public:
  // The figures of one value set; temperatures in °C, mass flow in kg/s.
  struct Ergebnis {
    double tEin = 0;         // inlet at the bottom of the outer pipe
    double tOben = 0;        // at the top (turning tee)
    double tRuecklauf = 0;   // at the bottom of the inner pipe
    double massenstrom = 0;  // kg/s
  };

  // The curves of a value set (false normal operation, true thermal disinfection): temperature (°C)
  // over the position (m) from the bottom, nodes 0 … elements.
  CLinearInterpolation& innerCurve(bool disinfection) {
    return disinfection ? innerDesinfektion : innerBetrieb;
  }
  CLinearInterpolation& outerCurve(bool disinfection) {
    return disinfection ? outerDesinfektion : outerBetrieb;
  }
  const CLinearInterpolation& innerCurve(bool disinfection) const {
    return disinfection ? innerDesinfektion : innerBetrieb;
  }
  const CLinearInterpolation& outerCurve(bool disinfection) const {
    return disinfection ? outerDesinfektion : outerBetrieb;
  }
  Ergebnis& results(bool disinfection) { return disinfection ? ergebnisDesinfektion : ergebnisBetrieb; }
  const Ergebnis& results(bool disinfection) const {
    return disinfection ? ergebnisDesinfektion : ergebnisBetrieb;
  }
  // The number of the owning flow path (0 without one).
  int pathNumber() const;

  // Lengths of both runs, the system length, the number of elements (⌊2 × length⌋, at least 2), the
  // element length and the size of the equation system.
  void setupGrid();
  // Ambient temperature (°C, length-weighted over the outer pipes), the outer pipes' heat transfer
  // per metre and the inner pipe's (W/(m·K)).
  void getHeatTransfer(double& outerTransfer, double& innerTransfer);
  // Solves the counter-flow model of the value set into its results and curves; false when the
  // system cannot be solved (no element, singular or non-finite), its results and curves then empty.
  bool solve(bool disinfection);
  // Writes the set's curves into the inlet and outlet temperatures (K) of the segments and their
  // components.
  void applyTemperatures(bool disinfection);
  // Marks the system's segments as computed in the current temperature pass.
  void markSegments();
  // Points the start and end fittings and the turning tee at this system (null: clears them).
  void linkFittings(InlinerSystem* system);

  CLinearInterpolation innerDesinfektion;
  CLinearInterpolation outerDesinfektion;
  CLinearInterpolation innerBetrieb;
  CLinearInterpolation outerBetrieb;
  std::vector<mvkNetTeilstrecke*> outerSegments;  // rising run, start fitting to turning tee, flow order
  std::vector<mvkNetTeilstrecke*> innerSegments;  // returning run, turning tee to end fitting, flow order
  mvkNetBauteil* startFitting = nullptr;          // first "IZ" fitting
  mvkNetBauteil* endFitting = nullptr;            // last "IZ" fitting
  mvkNetBauteil* turningTee = nullptr;            // "IZ" tee at the top
  mvkNetFliessweg* path = nullptr;                // the owner
  Ergebnis ergebnisBetrieb;
  Ergebnis ergebnisDesinfektion;
  double systemLength = 0;        // m, the larger run
  double outerLength = 0;         // m
  double innerLength = 0;         // m
  double elementLength = 0;       // m
  double ambientTemperature = 0;  // °C
  int elements = 0;
  int rows = 0;  // 2 × elements: one balance per element and run
  int cols = 0;
};

// The pipe-in-pipe steps of the circulation driver (null installation: nothing).
bool isInlinerZirkulation();
// Gives the pipes of segments attached to "IZ" fittings the inliner flag and series, or takes them away
// when inliner circulation is off.
void assignInlinerPipes(mvkZirkAnlage* installation);
void buildInlinerSystems(mvkZirkAnlage* installation);
void calculateInlinerSystems(mvkZirkAnlage* installation, bool disinfection);
// The top temperature (°C) the set requires: heater temperature − allowed drop × (1 − f) − 273.15.
double requiredInlinerTopTemperature(bool disinfection);
// The temperature pass's step: every system of the installation solved and written for the sets of
// the circulation mode, its segments marked computed.
void recomputeInlinerSections(mvkZirkAnlage& installation);

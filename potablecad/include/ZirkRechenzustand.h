#pragma once
// The state of the circulation calculation that components ask: the simulation phase (0 none, 1 normal
// operation, 2 thermal disinfection), whether thermal disinfection is calculated, and whether the
// circulation driver's pass runs (in it inliner pipes lose heat like other pipes). The circulation
// driver sets it.

struct ZirkRechenzustand {
  int simulationPhase = 0;
  bool desinfektionBerechnet = false;
  bool treiberDurchlauf = false;
};

ZirkRechenzustand& getZirkRechenzustand();

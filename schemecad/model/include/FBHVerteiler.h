#pragma once
// A floor-heating manifold as the heating project describes it (a "FBHVERTEILER" node), and its
// conversion into the manifold record a scheme symbol and a drawn manifold block carry.

#include "FHManifoldRecord.h"

#include <cstdint>
#include <string>

class CNode;

class CFBHVerteiler {
 public:
  int32_t number = 0;  // "Nr."
  std::string name;    // "Bezeichnung"
  int32_t circuits = 0;
  double pressureLoss = 0;  // Pa
  double massFlow = 0;      // kg/h
  double heatOutput = 0;    // W
  double waterContent = 0;  // l
  int32_t elementId = 0;
  int32_t mark = 0;

  // Fills the fields whose leaves the node holds; the others keep their values.
  static void ReadFromNode(const CNode& node, CFBHVerteiler& manifold);
  // Sets the record's manifold fields; its further outlets stay and count into the total.
  static void ToManifoldRecord(const CFBHVerteiler& manifold, FHManifoldRecord& record);
};

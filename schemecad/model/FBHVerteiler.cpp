/*
 * Carries a manifold from its project node to the record form, in two steps that share only the
 * CFBHVerteiler object between them.
 */
#include "FBHVerteiler.h"

#include "LeafFields.h"

#include <cstdio>

void CFBHVerteiler::ReadFromNode(const CNode& node, CFBHVerteiler& manifold) {
  // The values are positional, so skip(1) must stay for the name to be read from the fourth place;
  // without this leaf the fields keep their values.
  if (const CLeaf* leaf = node.FindLeaf("ProEl")) {
    LeafFields f(*leaf);
    manifold.number = f.integer();
    manifold.elementId = f.integer();
    f.skip(1);
    manifold.name = f.text();
  }
  if (const CLeaf* leaf = node.FindLeaf("Exp")) {
    LeafFields f(*leaf);
    manifold.massFlow = f.real();
    // Times 100 turns mbar into pascals: 25 becomes 2500.
    manifold.pressureLoss = f.real() * 100;  // the project holds mbar
    manifold.circuits = f.integer();
    manifold.heatOutput = f.real();
    f.skip(3);
    manifold.waterContent = f.real();
  }
}

void CFBHVerteiler::ToManifoldRecord(const CFBHVerteiler& manifold, FHManifoldRecord& record) {
  schemerecord::setText(record.name, manifold.name, 79);
  char number[20];
  std::snprintf(number, sizeof number, "%d", manifold.number);
  schemerecord::setText(record.number, number);
  record.dataFlag = 1;
  record.massFlow = manifold.massFlow;
  record.pressureLoss = manifold.pressureLoss;
  record.circuits = manifold.circuits;
  record.heatOutput = manifold.heatOutput;
  record.waterContent = manifold.waterContent;
  // furtherOutlets is not set here but taken as the caller left it: 2 with 6 circuits gives 8.
  record.totalOutlets = record.furtherOutlets + manifold.circuits;
}

/*
 * Keeps two plain pointers, to the pipe tables and the insulation tables, for other code to fetch.
 * Nothing here creates or deletes the tables, and both pointers are null until set.
 */
#include "PipeTableObjects.h"

namespace {
pt::CPipeTables*& PipeTableObjectsSeries() {
  static pt::CPipeTables* tables = nullptr;
  return tables;
}
pt::CInsulationTables*& PipeTableObjectsInsulation() {
  static pt::CInsulationTables* tables = nullptr;
  return tables;
}
}  // namespace

pt::CPipeTables* getPipeSeriesTable() {
  return PipeTableObjectsSeries();
}

void setPipeSeriesTable(pt::CPipeTables* tables) {
  PipeTableObjectsSeries() = tables;
}

pt::CInsulationTables* getInsulationTable() {
  return PipeTableObjectsInsulation();
}

void setInsulationTable(pt::CInsulationTables* tables) {
  PipeTableObjectsInsulation() = tables;
}

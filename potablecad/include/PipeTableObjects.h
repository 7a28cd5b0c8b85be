#pragma once
// The module's pipe-series table (PipeTables), opened by the drawing set-up; not owned here.

namespace pt {
class CInsulationTables;
class CPipeTables;
}  // namespace pt

// Null until the drawing set-up has opened the tables.
pt::CPipeTables* getPipeSeriesTable();
void setPipeSeriesTable(pt::CPipeTables* tables);
// The module's insulation table, likewise.
pt::CInsulationTables* getInsulationTable();
void setInsulationTable(pt::CInsulationTables* tables);

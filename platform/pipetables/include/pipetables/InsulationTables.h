#pragma once
// The insulation tables: per table the thermal conductivity of its insulation and rows that give,
// for pipes up to an outside diameter, the insulation thickness of the half (50 %) and the full
// (100 %) requirement. The tables are walked as the series are (positions, 0 past the end).

#include "pipetables/PipeTables.h"

#include <memory>
#include <string>
#include <vector>

namespace pt {

struct PIPETABLES_API CInsulationRow {
  double maxOuterDiameter = 0;  // mm: the row serves pipes up to this outside diameter
  double thickness50 = 0;       // mm
  double thickness100 = 0;      // mm
};

class PIPETABLES_API CInsulationTable {
 public:
  std::string name;         // identifies the table (an insulation kind names it)
  std::string description;  // its display name
  double lambda = 0.035;    // W/(m K)
  int32_t value = 0;        // λ in mW/(m K)
  std::vector<CInsulationRow> rows;

  POSITION GetFirstRowPos() const { return rows.empty() ? 0 : 1; }
  // The row at pos, moving pos on; null past the end.
  const CInsulationRow* GetNextRow(POSITION& pos) const;
  // The first row whose outside diameter is at least the pipe's; null when the pipe is larger.
  const CInsulationRow* FindRow(double outerDiameter) const;
};

class PIPETABLES_API CInsulationTables {
 public:
  CInsulationTables() = default;
  CInsulationTables(const CInsulationTables&) = delete;
  CInsulationTables& operator=(const CInsulationTables&) = delete;

  // The minimum insulation of hot-water and circulation pipes after the energy regulation (λ 0.035:
  // inner diameter up to 22 mm 20 mm, up to 35 mm 30 mm, up to 100 mm the inner diameter, above
  // 100 mm 100 mm; half of it in walls, ceilings and crossings), in rows by outside diameter: each
  // row takes the largest inner diameter its pipes can have (its outside diameter).
  static std::unique_ptr<CInsulationTable> MakeRegulationTable();

  CInsulationTable* AddTable(std::unique_ptr<CInsulationTable> table);
  void RemoveAll() { tables_.clear(); }
  size_t GetTableCount() const { return tables_.size(); }
  POSITION GetFirstTablePos() const { return tables_.empty() ? 0 : 1; }
  CInsulationTable* GetNextTable(POSITION& pos) const;
  CInsulationTable* FindTable(const std::string& name) const;
  // Rows in ascending order of outside diameter, rows without a diameter above 0 dropped.
  void Finish();

  std::string catalogueId;
  bool changed = false;

 private:
  std::vector<std::unique_ptr<CInsulationTable>> tables_;
};

}  // namespace pt

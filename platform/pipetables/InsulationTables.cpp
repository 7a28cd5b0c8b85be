/*
 * Keeps insulation tables under unique names and builds the regulation table from fixed limits. A
 * row covers pipes up to its outside diameter, and FindRow takes the first row that reaches the
 * one asked for. That is the closest row only while rows ascend, which Finish ensures, so it
 * belongs after the last row is added.
 */
#include "pipetables/InsulationTables.h"

#include "PipeTablesWalk.h"

#include <algorithm>
#include <cmath>

namespace pt {

const CInsulationRow* CInsulationTable::GetNextRow(POSITION& pos) const {
  return detail::NextOfWalk(rows, pos);
}

const CInsulationRow* CInsulationTable::FindRow(double outerDiameter) const {
  for (const CInsulationRow& row : rows)
    if (row.maxOuterDiameter >= outerDiameter) return &row;
  return nullptr;
}

std::unique_ptr<CInsulationTable> CInsulationTables::MakeRegulationTable() {
  auto table = std::make_unique<CInsulationTable>();
  table->name = "GEG";
  table->description = "Mindestdämmung nach GEG (λ 0,035 W/(mK))";
  table->lambda = 0.035;
  table->value = 35;
  // Up to 35 mm the fixed thicknesses; above, the inner diameter, bounded by the row's outside
  // diameter and by 100 mm. Pipes above 1000 mm are beyond the table.
  const double limits[] = {22, 35, 42, 54, 64, 76.1, 88.9, 108, 1000};
  // Full thickness, then half of it: 22 gives 20 and 10, 35 gives 30 and 15, 76.1 is rounded up to
  // 77 and 38.5, and 108 is capped at 100 and 50.
  for (double da : limits) {
    double full = da <= 22 ? 20 : da <= 35 ? 30 : std::min(std::ceil(da), 100.0);
    table->rows.push_back({da, full / 2, full});
  }
  return table;
}

CInsulationTable* CInsulationTables::AddTable(std::unique_ptr<CInsulationTable> table) {
  // A refused table is destroyed on return, as the parameter owns it.
  if (!table || table->name.empty() || FindTable(table->name)) return nullptr;
  tables_.push_back(std::move(table));
  return tables_.back().get();
}

CInsulationTable* CInsulationTables::GetNextTable(POSITION& pos) const {
  return detail::NextOfWalk(tables_, pos);
}

CInsulationTable* CInsulationTables::FindTable(const std::string& name) const {
  for (const auto& table : tables_)
    if (table->name == name) return table.get();
  return nullptr;
}

void CInsulationTables::Finish() {
  for (const auto& table : tables_) {
    // Written as a negation so that NaN goes too; it would break the ordering the sort relies on.
    std::erase_if(table->rows, [](const CInsulationRow& row) { return !(row.maxOuterDiameter > 0); });
    std::stable_sort(table->rows.begin(), table->rows.end(),
                     [](const CInsulationRow& a, const CInsulationRow& b) {
                       return a.maxOuterDiameter < b.maxOuterDiameter;
                     });
  }
}

}  // namespace pt

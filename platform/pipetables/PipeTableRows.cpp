#include "pipetables/PipeTables.h"

namespace pt {

CPipeSeries* PipeTableByName(const CPipeTables& tables, const std::string& name) {
  if (name.empty()) return nullptr;
  POSITION pos = tables.GetFirstSeriesPos();
  // The walk is not const, the tables are not changed by it.
  CPipeTables& walked = const_cast<CPipeTables&>(tables);
  while (CPipeSeries* series = walked.GetNextSeries(pos))
    if (series->seriesKey == name || series->materialKey + "#" + series->seriesKey == name ||
        series->displayName == name || series->GetDisplayName() == name)
      return series;
  return nullptr;
}

CPipeSeries* PipeTableFirst(const CPipeTables& tables) {
  POSITION pos = tables.GetFirstSeriesPos();
  return const_cast<CPipeTables&>(tables).GetNextSeries(pos);
}

const CPipeDimension* PipeTableFirstRow(const CPipeSeries* table) {
  if (!table) return nullptr;
  POSITION pos = table->GetFirstDimensionPos();
  return const_cast<CPipeSeries*>(table)->GetNextDimension(pos);
}

const CPipeDimension* PipeTableNextRow(const CPipeSeries* table, const CPipeDimension* row) {
  if (!table || !row) return nullptr;
  CPipeSeries& walked = const_cast<CPipeSeries&>(*table);
  // A walk asks for the row after the one it got last: that row's place is kept and taken when the
  // row still stands there, so a walk is not a search from the first row per step.
  thread_local const CPipeSeries* lastTable = nullptr;
  thread_local POSITION lastPlace = 0;
  POSITION after = 0;
  bool found = false;
  if (lastTable == table && lastPlace != 0) {
    POSITION at = lastPlace;
    found = walked.GetNextDimension(at) == row;
    after = at;
  }
  for (POSITION at = walked.GetFirstDimensionPos(); !found;) {
    const CPipeDimension* current = walked.GetNextDimension(at);
    if (!current) return nullptr;
    found = current == row;
    after = at;
  }
  lastTable = table;
  lastPlace = after;
  return after ? walked.GetNextDimension(after) : nullptr;
}

double PipeRowRoughness(const CPipeSeries& table, const CPipeDimension& row) {
  return row.roughnessGiven || row.roughness > 0 ? row.roughness : table.roughness;
}

bool PipeTableHasRoughness(const CPipeSeries& table) {
  if (table.roughnessGiven || table.roughness > 0) return true;
  CPipeSeries& walked = const_cast<CPipeSeries&>(table);
  POSITION pos = walked.GetFirstDimensionPos();
  while (const CPipeDimension* row = walked.GetNextDimension(pos))
    if (row->roughnessGiven || row->roughness > 0) return true;
  return false;
}

int PipeTableLookupSize(const CPipeSeries* table, int startDn, int direction, CPipeSizeEntry& entry) {
  if (!table || (direction != 1 && direction != -1)) return -1;
  const CPipeDimension* found = nullptr;
  const CPipeDimension* end = nullptr;  // the nearest end of the table in the direction
  // One pass over the series' own walk: the sizing asks per pipe and pass.
  CPipeSeries& walked = const_cast<CPipeSeries&>(*table);
  POSITION pos = walked.GetFirstDimensionPos();
  while (const CPipeDimension* row = walked.GetNextDimension(pos)) {
    if (!(PipeRowFlags(*row) & kDimensionEnabled) || row->dn <= 0) continue;
    if (direction > 0 ? row->dn > (end ? end->dn : 0) : (!end || row->dn < end->dn)) end = row;
    const bool reaches = direction > 0 ? row->dn >= startDn : row->dn <= startDn;
    if (reaches && (!found || (direction > 0 ? row->dn < found->dn : row->dn > found->dn))) found = row;
  }
  const CPipeDimension* row = found ? found : end;
  entry = CPipeSizeEntry{};
  if (row)
    entry = CPipeSizeEntry{row->name,     row->dn,      row->innerDiameter(), row->outerDiameter,
                           row->coupling, row->article, row->preText,         PipeRowRoughness(*table, *row)};
  return found ? found->dn : -3;
}

}  // namespace pt

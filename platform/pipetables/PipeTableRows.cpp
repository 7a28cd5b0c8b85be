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
  POSITION pos = walked.GetFirstDimensionPos();
  while (const CPipeDimension* current = walked.GetNextDimension(pos))
    if (current == row) return pos ? walked.GetNextDimension(pos) : nullptr;
  return nullptr;
}

}  // namespace pt

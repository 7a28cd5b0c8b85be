#include "pipetables/PipeTablesExports.h"

int32_t PipeTables_GetSleeveValue(const pt::CPipeSeries* series) {
  return series ? series->sleeves : 0;
}

pt::CPipeSeries* PipeTables_FindSeries(pt::CPipeTables* t, const char* seriesKey, int kind) {
  if (!t || !seriesKey) return nullptr;
  pt::CPipeSeries* series = t->GetSeriesAt(t->GetSeriesIndex(seriesKey));
  if (!series || series->flexible != (kind == 0)) return nullptr;
  return series;
}

void PipeTables_GetSeriesDisplayName(pt::CPipeTables* t, const char* seriesKey, std::string* out) {
  if (!out) return;
  const std::string key = seriesKey ? seriesKey : "";
  *out = t ? t->GetSeriesDisplayName(key) : key;
}

void InsulationTables_GetDisplayName(pt::CInsulationTables* t, const char* name, std::string* out) {
  if (!out) return;
  const std::string key = name ? name : "";
  const pt::CInsulationTable* table = t ? t->FindTable(key) : nullptr;
  *out = table && !table->description.empty() ? table->description : key;
}

pt::CInsulationTable* InsulationTables_GetFirst(pt::CInsulationTables* t) {
  if (!t) return nullptr;
  pt::POSITION pos = t->GetFirstTablePos();
  return t->GetNextTable(pos);
}

pt::CInsulationTable* InsulationTables_GetNext(pt::CInsulationTables* t, const pt::CInsulationTable* table) {
  if (!t || !table) return nullptr;
  pt::POSITION pos = t->GetFirstTablePos();
  while (pt::CInsulationTable* current = t->GetNextTable(pos))
    if (current == table) return t->GetNextTable(pos);
  return nullptr;
}

/*
 * Plain functions that check their pointers and then search the pipe and insulation tables by key,
 * name or size, or step through them. Found series, tables and rows are returned as pointers into
 * the tables, which go on owning them, while texts are written through an out pointer. To step on,
 * a caller hands back the entry it got last instead of a position.
 */
#include "pipetables/PipeTablesExports.h"

#include <string>
#include <vector>

#include <functional>

int32_t PipeTables_GetSleeveValue(const pt::CPipeSeries* series) {
  return series ? series->sleeves : 0;
}

// Kind 0 asks for a flexible series, any other value for a rigid one; a key that exists only in
// the other kind gives null. An unknown key becomes index -1, which GetSeriesAt turns into null.
pt::CPipeSeries* PipeTables_FindSeries(pt::CPipeTables* t, const char* seriesKey, int kind) {
  if (!t || !seriesKey) return nullptr;
  pt::CPipeSeries* series = t->GetSeriesAt(t->GetSeriesIndex(seriesKey));
  if (!series || series->flexible != (kind == 0)) return nullptr;
  return series;
}

// Splits at the first '#': "K1#Kupfer" finds series K1 and accepts it only if its plain display
// name, not a translated one, is "Kupfer". Without '#' the whole text is the key.
pt::CPipeSeries* PipeTables_FindSeriesByName(pt::CPipeTables* t, int rigid, const char* name) {
  if (!t || !name) return nullptr;
  const std::string text = name;
  const size_t hash = text.find('#');
  pt::CPipeSeries* series = PipeTables_FindSeries(t, text.substr(0, hash).c_str(), rigid ? 1 : 0);
  if (series && hash != std::string::npos && series->displayName != text.substr(hash + 1)) return nullptr;
  return series;
}

void PipeTables_GetSeriesDisplayName(pt::CPipeTables* t, const char* seriesKey, std::string* out) {
  if (!out) return;
  const std::string key = seriesKey ? seriesKey : "";
  *out = t ? t->GetSeriesDisplayName(key) : key;
}

void PipeTables_GetShortName(const pt::CPipeSeries* series, std::string* out) {
  if (out) *out = series ? series->shortName : std::string();
}

// Takes a key text as GetSeriesKeyText builds it, so for "M#T#Name#K1" series K1 is looked up and
// its name in the current language returned. If K1 is unknown the result is "Name"; a text of
// fewer than four fields is itself the key and comes back unchanged when not found.
void PipeTables_ConvertSeriesName(pt::CPipeTables* t, const char* name, std::string* out) {
  if (!out) return;
  const std::string text = name ? name : "";
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t end = text.find('#', start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  const std::string key = fields.size() >= 4 ? fields[3] : text;
  const pt::CPipeSeries* series = t ? t->GetSeriesAt(t->GetSeriesIndex(key)) : nullptr;
  if (series)
    *out = series->GetDisplayName();
  else
    *out = fields.size() >= 4 ? fields[2] : text;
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

// Returns the DN found, -3 when no enabled size reaches startDn, and -1 for bad arguments or a
// series of the other kind, leaving entry untouched. With enabled sizes 15, 20 and 25 and
// direction 1, startDn 18 gives 20; startDn 32 gives -3, with entry filled from 25.
int PipeTables_LookupSize(pt::CPipeTables* t, int kind, int tableIndex, pt::CPipeSizeEntry* entry,
                          int startDn, int direction) {
  if (!t || !entry || (kind != 0 && kind != 1)) return -1;
  const pt::CPipeSeries* series = t->GetSeriesAt(tableIndex);
  if (!series || series->flexible != (kind == 0)) return -1;
  return pt::PipeTableLookupSize(series, startDn, direction, *entry);
}

const pt::CPipeDimension* PipeTables_GetFirstSize(const pt::CPipeSeries* series) {
  return pt::PipeTableFirstRow(series);
}

const pt::CPipeDimension* PipeTables_GetNextSize(const pt::CPipeSeries* series,
                                                 const pt::CPipeDimension* size) {
  return pt::PipeTableNextRow(series, size);
}

const pt::CInsulationRow* InsulationTables_GetFirstRow(const pt::CInsulationTable* table) {
  if (!table) return nullptr;
  pt::POSITION pos = table->GetFirstRowPos();
  return table->GetNextRow(pos);
}

const pt::CInsulationRow* InsulationTables_GetNextRow(const pt::CInsulationTable* table,
                                                      const pt::CInsulationRow* row) {
  if (!table || !row) return nullptr;
  // Rows lie in one vector: the next is the one behind, unless the row is the last or not the table's.
  const auto& rows = table->rows;
  // The row may come from another table, and std::less orders unrelated pointers where a plain <
  // promises nothing.
  const std::less<const pt::CInsulationRow*> before;
  if (rows.empty() || before(row, rows.data()) || !before(row, rows.data() + rows.size())) return nullptr;
  return row + 1 < rows.data() + rows.size() ? row + 1 : nullptr;
}

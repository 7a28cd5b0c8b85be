/*
 * Converts settings of the pipe series between the tables in memory and two texts: one tells which
 * dimensions are switched off, the other gives each series its set name. Both texts name a series
 * by material key and series key, but dimensions are known only by their position, so their order
 * must stay the same between building and reading.
 */
#include "PipeTableSettings.h"

#include "ArticleTexts.h"
#include "CadHelpers.h"
#include "pipetables/PipeTables.h"

#include <vector>

// First sets the flag everywhere, then clears it where the text says "0". For "M#S:1:0;" only the
// second dimension of that series loses it, and dimensions beyond the listed ones keep it.
void setPipeDimensionFlags(pt::CPipeTables* tables, const std::string& deactivated, uint32_t flag) {
  if (!tables) return;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    pt::POSITION d = series->GetFirstDimensionPos();
    while (pt::CPipeDimension* dimension = series->GetNextDimension(d)) dimension->flags |= flag;
  }
  if (deactivated.empty()) return;
  std::vector<std::string> entries, fields;
  splitString(deactivated, ";", entries);
  pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    // The closing colon belongs to the key, so that series "S1" does not match an entry for "S10".
    const std::string key = series->materialKey + "#" + series->seriesKey + ":";
    for (const std::string& entry : entries) {
      if (entry.find(key) == std::string::npos) continue;
      splitString(entry, ":", fields);
      // Counting starts at 1 because field 0 holds the two keys.
      size_t field = 1;
      pt::POSITION d = series->GetFirstDimensionPos();
      while (pt::CPipeDimension* dimension = series->GetNextDimension(d)) {
        if (field < fields.size() && fields[field] == "0") dimension->flags &= ~flag;
        ++field;
      }
      break;
    }
  }
}

void assignPipeSeriesSetNames(pt::CPipeTables* tables, const std::string& setNames) {
  if (!tables) return;
  std::vector<std::string> entries, parts;
  splitString(setNames, "#", entries);
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    series->setName.clear();
    std::string text;
    uint32_t value = 0;
    getSetRowText(series->articleSetTable, text, value);
    if (!text.empty() && value == 0) {
      series->setName = text;
      continue;
    }
    // Remembers that an entry named this series even if its name was empty; the reference table is
    // then not used as a last resort.
    bool assigned = false;
    for (const std::string& entry : entries) {
      // An empty entry, such as the one a closing "#" can leave, ends the search.
      if (entry.empty()) break;
      splitString(entry, ";", parts);
      if (parts.size() >= 2 && parts[0] == series->materialKey && parts[1] == series->seriesKey) {
        series->setName = parts.size() > 2 ? parts[2] : std::string();
        assigned = true;
      }
    }
    if (series->setName.empty()) series->setName = text;
    // Unassigned and unknown to the database: the table file's own reference table.
    if (series->setName.empty() && !assigned) series->setName = series->referenceZeta;
  }
}

std::string buildDeactivatedPipes(pt::CPipeTables* tables, uint32_t flag) {
  std::string text;
  if (!tables) return text;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    std::string flags;
    bool anyInactive = false;
    pt::POSITION d = series->GetFirstDimensionPos();
    while (const pt::CPipeDimension* dimension = series->GetNextDimension(d)) {
      const bool active = (dimension->flags & flag) != 0;
      flags += active ? ":1" : ":0";
      anyInactive = anyInactive || !active;
    }
    // Series with all dimensions active are left out, which works because the reader starts with
    // everything switched on. Three dimensions with the middle one off give "M#S:1:0:1;".
    if (anyInactive) text += series->materialKey + "#" + series->seriesKey + flags + ";";
  }
  return text;
}

std::string buildPipeSeriesSetNames(pt::CPipeTables* tables) {
  std::string text;
  if (!tables) return text;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (const pt::CPipeSeries* series = tables->GetNextSeries(pos))
    if (!series->setName.empty())
      text += series->materialKey + ";" + series->seriesKey + ";" + series->setName + "#";
  return text;
}

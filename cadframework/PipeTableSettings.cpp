#include "PipeTableSettings.h"

#include "ArticleTexts.h"
#include "pipetables/PipeTables.h"

#include <vector>

namespace {

std::vector<std::string> splitPipeSettingFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

}  // namespace

void setPipeDimensionFlags(pt::CPipeTables* tables, const std::string& deactivated, uint32_t flag) {
  if (!tables) return;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    pt::POSITION d = series->GetFirstDimensionPos();
    while (pt::CPipeDimension* dimension = series->GetNextDimension(d)) dimension->flags |= flag;
  }
  if (deactivated.empty()) return;
  const std::vector<std::string> entries = splitPipeSettingFields(deactivated, ';');
  pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos)) {
    const std::string key = series->materialKey + "#" + series->seriesKey + ":";
    for (const std::string& entry : entries) {
      if (entry.find(key) == std::string::npos) continue;
      const std::vector<std::string> fields = splitPipeSettingFields(entry, ':');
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
  const std::vector<std::string> entries = splitPipeSettingFields(setNames, '#');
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
    for (const std::string& entry : entries) {
      if (entry.empty()) break;
      const std::vector<std::string> parts = splitPipeSettingFields(entry, ';');
      if (parts.size() >= 2 && parts[0] == series->materialKey && parts[1] == series->seriesKey)
        series->setName = parts.size() > 2 ? parts[2] : std::string();
    }
    if (series->setName.empty()) series->setName = text;
  }
}

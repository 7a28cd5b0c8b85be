#include "ModuleHelpers.h"

#include "ArmaturListe.h"
#include "Config1988.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PipeContents.h"
#include "Rohr.h"
#include "SegmentPrefetch.h"
#include "Teilstrecke.h"
#include "ZetaTabellen.h"
#include "ZirkAnlage.h"
#include "pipetables/PipeTables.h"

#include <algorithm>
#include <typeinfo>

namespace {
// A segment's share of the pipe contents: its pipe series by name, its size and its flow area.
void moduleHelpersPipesAdd(PipeContents& contents, const mvkNetTeilstrecke& segment) {
  const pt::CPipeSeries* table = segment.getPipeTable();
  contents.add(segment.getLength(), segment.dimension.getFlowArea(), segment.dimension.dn,
               table ? table->GetDisplayName() : std::string());
}

// Asks, stage by stage, for the lines a segment's first pipe and its table are found by: its component
// list, its components' kinds, a pipe's table (a chain of misses a segment in a large network).
void moduleHelpersFirstPipeAhead(const std::vector<mvkNetTeilstrecke*>& items, size_t i) {
  const auto at = [&items](size_t k) { return k < items.size() ? items[k] : nullptr; };
  if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kSegment))
    netPrefetchLine(&segment->bauteile);
  if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kList))
    netPrefetchLine(segment->bauteile.data());
  if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kComponents))
    for (const mvkNetBauteil* component : segment->bauteile) netPrefetchComponent(component);
  if (const mvkNetTeilstrecke* segment = at(i + NetPrefetchDistance::kRecords))
    for (const mvkNetBauteil* component : segment->bauteile)
      if (component && typeid(*component) == typeid(Rohr))
        netPrefetchLine(&static_cast<const Rohr*>(component)->pipeTable);
}

}  // namespace

void ZetaSeriesMet::add(const mvkNetTeilstrecke& segment) {
  mvkNetBauteil* pipe = segment.firstPipe();
  const pt::CPipeSeries* table = pipe ? pipe->getPipeTable(false) : nullptr;
  if (!table || std::any_of(met_.begin(), met_.end(), [&](const Series& s) { return s.table == table; }))
    return;
  met_.push_back({table, pipe->getZetaTableName()});
}

void ZetaSeriesMet::texts(std::vector<std::string>& seriesNames, std::vector<std::string>& sourceTexts,
                          std::vector<double>* roughness) const {
  seriesNames.clear();
  sourceTexts.clear();
  if (roughness) roughness->clear();
  const bool manufacturer = getC1988Config().manufacturerZeta != 0;
  // Outside a calculation the coefficient mode is off and would answer no; the question is whether the
  // tables are there, so ask in the manufacturer mode and give the calculation its mode back.
  CZetaTabellen& zetaTables = CZetaTabellen::GetInstance();
  const int mode = zetaTables.mode();
  if (manufacturer && mode == CZetaTabellen::kNoTables) zetaTables.setMode(CZetaTabellen::kVariantA);
  for (const Series& series : met_) {
    if (manufacturer && zetaTables.LoadForSystem(&series.table->articleSetTable))
      sourceTexts.push_back(langText("Widerstandsbeiwerte: Von Hersteller"));
    else
      // A series without a reference table of its own uses the metal one, as the segments do.
      sourceTexts.push_back(getRefZetaText(series.zetaTable.empty() ? "RefZeta_Metall" : series.zetaTable));
    seriesNames.push_back(series.table->GetDisplayName());
    if (roughness) roughness->push_back(series.table->roughness);
  }
  zetaTables.setMode(mode);
}

void getZetaSourceText(std::vector<std::string>& seriesNames, std::vector<std::string>& sourceTexts,
                       std::vector<double>* roughness) {
  ZetaSeriesMet met;
  const mvkNetTeilstreckeIterator segments(getNetContainer());
  const std::vector<mvkNetTeilstrecke*>& items = segments.getItems();
  // Up to the first empty entry, as the cursor's walk.
  for (size_t i = 0; i < items.size() && items[i]; ++i) {
    moduleHelpersFirstPipeAhead(items, i);
    met.add(*items[i]);
  }
  met.texts(seriesNames, sourceTexts, roughness);
}

void collectPipeContents(PipeContents& contents) {
  contents.reset();
  mvkNetContainer* network = getNetContainer();
  mvkNetTeilstreckeIterator segments(network);
  for (mvkNetTeilstrecke* segment = segments.first(); segment; segment = segments.next())
    moduleHelpersPipesAdd(contents, *segment);
  if (network)
    for (const auto& installation : network->zirkAnlagen)
      if (installation)
        for (mvkNetTeilstrecke* segment : installation->zirkTeilstrecken)
          if (segment) moduleHelpersPipesAdd(contents, *segment);
  contents.close();
}

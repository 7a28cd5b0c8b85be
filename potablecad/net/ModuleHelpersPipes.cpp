#include "ModuleHelpers.h"

#include "ArmaturListe.h"
#include "Config1988.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetCursor.h"
#include "NetModelHooks.h"
#include "PipeContents.h"
#include "Teilstrecke.h"
#include "ZetaTabellen.h"
#include "ZirkAnlage.h"
#include "pipetables/PipeTables.h"

#include <algorithm>

namespace {
// A segment's share of the pipe contents: its pipe series by name, its size and its flow area.
void moduleHelpersPipesAdd(PipeContents& contents, const mvkNetTeilstrecke& segment) {
  const pt::CPipeSeries* table = segment.getPipeTable();
  contents.add(segment.getLength(), segment.dimension.getFlowArea(), segment.dimension.dn,
               table ? table->GetDisplayName() : std::string());
}
}  // namespace

void getZetaSourceText(std::vector<std::string>& seriesNames, std::vector<std::string>& sourceTexts) {
  seriesNames.clear();
  sourceTexts.clear();
  struct Series {
    const pt::CPipeSeries* table;
    std::string zetaTable;
  };
  std::vector<Series> met;
  mvkNetTeilstreckeIterator segments(getNetContainer());
  for (mvkNetTeilstrecke* segment = segments.first(); segment; segment = segments.next()) {
    mvkNetBauteil* pipe = segment->firstPipe();
    const pt::CPipeSeries* table = pipe ? pipe->getPipeTable(false) : nullptr;
    if (!table || std::any_of(met.begin(), met.end(), [&](const Series& s) { return s.table == table; }))
      continue;
    met.push_back({table, pipe->getZetaTableName()});
  }
  const bool manufacturer = getC1988Config().manufacturerZeta != 0;
  // Outside a calculation the coefficient mode is off and would answer no; the question is whether the
  // tables are there, so ask in the manufacturer mode and give the calculation its mode back.
  CZetaTabellen& zetaTables = CZetaTabellen::GetInstance();
  const int mode = zetaTables.mode();
  if (manufacturer && mode == CZetaTabellen::kNoTables) zetaTables.setMode(CZetaTabellen::kVariantA);
  for (const Series& series : met) {
    if (manufacturer && zetaTables.LoadForSystem(&series.table->articleSetTable))
      sourceTexts.push_back(langText("Widerstandsbeiwerte: Von Hersteller"));
    else
      // A series without a reference table of its own uses the metal one, as the segments do.
      sourceTexts.push_back(getRefZetaText(series.zetaTable.empty() ? "RefZeta_Metall" : series.zetaTable));
    seriesNames.push_back(series.table->GetDisplayName());
  }
  zetaTables.setMode(mode);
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

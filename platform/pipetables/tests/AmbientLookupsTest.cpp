#include "pipetables/PipeTablesExports.h"

#include <gtest/gtest.h>

namespace {
pt::CPipeSeries* AmbientLookupsAddSeries(pt::CPipeTables& tables, const char* material, const char* key,
                                         bool flexible) {
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = material;
  series->seriesKey = key;
  series->displayName = std::string(material) + " " + key;
  series->flexible = flexible;
  return tables.AddSeries(std::move(series));
}
}  // namespace

TEST(AmbientLookups, SeriesAreFoundByIdentifierAndKind) {
  pt::CPipeTables tables;
  pt::CPipeSeries* rigid = AmbientLookupsAddSeries(tables, "CU", "EN1057", false);
  pt::CPipeSeries* flexible = AmbientLookupsAddSeries(tables, "PEX", "V1", true);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "EN1057", 1), rigid);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "EN1057", 0), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "V1", 0), flexible);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "V1", 1), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "XX", 1), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(nullptr, "V1", 0), nullptr);
  std::string name;
  PipeTables_GetSeriesDisplayName(&tables, "EN1057", &name);
  EXPECT_EQ(name, "CU EN1057");
  PipeTables_GetSeriesDisplayName(&tables, "XX", &name);
  EXPECT_EQ(name, "XX");
}

TEST(AmbientLookups, InsulationTablesAreWalkedAndNamed) {
  pt::CInsulationTables tables;
  EXPECT_EQ(InsulationTables_GetFirst(&tables), nullptr);
  auto a = std::make_unique<pt::CInsulationTable>();
  a->name = "EnEV";
  a->description = "Energieeinsparverordnung";
  pt::CInsulationTable* first = tables.AddTable(std::move(a));
  auto b = std::make_unique<pt::CInsulationTable>();
  b->name = "ohne";
  pt::CInsulationTable* second = tables.AddTable(std::move(b));
  EXPECT_EQ(InsulationTables_GetFirst(&tables), first);
  EXPECT_EQ(InsulationTables_GetNext(&tables, first), second);
  EXPECT_EQ(InsulationTables_GetNext(&tables, second), nullptr);
  EXPECT_EQ(InsulationTables_GetNext(&tables, nullptr), nullptr);
  std::string name;
  InsulationTables_GetDisplayName(&tables, "EnEV", &name);
  EXPECT_EQ(name, "Energieeinsparverordnung");
  InsulationTables_GetDisplayName(&tables, "ohne", &name);
  EXPECT_EQ(name, "ohne");
}

/*
 * Calls the look-up exports directly by name and checks what they answer for known, unknown,
 * wrong-kind and null input. The series come from a helper that adds them in memory or from a
 * small .rtb text that is written to a temporary folder and read with LoadFile. The found objects
 * are compared by pointer, so a look-up has to hand out the object the tables hold. The walking
 * tests feed each answer back in as the predecessor until null ends the walk.
 */
#include "../../os/tests/TestSupport.h"
#include "pipetables/PipeTablesExports.h"

#include <gtest/gtest.h>

namespace {
// Builds a series without dimensions and moves it into the tables. The returned pointer belongs to
// the tables and must not be deleted or used after them. The display name joins both keys, so "CU"
// and "EN1057" give "CU EN1057".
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
  // Each identifier is asked for under both kinds, because a match needs the kind as well as the
  // key.
  EXPECT_EQ(PipeTables_FindSeries(&tables, "EN1057", 1), rigid);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "EN1057", 0), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "V1", 0), flexible);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "V1", 1), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(&tables, "XX", 1), nullptr);
  EXPECT_EQ(PipeTables_FindSeries(nullptr, "V1", 0), nullptr);
  std::string name;
  PipeTables_GetSeriesDisplayName(&tables, "EN1057", &name);
  EXPECT_EQ(name, "CU EN1057");
  // The string still holds "CU EN1057" from the call before, so reading "XX" shows that an unknown
  // key overwrites the output.
  PipeTables_GetSeriesDisplayName(&tables, "XX", &name);
  EXPECT_EQ(name, "XX");
}

TEST(AmbientLookups, SeriesByNameCarryShortNameRoughnessAndValue) {
  ostest::TempDir dir("pipetables-byname");
  // R1 has a roughness of its own (0.0015) that differs from its dimension's 0.002, so the check
  // can tell which one wins. F1 has an unreadable roughness and value, and its first dimension has
  // no roughness either, which leaves 0.007 of the second.
  ostest::Touch(
      dir / "a.rtb",
      "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:CU\nREIHE:R1\nNAME:Kupfer\nKURZNAME:Cu\nRAUHIGKEIT:0.0015\n"
      "WERT:7\nSCHUTZTUELLE:1\nZETA:RefZeta_Metall\nDIM:15x1:12:15:1:0.002\n[ENDE_REIHE]\n"
      "[REIHE]\nWERKSTOFF:PE\nREIHE:F1\nNAME:Verbund\nART:FLEXIBEL\nRAUHIGKEIT:x\nWERT:y\n"
      "DIM:16x2:12:16:2\nDIM:20x2:15:20:2:0.007\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  ASSERT_TRUE(tables.LoadFile(dir / "a.rtb"));
  pt::CPipeSeries* rigid = tables.FindSeries("CU", "R1");
  pt::CPipeSeries* flexible = tables.FindSeries("PE", "F1");
  EXPECT_EQ(rigid->shortName, "Cu");
  EXPECT_FLOAT_EQ(rigid->roughness, 0.0015f);
  EXPECT_EQ(rigid->value, 7);
  EXPECT_EQ(rigid->referenceZeta, "RefZeta_Metall");
  EXPECT_EQ(flexible->referenceZeta, "");
  EXPECT_EQ(PipeTables_GetSleeveValue(rigid), 1);
  // No roughness of its own (or none that reads): the first dimension's that has one.
  EXPECT_FLOAT_EQ(flexible->roughness, 0.007f);
  // A value that is no number, here "y", reads as 0.
  EXPECT_EQ(flexible->value, 0);
  // The part after "#" narrows the match: "R1#Kupfer" finds R1, "R1#Messing" finds nothing
  // although R1 exists. A display name without a series name in front of it, as in "#Kupfer",
  // finds nothing.
  struct Case {
    int rigid;
    const char* name;
    pt::CPipeSeries* found;
  } cases[] = {{1, "R1", rigid},
               {1, "R1#Kupfer", rigid},
               {1, "R1#Messing", nullptr},
               {0, "R1", nullptr},
               {0, "F1#Verbund", flexible},
               {1, "F1", nullptr},
               {1, "#Kupfer", nullptr},
               {1, "", nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(PipeTables_FindSeriesByName(&tables, c.rigid, c.name), c.found) << c.name;
  EXPECT_EQ(PipeTables_FindSeriesByName(nullptr, 1, "R1"), nullptr);
  EXPECT_EQ(PipeTables_FindSeriesByName(&tables, 1, nullptr), nullptr);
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
  // A null predecessor ends the walk; it does not start again at the first table.
  EXPECT_EQ(InsulationTables_GetNext(&tables, nullptr), nullptr);
  std::string name;
  InsulationTables_GetDisplayName(&tables, "EnEV", &name);
  EXPECT_EQ(name, "Energieeinsparverordnung");
  // This table was given no description, so its name serves as the display name.
  InsulationTables_GetDisplayName(&tables, "ohne", &name);
  EXPECT_EQ(name, "ohne");
}

TEST(AmbientLookups, SizesCarryTheirCouplingArticleAndPreText) {
  ostest::TempDir dir("pipetables-sizes");
  // The fields after the wall thickness are roughness, coupling, article and pre-text. 18x1 leaves
  // the roughness empty to reach the later ones, 28x1 has an "x" there.
  ostest::Touch(
      dir / "a.rtb",
      "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:CU\nREIHE:R1\nKUPPLUNGEN:1\n"
      "DIM:15x1:12:15:1\nDIM:18x1:15:18:1::P18:CU18:VT18\nDIM:22x1:20:22:1:0.0015:P22:CU22:RVT-NONE\n"
      "DIM:28x1:25:28:1:x:P28:CU28:VT28\n[ENDE_REIHE]\n"
      "[REIHE]\nWERKSTOFF:PE\nREIHE:F1\nART:FLEXIBEL\nDIM:16x2:12:16:2\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  ASSERT_TRUE(tables.LoadFile(dir / "a.rtb"));
  const pt::CPipeSeries* rigid = tables.FindSeries("CU", "R1");
  // KUPPLUNGEN:1 sets the couplings bit; a series without that line keeps flags of 0.
  EXPECT_EQ(rigid->flags & pt::kSeriesCouplings, pt::kSeriesCouplings);
  EXPECT_EQ(tables.FindSeries("PE", "F1")->flags, 0u);

  std::vector<std::string> sizes;
  for (const pt::CPipeDimension* size = PipeTables_GetFirstSize(rigid); size;
       size = PipeTables_GetNextSize(rigid, size))
    sizes.push_back(size->name + ":" + size->coupling + ":" + size->article + ":" + size->preText);
  // 28x1 is not among the sizes, since its roughness is neither empty nor a number. An empty
  // roughness, as for 18x1, is accepted.
  EXPECT_EQ(sizes, (std::vector<std::string>{"15x1:::", "18x1:P18:CU18:VT18", "22x1:P22:CU22:RVT-NONE"}));

  // The inner diameters are 12, 15 and 20. Upwards from 13 the answer is 15, downwards from 19 it
  // is 15 too. Upwards from 21 nothing fits, so the answer is -3 and the entry holds the last
  // size, 22x1. The index counts through both kinds: the flexible series is found as kind 0 at
  // index 1, and index 0 with kind 0 answers -1.
  struct Case {
    int kind, index, start, direction, result;
    const char* name;
    const char* coupling;
  } cases[] = {
      {1, 0, 13, 1, 15, "18x1", "P18"}, {1, 0, 21, 1, -3, "22x1", "P22"}, {1, 0, 19, -1, 15, "18x1", "P18"},
      {0, 0, 13, 1, -1, "", ""},        {1, 1, 10, 1, -1, "", ""},        {2, 0, 10, 1, -1, "", ""},
      {1, 5, 10, 1, -1, "", ""},        {0, 1, 10, 1, 12, "16x2", ""},
  };
  for (const Case& c : cases) {
    // A new entry for each case, so that the empty texts expected with -1 cannot be mixed up with
    // those of an earlier hit.
    pt::CPipeSizeEntry entry;
    EXPECT_EQ(PipeTables_LookupSize(&tables, c.kind, c.index, &entry, c.start, c.direction), c.result)
        << c.index;
    EXPECT_EQ(entry.name, c.name) << c.index;
    EXPECT_EQ(entry.coupling, c.coupling) << c.index;
  }
  EXPECT_EQ(PipeTables_LookupSize(nullptr, 1, 0, nullptr, 10, 1), -1);
}

TEST(AmbientLookups, InsulationRowsAreWalkedInOrder) {
  pt::CInsulationTable table;
  table.rows = {{22, 10, 20}, {42, 20, 30}};
  const pt::CInsulationRow* first = InsulationTables_GetFirstRow(&table);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->maxOuterDiameter, 22);
  const pt::CInsulationRow* second = InsulationTables_GetNextRow(&table, first);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->maxOuterDiameter, 42);
  EXPECT_EQ(InsulationTables_GetNextRow(&table, second), nullptr);
  // A row that is not part of the table has no successor, so the walk ends with null.
  const pt::CInsulationRow stray{};
  EXPECT_EQ(InsulationTables_GetNextRow(&table, &stray), nullptr);
  const pt::CInsulationTable empty;
  EXPECT_EQ(InsulationTables_GetFirstRow(&empty), nullptr);
  EXPECT_EQ(InsulationTables_GetFirstRow(nullptr), nullptr);
}

/*
 * Checks loading of pipe-table files into pt::CPipeTables, the lookups by key and name, the walks
 * over series and rows, and the roughness a row ends up with. The tests read the shipped data
 * folder, write small tables into a temporary folder and load them, or build series in memory. Two
 * helpers flatten the position-based walks into string vectors, so one comparison covers both
 * content and order. Series and rows are used through pointers obtained from the tables, so the
 * tables object has to outlive them.
 */
#include "../../os/tests/TestSupport.h"
#include "pipetables/PipeTables.h"
#include "pipetables/PipeTablesExports.h"

#include <gtest/gtest.h>

namespace {

// GetNextSeries moves pos on and returns null at the end, which stops the loop; tables without
// series give an empty vector. The result keeps walk order and joins the two keys with '#', as in
// "CU#EN1057".
std::vector<std::string> seriesOf(pt::CPipeTables& tables) {
  std::vector<std::string> keys;
  pt::POSITION pos = tables.GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables.GetNextSeries(pos))
    keys.push_back(series->materialKey + "#" + series->seriesKey);
  return keys;
}

std::vector<std::string> dimensionsOf(pt::CPipeSeries& series) {
  std::vector<std::string> names;
  pt::POSITION pos = series.GetFirstDimensionPos();
  while (pt::CPipeDimension* dimension = series.GetNextDimension(pos)) names.push_back(dimension->name);
  return names;
}

}  // namespace

TEST(PipeTables, ShippedSeriesFromTheStandards) {
  pt::CPipeTables tables;
  tables.gasModule = true;  // the gas-only series too
  EXPECT_EQ(tables.LoadFolder(std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Rohrtabellen"), 6);
  // The vectors are compared element by element, so a shipped series that is added, dropped or
  // read in another order fails here.
  EXPECT_EQ(seriesOf(tables), (std::vector<std::string>{"VA#EN10312", "CU#EN1057", "ST#EN10220",
                                                        "ST#EN10255M", "MV#ISO21003", "VA#EN15266"}));
  // count is the number of rows in the whole series, while the other figures belong to the one
  // named row. The inner diameter follows from the two before it: 108 - 2 * 2.5 = 103.
  struct Case {
    const char* material;
    const char* series;
    size_t count;
    const char* dimension;
    int dn;
    double outer;
    double wall;
    double inner;
  } cases[] = {
      {"CU", "EN1057", 12, "15x1", 12, 15, 1, 13},
      {"CU", "EN1057", 12, "108x2,5", 100, 108, 2.5, 103},
      {"ST", "EN10255M", 14, "DN 25", 25, 33.7, 3.25, 27.2},
      {"ST", "EN10255M", 14, "DN 150", 150, 165.1, 4.85, 155.4},
      {"VA", "EN10312", 10, "22x1,2", 20, 22, 1.2, 19.6},
      {"MV", "ISO21003", 7, "26x3", 20, 26, 3, 20},
      {"ST", "EN10220", 11, "DN 50", 50, 60.3, 2.9, 54.5},
      {"VA", "EN15266", 8, "DN 25", 25, 31.0, 2.8, 25.4},
  };
  for (const Case& c : cases) {
    pt::CPipeSeries* series = tables.FindSeries(c.material, c.series);
    // ASSERT leaves the test at once, because the pointer is dereferenced in the following checks.
    ASSERT_TRUE(series) << c.material;
    EXPECT_EQ(series->GetDimensionCount(), c.count) << c.material;
    EXPECT_FALSE(series->displayName.empty());
    EXPECT_FALSE(series->standard.empty());
    EXPECT_EQ(series->articleSetTable, nullptr);
    const pt::CPipeDimension* dimension = series->FindDimension(c.dimension);
    ASSERT_TRUE(dimension) << c.dimension;
    EXPECT_EQ(dimension->dn, c.dn);
    EXPECT_DOUBLE_EQ(dimension->outerDiameter, c.outer);
    EXPECT_DOUBLE_EQ(dimension->wallThickness, c.wall);
    // The inner diameter is calculated, so 33.7 - 2 * 3.25 may miss 27.2 by a rounding error;
    // hence a tolerance here.
    EXPECT_NEAR(dimension->innerDiameter(), c.inner, 1e-9);
    // Compared as a whole, not masked: a further flag bit set by loading would fail.
    EXPECT_EQ(dimension->flags, pt::kDimensionEnabled);
  }
  // Every dimension of every series rises in DN and diameter.
  pt::POSITION pos = tables.GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables.GetNextSeries(pos)) {
    pt::POSITION d = series->GetFirstDimensionPos();
    // Starts over for each series, so the first row of one is not compared with the last row of
    // another.
    const pt::CPipeDimension* previous = nullptr;
    while (pt::CPipeDimension* dimension = series->GetNextDimension(d)) {
      if (previous) {
        EXPECT_GT(dimension->dn, previous->dn) << dimension->name;
        EXPECT_GT(dimension->outerDiameter, previous->outerDiameter) << dimension->name;
      }
      previous = dimension;
    }
  }
}

TEST(PipeTables, SkipsWhatDoesNotReadAndKeepsTheRest) {
  ostest::TempDir dir("pipetables");
  // Of the first series only rows a and j are expected to stay. Among the others, b has no numeric
  // DN, c lacks the wall, d has walls that fill the pipe (12 - 2 * 6 = 0), e has DN 0, f a
  // negative diameter, g a decimal comma, one has no name and h a fractional DN. The exponent form
  // 1e0 in j is accepted.
  ostest::Touch(dir / "a.rtb",
                "[ROHRTABELLE]\n"
                "[REIHE]\nWERKSTOFF:CU\nREIHE:R1\nNAME:Eins\n"
                "DIM:a:10:12:1\nDIM:b:x:12:1\nDIM:c:10:12\nDIM:d:10:12:6\nDIM:e:0:12:1\n"
                "DIM:f:10:-12:1\nDIM:g:10:12:1,0\nDIM::10:12:1\nDIM:h:10.5:12:1\nDIM:i:10:12:1:9\n"
                "DIM:j:12:15:1e0\n[ENDE_REIHE]\n"
                "[REIHE]\nWERKSTOFF:CU\nNAME:ohne Reihe\n[ENDE_REIHE]\n"
                "[SONST]\nWERKSTOFF:X\nREIHE:Y\n[ENDE_SONST]\n"
                "[REIHE]\nWERKSTOFF:CU\nREIHE:R1\nNAME:doppelt\n[ENDE_REIHE]\n"
                "[REIHE]\nWERKSTOFF:ST\nREIHE:R1\nSCHUTZTUELLE:1\n[ENDE_REIHE]\n"
                "[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  ASSERT_TRUE(tables.LoadFile(dir / "a.rtb"));
  EXPECT_EQ(seriesOf(tables), (std::vector<std::string>{"CU#R1", "ST#R1"}));
  pt::CPipeSeries* series = tables.FindSeries("CU", "R1");
  // "Eins" and not "doppelt": when a material and series pair comes twice, the first stays.
  EXPECT_EQ(series->displayName, "Eins");
  EXPECT_EQ(dimensionsOf(*series), (std::vector<std::string>{"a", "j"}));
  // A series without any DIM line is still kept, just with no rows.
  EXPECT_EQ(dimensionsOf(*tables.FindSeries("ST", "R1")), std::vector<std::string>{});
  // Keys are matched with case.
  EXPECT_EQ(tables.FindSeries("CU", "r1"), nullptr);
  EXPECT_EQ(PipeTables_GetSleeveValue(series), 0);
  EXPECT_EQ(PipeTables_GetSleeveValue(tables.FindSeries("ST", "R1")), 1);
  EXPECT_EQ(PipeTables_GetSleeveValue(nullptr), 0);

  struct Case {
    const char* content;
    const char* error;
  } cases[] = {
      {"[PUMPEN]\n[ENDE_PUMPEN]\n", "not a pipe table"},
      {"[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:VA\nREIHE:R\n", "line 4: node without its end"},
  };
  for (const Case& c : cases) {
    ostest::Touch(dir / "b.txt", c.content);
    std::string error;
    EXPECT_FALSE(tables.LoadFile(dir / "b.txt", &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(tables.GetSeriesCount(), 2u) << "nothing added";
  }
  std::string error;
  EXPECT_FALSE(tables.LoadFile(dir / "missing.rtb", &error));
}

TEST(PipeTables, FoldersAreReadInNameOrder) {
  ostest::TempDir dir("pipetables");
  // b.rtb is written before a.rtb, so the order of creation differs from the name order expected
  // below.
  ostest::Touch(dir / "b.rtb",
                "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:B\nREIHE:1\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
  ostest::Touch(dir / "a.rtb",
                "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:A\nREIHE:1\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
  ostest::Touch(dir / "c.rtb", "broken");
  ostest::Touch(dir / "d.txt",
                "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:D\nREIHE:1\n[ENDE_REIHE]\n[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  // c.rtb fails to read without stopping the rest and is not counted; d.txt holds a well-formed
  // table but has another extension and is left out.
  EXPECT_EQ(tables.LoadFolder(dir.path()), 2);
  EXPECT_EQ(seriesOf(tables), (std::vector<std::string>{"A#1", "B#1"}));
  EXPECT_EQ(tables.LoadFolder(dir / "none"), 0);
  tables.RemoveAll();
  pt::POSITION pos = tables.GetFirstSeriesPos();
  // With no series the first position is 0, and GetNextSeries must accept that and return null.
  EXPECT_EQ(pos, 0u);
  EXPECT_EQ(tables.GetNextSeries(pos), nullptr);

  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", "/opt/X");
  EXPECT_EQ(pt::CPipeTables::DefaultFolder(), "/opt/X/Marvek/Rohrtabellen/");
}

TEST(PipeTables, TablesByNameAndTheirRows) {
  ostest::TempDir dir("pipetables-rows");
  const std::string file = dir.path() + "/kupfer.rtb";
  ostest::Touch(dir / "kupfer.rtb",
                "[ROHRTABELLE]\nVERSION:1\n[REIHE]\nWERKSTOFF:CU\nREIHE:EN1057\nNAME:Kupferrohr EN 1057\n"
                "DIM:12x1:10:12:1.0:0.0015\nDIM:15x1:12:15:1.0\nDIM:18x1:15:18:1.0:-1\nDIM:22x1:20:22:1.0:x\n"
                "[ENDE_REIHE]\n[REIHE]\nWERKSTOFF:ST\nREIHE:EN10255M\nDIM:DN15:15:21.3:2.6\n[ENDE_REIHE]\n"
                "[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  ASSERT_TRUE(tables.LoadFile(file));
  EXPECT_EQ(pt::PipeTableFirst(tables), pt::PipeTableByName(tables, "EN1057"));
  // A table answers to its series key, to material and series joined by '#', and to its display
  // name.
  for (const char* name : {"EN1057", "CU#EN1057", "Kupferrohr EN 1057"})
    EXPECT_EQ(pt::PipeTableByName(tables, name), pt::PipeTableFirst(tables)) << name;
  EXPECT_EQ(pt::PipeTableByName(tables, "ST#EN10255M")->materialKey, "ST");
  // "EN" begins both series keys, yet part of a name is no match.
  EXPECT_EQ(pt::PipeTableByName(tables, "EN"), nullptr);
  EXPECT_EQ(pt::PipeTableByName(tables, ""), nullptr);

  const pt::CPipeSeries* copper = pt::PipeTableFirst(tables);
  std::vector<int> dns;
  // The row itself serves as the cursor: each step passes the current row back in, and null ends
  // the walk.
  for (const pt::CPipeDimension* row = pt::PipeTableFirstRow(copper); row;
       row = pt::PipeTableNextRow(copper, row))
    dns.push_back(row->dn);
  // A roughness that is negative or no number drops the row.
  EXPECT_EQ(dns, (std::vector<int>{10, 12}));
  const pt::CPipeDimension* first = pt::PipeTableFirstRow(copper);
  EXPECT_DOUBLE_EQ(first->roughness, 0.0015);
  EXPECT_DOUBLE_EQ(first->innerDiameter(), 10);
  EXPECT_TRUE(pt::PipeRowFlags(*first) & pt::kDimensionEnabled);
  // The 15x1 row has no fifth field, so its own roughness reads 0.
  EXPECT_DOUBLE_EQ(pt::PipeTableNextRow(copper, first)->roughness, 0);
  EXPECT_EQ(pt::PipeTableFirstRow(nullptr), nullptr);
  EXPECT_EQ(pt::PipeTableNextRow(copper, nullptr), nullptr);
  pt::CPipeTables none;
  EXPECT_EQ(pt::PipeTableFirst(none), nullptr);
}

// Each step gives the row after the one asked for, however walks of several series interleave, a row is
// asked for again or rows are added between steps.
TEST(PipeTables, NextRowFollowsTheRowAskedFor) {
  pt::CPipeSeries a, b;
  std::vector<const pt::CPipeDimension*> rowsA, rowsB;
  for (int dn : {10, 15, 20, 25}) {
    pt::CPipeDimension row;
    row.dn = dn;
    // The pointer returned by AddDimension is kept while more rows are added, so stored rows must
    // not move in memory. The DNs in b are those of a plus 100.
    rowsA.push_back(a.AddDimension(row));
    row.dn = dn + 100;
    rowsB.push_back(b.AddDimension(row));
  }
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[0]), rowsA[1]);
  EXPECT_EQ(pt::PipeTableNextRow(&b, rowsB[0]), rowsB[1]);
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[1]), rowsA[2]);
  // The same question twice gives the same answer: asking does not advance anything.
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[1]), rowsA[2]);
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[3]), nullptr);
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[0]), rowsA[1]);
  // A row of another series, or the next one asked of the wrong series: none.
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsB[1]), nullptr);
  EXPECT_EQ(pt::PipeTableNextRow(&b, rowsA[2]), nullptr);
  pt::CPipeDimension more;
  more.dn = 32;
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[2]), rowsA[3]);
  const pt::CPipeDimension* added = a.AddDimension(more);
  // rowsA[3] had no successor a few lines earlier; after the addition the new row must be found.
  EXPECT_EQ(pt::PipeTableNextRow(&a, rowsA[3]), added);
  EXPECT_EQ(pt::PipeTableNextRow(&a, added), nullptr);
}

// The roughness a size is calculated with: the row's own where the table gives one (0 included), else
// the series'; a series gives RAUHIGKEIT, else its first row's, else none.
TEST(PipeTables, TheRoughnessOfARowIsItsOwnElseTheSeries) {
  ostest::TempDir dir("pipetables-roughness");
  const std::string file = dir.path() + "/stahl.rtb";
  ostest::Touch(
      dir / "stahl.rtb",
      "[ROHRTABELLE]\n[REIHE]\nWERKSTOFF:ST\nREIHE:S1\nRAUHIGKEIT:0.045\nDIM:DN15:15:21.3:2.65\n"
      "DIM:DN20:20:26.9:2.65:0.15\nDIM:DN25:25:33.7:3.25:0\n[ENDE_REIHE]\n"
      "[REIHE]\nWERKSTOFF:ST\nREIHE:S2\nDIM:DN15:15:21.3:2.65\nDIM:DN20:20:26.9:2.65:0.1\n[ENDE_REIHE]\n"
      "[REIHE]\nWERKSTOFF:ST\nREIHE:S3\nDIM:DN15:15:21.3:2.65\n[ENDE_REIHE]\n"
      "[REIHE]\nWERKSTOFF:ST\nREIHE:S4\nRAUHIGKEIT:0\nDIM:DN15:15:21.3:2.65\n[ENDE_REIHE]\n"
      "[ENDE_ROHRTABELLE]\n");
  pt::CPipeTables tables;
  ASSERT_TRUE(tables.LoadFile(file));
  // S1 gives 0.045 to DN15, while DN20 keeps its own 0.15 and DN25 its explicit 0. In S2 the DN15
  // row has no value and takes 0.1 from DN20, the first row that gives one. S3 and S4 both yield
  // 0, and only seriesHasOne tells "none given" from "given as 0".
  struct Case {
    const char* series;
    int dn;
    double roughness;  // mm
    bool seriesHasOne;
  } cases[] = {{"S1", 15, 0.045, true}, {"S1", 20, 0.15, true}, {"S1", 25, 0, true}, {"S2", 15, 0.1, true},
               {"S2", 20, 0.1, true},   {"S3", 15, 0, false},   {"S4", 15, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.series) + " DN" + std::to_string(c.dn));
    const pt::CPipeSeries* series = tables.FindSeries("ST", c.series);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(pt::PipeTableHasRoughness(*series), c.seriesHasOne);
    pt::CPipeSizeEntry entry;
    ASSERT_EQ(pt::PipeTableLookupSize(series, c.dn, 1, entry), c.dn);
    // Rounding 0.045 to a float shifts it by less than 2e-9, well inside the tolerance but too
    // much for an exact double comparison.
    EXPECT_NEAR(entry.roughness, c.roughness, 1e-7);  // the series keeps a float
    const pt::CPipeDimension* row = pt::PipeTableFirstRow(series);
    while (row && row->dn != c.dn) row = pt::PipeTableNextRow(series, row);
    ASSERT_NE(row, nullptr);
    // The lookup by size and the direct question about the row must agree, so both are held to the
    // same expected value.
    EXPECT_NEAR(pt::PipeRowRoughness(*series, *row), c.roughness, 1e-7);
  }
}

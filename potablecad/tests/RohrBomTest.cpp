/*
 * Checks the bill-of-materials lines of a pipe and its coupling queries against a small article
 * database. SetUp() loads the articles, builds a copper series whose sizes each stand for a
 * different article case and registers it as system 0, the key that pipe() uses.
 * addBillOfMaterials() then fills one list with pipes and one with accessories, which describe()
 * turns into comparable text. The database, series table, registry and configuration are
 * module-wide, so TearDown() has to detach them again.
 */
#include "ArticleDb.h"
#include "Config1988.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "Rohr.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "cad/ResBuf.h"
#include "pipetables/PipeTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A copper series delivered in bars, its sizes with articles of the record "ROHR", as the module's pipe
// tables.
class RohrBom : public ::testing::Test {
 protected:
  void SetUp() override {
    setC1988ConfigPtr(&config_);
    // Records left from an earlier test are dropped first: the new record must get number 0, which
    // the import in the next step addresses.
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("ROHR", "Rohr AG", nullptr), 0);
    ASSERT_EQ(MatImportTextFileFrom(0, MVK_TEST_DATA_DIR "/RohrStueckliste.txt"), 1);
    auto series = std::make_unique<pt::CPipeSeries>();
    series->materialKey = "CU";
    series->seriesKey = "EN1057";
    series->displayName = "Kupferrohr";
    series->flags = pt::kSeriesCouplings;
    ASSERT_EQ(MatGetTable(series->articleSetTable, nullptr, "Netz.Systeme.KS"), MAT_OK);
    struct Size {
      const char* name;
      int dn;
      const char* coupling;
      const char* article;
      const char* preText;
    };
    // The sizes cover a number containing '#', no article at all, an article with coupling and
    // pre-text, and an article set whose pre-text is the marker for none.
    for (const Size& size :
         {Size{"12x1", 10, "", "CU#15", ""}, Size{"15x1", 12, "", "", ""},
          Size{"22x1", 20, "P22", "CU22", "VT22"}, Size{"28x1", 25, "P22", "SET28", "RVT-NONE"}}) {
      pt::CPipeDimension dimension;
      dimension.name = size.name;
      dimension.dn = size.dn;
      dimension.outerDiameter = size.dn + 2;
      dimension.wallThickness = 1;
      dimension.coupling = size.coupling;
      dimension.article = size.article;
      dimension.preText = size.preText;
      series->AddDimension(dimension);
    }
    tables_.AddSeries(std::move(series));
    // The module keeps a pointer to this fixture's member, so TearDown() must reset it before the
    // fixture is destroyed.
    setPipeSeriesTable(&tables_);
    getPipeSystemRegistry().clear();
    getPipeSystemRegistry().findOrAdd("CU#DIN1988#Kupferrohr#EN1057");
  }
  void TearDown() override {
    getPipeSystemRegistry().clear();
    setPipeSeriesTable(nullptr);
    CRohrNetzSystem::Release(nullptr);
    MatReleaseAll();
    setC1988ConfigPtr(nullptr);
  }
  std::unique_ptr<Rohr> pipe(int dn, float length) {
    auto entity = std::make_unique<RESBUFCLASS>();
    entity->Add(0, "LINE");
    std::string key = "0";
    auto made = createRohr("Rohr", key, "", "", std::move(entity));
    // Ownership passes from the base pointer to one of the derived type, as the tests need members
    // of Rohr.
    std::unique_ptr<Rohr> pipe(dynamic_cast<Rohr*>(made.release()));
    pipe->initType();
    // The size has to be set before the table is assigned, because the assignment looks up the
    // table entry for it.
    pipe->dimension.dn = dn;
    EXPECT_TRUE(pipe->assignPipeTable());
    pipe->medium = 2;
    pipe->storedLength = length;
    return pipe;
  }
  // A line reads quantity, unit, manufacturer, its key, article number, text, nominal size and
  // sort key. Three decimals make fractional quantities comparable as text.
  static std::vector<std::string> describe(StLList& list) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.GetSize(); ++i) {
      const StLEntry& e = *list.GetAt(i);
      char quantity[32];
      std::snprintf(quantity, sizeof quantity, "%.3f", e.quantity);
      lines.push_back(std::string(quantity) + "|" + e.unit + "|" + e.manufacturer + "|" + e.manufacturerKey +
                      "|" + e.articleNumber + "|" + e.text + "|" + std::to_string(e.nominalSize) + "|" +
                      e.sortKey);
    }
    return lines;
  }

  C1988Config config_;
  pt::CPipeTables tables_;
};

}  // namespace

TEST_F(RohrBom, PipeCouplingsAndPreText) {
  config_.catalogueName = "Katalog";
  auto copper = pipe(20, 13);
  int32_t size = 0;
  EXPECT_EQ(copper->queryConnection(21, &size, nullptr), 1);
  EXPECT_EQ(static_cast<MATHANDLE>(size), MatStringToHandle("P22"));
  // Without this check two zero handles, one from the query and one from an unknown text, would
  // also compare equal.
  EXPECT_NE(size, 0);
  StLList pipes, accessories;
  ASSERT_TRUE(copper->addBillOfMaterials(pipes, accessories, 1));
  // The pre-text comes as a line of its own with unit "_VT". Its key is the pipe's key with '!' in
  // front, which sorts ahead of digits and so puts the text before the pipe.
  EXPECT_EQ(describe(pipes),
            (std::vector<std::string>{"1.000|_VT|EN1057|Katalog||Kupfer, hart|0|!40CU22",
                                      "13.000|m|EN1057|Katalog|CU22|Kupferrohr 22x1|20|40CU22"}));
  // 2.167 is 13 / 6, the pipe length over a 6 m bar; the fraction is kept and not rounded per
  // pipe. The "ZZ" in the key moves accessories to the end.
  EXPECT_EQ(describe(accessories),
            (std::vector<std::string>{"2.167|Stck|Rohr AG|ROHR|K22|Kupplung 22|0|ZZK22"}));

  // Shorter than a bar: no coupling; listed singly: the key names the line type.
  config_.pipeListSingle = 1;
  copper->storedLength = 5;
  StLList single, none;
  ASSERT_TRUE(copper->addBillOfMaterials(single, none, 1));
  EXPECT_EQ(none.GetSize(), 0u);
  ASSERT_EQ(single.GetSize(), 2u);
  // Entry 0 is the pre-text, entry 1 the pipe.
  EXPECT_EQ(single.GetAt(1)->sortKey, "40CU22#TWW");
}

TEST_F(RohrBom, SetsNumbersWithHashAndPipesWithoutArticle) {
  // The three pipes add to the same lists, so the expected lines stand in the order of the calls.
  StLList pipes, accessories;
  // A set: its first member is the pipe with its factor, the others are accessories.
  ASSERT_TRUE(pipe(25, 4)->addBillOfMaterials(pipes, accessories, 1));
  // Without article: its name and size; a number with '#' is none.
  ASSERT_TRUE(pipe(12, 2)->addBillOfMaterials(pipes, accessories, 1));
  ASSERT_TRUE(pipe(10, 1)->addBillOfMaterials(pipes, accessories, 1));
  // The set turns 4 m into 6.000 through a factor of 1.5 and into 8 clamps at 2 per metre. Its
  // "RVT-NONE" yields no pre-text line. For the number with '#', the number column stays empty
  // while the text and sort key still come from the article: it says 15x1 although the size is
  // named 12x1.
  EXPECT_EQ(describe(pipes), (std::vector<std::string>{"6.000|m|EN1057||M1|Rohr im Set|25|M1",
                                                       "2.000|m|EN1057|||Rohr\nDN12|12|USERRohr0012",
                                                       "1.000|m|EN1057|||Kupferrohr 15x1|10|CU#15"}));
  EXPECT_EQ(describe(accessories), (std::vector<std::string>{"8.000|Stck|Rohr AG|ROHR|M2|Schelle|0|ZZM2"}));

  // A pipe of length 0 adds nothing.
  StLList empty;
  // The return value tells whether anything was added, so a length of 0 gives false.
  EXPECT_FALSE(pipe(20, 0)->addBillOfMaterials(empty, empty, 1));
  EXPECT_EQ(empty.GetSize(), 0u);
}

TEST_F(RohrBom, AnInlinerBranchAsksForTheFlexibleSeriesSizeFromTheLimitUp) {
  auto flexible = std::make_unique<pt::CPipeSeries>();
  flexible->materialKey = "PEX";
  flexible->seriesKey = "PEXAL";
  flexible->flexible = true;
  for (const auto& [name, dn, coupling] :
       {std::tuple{"16x2", 12, "P16"}, std::tuple{"20x2", 15, "P22"}, std::tuple{"26x3", 20, "P26"}}) {
    pt::CPipeDimension dimension;
    dimension.name = name;
    dimension.dn = dn;
    dimension.outerDiameter = 30;
    dimension.wallThickness = 2;
    dimension.coupling = coupling;
    flexible->AddDimension(dimension);
  }
  tables_.AddSeries(std::move(flexible));
  auto copper = pipe(20, 1);
  // Starting at -1 shows that the query really writes 0 for a rigid series.
  int32_t handle = -1;
  EXPECT_EQ(copper->queryConnection(23, &handle, nullptr), 1);
  EXPECT_EQ(handle, 0);  // a rigid series has no flexible sizes
  // The flexible series was added second and so has index 1; switching the index is enough for the
  // query to search it.
  copper->tableIndex = 1;
  config_.inlinerBranchLimit = 16;  // from DN 15 up
  EXPECT_EQ(copper->queryConnection(23, &handle, nullptr), 1);
  EXPECT_EQ(static_cast<MATHANDLE>(handle), MatStringToHandle("P22"));
  EXPECT_NE(handle, 0);
}

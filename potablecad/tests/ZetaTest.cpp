/*
 * Checks where loss coefficients come from. CZetaReferenz looks one up by code and size, in a pipe
 * system's own tables if the manufacturerZeta switch is on, and otherwise or as a fallback in the
 * reference tables. CZetaTabellen is a singleton that holds the branch and fitting tables of one
 * system, reads the column of the chosen variant and adds up the coefficients of an article set.
 * The database tests build a small material database in global state, and must fill its tables
 * before the first lookup that uses them, since what was read is kept.
 */
#include "ArticleDb.h"
#include "Config1988.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "RohrNetzSystem.h"
#include "ZetaReferenz.h"
#include "ZetaTabellen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

TEST(ZetaReferenz, ReferenceTables) {
  struct Case {
    const char* table;
    const char* code;
    std::int16_t size;
    bool found;
    double zeta;
  };
  // A size without its own entry takes the next larger one, and the last one if there is none.
  // Table names are matched without regard to case.
  const Case cases[] = {
      {"RefZeta_Metall", "W90", 16, true, 1.0},       // the DN 20 entry
      {"RefZeta_Metall", "W90", 125, true, 0.6},      // above the last entry
      {"RefZeta_Metall", "W90", 5, true, 1.7},        // below the first entry
      {"RefZeta_Metall", "WS", 25, true, 5.7},        // the code ends at DN 20
      {"RefZeta_Metall", "W45", 60, true, 0.2},       // the metal table's own DN 60 column
      {"RefZeta_Kunststoff", "RED", 100, true, 0.4},  // last entry DN 80
      {"RefZeta_Kunststoff", "TVD", 32, true, 10.0},
      {"RefZeta_Kunststoff_Schweiss", "TG", 12, true, 0.01},
      {"RefZeta_Kunststoff_Schweiss", "STV", 50, true, 2.6},
      {"refzeta_metall", "K", 40, true, 0.1},
      {"REFZETA_KUNSTSTOFF", "K", 40, true, 0.9},
      {"RefZeta_Kupfer_Loet", "W90", 20, false, 0.0},
      {"RefZeta_Metall", "w90", 20, false, 0.0},  // codes compare exactly
      {"RefZeta_Metall", "XX", 20, false, 0.0},
  };
  CZetaReferenz holder;
  for (const Case& k : cases) {
    ZetaResult r;
    // Starts from values no case expects, so a miss has to write zeta 0 and source -1 itself
    // rather than leave the result alone.
    r.zeta = 9.0;
    r.source = 9;
    EXPECT_EQ(holder.LookupZeta(nullptr, k.table, k.code, k.size, r), k.found) << k.table << " " << k.code;
    EXPECT_NEAR(r.zeta, k.zeta, 1e-6) << k.table << " " << k.code << " " << k.size;
    EXPECT_EQ(r.source, k.found ? 0 : -1) << k.table << " " << k.code;
  }
}

// A material database with one pipe system "Sys" holding coefficient tables.
class ZetaDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database is global, so whatever an earlier test left in it goes first.
    MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("ZETA", "Zeta GmbH", nullptr), 0);
    system_ = MatCreateTable(nullptr, "Sys", MAT_VOID, 1);
    ASSERT_NE(system_, nullptr);
    // The switches are read from the fixture's own configuration, which is new for each test.
    setC1988ConfigPtr(&config_);
  }
  // The order matters. The configuration pointer goes first, because config_ dies with the fixture
  // and prepare must not copy this test's switches. The singleton outlives the test, so it has to
  // let go of its table pointers before MatReleaseAll frees the tables.
  void TearDown() override {
    setC1988ConfigPtr(nullptr);
    CZetaTabellen& cache = CZetaTabellen::GetInstance();
    cache.setMode(CZetaTabellen::kVariantA);
    cache.LoadForSystem(nullptr);
    cache.setMode(CZetaTabellen::kNoTables);
    cache.prepare();
    MatReleaseAll();
  }
  // A handle of 0 means the text is not known yet; only then is it added, so the same text can be
  // named repeatedly in a test.
  static MATHANDLE H(const char* text) {
    const MATHANDLE handle = MatStringToHandle(text);
    return handle != 0 ? handle : MatAddString(text);
  }
  // MatSetValue takes 32 raw bits, so the float's bit pattern is copied. A plain conversion to an
  // integer would turn 0.8 into 0.
  static void PutFloat(CMatTableBody* table, MATHANDLE key, int index, float value) {
    std::uint32_t raw = 0;
    std::memcpy(&raw, &value, sizeof raw);
    MatSetValue(raw, table, key, index, 0);
  }
  // A code table: per key the size at index 0 and the coefficient at index 1.
  CMatTableBody* CodeTable(const char* code, std::initializer_list<std::pair<int, float>> rows) {
    // Rows get the keys "W90-0", "W90-1" and so on, one for each size; without rows the table
    // exists but is empty.
    CMatTableBody* table = MatCreateTable(system_, code, MAT_INT, 2);
    int n = 0;
    for (const auto& [size, zeta] : rows) {
      const MATHANDLE key = H((std::string(code) + "-" + std::to_string(n++)).c_str());
      MatSetValue(static_cast<std::uint32_t>(size), table, key, 0, 0);
      PutFloat(table, key, 1, zeta);
    }
    return table;
  }
  // "Zeta.Abzweige" and "Zeta.Formteile"; the fittings carry variant A at index 0, variant B at index 1.
  void CoefficientTables() {
    CMatTableBody* zeta = MatCreateTable(system_, "Zeta", MAT_VOID, 1);
    MatCreateTable(zeta, "Abzweige", MAT_INT, 2);
    fittings_ = MatCreateTable(zeta, "Formteile", MAT_INT, 2);
    PutFloat(fittings_, H("Bogen"), 0, 0.5F);
    PutFloat(fittings_, H("Bogen"), 1, 0.7F);
    PutFloat(fittings_, H("Muffe"), 0, 0.25F);
    PutFloat(fittings_, H("Muffe"), 1, 0.35F);
  }

  C1988Config config_;
  // Both tables belong to the database and are gone after MatReleaseAll.
  CMatTableBody* system_ = nullptr;
  CMatTableBody* fittings_ = nullptr;
};

TEST_F(ZetaDatabase, ManufacturerTablesServeTheirCodesAndFallBackToReference) {
  CodeTable("W90", {{15, 0.8F}, {25, 0.9F}});
  CodeTable("TA", {});
  // A key without its coefficient is left out.
  CMatTableBody* tg = CodeTable("TG", {{20, 3.0F}});
  // This key has a size but no coefficient. Were it taken as an entry for size 10, the lookup for
  // size 5 below would land on it instead of on size 20.
  MatSetValue(static_cast<std::uint32_t>(10), tg, H("TG-bad"), 0, 0);
  CRohrNetzSystem pipe("Rohrsys");
  pipe.Load(system_);
  ASSERT_EQ(pipe.GetSystemTable(), system_);

  CZetaReferenz holder;
  ZetaResult r;
  // Switch off: the reference table answers even where the manufacturer has values.
  EXPECT_TRUE(holder.LookupZeta(&pipe, "RefZeta_Metall", "W90", 20, r));
  // The source tells who answered: 0 the reference, 1 the manufacturer's table, -1 nobody.
  EXPECT_EQ(r.source, 0);
  EXPECT_NEAR(r.zeta, 1.0, 1e-6);

  config_.manufacturerZeta = 1;
  struct Case {
    const char* code;
    std::int16_t size;
    bool found;
    int source;
    double zeta;
  };
  // With entries at 15 and 25, size 20 takes 0.9 from 25, size 10 takes 0.8 from 15, and 40 takes
  // the last entry, 0.9.
  const Case cases[] = {
      {"W90", 20, true, 1, 0.9}, {"W90", 10, true, 1, 0.8},
      {"W90", 40, true, 1, 0.9}, {"TVA", 20, true, 0, 1.5},  // no table: reference
      {"TA", 20, true, 0, 1.2},                              // empty table: reference
      {"TG", 5, true, 1, 3.0},                               // the unreadable key is not an entry
  };
  for (const Case& k : cases) {
    EXPECT_EQ(holder.LookupZeta(&pipe, "RefZeta_Metall", k.code, k.size, r), k.found) << k.code;
    EXPECT_EQ(r.source, k.source) << k.code;
    EXPECT_NEAR(r.zeta, k.zeta, 1e-6) << k.code;
  }
  // This reference table has no value for either code, so "TVA" fails while "W90" is still
  // answered by the manufacturer.
  EXPECT_FALSE(holder.LookupZeta(&pipe, "RefZeta_Kupfer_Loet", "TVA", 20, r));
  EXPECT_EQ(r.source, -1);
  EXPECT_TRUE(holder.LookupZeta(&pipe, "RefZeta_Kupfer_Loet", "W90", 20, r));
  EXPECT_EQ(r.source, 1);

  // The map is built once: later changes of the database are not seen.
  CodeTable("TVA", {{20, 7.0F}});
  // A map built anew would give 7.0 from source 1 here.
  EXPECT_TRUE(holder.LookupZeta(&pipe, "RefZeta_Metall", "TVA", 20, r));
  EXPECT_EQ(r.source, 0);
}

TEST_F(ZetaDatabase, ANewPipeSystemAtAFreedAddressGetsItsOwnCoefficients) {
  CodeTable("W90", {{20, 0.8F}});
  CMatTableBody* other = MatCreateTable(nullptr, "Other", MAT_VOID, 1);
  CMatTableBody* w90 = MatCreateTable(other, "W90", MAT_INT, 2);
  MatSetValue(static_cast<std::uint32_t>(20), w90, H("o"), 0, 0);
  PutFloat(w90, H("o"), 1, 0.3F);
  config_.manufacturerZeta = 1;
  CZetaReferenz holder;
  ZetaResult r;
  // The optional keeps its object in place, so the second pipe system is built at the very address
  // of the first. Coefficients remembered by address alone would then answer 0.8 for the second
  // one too.
  std::optional<CRohrNetzSystem> pipe;
  pipe.emplace("Rohrsys");
  pipe->Load(system_);
  EXPECT_TRUE(holder.LookupZeta(&*pipe, "RefZeta_Metall", "W90", 20, r));
  EXPECT_NEAR(r.zeta, 0.8, 1e-6);
  pipe.reset();
  pipe.emplace("Rohrsys");
  pipe->Load(other);
  EXPECT_TRUE(holder.LookupZeta(&*pipe, "RefZeta_Metall", "W90", 20, r));
  EXPECT_NEAR(r.zeta, 0.3, 1e-6);
}

TEST_F(ZetaDatabase, LoadForSystemHonoursTheModeAndKeepsTheTables) {
  CoefficientTables();
  CZetaTabellen& cache = CZetaTabellen::GetInstance();
  // In this mode nothing is loaded, although the system has both tables.
  cache.setMode(CZetaTabellen::kNoTables);
  EXPECT_FALSE(cache.LoadForSystem(&system_));
  EXPECT_EQ(cache.system(), nullptr);
  EXPECT_EQ(cache.fittingTable(), nullptr);

  cache.setMode(CZetaTabellen::kVariantA);
  ASSERT_TRUE(cache.LoadForSystem(&system_));
  EXPECT_EQ(cache.fittingTable(), fittings_);
  CMatTableBody* branches = cache.branchTable();
  ASSERT_NE(branches, nullptr);
  // Renamed tables would not be found again: the second call must not look.
  MatRenameTable(fittings_, "FormteileAlt");
  EXPECT_TRUE(cache.LoadForSystem(&system_));
  EXPECT_EQ(cache.fittingTable(), fittings_);
  EXPECT_EQ(cache.branchTable(), branches);

  // A pointer to a null table and a null pointer are both refused, and the tables held before are
  // dropped rather than served for the wrong system.
  CMatTableBody* none = nullptr;
  EXPECT_FALSE(cache.LoadForSystem(&none));
  EXPECT_EQ(cache.fittingTable(), nullptr);
  EXPECT_FALSE(cache.LoadForSystem(nullptr));
}

TEST_F(ZetaDatabase, FittingCoefficientsByVariant) {
  CoefficientTables();
  CZetaTabellen& cache = CZetaTabellen::GetInstance();
  struct Case {
    int mode;
    float bogen;
  };
  // Both passes use the same system and tables; only the mode changes, which moves the lookup from
  // index 0 to index 1.
  for (const Case k : {Case{CZetaTabellen::kVariantA, 0.5F}, Case{CZetaTabellen::kVariantB, 0.7F}}) {
    cache.setMode(k.mode);
    ASSERT_TRUE(cache.LoadForSystem(&system_));
    float zeta = 0.0F;
    EXPECT_TRUE(cache.lookupFitting(H("Bogen"), zeta));
    EXPECT_FLOAT_EQ(zeta, k.bogen) << k.mode;
    EXPECT_FALSE(cache.lookupFitting(H("Unbekannt"), zeta));
  }
}

TEST_F(ZetaDatabase, SumFittingZetasExpandsSetsAndAddsOnlyKnownArticles) {
  CoefficientTables();
  // Set group "Paar": one "Bogen" and one "Muffe".
  CMatTableBody* groups = MatCreateTable(nullptr, "ArtikelSetGruppen", MAT_STRUCT, 1);
  // The number of columns comes first, then the type of each. The rows below lie under the key
  // "Paar" at index 0 and 1, with the article's handle in column 1.
  const std::uint32_t definition[] = {3, MAT_COL_FLOAT, MAT_COL_HANDLE, MAT_COL_INT};
  MatSetStructDef(groups, definition);
  MatSetValueFloat(1.0, groups, H("Paar"), 0, 0);
  MatSetValue(H("Bogen"), groups, H("Paar"), 0, 1);
  MatSetValue(static_cast<std::uint32_t>(0), groups, H("Paar"), 0, 2);
  MatSetValueFloat(1.0, groups, H("Paar"), 1, 0);
  MatSetValue(H("Muffe"), groups, H("Paar"), 1, 1);
  MatSetValue(static_cast<std::uint32_t>(0), groups, H("Paar"), 1, 2);

  CMatArtikelSet set;
  set.AddArticle(1.0F, H("Unbekannt"), 0);
  set.AddArticle(1.0F, H("Paar"), 0);

  CZetaTabellen& cache = CZetaTabellen::GetInstance();
  cache.setMode(CZetaTabellen::kVariantA);
  CMatTableBody* none = nullptr;
  cache.LoadForSystem(&none);
  // A value no sum here can give: with no tables loaded the call fails and leaves the output as it
  // was. With tables but no known article, as at the end of this test, it also fails but sets the
  // output to 0.
  float zeta = 42.0F;
  EXPECT_FALSE(cache.sumFittingZetas(set, zeta));
  EXPECT_EQ(zeta, 42.0F);

  ASSERT_TRUE(cache.LoadForSystem(&system_));
  // "Paar" is expanded to 0.5 + 0.25 = 0.75; the unknown article adds nothing and does not make
  // the call fail.
  EXPECT_TRUE(cache.sumFittingZetas(set, zeta));
  EXPECT_FLOAT_EQ(zeta, 0.5F + 0.25F);
  EXPECT_EQ(set.GetCount(), 2);  // the caller's set is not expanded

  CMatArtikelSet unknown;
  unknown.AddArticle(1.0F, H("Unbekannt"), 0);
  EXPECT_FALSE(cache.sumFittingZetas(unknown, zeta));
  EXPECT_EQ(zeta, 0.0F);
}

TEST_F(ZetaDatabase, PrepareCopiesTheSwitches) {
  CZetaTabellen& cache = CZetaTabellen::GetInstance();
  // The two switches always have opposite values here, so mixing them up would show.
  config_.manufacturerZeta = 1;
  config_.compareZeta = 0;
  cache.prepare();
  EXPECT_TRUE(cache.IsActive());
  EXPECT_FALSE(cache.isComparison());
  config_.manufacturerZeta = 0;
  config_.compareZeta = 1;
  EXPECT_TRUE(cache.IsActive());  // a copy, taken at the start of a calculation
  cache.prepare();
  EXPECT_FALSE(cache.IsActive());
  EXPECT_TRUE(cache.isComparison());
}

}  // namespace

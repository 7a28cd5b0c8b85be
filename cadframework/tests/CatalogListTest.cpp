#include "../../platform/os/tests/TestSupport.h"
#include "ArticleDb.h"
#include "ArticleTexts.h"
#include "CatalogList.h"
#include "ExportsTestModule.h"
#include "MatRecordList.h"
#include "ModuleShell.h"
#include "PipeTableSettings.h"
#include "RegUtil.h"

#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "pipetables/PipeTables.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

namespace {

// A fresh article database and catalogue manager in a folder of the test's own.
class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os::SetRegistryDirectory(dir / "registry");
    MatReleaseAll();
  }
  void TearDown() override {
    MatReleaseAll();
    setModuleShell({});
  }
  // A database record in memory (current afterwards) and a file of its ID for the catalogue manager.
  void record(const char* id, const char* manufacturer, const std::string& file = {}) {
    ASSERT_GE(MatCreateRecord(id, manufacturer, nullptr), 0);
    if (!file.empty()) ostest::Touch(dir / file, std::string("MMD3") + id);
  }
  static void usePrefix(const std::string& prefix) {
    mvkModuleShell shell;
    shell.catalogPrefix = [prefix] { return prefix; };
    setModuleShell(shell);
  }

  ostest::TempDir dir{"catalogue"};
  ostest::EnvVar common{"MVK_PROGRAM_FILES_COMMON", dir.path().c_str()};
  os::RecordingMessageBoxHost boxes;
};

using CatalogEntries = std::vector<std::pair<std::string, std::string>>;
CatalogEntries entriesOf(const std::vector<mvkCatalogEntry>& list) {
  CatalogEntries out;
  for (const mvkCatalogEntry& entry : list) out.emplace_back(entry.name, entry.id);
  return out;
}

const char* const kCatalogues =
    "[DESKTOP_INFO]\n"
    "[KATALOG]\nID:TW_CORVALT\nPFAD:Corvalt\nARTEN:RS_TW\nMMD:Corvalt.mmd\n[ENDE_KATALOG]\n"
    "[KATALOG]\nID:RN_USER\nPFAD:Benutzer\nARTEN:RS_TW;RS_HZ\nMMD:Benutzer.mmd\n[ENDE_KATALOG]\n"
    "[KATALOG]\nID:TW_OHNE\nPFAD:Ohne\nARTEN:RS_TW\n[ENDE_KATALOG]\n"
    "[KATALOG]\nID:TW_NAMENLOS\nPFAD:Namenlos\nARTEN:RS_TW\nMMD:n.mmd\n[ENDE_KATALOG]\n"
    "[KATALOG]\nID:HZ_BRAND\nPFAD:Brand\nARTEN:RS_TW;RS_HZ\nMMD:b.mmd\n[ENDE_KATALOG]\n"
    "[KATALOG]\nID:TW_ZWEI\nPFAD:Zwei\nARTEN:RS_TW\nMMD:z.mmd\n[ENDE_KATALOG]\n"
    "[ENDE_DESKTOP_INFO]\n";

}  // namespace

class CatalogList : public MaterialTest {};

TEST_F(CatalogList, ListsTheUserCatalogueAndTheCataloguesOfThePrefix) {
  ostest::Touch(dir / "Marvek/desktop.info", kCatalogues);
  record("USER", "Benutzer", "Marvek/Benutzer/Benutzer.mmd");
  record("CORV", "Corvalt", "Marvek/Corvalt/Corvalt.mmd");
  record("NAML", "", "Marvek/Namenlos/n.mmd");
  record("BRND", "Brandt", "Marvek/Brand/b.mmd");
  record("ZWEI", "Zweiter", "Marvek/Zwei/z.mmd");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  struct Case {
    const char* prefix;
    const char* kind;
    CatalogEntries list;
    std::pair<std::string, std::string> defaultCatalog;
  } cases[] = {
      {"", "RS_TW", {{"Benutzerdefiniert", "USER"}}, {"Benutzerdefiniert", "USER"}},
      {"TW_",
       "RS_TW",
       {{"Benutzerdefiniert", "USER"}, {"Corvalt", "CORV"}, {"Zweiter", "ZWEI"}},
       {"Zweiter", "ZWEI"}},
      {"TW_C", "RS_TW", {{"Benutzerdefiniert", "USER"}, {"Corvalt", "CORV"}}, {"Corvalt", "CORV"}},
      {"HZ_", "RS_HZ", {{"Benutzerdefiniert", "USER"}, {"Brandt", "BRND"}}, {"Brandt", "BRND"}},
      {"TW_", "RS_GAS", {{"Benutzerdefiniert", "USER"}}, {"Benutzerdefiniert", "USER"}},
  };
  for (const Case& c : cases) {
    usePrefix(c.prefix);
    mvkCatalogEntry defaultCatalog{"x", "y"};
    buildCatalogList("TW", c.kind, defaultCatalog);
    EXPECT_EQ(entriesOf(getCatalogList()), c.list) << c.prefix;
    EXPECT_EQ(defaultCatalog.name, c.defaultCatalog.first) << c.prefix;
    EXPECT_EQ(defaultCatalog.id, c.defaultCatalog.second) << c.prefix;
  }
  setModuleShell({});
  mvkCatalogEntry defaultCatalog;
  buildCatalogList("TW", "RS_TW", defaultCatalog);
  EXPECT_EQ(entriesOf(getCatalogList()), (CatalogEntries{{"Benutzerdefiniert", "USER"}}))
      << "no module prefix";
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CatalogList, WithoutAUserDatabaseTheUserEntryIsMissing) {
  ostest::Touch(dir / "Marvek/desktop.info", kCatalogues);
  record("CORV", "Corvalt", "Marvek/Corvalt/Corvalt.mmd");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  usePrefix("TW_CORVALT");
  mvkCatalogEntry defaultCatalog;
  buildCatalogList("TW", "RS_TW", defaultCatalog);
  EXPECT_EQ(entriesOf(getCatalogList()), (CatalogEntries{{"Corvalt", "CORV"}}));
  EXPECT_EQ(defaultCatalog.id, "CORV");

  mvkCatalogManager::getInstance()->close();
  buildCatalogList("TW", "RS_TW", defaultCatalog);
  EXPECT_TRUE(getCatalogList().empty());
  EXPECT_EQ(defaultCatalog.name, "Benutzerdefiniert");
  EXPECT_EQ(defaultCatalog.id, "USER");
}

class PipeSeriesSettings : public MaterialTest {
 protected:
  pt::CPipeSeries* series(const char* material, const char* key, int dimensions) {
    auto made = std::make_unique<pt::CPipeSeries>();
    made->materialKey = material;
    made->seriesKey = key;
    for (int i = 0; i < dimensions; ++i) made->AddDimension({std::to_string(i), 10 + i, 12.0 + i, 1, 0});
    return tables.AddSeries(std::move(made));
  }
  static std::vector<uint32_t> flagsOf(pt::CPipeSeries* s) {
    std::vector<uint32_t> flags;
    pt::POSITION pos = s->GetFirstDimensionPos();
    while (pt::CPipeDimension* d = s->GetNextDimension(pos)) flags.push_back(d->flags);
    return flags;
  }
  pt::CPipeTables tables;
};

TEST_F(PipeSeriesSettings, TheDeactivationListClearsTheFlagOfSingleDimensions) {
  pt::CPipeSeries* copper = series("Cu", "15x1", 3);
  pt::CPipeSeries* steel = series("St", "M", 2);
  pt::CPipeSeries* other = series("Cu", "15x1X", 2);
  struct Case {
    const char* list;
    std::vector<uint32_t> copper;
    std::vector<uint32_t> steel;
    std::vector<uint32_t> other;
  } cases[] = {
      {"Cu#15x1:1:0:1;", {3, 1, 3}, {3, 3}, {3, 3}},  // the first field counts too
      {"St#M:0:0;Cu#15x1:0:1:1", {1, 3, 3}, {1, 1}, {3, 3}},
      {"Cu#15x1:1:1:0;Cu#15x1:0:0:0", {3, 3, 1}, {3, 3}, {3, 3}},  // the first matching field
      {"Cu#15x1:00: 0:0 ", {3, 3, 3}, {3, 3}, {3, 3}},             // only "0" exactly
      {"Cu#15x1:0:0:0:0:0", {1, 1, 1}, {3, 3}, {3, 3}},
      {"Cu#15x1:0", {1, 3, 3}, {3, 3}, {3, 3}},
      {"Cu#15x1X:0:0", {3, 3, 3}, {3, 3}, {1, 1}},
      {"", {3, 3, 3}, {3, 3}, {3, 3}},
      {";;:;#", {3, 3, 3}, {3, 3}, {3, 3}},
  };
  for (const Case& c : cases) {
    for (pt::CPipeSeries* s : {copper, steel, other}) {
      pt::POSITION pos = s->GetFirstDimensionPos();
      while (pt::CPipeDimension* d = s->GetNextDimension(pos)) d->flags = 1;
    }
    setPipeDimensionFlags(&tables, c.list, 2);
    EXPECT_EQ(flagsOf(copper), c.copper) << c.list;
    EXPECT_EQ(flagsOf(steel), c.steel) << c.list;
    EXPECT_EQ(flagsOf(other), c.other) << c.list;
  }
  setPipeDimensionFlags(nullptr, "Cu#15x1:0", 2);
}

TEST_F(PipeSeriesSettings, SeriesAreNamedAfterTheirArticleSets) {
  record("CORV", "Corvalt");
  CMatTableBody* sets = MatCreateTable(nullptr, "RohrSets", MAT_STRING, 2);
  ASSERT_TRUE(sets);
  auto setTable = [&](const char* name, const char* text, const char* second) {
    CMatTableBody* set = MatCreateTable(sets, name, MAT_STRING, 1);
    EXPECT_EQ(MatSetValue(text, sets, MatGetTableHandle(set), 0, 0), MAT_OK);
    if (second) {
      EXPECT_EQ(MatSetValue(second, sets, MatGetTableHandle(set), 1, 0), MAT_OK);
    }
    return set;
  };
  pt::CPipeSeries* own = series("CU", "EN1057", 1);
  own->articleSetTable = setTable("SetA", "Kupfer-Set", nullptr);
  pt::CPipeSeries* listed = series("ST", "M", 1);
  listed->articleSetTable = setTable("SetB", "Stahl-Set", "1");
  pt::CPipeSeries* numeric = series("VA", "R2", 1);
  numeric->articleSetTable = setTable("SetC", "12", nullptr);
  pt::CPipeSeries* none = series("MV", "X", 1);
  none->setName = "alt";
  pt::CPipeSeries* fallback = series("PB", "Y", 1);
  fallback->articleSetTable = setTable("SetD", "Rückfall", "1");
  pt::CPipeSeries* topLevel = series("PE", "Z", 1);
  topLevel->articleSetTable = sets;  // no parent: nothing is read
  // The table file's own reference table serves only a series neither the list nor the database names.
  pt::CPipeSeries* fileOnly = series("CU", "R2", 1);
  for (pt::CPipeSeries* s : {none, fallback, fileOnly}) s->referenceZeta = "RefZeta_Metall";

  assignPipeSeriesSetNames(&tables,
                           "ST;M;Gewinde#CU;EN1057;Liste#ST;M;Gewinde2#VA;R2;Edel#MV;X#PE;Z;Pe##MV;X;spät");
  EXPECT_EQ(own->setName, "Kupfer-Set") << "the set's own text with value 0";
  EXPECT_EQ(listed->setName, "Gewinde2") << "a later match wins";
  EXPECT_EQ(numeric->setName, "Edel") << "a text that reads as a number is not taken";
  EXPECT_EQ(none->setName, "") << "an entry without a name; the walk stops at an empty field";
  EXPECT_EQ(fallback->setName, "Rückfall");
  EXPECT_EQ(topLevel->setName, "Pe");
  EXPECT_EQ(fileOnly->setName, "RefZeta_Metall");

  std::string text = "vorher";
  uint32_t value = 7;
  getSetRowText(sets, text, value);
  getSetRowText(nullptr, text, value);
  EXPECT_EQ(text, "vorher");
  EXPECT_EQ(value, 7u);
  getSetRowText(listed->articleSetTable, text, value);
  EXPECT_EQ(text, "Stahl-Set");
  EXPECT_NE(value, 0u);
  assignPipeSeriesSetNames(nullptr, "");
}

class ArticleTexts : public MaterialTest {};

TEST_F(ArticleTexts, PipeValuesFromTheRohrTable) {
  record("CORV", "Corvalt");
  CMatTableBody* system = MatCreateTable(nullptr, "Kupfer", MAT_STRING, 1);
  CMatTableBody* pipes = MatCreateTable(system, "Rohr", MAT_STRING, 4);
  CMatTableBody* floats = MatCreateTable(nullptr, "Stahl", MAT_STRING, 1);
  CMatTableBody* floatPipes = MatCreateTable(floats, "Rohr", MAT_FLOAT, 4);
  CMatTableBody* bare = MatCreateTable(nullptr, "Ohne", MAT_STRING, 1);
  ASSERT_TRUE(pipes && floatPipes && bare);
  struct Case {
    const char* article;
    const char* first;
    const char* fourth;
    double value;
  } cases[] = {
      {"15x1", "0", "12.5", 12.5}, {"18x1", "6", "12.5", 6}, {"22x1", "", "", -1},
      {"28x1", "-1", "abc", -1},   {"35x1", "x", "3", 3},
  };
  for (const Case& c : cases) {
    const MATHANDLE article = MatAddString(c.article);
    ASSERT_EQ(MatSetValue(c.first, pipes, article, 0, 0), MAT_OK);
    ASSERT_EQ(MatSetValue(c.fourth, pipes, article, 3, 0), MAT_OK);
    double value = -1;
    getPipeArticleValue(c.article, system, value);
    EXPECT_EQ(value, c.value) << c.article;
  }
  ASSERT_EQ(MatSetValueFloat(12.5, floatPipes, MatStringToHandle("15x1"), 3, 0), MAT_OK);
  double value = -1;
  getPipeArticleValue("15x1", floats, value);
  EXPECT_EQ(value, 12.5) << "a float column";
  value = -1;
  getPipeArticleValue("unbekannt", system, value);
  getPipeArticleValue("15x1", bare, value);
  getPipeArticleValue("15x1", nullptr, value);
  EXPECT_EQ(value, -1);
}

TEST_F(ArticleTexts, ArticleTextsFromTheStringTable) {
  record("CORV", "Corvalt");
  CMatTableBody* articles = nullptr;
  ASSERT_EQ(MatGetTable(articles, nullptr, "ArtikelInfo1"), MAT_OK);
  CMatTableBody* strings = nullptr;
  ASSERT_EQ(MatGetTable(strings, nullptr, "StringTable"), MAT_OK);
  const MATHANDLE translated = MatAddString("ROHR_15");
  ASSERT_EQ(MatSetValue("Kupferrohr 15x1", strings, translated, 0, 0), MAT_OK);
  const MATHANDLE plain = MatAddString("Bogen 90°");
  struct Case {
    const char* key;
    MATHANDLE handle;
    const char* text;
  } cases[] = {{"A1", translated, "Kupferrohr 15x1"}, {"A2", plain, "Bogen 90°"}, {"A3", 0, "vorher"}};
  for (const Case& c : cases) {
    const MATHANDLE key = MatAddString(c.key);
    if (c.handle) {
      ASSERT_EQ(MatSetValue(c.handle, articles, key, 0, 2), MAT_OK);
    }
    std::string text = "vorher";
    getArticleStringTableText(text, articles, key);
    EXPECT_EQ(text, c.text) << c.key;
  }
  std::string text = "vorher";
  getArticleStringTableText(text, nullptr, 1);
  getArticleStringTableText(text, articles, MatAddString("ohne Zeile"));
  EXPECT_EQ(text, "vorher");
}

TEST_F(ArticleTexts, PreTextsInThePrintLanguage) {
  record("CORV", "Corvalt");
  CMatTableBody* copper = MatCreateTable(nullptr, "Kupfer", MAT_STRING, 1);
  CMatTableBody* preTexts = MatCreateTable(copper, "ArtikelVortexte", MAT_STRING, 1);
  CMatTableBody* texts = MatCreateTable(nullptr, "Texte", MAT_STRING, 1);
  CMatTableBody* german = MatCreateTable(texts, "DE", MAT_STRING, 1);
  CMatTableBody* english = MatCreateTable(texts, "EN", MAT_STRING, 1);
  const MATHANDLE article = MatAddString("ROHR_15");
  const MATHANDLE without = MatAddString("ROHR_18");
  const MATHANDLE key = MatAddString("VT_ROHR");
  ASSERT_EQ(MatSetValue("VT_ROHR", preTexts, article, 0, 0), MAT_OK);
  ASSERT_EQ(MatSetValue("Rohr aus Kupfer", german, key, 0, 0), MAT_OK);
  ASSERT_EQ(MatSetValue("copper pipe", english, key, 0, 0), MAT_OK);
  ASSERT_EQ(MatSetValue("Rohr", texts, key, 0, 0), MAT_OK);
  struct Case {
    const char* printLanguage;  // null: none set
    const char* table;
    MATHANDLE handle;
    const char* text;
  } cases[] = {
      {nullptr, "Kupfer", article, "Rohr aus Kupfer"},
      {"EN", "Kupfer", article, "copper pipe"},
      {"en", "Kupfer", article, "copper pipe"},
      {"FR", "Kupfer", article, "Rohr"},  // no sub-table: the texts table itself
      {nullptr, "Stahl", article, "vorher"},
      {nullptr, "Kupfer", without, "vorher"},
      {nullptr, "Kupfer", 0, "vorher"},
  };
  for (const Case& c : cases) {
    os::RegDeleteKey(os::HKEY_CURRENT_USER, CRegUtil::getEnvKeyName(true));
    if (c.printLanguage) CRegUtil::setPrintLanguage(c.printLanguage);
    std::string text = "vorher";
    getArtikelVortext(text, c.table, c.handle);
    EXPECT_EQ(text, c.text) << (c.printLanguage ? c.printLanguage : "-") << " " << c.table;
  }
}

TEST_F(CatalogList, TheComboBoxListsTheCataloguesWithTheirIdsAndSelectsTheCurrentOne) {
  ostest::Touch(dir / "Marvek/desktop.info", kCatalogues);
  record("USER", "Benutzer", "Marvek/Benutzer/Benutzer.mmd");
  record("CORV", "Corvalt", "Marvek/Corvalt/Corvalt.mmd");
  record("ZWEI", "Zweiter", "Marvek/Zwei/z.mmd");
  ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  usePrefix("TW_");
  mvkCatalogEntry defaultCatalog;
  buildCatalogList("TW", "RS_TW", defaultCatalog);
  ui::CComboBox combo;
  combo.Attach(
      ui::CreateWindowEx(0, "ComboBox", "", ui::WS_CHILD | ui::CBS_DROPDOWNLIST, 0, 0, 100, 200, nullptr, 1));
  ExportsTestModule exports;
  exports.currentCatalog = "CORV";
  combo.AddString("alt");
  EXPECT_EQ(exports.FillCatalogCombo(&combo), 1);
  ASSERT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(combo.GetLBText(2), "Zweiter");
  EXPECT_EQ(combo.GetCurSel(), 1);
  const auto idOf = [&](int index) { return *static_cast<const std::string*>(combo.GetItemDataPtr(index)); };
  EXPECT_EQ(idOf(0), "USER");
  // The ids stay readable when the list is built again.
  usePrefix("");
  buildCatalogList("TW", "RS_TW", defaultCatalog);
  EXPECT_EQ(idOf(2), "ZWEI");
  // No item of the current catalogue: nothing selected.
  exports.currentCatalog = "ZWEI";
  EXPECT_EQ(exports.FillCatalogCombo(&combo), -1);
  EXPECT_EQ(combo.GetCount(), 1);
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_EQ(exports.FillCatalogCombo(nullptr), -1);
  combo.DestroyWindow();
}

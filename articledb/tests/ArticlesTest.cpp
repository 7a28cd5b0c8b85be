/*
 * Checks the article functions on a real record: the tables it is created with, cost kinds,
 * quantity units, water heat capacity, picture lookup and article sets. The Articles fixture
 * creates the record and finds its tables by name. Pictures builds on it with a library folder,
 * one article that has picture data and one that has none. Table lookups name no record, so a test
 * has to create one first, unless it checks the answer given without a record. The download switch
 * and the current record are process-wide state in MatFrame.
 */
#include "MatArticles.h"
#include "MatRecordList.h"
#include "MatTestUtil.h"
#include "fetchwell/LibraryFilesManager.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <cmath>
#include <set>

namespace {

class Articles : public MatTest {
 public:
  // The switch lives in MatFrame and would outlast the test that turned it on. Resetting it here
  // also covers a test that an ASSERT ended early.
  void TearDown() override {
    MatFrame::Get().downloadSwitch = false;
    MatTest::TearDown();
  }

  // MatCreateRecord answers with a slot number, which is resolved here to the record itself so
  // that tests can read its tables, text pool and modified flag.
  CMatDatenSatz* CreateRecord() {
    int slot = MatCreateRecord("ABCD", "Hersteller GmbH", nullptr);
    return MatFrame::Get().Slot(static_cast<uint32_t>(slot));
  }
  // The result code is dropped; a table that is not found shows up as null, which a caller must
  // check before reading through the pointer.
  static CMatTableBody* Table(const char* name) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, nullptr, name);
    return table;
  }
  static std::string Text(MATHANDLE handle) {
    const char* text = MatHandleToString(handle);
    return text ? text : "<none>";
  }
};

TEST_F(Articles, CreatedRecordHasTheStandardSchema) {
  CMatDatenSatz* record = CreateRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->id, "ABCD");
  EXPECT_TRUE(record->modified);
  struct Expect {
    const char* name;
    int type;
    int perKey;
    bool standard;
    std::vector<uint32_t> columns;
  };
  // The columns are listed without the leading count that a stored definition has. An empty list
  // means the table must have no definition at all, which is also expected of the tables holding a
  // single plain type.
  const Expect expected[] = {
      {"DATANORM_T", MAT_STRING, 1, true, {}},
      {"DATANORM_E", MAT_STRING, 1, true, {}},
      {"DATANORM_D", MAT_STRUCT, 1, true, {MAT_COL_TEXT, MAT_COL_HANDLE}},
      {"GesammtText", MAT_STRING, 1, false, {}},
      {"KurzText", MAT_STRING, 1, true, {}},
      {"LangText", MAT_HANDLE, 1, true, {}},
      {"Preis", MAT_FLOAT, 2, true, {}},
      {"ArtikelInfo1", MAT_STRUCT, 1, true, {2, 2, 0, 0, 2, 2, 0, 0}},
      {"ArtikelInfo2", MAT_STRUCT, 1, true, {0, 0, 1, 0, 0, 1, 2}},
      {"Rabattgruppen", MAT_STRUCT, 1, true, {2, 3, 1}},
      {"MontageZeit", MAT_STRUCT, 1, true, {3, 0}},
      {"StringTable", MAT_STRING, 1, true, {}},  // made standard by the record's creation
      {"HauptWarenGruppen", MAT_VOID, 1, true, {}},
      {"Matchcode", MAT_VOID, 1, true, {}},
      {"AlternativNr", MAT_HANDLE, 1, true, {}},
      {"UebersetzungEinheiten", MAT_HANDLE, 1, false, {}},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    CMatTableBody* table = Table(e.name);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(MatGetTableType(table), e.type);
    EXPECT_EQ(MatGetValuesPerKey(table), e.perKey);
    EXPECT_EQ(MatIsStandardTable(table), e.standard);
    const uint32_t* definition = MatGetStructDef(table);
    if (e.columns.empty()) {
      EXPECT_EQ(definition, nullptr);
    } else {
      // An ASSERT, since the next line reads through the pointer. Element 0 is the column count:
      // Rabattgruppen is stored as 3, 2, 3, 1, so the range from definition + 1 to definition + 4
      // gives 2, 3, 1.
      ASSERT_NE(definition, nullptr);
      EXPECT_EQ(std::vector<uint32_t>(definition + 1, definition + 1 + definition[0]), e.columns);
    }
  }
  // The loop finds missing tables only; comparing the count, 16 here, also catches a table created
  // in excess.
  EXPECT_EQ(record->tables.size(), std::size(expected));
  EXPECT_STREQ(MatGetTableComment(Table("ArtikelInfo1")),
               "[0] Preiskennzeichen\r\n[1] Preiseinheit\r\n[2] Mengeneinheit\r\n[3] Rabattgruppe\r\n[4] "
               "Kostenart\r\n[5] Verpackungsmenge\r\n[6] Suchbegriff\r\n[7] Kostengruppe\r\n");
  EXPECT_STREQ(MatGetTableComment(Table("ArtikelInfo2")),
               "[0] MATCHCODE\r\n[1] HWGGruppe\r\n[2] EANNummer\r\n[3] Anbindungsnummer\r\n[4] "
               "Warengruppe\r\n[5] Katalogseite\r\n[6] Textkennzeichen\r\n");
  EXPECT_STREQ(
      MatGetTableComment(Table("Rabattgruppen")),
      "[0] Rabatkennzeichen 1=Rabatsatz, 2=Multi\r\n[1] Rabat/Multi\r\n[2] Rabatgruppenbezeichnung\r\n");
  EXPECT_TRUE(MatGetTableFlags(Table("Rabattgruppen")) & MAT_FLAG_LIST);

  // The maker name handed to MatCreateRecord must be readable from the string table under this
  // key.
  std::string maker;
  EXPECT_EQ(MatGetStringTableText(maker, "HERSTELLERNAME"), MAT_OK);
  EXPECT_EQ(maker, "Hersteller GmbH");

  const std::pair<const char*, const char*> units[] = {
      {"CMK", "cm²"}, {"CMQ", "cm³"},  {"CMT", "cm"},  {"GRM", "g"},  {"KGM", "kg"},
      {"KMT", "km"},  {"LTR", "l"},    {"MMT", "mm"},  {"MTK", "m²"}, {"MTQ", "m³"},
      {"MTR", "m"},   {"PCE", "Stck"}, {"SET", "Set"}, {"TNE", "t"},  {"STG", "Stg"}};
  CMatTableBody* unitTable = Table("UebersetzungEinheiten");
  EXPECT_EQ(MatGetEntryCount(unitTable, false), 15);
  // Key and value are both text handles, so the value read has to be turned back into text before
  // it is compared with the unit.
  for (const auto& [code, unit] : units) {
    uint32_t value = 0;
    ASSERT_EQ(MatGetValue(value, unitTable, MatStringToHandle(code), 0, 0), MAT_OK) << code;
    EXPECT_EQ(Text(value), unit);
  }
}

// Damages one flag and one legend, then clears the modified flag so that only the ensuring call
// can set it again. The table count and text pool size taken before show that the repair adds
// nothing.
TEST_F(Articles, EnsuringACompleteRecordTouchesOnlyFlagsAndLegends) {
  CMatDatenSatz* record = CreateRecord();
  MatChangeTableFlags(Table("Preis"), 0, MAT_FLAG_STANDARD);
  MatSetTableComment(Table("ArtikelInfo2"), "eigene Legende");
  size_t tables = record->tables.size();
  size_t pool = record->idToText.size();
  record->modified = false;

  EXPECT_EQ(MatEnsureArticleTables(), MAT_OK);
  EXPECT_TRUE(record->modified);
  EXPECT_TRUE(MatIsStandardTable(Table("Preis")));
  EXPECT_STREQ(MatGetTableComment(Table("ArtikelInfo2")), kMatLegendArtikelInfo2);
  EXPECT_EQ(record->tables.size(), tables);
  EXPECT_EQ(record->idToText.size(), pool) << "no unit pairs written again";

  // A second call on the repaired record must leave it unmodified, so ensuring can be repeated
  // without marking the record as changed.
  record->modified = false;
  EXPECT_EQ(MatEnsureArticleTables(), MAT_OK);
  EXPECT_FALSE(record->modified) << "nothing left to change";
}

TEST_F(Articles, EnsuringWithoutRecordAnswersNotFound) {
  EXPECT_EQ(MatEnsureArticleTables(), MAT_NOT_FOUND);
}

// Codes without a name give an empty text: 89 and 96 border the run from 90 to 95, 97 is the gap
// before 98, and -1 stands for negative input.
TEST_F(Articles, CostKindNames) {
  const std::pair<int, const char*> cases[] = {
      {89, ""},
      {90, "Material"},
      {91, "Hilfsstoffe"},
      {92, "Lohnkosten Werkstatt"},
      {93, "Lohnkosten Montage"},
      {94, "Lohnkosten allgemein"},
      {95, "Gerätekosten"},
      {96, ""},
      {97, ""},
      {98, "Rüstung, Schalung, Verbau, Baustelleneinrichtungen"},
      {99, "sonstiges"},
      {-1, ""},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(MatGetCostKindName(code), name) << code;
}

// The unit is a handle in column 2 of ArtikelInfo1. The text is preset to "old" so that a call
// leaving it untouched would be noticed. An article without a row answers MAT_NO_KEY, a missing
// table MAT_NOT_FOUND.
TEST_F(Articles, QuantityUnit) {
  CreateRecord();
  MATHANDLE article = MatAddString("4711");
  MATHANDLE other = MatAddString("4712");
  MATHANDLE unit = MatStringToHandle("PCE");
  CMatTableBody* info = Table("ArtikelInfo1");
  ASSERT_EQ(MatSetValue(unit, info, article, 0, 2), MAT_OK);
  ASSERT_EQ(MatSetValue(uint32_t{0x01FFFFF0}, info, other, 0, 2), MAT_OK);
  std::string text = "old";
  EXPECT_EQ(MatGetQuantityUnit(text, article), MAT_OK);
  EXPECT_EQ(text, "PCE");
  text = "old";
  EXPECT_EQ(MatGetQuantityUnit(text, other), MAT_OK);
  EXPECT_EQ(text, "") << "a unit handle outside the pool gives no text";
  EXPECT_EQ(MatGetQuantityUnit(text, MatAddString("ohne")), MAT_NO_KEY);
  MatDeleteTable(info);
  EXPECT_EQ(MatGetQuantityUnit(text, article), MAT_NOT_FOUND);
}

// Values below 0 keep the value at 0, and 120 and 150 both give 4246. 293.15 is taken as kelvin:
// it gives 4183, the value for 20 °C, and not the 4246 of the upper end. NaN falls back to 4195.
TEST_F(Articles, WaterSpecificHeat) {
  const std::pair<double, double> cases[] = {
      {-5, 4195},  {0, 4195},   {10, 4188},     {25, 4181.5},   {45, 4179.5},         {115, 4238},
      {120, 4246}, {150, 4246}, {393.15, 4246}, {293.15, 4183}, {std::nan(""), 4195},
  };
  for (const auto& [t, cp] : cases) EXPECT_NEAR(GetWaterSpecificHeat(t), cp, 1e-9) << t;
}

// A record at <dir>/base/MMD/test.mmd and an article with picture data.
class Pictures : public Articles {
 public:
  // The record needs a path before pictures can be found, as they are searched beside its MMD
  // folder, in base/BMP. The article gets three possible file names: the picture name, the
  // matchcode and the long text name. The plain article gets no rows, and the data language "de"
  // selects the subfolder DE.
  void SetUp() override {
    Articles::SetUp();
    base_ = dir_ + "/base";
    std::filesystem::create_directories(base_ + "/MMD");
    CreateRecord();
    MatSetRecordPath(0, (base_ + "/MMD/test.mmd").c_str());
    article_ = MatAddString("4711.0");
    plain_ = MatAddString("4712");
    CMatTableBody* pictures = MatCreateTable(nullptr, "GRAFIK1A", MAT_STRUCT, 1);
    const uint32_t columns[] = {2, MAT_COL_TEXT, MAT_COL_TEXT};
    MatSetStructDef(pictures, columns);
    MatSetValue("Pumpe.jpg", pictures, article_, 0, 0);
    MatSetValue("Umwälzpumpe", pictures, article_, 0, 1);
    CMatTableBody* info2 = Table("ArtikelInfo2");
    MatSetValue(MatAddString("AB.12"), info2, article_, 0, 0);
    MatSetValue(MatAddString("Langtext1"), Table("LangText"), article_, 0, 0);
    MatPushDataLanguage("de");
  }
  // Only the existence of the file matters to the search, so the content is arbitrary; parent
  // folders are created as needed.
  void Touch(const std::string& relative) {
    std::string path = base_ + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, "bild");
  }
  std::string base_;
  MATHANDLE article_ = 0;
  MATHANDLE plain_ = 0;
};

TEST_F(Pictures, PictureName) {
  std::string name, description;
  EXPECT_EQ(MatGetArticlePictureName(name, description, article_), MAT_OK);
  EXPECT_EQ(name, "Pumpe.jpg");
  EXPECT_EQ(description, "Umwälzpumpe");

  name.clear();
  // Without a row the name is made from the article number, and the code still reports MAT_NO_KEY.
  // A caller therefore can't take a filled name as proof of picture data.
  EXPECT_EQ(MatGetArticlePictureName(name, description, plain_), MAT_NO_KEY);
  EXPECT_EQ(name, "4712.BMP");

  // The link number leads to another key's picture.
  MATHANDLE linked = MatAddString("9000.1");
  // Column 3 of ArtikelInfo2 holds the handle of another article. 9000.1 has no picture row of its
  // own, so Pumpe.jpg can only come through this link.
  MatSetValue(article_, Table("ArtikelInfo2"), linked, 0, 3);
  name.clear();
  EXPECT_EQ(MatGetArticlePictureName(name, description, linked), MAT_OK);
  EXPECT_EQ(name, "Pumpe.jpg");

  // With the table gone, even an article that had a row gets the made-up name; its number is cut
  // at the dot, so 4711.0 gives 4711.BMP.
  MatDeleteTable(Table("GRAFIK1A"));
  name.clear();
  EXPECT_EQ(MatGetArticlePictureName(name, description, article_), MAT_NOT_FOUND);
  EXPECT_EQ(name, "4711.BMP");
}

TEST_F(Pictures, CandidatesInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    bool plainArticle;
    int result;
    std::string found;  // below base
  };
  // Each case offers files of different rank and names the one that must win. The code and the
  // path are separate answers: default.jpg is found for the plain article yet reported with
  // MAT_NO_KEY, and with no files at all the path BMP/default.bmp is still returned.
  const Case cases[] = {
      {"a: language folder first", {"BMP/DE/Pumpe.png", "BMP/Pumpe.bmp"}, false, 0, "BMP/DE/Pumpe.png"},
      {"extensions in order", {"BMP/DE/Pumpe.png", "BMP/DE/Pumpe.pcx"}, false, 0, "BMP/DE/Pumpe.pcx"},
      {"b: picture folder", {"BMP/Pumpe.jpg", "BMP/AB-12.bmp"}, false, 0, "BMP/Pumpe.jpg"},
      {"names ignore case", {"bmp/PUMPE.PNG"}, false, 0, "bmp/PUMPE.PNG"},
      {"extension of the name is replaced",
       {"BMP/Pumpe.jpg.bmp", "BMP/Langtext1.png"},
       false,
       0,
       "BMP/Langtext1.png"},
      {"d: matchcode with dashes",
       {"BMP/AB-12.jpg", "BMP/Langtext1.png", "default.jpg"},
       false,
       0,
       "BMP/AB-12.jpg"},
      {"e: long text", {"BMP/Langtext1.png"}, false, 0, "BMP/Langtext1.png"},
      {"c: default picture without matchcode", {"default.jpg"}, true, MAT_NO_KEY, "default.jpg"},
      {"second pass: default in the language folder", {"BMP/DE/default.png"}, false, 0, "BMP/DE/default.png"},
      {"second pass: default picture", {"BMP/default.png"}, true, 0, "BMP/default.png"},
      {"nothing at all", {}, false, MAT_NO_KEY, "BMP/default.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both spellings are removed because a case-sensitive file system keeps them as two folders.
    // default.jpg lies outside them and would otherwise win or mask a later case.
    std::filesystem::remove_all(base_ + "/BMP");
    std::filesystem::remove_all(base_ + "/bmp");
    std::filesystem::remove(base_ + "/default.jpg");
    for (const std::string& file : c.files) Touch(file);
    std::string file;
    EXPECT_EQ(MatGetArticlePicture(file, 0, c.plainArticle ? plain_ : article_), c.result);
    EXPECT_EQ(file, base_ + "/" + c.found);
  }
}

// The string is input and output: a name passed in is searched instead of the article's own, with
// its extension replaced, so Ventil.bmp finds Ventil.png.
TEST_F(Pictures, GivenNameIsSearchedAndEmptied) {
  Touch("BMP/Ventil.png");
  std::string file = "Ventil.bmp";
  EXPECT_EQ(MatGetArticlePicture(file, 0, article_), MAT_OK);
  EXPECT_EQ(file, base_ + "/BMP/Ventil.png");
}

// The given name must be cleared on failure, so that a caller does not mistake its own input for a
// found path.
TEST_F(Pictures, WithoutRecordAnswersNotFound) {
  MatFrame::Get().current = nullptr;
  std::string file = "Ventil";
  EXPECT_EQ(MatGetArticlePicture(file, 0, 0), MAT_NOT_FOUND);
  EXPECT_EQ(file, "");
}

// A download needs both the switch and the loaded module, so each is tried without the other
// before the fetch is expected to work.
TEST_F(Pictures, MissingPictureIsFetchedWhenDownloadIsOnAndFetchwellLoaded) {
  std::string source = dir_ + "/server";
  std::filesystem::create_directories(source + "/BMP");
  WriteAll(source + "/BMP/Pumpe.png", "vom Server");
  os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "ONLINEMODE", os::RegValue::Dword(1));
  os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "LIBRARYFOLDER", os::RegValue::Text(base_));
  os::RegSetValue(os::HKEY_CURRENT_USER, fetchwell::kSettingsKey, "SOURCEFOLDER", os::RegValue::Text(source));

  std::string file;
  MatEnableFileDownload();
  // Another test in the same process may have loaded the module already; the expectation holds
  // only when it is absent.
  if (!os::GetModuleHandle(fetchwell::kModuleName)) {
    EXPECT_EQ(MatGetArticlePicture(file, 0, article_), MAT_NO_KEY) << "switch on, module not loaded";
  }
  os::HMODULE module = os::LoadLibrary(std::string(MVK_PROGRAM_DIR) + "/" + fetchwell::kModuleName);
  ASSERT_NE(module, nullptr) << os::LastLoadError();
  reinterpret_cast<void (*)()>(os::GetProcAddress(module, "mvkFetchwellReInit"))();

  MatFrame::Get().downloadSwitch = false;
  // Cleared before each call, since a path left from the last answer would be searched as a given
  // name.
  file.clear();
  EXPECT_EQ(MatGetArticlePicture(file, 0, article_), MAT_NO_KEY) << "switch off";
  MatEnableFileDownload();
  file.clear();
  EXPECT_EQ(MatGetArticlePicture(file, 0, article_), MAT_OK);
  EXPECT_EQ(file, base_ + "/BMP/Pumpe.png");
  std::string content;
  // Reading the file below base shows that it was copied into the library folder and not merely
  // located on the source side.
  EXPECT_TRUE(os::ReadFile(base_ + "/BMP/Pumpe.png", content));
  EXPECT_EQ(content, "vom Server");

  std::string local;
  MatFetchLibraryFile(local, base_ + "/BMP/Pumpe.png");
  EXPECT_EQ(local, base_ + "/BMP/Pumpe.png");
  MatFetchLibraryFile(local, "/nirgends/x.bmp");
  EXPECT_EQ(local, "/nirgends/x.bmp") << "unavailable: the path unchanged";
  os::FreeLibrary(module);
}

// A set is recognised by its key in ArtikelSetGruppen. A1 appears there only as a value, in the
// handle column, and so is no set; SET1 is none with respect to Preis, where it has no key.
TEST_F(Articles, ArticleSetKeys) {
  CreateRecord();
  CMatTableBody* groups = MatCreateTable(nullptr, "ArtikelSetGruppen", MAT_STRUCT, 1);
  const uint32_t columns[] = {3, MAT_COL_FLOAT, MAT_COL_HANDLE, MAT_COL_INT};
  MatSetStructDef(groups, columns);
  MATHANDLE group = MatAddString("SET1");
  MATHANDLE article = MatAddString("A1");
  MatSetValueFloat(1, groups, group, 0, 0);
  MatSetValue(article, groups, group, 0, 1);
  EXPECT_TRUE(MatIsArticleSet(group));
  EXPECT_FALSE(MatIsArticleSet(article));
  EXPECT_TRUE(MatIsArticleSetOf(group, groups));
  EXPECT_FALSE(MatIsArticleSetOf(group, Table("Preis")));
  // From here the table pointer belongs to a released record, so the check has to answer false for
  // it without relying on its contents.
  MatReleaseAll();
  EXPECT_FALSE(MatIsArticleSetOf(group, groups)) << "a table of a released record";
  EXPECT_FALSE(MatIsArticleSet(group));
}

}  // namespace

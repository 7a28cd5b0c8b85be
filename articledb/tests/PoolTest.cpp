#include "MatTestUtil.h"

namespace {

using Pool = MatTest;

TEST_F(Pool, AddingAndFindingTexts) {
  NewRecord("ABCD");
  EXPECT_EQ(MatAddString("   "), 0u);
  EXPECT_EQ(MatAddString(""), 0u);
  MATHANDLE a = MatAddString("  A");
  ASSERT_NE(a, 0u);
  EXPECT_STREQ(MatHandleToString(a), "A");
  MATHANDLE again = MatAddString("A");
  EXPECT_NE(again, a);
  EXPECT_EQ(MatStringToHandle("A"), again) << "equal texts: the newer";
  EXPECT_EQ(MatStringToHandle("a"), 0u) << "exact case";

  MATHANDLE slash = MatAddString("\\A");
  EXPECT_EQ(MatStringToHandle("\\A"), slash) << "a backslash at the start is no prefix";
  EXPECT_EQ(MatStringToHandle("ABCD\\A"), again);
  EXPECT_EQ(MatStringToHandle("XXXX\\A"), 0u);

  std::string idText;
  EXPECT_NE(MatHandleToIdText(idText, a), nullptr);
  EXPECT_EQ(idText, "ABCD\\A");
  EXPECT_EQ(MatHandleToIdText(idText, 0x01FFFFFF), nullptr);

  EXPECT_EQ(MatReplaceString(a, "B"), 1);
  EXPECT_STREQ(MatHandleToString(a), "B");
  EXPECT_EQ(MatStringToHandle("B"), a);
  EXPECT_EQ(MatStringToHandle("A"), again);

  std::string id;
  EXPECT_EQ(MatGetHerstellerID(id, a), MAT_OK);
  EXPECT_EQ(id, "ABCD");
  EXPECT_EQ(MatGetHerstellerID(id, 0x07000001), MAT_NO_ID);
}

TEST_F(Pool, DeletingAHandleRemovesItsKeys) {
  CMatDatenSatz* record = NewRecord();
  CMatTableBody* top = MatCreateTable(nullptr, "T", MAT_INT, 1);
  CMatTableBody* sub = MatCreateTable(top, "U", MAT_INT, 1);
  MATHANDLE key = MatAddString("K");
  MatSetValue(1, top, key, 0, 0);
  MatSetValue(2, sub, key, 0, 0);
  record->modified = false;
  EXPECT_EQ(MatDeleteHandle(key), MAT_OK);
  EXPECT_TRUE(record->modified);
  EXPECT_EQ(MatHasKey(top, key), MAT_NO_KEY);
  EXPECT_EQ(MatHasKey(sub, key), MAT_NO_KEY);
  EXPECT_EQ(MatHandleToString(key), nullptr);
  EXPECT_EQ(MatStringToHandle("K"), 0u);

  // Deleting the older of two equal texts leaves the newer findable.
  MATHANDLE older = MatAddString("Gleich");
  MATHANDLE newer = MatAddString("Gleich");
  MatDeleteHandle(older);
  EXPECT_EQ(MatStringToHandle("Gleich"), newer);
  MatDeleteHandle(newer);
  EXPECT_EQ(MatStringToHandle("Gleich"), 0u);
}

TEST_F(Pool, ManufacturerName) {
  std::string name = "x";
  EXPECT_EQ(MatGetHerstellerNameOf(name, 0), MAT_NO_RECORD);
  EXPECT_EQ(name, "");
  NewRecord("ABCD");
  CMatTableBody* strings = MatCreateTable(nullptr, "StringTable", MAT_STRING, 1);
  MatSetValue("Muster GmbH", strings, MatAddString("HERSTELLERNAME"), 0, 0);
  EXPECT_EQ(MatGetHerstellerName(name, strings), MAT_OK);
  EXPECT_EQ(name, "Muster GmbH");
  EXPECT_EQ(MatGetHerstellerNameOf(name, MatGetTableHandle(strings)), MAT_OK);
  EXPECT_EQ(MatGetHerstellerName(name, nullptr), MAT_NOT_FOUND);
  std::string text;
  EXPECT_EQ(MatGetStringTableText(text, "HERSTELLERNAME"), MAT_OK);
  EXPECT_EQ(text, "Muster GmbH");
}

TEST_F(Pool, DataLanguageStack) {
  EXPECT_EQ(MatGetDataLanguage(), "");
  MatPushDataLanguage("en");
  EXPECT_EQ(MatGetDataLanguage(), "EN");
  MatPopDataLanguage();
  EXPECT_EQ(MatGetDataLanguage(), "EN") << "nothing was saved below it";
  MatPushDataLanguage("fr");
  MatPushDataLanguage(nullptr);
  EXPECT_EQ(MatGetDataLanguage(), "");
  MatPopDataLanguage();
  EXPECT_EQ(MatGetDataLanguage(), "FR");
  MatPopDataLanguage();
  EXPECT_EQ(MatGetDataLanguage(), "EN");

  NewRecord();
  CMatTableBody* shortTexts = MatCreateTable(nullptr, "KurzText", MAT_STRING, 1);
  MatCreateTable(shortTexts, "EN", MAT_STRING, 1);
  CMatTableBody* prices = MatCreateTable(nullptr, "Preis", MAT_FLOAT, 1);
  MatCreateTable(prices, "AT", MAT_FLOAT, 1);
  std::vector<std::string> languages, countries;
  MatGetDataLanguages(languages, countries);
  EXPECT_EQ(languages, (std::vector<std::string>{"de", "EN"}));
  EXPECT_EQ(countries, (std::vector<std::string>{"Deutschland", "AT"}));
}

TEST_F(Pool, FillingTextBlocks) {
  const struct {
    const char* block;
    const char* fill;
    const char* expected;
  } cases[] = {
      {"DN $$$ mm", "15", "DN 15  mm"}, {"DN $$$ x $$", "1234", "DN 123 x 4 "},
      {"DN $$$", "1234", "DN 123"},     {"$$$ / $$$", "1$23", "1   / 23 "},
      {"$$ und $$", "", "$$ und $$"},   {"Länge $$$ m", "ä5", "Länge ä5  m"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatFillTextBlock(c.block, c.fill), c.expected) << c.block << " / " << c.fill;
}

// A record with the standard text tables of an article.
class FullText : public MatTest {
 protected:
  void SetUp() override {
    MatTest::SetUp();
    NewRecord("ABCD");
    article_ = MatAddString("4711");
    shortTexts_ = MatCreateTable(nullptr, "KurzText", MAT_STRING, 1);
    longRefs_ = MatCreateTable(nullptr, "LangText", MAT_HANDLE, 1);
    longTexts_ = MatCreateTable(nullptr, "DATANORM_T", MAT_STRING, 1);
    blocks_ = MatCreateTable(nullptr, "DATANORM_E", MAT_STRING, 1);
    rows_ = MatCreateTable(nullptr, "DATANORM_D", MAT_STRUCT, 1);
    const uint32_t rowDef[] = {2, MAT_COL_TEXT, MAT_COL_HANDLE};
    MatSetStructDef(rows_, rowDef);
    info_ = MatCreateTable(nullptr, "ArtikelInfo2", MAT_STRUCT, 1);
    const uint32_t infoDef[] = {7, 2, 2, 2, 2, 2, 2, 2};
    MatSetStructDef(info_, infoDef);

    MatSetKurzText("Rohr\r\nKupfer", article_);
    MATHANDLE longText = MatAddString("LT1");
    MatSetValue(longText, longRefs_, article_, 0, 0);
    MatSetValue("Langer Text", longTexts_, longText, 0, 0);
    MATHANDLE block = MatAddString("B1");
    MatSetValue("DN $$$", blocks_, block, 0, 0);
    MatSetValue("Frei ", rows_, article_, 0, 0);
    MatSetValue("15", rows_, article_, 1, 0);
    MatSetValue(block, rows_, article_, 1, 1);
  }

  void Flag(int flag) { ASSERT_EQ(MatSetValue(flag, info_, article_, 0, 6), MAT_OK); }

  MATHANDLE article_ = 0;
  CMatTableBody *shortTexts_, *longRefs_, *longTexts_, *blocks_, *rows_, *info_;
};

TEST_F(FullText, ByTextFlag) {
  const struct {
    int flag;
    const char* expected;
  } cases[] = {
      {0, "Rohr\r\nKupfer\r\nFrei DN 15"},
      {1, "Kupfer\r\nLanger Text\r\nFrei DN 15"},
      {2, "Rohr\r\nFrei DN 15"},
      {3, "Langer Text\r\nFrei DN 15"},
      {35, "Langer Text\r\nFrei DN 15"},
      {4, "Rohr\r\nKupfer\r\nLanger Text\r\nFrei DN 15"},
      {50, "Rohr\r\nKupfer\r\nFrei DN 15"},
      {60, "Rohr\r\nKupfer\r\nLanger Text\r\nFrei DN 15"},
  };
  for (const auto& c : cases) {
    Flag(c.flag);
    std::string text;
    EXPECT_EQ(MatGetFullText(text, article_), MAT_OK);
    EXPECT_EQ(text, c.expected) << "flag " << c.flag;
  }
}

TEST_F(FullText, WholeTextMissingPiecesAndShortText) {
  std::string text;
  EXPECT_EQ(MatGetFullText(text, article_), MAT_OK) << "no flag counts as 6";
  EXPECT_EQ(text, "Rohr\r\nKupfer\r\nLanger Text\r\nFrei DN 15");

  MatSetValue(MatAddString("fehlt"), rows_, article_, 2, 1);
  EXPECT_EQ(MatGetFullText(text, article_), MAT_NO_KEY) << "a text block nobody has";

  EXPECT_EQ(MatGetKurzText(text, article_), MAT_OK);
  EXPECT_EQ(text, "Rohr\r\nKupfer");
  EXPECT_TRUE(MatHasKurzText(article_));
  EXPECT_FALSE(MatHasKurzText(MatAddString("ohne")));

  MatCreateTable(nullptr, "GesammtText", MAT_STRING, 1);
  EXPECT_EQ(MatSetFullText("Alles", article_), MAT_OK);
  EXPECT_EQ(MatGetFullText(text, article_), MAT_OK);
  EXPECT_EQ(text, "Alles");
}

}  // namespace

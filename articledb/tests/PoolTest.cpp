#include "MatTestUtil.h"

#include <map>
#include <random>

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

// The pool against a plain model through many random puts, replacements and removals (the index
// grows, and removals close the gaps in its runs): every text finds the newest handle it was given.
TEST_F(Pool, TextIndexAgreesWithAPlainMap) {
  CMatDatenSatz* record = NewRecord("ABCD");
  std::map<std::string, MATHANDLE> model;  // text -> newest handle
  std::map<MATHANDLE, std::string> texts;  // handle -> text
  std::mt19937 random(11);
  auto text = [&] { return "T" + std::to_string(random() % 3000); };
  auto forget = [&](const std::string& t, MATHANDLE h) {
    if (auto at = model.find(t); at != model.end() && at->second == h) model.erase(at);
  };
  for (int step = 0; step < 40000; ++step) {
    const int what = static_cast<int>(random() % 10);
    if (what < 5) {
      const std::string t = text();
      MATHANDLE h = record->PoolHandleOrAdd(t);
      if (auto known = model.find(t); known != model.end()) {
        EXPECT_EQ(h, known->second) << t;
      } else {
        model[t] = h;
        texts[h] = t;
      }
    } else if (what < 7) {
      const std::string t = text();
      MATHANDLE h = record->AddString(t);
      model[t] = h;
      texts[h] = t;
    } else if (what < 9 && !texts.empty()) {
      auto it = std::next(texts.begin(), static_cast<long>(random() % texts.size()));
      const MATHANDLE h = it->first;
      record->PoolRemove(h);
      forget(it->second, h);
      texts.erase(it);
    } else if (!texts.empty()) {
      auto it = std::next(texts.begin(), static_cast<long>(random() % texts.size()));
      const std::string t = text();
      forget(it->second, it->first);
      record->PoolPut(it->first, record->arena.CopyText(t));
      it->second = t;
      model[t] = it->first;
    }
  }
  for (int i = 0; i < 3000; ++i) {
    const std::string t = "T" + std::to_string(i);
    auto it = model.find(t);
    EXPECT_EQ(record->PoolHandle(t), it == model.end() ? 0u : it->second) << t;
  }
  for (const auto& [h, t] : texts) EXPECT_STREQ(record->PoolText(h), t.c_str());
  EXPECT_EQ(record->PoolHandleOrAdd(""), 0u);
  // A handle of another slot kept in this pool (a replaced text of a record gone).
  const size_t count = record->idToText.size();
  const MATHANDLE foreign = 0x07000005;
  record->PoolPut(foreign, record->arena.CopyText("fremd"));
  EXPECT_STREQ(record->PoolText(foreign), "fremd");
  EXPECT_EQ(record->PoolHandle("fremd"), foreign);
  EXPECT_EQ(record->PoolText(0x07000006), nullptr);
  EXPECT_EQ(record->idToText.size(), count + 1);
  record->PoolRemove(foreign);
  EXPECT_EQ(record->PoolText(foreign), nullptr);
  EXPECT_EQ(record->PoolHandle("fremd"), 0u);
  EXPECT_EQ(record->idToText.size(), count);
  // An own id far beyond the texts there are (a damaged file's) is kept as findable.
  const MATHANDLE own = record->AddString("eigen") & 0xFF000000u;
  const MATHANDLE far = own | 0xFFFFF0;
  record->PoolPut(far, record->arena.CopyText("weit"));
  EXPECT_STREQ(record->PoolText(far), "weit");
  EXPECT_EQ(record->PoolHandle("weit"), far);
  EXPECT_EQ(record->idToText.size(), count + 2);
  record->PoolRemove(far);
  EXPECT_EQ(record->PoolText(far), nullptr);
  EXPECT_EQ(record->idToText.size(), count + 1);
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

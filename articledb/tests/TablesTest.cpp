#include "MatTestUtil.h"

#include <cstring>
#include <functional>

namespace {

using Tables = MatTest;

struct Case {
  const char* name;
  std::function<void(Tables&)> run;
};

TEST_F(Tables, LookupAndValueCases) {
  const Case cases[] = {
      {"A.B without A finds top-level B",
       [](Tables& t) {
         t.NewRecord("ABCD");
         CMatTableBody* b = MatCreateTable(nullptr, "B", MAT_INT, 1);
         CMatTableBody* found = nullptr;
         EXPECT_EQ(MatGetTable(found, nullptr, "A.B"), MAT_OK);
         EXPECT_EQ(found, b);
         EXPECT_EQ(MatGetTable(found, nullptr, "B.C"), MAT_NOT_FOUND) << "the last segment decides";
         EXPECT_EQ(found, nullptr);
       }},
      {"ID prefix: unknown 8, disabled 13, known selects the record",
       [](Tables& t) {
         CMatDatenSatz* a = t.NewRecord("AAAA");
         CMatTableBody* x = MatCreateTable(nullptr, "X", MAT_INT, 1);
         CMatDatenSatz* b = t.NewRecord("BBBB");
         CMatTableBody* found = nullptr;
         EXPECT_EQ(MatGetTable(found, nullptr, "ZZZZ\\X"), MAT_NO_ID);
         EXPECT_EQ(MatGetTable(found, nullptr, "AAAA\\x"), MAT_OK);
         EXPECT_EQ(found, x);
         EXPECT_EQ(MatFrame::Get().current, a);
         b->disabled = true;
         EXPECT_EQ(MatGetTable(found, nullptr, "BBBB\\X"), MAT_DISABLED);
         EXPECT_EQ(MatGetTable(found, nullptr, "\\X"), MAT_NOT_FOUND) << "a leading backslash is no prefix";
       }},
      {".X is one segment",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* dotted = MatCreateTable(nullptr, ".X", MAT_INT, 1);
         MatCreateTable(nullptr, "X", MAT_INT, 1);
         CMatTableBody* found = nullptr;
         EXPECT_EQ(MatGetTable(found, nullptr, ".X"), MAT_OK);
         EXPECT_EQ(found, dotted);
       }},
      {"nested, case-insensitive, hidden skipped, alias followed",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* a = MatCreateTable(nullptr, "Artikel", MAT_INT, 1);
         CMatTableBody* b = MatCreateTable(a, "Gruppe", MAT_INT, 1);
         CMatTableBody* c = MatCreateTable(b, "Preis", MAT_FLOAT, 1);
         CMatTableBody* found = nullptr;
         EXPECT_EQ(MatGetTable(found, nullptr, "ARTIKEL.gruppe.PREIS"), MAT_OK);
         EXPECT_EQ(found, c);
         EXPECT_EQ(MatGetTable(found, a, "Gruppe.Preis"), MAT_OK);
         EXPECT_EQ(found, c);
         MatAddTableAlias("P", "Artikel.Gruppe.Preis");
         EXPECT_EQ(MatGetTable(found, nullptr, "P"), MAT_OK);
         EXPECT_EQ(found, c);
         MatHideTable(b);
         EXPECT_EQ(MatGetTable(found, nullptr, "Artikel.Gruppe"), MAT_NOT_FOUND);
         std::string name;
         EXPECT_EQ(MatGetTableName(name, c), MAT_OK);
         EXPECT_EQ(name, "HsID\\Artikel.Gruppe.Preis");
       }},
      {"index 1 with one value per key answers 2 and value 0",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_INT, 1);
         MATHANDLE key = MatAddString("K");
         ASSERT_EQ(MatSetValue(42, table, key, 0, 0), MAT_OK);
         uint32_t value = 99;
         EXPECT_EQ(MatGetValue(value, table, key, 1, 0), MAT_BAD_INDEX);
         EXPECT_EQ(value, 0u);
         EXPECT_EQ(MatGetValue(value, table, key, 0, 0), MAT_OK);
         EXPECT_EQ(value, 42u);
         EXPECT_EQ(MatGetValue(value, table, MatAddString("L"), 0, 0), MAT_NO_KEY);
         EXPECT_EQ(MatGetValue(value, table, 0, 0, 0), MAT_NO_KEY);
         EXPECT_EQ(MatGetValue(value, nullptr, key, 0, 0), MAT_NOT_FOUND);
       }},
      {"struct row 3 of a one-row key gives 4 rows, rows 1-2 zero",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "S", MAT_STRUCT, 1);
         const uint32_t def[] = {3, MAT_COL_HANDLE, MAT_COL_TEXT, MAT_COL_INT};
         MatSetStructDef(table, def);
         MATHANDLE key = MatAddString("K");
         ASSERT_EQ(MatSetValue(7, table, key, 0, 2), MAT_OK);
         EXPECT_EQ(MatGetRowCount(table, key), 1);
         ASSERT_EQ(MatSetValue(9, table, key, 3, 2), MAT_OK);
         EXPECT_EQ(MatGetRowCount(table, key), 4);
         EXPECT_EQ(MatGetColumnCount(table, key), 4);
         EXPECT_EQ(MatGetColumnCount(table, 0), 3);
         uint32_t v = 1;
         EXPECT_EQ(MatGetValue(v, table, key, 0, 2), MAT_OK);
         EXPECT_EQ(v, 7u);
         for (int row : {1, 2}) {
           EXPECT_EQ(MatGetValue(v, table, key, row, 2), MAT_OK);
           EXPECT_EQ(v, 0u);
           EXPECT_EQ(MatGetValue(v, table, key, row, 0), MAT_EMPTY_CELL);
         }
         EXPECT_EQ(MatGetValue(v, table, key, 3, 2), MAT_OK);
         EXPECT_EQ(v, 9u);
         EXPECT_EQ(MatGetValue(v, table, key, 4, 2), MAT_BAD_INDEX);
         EXPECT_EQ(MatGetValue(v, table, key, 0, 3), MAT_BAD_COLUMN);
         EXPECT_EQ(MatSetValue(1, table, key, 0, 3), MAT_BAD_COLUMN);
         ASSERT_EQ(MatSetValue("Zeile", table, key, 2, 1), MAT_OK);
         std::string text;
         EXPECT_EQ(MatGetString(text, table, key, 2, 1), MAT_OK);
         EXPECT_EQ(text, "Zeile");
         EXPECT_EQ(MatGetString(text, table, key, 2, 2), MAT_BAD_TYPE) << "an integer column";
       }},
      {"shorter text keeps its index, longer gets a new one",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "T", MAT_STRING, 1);
         MATHANDLE key = MatAddString("K");
         ASSERT_EQ(MatSetValue("Kupferrohr", table, key, 0, 0), MAT_OK);
         uint32_t first = 0, second = 0, third = 0;
         MatGetValue(first, table, key, 0, 0);
         ASSERT_EQ(MatSetValue("Rohr", table, key, 0, 0), MAT_OK);
         MatGetValue(second, table, key, 0, 0);
         EXPECT_EQ(second, first);
         ASSERT_EQ(MatSetValue("Kupferrohr 15 mm", table, key, 0, 0), MAT_OK);
         MatGetValue(third, table, key, 0, 0);
         EXPECT_NE(third, first);
         std::string text;
         EXPECT_EQ(MatGetString(text, table, key, 0, 0), MAT_OK);
         EXPECT_EQ(text, "Kupferrohr 15 mm");
         ASSERT_EQ(MatSetValue("", table, key, 0, 0), MAT_OK);
         MatGetValue(third, table, key, 0, 0);
         EXPECT_EQ(third, 0u) << "an empty text stores no text";
       }},
      {"column type at the column count is 6",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "S", MAT_STRUCT, 1);
         EXPECT_EQ(MatGetColumnType(table, 0), MAT_NOT_FOUND) << "no definition";
         const uint32_t def[] = {2, MAT_COL_TEXT, MAT_COL_FLOAT};
         MatSetStructDef(table, def);
         EXPECT_EQ(MatGetColumnType(table, 1), static_cast<int>(MAT_COL_FLOAT));
         EXPECT_EQ(MatGetColumnType(table, 2), MAT_NOT_FOUND);
         EXPECT_EQ(MatGetColumnTypeOf(table, 2), MAT_NOT_FOUND);
         EXPECT_EQ(MatGetColumnTypeOf(MatCreateTable(nullptr, "I", MAT_INT, 1), 5), MAT_INT);
         EXPECT_EQ(MatGetColumnTypeOf(nullptr, 0), 2);
         EXPECT_EQ(MatGetRowCount(MatCreateTable(nullptr, "J", MAT_INT, 1), 5), 1);
       }},
      {"several values per key, floats and doubles",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "F", MAT_FLOAT, 3);
         MATHANDLE key = MatAddString("K");
         ASSERT_EQ(MatSetValueFloat(1.1, table, key, 2, 0), MAT_OK);
         float f = 5;
         EXPECT_EQ(MatGetValueFloat(f, table, key, 0, 0), MAT_OK);
         EXPECT_EQ(f, 0.0f);
         double d = 0;
         EXPECT_EQ(MatGetValueDouble(d, table, key, 2, 0), MAT_OK);
         EXPECT_DOUBLE_EQ(d, 1.1) << "rounded to seven places";
         EXPECT_EQ(MatSetValueFloat(1.0, table, key, 3, 0), MAT_BAD_INDEX);
         EXPECT_EQ(MatGetValuesPerKey(table), 3);
         EXPECT_EQ(MatPutValue(table, key, 1, 0, 0x3f800000u), 1);
         EXPECT_EQ(MatPutValue(nullptr, key, 1, 0, 1u), 0);
       }},
      {"arrays and text lines",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* texts = MatCreateTable(nullptr, "SA", MAT_STRINGARRAY, 1);
         CMatTableBody* numbers = MatCreateTable(nullptr, "DA", MAT_DWORDARRAY, 1);
         CMatTableBody* line = MatCreateTable(nullptr, "L", MAT_STRLINE, 1);
         ASSERT_EQ(MatSetValue("zwei", texts, 0, 2, 0), MAT_OK);
         ASSERT_EQ(MatSetValue(5u, numbers, 0, 6, 0), MAT_OK);
         EXPECT_EQ(MatGetEntryCount(texts, false), 3);
         EXPECT_EQ(MatGetEntryCount(numbers, false), 7);
         const char* element = nullptr;
         EXPECT_EQ(MatGetStringPtr(element, texts, 0, 2, 0), MAT_OK);
         EXPECT_STREQ(element, "zwei");
         std::string asText;
         EXPECT_EQ(MatGetString(asText, texts, 0, 2, 0), MAT_BAD_TYPE)
             << "only the pointer form reads elements";
         uint32_t v = 0;
         EXPECT_EQ(MatGetValue(v, numbers, 0, 6, 0), MAT_OK);
         EXPECT_EQ(v, 5u);
         EXPECT_EQ(MatGetValue(v, numbers, 0, 7, 0), MAT_BAD_INDEX);
         ASSERT_EQ(MatSetValue("Zeile", line, 0, 0, 0), MAT_OK);
         std::string text;
         EXPECT_EQ(MatGetString(text, line, 0, 0, 0), MAT_OK);
         EXPECT_EQ(text, "Zeile");
         EXPECT_EQ(MatGetString(text, line, 0, 1, 0), MAT_BAD_COLUMN);
         EXPECT_EQ(MatGetFirstKeyPos(texts), nullptr);
         EXPECT_EQ(MatGetFirstKeyPos(line), nullptr);
       }},
      {"keys: add, has, delete, iterate in insertion order",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "H", MAT_HANDLE, 1);
         std::vector<MATHANDLE> keys;
         for (int i = 0; i < 300; ++i) {
           keys.push_back(MatAddString(("K" + std::to_string(i)).c_str()));
           ASSERT_EQ(MatAddKey(table, keys.back()), MAT_OK);
         }
         EXPECT_EQ(MatDeleteKey(table, keys[10]), MAT_OK);
         EXPECT_EQ(MatDeleteKey(table, keys[10]), MAT_NO_KEY);
         EXPECT_EQ(MatHasKey(table, keys[10]), MAT_NO_KEY);
         EXPECT_EQ(MatHasKey(table, keys[11]), MAT_OK);
         EXPECT_EQ(MatHasKey(nullptr, keys[11]), MAT_NOT_FOUND);
         keys.erase(keys.begin() + 10);
         std::vector<MATHANDLE> seen;
         for (MATPOS pos = MatGetFirstKeyPos(table); pos;) seen.push_back(MatGetNextKey(table, pos));
         EXPECT_EQ(seen, keys);
         EXPECT_EQ(MatGetEntryCount(table, false), 299);
       }},
      {"delete, undelete and rename tables",
       [](Tables& t) {
         CMatDatenSatz* record = t.NewRecord();
         CMatTableBody* a = MatCreateTable(nullptr, "A", MAT_INT, 1);
         CMatTableBody* sub = MatCreateTable(a, "Sub", MAT_INT, 1);
         record->modified = false;
         EXPECT_EQ(MatDeleteTable(sub), MAT_OK);
         EXPECT_TRUE(record->modified);
         CMatTableBody* found = nullptr;
         EXPECT_EQ(MatGetTable(found, nullptr, "A.Sub"), MAT_NOT_FOUND);
         EXPECT_EQ(MatDeleteTable(sub), MAT_NOT_FOUND);
         EXPECT_EQ(MatUndeleteTable(sub), MAT_OK);
         EXPECT_EQ(MatGetTable(found, nullptr, "A.Sub"), MAT_OK);
         EXPECT_EQ(MatRenameTable(sub, "Neu"), MAT_OK);
         EXPECT_EQ(MatGetTable(found, nullptr, "A.Neu"), MAT_OK);
         EXPECT_EQ(found, sub);
         EXPECT_STREQ(MatGetTableNameStr(sub), "Neu");
         EXPECT_EQ(MatStringToHandle("Sub"), 0u) << "the old name left the pool";
       }},
      {"flags, default sub-table and display name",
       [](Tables& t) {
         CMatDatenSatz* record = t.NewRecord();
         CMatTableBody* a = MatCreateTable(nullptr, "A", MAT_STRING, 1);
         CMatTableBody* x = MatCreateTable(a, "X", MAT_INT, 1);
         CMatTableBody* y = MatCreateTable(a, "Y", MAT_INT, 1);
         CMatTableBody* sub = nullptr;
         EXPECT_EQ(MatGetDefaultSubTable(sub, a), MAT_NO_KEY);
         EXPECT_EQ(sub, x);
         record->modified = false;
         EXPECT_EQ(MatChangeTableFlags(y, MAT_FLAG_DEFAULT_SUB | MAT_FLAG_STANDARD, 0), 5u);
         EXPECT_TRUE(record->modified);
         EXPECT_EQ(MatChangeTableFlags(y, 0, MAT_FLAG_STANDARD), 4u);
         EXPECT_EQ(MatGetDefaultSubTable(sub, a), MAT_OK);
         EXPECT_EQ(sub, y);
         EXPECT_EQ(MatTableFlag2Clear(y), 1);
         MATHANDLE item = 0;
         EXPECT_EQ(MatGetDefaultItem(item, a), MAT_NO_VALUE);
         CMatTableBody* texte = MatCreateTable(a, "Texte", MAT_STRING, 1);
         ASSERT_EQ(MatSetValue("Gruppe X", texte, MatGetTableHandle(x), 0, 0), MAT_OK);
         std::string name;
         EXPECT_EQ(MatGetTableDisplayName(name, x), MAT_OK);
         EXPECT_EQ(name, "Gruppe X");
         EXPECT_EQ(MatGetTableDisplayName(name, y), MAT_NO_KEY);
         EXPECT_EQ(name, "Y");
         ASSERT_EQ(MatSetValue("Text von Y", a, MatGetTableHandle(y), 0, 0), MAT_OK);
         EXPECT_EQ(MatGetParentText(name, y), MAT_OK);
         EXPECT_EQ(name, "Text von Y");
       }},
      {"language sub-table and translation of value texts",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "KurzText", MAT_STRING, 1);
         CMatTableBody* en = MatCreateTable(table, "EN", MAT_STRING, 1);
         MATHANDLE key = MatAddString("A1");
         MATHANDLE other = MatAddString("A2");
         ASSERT_EQ(MatSetValue("Rohr", table, key, 0, 0), MAT_OK);
         ASSERT_EQ(MatSetValue("@12@Bogen", table, other, 0, 0), MAT_OK);
         ASSERT_EQ(MatSetValue("Pipe", en, key, 0, 0), MAT_OK);
         MatPushDataLanguage("en");
         std::string text;
         EXPECT_EQ(MatGetString(text, table, key, 0, 0), MAT_OK);
         EXPECT_EQ(text, "Pipe");
         EXPECT_EQ(MatGetString(text, table, other, 0, 0), MAT_OK);
         EXPECT_EQ(text, "Bogen");
         const char* raw = nullptr;
         EXPECT_EQ(MatGetStringPtr(raw, table, key, 0, 0), MAT_OK);
         EXPECT_STREQ(raw, "Rohr") << "the pointer form takes no language";
         MatPopDataLanguage();
       }},
      {"text fields",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "VDI-0815", MAT_STRING, 1);
         MATHANDLE key = MatAddString("K");
         ASSERT_EQ(MatSetValue("12;3,5;x", table, key, 0, 0), MAT_OK);
         std::string field;
         EXPECT_EQ(MatGetTextField(field, table, key, 0, 2, ';'), MAT_OK);
         EXPECT_EQ(field, "3,5");
         EXPECT_EQ(MatGetKeyTextField(field, table, key, 4, ';'), MAT_OK);
         EXPECT_EQ(field, "");
         EXPECT_EQ(MatGetTextField(field, table, key, 0, 0, ';'), MAT_OK);
         EXPECT_EQ(field, "0815");
         EXPECT_EQ(MatGetTextFieldInt(table, key, 0, 1, ';'), 12);
         EXPECT_DOUBLE_EQ(MatGetTextFieldDouble(table, key, 0, 2, ';'), 3.5);
       }},
      {"a text too long for the file is refused with a message",
       [](Tables& t) {
         CMatDatenSatz* record = t.NewRecord();
         CMatTableBody* table = MatCreateTable(nullptr, "Lang", MAT_STRING, 1);
         MATHANDLE key = MatAddString("K");
         record->modified = false;
         std::string text(8321, 'x');
         size_t before = t.boxes_.boxes.size();
         EXPECT_EQ(MatSetValue(text.c_str(), table, key, 0, 0), MAT_BAD_INDEX);
         EXPECT_EQ(MatHasKey(table, key), MAT_NO_KEY);
         EXPECT_FALSE(record->modified);
         ASSERT_EQ(t.boxes_.boxes.size(), before + 1);
         EXPECT_NE(t.boxes_.boxes.back().text.find("HsID\\Lang"), std::string::npos);
         EXPECT_NE(t.boxes_.boxes.back().text.find("K"), std::string::npos);
         text.resize(8320);
         EXPECT_EQ(MatSetValue(text.c_str(), table, key, 0, 0), MAT_OK);
       }},
      {"wrong kind of value for a column",
       [](Tables& t) {
         t.NewRecord();
         CMatTableBody* numbers = MatCreateTable(nullptr, "I", MAT_INT, 1);
         CMatTableBody* texts = MatCreateTable(nullptr, "S", MAT_STRING, 1);
         MATHANDLE key = MatAddString("K");
         EXPECT_EQ(MatSetValue("7", numbers, key, 0, 0), MAT_BAD_TYPE);
         EXPECT_EQ(MatSetValue(7u, texts, key, 0, 0), MAT_BAD_TYPE);
         std::string text;
         EXPECT_EQ(MatGetString(text, numbers, key, 0, 0), MAT_BAD_TYPE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatFrame::Get().Clear();
    c.run(*this);
  }
}

TEST_F(Tables, WalkingTables) {
  NewRecord();
  CMatTableBody* a = MatCreateTable(nullptr, "A", MAT_INT, 1);
  CMatTableBody* b = MatCreateTable(nullptr, "B", MAT_INT, 1);
  CMatTableBody* a1 = MatCreateTable(a, "A1", MAT_INT, 1);
  std::vector<CMatTableBody*> top;
  for (MATPOS pos = MatGetFirstTablePos(nullptr); pos;) top.push_back(MatGetNextTable(pos, nullptr));
  EXPECT_EQ(top, (std::vector<CMatTableBody*>{a, b}));
  MATPOS pos = MatGetSubTablePos(a);
  EXPECT_EQ(MatGetNextSubTable(pos, a), a1);
  EXPECT_EQ(pos, nullptr);
  EXPECT_EQ(MatGetParentTable(a1), a);
  EXPECT_EQ(MatGetEntryCount(a, true), 1);
  MatFrame::Get().current = nullptr;
  EXPECT_EQ(MatGetFirstTablePos(nullptr), nullptr);
  CMatTableBody* found = nullptr;
  EXPECT_EQ(MatGetTable(found, nullptr, "A"), MAT_NOT_FOUND) << "no current record";
  MatFrame::Get().Clear();
  EXPECT_EQ(MatGetTable(found, nullptr, "A"), MAT_NO_ID) << "no record at all";
}

}  // namespace

namespace {

// The key index stays right whatever the order of keys, across the list/hash threshold and after
// removals: every key is found at its value, and no other key is.
TEST_F(Tables, KeyIndexFindsEveryKeyInAnyOrder) {
  struct Order {
    const char* name;
    std::function<MATHANDLE(uint32_t)> key;
  };
  const Order orders[] = {
      {"rising", [](uint32_t i) { return 100 + 3 * i; }},
      {"falling", [](uint32_t i) { return 5000 - 3 * i; }},
      {"scattered", [](uint32_t i) { return 100 + (i * 37) % 1009; }},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    NewRecord("ABCD");
    auto* table = static_cast<CMatTable*>(MatCreateTable(nullptr, "K", MAT_INT, 1));
    ASSERT_NE(table, nullptr);
    std::vector<MATHANDLE> keys;
    for (uint32_t i = 0; i < 400; ++i) {
      MATHANDLE key = order.key(i);
      ASSERT_EQ(table->Find(key), nullptr) << key;
      table->Insert(key, key * 2);
      keys.push_back(key);
      if (i % 50 == 49) {
        // Look-ups between inserts: the index catches up in steps.
        for (MATHANDLE known : keys) {
          CMatTable::Entry* entry = table->Find(known);
          ASSERT_NE(entry, nullptr) << known;
          EXPECT_EQ(entry->value, known * 2);
        }
      }
    }
    for (size_t i = 0; i < keys.size(); i += 7) ASSERT_TRUE(table->Erase(keys[i]));
    for (size_t i = 0; i < keys.size(); ++i) {
      CMatTable::Entry* entry = table->Find(keys[i]);
      if (i % 7 == 0) {
        EXPECT_EQ(entry, nullptr) << keys[i];
      } else {
        ASSERT_NE(entry, nullptr) << keys[i];
        EXPECT_EQ(entry->value, keys[i] * 2);
      }
    }
    EXPECT_EQ(table->Find(1), nullptr);
    EXPECT_EQ(table->Find(99999), nullptr);
    table->ClearValues();
    EXPECT_EQ(table->Find(keys[1]), nullptr);
    table->Insert(7, 1);
    ASSERT_NE(table->Find(7), nullptr);
    MatFrame::Get().Clear();
  }
}

}  // namespace

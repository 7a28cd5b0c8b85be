#include "MatTestUtil.h"
#include "MatTextReader.h"
#include "MatTextTable.h"
#include "NumString.h"
#include "os/CodePage.h"

#include <cmath>
#include <random>

namespace {

// Reads the top-level "[MMTB]" blocks of a text into the current record.
class TextTableTest : public MatTest {
 public:
  void TearDown() override {
    CMatTextReader::SetCurrent(nullptr);
    CNumString::deleteContents();
    MatTest::TearDown();
  }

  void Load(const std::string& bytes, const std::string& name = "test.txt") {
    CMatTextReader reader(bytes, Path(name), 1252);
    CMatTextReader::SetCurrent(&reader);
    while (!reader.IsEndOfText()) {
      reader.SkipBlanks();
      if (reader.ReadWord() == "[MMTB]") {
        MatTableHeader header;
        if (!MatReadTableHeader(header)) break;
        CMatTableBody* table = nullptr;
        if (MatGetTable(table, nullptr, header.name.c_str()) != MAT_OK)
          table = MatCreateTable(nullptr, header.name.c_str(), header.type, header.count);
        if (table) MatReadTableBody(table);
      }
      reader.NextLine();
    }
    CMatTextReader::SetCurrent(nullptr);
  }

  CMatTableBody* Table(const char* name) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, nullptr, name);
    return table;
  }
  static MATHANDLE H(const char* text) { return MatStringToHandle(text); }
  static std::vector<std::string> Keys(CMatTableBody* table) {
    std::vector<std::string> keys;
    for (MATPOS pos = MatGetFirstKeyPos(table); pos;)
      keys.push_back(MatHandleToString(MatGetNextKey(table, pos)));
    return keys;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes) texts.push_back(box.text);
    return texts;
  }
  static std::string Join(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
  }
};

TEST_F(TextTableTest, NumbersOfEveryForm) {
  struct Case {
    const char* text;
    int32_t value;
  };
  const Case cases[] = {{"-12", -12},       {"0x1F", 31},   {"%1010_0001", 161}, {"'AB'", 0x4142},
                        {"''", 0},          {"(2*3+1)", 7}, {"(7/2)", 4},        {"12,", 12},
                        {"0xffffffff", -1}, {"  42 ,", 42}};
  for (const Case& c : cases) {
    CMatTextReader reader(std::string(c.text) + "\r\n", "n.txt", 1252);
    EXPECT_EQ(reader.ReadInt(), c.value) << c.text;
  }
  struct FloatCase {
    const char* text;
    float value;
  };
  const FloatCase floats[] = {{"-1,5", -1.5f}, {"2.25", 2.25f}, {"(1/4)", 0.25f}, {"x", 0.0f}};
  for (const FloatCase& c : floats) {
    CMatTextReader reader(std::string(c.text) + "\r\n", "n.txt", 1252);
    EXPECT_FLOAT_EQ(reader.ReadFloat(), c.value) << c.text;
  }
  EXPECT_TRUE(boxes_.boxes.empty());
  CMatTextReader noDigit("abc\r\n", "n.txt", 1252);
  EXPECT_EQ(noDigit.ReadInt(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Fehler beim interpretieren von Integerwert.\nZeile: 1\nFile: n.txt");
}

TEST_F(TextTableTest, WordsColumnTypesAndFields) {
  CMatTextReader reader("StrucDef=3,H,I,F\r\n\"a b\" x(*y*)\r\nA:B:C\n", "w.txt", 1252);
  EXPECT_EQ(reader.ReadWord(), "StrucDef=");
  std::vector<int> types;
  while (!reader.AtLineEnd()) types.push_back(reader.ReadColumnType());
  EXPECT_EQ(types, (std::vector<int>{3, 0, 2, 3}));
  reader.NextLine();
  EXPECT_EQ(reader.ReadWord(), "a b");
  EXPECT_EQ(reader.ReadWord(), "x");
  reader.NextLine();
  EXPECT_EQ(reader.LineNumber(), 3);
  EXPECT_EQ(reader.ReadField(), "A");
  EXPECT_EQ(reader.ReadField(), "B");
  EXPECT_EQ(reader.ReadField(), "C");
  reader.NextLine();
  EXPECT_TRUE(reader.IsEndOfText());
}

TEST_F(TextTableTest, ItemsContinueAndStop) {
  struct Case {
    const char* text;
    bool multi;
    const char* item;
    size_t messages;
  };
  const Case cases[] = {
      {"(*first-)\r\n   (-second*)\r\n", false, "first\r\nsecond", 0},
      {"(*open\r\nrest*)\r\n", true, "open\r\nrest", 0},
      {"(*open\r\nrest*)\r\n", false, "open\r\n", 1},
      {"_TR(*x*)", false, "x", 0},
      {"(*a(*b*)", false, "a", 1},
      {"(*cut", true, "cut", 1},
      {"plain", false, "", 1},
      {";(*x*)", false, "", 0},
  };
  for (const Case& c : cases) {
    boxes_.boxes.clear();
    CMatTextReader reader(c.text, "i.txt", 1252);
    std::string item;
    reader.LoadString(item, c.multi);
    EXPECT_EQ(item, c.item) << c.text;
    EXPECT_EQ(boxes_.boxes.size(), c.messages) << c.text;
  }
}

TEST_F(TextTableTest, BraceBlockServesItsLines) {
  CMatTextReader reader("key {\r\nrow1\r\n\r\nrow3\r\nlost }\r\nafter\r\n", "b.txt", 1252);
  EXPECT_EQ(reader.ReadBlock(), 3);
  EXPECT_EQ(reader.RestOfLine(), "row1");
  reader.NextLine();
  EXPECT_EQ(reader.RestOfLine(), "");
  reader.NextLine();
  EXPECT_EQ(reader.RestOfLine(), "row3");
  reader.NextLine();
  EXPECT_EQ(reader.RestOfLine(), "lost }");
  EXPECT_EQ(reader.LineNumber(), 5);
  reader.NextLine();
  EXPECT_EQ(reader.RestOfLine(), "after");
}

TEST_F(TextTableTest, TablesOfEveryKind) {
  NewRecord("TEST");
  Load(
      "[MMTB]\r\n(*Ints*)(**)I,2\r\nRegStr(*reg*)\r\nComment(*line1\r\nline2*)\r\n(*a*) 1 -2\r\n(*b*) 0x10 "
      "'\x41'\r\n"
      "[Ende_MMTB]\r\n"
      "[MMTB]\r\n; a comment\r\n\r\n(*Struct*)(**)S,1\r\nStrucDef=3,H,I,F\r\n(*k*)[2]  (*h1*) 1 1,5 <br> "
      "(*h2*) 2 2.5\r\n"
      "(*k2*) {\r\n (*r1*) 7 0\r\n (*r2*) 8 0\r\n}\r\n[Ende_MMTB]\r\n"
      "[MMTB]\r\n(*Outer*)(**)V,1\r\n(*x*)\r\n[MMTB]\r\n(*Inner*)(*Outer*)C,1\r\n(*t*) "
      "(*text*)\r\n[Ende_MMTB]\r\n"
      "[Ende_MMTB]\r\n");
  EXPECT_TRUE(boxes_.boxes.empty()) << Texts()[0];
  CMatTableBody* ints = Table("Ints");
  ASSERT_NE(ints, nullptr);
  uint32_t v = 0;
  EXPECT_EQ(MatGetValue(v, ints, H("a"), 1, 0), MAT_OK);
  EXPECT_EQ(static_cast<int32_t>(v), -2);
  MatGetValue(v, ints, H("b"), 0, 0);
  EXPECT_EQ(v, 16u);
  MatGetValue(v, ints, H("b"), 1, 0);
  EXPECT_EQ(v, 0x41u);
  EXPECT_STREQ(MatGetTableComment(ints), "line1\r\nline2");

  CMatTableBody* st = Table("Struct");
  const uint32_t* def = MatGetStructDef(st);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(std::vector<uint32_t>(def, def + 4), (std::vector<uint32_t>{3, 0, 2, 3}));
  EXPECT_EQ(MatGetRowCount(st, H("k")), 2);
  EXPECT_EQ(MatGetRowCount(st, H("k2")), 2);
  float f = 0;
  MatGetValueFloat(f, st, H("k"), 1, 2);
  EXPECT_FLOAT_EQ(f, 2.5f);
  MatGetValueFloat(f, st, H("k"), 0, 2);
  EXPECT_FLOAT_EQ(f, 1.5f);
  MatGetValue(v, st, H("k2"), 1, 1);
  EXPECT_EQ(v, 8u);
  MatGetValue(v, st, H("k2"), 1, 0);
  EXPECT_STREQ(MatHandleToString(v), "r2");

  CMatTableBody* inner = Table("Outer.Inner");
  ASSERT_NE(inner, nullptr);
  std::string text;
  MatGetString(text, inner, H("t"), 0, 0);
  EXPECT_EQ(text, "text");
}

TEST_F(TextTableTest, ListOrderKeptWhenReadAndWritten) {
  NewRecord("TEST");
  Load("[MMTB]\r\n(*L*)(**)I,1\r\nHashTableSize=1\r\n(*z*) 1\r\n(*a*) 2\r\n(*m*) 3\r\n[Ende_MMTB]\r\n");
  CMatTableBody* list = Table("L");
  EXPECT_TRUE(MatGetTableFlags(list) & MAT_FLAG_LIST);
  EXPECT_EQ(Keys(list), (std::vector<std::string>{"z", "a", "m"}));
  std::vector<std::string> lines;
  WriteTableText(list, lines);
  std::vector<std::string> keyLines(lines.begin() + 5, lines.begin() + 8);
  EXPECT_EQ(keyLines, (std::vector<std::string>{"(*z*) 1", "(*a*) 2", "(*m*) 3"}));
}

TEST_F(TextTableTest, EncodingsGiveEqualTables) {
  const std::string text = "[MMTB]\r\n(*Größe*)(**)C,1\r\n(*Maß*) (*Öl über Wärme*)\r\n[Ende_MMTB]\r\n";
  std::u16string wide = os::Utf8ToUtf16(text);
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : wide) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  const std::string forms[] = {utf16, "\xEF\xBB\xBF" + text, os::FromUtf8(text, 1252)};
  std::vector<std::string> written;
  for (const std::string& bytes : forms) {
    MatFrame::Get().Clear();
    NewRecord("TEST");
    Load(bytes);
    CMatTableBody* table = Table("Größe");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> lines;
    WriteTableText(table, lines);
    written.push_back(Join(lines));
  }
  EXPECT_EQ(written[0], written[1]);
  EXPECT_EQ(written[0], written[2]);
  EXPECT_NE(written[0].find("(*Maß*) (*Öl über Wärme*)"), std::string::npos);
}

TEST_F(TextTableTest, RepeatedKeyKeepsFirstValue) {
  NewRecord("TEST");
  Load("[MMTB]\r\n(*T*)(**)I,1\r\n(*a*) 1\r\n(*a*) 2\r\n[Ende_MMTB]\r\n");
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "In der Tabelle (*T*) wird der Handle:(*a*) mehrfach eingelesen (Zeile #4)");
  uint32_t v = 0;
  MatGetValue(v, Table("T"), H("a"), 0, 0);
  EXPECT_EQ(v, 1u);
}

TEST_F(TextTableTest, MessagesOfDamagedBlocks) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"[MMTB]\r\n(*T*)(**)I,1\r\n[Ende]\r\n", "Tabelle <T> ist nicht mit [Ende_MMTB] abgeschlossen"},
      {"[MMTB]\r\n(*T*)(**)I,1\r\nDefaultitem(*none*)\r\n[Ende_MMTB]\r\n",
       "Tabelle <T> hat den defaultitem none nicht"},
      {"[MMTB]\r\n(*T*)(**)V,1\r\n[MMTB]\r\n(*a.b*)(*T*)V,1\r\n[Ende_MMTB]\r\n[Ende_MMTB]\r\n",
       "Tabelle <a.b> enthält das '.' Zeichen. Das ist Bei TabellenNamen nicht erlaubt"},
      {"[MMTB]\r\n(*S*)(**)S,1\r\nStrucDef=1,I\r\nStrucDef=1,F\r\n[Ende_MMTB]\r\n",
       "/test.txt: Zeile:4 Tabelle mit dem Typ Strukt. Unterschiedliche strukturdefinition"},
      {"[MMTB]\r\n(*T*)(**)I,1\r\n(*a*) 1\r\nHashTableSize=7\r\n[Ende_MMTB]\r\n",
       "Tabelle <T> HashTableSize=n, Wird ignoriert da Tabelle nicht leer ist"},
      {"[MMTB]\r\n(*S*)(**)S,1\r\nStrucDef=1,I\r\n(*k*) 1\r\n[Ende_MMTB]\r\n",
       "Zeile:4 in </test.txt>\nTabelle mit dem Typ Strukt. Anzahl Zeilen '[x]' nicht vorhanden"},
      {"[MMTB]\r\n(*S*)(**)S,1\r\n(*k*)[1] 1\r\n[Ende_MMTB]\r\n",
       "Zeile:3 Tabelle (S) mit dem Typ Strukt. <StrucDef...> ist aber nicht angegeben."},
      {"[MMTB]\r\n(*S*)(**)S,1\r\nStrucDef=1,I\r\n(*k*) {\r\n1 <br> 2\r\n3\r\n}\r\n[Ende_MMTB]\r\n",
       "Klammerung nicht richtig geschlossen in Zeile #6"},
      {"[MMTB]\r\n(*T*)(**)I,1\r\n#ifdef X\r\n#else\r\n#else\r\n#endif\r\n[Ende_MMTB]\r\n",
       "<#else> schon in Zeile 4 gefunden  in der Datei </test.txt>"},
      {"[MMTB]\r\n(*T*)(**)I,1\r\n#ifdef X\r\n(*a*) 1\r\n",
       "Kein <#endif> gefunden für <#ifdef> aus Zeile 3 in der Datei </test.txt>"},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    boxes_.boxes.clear();
    NewRecord("TEST");
    Load(c.text);
    ASSERT_FALSE(boxes_.boxes.empty()) << c.message;
    std::string text = boxes_.boxes[0].text;
    for (size_t at; (at = text.find(dir_)) != std::string::npos;) text.erase(at, dir_.size());
    EXPECT_EQ(text, c.message);
  }
}

TEST_F(TextTableTest, ConditionalBlocksAndMacros) {
  NewRecord("TEST");
  Load(
      "[MMTB]\r\n(*T*)(**)I,1\r\n#define TWO 2\r\n#ifdef TWO\r\n(*a*) (TWO*3)\r\n#else\r\n(*b*) "
      "1\r\n#endif\r\n"
      "#ifdef NONE\r\n(*c*) 1\r\n#ifdef TWO\r\n(*d*) 1\r\n#endif\r\n#else\r\n(*e*) 5\r\n#endif\r\n#undef "
      "TWO\r\n"
      "#ifdef TWO\r\n(*f*) 1\r\n#endif\r\n[Ende_MMTB]\r\n");
  EXPECT_TRUE(boxes_.boxes.empty());
  CMatTableBody* t = Table("T");
  EXPECT_EQ(Keys(t), (std::vector<std::string>{"a", "e"}));
  uint32_t v = 0;
  MatGetValue(v, t, H("a"), 0, 0);
  EXPECT_EQ(v, 6u);
}

TEST_F(TextTableTest, WrittenTablesReadBackEqual) {
  NewRecord("TEST");
  auto K = [](const char* text) {
    MATHANDLE h = MatStringToHandle(text);
    return h ? h : MatAddString(text);
  };
  auto make = [](const char* name, int type, int count) {
    return MatCreateTable(nullptr, name, type, count);
  };
  CMatTableBody* handles = make("Handles", MAT_HANDLE, 2);
  MatSetValue(K("v1"), handles, K("k1"), 0, 0);
  MatSetValue(0u, handles, K("k2"), 1, 0);
  CMatTableBody* strings = make("Strings", MAT_STRING, 1);
  MatSetValue("zwei\r\nZeilen", strings, K("s1"), 0, 0);
  MatSetValue("", strings, K("s2"), 0, 0);
  CMatTableBody* uni = make("Uni", MAT_UNISTRING, 2);
  MatSetValue("ü", uni, K("u1"), 1, 0);
  CMatTableBody* ints = make("Ints", MAT_INT, 1);
  MatSetValue(-7, ints, K("i1"), 0, 0);
  CMatTableBody* floats = make("Floats", MAT_FLOAT, 2);
  MatSetValueFloat(3.14159265, floats, K("f1"), 0, 0);
  MatSetValueFloat(-1e-7, floats, K("f1"), 1, 0);
  CMatTableBody* bits = make("Bits", MAT_BIT, 1);
  MatSetValue(0x80000005u, bits, K("b1"), 0, 0);
  CMatTableBody* bits2 = make("Bits2", MAT_BIT, 2);
  MatSetValue(9u, bits2, K("b2"), 1, 0);
  CMatTableBody* voids = make("Voids", MAT_VOID, 1);
  MatAddKey(voids, K("v"));
  CMatTableBody* arr = make("TextArray", MAT_STRINGARRAY, 1);
  MatSetValue("e0", arr, 0, 0, 0);
  MatSetValue("e2", arr, 0, 2, 0);
  CMatTableBody* dw = make("DWords", MAT_DWORDARRAY, 1);
  MatSetValue(4000000000u, dw, 0, 1, 0);
  CMatTableBody* line = make("Line", MAT_STRLINE, 1);
  MatSetValue("eine Zeile\r\nund noch eine", line, 0, 0, 0);
  CMatTableBody* st = make("Struct", MAT_STRUCT, 1);
  const uint32_t def[] = {5, MAT_HANDLE, MAT_STRING, MAT_INT, MAT_VOID, MAT_FLOAT};
  MatSetStructDef(st, def);
  MATHANDLE row = K("r");
  MatSetValue(K("h"), st, row, 0, 0);
  MatSetValue("t", st, row, 0, 1);
  MatSetValue(5, st, row, 0, 2);
  MatSetValueFloat(0.5, st, row, 0, 4);
  MatSetValue(6, st, row, 1, 2);
  MatChangeTableFlags(ints, MAT_FLAG_LIST, 0);
  MatSetTableComment(ints, "Kommentar");
  CMatTableBody* sub = MatCreateTable(voids, "Sub", MAT_INT, 1);
  MatSetValue(3, sub, K("x"), 0, 0);

  std::vector<std::string> first;
  for (CMatTableBody* t : {handles, strings, uni, ints, floats, bits, bits2, voids, arr, dw, line, st})
    WriteTableText(t, first);
  const std::string text = Join(first);
  MatFrame::Get().Clear();
  NewRecord("TEST");
  Load("\xEF\xBB\xBF" + text);
  EXPECT_TRUE(boxes_.boxes.empty()) << Texts()[0];
  std::vector<std::string> second;
  for (const char* name : {"Handles", "Strings", "Uni", "Ints", "Floats", "Bits", "Bits2", "Voids",
                           "TextArray", "DWords", "Line", "Struct"}) {
    CMatTableBody* t = Table(name);
    ASSERT_NE(t, nullptr) << name;
    WriteTableText(t, second);
  }
  EXPECT_EQ(first, second);
  float f = 0;
  MatGetValueFloat(f, Table("Floats"), H("f1"), 0, 0);
  EXPECT_NEAR(f, 3.14159, 1e-5);
  uint32_t v = 0;
  MatGetValue(v, Table("Bits"), H("b1"), 0, 0);
  EXPECT_EQ(v, 0x80000005u);
  EXPECT_EQ(MatGetTableType(Table("Line")), MAT_STRLINE);
  EXPECT_EQ(MatGetTableType(Table("Uni")), MAT_UNISTRING);
  EXPECT_EQ(MatGetTableType(Table("TextArray")), MAT_STRINGARRAY);
  EXPECT_EQ(MatGetTableType(Table("DWords")), MAT_DWORDARRAY);
  MatGetValue(v, Table("DWords"), 0, 1, 0);
  EXPECT_EQ(v, 4000000000u);
}

TEST_F(TextTableTest, DamagedTextNeverReadsBeyondItsEnd) {
  const std::string good =
      "[MMTB]\r\n(*T*)(**)S,2\r\nStrucDef=3,H,C,I\r\nHashTableSize=1\r\n(*k*)[2] (*a*) (*b-)\r\n(-c*) 'AB' "
      "<br> (*x*) "
      "(*y*) %101\r\n(*k2*) {\r\n (*r*) (*s*) (1+\r\n}\r\n#ifdef "
      "A\r\n#else\r\n#endif\r\n[MMTB]\r\n(*U*)(*T*)F,3\r\n"
      "(*u*) 1,5 (2/3) -\r\n[Ende_MMTB]\r\n[Ende_MMTB]\r\n";
  os::RecordingMessageBoxHost quiet;
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    MatFrame::Get().Clear();
    NewRecord("TEST");
    Load(good.substr(0, cut));
  }
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    std::string junk = good;
    for (int n = 0; n < 8; ++n) junk[random() % junk.size()] = static_cast<char>(random() % 256);
    if (round % 3 == 0) junk = std::string(random() % 300, static_cast<char>(random() % 256)) + junk;
    MatFrame::Get().Clear();
    NewRecord("TEST");
    Load(junk);
  }
  // Endless lines and deep nesting end.
  MatFrame::Get().Clear();
  NewRecord("TEST");
  std::string deep;
  for (int i = 0; i < 400; ++i) deep += "[MMTB]\r\n(*N" + std::to_string(i) + "*)(**)V,1\r\n";
  Load(deep + std::string(100000, 'x') + "(*" + std::string(100000, 'y'));
  EXPECT_FALSE(quiet.boxes.empty());
}

}  // namespace

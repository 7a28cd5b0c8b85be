#include "MatTestUtil.h"
#include "MatTextDatabase.h"
#include "MatTextReader.h"
#include "NumString.h"
#include "os/Clock.h"

#include <random>

namespace {

class TextDatabaseTest : public MatTest {
 public:
  void TearDown() override {
    CMatTextReader::SetCurrent(nullptr);
    CNumString::deleteContents();
    MatTest::TearDown();
  }
  // Writes the script and imports it into the current record.
  int Run(const std::string& script, const std::string& name = "script.txt") {
    WriteAll(Path(name), script);
    return MatImportTextFileFrom(0, Path(name).c_str());
  }
  CMatTableBody* Table(const char* name) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, nullptr, name);
    return table;
  }
  std::string StringValue(const char* key) {
    std::string text;
    MatGetString(text, Table("StringTable"), MatStringToHandle(key), 0, 0);
    return text;
  }
  std::string Box(size_t i = 0) const {
    if (i >= boxes_.boxes.size()) return "<none>";
    std::string text = boxes_.boxes[i].text;
    for (size_t at; (at = text.find(dir_)) != std::string::npos;) text.erase(at, dir_.size());
    return text;
  }
  os::FixedClock clock_{1772712000000};
};

const char kTable[] = "[MMTB]\r\n(*%s*)(**)I,1\r\n(*k*) 1\r\n[Ende_MMTB]\r\n";

std::string Block(const std::string& name) {
  std::string text = kTable;
  return text.replace(text.find("%s"), 2, name);
}

TEST_F(TextDatabaseTest, FirstLineDecides) {
  struct Case {
    std::string script;
    int result;
    bool loaded;
    std::string message;
  };
  const Case cases[] = {
      {"[MMD1] text behind\r\n" + Block("A"), 1, true, "<none>"},
      {"\xEF\xBB\xBF[MMD1]\n" + Block("A"), 1, true, "<none>"},
      {"\r\n[MMD1]\r\n" + Block("A"), 0, false,
       "In der Datei /script.txt\r\nfehlt in der ersten Zeile... '[MMD1]', laden wird abgebrochen"},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    boxes_.boxes.clear();
    NewRecord("TEST");
    EXPECT_EQ(Run(c.script), c.result);
    EXPECT_EQ(Table("A") != nullptr, c.loaded);
    EXPECT_EQ(Box(), c.message);
  }
}

TEST_F(TextDatabaseTest, ManufacturerCheck) {
  NewRecord("TEST");
  EXPECT_EQ(Run("[MMD1]\r\nHerstellerID=TEST\r\n" + Block("A") + "HerstellerID=ABCD\r\n" + Block("B")), 1);
  EXPECT_NE(Table("A"), nullptr);
  EXPECT_EQ(Table("B"), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(Box(),
            "Hersteller ID [TEST] aus der Textdatei passt nicht mit aktuellen Satz.\nDas Laden wird nicht "
            "forgesetzt");
  EXPECT_EQ(StringValue("LASTUPDATE_DATUM"), "05032026");
}

TEST_F(TextDatabaseTest, MismatchInsideConditionalStopsEverything) {
  NewRecord("TEST");
  Run("[MMD1]\r\n#define X 1\r\n#ifdef X\r\nHerstellerID=ABCD\r\n" + Block("A") + "#endif\r\n" + Block("B"));
  EXPECT_EQ(Table("A"), nullptr);
  EXPECT_EQ(Table("B"), nullptr);
  EXPECT_EQ(StringValue("LASTUPDATE_DATUM"), "05032026");
}

TEST_F(TextDatabaseTest, DeleteAllKeepsNameAndLogo) {
  NewRecord("TEST");
  Run("[MMD1]\r\n[MMTB]\r\n(*StringTable*)(**)C,1\r\n(*HERSTELLERNAME*) (*Hersteller*)\r\n"
      "(*HERSTELLERLOGO*) (*logo.png*)\r\n(*OTHER*) (*x*)\r\n[Ende_MMTB]\r\n" +
      Block("Old") + "#delalltabs\r\n" + Block("New"));
  EXPECT_EQ(Table("Old"), nullptr);
  EXPECT_NE(Table("New"), nullptr);
  EXPECT_EQ(StringValue("HERSTELLERNAME"), "Hersteller");
  EXPECT_EQ(StringValue("HERSTELLERLOGO"), "logo.png");
  EXPECT_EQ(MatStringToHandle("OTHER"), 0u);
  EXPECT_TRUE(MatFrame::Get().current->modified);
}

TEST_F(TextDatabaseTest, NestedIncludesResolveNextToTheirFile) {
  std::filesystem::create_directories(Path("sub/deeper"));
  WriteAll(Path("sub/first.txt"), "[MMD1]\r\n" + Block("First") + "#include deeper/second.txt\r\n");
  WriteAll(Path("sub/deeper/second.txt"), "[MMD1]\r\n" + Block("Second") + "#message \"aus second\"\r\n");
  NewRecord("TEST");
  Run("[MMD1]\r\n#include \"sub/first.txt\"\r\n" + Block("Main"));
  EXPECT_NE(Table("First"), nullptr);
  EXPECT_NE(Table("Second"), nullptr);
  EXPECT_NE(Table("Main"), nullptr);
  EXPECT_EQ(Box(), "aus second");
}

TEST_F(TextDatabaseTest, IncludeOfItselfOrTooDeepIsRefused) {
  NewRecord("TEST");
  Run("[MMD1]\r\n#include script.txt\r\n" + Block("A"));
  EXPECT_NE(Table("A"), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(Box().find("/script.txt"), std::string::npos);
  // A chain of 20 files, each including the next.
  for (int i = 0; i < 20; ++i)
    WriteAll(Path("chain" + std::to_string(i) + ".txt"), "[MMD1]\r\n" + Block("C" + std::to_string(i)) +
                                                             "#include chain" + std::to_string(i + 1) +
                                                             ".txt\r\n");
  boxes_.boxes.clear();
  EXPECT_EQ(MatImportTextFileFrom(0, Path("chain0.txt").c_str()), 1);
  EXPECT_NE(Table("C14"), nullptr);
  EXPECT_EQ(Table("C19"), nullptr);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(Box().find("chain16.txt"), std::string::npos);
}

TEST_F(TextDatabaseTest, UnknownCommandGoesOnWithTheNextLine) {
  NewRecord("TEST");
  Run("[MMD1]\r\nfoo bar\r\n" + Block("A") + "(*ignored line*)\r\n#deltabelle A\r\n" + Block("B") +
      "[Ende]\r\n" + Block("C"));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(Box(), "Unbekannter Scriptbefehl <foo> in Zeile 2");
  EXPECT_EQ(Table("A"), nullptr);
  EXPECT_NE(Table("B"), nullptr);
  EXPECT_EQ(Table("C"), nullptr);
}

TEST_F(TextDatabaseTest, NewRecordWhenNoneIsCurrent) {
  Run("[MMD1]\r\n" + Block("A"), "daten.txt");
  CMatDatenSatz* record = MatFrame::Get().current;
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->path, Path("daten.mmd"));
  EXPECT_NE(Table("A"), nullptr);
  EXPECT_EQ(ReadAll(Path("daten.txt")).substr(0, 6), "[MMD1]");
}

TEST_F(TextDatabaseTest, UnicodeScriptMarksTheNewerFormat) {
  NewRecord("TEST");
  std::string text = "[MMD1]\r\n" + Block("A");
  std::string utf16 = "\xFF\xFE";
  for (char c : text) utf16 += std::string{c, '\0'};
  Run(utf16);
  EXPECT_NE(Table("A"), nullptr);
  EXPECT_TRUE(MatFrame::Get().current->newerFormat);
}

TEST_F(TextDatabaseTest, GarbledScriptsNeverCrash) {
  const std::string good =
      "[MMD1]\r\nHerstellerID=TEST\r\n#define A 2\r\n#ifdef A\r\n" + Block("T") +
      "#else\r\n#message \"x\"\r\n#endif\r\n#include missing.txt\r\n#deltabelle T\r\n[Ende]\r\n";
  os::RecordingMessageBoxHost quiet;
  std::mt19937 random(5);
  for (size_t cut = 0; cut <= good.size(); cut += 3) {
    MatFrame::Get().Clear();
    NewRecord("TEST");
    Run(good.substr(0, cut));
  }
  for (int round = 0; round < 200; ++round) {
    std::string junk = good;
    for (int n = 0; n < 6; ++n) junk[random() % junk.size()] = static_cast<char>(random() % 256);
    MatFrame::Get().Clear();
    NewRecord("TEST");
    Run(junk);
  }
  EXPECT_FALSE(quiet.boxes.empty());
}

}  // namespace

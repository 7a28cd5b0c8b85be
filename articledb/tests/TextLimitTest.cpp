// Texts are measured where they enter a record: what its file cannot hold is refused with one message,
// so the record always saves. Text-line tables take the limit of the record's format.
#include "MatTextDatabase.h"
#include "VdiFixture.h"

#include <algorithm>
#include <functional>

namespace {

const std::string kTooLong(9000, 'x');

bool SaysTooLong(const os::RecordingMessageBoxHost& boxes) {
  return boxes.boxes.size() == 1 &&
         boxes.boxes[0].text.find("ist zu lang und wurde nicht übernommen") != std::string::npos;
}

class TextLimits : public MatTest {
 protected:
  int Import(const std::string& script) {
    WriteAll(Path("script.txt"), "[MMD1]\r\n" + script);
    return MatImportTextFileFrom(0, Path("script.txt").c_str());
  }
  CMatTableBody* Table(const char* name) {
    CMatTableBody* table = nullptr;
    MatGetTable(table, nullptr, name);
    return table;
  }
};

TEST_F(TextLimits, TooLongTextsAreRefusedWhereTheyEnterAndTheRecordStillSaves) {
  struct Case {
    const char* name;
    std::function<void()> enter;
  };
  const Case cases[] = {
      {"MatAddString", [] { EXPECT_EQ(MatAddString(kTooLong.c_str()), 0u); }},
      {"MatReplaceString",
       [] {
         MATHANDLE h = MatAddString("kurz");
         EXPECT_EQ(MatReplaceString(h, kTooLong.c_str()), MAT_BAD_INDEX);
         EXPECT_STREQ(MatHandleToString(h), "kurz");
       }},
      {"MatRenameTable",
       [this] {
         EXPECT_EQ(MatRenameTable(Table("T"), kTooLong.c_str()), MAT_NOT_FOUND);
         EXPECT_STREQ(MatGetTableNameStr(Table("T")), "T");
       }},
      {"MatSetValue",
       [this] {
         EXPECT_EQ(MatSetValue(kTooLong.c_str(), Table("S"), MatAddString("k"), 0, 0), MAT_BAD_INDEX);
       }},
      {"MatSetTableComment",
       [this] {
         MatSetTableComment(Table("T"), kTooLong.c_str());
         EXPECT_STREQ(MatGetTableComment(Table("T")), "");
       }},
      {"MMTB key",
       [this] {
         Import("[MMTB]\r\n(*K*)(**)I,1\r\n(*" + kTooLong + "*) 1\r\n(*kurz*) 2\r\n[Ende_MMTB]\r\n");
         EXPECT_EQ(MatGetEntryCount(Table("K"), false), 1);
       }},
      {"MMTB struct text cell",
       [this] {
         Import("[MMTB]\r\n(*R*)(**)S,1\r\nStrucDef=2,C,I\r\n(*k*)[1] (*" + kTooLong +
                "*) 7\r\n[Ende_MMTB]\r\n");
         uint32_t value = 0;
         EXPECT_EQ(MatGetValue(value, Table("R"), MatStringToHandle("k"), 0, 1), MAT_OK);
         EXPECT_EQ(value, 7u) << "the row stays, without the text";
       }},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    CMatDatenSatz* record = NewRecord("LANG", "limits.mmd");
    MatCreateTable(nullptr, "T", MAT_INT, 1);
    MatCreateTable(nullptr, "S", MAT_STRING, 1);
    boxes_.boxes.clear();
    c.enter();
    EXPECT_TRUE(SaysTooLong(boxes_)) << c.name;
    record->modified = true;
    EXPECT_TRUE(record->Save()) << c.name;
    EXPECT_EQ(boxes_.boxes.size(), 1u) << c.name;
  }
}

TEST_F(TextLimits, TextLineTablesTakeTheLimitOfTheFormat) {
  struct Case {
    bool newer;
    size_t length;
    bool stored;
  };
  const Case cases[] = {
      {false, 65535, true},   // the older format keeps the text plain, with a 16-bit length
      {false, 65536, false},  //
      {true, 8320, true},     // the newer one as any other text
      {true, 8321, false},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    std::filesystem::remove(Path("lines.mmd"));
    CMatDatenSatz* record = NewRecord("LANG", "lines.mmd");
    record->newerFormat = c.newer;
    CMatTableBody* line = MatCreateTable(nullptr, "Zeile", MAT_STRLINE, 1);
    boxes_.boxes.clear();
    std::string text(c.length, 'z');
    EXPECT_EQ(MatSetValue(text.c_str(), line, 0, 0, 0), c.stored ? MAT_OK : MAT_BAD_INDEX) << c.length;
    EXPECT_EQ(boxes_.boxes.empty(), c.stored) << c.length;
    ASSERT_TRUE(record->Save()) << c.length;
    MatFrame::Get().Clear();
    NewRecord(nullptr, "lines.mmd");
    std::string back;
    ASSERT_EQ(MatGetString(back, Table("Zeile"), 0, 0, 0), MAT_OK);
    EXPECT_EQ(back.size(), c.stored ? c.length : 0u) << c.length;
  }
}

class LongFunction : public vdifix::VdiImport {};

// The product's key function padded to 700 lines: in the older format it imports and runs.
TEST_F(LongFunction, ImportsAndRunsInTheOlderFormatAndIsRefusedInTheNewer) {
  std::vector<std::string> lines;
  for (const std::string& line : vdifix::kProduct) {
    if (line == "610;3;A = VDIINDEX('200')")
      for (int n = 0; n < 692; ++n) lines.push_back("610;" + std::to_string(100 + n) + ";A = 0 + 0 + 0 + 0");
    lines.push_back(line);
  }
  for (bool newer : {false, true}) {
    MatFrame::Get().Clear();
    MatVdiReleaseData();
    boxes_.boxes.clear();
    NewRecord()->newerFormat = newer;
    Import(vdifix::Lines(lines));
    CMatTableBody* product = At("VDI-Heizkoerper-2/100-1/110-1");
    ASSERT_TRUE(product);
    std::string function = TextOf(At("VDI-Heizkoerper-2/100-1/110-1/600-1/610"), "610");
    if (newer) {
      EXPECT_EQ(function, "") << "8,320 bytes at most";
      EXPECT_NE(
          std::find_if(boxes_.boxes.begin(), boxes_.boxes.end(),
                       [](const auto& box) { return box.text.find("ist zu lang") != std::string::npos; }),
          boxes_.boxes.end());
      continue;
    }
    EXPECT_GT(function.size(), 8320u);
    EXPECT_EQ(std::count(function.begin(), function.end(), '\n'), 699);
    ASSERT_NE(MatVdiFindFunction(product, "TGA_810"), nullptr) << MatVdiLastErrorText();
    MatVdiBuildCrossReference(product);
    EXPECT_EQ(Cross("A1/2/3", 0), "1-1-0-1-2-0-0-0-0-0-0-0-0-0-0-1-1-3");
  }
}

}  // namespace

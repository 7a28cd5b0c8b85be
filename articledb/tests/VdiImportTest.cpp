/*
 * Checks the VDI file import from the record lines down to the tables they become. Most tests
 * start with an empty record, import a short list or the shared kProduct, and compare tables by
 * path, cross-reference entries and message boxes. Others cover write protection, encodings,
 * damaged input, the script command that starts an import, and the wait cursor.
 */
#include "../../platform/ui/tests/WaitCursorBoxes.h"
#include "MatTextDatabase.h"
#include "MatTextReader.h"
#include "VdiFixture.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <string>
#include <vector>

namespace {

using namespace vdifix;

TEST_F(VdiImport, SheetNumbersNameTheSheetTables) {
  const std::pair<const char*, const char*> cases[] = {
      {"010;6;2007", "VDI-Heizkoerper-2"},
      {"010;99;2007", "VDI_Blatt99"},
      {"010;1098", "VDI-Heizungsarmaturen"},
      {"010;22", "VDI-Wärmepumpen"},
      {"010;", "VDI_Blatt0"},
  };
  // Each line gets its own record, so a sheet from the round before cannot be found by mistake.
  // substr(4) drops "010;", as the table keeps only the rest: "010;6;2007" is stored as "6;2007".
  // With no number after it the sheet counts as 0.
  for (const auto& [line, table] : cases) {
    NewRecord();
    Import(Lines({line}));
    CMatTableBody* sheet = At(table);
    ASSERT_TRUE(sheet) << line;
    EXPECT_EQ(TextOf(sheet), std::string(line).substr(4)) << line;
    CMatTableBody* tga = sheet->FindSub("TGA-Nummer");
    ASSERT_TRUE(tga) << line;
    EXPECT_EQ(MatGetTableType(tga), MAT_STRUCT);
  }
}

TEST_F(VdiImport, RecordsNestAsTheirTypesSay) {
  NewRecord();
  Import(Lines(kProduct));
  struct Case {
    const char* path;
    const char* text;  // under the table's own name; null: the table must not exist
  };
  const char* const p = "VDI-Heizkoerper-2/100-1/110-1";
  // A table is named after type and number, with the dot as an underscore and without leading
  // zeros: "200.01;001;a" becomes 200_01-1. A record goes below the latest fitting parent, so
  // 710.11 lands under 710_01-3 and not under 710_01-1. The three 600 lines are joined in 600-1,
  // so there is no 600-2.
  const Case cases[] = {
      {"VDI-Heizkoerper-2/100-1", "Firma;Weg 1"},
      {"VDI-Heizkoerper-2/100-1/110-1", "Radiator;R"},
      {"VDI-Heizkoerper-2/100-1/110-1/160-1", "Lieferbar"},
      {"VDI-Heizkoerper-2/100-1/110-1/200-1", "G1"},
      {"VDI-Heizkoerper-2/100-1/110-1/200-1/250-2", "H2"},
      {"VDI-Heizkoerper-2/100-1/110-1/200-1/200_01-1", "a"},
      {"VDI-Heizkoerper-2/100-1/110-1/200-1/200_01-2", "b"},
      {"VDI-Heizkoerper-2/100-1/110-1/200-2", "G2"},
      {"VDI-Heizkoerper-2/100-1/110-1/600-1",
       "CHARACTER(58) K\r\nCHARACTER(80) L\r\nINTEGER FUNCTION TGA_810(K, L)"},
      {"VDI-Heizkoerper-2/100-1/110-1/600-2", nullptr},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1", "V1;1"},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1/710_01-3", "P3;43"},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1/710_01-3/710_11-1", "sub;7"},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1/710_01-1/710_11-1", nullptr},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1/710_05-2", "T5"},
      {"VDI-Heizkoerper-2/100-1/110-1/700-1/760-1/760_01-1", "S2"},
      {"VDI-Heizkoerper-2/900-1/920-1", "Z1"},
  };
  for (const Case& c : cases) {
    CMatTableBody* table = At(c.path);
    if (!c.text) {
      EXPECT_FALSE(table) << c.path;
      continue;
    }
    EXPECT_EQ(TextOf(table), c.text) << c.path;
  }
  // The first line has 24 characters; with CR LF and "INTEG" that makes 31, enough to show that
  // the 610 lines are joined in order.
  EXPECT_EQ(TextOf(At(std::string(p) + "/600-1/610"), "610").substr(0, 31),
            "INTEGER FUNCTION TGA_810\r\nINTEG");
  // The 160.01 records share one table and are told apart by their number as the key, unlike the
  // 200.01 records, which get a table each.
  EXPECT_EQ(TextOf(At(std::string(p) + "/160-1/160_01"), "2"), "zweite");
  EXPECT_EQ(MatGetTableType(At(std::string(p) + "/700-1/710_05-2")), MAT_STRING);
  // The first pressure stage read becomes the default, the second does not.
  EXPECT_TRUE(MatGetTableFlags(At(std::string(p) + "/200-1")) & MAT_FLAG_DEFAULT_SUB);
  EXPECT_FALSE(MatGetTableFlags(At(std::string(p) + "/200-2")) & MAT_FLAG_DEFAULT_SUB);
}

TEST_F(VdiImport, CrossReferenceAndUnknownTypes) {
  NewRecord();
  Import(Lines(kProduct));
  // The 58 digits of the 800 record are cut into fifteen fields of 3 and then fields of 5, 3 and
  // 5. Each loses its leading zeros: 001 002 000 003 001 begins 1-2-0-3-1, and 00001 000 00003
  // ends it with 1-0-3.
  EXPECT_EQ(Cross("4711", 0), "1-2-0-3-1-0-0-0-0-0-0-0-0-0-0-1-0-3");
  EXPECT_EQ(Cross("4711", 1), "4711;Artikel");
  EXPECT_EQ(Cross("$DGN", 0), "<none>");
  // A single entry shows that the 810 record with $DGN left no row behind.
  EXPECT_EQ(MatGetEntryCount(At("VDI-Heizkoerper-2/TGA-Nummer"), false), 1);
  // The reported ID is the main type times 10000 plus the subtype: 123.45 gives 1230045. The file
  // has two such lines but causes one box.
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Unbekannte ID [1230045]. Leseroutine muss angepasst werden"})
      << "once per type and file";
}

TEST_F(VdiImport, SecondImportReusesTablesAndRenewsTheCrossReference) {
  NewRecord();
  Import(Lines(kProduct));
  CMatTableBody* product = At("VDI-Heizkoerper-2/100-1/110-1");
  int records = MatGetEntryCount(product, true);
  CMatTableBody* tga = At("VDI-Heizkoerper-2/TGA-Nummer");
  // Plants a row that no file contains. It must be gone after the second import, which shows that
  // the table is emptied and not just written over.
  MatSetValue(MatAddString("x"), tga, MatAddString("alt"), 0, 0);

  Import(Lines(kProduct));
  // Comparing pointers proves that the product table is reused, so pointers held from the first
  // import still fit.
  EXPECT_EQ(At("VDI-Heizkoerper-2/100-1/110-1"), product);
  EXPECT_EQ(MatGetEntryCount(product, true), records);
  EXPECT_EQ(Cross("alt", 0), "<none>");
  EXPECT_EQ(Cross("4711", 0), "1-2-0-3-1-0-0-0-0-0-0-0-0-0-0-1-0-3");
  EXPECT_STREQ(MatGetTableComment(At("VDI-Heizkoerper-2/TGA-Nummer")),
               "Verweis von Artikelnummer zur TGA info\r\n[0] TGA-Nummer\r\n[1] Datensatz 810\r\n");
  EXPECT_EQ(Boxes().size(), 2u) << "the unknown type once per file";
}

TEST_F(VdiImport, WriteProtectedRecordImportsNothing) {
  WriteAll(Path("prot.mmd"), "x");
  // The record is tied to a file that exists on disk, since it is the file's write protection that
  // has to stop the import.
  CMatDatenSatz* record = NewRecord(nullptr, "prot.mmd");
  ASSERT_TRUE(os::SetWriteProtected(Path("prot.mmd"), true));
  Import(Lines(kProduct));
  os::SetWriteProtected(Path("prot.mmd"), false);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Aktuelle MMD ist schreibgeschützt"});
  EXPECT_TRUE(record->tables.empty());
}

TEST_F(VdiImport, ByteOrderMarkMakesTheRecordUnicode) {
  // The UTF-16 text needs its length, 2 + 5 * 2 = 12 bytes, because a plain C string would end at
  // the first zero byte. The literals are split so that the digits after \xBF and \0 are not read
  // as part of the escape.
  const std::pair<std::string, bool> cases[] = {
      {"\xEF\xBB\xBF"
       "010;6",
       true},
      {std::string("\xFF\xFE"
                   "0\0"
                   "1\0"
                   "0\0"
                   ";\0"
                   "6\0",
                   12),
       true},
      {"010;6;W\xE4rme", false},
  };
  for (const auto& [bytes, unicode] : cases) {
    CMatDatenSatz* record = NewRecord();
    Import(bytes);
    EXPECT_EQ(record->newerFormat, unicode);
    EXPECT_TRUE(At("VDI-Heizkoerper-2"));
  }
  // Reads the record of the last case, the one without a byte order mark, where the byte E4 must
  // arrive as "ä".
  EXPECT_EQ(TextOf(At("VDI-Heizkoerper-2")), "6;Wärme") << "8-bit files are code page 1252";
}

TEST_F(VdiImport, ParentlessRecordsLandAtTheTopLevelAndCtrlZEnds) {
  NewRecord();
  // No 010 or 100 comes before these records, so 110 and 710.11 have no parent and go to the top
  // level, while 920 and 970.01 are dropped. The 100 after the Ctrl-Z must not be read.
  Import(Lines({"110;4;P", "710.11;2;Q", "920;1;R", "970.01;1;S", "\x1A", "100;1;never"}));
  EXPECT_EQ(TextOf(At("110-4")), "P");
  EXPECT_EQ(TextOf(At("710_11-2")), "Q");
  EXPECT_FALSE(At("920-1")) << "only below a 900";
  EXPECT_FALSE(At("970_01-1"));
  EXPECT_FALSE(At("100-1"));
}

TEST_F(VdiImport, GarbledFilesNeverCrash) {
  std::string whole = Lines(kProduct);
  std::vector<std::string> files = {
      "",
      ";;;;",
      "010",
      "010;x;y",
      "110",
      "110;",
      "200.01;99999999999999999999;x",
      "200.01;-5;x",
      "7.;1;x\r\n.5;1;x\r\n_;1\r\n9999999999;1;x\r\n710.999999999;1",
      std::string("010;6\0\0\0;\xFF\xFE", 11),
      "100;1;" + std::string(40000, 'x'),
      std::string(5000, ';'),
  };
  // Cuts the good file at every 7th byte from the end and at every 11th from the start, which
  // breaks it inside numbers, texts and line ends.
  for (size_t n = 0; n < whole.size(); n += 7) files.push_back(whole.substr(0, n));
  for (size_t n = 0; n < whole.size(); n += 11) files.push_back(whole.substr(n));
  // A long file of 6000 lines that end in LF alone and switch between parent and child records.
  std::string deep;
  for (int k = 0; k < 3000; ++k) deep += "710.01;" + std::to_string(k) + ";x\n710.11;1;y\n";
  files.push_back(deep);
  // Nothing is compared here; getting through the loop is the test.
  for (const std::string& file : files) {
    NewRecord();
    Import(file);
  }
  NewRecord();
  // The good file comes last to show that the damaged ones left no state that spoils a later
  // import.
  Import(whole);
  EXPECT_EQ(Cross("4711", 1), "4711;Artikel") << "a sound file after garbled ones";
}

TEST_F(VdiImport, TextDatabaseCommandImportsBesideTheScript) {
  NewRecord();
  WriteAll(Path("data.vdi"), Lines(kProduct));
  // The script names the file without a folder, so the import has to look for it beside the
  // script.
  WriteAll(Path("script.txt"), "[MMD1]\r\n#importvdi data.vdi\r\n");
  EXPECT_EQ(MatImportTextFileFrom(0, Path("script.txt").c_str()), 1);
  CMatTextReader::SetCurrent(nullptr);
  EXPECT_EQ(Cross("4711", 1), "4711;Artikel");
  EXPECT_EQ(TextOf(At("VDI-Heizkoerper-2/100-1/110-1")), "Radiator;R");
}

}  // namespace

namespace {

// Each WaitCursorBoxes notes for every message box whether the wait cursor was showing. Its block
// ends before the next import, so the two results stay apart.
TEST_F(VdiImport, ReadingRunsUnderTheWaitCursor) {
  const ui::HCURSOR before = ui::GetCursor();
  {
    // The write-protection check comes before the wait cursor.
    WriteAll(Path("prot.mmd"), "x");
    NewRecord(nullptr, "prot.mmd");
    ASSERT_TRUE(os::SetWriteProtected(Path("prot.mmd"), true));
    uitest::WaitCursorBoxes seen;
    Import(Lines(kProduct));
    os::SetWriteProtected(Path("prot.mmd"), false);
    EXPECT_EQ(seen.waiting, std::vector<bool>{false});
  }
  {
    // The unknown record type is reported while the file is read.
    NewRecord();
    uitest::WaitCursorBoxes seen;
    Import(Lines(kProduct));
    EXPECT_EQ(seen.waiting, std::vector<bool>{true});
  }
  // Both the early exit and the full import must give the wait cursor back, leaving the old cursor
  // and a depth of 0.
  EXPECT_EQ(ui::GetCursor(), before);
  EXPECT_EQ(ui::WaitCursorDepth(), 0);
}

}  // namespace

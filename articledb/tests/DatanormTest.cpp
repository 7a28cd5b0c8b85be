/*
 * Checks the DATANORM import from raw bytes to the article tables, for versions 4 and 5. The tests
 * compose files from text lines, convert them to the code page of the version, write them to the
 * test folder, load them into a fresh record and read the tables back by article key. Further
 * tests cover the choice of files in a set, the header preview, the script command, saving and
 * damaged input. Tests that load several files in a loop reset the frame, record and tables
 * themselves when the results must not mix.
 */
#include "DnReader.h"
#include "MatArticles.h"
#include "MatTableTest.h"
#include "MatTextDatabase.h"
#include "os/CodePage.h"

#include <random>

namespace {

// A version 4 header: date at 2-7, info at 8-87, "04" at 123-124, currency at 125-127.
std::string Header4(const std::string& date, const std::string& info = "Testdaten") {
  // The line is padded or cut to 123 characters, which puts "04" at offsets 123 and 124 however
  // long the info is. Counted from 1 these are the columns 124 and 125 that the messages name.
  std::string line = "V " + date + info;
  line.resize(123, ' ');
  return line + "04EUR";
}

// Version 5 separates its header fields by semicolons and writes the date with the year first:
// 20050101 is stored as 01012005.
const char kHeader5[] = "V;050;A;20050101;EUR;Info eins;Info zwei;KURZ;";

// Joins lines with the line end; a final 0x1A when asked.
std::string File(const std::vector<std::string>& lines, const char* end, bool eof, int codePage = 850) {
  // The lines are written here as UTF-8 and converted as a whole at the end. Version 4 tests use
  // the default 850, version 5 tests pass 1252.
  std::string text;
  for (const auto& line : lines) text += line + end;
  if (eof) text += '\x1A';
  return os::FromUtf8(text, codePage);
}

// One article file with the record types A, B, C, D, T, E and G. The lines for ART3 and TX9 marked
// L, the C line for ART3 and the unknown type Q must leave nothing behind.
const std::vector<std::string> kArticles4 = {
    "A;N;ART1;03;Größe Kurz1;Kurz2;1;2;Stk;00012345;RG1;HWG1;TX1;",
    "B;N;ART1;MATCH1;ALT1;Seite7;x;123;123456;EAN123;BILD.TIF;WG1;5;12;ab;cd;",
    "A;N;ART2;00;Zweiter Artikel;;0;3;m;0;  RG2;;;",
    "A;L;ART3;00;Geändert;;0;3;m;00000100;RG2;;;",
    "C;N;ARBEIT-1;ART1;2;1;15;",
    "C;N;ARBEIT-1;ART2;2;3;250;",
    "C;N;ARBEIT-1;ART3;1;3;250;",
    "D;N;ART1;01;X;;Erste Zeile;02;F;;Zweite Zeile;",
    "D;N;ART1;03;T;TX1;;00;",
    "T;N;TX1;;01;;Zeile eins;00;",
    "T;N;TX1;;02;;Zeile zwei;00;",
    "T;N;TX1;;03;;Zeile drei;00;",
    "T;L;TX9;;01;;verworfen;00;",
    "E;N;EX1;;01;;E-Text;00;",
    "G;N;ART1;01;2;bild;jpg;Ansicht;",
    "Q;N;unbekannt;",
};
// The two discounts are written differently but mean the same: kind 1 with 2550 is 25.50 percent
// off, 1 - 0.255 = 0.745, and kind 2 with 0745 is the factor 0.745 itself.
const std::vector<std::string> kGroups4 = {
    "R;N;RG1;1;2550;Rabatt eins;",
    "R;N;RG2;2;0745;Multi;",
    "S;N;HWG1;Hauptgruppe eins;;;",
    "S;N;HWG1;;WG1;Warengruppe eins;",
};

class DatanormTest : public MatTableTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    record_ = NewRecord("TEST");
    MatEnsureArticleTables();
  }
  float Float(const char* table, const std::string& key, int index, int column) {
    // A value that is not found stays at -1, which no stored price or time in these tests equals.
    float value = -1;
    MatGetValueFloat(value, Table(table), H(key), index, column);
    return value;
  }
  // The oem flag must match the code page used in File: true for 850, false for 1252. Otherwise
  // the umlauts come out wrong.
  int Load(const std::string& name, const std::string& bytes, bool oem = true) {
    WriteAll(Path(name), bytes);
    CDnReader reader;
    return reader.Load(Path(name), oem);
  }
  CMatDatenSatz* record_;
};

TEST_F(DatanormTest, HeaderDatesAndRefusals) {
  struct Case {
    std::string bytes;
    int result;
    const char* date;
    const char* message;
  };
  // Two-digit years fall into either century: 99 becomes 1999 and 05 becomes 2005. An empty file
  // is refused without a message, unlike the other refused files.
  const Case cases[] = {
      {Header4("311299") + "\r\n", 1, "31121999", nullptr},
      {Header4("010105") + "\r\n", 1, "01012005", nullptr},
      {std::string(kHeader5) + "\r\n", 1, "01012005", nullptr},
      {"X" + Header4("010105").substr(1) + "\r\n", 0, "", "Keine Datanorm Datei! %s"},
      {"V 010105 alt\r\n", 0, "",
       "DATANORM Version 3 ???. Datei <%s> Laden abgebrochen\n"
       "Die Kopfzeile hat 12 Zeichen; DATANORM 4 trägt \"04\" in Spalte 124 und 125."},
      {Header4("010105").substr(0, 123) + "03EUR\r\n", 0, "",
       "DATANORM Version 3 ???. Datei <%s> Laden abgebrochen\n"
       "Spalte 124 und 125 der Kopfzeile: \"03\"; DATANORM 4 trägt dort \"04\"."},
      // The version one column later than the format has it, as some writers put it.
      {Header4("010105").substr(0, 123) + " 04EUR\r\n", 0, "",
       "DATANORM Version 3 ???. Datei <%s> Laden abgebrochen\n"
       "Spalte 124 und 125 der Kopfzeile: \" 0\"; DATANORM 4 trägt dort \"04\". \"04\" steht in Spalte 125 "
       "und 126."},
      {"", 0, "", nullptr},
  };
  for (const Case& c : cases) {
    // Articles, tables and recorded boxes of the previous case would distort this one. The frame
    // is emptied first, then the record and its tables are made anew.
    MatFrame::Get().Clear();
    boxes_.boxes.clear();
    record_ = NewRecord("TEST");
    MatEnsureArticleTables();
    // A valid article line follows the header, so a reader that went on after refusing the header
    // would be caught by X1 being stored.
    std::string bytes = c.bytes.empty() ? "" : c.bytes + "A;N;X1;00;Kurz;;0;0;St;00000100;;;;\r\n";
    EXPECT_EQ(Load("h.001", bytes), c.result) << c.date;
    EXPECT_EQ(Text("StringTable", "DATANORM_DATUM"), c.date);
    if (c.message) {
      ASSERT_EQ(boxes_.boxes.size(), 1u);
      std::string expected = c.message;
      // The expected texts hold a placeholder because the path of the test folder is known only at
      // run time.
      expected.replace(expected.find("%s"), 2, Path("h.001"));
      EXPECT_EQ(boxes_.boxes[0].text, expected);
    } else {
      EXPECT_TRUE(boxes_.boxes.empty());
    }
    if (c.result == 0) {
      EXPECT_EQ(H("X1"), 0u);  // nothing of a refused file is stored
    }
  }
}

TEST_F(DatanormTest, Version4FieldsLandInTheirTables) {
  // Both line ends are tried with and without the closing 0x1A, four files in all, and must give
  // the same tables.
  for (const char* end : {"\r\n", "\n"}) {
    for (bool eof : {false, true}) {
      MatFrame::Get().Clear();
      record_ = NewRecord("TEST");
      MatEnsureArticleTables();
      std::vector<std::string> lines{Header4("311299", "Info Text")};
      lines.insert(lines.end(), kGroups4.begin(), kGroups4.end());
      lines.insert(lines.end(), kArticles4.begin(), kArticles4.end());
      ASSERT_EQ(Load("d.001", File(lines, end, eof)), 1);
      EXPECT_TRUE(boxes_.boxes.empty());
      EXPECT_EQ(Text("StringTable", "DATANORM_INFO"), "Info Text");
      EXPECT_EQ(Text("StringTable", "WAEHRUNG"), "EUR");
      EXPECT_EQ(Text("KurzText", "ART1"), "Größe Kurz1\r\nKurz2");
      EXPECT_EQ(Text("KurzText", "ART2"), "Zweiter Artikel");
      // Prices are whole hundredths: 00012345 is 123.45.
      EXPECT_FLOAT_EQ(Float("Preis", "ART1", 0, 0), 123.45f);
      EXPECT_FLOAT_EQ(Float("Preis", "ART2", 0, 0), -1.0f);  // a price of 0 leaves "Preis" alone
      EXPECT_EQ(Number("ArtikelInfo1", "ART1", 0, 0), 1u);
      // The price unit is a code in version 4: 2 stands for 100 pieces and the 3 of ART2 for 1000.
      EXPECT_EQ(Number("ArtikelInfo1", "ART1", 0, 1), 100u);
      EXPECT_EQ(Number("ArtikelInfo1", "ART2", 0, 1), 1000u);
      EXPECT_EQ(HandleText("ArtikelInfo1", "ART1", 0, 2), "Stk");
      EXPECT_EQ(HandleText("ArtikelInfo1", "ART1", 0, 3), "RG1");
      EXPECT_EQ(HandleText("ArtikelInfo1", "ART2", 0, 3), "RG2");
      EXPECT_EQ(Number("ArtikelInfo2", "ART1", 0, 6), 3u);
      EXPECT_EQ(HandleText("ArtikelInfo2", "ART1", 0, 1), "HWG_HWG1");
      EXPECT_EQ(HandleText("ArtikelInfo2", "ART2", 0, 1), "HWG_RG2");  // no main group: the discount group
      EXPECT_EQ(HandleText("LangText", "ART1", 0, 0), "TX1");
      // B
      EXPECT_EQ(HandleText("ArtikelInfo2", "ART1", 0, 0), "MATCH1");
      EXPECT_EQ(HandleText("ArtikelInfo1", "ART1", 0, 6), "MATCH1");
      EXPECT_EQ(MatHasKey(Table("Matchcode"), H("MATCH1")), MAT_OK);
      EXPECT_EQ(HandleText("AlternativNr", "ART1", 0, 0), "ALT1");
      // The alternative number is stored in both directions, so either number leads to the other.
      EXPECT_EQ(HandleText("AlternativNr", "ALT1", 0, 0), "ART1");
      EXPECT_EQ(Text("ArtikelInfo2", "ART1", 0, 5), "Seite7");
      EXPECT_EQ(Text("ArtikelInfo2", "ART1", 0, 2), "EAN123");
      // The picture name BILD.TIF loses its extension.
      EXPECT_EQ(HandleText("ArtikelInfo2", "ART1", 0, 3), "BILD");
      EXPECT_EQ(HandleText("ArtikelInfo2", "ART1", 0, 4), "WG1");
      EXPECT_EQ(Number("ArtikelInfo1", "ART1", 0, 4), 5u);
      EXPECT_EQ(Number("ArtikelInfo1", "ART1", 0, 5), 12u);
      EXPECT_EQ(MatHasKey(Table("HauptWarenGruppen.HWG_HWG1.WG_WG1"), H("ART1")), MAT_OK);
      // The main group's article without text takes its catalogue page.
      EXPECT_EQ(Text("HauptWarenGruppen.HWG_HWG1", "ART1"), "Seite7");
      // C
      EXPECT_NEAR(Float("MontageZeit", "ART1", 0, 0), 0.9f, 1e-6);
      EXPECT_NEAR(Float("MontageZeit", "ART2", 0, 0), 15.0f, 1e-5);
      EXPECT_EQ(MatHasKey(Table("MontageZeit"), H("ART3")), MAT_NO_KEY);
      // D
      EXPECT_EQ(MatGetRowCount(Table("DATANORM_D"), H("ART1")), 2);
      // The two texts of the first D line share row 0, each with a line end. The reference to TX1
      // gets a row of its own, with the text's key in column 1.
      EXPECT_EQ(Text("DATANORM_D", "ART1", 0, 0), "Erste Zeile\r\nZweite Zeile\r\n");
      EXPECT_EQ(HandleText("DATANORM_D", "ART1", 1, 1), "TX1");
      // T, E
      EXPECT_EQ(Text("DATANORM_T", "TX1"), "Zeile eins\r\nZeile zwei\r\nZeile drei");
      // A handle of 0 means that the name was not even added as a string.
      EXPECT_EQ(H("TX9"), 0u);
      EXPECT_EQ(Text("DATANORM_E", "EX1"), "E-Text");
      // G
      EXPECT_EQ(Text("GRAFIK2", "ART1", 0, 0), "bild.jpg");
      EXPECT_EQ(Text("GRAFIK2", "ART1", 0, 1), "Ansicht");
      EXPECT_STREQ(MatGetTableComment(Table("GRAFIK2")), "[0] Dateiname\r\n[1] Kurzbezeichnung");
      // R, S
      EXPECT_NEAR(Float("Rabattgruppen", "RG1", 0, 1), 0.745f, 1e-6);
      EXPECT_NEAR(Float("Rabattgruppen", "RG2", 0, 1), 0.745f, 1e-6);
      EXPECT_EQ(Number("Rabattgruppen", "RG1", 0, 0), 1u);
      EXPECT_EQ(Text("Rabattgruppen", "RG2", 0, 2), "Multi");
      EXPECT_EQ(Text("StringTable", "HWG_HWG1"), "Hauptgruppe eins");
      EXPECT_EQ(Text("StringTable", "WG_WG1"), "Warengruppe eins");
      // Flag 'L' changes nothing.
      EXPECT_EQ(H("ART3"), 0u);
    }
  }
}

TEST_F(DatanormTest, Version5FieldsLandInTheirTables) {
  std::vector<std::string> lines{
      kHeader5,
      "A;N;ART5;Kurz eins;Kurz zwei;Stk;1;5;0000012345;RG5;HG5;WG5;MATCH5;;ALT5;;;;EAN5; ANB5 "
      ";3;Gruppentext;7;LT5;4;;;;;",
      "R;RG5;1;2550;Rabatt;",
      "S;HG5;;Haupt fünf;",
      "S;HG5;WG5;Waren fünf;",
      "T;N;LT5;1;01;Langtext eins;",
      "T;N;LT5;0;02;" + std::string(100, 'x') + ";",
      "C;N;ARBS;ART5;2;3;250;Montage;",
      "D;N;ART5;01;E;Teil eins ;REF;",
      "D;N;ART5;02;E;und zwei;REF;",
      "B;N;ART5;nur in Version 4;",
  };
  ASSERT_EQ(Load("d5.001", File(lines, "\r\n", false, 1252), false), 1);
  // Both info fields are kept, each followed by a line end; the version 4 header has only one.
  EXPECT_EQ(Text("StringTable", "DATANORM_INFO"), "Info eins\r\nInfo zwei\r\n");
  EXPECT_EQ(Text("StringTable", "HERSTELLERKURZEL"), "KURZ");
  EXPECT_EQ(Text("KurzText", "ART5"), "Kurz eins\r\nKurz zwei");
  EXPECT_EQ(HandleText("ArtikelInfo1", "ART5", 0, 2), "Stk");
  // Version 5 gives the price unit as a plain number, so the 5 is stored as it stands and not
  // looked up as a code.
  EXPECT_EQ(Number("ArtikelInfo1", "ART5", 0, 1), 5u);
  EXPECT_FLOAT_EQ(Float("Preis", "ART5", 0, 0), 123.45f);
  EXPECT_EQ(HandleText("ArtikelInfo1", "ART5", 0, 3), "RG5");
  EXPECT_EQ(HandleText("ArtikelInfo2", "ART5", 0, 0), "MATCH5");
  EXPECT_EQ(HandleText("AlternativNr", "ALT5", 0, 0), "ART5");
  EXPECT_EQ(Text("ArtikelInfo2", "ART5", 0, 2), "EAN5");
  // The blanks around ANB5 in the file are removed.
  EXPECT_EQ(HandleText("ArtikelInfo2", "ART5", 0, 3), "ANB5");
  EXPECT_EQ(Number("ArtikelInfo1", "ART5", 0, 5), 3u);
  EXPECT_EQ(Text("ArtikelInfo2", "ART5", 0, 5), "Gruppentext");
  EXPECT_EQ(Number("ArtikelInfo2", "ART5", 0, 6), 7u);
  EXPECT_EQ(HandleText("LangText", "ART5", 0, 0), "LT5");
  EXPECT_EQ(Number("ArtikelInfo1", "ART5", 0, 4), 4u);
  EXPECT_EQ(Text("HauptWarenGruppen.HWG_HG5", "ART5"), "Gruppentext");
  EXPECT_EQ(MatHasKey(Table("HauptWarenGruppen.HWG_HG5.WG_WG5"), H("ART5")), MAT_OK);
  EXPECT_NEAR(Float("Rabattgruppen", "RG5", 0, 1), 0.745f, 1e-6);
  EXPECT_EQ(Text("StringTable", "HWG_HG5"), "Haupt fünf");
  EXPECT_EQ(Text("StringTable", "WG_WG5"), "Waren fünf");
  // The second line has 100 characters and is cut to 70.
  EXPECT_EQ(Text("DATANORM_T", "LT5"), "Langtext eins\r\n" + std::string(70, 'x'));
  EXPECT_NEAR(Float("MontageZeit", "ART5", 0, 0), 15.0f, 1e-5);
  EXPECT_EQ(HandleText("MontageZeit", "ART5", 0, 1), "Montage");
  // Two E lines with the same reference form one row. The blank at the end of the first is dropped
  // and no line end is put between them, hence the words run together.
  EXPECT_EQ(Text("DATANORM_D", "ART5", 0, 0), "Teil einsund zwei");
  EXPECT_EQ(MatGetRowCount(Table("DATANORM_D"), H("ART5")), 1);
  // The B line is skipped in a version 5 file, and its text does not become a string.
  EXPECT_EQ(H("nur in Version 4"), 0u);
}

TEST_F(DatanormTest, LongFieldsNeverShiftTheNextOnes) {
  std::vector<std::string> lines{
      Header4("010105"), "A;N;ART1;00;" + std::string(200, 'K') + ";zwei;1;1;Stk;00000250;RG1;HWG1;;"};
  ASSERT_EQ(Load("l.001", File(lines, "\r\n", true)), 1);
  // The first short text is cut from 200 to 128 characters, and the surplus is thrown away. If it
  // spilled over, the second text, the price and the discount group would all be read one field
  // too late.
  EXPECT_EQ(Text("KurzText", "ART1"), std::string(128, 'K') + "\r\nzwei");
  EXPECT_FLOAT_EQ(Float("Preis", "ART1", 0, 0), 2.5f);
  EXPECT_EQ(HandleText("ArtikelInfo1", "ART1", 0, 3), "RG1");
}

TEST_F(DatanormTest, EmptyLineEndsTheFile) {
  std::vector<std::string> lines{Header4("010105"), "A;N;ART1;00;a;;0;0;St;0;;;;", "",
                                 "A;N;ART2;00;b;;0;0;St;0;;;;"};
  ASSERT_EQ(Load("e.001", File(lines, "\n", false)), 1);
  EXPECT_NE(H("ART1"), 0u);
  // ART2 stands behind the empty line and is not read.
  EXPECT_EQ(H("ART2"), 0u);
}

TEST_F(DatanormTest, FileSetLoadsTheGroupsFirst) {
  std::vector<std::string> header{Header4("010105")};
  std::vector<std::string> first = header, second = header, groups = header;
  first.insert(first.end(), kArticles4.begin(), kArticles4.end());
  second.push_back("A;N;ART9;00;Aus zwei;;0;0;St;00000100;RG1;HWG1;;");
  groups.insert(groups.end(), kGroups4.begin(), kGroups4.end());
  WriteAll(Path("DATA.001"), File(first, "\r\n", true));
  WriteAll(Path("DATA.002"), File(second, "\n", false));
  WriteAll(Path("DATA.wrg"), File(groups, "\r\n", false));
  WriteAll(Path("DATA.txt1"), "nicht dabei");
  WriteAll(Path("OTHER.001"), "nicht dabei");
  // The name is given in lower case but finds the files in upper case, and the result carries the
  // names as they are on disk.
  std::vector<std::string> files = DnImportFiles(Path("data.001"));
  // The group file comes first, then the numbered parts in order. A longer extension such as txt1
  // or another base name does not belong to the set.
  EXPECT_EQ(files, (std::vector<std::string>{Path("DATA.wrg"), Path("DATA.001"), Path("DATA.002")}));
  MatImportDatanormFiles(record_->RecordHandle(), Path("DATA.001").c_str(), 1);
  EXPECT_EQ(Text("StringTable", "WG_WG1"), "Warengruppe eins");
  EXPECT_EQ(Text("KurzText", "ART1"), "Größe Kurz1\r\nKurz2");
  EXPECT_EQ(H("ART9"), 0u);  // the entry point loads the named file with its groups, not ".002"
}

TEST_F(DatanormTest, PreviewOfTheHeader) {
  struct Case {
    std::string bytes;
    const char* date;
    const char* info;
  };
  const Case cases[] = {
      {Header4("311299", "Infotext") + "\r\n", "31.12.99", "Infotext"},
      {std::string(kHeader5) + "\r\n", "01.01.2005", "Info eins"},
      {"Unsinn\r\n", "??.??.??", "Keine DATANORM-Datei oder beschädigt"},
  };
  // The preview needs no record and keeps the year as the header writes it, two digits in version
  // 4 and four in version 5. Of the two version 5 infos it shows the first, and for an unknown
  // header it gives placeholder texts.
  for (const Case& c : cases) {
    WriteAll(Path("p.001"), c.bytes);
    std::string date, info;
    DnPreviewHeader(Path("p.001"), date, info);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(info, c.info);
  }
}

TEST_F(DatanormTest, ScriptCommandImports) {
  std::vector<std::string> lines{Header4("010105")};
  lines.insert(lines.end(), kArticles4.begin(), kArticles4.end());
  WriteAll(Path("dn.001"), File(lines, "\r\n", true));
  // The script names the file without a folder; both lie in the test folder.
  WriteAll(Path("s.txt"), "[MMD1]\r\n#importdn dn.001\r\n");
  MatImportTextFileFrom(0, Path("s.txt").c_str());
  EXPECT_EQ(Text("KurzText", "ART1"), "Größe Kurz1\r\nKurz2");
}

// An imported record is saved byte for byte as the stored files: DATANORM 4 from code page 850 and
// DATANORM 5 from 1252, written in the older format with its code pages.
TEST_F(DatanormTest, ImportedRecordsAreSavedByteForByte) {
  std::vector<std::string> v4{Header4("311299", "Info Text")};
  v4.insert(v4.end(), kGroups4.begin(), kGroups4.end());
  v4.insert(v4.end(), kArticles4.begin(), kArticles4.end());
  // The group text holds ½ and €. Both exist in code page 1252, while 850 has no euro sign, so a
  // mix-up of the pages shows in the saved bytes.
  const std::vector<std::string> v5{
      kHeader5,
      "A;N;ART5;Kurz eins;Kurz zwei;Stk;1;5;0000012345;RG5;HG5;WG5;MATCH5;;ALT5;;;;"
      "EAN5; ANB5 ;3;Gruppentext;7;LT5;4;;;;;",
      "S;HG5;;Haupt fünf ½ €;", "T;N;LT5;1;01;Langtext eins;"};
  struct Case {
    const char* name;
    std::string bytes;
    bool oem;
  } cases[] = {{"datanorm4", File(v4, "\r\n", true), true},
               {"datanorm5", File(v5, "\r\n", false, 1252), false}};
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    record_ = NewRecord("TEST");
    MatEnsureArticleTables();
    ASSERT_EQ(Load(std::string(c.name) + ".001", c.bytes, c.oem), 1) << c.name;
    record_->path = Path(std::string(c.name) + ".mmd");
    ASSERT_TRUE(record_->Save()) << c.name;
    // The expected files lie in the test data folder. A change to the import, to the order in
    // which tables are filled or to the writer can alter the bytes and make this fail.
    EXPECT_EQ(ReadAll(Path(std::string(c.name) + ".mmd")),
              ReadAll(std::string(MVK_TEST_DATA_DIR) + "/" + c.name + ".mmd"))
        << c.name;
  }
}

TEST_F(DatanormTest, DamagedFilesNeverCrash) {
  std::vector<std::string> lines{Header4("311299")};
  lines.insert(lines.end(), kGroups4.begin(), kGroups4.end());
  lines.insert(lines.end(), kArticles4.begin(), kArticles4.end());
  const std::string good = File(lines, "\r\n", true);
  // Many of the damaged files have no valid header and raise a message box. The host takes these,
  // so no real window waits for an answer.
  os::RecordingMessageBoxHost quiet;
  // Cuts the file after 0, 7, 14 and so on bytes, which ends it within the header, within fields
  // and between lines.
  for (size_t cut = 0; cut <= good.size(); cut += 7) Load("c.001", good.substr(0, cut));
  // The fixed seed gives the same damage in each run, so a crash can be repeated.
  std::mt19937 random(3);
  for (int round = 0; round < 200; ++round) {
    std::string junk = good;
    for (int n = 0; n < 10; ++n) junk[random() % junk.size()] = static_cast<char>(random() % 256);
    Load("c.001", junk);
  }
  // An article number of 1,048,576 characters, with no separator or line end behind it.
  Load("c.001", Header4("010105") + "\r\nA;N;" + std::string(1 << 20, 'z'));
  // The record is not reset between the loads, so ART1 remains from those that got far enough.
  EXPECT_NE(H("ART1"), 0u);
}

// An article's description rows fill one block of the record's memory: 4,095 rows of two columns.
TEST_F(DatanormTest, DescriptionRowsBeyondTheLimitAreReportedOnce) {
  std::vector<std::string> lines{kHeader5, "A;N;ART9;Kurz;;Stk;1;5;0000012345;;;;;;;;;;;;;;;;;;;;"};
  for (int n = 1; n <= 5000; ++n)
    lines.push_back("D;N;ART9;" + std::to_string(n) + ";T;;B" + std::to_string(n) + ";");
  lines.push_back("D;N;ART8;1;T;;B1;");
  ASSERT_EQ(Load("rows.001", File(lines, "\r\n", false, 1252), false), 1);
  // 905 rows are too many, yet there is one box for the article and not one for each row.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Zeile 3: Der Artikel ART9 hat 5000 Textzeilen, übernommen werden die ersten 4095.");
  EXPECT_EQ(MatGetRowCount(Table("DATANORM_D"), H("ART9")), 4095);
  // Rows count from 0, so the last one kept has index 4094 and holds the reference of the 4095th
  // line.
  EXPECT_EQ(HandleText("DATANORM_D", "ART9", 4094, 1), "B4095");
  EXPECT_EQ(MatGetRowCount(Table("DATANORM_D"), H("ART8")), 1) << "the next article is read as ever";
}

}  // namespace

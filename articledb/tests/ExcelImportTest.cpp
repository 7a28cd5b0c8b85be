/*
 * Tests the access to Excel workbooks and the two imports built on it, one for articles with their
 * groups and one for tables described in the sheet itself. Workbooks are built from maps of cells,
 * saved in the test folder and then opened or imported by path. The results are read from the
 * record's tables, the recorded message boxes or the workbook opened again. Cell maps count
 * columns and rows from 0, while SelectSheet counts sheets from 1. Where bytes on disk are
 * compared after using a file object, its block has ended first, so that closing is part of the
 * check.
 */
#include "MSExcel.h"
#include "MatArticles.h"
#include "MatExcelImport.h"
#include "MatTableTest.h"
#include "MatTextDatabase.h"
#include "office/Workbook.h"
#include "os/FileSystem.h"

#include <map>

namespace {

using Cells = std::map<std::pair<int, int>, office::Value>;  // (column, row) -> value

class ExcelTest : public MatTableTest {
 public:
  // A workbook of sheets given by their cells, saved at the path.
  void MakeWorkbook(const std::string& name, const std::vector<Cells>& sheets) {
    // A created book already has one sheet, named "Artikel" here, so the loop below adds sheets
    // from the second on.
    auto book = office::Workbook::Create("Artikel");
    for (size_t i = 1; i < sheets.size(); ++i) book->AddSheet();
    for (size_t i = 0; i < sheets.size(); ++i)
      for (const auto& [at, value] : sheets[i])
        book->GetSheet(static_cast<int>(i))->SetValue(at.first, at.second, value);
    ASSERT_TRUE(book->Save(Path(name)));
  }
};

// Column letters have no zero digit: Z is 25 and AA 26, ZZ is 701 and AAA 702, which is 26 + 26 *
// 26. Rows are passed from 0 and named from 1.
TEST_F(ExcelTest, CellNamesAndLineLengths) {
  struct Case {
    int column, row;
    const char* name;
  };
  const Case cases[] = {{0, 0, "A1"},   {25, 9, "Z10"},  {26, 0, "AA1"},  {51, 0, "AZ1"},
                        {52, 4, "BA5"}, {701, 0, "ZZ1"}, {702, 0, "AAA1"}};
  for (const Case& c : cases) EXPECT_EQ(CMSExcelFile::CellName(c.column, c.row), c.name);
  EXPECT_EQ(CMSExcelFile::MaxLineLength("ab\nabc"), 3);
  // Characters are counted, not bytes: the three umlauts take six bytes in UTF-8.
  EXPECT_EQ(CMSExcelFile::MaxLineLength("äöü\nx"), 3);
  EXPECT_EQ(CMSExcelFile::MaxLineLength(""), 0);
}

TEST_F(ExcelTest, CellTextsOfBothClasses) {
  MakeWorkbook("cells.xlsx", {{{{0, 0}, std::string("eins\nzwei\r\ndrei")}, {{1, 0}, 2.5}, {{2, 0}, 2.0}}});
  ASSERT_TRUE(std::filesystem::exists(Path("cells.xlsx")));
  const std::string before = ReadAll(Path("cells.xlsx"));
  {
    CMSExcelFile file;
    // The box text is evaluated only on failure, and the check for an empty list covers a failure
    // without a box.
    ASSERT_EQ(file.Open(Path("cells.xlsx"), CMSExcelFile::kExisted, nullptr, nullptr), 1)
        << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    EXPECT_EQ(file.GetFileName(), "cells.xlsx");
    ASSERT_EQ(file.SelectSheet(1), 1);
    std::string text;
    file.GetCellText(text, 0, 0);
    // A lone line feed becomes CR LF, while the CR LF already in the cell is not doubled.
    EXPECT_EQ(text, "eins\r\nzwei\r\ndrei");
    file.GetCellText(text, 1, 0);
    EXPECT_EQ(text, "2.5");
    file.GetCellText(text, 3, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(file.CountRows(0), 1);
    // A missing sheet gives 0 and a message box here, whereas FindSheetByName of the other class
    // returns -1.
    EXPECT_EQ(file.SelectSheetByName("Fehlt"), 0);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Eine Tabelle namens \"Fehlt\" existiert nicht!");
  }
  EXPECT_EQ(ReadAll(Path("cells.xlsx")), before);  // read, never written back

  CMSExcel2k excel;
  ASSERT_EQ(excel.Start(), 1);
  std::vector<office::VARIANT> args{office::COleVariant(Path("cells.xlsx"))};
  // This class is driven through dispatch calls by member number. Start has to come first, then
  // the opened book is attached to workbook, and the sheets are fetched from that.
  office::VARIANT book = excel.workbooks.InvokeHelper(682, office::DISPATCH_METHOD, args);
  excel.workbook.AttachDispatch(book.pdispVal);
  office::COleDispatchDriver sheets(excel.workbook.GetProperty(485).pdispVal);
  // The result is the sheet's position counted from 1. Upper and lower case matter, hence -1 for
  // "artikel".
  EXPECT_EQ(excel.FindSheetByName(sheets, "Artikel"), 1);
  EXPECT_EQ(excel.FindSheetByName(sheets, "artikel"), -1);
  CMSExcelSheet cursor;
  cursor.worksheet.AttachDispatch(excel.GetSheet(sheets, 1));
  std::string text;
  // With the same arguments 1, 0 the first class gave "2.5"; this one gives "2".
  excel.GetCellText(cursor, text, 1, 0);
  EXPECT_EQ(text, "2");
}

// Goes through a file that must exist, a new file, a new file from a template and an existing file
// that is replaced. The last step uses the file saved by the template step, so the order matters.
TEST_F(ExcelTest, OpenModes) {
  CMatFileException cause;
  CMSExcelFile missing;
  EXPECT_EQ(missing.Open(Path("fehlt.xlsx"), CMSExcelFile::kExisted, nullptr, &cause), 0);
  EXPECT_EQ(cause.m_cause, CMatFileException::fileNotFound);
  EXPECT_FALSE(missing.application);  // the program was not started
  EXPECT_TRUE(boxes_.boxes.empty());

  CMSExcelFile fresh;
  ASSERT_EQ(fresh.Open(Path("neu.xlsx"), CMSExcelFile::kOpen, nullptr, &cause), 1);
  // Open succeeds for a file that does not exist yet, but no workbook is open at this point, so
  // closing leaves no file behind.
  EXPECT_FALSE(fresh.flags & CMSExcelFile::kWorkbookOpen);
  fresh.Close();
  EXPECT_FALSE(std::filesystem::exists(Path("neu.xlsx")));

  MakeWorkbook("vorlage.xlsx", {{{{0, 0}, std::string("Kopf")}}});
  const std::string templateBytes = ReadAll(Path("vorlage.xlsx"));
  {
    CMSExcelFile made;
    // The third argument names the template. The book is saved under the first path once the block
    // ends, and the template must keep its bytes.
    ASSERT_EQ(made.Open(Path("aus_vorlage.xlsx"), CMSExcelFile::kOpen, Path("vorlage.xlsx").c_str(), &cause),
              1);
    ASSERT_EQ(made.SelectSheet(1), 1);
    EXPECT_EQ(made.SetValue("Wert", 0, 1), 1);
    // Answered with No: the open workbook stays.
    boxes_.Answer(os::IDNO);
    // With a workbook open, NewFromTemplate asks first. No still gives 1 and keeps the book, which
    // is why "Wert" must be in the saved file.
    EXPECT_EQ(made.NewFromTemplate(Path("vorlage.xlsx")), 1);
  }
  EXPECT_EQ(ReadAll(Path("vorlage.xlsx")), templateBytes);
  auto saved = office::Workbook::Open(Path("aus_vorlage.xlsx"));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(office::ToText(saved->GetSheet(0)->GetValue(0, 1)), "Wert");

  // An existing file opened with 0x1 without 0x10 is replaced.
  CMSExcelFile replace;
  ASSERT_EQ(replace.Open(Path("aus_vorlage.xlsx"), CMSExcelFile::kOpen, nullptr, &cause), 1);
  // The old file is gone right after Open, while the object is still alive.
  EXPECT_FALSE(std::filesystem::exists(Path("aus_vorlage.xlsx")));
}

TEST_F(ExcelTest, AutoFitAndWindow) {
  MakeWorkbook("fit.xlsx", {{{{0, 0}, std::string("ab\nabc")}, {{1, 0}, std::string("x")}}});
  {
    CMSExcelFile file;
    // kWorkbookWanted keeps the existing file, which kOpen alone would replace.
    ASSERT_EQ(
        file.Open(Path("fit.xlsx"), CMSExcelFile::kOpen | CMSExcelFile::kWorkbookWanted, nullptr, nullptr),
        1);
    ASSERT_EQ(file.SelectSheet(1), 1);
    // The longest line has 3 characters in column 0 and 1 in column 1, and row 0 holds two lines
    // at most. Expected below are a width of 16.5, then the 10.0 passed in here, and a height of
    // 24.0, twice the 12.0 passed in.
    EXPECT_EQ(file.AutoFit(0, 2, 0, 1, 15.0, 10.0, 12.0, 5.0), 1);
    EXPECT_EQ(file.HideExcel(), 0);  // already hidden
    EXPECT_EQ(file.ShowExcel(), 1);
    EXPECT_EQ(file.HideExcel(), 1);
  }
  auto saved = office::Workbook::Open(Path("fit.xlsx"));
  ASSERT_NE(saved, nullptr);
  EXPECT_DOUBLE_EQ(saved->GetSheet(0)->GetColumnWidth(0), 16.5);
  EXPECT_DOUBLE_EQ(saved->GetSheet(0)->GetColumnWidth(1), 10.0);
  EXPECT_DOUBLE_EQ(saved->GetSheet(0)->GetRowHeight(0), 24.0);
}

// The article workbook: sheet 1 articles, 2 main groups, 3 product groups, 4 discount groups.
std::vector<Cells> ArticleBook() {
  // Row 1 is the header: "data" marks it, column 5 carries the currency, and the languages start
  // at 13 and 16 with three columns each, two for the short text and one for the long text.
  // Articles follow from row 2. NACH10 stands in row 13 after ten empty rows, 3 to 12, and NACH11
  // in row 25 after eleven, 14 to 24.
  Cells articles{{{0, 1}, std::string("data")},
                 {{5, 1}, std::string("EUR")},
                 {{13, 1}, std::string("DEFAULT")},
                 {{16, 1}, std::string("en")},
                 {{0, 2}, 4711.0},
                 {{1, 2}, std::string("ALT1")},
                 {{2, 2}, 0.0},
                 {{3, 2}, 100.0},
                 {{4, 2}, std::string("Stk")},
                 {{5, 2}, 12.5},
                 {{6, 2}, std::string("RG1")},
                 {{7, 2}, std::string("H1")},
                 {{8, 2}, std::string("W1")},
                 {{9, 2}, std::string("ANB")},
                 {{10, 2}, std::string("6")},
                 {{11, 2}, std::string("S. 12")},
                 {{13, 2}, std::string("Kurz eins")},
                 {{14, 2}, std::string("Kurz zwei")},
                 {{15, 2}, std::string("Lang\nText<br>Ende")},
                 {{16, 2}, std::string("Short")},
                 {{18, 2}, std::string("Long")},
                 {{0, 13}, std::string("NACH10")},
                 {{5, 13}, std::string("3,5")},
                 {{0, 25}, std::string("NACH11")}};
  Cells mainGroups{{{0, 1}, std::string("data")},  {{1, 1}, std::string("DEFAULT")},
                   {{2, 1}, std::string("en")},    {{0, 2}, std::string("H1")},
                   {{1, 2}, std::string("Haupt")}, {{2, 2}, std::string("Main")}};
  // This header sits one row lower and is written with capitals, so the import has to search for
  // it and ignore case.
  Cells groups{{{0, 2}, std::string("Data")},
               {{1, 2}, std::string("Default")},
               {{0, 3}, std::string("W1")},
               {{1, 3}, std::string("Waren")}};
  Cells discounts{{{0, 1}, std::string("data")},
                  {{1, 1}, std::string("DEFAULT")},
                  {{0, 2}, std::string("RG1")},
                  {{1, 2}, std::string("Rabatt")}};
  return {articles, mainGroups, groups, discounts};
}

TEST_F(ExcelTest, ArticleWorkbookFillsTheArticleTables) {
  NewRecord("TEST");
  MatEnsureArticleTables();
  MakeWorkbook("artikel.xlsx", ArticleBook());
  const std::string before = ReadAll(Path("artikel.xlsx"));
  MatImportExcelFile(Path("artikel.xlsx").c_str());
  // The box text is streamed only when the check fails, so there is at least one box to read.
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
  EXPECT_EQ(ReadAll(Path("artikel.xlsx")), before);
  EXPECT_EQ(Text("StringTable", "WAEHRUNG"), "EUR");
  // Group codes are stored with a prefix, H1 as HWG_H1 and W1 as WG_W1, while the discount group
  // keeps its plain code RG1.
  EXPECT_EQ(Text("StringTable", "HWG_H1"), "Haupt");
  EXPECT_EQ(Text("StringTable.EN", "HWG_H1"), "Main");
  EXPECT_EQ(Text("StringTable", "WG_W1"), "Waren");
  EXPECT_EQ(Text("StringTable", "RG1"), "Rabatt");
  EXPECT_EQ(Number("Rabattgruppen", "RG1", 0, 0), 2u);
  EXPECT_EQ(Text("Rabattgruppen", "RG1", 0, 2), "Rabatt");
  EXPECT_NE(H("4711"), 0u);  // a whole number is stored without decimals
  EXPECT_EQ(HandleText("AlternativNr", "4711", 0, 0), "ALT1");
  EXPECT_EQ(Number("ArtikelInfo1", "4711", 0, 0), 1u);
  EXPECT_EQ(Number("ArtikelInfo1", "4711", 0, 1), 100u);
  EXPECT_EQ(HandleText("ArtikelInfo1", "4711", 0, 2), "Stk");
  EXPECT_EQ(HandleText("ArtikelInfo1", "4711", 0, 3), "RG1");
  EXPECT_EQ(Number("ArtikelInfo1", "4711", 0, 5), 6u);
  float price = 0;
  MatGetValueFloat(price, Table("Preis"), H("4711"), 0, 0);
  EXPECT_FLOAT_EQ(price, 12.5f);
  EXPECT_EQ(HandleText("ArtikelInfo2", "4711", 0, 1), "HWG_H1");
  EXPECT_EQ(HandleText("ArtikelInfo2", "4711", 0, 4), "WG_W1");
  EXPECT_EQ(HandleText("ArtikelInfo2", "4711", 0, 3), "ANB");
  EXPECT_EQ(Text("ArtikelInfo2", "4711", 0, 5), "S. 12");
  EXPECT_EQ(Text("KurzText", "4711"), "Kurz eins\r\nKurz zwei");
  // Both the line feed and the <br> of the cell become CR LF.
  EXPECT_EQ(Text("GesammtText", "4711"), "Lang\r\nText\r\nEnde");
  EXPECT_EQ(Text("KurzText.en", "4711"), "Short");
  EXPECT_EQ(Text("GesammtText.en", "4711"), "Long");
  EXPECT_EQ(MatHasKey(Table("HauptWarenGruppen.HWG_H1.WG_W1"), H("4711")), MAT_OK);
  // Ten empty rows do not end the articles, eleven do.
  EXPECT_NE(H("NACH10"), 0u);
  // The cell holds the text "3,5", so a decimal comma has to be understood as well as a numeric
  // cell.
  MatGetValueFloat(price, Table("Preis"), H("NACH10"), 0, 0);
  EXPECT_FLOAT_EQ(price, 3.5f);
  EXPECT_EQ(H("NACH11"), 0u);
}

// The outcome shows the order of the import: main groups, product groups, discount groups,
// articles. A broken main group sheet stops it before "Waren" is stored, a broken discount sheet
// after that. The articles come last, so 4711 is missing in each case.
TEST_F(ExcelTest, MissingDataRowsStopTheImport) {
  struct Case {
    int sheet;  // 0-based sheet whose "data" row is broken
    int row;    // -1: removed
    const char* message;
    bool groupsKept;
  };
  const Case cases[] = {
      {1, 0, "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden in der Hauptwarengruppentabelle!",
       false},
      {3, -1, "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden in der Rabattgruppentabelle!", true},
      {0, -1, "Eine Zeile mit Spalte(0) = 'data' wurde nicht gefunden!", true},
  };
  for (const Case& c : cases) {
    MatFrame::Get().Clear();
    // The boxes of the previous case would break the check for exactly one box.
    boxes_.boxes.clear();
    NewRecord("TEST");
    MatEnsureArticleTables();
    std::vector<Cells> book = ArticleBook();
    Cells& sheet = book[static_cast<size_t>(c.sheet)];
    // Erasing invalidates the iterator, so the loop continues with the one that erase returns and
    // advances only when nothing was removed.
    for (auto it = sheet.begin(); it != sheet.end();) {
      if (it->first.first == 0 && office::ToText(it->second).size() == 4 &&
          os::EqualNoCase(office::ToText(it->second), "data"))
        it = sheet.erase(it);
      else
        ++it;
    }
    // A header in row 0 counts as missing. The first case moves it there, the others leave it out.
    if (c.row >= 0) sheet[{0, c.row}] = std::string("data");
    MakeWorkbook("kaputt.xlsx", book);
    MatImportExcelFile(Path("kaputt.xlsx").c_str());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, c.message);
    EXPECT_EQ(Text("StringTable", "WG_W1") == "Waren", c.groupsKept);
    EXPECT_EQ(H("4711"), 0u);
  }
}

TEST_F(ExcelTest, ReadOnlyRecordImportsNothing) {
  CMatDatenSatz* record = NewRecord("TEST", "ro.mmd");
  MatEnsureArticleTables();
  WriteAll(record->path, "");
  std::filesystem::permissions(record->path, std::filesystem::perms::owner_read);
  MakeWorkbook("artikel.xlsx", ArticleBook());
  MatImportExcelFile(Path("artikel.xlsx").c_str());
  // Only the first box is compared; how many there are is left open.
  ASSERT_FALSE(boxes_.boxes.empty());
  EXPECT_EQ(boxes_.boxes[0].text, "Aktueller Datensatz ist schreibgeschützt");
  EXPECT_EQ(H("4711"), 0u);
}

// Column 0 holds keywords. MMTB opens a table by name and type. The second MMTB comes before the
// first is closed, so Sub becomes a child of Werte. Rows with an empty column 1 continue the key
// above, which gives s three rows, the last without a float. Ende_MMTB closes the innermost open
// table. Ende stops the reading, so Danach must not be created.
Cells TableSheet(const std::string& id) {
  Cells c;
  auto put = [&](int column, int row, office::Value v) { c[{column, row}] = std::move(v); };
  put(0, 1, std::string("HerstellerID"));
  put(1, 1, id);
  put(0, 2, std::string("MMTB"));
  put(1, 2, std::string("Werte"));
  put(2, 2, std::string("Int"));
  put(3, 2, std::string("2"));
  put(1, 3, std::string("a"));
  // An Int cell may hold an expression: "2*3" is stored as 6.
  put(2, 3, std::string("2*3"));
  put(3, 3, 4.0);
  // The key a for the second time. The message names row 4, so it counts from 0 as the map does.
  put(1, 4, std::string("a"));
  put(0, 5, std::string("MMTB"));
  put(1, 5, std::string("Sub"));
  put(2, 5, std::string("Struct"));
  put(3, 5, std::string("1"));
  put(0, 6, std::string("StrucDef"));
  put(2, 6, std::string("Hdl"));
  put(3, 6, std::string("Float"));
  put(1, 7, std::string("s"));
  put(2, 7, std::string("h1"));
  put(3, 7, std::string("1,5"));
  put(2, 8, std::string("h2"));
  put(3, 8, 2.5);
  put(2, 9, std::string("h3"));
  put(0, 10, std::string("Ende_MMTB"));
  // Sub is closed by now, so the comment belongs to Werte.
  put(0, 11, std::string("Comment"));
  put(1, 11, std::string("Kommentar"));
  put(0, 12, std::string("Ende_MMTB"));
  put(0, 13, std::string("Ende"));
  put(0, 14, std::string("MMTB"));
  put(1, 14, std::string("Danach"));
  put(2, 14, std::string("Void"));
  return c;
}

TEST_F(ExcelTest, TableSheet) {
  NewRecord("TEST");
  MakeWorkbook("tabellen.xlsx", {TableSheet("TEST")});
  const std::string before = ReadAll(Path("tabellen.xlsx"));
  MatImportTableSheet(Path("tabellen.xlsx").c_str());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "In der Tabelle (*Werte*) wird der Handle:(*a*) mehrfach eingelesen (Zeile #4)");
  EXPECT_EQ(ReadAll(Path("tabellen.xlsx")), before);
  // The two values stand side by side in the sheet but become rows 0 and 1 of the key.
  EXPECT_EQ(Number("Werte", "a", 0, 0), 6u);
  EXPECT_EQ(Number("Werte", "a", 1, 0), 4u);
  EXPECT_STREQ(MatGetTableComment(Table("Werte")), "Kommentar");
  CMatTableBody* sub = Table("Werte.Sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(MatGetRowCount(sub, H("s")), 3);
  EXPECT_EQ(HandleText("Werte.Sub", "s", 2, 0), "h3");
  float f = 0;
  MatGetValueFloat(f, sub, H("s"), 0, 1);
  EXPECT_FLOAT_EQ(f, 1.5f);
  EXPECT_EQ(Table("Danach"), nullptr);
  // Type names ignore case, and an unknown name gives MAT_VOID.
  EXPECT_EQ(TableTypeFromName("uNiStRiNg"), MAT_UNISTRING);
  EXPECT_EQ(TableTypeFromName("Unsinn"), MAT_VOID);
}

// The id in the sheet has to match the current record. It is checked before a table is created, so
// Werte must not exist afterwards.
TEST_F(ExcelTest, TableSheetOfAnotherManufacturer) {
  NewRecord("TEST");
  MakeWorkbook("fremd.xlsx", {TableSheet("ABCD")});
  MatImportTableSheet(Path("fremd.xlsx").c_str());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(
      boxes_.boxes[0].text,
      "Hersteller ID passt nicht mit aktuellen Satz.\nMMD=TEST, Excel=ABCD\nDas Laden wird nicht forgesetzt");
  EXPECT_EQ(Table("Werte"), nullptr);
}

TEST_F(ExcelTest, ScriptImportsWorkbook) {
  NewRecord("TEST");
  MatEnsureArticleTables();
  MakeWorkbook("artikel.xlsx", ArticleBook());
  // The script names the workbook without a folder; both files lie in the test folder.
  WriteAll(Path("s.txt"), "[MMD1]\r\n#importxls artikel.xlsx\r\n");
  MatImportTextFileFrom(0, Path("s.txt").c_str());
  EXPECT_EQ(Text("KurzText", "4711"), "Kurz eins\r\nKurz zwei");
}

// The test passes when the calls return. It asks for some message in the end, not for a certain
// one per file.
TEST_F(ExcelTest, DamagedWorkbooksNeverCrash) {
  NewRecord("TEST");
  MatEnsureArticleTables();
  WriteAll(Path("junk.xlsx"), std::string(3000, '\x17'));
  // Collects the message boxes in place of the fixture's recorder, since their number is not
  // fixed.
  os::RecordingMessageBoxHost quiet;
  MatImportExcelFile(Path("junk.xlsx").c_str());
  MatImportTableSheet(Path("junk.xlsx").c_str());
  MakeWorkbook("ok.xlsx", ArticleBook());
  std::string bytes = ReadAll(Path("ok.xlsx"));
  // The cuts leave nothing, a third, half, and all but the last ten bytes. An xlsx file is a zip
  // archive that ends with a directory record of at least 22 bytes, so even the last cut damages
  // it.
  for (size_t cut : {size_t{0}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 10}) {
    WriteAll(Path("cut.xlsx"), bytes.substr(0, cut));
    MatImportExcelFile(Path("cut.xlsx").c_str());
    MatImportTableSheet(Path("cut.xlsx").c_str());
  }
  EXPECT_FALSE(quiet.boxes.empty());
}

}  // namespace

#include "ExcelListExport.h"

#include "../../platform/office/tests/TestFiles.h"
#include "ExportTemplates.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Controls.h"

#include <gtest/gtest.h>

using export_test::FormatLayout;
using export_test::Rows;

namespace {

std::unique_ptr<CExcelRow> DataRow(int pos, const std::string& text, double amount) {
  auto row = std::make_unique<CExcelRow>();
  row->append(std::make_unique<CExcelCell>("POS", pos));
  row->append(std::make_unique<CExcelCell>("text", text));
  row->append(std::make_unique<CExcelCell>("Menge", amount));
  row->append(std::make_unique<CExcelCell>("Einheit", "Stk"));
  return row;
}

class ListExport : public ::testing::Test {
 protected:
  bool Export(CExcelRowArray& rows, const FormatLayout& layout, int& pages, bool append = false,
              CExcelProjectInfo* project = nullptr, ui::CProgressCtrl* progress = nullptr) {
    export_test::WriteFormatTemplate(format_, layout);
    CExcelListExport exporter;
    return exporter.doExport(rows, output_, "Liste", format_, empty_, pages, project, progress, append);
  }
  std::unique_ptr<office::Workbook> Result() { return office::Workbook::Open(output_); }

  office_test::TempDir dir_;
  std::string format_ = dir_.File("VorlageStuecklisteFormat.xlt");
  std::string empty_ = export_test::WriteOutputTemplate(dir_.File("VorlageLeer.xlt"));
  std::string output_ = dir_.File("liste.xls");
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST(ExcelRow, AppendReplacesByIdentifierWithoutCase) {
  CExcelRow row;
  row.append(std::make_unique<CExcelCell>("Menge", 2));
  row.append(std::make_unique<CExcelCell>("Text", "a\nb\nc"));
  row.append(std::make_unique<CExcelCell>("MENGE", 2.5));
  row.append(std::make_unique<CExcelCell>("text", ""));  // an empty cell changes nothing
  ASSERT_EQ(row.size(), 2u);
  double d = 0;
  EXPECT_TRUE(row[0]->GetDouble(d));
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(row[0]->GetIdentifier(), "MENGE");
  int i = 0;
  EXPECT_FALSE(row[0]->GetInt(i));
  EXPECT_EQ(row.GetLineCount(), 3);
  EXPECT_EQ(CExcelCell("x", "").GetKind(), CExcelCell::kEmpty);
}

TEST(ExcelRow, SplitKeepsLinesThatFit) {
  CExcelRow row;
  row.append(std::make_unique<CExcelCell>("a", "1\n2\n3\n4\n5"));
  row.append(std::make_unique<CExcelCell>("b", "kurz"));
  row.append(std::make_unique<CExcelCell>("c", 4));
  row.append(std::make_unique<CExcelCell>("d", "x\ny\n"));  // nothing follows the cut: not cut
  auto rest = row.Split(2);
  std::string text;
  ASSERT_TRUE(row[0]->GetText(text));
  EXPECT_EQ(text, "1\n2");
  ASSERT_TRUE((*rest)[0]->GetText(text));
  EXPECT_EQ(text, "3\n4\n5");
  ASSERT_TRUE((*rest)[1]->GetText(text));
  EXPECT_EQ(text, " ");
  EXPECT_EQ((*rest)[2]->GetKind(), CExcelCell::kEmpty);
  EXPECT_EQ((*rest)[2]->GetIdentifier(), "c");
  ASSERT_TRUE((*rest)[3]->GetText(text));
  EXPECT_EQ(text, " ");
  ASSERT_TRUE(row[3]->GetText(text));
  EXPECT_EQ(text, "x\ny\n");
}

TEST_F(ListExport, RowThatDoesNotFitContinuesOnTheNextPage) {
  CExcelRowArray rows;
  rows.push_back(DataRow(1, "eins", 1));
  rows.push_back(DataRow(2, "zwei", 2));
  rows.push_back(DataRow(3, "a\nb\nc\nd\ne\nf\ng", 3.5));
  int pages = 1;
  CExcelProjectInfo project{"P-7", "Schule", "14.12.2026"};
  FormatLayout layout;
  layout.variables[1] = 4.0;
  layout.identifiers.push_back(std::string("EINHEIT"));
  layout.defaults.push_back(std::string(""));
  ASSERT_TRUE(Export(rows, layout, pages, false, &project));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(rows.size(), 4u);  // the continuation row belongs to the array
  auto book = Result();
  ASSERT_TRUE(book);
  office::Worksheet* sheet = book->FindSheet("Liste");
  ASSERT_TRUE(sheet);
  const std::vector<std::string> expected = {
      "30: Projekt P-7: Schule|||",  // header of page 1 with the project filled in
      "16: Kopf1|am 14.12.2026||",
      "12.75: 1|eins|1|Stk",
      "12.75: 2|zwei|2|Stk",
      "38.25: 3|a\nb\nc|3.5|Stk",  // three lines fit
      "18: Fuss|||",
      "20: KopfN|||",
      "51: |d\ne\nf\ng|| ",  // the other four; " " in the other text column, the numbers empty
      "76.5: |||",           // filler: the six rows left of page 2
      "18: Fuss|||",
  };
  EXPECT_EQ(Rows(*sheet, 4), expected);
  EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(0), 10);
  EXPECT_DOUBLE_EQ(sheet->GetColumnWidth(2), 12);
  ASSERT_EQ(sheet->MergedRanges().size(), 1u);
  EXPECT_TRUE(book->GetFormat(sheet->GetStyle(1, 2)).alignment.wrap);  // the template data row's format
  const char* script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(open(sys.argv[1], 'rb'))['Liste']\n"
      "print(repr(ws['B8'].value), ws.row_dimensions[8].height, ws['B3'].border.left.style)\n";
  EXPECT_EQ(office_test::Python(dir_, script, output_), "'d\\ne\\nf\\ng' 51.0 thin\n");
}

TEST_F(ListExport, WithoutPagingOnePageAndOneFooter) {
  FormatLayout layout;
  layout.variables[4] = 0.0;  // C9
  CExcelRowArray rows;
  rows.push_back(DataRow(1, "a\nb\nc\nd\ne\nf\ng", 1));
  rows.push_back(DataRow(2, "zwei", 2));
  int pages = 1;
  ASSERT_TRUE(Export(rows, layout, pages));
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(rows.size(), 2u);
  auto book = Result();
  const std::vector<std::string> expected = {"30: Projekt $PROJ_NR: $proj_na||", "16: Kopf1|am $Proj_Da|",
                                             "89.25: 1|a\nb\nc\nd\ne\nf\ng|1", "12.75: 2|zwei|2",
                                             "18: Fuss||"};
  EXPECT_EQ(Rows(*book->GetSheet(0), 3), expected);
}

TEST_F(ListExport, ProgressBarRunsFromLayoutToTheLastRow) {
  ui::CWnd owner;
  owner.CreateEx(0, "Frame", "", ui::WS_POPUP, ui::RECT{0, 0, 300, 100}, nullptr, 0);
  ui::CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::RECT{0, 0, 200, 20}, &owner, 1));
  CExcelRowArray rows;
  for (int i = 1; i <= 3; ++i) rows.push_back(DataRow(i, "Zeile", i));
  int pages = 1;
  ASSERT_TRUE(Export(rows, FormatLayout{}, pages, false, nullptr, &bar));
  // Range 0 to rows + 10: ten steps for opening and layout, one per row.
  EXPECT_EQ(bar.GetPos(), 13);
  owner.DestroyWindow();
}

TEST_F(ListExport, WithoutFooterSheetNoFootersNoFillers) {
  FormatLayout layout;
  layout.footer = false;
  layout.variables[4] = 2.0;
  CExcelRowArray rows;
  for (int i = 1; i <= 3; ++i) rows.push_back(DataRow(i, "t", i));
  int pages = 1;
  ASSERT_TRUE(Export(rows, layout, pages));
  auto book = Result();
  const std::vector<std::string> expected = {"30: Projekt $PROJ_NR: $proj_na||",
                                             "16: Kopf1|am $Proj_Da|",
                                             "12.75: 1|t|1",
                                             "12.75: 2|t|2",
                                             "20: KopfN||",
                                             "12.75: 3|t|3"};
  EXPECT_EQ(Rows(*book->GetSheet(0), 3), expected);
}

TEST_F(ListExport, ColumnWithoutCellKeepsTheTemplateContent) {
  FormatLayout layout;
  layout.variables[1] = 4.0;
  layout.identifiers.push_back(std::string("Bemerkung"));
  layout.defaults = {std::string(""), std::string(""), std::string(""), std::string("siehe Plan")};
  CExcelRowArray rows;
  rows.push_back(DataRow(1, "", 1));  // an empty text is an empty cell: written empty
  auto blank = std::make_unique<CExcelRow>();
  blank->m_blankRow = true;
  rows.push_back(std::move(blank));
  int pages = 1;
  ASSERT_TRUE(Export(rows, layout, pages));
  auto book = Result();
  EXPECT_EQ(Rows(*book->GetSheet(0), 4, 3)[2], "12.75: 1||1|siehe Plan");
  EXPECT_EQ(Rows(*book->GetSheet(0), 4, 3)[3], "12.75: |||");
}

TEST_F(ListExport, LayoutErrorsEndTheExport) {
  const struct {
    const char* what;
    int variable;  // index into the variables, -1 for the identifiers
    office::Value value;
    std::string message;
  } cases[] = {
      {"C5 = 0", 1, 0.0, "please enter a valid value >= 1 into \"Number of printable columns\""},
      {"C5 beyond the sheet", 1, 1e9, "please enter a valid value >= 1 into \"Number of printable columns\""},
      {"C7 beyond the sheet", 2, 5e6,
       "please enter a valid value >= 0 into \"Number of rows in the header from page 1\""},
      {"C4 text", 0, std::string("eins"),
       "please enter a valid value >= 0 into \"Number of lines of the footer\""},
      {"C10 empty", 5, office::Value{},
       "please enter a valid value >= 0 into \"Number of printable rows from page 2 and the following "
       "pages\""},
      {"D4 number", -1, 5.0,
       "Cell \"D4\" from table \"SpaltenInhalt\" has an invalid format. Must be text.\n"},
  };
  for (const auto& c : cases) {
    FormatLayout layout;
    if (c.variable >= 0) {
      layout.variables[static_cast<size_t>(c.variable)] = c.value;
    } else {
      layout.identifiers[1] = c.value;
    }
    boxes_.boxes.clear();
    CExcelRowArray rows;
    rows.push_back(DataRow(1, "x", 1));
    int pages = 1;
    EXPECT_FALSE(Export(rows, layout, pages)) << c.what;
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.message) << c.what;
    EXPECT_EQ(boxes_.boxes[0].Icon(), os::MB_ICONERROR) << c.what;
    EXPECT_FALSE(os::FileExists(output_)) << c.what;
    EXPECT_EQ(pages, 1) << c.what;
  }
}

TEST_F(ListExport, AppendContinuesThePreviousOutput) {
  CExcelRowArray first;
  first.push_back(DataRow(1, "erste", 1));
  int pages = 1;
  ASSERT_TRUE(Export(first, FormatLayout{}, pages, true));
  EXPECT_EQ(pages, 2);
  CExcelRowArray second;
  auto sheetRow = std::make_unique<CExcelRow>();
  sheetRow->m_newSheet = true;
  sheetRow->m_sheetName = "Zweiter Teil mit einem sehr langen Namen";
  second.push_back(std::move(sheetRow));
  second.push_back(DataRow(2, "zweite", 2));
  ASSERT_TRUE(Export(second, FormatLayout{}, pages, true));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(pages, 3);
  auto book = Result();
  office::Worksheet* kept = book->FindSheet("Liste");
  ASSERT_TRUE(kept);
  EXPECT_EQ(office::ToText(kept->GetValue(1, 2)), "erste");
  office::Worksheet* added = book->FindSheet("Zweiter Teil mit einem sehr lan");
  ASSERT_TRUE(added);
  EXPECT_EQ(office::ToText(added->GetValue(0, 1)), "Kopf1");
  EXPECT_TRUE(office::IsEmpty(added->GetValue(1, 2)));  // the row below the header stays empty
  EXPECT_EQ(office::ToText(added->GetValue(1, 3)), "zweite");
}

TEST_F(ListExport, RefusedSheetNameAndMissingTemplates) {
  CExcelRowArray rows;
  rows.push_back(DataRow(1, "x", 1));
  int pages = 1;
  export_test::WriteFormatTemplate(format_, FormatLayout{});
  {
    CExcelListExport exporter;
    EXPECT_FALSE(exporter.doExport(rows, output_, "a/b", format_, empty_, pages, nullptr, nullptr, false));
  }
  {
    CExcelListExport exporter;
    EXPECT_FALSE(exporter.doExport(rows, output_, "Liste", dir_.File("fehlt.xlt"), empty_, pages, nullptr,
                                   nullptr, false));
  }
  {
    CExcelListExport exporter;
    const std::string legacy = dir_.File("alt.xlt");
    std::ofstream(legacy) << "\xD0\xCF\x11\xE0 not a workbook";
    EXPECT_FALSE(exporter.doExport(rows, output_, "Liste", format_, legacy, pages, nullptr, nullptr, false));
  }
  ASSERT_EQ(boxes_.boxes.size(), 3u);
  EXPECT_EQ(boxes_.boxes[0].text, "Couldn't access output table!");
  EXPECT_EQ(boxes_.boxes[1].text,
            "Die Formatvorlage \"" + dir_.File("fehlt.xlt") + "\" konnte nicht geöffnet werden..");
  EXPECT_EQ(boxes_.boxes[2].text,
            "Die Vorlage \"" + dir_.File("alt.xlt") + "\" konnte nicht geöffnet werden..");
  EXPECT_FALSE(os::FileExists(output_));
}

TEST_F(ListExport, FailedSaveKeepsThePreviousFile) {
  CExcelRowArray rows;
  rows.push_back(DataRow(1, "x", 1));
  int pages = 1;
  ASSERT_TRUE(Export(rows, FormatLayout{}, pages));
  const std::string before = office_test::ReadAll(output_);
  // A folder that does not exist: nothing to keep, the save's own message.
  const std::string nowhere = dir_.File("fehlt/liste.xls");
  {
    CExcelListExport exporter;
    EXPECT_FALSE(exporter.doExport(rows, nowhere, "Liste", format_, empty_, pages, nullptr, nullptr, false));
  }
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Speichern der Excel-Datei \"" + nowhere + "\" fehlgeschlagen...");
  // A folder that refuses writes: the old file stays as it was.
  office_test::TempDir locked;
  const std::string out = locked.File("liste.xls");
  std::ofstream(out) << before;
  if (!locked.SetWritable(false)) GTEST_SKIP() << "a folder cannot be made read-only here";
  boxes_.boxes.clear();
  {
    CExcelListExport exporter;
    EXPECT_FALSE(exporter.doExport(rows, out, "Liste", format_, empty_, pages, nullptr, nullptr, false));
  }
  locked.SetWritable(true);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Die Datei \"" + out +
                "\" ist in Excel noch offen.\nBitte schliessen Sie die Datei oder speichern "
                "Sie\nsie unter einem anderen Namen.");
  EXPECT_EQ(office_test::ReadAll(out), before);
}

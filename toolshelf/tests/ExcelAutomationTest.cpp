#include "ExcelAutomation.h"

#include "../../platform/office/tests/TestFiles.h"
#include "office/Workbook.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

TEST(IndexToString, CellNames) {
  const struct {
    long col, row;
    const char* name;
  } cases[] = {{0, 0, "A1"},   {25, 9, "Z10"}, {26, 0, "AA1"},  {27, 4, "AB5"},
               {51, 0, "AZ1"}, {52, 0, "BA1"}, {701, 0, "ZZ1"}, {25, 0, "Z1"}};
  for (const auto& c : cases) EXPECT_EQ(CWorksheet::IndexToString(c.col, c.row), c.name) << c.col;
}

TEST(EmptyHolders, DoNothingAndAnswerEmpty) {
  CWorksheet sheet;
  VARIANT value;
  value.vt = office::VT_R8;
  sheet.GetValueAt(value, 2, 3);
  EXPECT_EQ(value.vt, office::VT_EMPTY);
  sheet.SetValueAt(COleVariant(1.0), 2, 3);
  EXPECT_EQ(sheet.GetWidth(1), 0.0);
  EXPECT_EQ(sheet.GetHeight(1), 0.0);
  EXPECT_EQ(sheet.SetWidth(5, 1), 1);
  EXPECT_EQ(sheet.SetHeight(5, 1), 1);
  EXPECT_EQ(sheet.Copy(0, 0, 2, 2), 1);
  EXPECT_EQ(sheet.Paste(0, 0), 1);
  sheet.SetName("Liste");
  EXPECT_EQ(sheet.GetName(), "Liste");  // remembered even while empty
  CWorksheets sheets;
  EXPECT_EQ(sheets.GetItem(std::string("Liste")), nullptr);
  EXPECT_EQ(sheets.GetCount(), 0);
  CWorkbook book;
  EXPECT_FALSE(book.Close("x.xlsx", CWorkbook::m_covTRUE, CWorkbook::m_covFALSE));
  CMSExcel2k never;  // destroyed without ever running: no call
}

class ExcelAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    auto book = office::Workbook::Create("Erste");
    book->AddSheet()->SetName("Zweite");
    book->GetSheet(0)->SetValue(1, 1, std::string("B2"));
    book->GetSheet(0)->SetColumnWidth(1, 22);
    book->GetSheet(0)->SetRowHeight(2, 33);
    templ_ = dir_.File("vorlage.xlt");
    ASSERT_TRUE(book->Save(templ_));
    ASSERT_EQ(excel_.RunMSExcel(), 1);
    workbook_ = excel_.m_workbooks.Add(COleVariant(templ_));
    ASSERT_TRUE(workbook_);
    sheets_ = workbook_.GetWorksheets();
    ASSERT_TRUE(sheets_);
  }

  office_test::TempDir dir_;
  std::string templ_;
  CMSExcel2k excel_;
  CWorkbook workbook_;
  CWorksheets sheets_;
};

TEST_F(ExcelAutomation, SheetsByExactNameAndIndex) {
  EXPECT_EQ(sheets_.GetCount(), 2);
  CWorksheet sheet;
  sheet = sheets_.GetItem(std::string("Zweite"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet._Worksheet::GetName(), "Zweite");
  EXPECT_EQ(sheets_.GetItem(std::string("zweite")), nullptr);
  EXPECT_EQ(sheets_.GetItem(std::string("Dritte")), nullptr);
  const short one = 1, nine = 9;
  sheet = sheets_.GetItem(one);
  EXPECT_EQ(sheet._Worksheet::GetName(), "Erste");
  EXPECT_EQ(sheets_.GetItem(nine), nullptr);
}

TEST_F(ExcelAutomation, CellsWidthsHeightsCopyPaste) {
  CWorksheet first, second;
  first = sheets_.GetItem(std::string("Erste"));
  second = sheets_.GetItem(std::string("Zweite"));
  VARIANT value;
  first.GetValueAt(value, 1, 1);
  EXPECT_EQ(value.vt, office::VT_BSTR);
  EXPECT_EQ(value.bstrVal, "B2");
  first.GetValueAt(value, COleVariant("B2"));
  EXPECT_EQ(value.bstrVal, "B2");
  first.SetValueAt(COleVariant(std::int32_t{7}), 0, 0);
  first.GetValueAt(value, 0, 0);
  EXPECT_EQ(value.vt, office::VT_R8);  // numbers come back as doubles
  EXPECT_EQ(value.dblVal, 7);
  EXPECT_DOUBLE_EQ(first.GetWidth(1), 22);
  EXPECT_DOUBLE_EQ(first.GetHeight(2), 33);
  EXPECT_EQ(second.SetWidth(12.5, 3), 1);
  EXPECT_DOUBLE_EQ(second.GetWidth(3), 12.5);
  EXPECT_EQ(second.SetHeight(500, 0), 1);  // beyond what a row can be: the tallest row
  EXPECT_DOUBLE_EQ(second.GetHeight(0), 409.5);
  EXPECT_EQ(second.SetHeight(-1, 0), 0);
  EXPECT_EQ(second.SetWidth(300, 3), 0);  // widths beyond the limit are still refused
  EXPECT_EQ(first.Copy(0, 0, 1, 1), 1);
  EXPECT_EQ(second.Paste(2, 4), 1);
  second.GetValueAt(value, 3, 5);
  EXPECT_EQ(value.bstrVal, "B2");
  second.GetValueAt(value, 2, 4);
  EXPECT_EQ(value.dblVal, 7);
  EXPECT_THROW(first.GetValueAt(value, COleVariant("not a cell")), office::COleDispatchException);
  EXPECT_THROW(first._Worksheet::SetName("a/b"), office::COleDispatchException);
  EXPECT_THROW(first._Worksheet::SetName("ZWEITE"), office::COleDispatchException);
}

TEST_F(ExcelAutomation, CloseSavesOrReportsTheFailure) {
  os::RecordingMessageBoxHost boxes;
  const std::string out = dir_.File("out.xlsx");
  EXPECT_TRUE(workbook_.Close(out.c_str(), CWorkbook::m_covTRUE, CWorkbook::m_covFALSE));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(office::Workbook::Open(out), nullptr);

  CWorkbook second;
  second = excel_.m_workbooks.Add(COleVariant(templ_));
  const std::string bad = dir_.File("no/such/folder/out.xlsx");
  EXPECT_FALSE(second.Close(bad.c_str(), CWorkbook::m_covTRUE, CWorkbook::m_covFALSE));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Speichern der Excel-Datei \"" + bad + "\" fehlgeschlagen...");
  EXPECT_EQ(boxes.boxes[0].Icon(), os::MB_ICONERROR);
  EXPECT_THROW(excel_.m_workbooks.Add(COleVariant(dir_.File("missing.xlt"))), office::COleDispatchException);
}

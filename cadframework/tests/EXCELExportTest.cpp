#include "../../platform/office/tests/TestFiles.h"
#include "BomExportFixture.h"
#include "EXCELExport.h"
#include "ExcelListExport.h"
#include "ModulePaths.h"

#include <filesystem>

namespace {

// The module lies in "<dir>/Programs/Module"; the shipped templates beside it as the installation has them.
class EXCELExportTest : public BomExportTest {
 protected:
  void SetUp() override {
    BomExportTest::SetUp();
    saved_ = getModulePaths();
    getModulePaths().initFromPath(dir / "Programs/Module/Potable.so");
  }
  void TearDown() override {
    getModulePaths() = saved_;
    BomExportTest::TearDown();
  }
  void InstallTemplates() {
    namespace fs = std::filesystem;
    const std::string data = MVK_TEST_DATA_DIR "/../../../data";
    fs::create_directories(dir / "Programs/User-Standards/PrintLayouts");
    fs::create_directories(dir / "Programs/Support");
    fs::copy_file(data + "/User-standards/PrintLayouts/VorlageStuecklisteFormat.xlt",
                  dir / "Programs/User-Standards/PrintLayouts/VorlageStuecklisteFormat.xlt");
    fs::copy_file(data + "/Support/VorlageLeer.xlt", dir / "Programs/Support/VorlageLeer.xlt");
  }
  static void FillThree(CASCIIExport& e) {
    OneTitle(e);
    e.AddPosition(2.5f, "m", "ABCD", "R20", "Rohr 20", "", 3.5f, 0);
    e.AddPosition(1, "_VT", "", "", "Hinweis", "", 0, 0);
    e.AddPosition(4, "Stck", "ABCD", "B90", "Bogen 90°\nverzinkt", "", 1.25f, 1);
  }

  mvkModulePaths saved_;
};

std::string ExcelRowText(const CExcelRow& row) {
  std::string out;
  for (const auto& cell : row) {
    out += cell->GetIdentifier() + "=";
    int i = 0;
    float f = 0;
    std::string text;
    if (cell->GetInt(i)) out += std::to_string(i);
    if (cell->GetFloat(f)) out += std::to_string(f).substr(0, 4);
    if (cell->GetText(text)) out += text;
    out += ";";
  }
  return out;
}

}  // namespace

TEST_F(EXCELExportTest, RowsLeaveTextPositionsOut) {
  CEXCELExport excel(nullptr);
  FillThree(excel);
  CExcelRowArray rows;
  excel.BuildRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(ExcelRowText(*rows[0]), "POS=1;MENGE=2.50;EINHEIT=m;TEXT=Rohr 20;ARTNR=R20;ALT=;PREIS=3.50;");
  EXPECT_EQ(ExcelRowText(*rows[1]),
            "POS=2;MENGE=4.00;EINHEIT=Stck;TEXT=Bogen 90°\nverzinkt;ARTNR=B90;ALT=A;PREIS=1.25;");
}

TEST_F(EXCELExportTest, WorkbookFromTheShippedTemplates) {
  if (!office_test::HavePython("openpyxl")) GTEST_SKIP() << "python3 with openpyxl is missing";
  InstallTemplates();
  CEXCELExport excel(nullptr);
  FillThree(excel);
  const std::string path = dir / "liste.xls";
  EXPECT_EQ(excel.Export(path), 2);
  EXPECT_TRUE(boxes.boxes.empty());
  office_test::TempDir python;
  const char* script =
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(open(sys.argv[1], 'rb'))\n"
      "ws = wb['Stueckliste']\n"
      "for r in (5, 6, 7):\n"
      "    print([ws.cell(r, c).value for c in range(1, 6)])\n";
  EXPECT_EQ(office_test::Python(python, script, path),
            "[1, 2.5, 'm', 'Rohr 20', 'R20']\n"
            "[2, 4, 'Stck', 'Bogen 90°\\nverzinkt', 'B90']\n"
            "[None, None, None, None, None]\n");
}

TEST_F(EXCELExportTest, FailedExportsKeepTheOldWorkbook) {
  office_test::TempDir target;
  const std::string path = target.File("alt.xls");
  Write(path, "alt");
  CEXCELExport excel(nullptr);
  FillThree(excel);
  // Without templates.
  EXPECT_EQ(excel.Export(path), -1);
  EXPECT_EQ(Bytes(path), "alt");
  // A folder that refuses the new workbook.
  InstallTemplates();
  if (!target.SetWritable(false)) GTEST_SKIP() << "the folder cannot be made read-only";
  EXPECT_EQ(excel.Export(path), -1);
  target.SetWritable(true);
  EXPECT_EQ(Bytes(path), "alt");
  // Cancelled.
  EXPECT_EQ(excel.Export(""), -1);
  EXPECT_EQ(offered, "Stueckliste.XLS");
}

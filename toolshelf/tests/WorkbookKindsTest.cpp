// Every kind of workbook the suite writes, read by another spreadsheet reader (openpyxl): the list
// export paged and unpaged, a list appended to its own file, parts lists from the shipped templates and
// from a template another program made, and a workbook opened and saved again.
#include "ExcelListExport.h"
#include "StList.h"

#include "../../platform/office/tests/TestFiles.h"
#include "ExportTemplates.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

using export_test::FormatLayout;
using office_test::HavePython;
using office_test::Python;

namespace {

// The quantity column of the format templates carries a number format of its own, so the outputs hold
// one as well.
constexpr const char* kQuantityFormat = "0.00 \"Stk\"";

std::string FormatTemplate(const office_test::TempDir& dir, const std::string& name, const FormatLayout& layout) {
  const std::string path = export_test::WriteFormatTemplate(dir.File(name), layout);
  auto book = office::Workbook::Open(path);
  office::Worksheet* cols = book->FindSheet("SpaltenInhalt");
  office::CellFormat quantity = book->GetFormat(cols->GetStyle(4, 4));
  quantity.numberFormat = kQuantityFormat;
  cols->SetStyle(4, 4, book->AddFormat(quantity));
  book->Save(path);
  return path;
}

void AddListRows(CExcelRowArray& rows, int count) {
  for (int i = 1; i <= count; ++i) {
    auto row = std::make_unique<CExcelRow>();
    row->append(std::make_unique<CExcelCell>("Pos", i));
    row->append(std::make_unique<CExcelCell>("Text", i % 4 ? std::string("Rohr DN 20") : "Rohr\nDN 20"));
    row->append(std::make_unique<CExcelCell>("Menge", 1.5 * i));
    rows.push_back(std::move(row));
  }
}

CStList PartsList(int count) {
  CStList list;
  for (int i = 1; i <= count; ++i) {
    auto a = std::make_unique<CArticle>();
    a->m_position = i;
    a->m_quantity = 2.5 * i;
    a->m_unit = "Stk";
    a->m_text = i % 5 ? "Bogen 90°" : "Bogen 90°\nverzinkt";
    list.push_back(std::move(a));
  }
  return list;
}

// A format template as another program writes it: inline strings, its own styles with number formats,
// a theme, document properties.
const char* kForeignTemplate = R"PY(
import sys, openpyxl
from openpyxl.styles import Border, Font, Side
wb = openpyxl.Workbook()
v = wb.active
v.title = "Variablen"
for row, value in ((4, 1), (5, 3), (7, 2), (8, 1), (9, 20), (10, 30)):
    v.cell(row, 3, value)
c = wb.create_sheet("SpaltenInhalt")
thin = Side(style="thin", color="FF000000")
for col, (name, width) in enumerate((("POS", 6), ("Text", 40), ("menge", 12)), start=3):
    c.cell(4, col, name)
    cell = c.cell(5, col, "")
    cell.border = Border(left=thin, right=thin)
    c.column_dimensions[openpyxl.utils.get_column_letter(col)].width = width
c.cell(5, 5).number_format = "#,##0.000"
c.row_dimensions[5].height = 13.5
h = wb.create_sheet("KopfSeite1")
h["A1"] = "Stückliste $PROJ_NR"
h["A1"].font = Font(bold=True, size=14)
h.merge_cells("A1:C1")
h["A2"] = "Pos"
h.row_dimensions[1].height = 24
k = wb.create_sheet("KopfFolgende")
k["A1"] = "Fortsetzung"
f = wb.create_sheet("Fussleiste")
f["A1"] = "Seite"
wb.save(sys.argv[1])
print("ok")
)PY";

// For each sheet: its title, the number of cells with a value, and the number formats of the cells with
// a number. Every XML part must be well-formed (an attribute given twice is not).
const char* kReader = R"PY(
import sys, zipfile, xml.dom.minidom, openpyxl
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.endswith(".xml") or n.endswith(".rels"):
            xml.dom.minidom.parseString(z.read(n))
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"))
for ws in wb.worksheets:
    cells = [c for row in ws.iter_rows() for c in row if c.value is not None and c.value != ""]
    formats = sorted({c.number_format for c in cells if isinstance(c.value, (int, float))})
    print(ws.title, len(cells), formats)
)PY";

// The same facts by our own reader.
std::string OurView(const std::string& path) {
  auto book = office::Workbook::Open(path);
  if (!book) return "unreadable";
  std::ostringstream out;
  for (int s = 0; s < book->SheetCount(); ++s) {
    office::Worksheet* sheet = book->GetSheet(s);
    int count = 0;
    std::set<std::string> formats;
    if (auto used = sheet->UsedRange()) {
      for (int r = used->row1; r <= used->row2; ++r)
        for (int c = used->col1; c <= used->col2; ++c) {
          const office::Value v = sheet->GetValue(c, r);
          if (office::IsEmpty(v) || office::ToText(v).empty()) continue;
          ++count;
          if (office::IsNumber(v)) formats.insert(book->GetFormat(sheet->GetStyle(c, r)).numberFormat);
        }
    }
    out << sheet->Name() << " " << count << " [";
    for (auto it = formats.begin(); it != formats.end(); ++it)
      out << (it == formats.begin() ? "" : ", ") << "'" << *it << "'";
    out << "]\n";
  }
  return out.str();
}

}  // namespace

TEST(WorkbookKinds, EveryKindOpensInAnotherReader) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  office_test::TempDir dir;
  os::RecordingMessageBoxHost boxes;
  const std::string shipped = std::string(MVK_TEST_DATA_DIR) + "/../../../data";
  const std::string shippedFormat = shipped + "/User-standards/PrintLayouts/VorlageStuecklisteFormat.xlt";
  const std::string shippedEmpty = shipped + "/Support/VorlageLeer.xlt";
  const std::string empty = export_test::WriteOutputTemplate(dir.File("leer.xlt"));
  const std::string paged = FormatTemplate(dir, "seiten.xlt", FormatLayout{});
  FormatLayout unpagedLayout;
  unpagedLayout.variables[4] = 0.0;
  const std::string unpaged = FormatTemplate(dir, "ohne.xlt", unpagedLayout);
  const std::string foreign = dir.File("fremd.xltx");
  ASSERT_EQ(Python(dir, kForeignTemplate, foreign), "ok\n");

  std::vector<std::string> outputs;
  {
    CExcelRowArray rows;
    AddListRows(rows, 25);
    int pages = 1;
    ASSERT_TRUE(CExcelListExport().doExport(rows, dir.File("liste.xls"), "Liste", paged, empty, pages,
                                            nullptr, nullptr, false));
    ASSERT_GT(pages, 1);
    std::filesystem::copy_file(dir.File("liste.xls"), dir.File("seiten.xls"));
    outputs.push_back(dir.File("seiten.xls"));
    // The next list goes into the same file: our own workbook, opened and saved again.
    CExcelRowArray more;
    AddListRows(more, 12);
    ASSERT_TRUE(CExcelListExport().doExport(more, dir.File("liste.xls"), "Anhang", paged, empty, pages,
                                            nullptr, nullptr, true));
    outputs.push_back(dir.File("liste.xls"));
  }
  {
    CExcelRowArray rows;
    AddListRows(rows, 25);
    int pages = 1;
    ASSERT_TRUE(CExcelListExport().doExport(rows, dir.File("ohne.xls"), "Liste", unpaged, empty, pages,
                                            nullptr, nullptr, false));
    outputs.push_back(dir.File("ohne.xls"));
  }
  {
    CStList list = PartsList(60);
    ASSERT_EQ(CStListExport().CreateStList(list, dir.File("stueck.xlsx"), shippedFormat, shippedEmpty,
                                           nullptr, nullptr),
              1);
    outputs.push_back(dir.File("stueck.xlsx"));
    CStList again = PartsList(60);
    ASSERT_EQ(
        CStListExport().CreateStList(again, dir.File("fremd.xlsx"), foreign, shippedEmpty, nullptr, nullptr),
        1);
    outputs.push_back(dir.File("fremd.xlsx"));
  }
  {
    auto book = office::Workbook::Open(dir.File("fremd.xlsx"));
    ASSERT_TRUE(book);
    book->GetSheet(0)->SetValue(0, 0, std::string("Wieder gespeichert"));
    ASSERT_TRUE(book->Save(dir.File("wieder.xlsx")));
    outputs.push_back(dir.File("wieder.xlsx"));
  }
  EXPECT_TRUE(boxes.boxes.empty());

  for (const std::string& path : outputs) {
    SCOPED_TRACE(path);
    const std::string theirs = Python(dir, kReader, path);
    EXPECT_EQ(theirs, OurView(path));
    EXPECT_EQ(theirs.rfind("FAILED", 0), std::string::npos) << theirs;
  }
  // The number formats of the templates reach the outputs.
  EXPECT_NE(Python(dir, kReader, dir.File("liste.xls")).find("Anhang"), std::string::npos);
  EXPECT_NE(OurView(dir.File("liste.xls")).find(kQuantityFormat), std::string::npos);
  EXPECT_NE(OurView(dir.File("fremd.xlsx")).find("#,##0.000"), std::string::npos);
}

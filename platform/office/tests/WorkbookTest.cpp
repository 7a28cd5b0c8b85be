#include "office/Workbook.h"

#include "../../os/tests/TestSupport.h"
#include "office/Automation.h"
#include "office/DispatchIds.h"

#include "TestFiles.h"
#include "os/Clipboard.h"
#include "os/CodePage.h"
#include "os/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

namespace office {
void PrintTo(const CellError& error, std::ostream* out) {
  *out << "error " << error.code;
}
}  // namespace office

namespace fs = std::filesystem;
using office::CellFormat;
using office::RangeRef;
using office::Value;
using office::Workbook;

namespace {

using office_test::HavePython;
using office_test::Python;
using office_test::ReadAll;
using office_test::TempDir;

// A template with the usual layout of the suite's templates: a merged, bold header with borders,
// widths, heights, a filled data row.
std::unique_ptr<Workbook> MakeTemplate() {
  auto book = Workbook::Create("Kopf");
  office::Worksheet* head = book->GetSheet(0);
  CellFormat title;
  title.font.bold = true;
  title.font.size = 14;
  title.font.name = "Arial";
  title.alignment.horizontal = "center";
  title.border.bottom = {"medium", "FF000000"};
  title.border.top = {"thin", "FF000000"};
  const int titleStyle = book->AddFormat(title);
  CellFormat money;
  money.numberFormat = "#,##0.00 \"EUR\"";
  money.fill = {"solid", "FFFFFF00"};
  money.border.left = {"thin", "FF0000FF"};
  const int moneyStyle = book->AddFormat(money);
  for (int c = 0; c < 3; ++c) head->SetStyle(c, 0, titleStyle);
  head->SetValue(0, 0, std::string("Stückliste"));
  head->Merge({0, 0, 2, 0});
  head->SetValue(0, 1, 42);
  head->SetValue(1, 1, 2.5);
  head->SetStyle(1, 1, moneyStyle);
  head->SetValue(2, 1, std::string(" "));
  head->SetColumnWidth(0, 20);
  head->SetColumnWidth(1, 12.5);
  head->SetRowHeight(0, 30);
  book->AddSheet()->SetName("Daten");
  return book;
}

}  // namespace

TEST(CellNames, ParseAndFormat) {
  const struct {
    const char* name;
    int col, row;
  } cases[] = {{"A1", 0, 0},
               {"Z10", 25, 9},
               {"AA1", 26, 0},
               {"AB5", 27, 4},
               {"ZZ1", 701, 0},
               {"$C$7", 2, 6},
               {"XFD1048576", 16383, 1048575}};
  for (const auto& c : cases) {
    office::CellPos p;
    ASSERT_TRUE(office::ParseCellName(c.name, p)) << c.name;
    EXPECT_EQ(p.col, c.col) << c.name;
    EXPECT_EQ(p.row, c.row) << c.name;
    if (c.name[0] != '$') {
      EXPECT_EQ(office::CellName(c.col, c.row), c.name);
    }
  }
  office::CellPos p;
  for (const char* bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1B", "AAAA1"})
    EXPECT_FALSE(office::ParseCellName(bad, p)) << bad;
  RangeRef r;
  ASSERT_TRUE(office::ParseRangeName("C3:A1", r));
  EXPECT_EQ(r, (RangeRef{0, 0, 2, 2}));
}

TEST(SheetNames, RulesOfTheFormat) {
  EXPECT_TRUE(office::IsValidSheetName("Stückliste"));
  EXPECT_TRUE(office::IsValidSheetName(std::string(31, 'x')));
  for (std::string bad :
       {std::string(), std::string(32, 'x'), std::string("a:b"), std::string("a/b"), std::string("a\\b"),
        std::string("a?"), std::string("a*"), std::string("[a]"), std::string("'a")})
    EXPECT_FALSE(office::IsValidSheetName(bad)) << bad;
  EXPECT_FALSE(office::IsValidSheetName("a\xFF"));
  auto book = Workbook::Create("Eins");
  office::Worksheet* second = book->AddSheet();
  // Unique without regard to case, also of letters beyond ASCII.
  for (const char* taken : {"EINS", "eins"}) EXPECT_FALSE(second->SetName(taken)) << taken;
  ASSERT_TRUE(book->GetSheet(0)->SetName("Übersicht"));
  for (const char* taken : {"ÜBERSICHT", "übersicht"}) EXPECT_FALSE(second->SetName(taken)) << taken;
  ASSERT_TRUE(book->GetSheet(0)->SetName("Maße"));
  EXPECT_FALSE(second->SetName("MAẞE"));
  EXPECT_TRUE(second->SetName("Zwei"));
  EXPECT_EQ(book->FindSheet("Zwei"), second);
  EXPECT_EQ(book->FindSheet("zwei"), nullptr);
}

// A file whose sheets differ only in case is damaged, also when the letters are no ASCII ones.
TEST(SheetNames, FileWithNamesEqualWithoutCaseIsRefused) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string path = dir.File("two.xlsx");
  auto book = Workbook::Create("Grün");
  book->AddSheet()->SetName("Gelb");
  ASSERT_TRUE(book->Save(path));
  ASSERT_TRUE(Workbook::Open(path));
  const char* rename = R"PY(
import sys, zipfile
items = {}
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        items[n] = z.read(n)
items["xl/workbook.xml"] = items["xl/workbook.xml"].replace("Gelb".encode(), "GRÜN".encode())
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for n, d in items.items():
        z.writestr(n, d)
print("ok")
)PY";
  ASSERT_EQ(Python(dir, rename, path), "ok\n");
  std::string error;
  EXPECT_FALSE(Workbook::Open(path, &error));
  EXPECT_EQ(error, "invalid sheet name");
}

TEST(Workbook, SaveOpenRoundTrip) {
  TempDir dir;
  auto book = MakeTemplate();
  const std::string path = dir.File("vorlage.xlt");
  ASSERT_TRUE(book->Save(path));
  std::string error;
  auto back = Workbook::Open(path, &error);
  ASSERT_TRUE(back) << error;
  ASSERT_EQ(back->SheetCount(), 2);
  office::Worksheet* head = back->GetSheet(0);
  EXPECT_EQ(head->Name(), "Kopf");
  EXPECT_EQ(std::get<std::string>(head->GetValue(0, 0)), "Stückliste");
  EXPECT_EQ(office::ToDouble(head->GetValue(0, 1)), 42);
  EXPECT_EQ(office::ToDouble(head->GetValue(1, 1)), 2.5);
  EXPECT_EQ(std::get<std::string>(head->GetValue(2, 1)), " ");
  EXPECT_TRUE(office::IsEmpty(head->GetValue(5, 5)));
  EXPECT_DOUBLE_EQ(head->GetColumnWidth(0), 20);
  EXPECT_DOUBLE_EQ(head->GetColumnWidth(1), 12.5);
  EXPECT_DOUBLE_EQ(head->GetRowHeight(0), 30);
  EXPECT_DOUBLE_EQ(head->GetRowHeight(1), 15);
  ASSERT_EQ(head->MergedRanges().size(), 1u);
  EXPECT_EQ(head->MergedRanges()[0], (RangeRef{0, 0, 2, 0}));
  const CellFormat title = back->GetFormat(head->GetStyle(1, 0));
  EXPECT_TRUE(title.font.bold);
  EXPECT_EQ(title.font.name, "Arial");
  EXPECT_EQ(title.border.bottom.style, "medium");
  EXPECT_EQ(title.alignment.horizontal, "center");
  const CellFormat money = back->GetFormat(head->GetStyle(1, 1));
  EXPECT_EQ(money.numberFormat, "#,##0.00 \"EUR\"");
  EXPECT_EQ(money.fill.pattern, "solid");
  EXPECT_EQ(money.fill.color, "FFFFFF00");
}

// The suite's exports: a template opened, filled, copied from into another workbook and saved; a
// spreadsheet program's reader must see the values, widths, heights, fonts, borders and merges.
TEST(Workbook, CopiedIntoAnotherWorkbookReadsBackInSpreadsheetReader) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempDir dir;
  const std::string templ = dir.File("format.xlt");
  ASSERT_TRUE(MakeTemplate()->Save(templ));

  office::Application app;
  auto format = app.AddWorkbook(templ);
  ASSERT_TRUE(format);
  auto output = app.AddWorkbook();
  office::Worksheet* out = output->GetSheet(0);
  ASSERT_TRUE(out->SetName("Liste"));
  office::Worksheet* head = format->FindSheet("Kopf");
  head->SetValue(2, 1, std::string("Projekt 7"));
  ASSERT_TRUE(office::SetClipboardRange(format->Copy(*head, {0, 0, 2, 1})));
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(output->Paste(*out, 0, page * 3, *office::GetClipboardRange()));
    out->SetRowHeight(page * 3, format->FindSheet("Kopf")->GetRowHeight(0));
  }
  out->SetColumnWidth(0, head->GetColumnWidth(0));
  out->SetValue(1, 2, std::int32_t{7});
  out->SetValue(2, 2, 1.25f);
  output->AddSheet()->SetName("Zweite");
  out->Select(0, 0);
  const std::string saved = dir.File("liste.xls");
  ASSERT_TRUE(app.CloseWorkbook(output, true, saved));

  const char* script = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(open(sys.argv[1], "rb"))  # the name may end in .xls
print(wb.sheetnames)
ws = wb["Liste"]
for ref in ("A1", "A2", "B2", "C2", "A4", "C5", "B3", "C3"):
    print(ref, repr(ws[ref].value))
print("merged", sorted(str(r) for r in ws.merged_cells.ranges))
print("width", ws.column_dimensions["A"].width)
print("height", ws.row_dimensions[1].height, ws.row_dimensions[4].height)
f = ws["A4"].font
print("font", f.name, f.b, f.sz)
b = ws["A4"].border
print("border", b.top.style, b.bottom.style)
print("fill", ws["B5"].fill.fill_type, ws["B5"].fill.fgColor.rgb, ws["B5"].number_format)
)PY";
  const std::string result = Python(dir, script, saved);
  EXPECT_EQ(result,
            "['Liste', 'Zweite']\n"
            "A1 'Stückliste'\n"
            "A2 42\n"
            "B2 2.5\n"
            "C2 'Projekt 7'\n"
            "A4 'Stückliste'\n"
            "C5 'Projekt 7'\n"
            "B3 7\n"
            "C3 1.25\n"
            "merged ['A1:C1', 'A4:C4']\n"
            "width 20.0\n"
            "height 30.0 30.0\n"
            "font Arial True 14.0\n"
            "border thin medium\n"
            "fill solid FFFFFF00 #,##0.00 \"EUR\"\n");
}

TEST(Workbook, PasteDissolvesMergesItCovers) {
  auto book = Workbook::Create();
  office::Worksheet* s = book->GetSheet(0);
  s->Merge({0, 0, 3, 0});
  s->Merge({0, 5, 1, 6});
  s->SetValue(0, 10, std::string("x"));
  ASSERT_TRUE(book->Paste(*s, 1, 0, book->Copy(*s, {0, 10, 0, 10})));
  ASSERT_EQ(s->MergedRanges().size(), 1u);
  EXPECT_EQ(s->MergedRanges()[0], (RangeRef{0, 5, 1, 6}));
  EXPECT_EQ(std::get<std::string>(s->GetValue(1, 0)), "x");
  EXPECT_FALSE(book->Paste(*s, office::kMaxColumns - 1, 0, book->Copy(*s, {0, 0, 1, 0})));
}

TEST(Workbook, TemplateKeepsPartsItDoesNotModel) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string path = dir.File("t.xlsx");
  ASSERT_TRUE(Workbook::Create()->Save(path));
  // Add a part of our own (as a print setup or a drawing would be) and a page setup in the sheet.
  const char* script = R"PY(
import sys, zipfile
src = sys.argv[1]
items = {}
with zipfile.ZipFile(src) as z:
    for n in z.namelist():
        items[n] = z.read(n)
items["docProps/custom.xml"] = b"<Properties/>"
s = items["xl/worksheets/sheet1.xml"].decode()
s = s.replace("</worksheet>", '<pageMargins left="0.5" right="0.5" top="1" bottom="1" header="0.3" footer="0.3"/></worksheet>')
items["xl/worksheets/sheet1.xml"] = s.encode()
with zipfile.ZipFile(src, "w") as z:
    for n, d in items.items():
        z.writestr(n, d)
print("ok")
)PY";
  ASSERT_EQ(Python(dir, script, path), "ok\n");
  auto book = Workbook::Open(path);
  ASSERT_TRUE(book);
  book->GetSheet(0)->SetValue(0, 0, std::string("a"));
  ASSERT_TRUE(book->Save(path));
  const char* check = R"PY(
import sys, zipfile
import xml.dom.minidom
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.endswith(".xml") or n.endswith(".rels"):
            xml.dom.minidom.parseString(z.read(n))
    print(z.read("docProps/custom.xml").decode())
    print("pageMargins" in z.read("xl/worksheets/sheet1.xml").decode())
)PY";
  EXPECT_EQ(Python(dir, check, path), "<Properties/>\nTrue\n");
}

TEST(Workbook, DamagedFilesAreRefused) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string good = dir.File("good.xlsx");
  ASSERT_TRUE(MakeTemplate()->Save(good));
  const struct {
    const char* name;
    const char* script;  // turns good.xlsx into the damaged file given as argv[1]
  } cases[] = {
      {"text.xlsx", "open(sys.argv[1],'w').write('ID;PWXL\\n')"},
      {"legacy.xls", "open(sys.argv[1],'wb').write(bytes.fromhex('D0CF11E0A1B11AE1') + bytes(504))"},
      {"nosheet.xlsx", "rewrite(lambda n, d: None if n.startswith('xl/worksheets/') else d)"},
      {"badxml.xlsx", "rewrite(lambda n, d: d[:len(d)//2] if n.startswith('xl/worksheets/') else d)"},
      {"nocontent.xlsx", "rewrite(lambda n, d: None if n == '[Content_Types].xml' else d)"},
      {"farcell.xlsx",
       "rewrite(lambda n, d: d.replace(b'r=\"A1\"', b'r=\"A2000000\"') if n.startswith('xl/worksheets/') "
       "else d)"},
      {"badstring.xlsx",
       "rewrite(lambda n, d: d.replace(b'<v>0</v>', b'<v>99</v>') if n.startswith('xl/worksheets/') else d)"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File(c.name);
    std::string script =
        "import sys, zipfile, shutil\n"
        "def rewrite(f):\n"
        "    with zipfile.ZipFile('" +
        good +
        "') as z:\n"
        "        items = [(n, f(n, z.read(n))) for n in z.namelist()]\n"
        "    with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "        for n, d in items:\n"
        "            if d is not None: z.writestr(n, d)\n" +
        std::string(c.script) + "\nprint('ok')\n";
    ASSERT_EQ(Python(dir, script, path), "ok\n") << c.name;
    std::string error;
    EXPECT_EQ(Workbook::Open(path, &error), nullptr) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  EXPECT_EQ(Workbook::Open(dir.File("missing.xlsx")), nullptr);
}

TEST(Workbook, FailedSaveKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("keep.xlsx");
  ASSERT_TRUE(Workbook::Create()->Save(path));
  const std::string before = ReadAll(path);
  if (!dir.SetWritable(false)) GTEST_SKIP() << "the folder cannot be made read-only here";
  auto book = MakeTemplate();
  std::string error;
  const bool saved = book->Save(path, &error);
  dir.SetWritable(true);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), fs::directory_iterator()), 1);
}

// A save keeps the workbook file's mode; a new file takes the umask.
TEST(Workbook, SaveKeepsTheFilesMode) {
  TempDir dir;
  for (unsigned mode : {0600u, 0660u}) {
    const std::string path = dir.File("m" + std::to_string(mode) + ".xlsx");
    ASSERT_TRUE(Workbook::Create()->Save(path));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(MakeTemplate()->Save(path));
    EXPECT_EQ(ostest::FileMode(path), mode);
  }
  ostest::Umask mask(027);
  ASSERT_TRUE(Workbook::Create()->Save(dir.File("neu.xlsx")));
  EXPECT_EQ(ostest::FileMode(dir.File("neu.xlsx")), 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

TEST(Application, QuitDiscardsOpenWorkbooks) {
  TempDir dir;
  const std::string templ = dir.File("t.xlsx");
  ASSERT_TRUE(Workbook::Create()->Save(templ));
  office::Application app;
  auto a = app.AddWorkbook(templ);
  auto b = app.AddWorkbook(templ);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(app.WorkbookCount(), 2);
  EXPECT_FALSE(app.AddWorkbook(dir.File("nope.xlt")));
  EXPECT_TRUE(app.CloseWorkbook(a, false, ""));
  EXPECT_EQ(app.WorkbookCount(), 1);
  app.Quit();
  EXPECT_EQ(app.WorkbookCount(), 0);
  EXPECT_EQ(b->SheetCount(), 1);  // holders keep what they hold
}

TEST(Clipboard, RangesTravelThroughTheSystemClipboard) {
  auto book = MakeTemplate();
  const office::CopiedRange copied = book->Copy(*book->GetSheet(0), {0, 0, 2, 1});
  ASSERT_TRUE(office::SetClipboardRange(copied));
  const int otherWindow = 0;
  ASSERT_TRUE(os::OpenClipboard(&otherWindow));
  EXPECT_EQ(os::GetClipboardData(os::CF_TEXT).value_or(""), "Stückliste\t\t\r\n42\t2.5\t \r\n");
  // While someone else holds the clipboard, nothing can be copied or pasted.
  EXPECT_FALSE(office::SetClipboardRange(copied));
  EXPECT_FALSE(office::GetClipboardRange());
  ASSERT_TRUE(os::EmptyClipboard());
  ASSERT_TRUE(os::SetClipboardData(os::CF_TEXT, "fremd"));
  os::CloseClipboard();
  EXPECT_FALSE(office::GetClipboardRange());  // replaced by a text: no range to paste

  const std::string bytes = office::SerializeRange(copied);
  office::CopiedRange back;
  ASSERT_TRUE(office::DeserializeRange(bytes, back));
  EXPECT_EQ(back.columns, 3);
  EXPECT_EQ(back.merged, copied.merged);
  EXPECT_EQ(std::get<std::string>(back.cells[0].value), "Stückliste");
  EXPECT_EQ(back.cells[4].format, copied.cells[4].format);
  for (size_t cut : {size_t{0}, size_t{7}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(office::DeserializeRange(bytes.substr(0, cut), back)) << cut;
}

TEST(Workbook, TruncatedFilesAreRefused) {
  TempDir dir;
  const std::string good = dir.File("good.xlsx");
  ASSERT_TRUE(MakeTemplate()->Save(good));
  const std::string bytes = ReadAll(good);
  for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 23 + 1) {
    const std::string path = dir.File("cut.xlsx");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, cut);
    EXPECT_EQ(Workbook::Open(path), nullptr) << cut;
  }
}

// A workbook opened from our own file and saved again, twice: every part stays well-formed XML (an
// attribute is never written twice) and a spreadsheet reader sees the number formats.
TEST(Workbook, ResavedWorkbookStaysReadable) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string path = dir.File("wieder.xlsx");
  ASSERT_TRUE(MakeTemplate()->Save(path));
  for (int round = 0; round < 2; ++round) {
    auto book = Workbook::Open(path);
    ASSERT_TRUE(book);
    CellFormat date;
    date.numberFormat = "dd.mm.yyyy";
    book->GetSheet(0)->SetStyle(0, 3 + round, book->AddFormat(date));
    book->GetSheet(0)->SetValue(0, 3 + round, 45000.0);
    ASSERT_TRUE(book->Save(path));
  }
  const char* wellFormed = R"PY(
import sys, zipfile, xml.dom.minidom
with zipfile.ZipFile(sys.argv[1]) as z:
    for n in z.namelist():
        if n.endswith(".xml") or n.endswith(".rels"):
            xml.dom.minidom.parseString(z.read(n))  # refuses an attribute given twice
    styles = xml.dom.minidom.parseString(z.read("xl/styles.xml"))
    formats = styles.getElementsByTagName("numFmts")[0]
    print(formats.getAttribute("count"), len(formats.getElementsByTagName("numFmt")))
)PY";
  EXPECT_EQ(Python(dir, wellFormed, path), "2 2\n");
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const char* reader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], "rb"))["Kopf"]
print(ws["B2"].number_format, ws["A4"].number_format, ws["A5"].number_format, ws["A5"].value.year)
)PY";
  EXPECT_EQ(Python(dir, reader, path), "#,##0.00 \"EUR\" dd.mm.yyyy dd.mm.yyyy 2023\n");
}

// Texts the format cannot carry as they are: written so that our reader and another one get them
// back, each kind of repair told once per save.
TEST(Workbook, TextsComeBackAsWritten) {
  TempDir dir;
  const std::string path = dir.File("texte.xlsx");
  const std::string longText = std::string(40000, 'x');
  const std::string emojiAtTheEnd = std::string(32766, 'y') + "\U0001F600";  // 32768 UTF-16 units
  // What we write, what our reader gives back, and what the other reader shows: the length in UTF-16
  // units and python's ascii() of the first 30 characters. That reader undoes only the escape of an
  // underscore and leaves the others in the text.
  const struct {
    std::string written, read, other;
  } cases[] = {
      {"a\x01"
       "b",
       "a\x01"
       "b",
       "9 'a_x0001_b'"},
      {"Zeile 1\r\nZeile 2", "Zeile 1\r\nZeile 2", "22 'Zeile 1_x000D_\\nZeile 2'"},
      {"wörtlich _x0041_ und _x004", "wörtlich _x0041_ und _x004", "26 'w\\xf6rtlich _x0041_ und _x004'"},
      {"_x000D__", "_x000D__", "8 '_x000D__'"},
      {"kaputt \xFF\xFE.", "kaputt \xEF\xBF\xBD\xEF\xBF\xBD.", "10 'kaputt \\ufffd\\ufffd.'"},
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF", "7 '_xFFFF_'"},
      {longText, std::string(32767, 'x'), "32767 '" + std::string(30, 'x') + "'"},
      {emojiAtTheEnd, std::string(32766, 'y'), "32766 '" + std::string(30, 'y') + "'"},
      {"\U0001F600 Tab\there", "\U0001F600 Tab\there", "11 '\\U0001f600 Tab\\there'"},
  };
  auto book = Workbook::Create("Texte");
  office::Worksheet* sheet = book->GetSheet(0);
  int row = 0;
  for (const auto& c : cases) sheet->SetValue(0, row++, c.written);
  sheet->SetValue(1, 0, std::numeric_limits<double>::quiet_NaN());
  sheet->SetValue(1, 1, std::numeric_limits<double>::infinity());
  sheet->SetValue(1, 2, -std::numeric_limits<float>::infinity());
  sheet->SetValue(1, 3, 1.5);
  os::DebugOutputCapture log;
  ASSERT_TRUE(book->Save(path));
  EXPECT_EQ(std::count(log.text().begin(), log.text().end(), '\n'), 2) << log.text();
  EXPECT_NE(log.text().find("1 text(s) with invalid UTF-8"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("2 cell text(s) longer than 32767"), std::string::npos) << log.text();

  auto back = Workbook::Open(path);
  ASSERT_TRUE(back);
  row = 0;
  for (const auto& c : cases) {
    const Value v = back->GetSheet(0)->GetValue(0, row++);
    ASSERT_TRUE(office::IsText(v)) << row;
    EXPECT_EQ(std::get<std::string>(v), c.read) << row;
  }
  for (int r = 0; r < 3; ++r) EXPECT_EQ(office::ToText(back->GetSheet(0)->GetValue(1, r)), "#NUM!") << r;
  EXPECT_EQ(office::ToDouble(back->GetSheet(0)->GetValue(1, 3)), 1.5);

  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  const char* reader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], "rb"))["Texte"]
for r in range(1, 10):
    v = ws.cell(r, 1).value
    print(len(v.encode("utf-16-le")) // 2, ascii(v[:30]))
for r in range(1, 5):
    print(ws.cell(r, 2).data_type, ws.cell(r, 2).value)
)PY";
  std::string expected;
  for (const auto& c : cases) expected += c.other + "\n";
  expected += "e #NUM!\ne #NUM!\ne #NUM!\nn 1.5\n";
  EXPECT_EQ(Python(dir, reader, path), expected);
}

TEST(Workbook, RowsTallerThanTheFormatAllowsGetTheTallestHeight) {
  TempDir dir;
  auto book = Workbook::Create();
  office::Worksheet* sheet = book->GetSheet(0);
  sheet->SetRowHeight(0, 600);
  sheet->SetRowHeight(1, 409.5);
  sheet->SetRowHeight(2, -1);  // refused: the default stays
  EXPECT_DOUBLE_EQ(sheet->GetRowHeight(0), 409.5);
  EXPECT_DOUBLE_EQ(sheet->GetRowHeight(1), 409.5);
  EXPECT_DOUBLE_EQ(sheet->GetRowHeight(2), 15);
  const std::string path = dir.File("hoch.xlsx");
  ASSERT_TRUE(book->Save(path));
  auto back = Workbook::Open(path);
  ASSERT_TRUE(back);
  EXPECT_DOUBLE_EQ(back->GetSheet(0)->GetRowHeight(0), 409.5);
}

// Error cells written by another program (also as a formula's result) stay error cells through open
// and save, and a text that merely reads like an error stays a text.
TEST(Workbook, ErrorCellsStayErrorCells) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempDir dir;
  const std::string path = dir.File("fehler.xlsx");
  const char* writer = R"PY(
import sys, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Fehler"
ws["A1"], ws["A2"], ws["A3"] = "#N/A", "#DIV/0!", "#NUM!"
ws["A4"]._value, ws["A4"].data_type = "#NUM!", "s"
ws["A5"] = "=1/0"
wb.save(sys.argv[1])
with zipfile.ZipFile(sys.argv[1]) as z:
    items = [(n, z.read(n)) for n in z.namelist()]
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for n, d in items:  # the cached result a spreadsheet program stores with the formula
        z.writestr(n, d.replace(b'<c r="A5"><f>1/0</f><v></v></c>', b'<c r="A5" t="e"><f>1/0</f><v>#DIV/0!</v></c>'))
print("ok")
)PY";
  ASSERT_EQ(Python(dir, writer, path), "ok\n");
  const struct {
    Value value;
    const char* other;  // openpyxl's type and value
  } cases[] = {
      {office::CellError{"#N/A"}, "e #N/A"},    {office::CellError{"#DIV/0!"}, "e #DIV/0!"},
      {office::CellError{"#NUM!"}, "e #NUM!"},  {std::string("#NUM!"), "s #NUM!"},
      {office::CellError{"#DIV/0!"}, "f =1/0"}, {office::CellError{"#NUM!"}, "e #NUM!"},
  };
  for (int round = 0; round < 2; ++round) {
    auto book = Workbook::Open(path);
    ASSERT_TRUE(book);
    office::Worksheet* sheet = book->GetSheet(0);
    for (int r = 0; r < 5; ++r) EXPECT_EQ(sheet->GetValue(0, r), cases[r].value) << round << " " << r;
    EXPECT_EQ(office::ToText(sheet->GetValue(0, 0)), "#N/A");
    if (round == 0)
      sheet->SetValue(0, 5, std::numeric_limits<double>::quiet_NaN());
    else
      EXPECT_EQ(sheet->GetValue(0, 5), cases[5].value);
    // Copied through the clipboard's bytes, an error stays an error.
    office::CopiedRange copied;
    ASSERT_TRUE(office::DeserializeRange(office::SerializeRange(book->Copy(*sheet, {0, 0, 0, 3})), copied));
    EXPECT_EQ(copied.cells[1].value, cases[1].value);
    EXPECT_EQ(copied.cells[3].value, cases[3].value);
    ASSERT_TRUE(book->Save(path));
  }
  const char* reader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], "rb"))["Fehler"]
for r in range(1, 7):
    print(ws.cell(r, 1).data_type, ws.cell(r, 1).value)
)PY";
  std::string expected;
  for (const auto& c : cases) expected += std::string(c.other) + "\n";
  EXPECT_EQ(Python(dir, reader, path), expected);
}

// Dates another program stored as ISO texts (type "d") stay dates through open and save: their serial
// numbers with a date format, which the other reader reads as the same dates; a "d" cell that is no
// date stays a text.
TEST(Workbook, DatesStayDates) {
  if (!HavePython("openpyxl")) GTEST_SKIP() << "python3-openpyxl is not installed";
  TempDir dir;
  const std::string path = dir.File("daten.xlsx");
  const char* writer = R"PY(
import sys, zipfile, datetime, openpyxl
wb = openpyxl.Workbook()
wb.iso_dates = True
ws = wb.active
ws.title = "Daten"
ws["A1"] = datetime.date(2024, 3, 1)
ws["A2"] = datetime.datetime(2024, 3, 1, 12, 30)
ws["A3"] = datetime.date(1900, 1, 15)
ws["A4"], ws["A5"] = "=1", "=2"
wb.save(sys.argv[1])
with zipfile.ZipFile(sys.argv[1]) as z:
    items = [(n, z.read(n)) for n in z.namelist()]
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for n, d in items:  # a date cell without a format of its own, and one that is no date
        d = d.replace(b'<c r="A4"><f>1</f><v></v></c>', b'<c r="A4" t="d"><v>2024-12-24T18:00:00Z</v></c>')
        d = d.replace(b'<c r="A5"><f>2</f><v></v></c>', b'<c r="A5" t="d"><v>kein Datum</v></c>')
        z.writestr(n, d)
print("ok")
)PY";
  ASSERT_EQ(Python(dir, writer, path), "ok\n");
  {
    auto book = Workbook::Open(path);
    ASSERT_TRUE(book);
    office::Worksheet* sheet = book->GetSheet(0);
    EXPECT_EQ(sheet->GetValue(0, 0), Value(45352.0));
    EXPECT_NEAR(office::ToDouble(sheet->GetValue(0, 1)), 45352 + 12.5 / 24, 1e-9);
    EXPECT_EQ(sheet->GetValue(0, 2), Value(15.0));
    EXPECT_NEAR(office::ToDouble(sheet->GetValue(0, 3)), 45650 + 0.75, 1e-9);
    EXPECT_EQ(sheet->GetValue(0, 4), Value(std::string("kein Datum")));
    ASSERT_TRUE(book->Save(path));
  }
  const char* reader = R"PY(
import sys, openpyxl
ws = openpyxl.load_workbook(open(sys.argv[1], "rb"))["Daten"]
for r in range(1, 6):
    c = ws.cell(r, 1)
    print(c.is_date, c.value)
)PY";
  EXPECT_EQ(Python(dir, reader, path),
            "True 2024-03-01 00:00:00\nTrue 2024-03-01 12:30:00\nTrue 1900-01-15 00:00:00\n"
            "True 2024-12-24 18:00:00\nFalse kein Datum\n");
}

// Through automation an error cell is a variant error with the program's code, both ways.
TEST(Automation, ErrorCellsAreVariantErrors) {
  using namespace office::dispid;
  const auto get = office::DISPATCH_PROPERTYGET;
  office::COleDispatchDriver app;
  ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
  office::COleDispatchDriver books(app.GetProperty(kWorkbooks).pdispVal);
  office::COleDispatchDriver book(books.InvokeHelper(kAdd, office::DISPATCH_METHOD).pdispVal);
  office::COleDispatchDriver sheets(book.GetProperty(kWorksheets).pdispVal);
  office::COleDispatchDriver sheet(
      sheets.InvokeHelper(kItem, get, {office::COleVariant(std::int32_t{1})}).pdispVal);
  auto range = [&](const char* name) {
    return office::COleDispatchDriver(sheet.InvokeHelper(kRange, get, {office::COleVariant(name)}).pdispVal);
  };
  constexpr std::int32_t kNotAvailable = static_cast<std::int32_t>(0x800A07FA);
  range("A1").SetProperty(kValue, office::COleVariant::Error(kNotAvailable));
  const office::VARIANT value = range("A1").GetProperty(kValue);
  EXPECT_EQ(value.vt, office::VT_ERROR);
  EXPECT_EQ(value.scode, kNotAvailable);
  range("A2").SetProperty(kValue, office::COleVariant("#N/A"));
  EXPECT_EQ(range("A2").GetProperty(kValue).vt, office::VT_BSTR);
  EXPECT_THROW(range("A3").SetProperty(kValue, office::COleVariant::Error(office::DISP_E_EXCEPTION)),
               office::COleDispatchException);
  app.InvokeHelper(kQuit, office::DISPATCH_METHOD);
}

#include "StList.h"

#include "ExcelListExport.h"

#include "../../platform/office/tests/TestFiles.h"
#include "ExportTemplates.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

using export_test::FormatLayout;
using export_test::Rows;

namespace {

std::unique_ptr<CArticle> Article(int pos, int lines, double quantity = 2) {
  auto a = std::make_unique<CArticle>();
  a->m_position = pos;
  a->m_quantity = quantity;
  a->m_unit = "Stk";
  for (int i = 1; i <= lines; ++i) a->m_text += (i > 1 ? "\n" : "") + std::string("z") + std::to_string(i);
  return a;
}

FormatLayout PartsLayout() {
  FormatLayout layout;
  layout.identifiers = {std::string("POS"), std::string("Text"), std::string("menge")};
  return layout;
}

class PartsListExport : public ::testing::Test {
 protected:
  int Export(CStList& list, const FormatLayout& layout, CProjectInfo* project = nullptr) {
    export_test::WriteFormatTemplate(format_, layout);
    CStListExport exporter;
    return exporter.CreateStList(list, output_, format_, empty_, project, nullptr);
  }
  std::vector<std::string> Output(int columns = 3, int lastRow = -1) {
    auto book = office::Workbook::Open(output_);
    if (!book || !book->FindSheet("Stueckliste")) return {"no output"};
    return Rows(*book->FindSheet("Stueckliste"), columns, lastRow);
  }

  office_test::TempDir dir_;
  std::string format_ = dir_.File("format.xlt");
  std::string empty_ = export_test::WriteOutputTemplate(dir_.File("leer.xlt"), "Stueckliste");
  std::string output_ = dir_.File("stueckliste.xlsx");
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST(Article, LinesAndTrimming) {
  CArticle a;
  EXPECT_EQ(a.m_position, -1);
  EXPECT_EQ(a.m_quantity, -1.0);
  EXPECT_EQ(a.m_price, -1.0);
  a.m_text = "eins\nzwei";
  EXPECT_EQ(a.GetLineCount(), 2);
  EXPECT_EQ(a.GetNextLine(), "eins");
  CArticle copy;
  copy = a;
  EXPECT_EQ(copy.m_lineCursor, 5);
  EXPECT_EQ(copy.GetNextLine(), "zwei");
  EXPECT_EQ(copy.GetNextLine(), "");
  EXPECT_EQ(copy.GetNextLine(), "");
  EXPECT_EQ(TrimLineFeeds("\n\na\nb\n"), "a\nb");
  EXPECT_EQ(TrimLineFeeds("\n\n"), "");
  CProjectInfo project;
  EXPECT_EQ(project.m_name, " ");
}

TEST(Article, CutIntoChunks) {
  CStList list;
  list.push_back(Article(1, 1));
  list.push_back(Article(2, 25));
  list.push_back(Article(3, 1));
  auto it = std::next(list.begin());
  EXPECT_EQ(CStListExport::CutArticle(list, it, 30, 30), 2);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ((*it)->GetLineCount(), 20);
  EXPECT_EQ((*it)->m_position, 2);
  EXPECT_EQ((*std::next(it))->GetLineCount(), 5);
  EXPECT_EQ((*std::next(it))->m_text.substr(0, 4), "z21\n");
  EXPECT_EQ((*std::next(it, 2))->m_position, 3);
  // With fewer than 5 rows left the first chunk is planned for a fresh page of 8.
  CStList small;
  small.push_back(Article(1, 12));
  auto s = small.begin();
  EXPECT_EQ(CStListExport::CutArticle(small, s, 8, 3), 2);
  EXPECT_EQ((*s)->GetLineCount(), 8);
}

TEST_F(PartsListExport, LongArticleIsCutAndLaterChunksCarryOnlyText) {
  FormatLayout layout = PartsLayout();
  layout.variables = {1.0, 3.0, 2.0, 1.0, 30.0, 30.0};
  CStList list;
  list.push_back(Article(7, 25, 4.5));
  CProjectInfo project;
  project.m_number = "P-1";
  project.m_name = "Halle";
  ASSERT_EQ(Export(list, layout, &project), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  ASSERT_EQ(list.size(), 2u);
  std::string first, second;
  for (int i = 1; i <= 20; ++i) first += (i > 1 ? "\n" : "") + std::string("z") + std::to_string(i);
  for (int i = 21; i <= 25; ++i) second += (i > 21 ? "\n" : "") + std::string("z") + std::to_string(i);
  std::vector<std::string> expected = {"30: Projekt P-1: Halle||", "16: Kopf1|am  |",
                                       "255: 7|" + first + "|4.5", "63.75: |" + second + "|"};
  for (int i = 0; i < 5; ++i) expected.push_back("12.75: ||");
  expected.push_back("18: Fuss||");
  EXPECT_EQ(Output(), expected);
}

TEST_F(PartsListExport, ArticleThatDoesNotFitMovesToTheNextPage) {
  FormatLayout layout = PartsLayout();
  layout.variables = {1.0, 3.0, 2.0, 1.0, 5.0, 6.0};
  CStList list;
  list.push_back(Article(1, 1));
  list.push_back(Article(2, 1));
  list.push_back(Article(3, 4));
  ASSERT_EQ(Export(list, layout), 1);
  const std::vector<std::string> expected = {"30: Projekt $PROJ_NR: $proj_na||",
                                             "16: Kopf1|am $Proj_Da|",
                                             "12.75: 1|z1|2",
                                             "12.75: 2|z1|2",
                                             "12.75: ||",
                                             "12.75: ||",
                                             "12.75: ||",  // three filler rows
                                             "18: Fuss||",
                                             "20: KopfN||",
                                             "51: 3|z1\nz2\nz3\nz4|2",
                                             "12.75: ||",
                                             "12.75: ||",  // the page's last two rows
                                             "18: Fuss||"};
  EXPECT_EQ(Output(), expected);
}

TEST_F(PartsListExport, EmptyListOnlySaves) {
  CStList list;
  ASSERT_EQ(Export(list, PartsLayout()), 1);
  EXPECT_EQ(Output(), std::vector<std::string>{});
}

TEST_F(PartsListExport, NoFooterRowsNoFailure) {
  FormatLayout layout = PartsLayout();
  layout.variables = {office::Value{}, 3.0, 2.0, 1.0, 2.0, 2.0};
  CStList list;
  for (int i = 1; i <= 3; ++i) list.push_back(Article(i, 1));
  ASSERT_EQ(Export(list, layout), 1);
  EXPECT_TRUE(boxes_.boxes.empty());
  const std::vector<std::string> expected = {"30: Projekt $PROJ_NR: $proj_na||",
                                             "16: Kopf1|am $Proj_Da|",
                                             "12.75: 1|z1|2",
                                             "12.75: 2|z1|2",
                                             "20: KopfN||",
                                             "12.75: 3|z1|2",
                                             "12.75: ||"};  // the filler row holds no cell
  EXPECT_EQ(Output(3, 6), expected);
}

TEST_F(PartsListExport, IdentifiersOfTheTemplate) {
  const struct {
    const char* what;
    std::vector<office::Value> identifiers;
    int columns;
    std::vector<int> answers;
    int result;
    std::string message;
  } cases[] = {
      {"Menge accepted", {std::string("POS"), std::string("TEXT"), std::string("Menge")}, 3, {}, 1, ""},
      {"Anzahl refused",
       {std::string("POS"), std::string("TEXT"), std::string("Anzahl")},
       3,
       {},
       0,
       "In Zelle \"E4\" der Tabelle \"SpaltenInhalt\" wurde ein ungültiger Bezeichner lokalisiert.\nDie "
       "benutzten "
       "Bezeichner müssen mit den darunter aufgeführten übereinstimmen!"},
      {"number in D4",
       {std::string("POS"), 3.0, std::string("MENGE")},
       3,
       {},
       0,
       "In Zelle \"D4\" der Tabelle \"SpaltenInhalt\" wurde ein\nungültiges Format lokalisiert.\n\nEs muss "
       "sich "
       "hierbei um einen Text handeln!"},
  };
  for (const auto& c : cases) {
    FormatLayout layout = PartsLayout();
    layout.identifiers = c.identifiers;
    layout.variables[1] = static_cast<double>(c.columns);
    boxes_.boxes.clear();
    std::remove(output_.c_str());
    CStList list;
    list.push_back(Article(1, 1));
    EXPECT_EQ(Export(list, layout), c.result) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(boxes_.boxes.empty()) << c.what;
    } else {
      ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
      EXPECT_EQ(boxes_.boxes[0].text, c.message) << c.what;
      EXPECT_EQ(boxes_.boxes[0].Icon(), os::MB_ICONERROR) << c.what;
      EXPECT_FALSE(os::FileExists(output_)) << c.what;
    }
  }
}

TEST_F(PartsListExport, SurplusIdentifiersAskOnce) {
  FormatLayout layout = PartsLayout();
  layout.variables[1] = 5.0;
  layout.identifiers = {std::string("POS"),     std::string("TEXT"),  std::string("MENGE"),
                        std::string("EINHEIT"), std::string("ARTNR"), std::string("PREIS"),
                        std::string("Waehrung")};
  layout.defaults = std::vector<office::Value>(7, std::string(""));
  for (int answer : {os::IDNO, os::IDYES}) {
    boxes_.boxes.clear();
    boxes_.Answer(answer);
    CStList list;
    list.push_back(Article(1, 1));
    list.back()->m_articleNumber = "4711";
    list.back()->m_price = 9.5;
    const int result = Export(list, layout);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].Buttons(), os::MB_YESNO);
    EXPECT_EQ(boxes_.boxes[0].Icon(), os::MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes_.boxes[0].text.substr(0, 9), "Warnung!\n");
    if (answer == os::IDNO) {
      EXPECT_EQ(result, 0);
      EXPECT_FALSE(os::FileExists(output_));
    } else {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(Output(7)[2], "12.75: 1|z1|2|Stk|4711||");  // five columns, no price
    }
  }
}

TEST_F(PartsListExport, LayoutAndSheetErrors) {
  FormatLayout noRows = PartsLayout();
  noRows.variables[4] = 0.0;
  FormatLayout noHead = PartsLayout();
  noHead.headNext = false;
  const struct {
    const char* what;
    FormatLayout layout;
    std::string message;
  } cases[] = {
      {"C9 = 0", noRows,
       "Der Variablen \"Anzahl der druckbaren Zeilen von Seite 1\"\nist ein ungültiger Wert zugeordnet.\nEs "
       "muss sich "
       "hierbei um eine ganze Zahl >= 1 handeln!"},
      {"no KopfFolgende", noHead, "Tabelle \"KopfFolgende\" kann nicht geöffnet werden"},
  };
  for (const auto& c : cases) {
    boxes_.boxes.clear();
    CStList list;
    list.push_back(Article(1, 1));
    EXPECT_EQ(Export(list, c.layout), 0) << c.what;
    ASSERT_EQ(boxes_.boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes_.boxes[0].text, c.message) << c.what;
  }
  boxes_.boxes.clear();
  export_test::WriteOutputTemplate(empty_, "Tabelle1");
  CStList list;
  EXPECT_EQ(Export(list, PartsLayout()), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Tabelle \"Stueckliste\" kann nicht geöffnet werden");
}

TEST_F(PartsListExport, FailedSaveKeepsThePreviousFile) {
  CStList list;
  list.push_back(Article(1, 1));
  ASSERT_EQ(Export(list, PartsLayout()), 1);
  const std::string nowhere = dir_.File("fehlt/stueckliste.xlsx");
  {
    CStListExport exporter;
    EXPECT_EQ(exporter.CreateStList(list, nowhere, format_, empty_, nullptr, nullptr), 0);
  }
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Speichern der Excel-Datei \"" + nowhere + "\" fehlgeschlagen...");
  office_test::TempDir locked;
  const std::string out = locked.File("stueckliste.xlsx");
  const std::string before = office_test::ReadAll(output_);
  std::ofstream(out) << before;
  if (!locked.SetWritable(false)) GTEST_SKIP() << "a folder cannot be made read-only here";
  boxes_.boxes.clear();
  {
    CStListExport exporter;
    EXPECT_EQ(exporter.CreateStList(list, out, format_, empty_, nullptr, nullptr), 0);
  }
  locked.SetWritable(true);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text,
            "Die Datei \"" + out +
                "\" ist in Excel noch offen.\nBitte schließen Sie die Datei oder speichern "
                "Sie\ndiese unter einem anderen Namen.");
  EXPECT_EQ(office_test::ReadAll(out), before);
}

// The templates the installation ships serve both exports.
TEST(ShippedTemplates, BothExportsFillThem) {
  const std::string data = std::string(MVK_TEST_DATA_DIR) + "/../../../data";
  const std::string format = data + "/User-standards/PrintLayouts/VorlageStuecklisteFormat.xlt";
  const std::string empty = data + "/Support/VorlageLeer.xlt";
  office_test::TempDir dir;
  os::RecordingMessageBoxHost boxes;
  CStList list;
  for (int i = 1; i <= 60; ++i) list.push_back(Article(i, i % 3 + 1, 1.5 * i));
  CStListExport parts;
  ASSERT_EQ(parts.CreateStList(list, dir.File("stueckliste.xlsx"), format, empty, nullptr, nullptr), 1);
  CExcelRowArray rows;
  for (int i = 1; i <= 60; ++i) {
    auto row = std::make_unique<CExcelRow>();
    row->append(std::make_unique<CExcelCell>("Pos", i));
    row->append(std::make_unique<CExcelCell>("Text", "Rohr\nDN 20"));
    rows.push_back(std::move(row));
  }
  int pages = 1;
  CExcelListExport bom;
  ASSERT_TRUE(
      bom.doExport(rows, dir.File("bom.xls"), "Stückliste", format, empty, pages, nullptr, nullptr, true));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(pages, 4);  // 40 rows, then 46 per page, two lines each
  const char* script =
      "import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(open(sys.argv[1], 'rb')).worksheets[0]\n"
      "print(ws.title, ws['A1'].value, ws['A5'].value, repr(ws['D5'].value), ws.max_row > 70)\n";
  EXPECT_EQ(office_test::Python(dir, script, dir.File("bom.xls")),
            "Stückliste Stückliste 1 'Rohr\\nDN 20' True\n");
}

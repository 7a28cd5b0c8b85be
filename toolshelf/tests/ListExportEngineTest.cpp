// The list exports themselves, as a program without windows runs them: progress goes to a callback,
// and no window, wait cursor or message beyond the export's own is involved.
#include "ExcelListExport.h"
#include "StList.h"
#include "TextStListExport.h"

#include "../../platform/office/tests/TestFiles.h"
#include "ExportTemplates.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <utility>

namespace {

using EngineReports = std::vector<std::pair<int, int>>;

// Every report of an export, and whether a wait cursor was up when one came.
struct EngineProgress {
  ListExportProgress Callback() {
    return [this](int position, int upper) {
      reports.emplace_back(position, upper);
      if (ui::WaitCursorDepth() != 0) waitCursorSeen = true;
    };
  }
  EngineReports reports;
  bool waitCursorSeen = false;
};

std::unique_ptr<CArticle> EngineArticle(int pos) {
  auto a = std::make_unique<CArticle>();
  a->m_position = pos;
  a->m_quantity = 1;
  a->m_text = "Artikel " + std::to_string(pos);
  return a;
}

std::unique_ptr<CExcelRow> EngineRow(int pos) {
  auto row = std::make_unique<CExcelRow>();
  row->append(std::make_unique<CExcelCell>("Pos", pos));
  row->append(std::make_unique<CExcelCell>("Text", "Zeile"));
  return row;
}

const char* const kEngineTextTemplate =
    "#VAR\n&LINES_PG 10\n&LINES_T1 2\n&LINES_TN 2\n&LINES_BO 1\n#END\n"
    "#TOP1\nSeite $PAGE_NR\n%\n#END\n#TOPN\nSeite $PAGE_NR\n%\n#END\n#BOTTOM\nEnde\n#END\n"
    "#OUTPUT\n$POS $TXT\n#END\n";

class ListExportEngines : public ::testing::Test {
 protected:
  // Runs one export with three entries; the templates are there unless missing is set.
  int Run(const std::string& kind, EngineProgress& progress, bool missing = false) {
    const std::string absent = dir_.File("fehlt.xlt");
    if (kind == "excel list") {
      export_test::WriteFormatTemplate(format_, export_test::FormatLayout{});
      CExcelRowArray rows;
      for (int i = 1; i <= 3; ++i) rows.push_back(EngineRow(i));
      int pages = 1;
      CExcelListExport exporter;
      return exporter.doExport(rows, dir_.File("liste.xls"), "Liste", missing ? absent : format_, empty_,
                               pages, nullptr, progress.Callback(), false);
    }
    CStList list;
    for (int i = 1; i <= 3; ++i) list.push_back(EngineArticle(i));
    if (kind == "parts list") {
      export_test::FormatLayout layout;
      layout.identifiers = {std::string("POS"), std::string("TEXT"), std::string("MENGE")};
      export_test::WriteFormatTemplate(format_, layout);
      CStListExport exporter;
      return exporter.CreateStList(list, dir_.File("stueckliste.xls"), missing ? absent : format_,
                                   partsEmpty_, nullptr, progress.Callback());
    }
    std::ofstream(textTemplate_, std::ios::binary) << kEngineTextTemplate;
    CTextStListExport exporter;
    return exporter.CreateStList(list, dir_.File("liste.txt"), missing ? absent : textTemplate_, nullptr,
                                 progress.Callback());
  }

  office_test::TempDir dir_;
  std::string format_ = dir_.File("format.xlt");
  std::string empty_ = export_test::WriteOutputTemplate(dir_.File("leer.xlt"));
  std::string partsEmpty_ = export_test::WriteOutputTemplate(dir_.File("leer2.xlt"), "Stueckliste");
  std::string textTemplate_ = dir_.File("vorlage.txt");
  os::RecordingMessageBoxHost boxes_;
};

}  // namespace

TEST_F(ListExportEngines, ReportProgressWithoutWindowsOrWaitCursor) {
  const std::pair<const char*, EngineReports> cases[] = {
      // Ten steps for opening and layout, one per row.
      {"excel list", {{0, 13}, {2, 13}, {4, 13}, {6, 13}, {10, 13}, {11, 13}, {12, 13}, {13, 13}}},
      {"parts list", {{0, 13}, {2, 13}, {4, 13}, {6, 13}, {8, 13}, {10, 13}, {11, 13}, {12, 13}, {13, 13}}},
      // One step per article written.
      {"text parts list", {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
  };
  const size_t windows = ui::TopLevelWindows().size();
  for (const auto& [kind, expected] : cases) {
    EngineProgress progress;
    EXPECT_EQ(Run(kind, progress), 1) << kind;
    EXPECT_EQ(progress.reports, expected) << kind;
    EXPECT_FALSE(progress.waitCursorSeen) << kind;
    EXPECT_EQ(ui::TopLevelWindows().size(), windows) << kind;
    for (const auto& box : boxes_.boxes) ADD_FAILURE() << kind << ": " << box.text;
    boxes_.boxes.clear();
  }
}

// A template that is not there ends each export with the failure its entry shows, after one message;
// the progress got no further than its start.
TEST_F(ListExportEngines, MissingTemplateFailsAfterItsMessage) {
  const std::pair<const char*, int> cases[] = {
      {"excel list", 13}, {"parts list", 13}, {"text parts list", 3}};
  for (const auto& [kind, upper] : cases) {
    boxes_.boxes.clear();
    EngineProgress progress;
    EXPECT_EQ(Run(kind, progress, true), 0) << kind;
    EXPECT_EQ(progress.reports, (EngineReports{{0, upper}})) << kind;
    EXPECT_FALSE(progress.waitCursorSeen) << kind;
    ASSERT_EQ(boxes_.boxes.size(), 1u) << kind;
    EXPECT_NE(boxes_.boxes[0].text.find("fehlt"), std::string::npos) << kind << ": " << boxes_.boxes[0].text;
  }
}

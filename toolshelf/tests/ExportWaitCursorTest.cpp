#include "../../platform/office/tests/TestFiles.h"
#include "ExcelListExport.h"
#include "StList.h"
#include "TextStListExport.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Notes for each box whether the wait cursor was up meanwhile.
struct CursorBoxes : os::RecordingMessageBoxHost {
  int Show(const os::MessageBoxRequest& request) override {
    waiting.push_back(ui::GetCursor() == ui::LoadCursor(ui::IDC_WAIT));
    return RecordingMessageBoxHost::Show(request);
  }
  std::vector<bool> waiting;
};

// Each export meets a template that is not there: its message comes while the export runs, and the
// cursor is back when the export returns early.
TEST(ExportWaitCursor, ListExportsRunUnderTheWaitCursor) {
  office_test::TempDir dir;
  const std::string missing = dir.File("fehlt.xlt");
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"excel list",
       [&] {
         CExcelRowArray rows;
         int pages = 1;
         CExcelListExport exporter;
         EXPECT_FALSE(exporter.doExport(rows, dir.File("a.xls"), "Liste", missing, missing, pages, nullptr,
                                        nullptr, false));
       }},
      {"parts list",
       [&] {
         CStList list;
         CStListExport exporter;
         EXPECT_EQ(exporter.CreateStList(list, dir.File("b.xls"), missing, missing, nullptr, nullptr), 0);
       }},
      {"text parts list",
       [&] {
         CStList list;
         CTextStListExport exporter;
         EXPECT_EQ(exporter.CreateStList(list, dir.File("c.txt"), dir.File("fehlt.txt"), nullptr), 0);
       }},
  };
  const ui::HCURSOR before = ui::GetCursor();
  for (const auto& [name, run] : cases) {
    CursorBoxes seen;
    run();
    EXPECT_EQ(seen.waiting, std::vector<bool>{true}) << name;
    EXPECT_EQ(ui::GetCursor(), before) << name;
    EXPECT_EQ(ui::WaitCursorDepth(), 0) << name;
  }
}

}  // namespace

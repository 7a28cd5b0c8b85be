/*
 * Runs three exports against templates that do not exist and checks the cursor during and after
 * each one. Every export is wrapped in a function, so one loop can apply the same checks to all of
 * them.
 */
#include "../../platform/office/tests/TestFiles.h"
#include "../../platform/ui/tests/WaitCursorBoxes.h"
#include "ExcelListExport.h"
#include "StList.h"
#include "TextStListExport.h"
#include "os/MessageBox.h"
#include "ui/Cursor.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each export meets a template that is not there: its message comes while the export runs, and the
// cursor is back when the export returns early.
TEST(ExportWaitCursor, ListExportsRunUnderTheWaitCursor) {
  office_test::TempDir dir;
  // Only the name is made here; no file is created, which is what makes the exports fail.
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
    // Must exist before the export runs, and is new for each case so that earlier messages do not
    // count.
    uitest::WaitCursorBoxes seen;
    run();
    // One entry means exactly one message, and true means the wait cursor was on when it came.
    EXPECT_EQ(seen.waiting, std::vector<bool>{true}) << name;
    EXPECT_EQ(ui::GetCursor(), before) << name;
    EXPECT_EQ(ui::WaitCursorDepth(), 0) << name;
  }
}

}  // namespace

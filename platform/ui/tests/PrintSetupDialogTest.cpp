/*
 * Checks rounding and page text by value, and two dialogs whose user is replaced: the font dialog
 * by an installed answerer function, the print setup dialog by answers queued in a scripted host.
 * With no answer present, both end as cancelled.
 */
#include "ui/FontDialog.h"
#include "ui/Host.h"
#include "ui/MulDiv.h"
#include "ui/PrintPreview.h"
#include "ui/PrintSetupDialog.h"
#include "ui/Printers.h"

#include <gtest/gtest.h>

namespace {

TEST(MulDiv, RoundsHalfAwayFromZero) {
  struct Case {
    // -11 * 720 / 96 is -82.5 and becomes -83, 5 / 2 becomes 3; a divisor of 0 yields 0.
    int a, b, c, result;
  } cases[] = {{-11, 720, 96, -83}, {80, 96, 720, 11}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 3, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ui::MulDiv(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}

TEST(PrintPreview, PageDescriptionTakesTheFormForThePagesShown) {
  // The first line of the text serves one page, the second two, ending at page + shown - 1: 3 + 2
  // - 1 = 4. At most two %u are filled in, so a third stays as text, like %s and %n.
  struct Case {
    const char* desc;
    ui::UINT page, shown;
    const char* text;
  } cases[] = {{"Seite %u\nSeiten %u-%u\n", 3, 1, "Seite 3"},
               {"Seite %u\nSeiten %u-%u\n", 3, 2, "Seiten 3-4"},
               {"Seite %u", 2, 2, ""},                        // no two-page form
               {"%s %n %u %u %u\n%u", 1, 1, "%s %n 1 1 %u"},  // never a format of its own
               {"", 1, 1, ""}};
  for (const Case& c : cases) EXPECT_EQ(ui::FormatPageDescription(c.desc, c.page, c.shown), c.text) << c.desc;
}

TEST(FontDialog, TheAnswererChoosesElseItIsCancelled) {
  gfx::LOGFONT start;
  start.lfHeight = -11;
  start.lfFaceName = "Arial";
  ui::CFontDialog cancelled(start, 5);
  EXPECT_EQ(cancelled.DoModal(), ui::IDCANCEL);
  auto previous = ui::SetFontDialogAnswerer([](gfx::LOGFONT& font, ui::COLORREF& color) {
    EXPECT_EQ(font.lfFaceName, "Arial");
    font.lfWeight = 700;
    color = 9;
    return ui::IDOK;
  });
  ui::CFontDialog chosen(start, 5);
  EXPECT_EQ(chosen.DoModal(), ui::IDOK);
  EXPECT_EQ(chosen.GetLogFont().lfWeight, 700);
  EXPECT_EQ(chosen.GetColor(), 9u);
  // The answerer is shared by all font dialogs, so the previous one goes back for later tests.
  ui::SetFontDialogAnswerer(previous);
}

TEST(PrintSetupDialog, KeepsThePrinterTheUserConfirmed) {
  ui::ScriptedHost host;
  ui::CPrintSetupDialog setup("/tmp/first.pdf");
  EXPECT_EQ(setup.GetDeviceName(), ui::kPdfPrinter);
  // The empty printer name counts as the PDF printer, as GetDeviceName shows below.
  host.printAnswers.push_back({true, "/tmp/chosen.pdf", 0, 0, ""});
  EXPECT_EQ(setup.DoModal(nullptr), ui::IDOK);
  ASSERT_EQ(host.printRequests.size(), 1u);
  EXPECT_EQ(host.printRequests[0].pdfPath, "/tmp/first.pdf");
  EXPECT_EQ(setup.GetAnswer().pdfPath, "/tmp/chosen.pdf");
  EXPECT_EQ(setup.GetDeviceName(), ui::kPdfPrinter);
  EXPECT_EQ(setup.DoModal(nullptr), ui::IDCANCEL);  // no answer left: cancelled, the choice kept
  EXPECT_EQ(setup.GetAnswer().pdfPath, "/tmp/chosen.pdf");
}

}  // namespace

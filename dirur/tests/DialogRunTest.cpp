#include "../../platform/gfx/tests/TestSupport.h"
#include "Fixture.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dirur::test {
namespace {

// Plays a script on the demo as tools/run-demo.sh does; the program's output (standard error included).
std::string DialogRunDemo(const std::string& out, const std::string& script, const std::string& environment) {
  const std::string command = environment + " DEMO_SCRIPT='" + script + "' BUILD_DIR='" + MVK_BUILD_DIR +
                              "' JOBS=1 bash '" + MVK_SOURCE_DIR + "/tools/run-demo.sh' '" + out + "' 2>&1";
  return gfxtest::RunCommand(command);
}

bool DialogRunDark(gfx::COLORREF c) {
  return gfx::GetRValue(c) < 100 && gfx::GetGValue(c) < 100 && gfx::GetBValue(c) < 100;
}

// The user prints the demo project's reports to a PDF file, mistyping the folder first, then looks
// at the print preview and closes it. No CUPS server answers.
TEST(DialogRun, TheDemosReportsPrintToThePdfFileTheUserNamesAndShowInThePreview) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  TempDir dir;
  const std::string out = dir.File("run");
  const std::string pdf = out + "/Bericht.pdf";
  const std::string script = dir.File("print.script");
  ASSERT_TRUE(os::WriteFileAtomic(script,
                                  "idle\n"
                                  "command 57607\n"
                                  "idle\n"
                                  "key RETURN\n"  // every report, as ticked
                                  "idle\n"
                                  "picture print-dialog\n"
                                  "type " +
                                      out +
                                      "/fehlt/Bericht.pdf\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "type " +
                                      pdf +
                                      "\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "picture printed\n"
                                      "command 57609\n"
                                      "idle\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "picture preview\n"
                                      "close\n"
                                      "idle\n"
                                      "picture closed\n"
                                      "close\n"));
  const std::string output = DialogRunDemo(out, script, "CUPS_SERVER='" + dir.File("no-cups.sock") + "'");

  // The mistyped folder was refused with its reason; the file the user named holds the reports.
  EXPECT_NE(output.find("[Drucken] Den Ordner \"" + out + "/fehlt\" gibt es nicht."), std::string::npos)
      << output;
  EXPECT_FALSE(os::FileExists(out + "/fehlt"));
  ASSERT_TRUE(os::IsRegularFile(pdf)) << output;
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' -");
  for (const char* expected :
       {"Projektdaten", "Neubau Wohnhaus Lindenweg", "Familie Berger", "Projektstruktur", "Kellergeschoss"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_LT(text.find("Projektdaten"), text.find("Projektstruktur"));

  // Without a CUPS server the dialog lists the PDF printer alone: one selected row, nothing below it.
  gfx::Bitmap dialog;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/print-dialog-2.png", dialog)) << output;
  const gfx::COLORREF highlight = gfx::RGB(0, 120, 215);
  int bandTop = -1, bandLeft = -1;
  for (int y = 0; y < dialog.Height() && bandTop < 0; ++y)
    for (int x = 0; x < dialog.Width() && bandTop < 0; ++x)
      if (dialog.GetPixel(x, y) == highlight) bandTop = y, bandLeft = x;
  ASSERT_GE(bandTop, 0) << "no selected printer";
  int bandRight = bandLeft, bandBottom = bandTop;
  while (bandRight + 1 < dialog.Width() && dialog.GetPixel(bandRight + 1, bandTop) == highlight) ++bandRight;
  while (bandBottom + 1 < dialog.Height() && dialog.GetPixel(bandRight, bandBottom + 1) == highlight)
    ++bandBottom;
  EXPECT_LT(bandBottom - bandTop, 25);
  int below = 0;
  for (int y = bandBottom + 2; y < bandBottom + 80 && y < dialog.Height(); ++y)
    for (int x = bandLeft + 2; x < bandRight - 2; ++x)
      below += dialog.GetPixel(x, y) != gfx::RGB(255, 255, 255);
  EXPECT_EQ(below, 0);

  // The preview shows the first page's text on a white sheet; closing the frame closes the preview.
  gfx::Bitmap preview, closed;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/preview-1.png", preview)) << output;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/closed-1.png", closed)) << output;
  const int middle = preview.Width() / 2;
  int sheetTop = -1, sheetBottom = -1;
  for (int y = 0; y < preview.Height(); ++y)
    if (preview.GetPixel(middle, y) == gfx::RGB(255, 255, 255)) {
      if (sheetTop < 0) sheetTop = y;
      sheetBottom = y;
    }
  ASSERT_GT(sheetBottom - sheetTop, 500) << "no page in the preview";
  int ink = 0;
  for (int y = sheetTop; y < sheetBottom; ++y)
    for (int x = preview.Width() / 4; x < preview.Width() * 3 / 4; ++x)
      ink += DialogRunDark(preview.GetPixel(x, y));
  EXPECT_GT(ink, 800);  // the sheet is scaled to the part below the caption and the menu
  // Closed, the preview leaves the window as printing left it: the start page again, not an empty view.
  gfx::Bitmap printed;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/printed-1.png", printed)) << output;
  int differing = 0;
  for (int y = 0; y < closed.Height() && y < printed.Height(); ++y)
    differing += closed.GetPixel(middle, y) != printed.GetPixel(middle, y);
  EXPECT_LT(differing, 10);
  int white = 0;
  for (int y = 0; y < printed.Height(); ++y) white += printed.GetPixel(middle, y) == gfx::RGB(255, 255, 255);
  EXPECT_GT(white, 100) << "the start page shows after printing";
}

// The open command shows the file dialog; the user names another project, which opens: printing
// it prints its data.
TEST(DialogRun, TheOpenCommandsFileDialogOpensTheProjectTheUserNames) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  TempDir dir;
  const std::string out = dir.File("run");
  std::string project;
  ASSERT_TRUE(os::ReadFile(std::string(MVK_SOURCE_DIR) + "/data/demo/Demo.pro", project));
  const std::size_t at = project.find("Neubau Wohnhaus Lindenweg");
  ASSERT_NE(at, std::string::npos);
  project.replace(at, 25, "Zweites Projekt Ahornweg");
  ASSERT_TRUE(os::WriteFileAtomic(dir.File("Zweit.pro"), project));
  const std::string script = dir.File("open.script");
  ASSERT_TRUE(os::WriteFileAtomic(script,
                                  "idle\n"
                                  "command 57601\n"
                                  "idle\n"
                                  "picture open-dialog\n"
                                  "type " +
                                      dir.File("Zweit") +
                                      "\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "command 57607\n"
                                      "idle\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "type " +
                                      out +
                                      "/Zweit.pdf\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "close\n"));
  const std::string output = DialogRunDemo(out, script, "CUPS_SERVER='" + dir.File("no-cups.sock") + "'");
  // The dialog showed beside the main window, and the project it named was opened.
  EXPECT_TRUE(os::IsRegularFile(out + "/pictures/open-dialog-2.png")) << output;
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + out + "/Zweit.pdf' -");
  EXPECT_NE(text.find("Zweites Projekt Ahornweg"), std::string::npos) << output << text;
  EXPECT_FALSE(os::FileExists(dir.File("Zweit.pr$")));
}

// Printing asks which reports: with the first one unticked (Space on the focused entry) only the other
// one is printed; a choice with none ticked is refused and Cancel prints nothing.
TEST(DialogRun, PrintingPrintsOnlyTheReportsTheUserTicks) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils missing";
  TempDir dir;
  const std::string out = dir.File("run");
  const std::string pdf = out + "/Struktur.pdf";
  const std::string script = dir.File("choose.script");
  ASSERT_TRUE(os::WriteFileAtomic(script,
                                  "idle\n"
                                  "command 57607\n"
                                  "idle\n"
                                  "key SPACE\n"  // Projektdaten unticked
                                  "key DOWN\n"
                                  "key SPACE\n"  // Projektstruktur unticked: nothing left
                                  "key RETURN\n"
                                  "idle\n"
                                  "key SPACE\n"  // ticked again
                                  "key RETURN\n"
                                  "idle\n"
                                  "type " +
                                      pdf +
                                      "\n"
                                      "key RETURN\n"
                                      "idle\n"
                                      "command 57607\n"
                                      "idle\n"
                                      "key ESCAPE\n"
                                      "idle\n"
                                      "close\n"));
  const std::string output = DialogRunDemo(out, script, "CUPS_SERVER='" + dir.File("no-cups.sock") + "'");
  EXPECT_NE(output.find("Kreuzen Sie mindestens einen Bericht an."), std::string::npos) << output;
  ASSERT_TRUE(os::IsRegularFile(pdf)) << output;
  const std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("Projektstruktur"), std::string::npos) << text;
  EXPECT_NE(text.find("Kellergeschoss"), std::string::npos) << text;
  EXPECT_EQ(text.find("Familie Berger"), std::string::npos) << "the project data were not chosen\n" << text;
}

// The gas scheme's calculation asks for the main shut-off device's data: the user opens the
// "Berechnung" section, types the supply pressure into its field (of the section button's own id) and
// confirms. The entry keeps the typed pressure and the calculation runs on it without asking again.
TEST(DialogRun, TheSupplyPressureTypedIntoTheMainShutOffDevicesDialogIsCalculatedWith) {
  TempDir dir;
  const std::string out = dir.File("run");
  const std::string script = dir.File("gas.script");
  ASSERT_TRUE(os::WriteFileAtomic(script,
                                  "idle\n"
                                  "clickat 111 100 340\n"  // the start page: gas on, the scheme view
                                  "wait 300\n"
                                  "drag 111 60 96 111 62 96\n"
                                  "wait 200\n"
                                  "clickat 111 100 372\n"
                                  "wait 300\n"
                                  "clickat 113 90 62\n"
                                  "wait 300\n"
                                  "command 13005\n"  // "Rohrnetz berechnen"
                                  "wait 500\n"
                                  "click 30127\n"  // the section opens
                                  "wait 100\n"
                                  "click 30127/30127\n"
                                  "key CTRL+A\n"
                                  "type 31\n"
                                  "wait 100\n"
                                  "snap typed\n"
                                  "click 1\n"
                                  "idle\n"
                                  "wait 500\n"
                                  "snap calculated\n"
                                  "command 13003\n"  // the plot preview saves the drawing
                                  "wait 300\n"
                                  "key RETURN\n"
                                  "wait 500\n"
                                  "command 13010\n"
                                  "wait 300\n"
                                  "key RETURN\n"
                                  "wait 500\n"
                                  "command 2\n"
                                  "wait 300\n"
                                  "close\n"));
  const std::string output = DialogRunDemo(out, script, "");
  EXPECT_NE(output.find("FuelNetDesk: calculated 1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("FuelNetDesk: 0 errors, 0 warnings posted\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Dirur: script"), std::string::npos) << output;
  // No dialog asked again after the calculation: the main window is on top.
  gfx::Bitmap typed, calculated;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/typed.png", typed)) << output;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/calculated.png", calculated)) << output;
  EXPECT_LT(typed.Width(), 600);
  EXPECT_EQ(calculated.Width(), 1280);
  // The entry's record in the saved drawing: its designation, then the supply pressure in Pa.
  std::string drawing;
  ASSERT_TRUE(os::ReadFile(out + "/FuelNetDesk.dxf", drawing)) << output;
  const std::size_t entry = drawing.find("1000:Hauptabsperreinrichtung");
  ASSERT_NE(entry, std::string::npos) << output;
  const std::size_t pressure = drawing.find("1040:", entry);
  ASSERT_NE(pressure, std::string::npos);
  EXPECT_EQ(drawing.substr(pressure, 16), "1040:3100.000000");
}

}  // namespace
}  // namespace dirur::test

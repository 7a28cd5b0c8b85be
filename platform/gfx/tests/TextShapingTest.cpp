#include "TestSupport.h"
#include "gfx/DC.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace gfx;

// True when column x of black text on white holds background from top to bottom: no pixel carries
// more than the faint edge of a smoothed curve (an eighth of full ink).
bool ShapingColumnIsClear(const DC& dc, int x, int top, int bottom) {
  for (int y = top; y < bottom; ++y) {
    COLORREF c = dc.GetPixel(x, y);
    if (std::min({GetRValue(c), GetGValue(c), GetBValue(c)}) < 224) return false;
  }
  return true;
}

TEST(TextShaping, NeighbouringStemsKeepABackgroundColumnBetweenThem) {
  // The dialog font at 100 % and the window font: "r" and "n" must not melt into an "m".
  struct Case {
    const char* face;
    int height, weight;
    const char* word;
    const char* before;  // the word up to the letter whose left side must stay clear
  };
  for (const Case& c : {Case{"MS Shell Dlg", -11, FW_NORMAL, "Speichern", "Speicher"},
                        Case{"MS Shell Dlg", -11, FW_NORMAL, "Sichern", "Sicher"},
                        Case{"MS Shell Dlg", -11, FW_NORMAL, "Sichern", "Sic"},
                        Case{"Arial", -13, FW_NORMAL, "Speichern", "Speicher"},
                        Case{"Arial", -13, FW_NORMAL, "Sichern", "Sicher"},
                        Case{"Arial", -12, FW_NORMAL, "Speichern", "Speicher"},
                        Case{"Arial", -16, FW_BOLD, "Speichern", "Speicher"}}) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.height) + " " + c.word + " at " + c.before);
    auto dc = DC::CreateImage(120, 30);
    Font font = Font::Create(c.height, 0, 0, 0, c.weight, false, false, false, DEFAULT_CHARSET, c.face);
    dc->SelectObject(&font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkColor(RGB(255, 255, 255));
    ASSERT_TRUE(dc->TextOut(5, 5, c.word));
    const int cellBottom = 5 + dc->GetTextExtent(c.word).cy;
    const int pen = 5 + dc->GetTextExtent(c.before).cx;  // where the next letter starts
    EXPECT_TRUE(ShapingColumnIsClear(*dc, pen, 5, cellBottom));
    // The letters on either side are there.
    EXPECT_FALSE(ShapingColumnIsClear(*dc, pen - 2, 5, cellBottom));
    EXPECT_FALSE(ShapingColumnIsClear(*dc, pen + 1, 5, cellBottom));
  }
}

TEST(TextShaping, PairsAreKernedInMeasureAndDrawing) {
  auto dc = DC::CreateImage(200, 40);
  Font font = Font::PointFont(100, "Arial");
  dc->SelectObject(&font);
  for (const char* pair : {"AV", "To", "Ty", "LT"}) {
    std::string first(pair, 1), second(pair + 1, 1);
    EXPECT_LT(dc->GetTextExtent(pair).cx, dc->GetTextExtent(first).cx + dc->GetTextExtent(second).cx) << pair;
  }
  // What is drawn ends where the measure says: the kerned "V" stops short of the unkerned end.
  dc->SetBkMode(TRANSPARENT);
  dc->TextOut(0, 0, "AVAVAVAV");
  const int kerned = dc->GetTextExtent("AVAVAVAV").cx;
  const int unkerned = 4 * (dc->GetTextExtent("A").cx + dc->GetTextExtent("V").cx);
  ASSERT_LT(kerned + 2, unkerned);
  const int height = dc->GetTextExtent("A").cy;
  for (int x = kerned + 1; x < unkerned; ++x) {
    EXPECT_TRUE(ShapingColumnIsClear(*dc, x, 0, height)) << x;
  }
}

TEST(TextShaping, MeasuresIgnoreTheMachinesFontSettings) {
  // The recorded width holds in a process whose fontconfig, locale and FreeType settings all differ.
  char self[4096];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  std::string command =
      "FONTCONFIG_FILE=/nonexistent/fonts.conf LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 "
      "FREETYPE_PROPERTIES=truetype:interpreter-version=35 '" +
      std::string(self) + "' --gtest_filter=Text.ArialTenPointSentenceHasTheRecordedWidth >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);

  // Every kind of context measures alike at the same scale.
  auto image = DC::CreateImage(10, 10);
  auto memory = DC::CreateCompatibleDC();
  auto recording = DC::CreateRecording(100, 100);
  Font font = Font::PointFont(90, "Times New Roman");
  const std::string text = "Kältemittel Wärmeübertrager — 24 °C";
  for (DC* dc : {image.get(), memory.get(), recording.get()}) dc->SelectObject(&font);
  EXPECT_EQ(memory->GetTextExtent(text), image->GetTextExtent(text));
  EXPECT_EQ(recording->GetTextExtent(text), image->GetTextExtent(text));
}

TEST(TextShaping, ControlCharactersAndBrokenBytesMeasureAsTheyDraw) {
  auto dc = DC::CreateImage(200, 40);
  Font font = Font::PointFont(100, "Arial");
  dc->SelectObject(&font);
  EXPECT_EQ(dc->GetTextExtent("A\tV\r\n").cx, dc->GetTextExtent("AV").cx);  // control characters take no room
  EXPECT_EQ(dc->GetTextExtent("a\xff").cx, dc->GetTextExtent("a\xEF\xBF\xBD").cx);  // a broken byte is U+FFFD
  EXPECT_EQ(dc->GetTextExtent("\xED\xA0\x80").cx, dc->GetTextExtent("\xEF\xBF\xBD").cx);  // so is a surrogate
  EXPECT_GT(dc->GetTextExtent("\xEF\xBF\xBD").cx, 0);
  // Scaled mapping modes measure in logical units: a printer-sized font is about as wide in tenths
  // of a millimetre as it is long.
  dc->SetMapMode(MM_LOMETRIC);
  Font large = Font::Create(-100, 0, 0, 0, FW_NORMAL, false, false, false, DEFAULT_CHARSET, "Courier New");
  dc->SelectObject(&large);
  EXPECT_NEAR(dc->GetTextExtent("MMMMMMMMMM").cx, 600, 15);  // ten cells of 0.6 em
}

// One fontconfig configuration for the process, of the fixed files only: neither pango nor cairo loads
// the machine's, whose patterns would live on unreleased.
TEST(TextShaping, OneFontConfigurationOfTheFixedFilesOnly) {
  auto dc = DC::CreateImage(10, 10);
  Font font = Font::PointFont(100, "Arial");
  dc->SelectObject(&font);
  ASSERT_GT(dc->GetTextExtent("Kältemittel").cx, 0);
  FcConfig* current = FcConfigGetCurrent();
  FcFontSet* machine = FcConfigGetFonts(current, FcSetSystem);
  FcFontSet* fixed = FcConfigGetFonts(current, FcSetApplication);
  EXPECT_EQ(machine ? machine->nfont : 0, 0);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->nfont, 12);  // three families in four styles
}

}  // namespace

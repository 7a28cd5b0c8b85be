#include "DelayLoad.h"
#include "GridColor.h"
#include "GridTestSupport.h"
#include "GridkitExports.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <set>

using namespace ui;

namespace {

os::HMODULE Gridkit() {
  return os::GetModuleHandle(kGridkit);
}

// Switches Gridkit's own language module, as a loader does through ordinal 4.
void GridkitLanguage(const char* language) {
  auto init = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddressByOrdinal(Gridkit(), 4));
  ASSERT_NE(init, nullptr);
  init(0, language);
}

TEST(GridColor, OrdinalTableHoldsTheModuleAndColourEntries) {
  std::set<unsigned> expected = {3, 4, 300, 301};
  for (unsigned o = 306; o <= 327; ++o) expected.insert(o);
  std::set<unsigned> found;
  for (const os::OrdinalExport* e = GridkitOrdinalTable(); e->ordinal; ++e) {
    EXPECT_NE(e->function, nullptr) << e->ordinal;
    if (e->ordinal < 200 || (e->ordinal >= 300 && e->ordinal <= 327)) found.insert(e->ordinal);
  }
  EXPECT_EQ(found, expected);
  ASSERT_NE(Gridkit(), nullptr);
  for (unsigned o : {302u, 303u, 304u, 305u})
    EXPECT_EQ(os::GetProcAddressByOrdinal(Gridkit(), o), nullptr) << o;
  EXPECT_EQ(os::GetProcAddressByOrdinal(Gridkit(), 3), os::GetProcAddress(Gridkit(), "setRegCompany"));
  EXPECT_EQ(os::GetProcAddressByOrdinal(Gridkit(), 4), os::GetProcAddress(Gridkit(), "initLanguage"));
}

TEST(GridColor, ColourOrdinalsReachTheObject) {
  CDelayLoadedLibrary library(kGridkit);
  glColor c;
  c.m_rgbm = 0xC2FF8000;
  CDelayLoadedFunction<uint8_t(const glColor*)> blue(library, 310u), green(library, 311u), red(library, 312u);
  CDelayLoadedFunction<uint32_t(const glColor*)> word(library, 318u);
  CDelayLoadedFunction<bool(const glColor*)> hasBook(library, 300u), hasName(library, 301u),
      yes(library, 319u);
  CDelayLoadedFunction<int(const glColor*, int)> oneArg(library, 306u);
  CDelayLoadedFunction<int(const glColor*, int, int, int)> threeArgs(library, 316u);
  EXPECT_EQ(blue(&c), 0);
  EXPECT_EQ(green(&c), 128);
  EXPECT_EQ(red(&c), 255);
  EXPECT_EQ(word(&c), 0xC2FF8000u);
  EXPECT_FALSE(hasBook(&c));
  EXPECT_FALSE(hasName(&c));
  c.m_colorName = "Sonne";
  EXPECT_TRUE(hasName(&c));
  EXPECT_TRUE(yes(&c));
  EXPECT_EQ(oneArg(&c, 99), 1);
  EXPECT_EQ(threeArgs(&c, 1, 2, 3), 1);
  EXPECT_EQ(c.m_rgbm, 0xC2FF8000u);  // nothing changed
}

TEST(GridColor, AMissingOrdinalIsReportedOnceAndAnswersZero) {
  os::RecordingMessageBoxHost boxes;
  CDelayLoadedLibrary library(kGridkit);
  CDelayLoadedFunction<int(const glColor*)> missing(library, 302u);
  CDelayLoadedFunction<int(int)> missingToo(library, 999u);
  glColor c;
  EXPECT_EQ(missing(&c), 0);
  EXPECT_EQ(missing(&c), 0);
  EXPECT_EQ(missingToo(1), 0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_NE(boxes.boxes[0].text.find("No. 302"), std::string::npos) << boxes.boxes[0].text;
}

TEST(GridColor, IndexToRgb) {
  struct Case {
    int index;
    COLORREF rgb;
  } cases[] = {{0, RGB(0, 0, 0)},       {1, RGB(255, 0, 0)},      {7, RGB(255, 255, 255)},
               {8, RGB(128, 128, 128)}, {11, RGB(255, 127, 127)}, {12, RGB(192, 0, 0)},
               {50, RGB(255, 255, 0)},  {250, RGB(32, 32, 32)},   {255, RGB(255, 255, 255)},
               {256, RGB(0, 0, 0)},     {-5, RGB(0, 0, 0)},       {10, RGB(255, 0, 0)},
               {18, RGB(32, 0, 0)},     {249, RGB(32, 16, 20)},   {100000, RGB(0, 0, 0)}};
  for (const Case& c : cases) EXPECT_EQ(AciToRgb(c.index), c.rgb) << c.index;
}

TEST(GridColor, NamesAndTexts) {
  EXPECT_EQ(ColorTextToIndex("12abc"), 12);
  EXPECT_EQ(ColorTextToIndex(""), 0);
  EXPECT_EQ(ColorTextToIndex(nullptr), 0);
  EXPECT_EQ(ColorTextToIndex("rot"), 1);
  EXPECT_EQ(ColorTextToIndex("Rot"), 0);  // names are compared exactly
  EXPECT_EQ(ColorTextToIndex("VonLayer"), 256);
  EXPECT_EQ(ColorTextToIndex("99999999999999999999"), 0);
  EXPECT_EQ(ColorTextToIndex("x12"), 0);
  EXPECT_EQ(ColorIndexToText(0), "VonBlock");
  EXPECT_EQ(ColorIndexToText(256), "VonLayer");
  EXPECT_EQ(ColorIndexToText(3), "grün");
  EXPECT_EQ(ColorIndexToText(42), "42");
}

TEST(GridColor, NamesFollowTheLanguageModule) {
  GridkitLanguage("en");
  EXPECT_EQ(ColorIndexToText(0), "ByBlock");
  EXPECT_EQ(ColorTextToIndex("ByLayer"), 256);
  EXPECT_EQ(ColorTextToIndex("VonLayer"), 0);
  GridkitLanguage("de");
  EXPECT_EQ(ColorIndexToText(0), "VonBlock");
}

TEST(GridColor, ColourObjectNameForDisplay) {
  glColor c;
  c.m_rgbm = 0xC2FF8000;
  EXPECT_EQ(c.nameForDisplay(), "255,128,0");
  EXPECT_EQ(c.rgb(), RGB(255, 128, 0));
  c.m_rgbm = 0xC3000001;
  EXPECT_EQ(c.nameForDisplay(), "rot");
  EXPECT_EQ(c.rgb(), RGB(255, 0, 0));
  c.m_rgbm = 0xC3000100;
  EXPECT_EQ(c.nameForDisplay(), "VonLayer");
  c.m_rgbm = 0xC300012A;  // 298: not a name, the low eight bits count
  EXPECT_EQ(c.nameForDisplay(), "42");
  c.m_colorName = "Signalrot";
  EXPECT_EQ(c.nameForDisplay(), "Signalrot");
}

TEST(GridColor, WithoutTheHostsDialogATrueColourCellOnlyRedraws) {
  bool found = true;
  glColor c;
  EXPECT_FALSE(RunTrueColorDialog(c, &found));
  EXPECT_FALSE(found);

  GridFixture f;
  struct Grid : CWnd {
    std::vector<std::pair<WPARAM, LPARAM>> redraws;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == GM_REDRAWCELLS) redraws.emplace_back(w, l);
      return CWnd::WindowProc(m, w, l);
    }
  } grid;
  grid.CreateEx(0, "MvkGridCtrl", "", WS_CHILD, {0, 0, 10, 10}, &f.owner, 5);
  f.data.gridWnd = grid.m_hWnd;
  CGrColumn column(GK_TRUECOLOR, "Farbe", "", 8, 0, 0);
  CGrCell* cell = column.GetCell(3);
  cell->value.color = &c;
  f.data.EditTrueColorCell(0, 3, cell);
  PumpMessages();
  EXPECT_TRUE(f.owner.seen.empty());
  ASSERT_EQ(grid.redraws.size(), 1u);
  EXPECT_EQ(grid.redraws[0], std::make_pair(WPARAM{0}, LPARAM{3}));
  grid.DestroyWindow();
}

// The colour dialog run by a scripted user.
struct ColorRun {
  ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
  CAcColor dialog;
  HWND Dlg() const { return dialog.m_hWnd; }
  std::string Text() const { return GetWindowText(GetDlgItem(Dlg(), CAcColor::IDC_COLOR_TEXT)); }
  // The client point of the centre of cell (column, row) of a control divided columns x rows.
  POINT CellPoint(int id, int columns, int rows, int column, int row) const {
    RECT r;
    GetWindowRect(GetDlgItem(Dlg(), id), r);
    POINT p{r.left + (2 * column + 1) * r.Width() / (2 * columns),
            r.top + (2 * row + 1) * r.Height() / (2 * rows)};
    ScreenToClient(Dlg(), p);
    return p;
  }
};

TEST(GridColor, ClicksPickTheColourUnderTheMouse) {
  ColorRun run;
  run.dialog.m_strColor = "rot";
  struct Click {
    int id, columns, rows, column, row;
    std::string text;
  };
  std::vector<Click> clicks = {
      {CAcColor::IDC_FIELD_UPPER, 24, 5, 0, 0, "18"}, {CAcColor::IDC_FIELD_LOWER, 24, 5, 23, 4, "249"},
      {CAcColor::IDC_FIELD_UPPER, 24, 5, 3, 2, "44"}, {CAcColor::IDC_FIELD_LOWER, 24, 5, 0, 0, "11"},
      {CAcColor::IDC_STRIP_GREY, 6, 1, 0, 0, "250"},  {CAcColor::IDC_STRIP_GREY, 6, 1, 5, 0, "255"},
      {CAcColor::IDC_STRIP_BASIC, 9, 1, 0, 0, "rot"}, {CAcColor::IDC_STRIP_BASIC, 9, 1, 6, 0, "weiss"},
      {CAcColor::IDC_STRIP_BASIC, 9, 1, 7, 0, "8"},   {CAcColor::IDC_STRIP_BASIC, 9, 1, 8, 0, "9"},
  };
  std::vector<std::string> seen;
  std::string initial;
  run.host.Then([&](HWND) { initial = run.Text(); });
  for (const Click& c : clicks) {
    run.host.Then(
        [&run, c](HWND) { ClickAt(run.Dlg(), run.CellPoint(c.id, c.columns, c.rows, c.column, c.row)); });
    run.host.Then([&](HWND) { seen.push_back(run.Text()); });
  }
  // A click beside the colour controls changes nothing.
  run.host.Then([&](HWND) { ClickAt(run.Dlg(), {1, 1}); });
  run.host.Then([&](HWND) { seen.push_back(run.Text()); });
  LRESULT paletteAnswer = -1;
  run.host.Then([&](HWND) {
    paletteAnswer = SendMessage(run.Dlg(), 0x030F);  // palette query: no palette, nothing changed
    SendMessage(run.Dlg(), WM_CLOSE);
  });
  EXPECT_EQ(run.dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(paletteAnswer, 0);
  EXPECT_EQ(initial, "rot");
  ASSERT_EQ(seen.size(), clicks.size() + 1);
  for (size_t i = 0; i < clicks.size(); ++i) EXPECT_EQ(seen[i], clicks[i].text) << i;
  EXPECT_EQ(seen.back(), "9");
  EXPECT_EQ(run.dialog.m_nColorIndex, 9);  // closing takes the index from the text
}

TEST(GridColor, OkRefusesIndexesOutsideTheColours) {
  ColorRun run;
  run.dialog.m_strColor = "5";
  HWND edit = nullptr;
  std::vector<size_t> boxCounts;
  auto typeAndOk = [&](const char* text) {
    run.host.Then([&, text](HWND) {
      edit = GetDlgItem(run.Dlg(), CAcColor::IDC_COLOR_TEXT);
      SetWindowText(edit, text);
      Click(GetDlgItem(run.Dlg(), IDOK));
    });
    run.host.Then([&](HWND) { boxCounts.push_back(run.boxes.boxes.size()); });
  };
  typeAndOk("0");
  typeAndOk("300");
  typeAndOk("");
  typeAndOk("VonBlock");
  EXPECT_EQ(run.dialog.DoModal(), IDOK);
  ASSERT_EQ(run.boxes.boxes.size(), 3u);
  EXPECT_EQ(run.boxes.boxes[0].text, "Ausgewählte Farbe ist ungültig");
  EXPECT_EQ(run.boxes.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONSTOP));
  EXPECT_EQ(boxCounts, (std::vector<size_t>{1, 2, 3}));
  EXPECT_EQ(run.dialog.m_nColorIndex, 0);
}

TEST(GridColor, MetaColourButtonsFollowTheFlag) {
  for (bool meta : {true, false}) {
    ColorRun run;
    run.dialog.m_bMetaColors = meta;
    BOOL layer = -1, block = -1;
    std::string afterLayer;
    run.host.Then([&](HWND) {
      layer = IsWindowEnabled(GetDlgItem(run.Dlg(), CAcColor::IDC_BY_LAYER));
      block = IsWindowEnabled(GetDlgItem(run.Dlg(), CAcColor::IDC_BY_BLOCK));
      if (meta) Click(GetDlgItem(run.Dlg(), CAcColor::IDC_BY_LAYER));
    });
    run.host.Then([&](HWND) {
      afterLayer = run.Text();
      Click(GetDlgItem(run.Dlg(), IDOK));
    });
    intptr_t result = run.dialog.DoModal();
    EXPECT_EQ(layer, meta ? TRUE : FALSE);
    EXPECT_EQ(block, meta ? TRUE : FALSE);
    if (meta) {
      EXPECT_EQ(afterLayer, "VonLayer");
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(run.dialog.m_nColorIndex, 256);
    } else {
      EXPECT_EQ(afterLayer, "VonBlock");  // an empty text is index 0, shown by its name
      EXPECT_EQ(result, IDOK);
      EXPECT_EQ(run.dialog.m_nColorIndex, 0);
    }
  }
}

TEST(GridColor, FieldBitmapsShowTheIndexColours) {
  ColorRun run;
  COLORREF upperTopLeft = 0, lowerBottomRight = 0;
  run.host.Then([&](HWND) {
    upperTopLeft = run.dialog.UpperBitmap().GetPixel(1, 1);
    const gfx::Bitmap& lower = run.dialog.LowerBitmap();
    lowerBottomRight = lower.GetPixel(lower.Width() - 2, lower.Height() - 2);
  });
  run.dialog.DoModal();
  EXPECT_EQ(upperTopLeft, AciToRgb(18));
  EXPECT_EQ(lowerBottomRight, AciToRgb(249));
}

TEST(GridColor, TheDialogPaintsItsStripsOfBasicAndGreyColours) {
  ColorRun run;
  gfx::Bitmap picture;
  RECT dialog{}, basic{}, grey{};
  run.host.Then([&](HWND) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("colour-dialog-" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(PaintWindowToPng(run.Dlg(), path));
    ASSERT_TRUE(picture.LoadFile(path));
    std::filesystem::remove(path);
    GetWindowRect(run.Dlg(), dialog);
    GetWindowRect(GetDlgItem(run.Dlg(), CAcColor::IDC_STRIP_BASIC), basic);
    GetWindowRect(GetDlgItem(run.Dlg(), CAcColor::IDC_STRIP_GREY), grey);
    SendMessage(run.Dlg(), WM_CLOSE);
  });
  run.dialog.DoModal();
  ASSERT_FALSE(picture.IsEmpty());
  // The middle of every cell shows its index colour; the cells are framed in black.
  auto check = [&](const RECT& strip, int first, int count) {
    int left = strip.left - dialog.left, top = strip.top - dialog.top;
    int middle = top + strip.Height() / 2;
    for (int i = 0; i < count; ++i) {
      int x = left + (2 * i + 1) * strip.Width() / (2 * count);
      EXPECT_EQ(picture.GetPixel(x, middle), AciToRgb(first + i)) << first + i;
    }
    EXPECT_EQ(picture.GetPixel(left, middle), RGB(0, 0, 0));
    EXPECT_EQ(picture.GetPixel(left + strip.Width() / count, middle), RGB(0, 0, 0));
  };
  ASSERT_GT(basic.Width(), 9);
  ASSERT_GT(grey.Width(), 6);
  check(basic, 1, 9);
  check(grey, 250, 6);
}

}  // namespace

#include "GridButtons.h"
#include "GridColor.h"
#include "GridHeader.h"
#include "GridTestSupport.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Host.h"
#include "ui/NamedBitmap.h"
#include "ui/Paint.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

// Gridkit's language module, switched as a loader does through ordinal 4.
os::HINSTANCE GridkitModule(const char* language) {
  auto init = reinterpret_cast<void (*)(int, const char*)>(
      os::GetProcAddressByOrdinal(os::GetModuleHandle(kGridkit), 4));
  if (!init) return nullptr;
  init(0, language);
  return os::LoadLibrary(std::string(MVK_PROGRAM_DIR) + "/Gridkit." + language);
}

struct CursorCase {
  UINT id;
  POINT hotSpot;
  POINT black;  // a pixel of the picture
};

TEST(GridkitResources, CursorsCarryTheirHotSpots) {
  const CursorCase cases[] = {
      {kColumnMenuCursor, {0, 0}, {3, 5}},
      {kSizingCursor, {16, 16}, {10, 15}},  // the shaft
      {kUnfoldCursor, {16, 16}, {14, 10}},  // the left of the split divider
  };
  for (const char* language : {"de", "en"}) {
    os::HINSTANCE module = GridkitModule(language);
    ASSERT_NE(module, nullptr) << language;
    for (const CursorCase& c : cases) {
      SCOPED_TRACE(std::string(language) + " " + std::to_string(c.id));
      HCURSOR cursor = LoadCursor(module, c.id);
      ASSERT_NE(cursor, nullptr);
      ASSERT_TRUE(cursor->image);
      EXPECT_EQ(cursor->hotSpot, c.hotSpot);
      EXPECT_EQ(cursor->image->Width(), 32);
      EXPECT_EQ(cursor->image->Height(), 32);
      ASSERT_EQ(cursor->mask.size(), 32u * 32u);
      size_t at = static_cast<size_t>(c.black.y * 32 + c.black.x);
      EXPECT_EQ(cursor->mask[at], 0);
      EXPECT_EQ(cursor->image->GetPixel(c.black.x, c.black.y), gfx::RGB(0, 0, 0));
      EXPECT_EQ(cursor->mask[31 * 32 + 31], 1);  // the corner shows the screen
    }
  }
  GridkitModule("de");
}

TEST(GridkitResources, HeaderUsesTheModuleCursors) {
  os::HINSTANCE module = GridkitModule("de");
  ASSERT_NE(module, nullptr);
  CGridListHeaderCtrl header(nullptr);
  EXPECT_NE(header.SizingCursor(), nullptr);
  EXPECT_EQ(header.SizingCursor(), LoadCursor(module, kSizingCursor));
  EXPECT_EQ(header.UnfoldCursor(), LoadCursor(module, kUnfoldCursor));
  EXPECT_NE(header.SizingCursor(), header.UnfoldCursor());
}

TEST(GridkitResources, ColumnMenuImageComesFromTheModule) {
  os::HINSTANCE module = GridkitModule("de");
  ASSERT_NE(module, nullptr);
  gfx::Bitmap fromModule;
  ASSERT_TRUE(LoadBitmap(module, kColumnMenuBitmap, fromModule));
  gfx::Bitmap image = LoadColumnMenuImage();
  ASSERT_EQ(image.Width(), 16);
  ASSERT_EQ(image.Height(), 16);
  EXPECT_EQ(image.GetPixel(0, 0), gfx::RGB(255, 0, 255));   // transparent
  EXPECT_EQ(image.GetPixel(4, 4), gfx::RGB(0, 0, 0));       // the bar
  EXPECT_EQ(image.GetPixel(7, 11), gfx::RGB(0, 0, 0));      // the triangle's tip
  EXPECT_EQ(image.GetPixel(4, 11), gfx::RGB(255, 0, 255));  // beside the tip
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(image.GetPixel(x, y), fromModule.GetPixel(x, y)) << x << "," << y;
}

TEST(GridkitResources, ColourDialogTemplateComesFromTheModule) {
  os::HINSTANCE module = GridkitModule("de");
  ASSERT_NE(module, nullptr);
  std::span<const uint8_t> german = os::FindResource(module, os::RT_DIALOG, CAcColor::IDD);
  ASSERT_FALSE(german.empty());
  // The module's German template is the one the dialog builds when a module lacks it.
  std::vector<uint8_t> built = MakeColorDialogTemplate();
  EXPECT_EQ(std::vector<uint8_t>(german.begin(), german.end()), built);
  module = GridkitModule("en");
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(os::FindResource(module, os::RT_DIALOG, CAcColor::IDD).empty());
  GridkitModule("de");
}

// Samples the centre of every cell of a 24 x 5 colour field picture.
void ExpectFieldColours(const gfx::Bitmap& field, bool upper) {
  for (int column = 0; column < 24; ++column)
    for (int row = 0; row < 5; ++row) {
      int index = column * 10 + 10 + (upper ? 8 - 2 * row : 1 + 2 * row);
      int x = (2 * column + 1) * field.Width() / 48, y = (2 * row + 1) * field.Height() / 10;
      ASSERT_EQ(field.GetPixel(x, y), AciToRgb(index)) << column << "," << row;
    }
}

TEST(GridkitResources, ColourFieldsAreTheModulePicturesByName) {
  for (const char* language : {"de", "en"}) {
    SCOPED_TRACE(language);
    os::HINSTANCE module = GridkitModule(language);
    ASSERT_NE(module, nullptr);
    for (bool upper : {true, false}) {
      gfx::Bitmap named;
      ASSERT_TRUE(LoadBitmap(module, upper ? "color_oben" : "Color_Unten", named));
      gfx::Bitmap field = ColorFieldBitmap(module, upper);
      ASSERT_EQ(field.Width(), 216);  // the shipped picture: one pixel per dialog unit
      ASSERT_EQ(field.Height(), 40);
      ExpectFieldColours(field, upper);
      for (int y = 0; y < 40; y += 3)
        for (int x = 0; x < 216; x += 5) ASSERT_EQ(field.GetPixel(x, y), named.GetPixel(x, y));
      // Without the module the field is drawn, with the same colours in the same cells.
      gfx::Bitmap drawn = ColorFieldBitmap(nullptr, upper);
      EXPECT_EQ(drawn.Width(), 192);
      ExpectFieldColours(drawn, upper);
    }
  }
  GridkitModule("de");
}

TEST(GridkitResources, ColourDialogPaintsTheModulePictures) {
  ASSERT_NE(GridkitModule("de"), nullptr);
  ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
  CAcColor dialog;
  int upperWidth = 0;
  std::vector<std::pair<COLORREF, COLORREF>> painted;  // (seen, wanted) at cell centres
  host.Then([&](HWND dlg) {
    upperWidth = dialog.UpperBitmap().Width();
    RECT window;
    GetWindowRect(dlg, window);
    auto image = gfx::DC::CreateImage(window.Width(), window.Height());
    PaintWindow(dlg, *image);
    for (int id : {CAcColor::IDC_FIELD_UPPER, CAcColor::IDC_FIELD_LOWER}) {
      RECT r;
      GetWindowRect(GetDlgItem(dlg, id), r);
      for (int column : {0, 11, 23})
        for (int row : {0, 2, 4}) {
          int x = r.left - window.left + (2 * column + 1) * r.Width() / 48;
          int y = r.top - window.top + (2 * row + 1) * r.Height() / 10;
          int index = column * 10 + 10 + (id == CAcColor::IDC_FIELD_UPPER ? 8 - 2 * row : 1 + 2 * row);
          painted.emplace_back(image->GetPixel(x, y), AciToRgb(index));
        }
    }
    dialog.EndDialog(IDCANCEL);
  });
  dialog.DoModal();
  EXPECT_EQ(upperWidth, 216);
  ASSERT_EQ(painted.size(), 18u);
  for (const auto& [seen, wanted] : painted) EXPECT_EQ(seen, wanted);
}

}  // namespace

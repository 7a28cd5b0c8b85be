#include "GridButtons.h"
#include "GridColor.h"
#include "GridHeader.h"
#include "os/Module.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;

namespace {

const std::string kGridkit = std::string(MVK_PROGRAM_DIR) + "/Gridkit.so";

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

}  // namespace

#include "ResourceCompiler.h"

#include "gfx/Objects.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/ResourceState.h"
#include "ui/Host.h"
#include "ui/Menu.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ui;

namespace {

void Le(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>(i < 4 ? v >> (8 * i) : 0));
}

// 2 x 2 pictures: an 8-bit bitmap with red and green; an icon whose top-left pixel shows the screen.
void WritePictures(const std::string& folder) {
  std::string bmp = "BM";
  Le(bmp, 0, 8);
  Le(bmp, 14 + 40 + 8, 4);
  for (uint32_t v : {40u, 2u, 2u}) Le(bmp, v, 4);
  Le(bmp, 1, 2);
  Le(bmp, 8, 2);
  Le(bmp, 0, 16);
  Le(bmp, 2, 4);
  Le(bmp, 0, 4);
  bmp += std::string("\0\0\xFF\0\0\xFF\0\0", 8);  // red, green
  bmp += std::string("\1\0\0\0\0\1\0\0", 8);      // bottom row: green red; top: red green
  os::WriteFileAtomic(folder + "/bild.bmp", bmp);
  std::string ico;
  for (uint32_t v : {0u, 1u, 1u}) Le(ico, v, 2);
  ico += std::string("\2\2\0\0", 4);
  Le(ico, 1, 2);
  Le(ico, 24, 2);
  Le(ico, 40 + 16 + 8, 4);
  Le(ico, 22, 4);
  for (uint32_t v : {40u, 2u, 4u}) Le(ico, v, 4);
  Le(ico, 1, 2);
  Le(ico, 24, 2);
  Le(ico, 0, 24);
  ico += std::string("\xFF\xFF\xFF\xFF\xFF\xFF\0\0", 8);  // bottom row white
  ico += std::string("\0\0\0\0\0\0\0\0", 8);              // top row black
  ico += std::string("\0\0\0\0\x80\0\0\0", 8);            // mask: top-left transparent
  os::WriteFileAtomic(folder + "/app.ico", ico);
  std::string cur = ico;
  cur[2] = 2;
  cur[10] = 1;  // hot spot 1, 0
  cur[12] = 0;
  os::WriteFileAtomic(folder + "/zeiger.cur", cur);
}

// A resource module compiled from a source, loaded as the program would load it.
class ModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("mvkmenu-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    WritePictures(folder_.string());
    rescomp::Result result = rescomp::Compile(R"(122 MENU
BEGIN
  POPUP "Kontext"
  BEGIN
    MENUITEM "&Leeren", 12144
    MENUITEM SEPARATOR
    MENUITEM "Speichern", 32850, GRAYED
    POPUP "Mehr"
    BEGIN
      MENUITEM "Eins", 1, CHECKED
    END
  END
END
4086 BITMAP "bild.bmp"
200 ICON "app.ico"
201 CURSOR "zeiger.cur")",
                                              (folder_ / "de.rc").string());
    for (const std::string& error : result.errors) ADD_FAILURE() << error;
    ASSERT_TRUE(result.ok);
    std::string path = (folder_ / "test.de").string();
    ASSERT_TRUE(os::WriteFileAtomic(path, std::string(result.image.begin(), result.image.end())));
    module_ = os::LoadLibrary(path);
    ASSERT_NE(module_, nullptr) << os::LastLoadError();
  }
  void TearDown() override {
    if (module_) os::FreeLibrary(module_);
    std::filesystem::remove_all(folder_);
  }
  std::filesystem::path folder_;
  os::HMODULE module_ = nullptr;
};

class Owner : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL OnCmdMsg(UINT id, int code) override {
    commands.push_back(id);
    return code == 0;
  }
};

using Menus = ModuleFixture;

TEST_F(Menus, LoadedTemplateKeepsItemsStatesAndPopups) {
  HMENU menu = LoadMenu(module_, 122);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(LoadMenu(module_, 123), nullptr);
  HMENU popup = GetSubMenu(menu, 0);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(GetMenuItemCount(popup), 4);
  EXPECT_EQ(GetMenuItemID(popup, 0), 12144u);
  EXPECT_EQ(GetMenuString(popup, 0), "&Leeren");
  EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuState(popup, 32850, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(GetMenuState(popup, 3, MF_BYPOSITION), MF_POPUP | (1u << 8));
  // By command the popups are searched too.
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(menu, 1, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(GetMenuState(menu, 1, MF_BYCOMMAND), 0u);
  EXPECT_EQ(EnableMenuItem(popup, 32850, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(popup, 12144, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(CheckMenuItem(popup, 999, MF_CHECKED), static_cast<UINT>(-1));
  EXPECT_EQ(EnableMenuItem(popup, 999, MF_GRAYED), static_cast<UINT>(-1));
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(DestroyMenu(menu));
}

TEST(MenuTemplate, DamagedTemplatesAreRefused) {
  // header, a popup "A" (last) with one item "B" id 7 (last)
  std::vector<uint8_t> good = {0, 0, 0, 0, 0x90, 0, 'A', 0, 0, 0, 0x80, 0, 7, 0, 'B', 0, 0, 0};
  HMENU menu = LoadMenuIndirect(good);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 7u);
  DestroyMenu(menu);
  for (size_t n = 0; n < good.size(); ++n)
    EXPECT_EQ(LoadMenuIndirect(std::span<const uint8_t>(good.data(), n)), nullptr) << n;
  std::vector<uint8_t> version = good;
  version[0] = 1;
  EXPECT_EQ(LoadMenuIndirect(version), nullptr);
  // Popups nested without end.
  std::vector<uint8_t> deep = {0, 0, 0, 0};
  for (int i = 0; i < 40; ++i) deep.insert(deep.end(), {0x10, 0, 'P', 0, 0, 0});
  EXPECT_EQ(LoadMenuIndirect(deep), nullptr);
}

TEST_F(Menus, TrackPopupMenuAsksTheHostAndPostsTheCommand) {
  Owner owner;
  owner.CreateEx(0, "Frame", "", WS_POPUP, RECT{0, 0, 100, 100}, nullptr, 0);
  CMenu menu;
  menu.m_hMenu = LoadMenu(module_, 122);
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(menu.GetSubMenu(0), popup);
  ScriptedHost host;
  struct Case {
    UINT answer;
    UINT flags;
    BOOL result;
    std::vector<UINT> posted;
  } cases[] = {
      {12144, TPM_LEFTALIGN, TRUE, {12144}}, {0, TPM_LEFTALIGN, FALSE, {}},  // dismissed
      {32850, TPM_LEFTALIGN, FALSE, {}},                                     // greyed: cannot be picked
      {4711, TPM_LEFTALIGN, FALSE, {}},                                      // not in the menu
      {1, TPM_LEFTALIGN, TRUE, {1}},                                         // in the sub-menu
      {12144, TPM_RETURNCMD, 12144, {}},                                     // returned, not posted
      {12144, TPM_NONOTIFY, TRUE, {}},
  };
  for (const Case& c : cases) {
    owner.commands.clear();
    host.menuAnswers = {c.answer};
    EXPECT_EQ(popup->TrackPopupMenu(c.flags, 30, 40, &owner), c.result) << c.answer;
    PumpMessages();
    EXPECT_EQ(owner.commands, c.posted) << c.answer;
  }
  ASSERT_FALSE(host.menuRequests.empty());
  EXPECT_EQ(host.menuRequests.back().owner, owner.m_hWnd);
  EXPECT_EQ(host.menuRequests.back().point, (POINT{30, 40}));
  // The host sees the open menu and its states.
  popup->EnableMenuItem(32850, MF_ENABLED);
  host.chooseMenuItem = [](const PopupMenuRequest& r) {
    return GetMenuState(r.menu, 32850, MF_BYCOMMAND) == MF_ENABLED ? 32850u : 0u;
  };
  owner.commands.clear();
  EXPECT_TRUE(popup->TrackPopupMenu(0, 0, 0, &owner));
  PumpMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{32850});
  // Without a host the menu is dismissed.
  host.chooseMenuItem = nullptr;
  EXPECT_FALSE(popup->TrackPopupMenu(0, 0, 0, &owner));
  owner.DestroyWindow();
  menu.m_hMenu = nullptr;
}

TEST_F(Menus, CMenuLoadsThroughTheResourceSearchAndDestroysItsMenu) {
  os::HINSTANCE previous = os::GetResourceHandle();
  os::SetResourceHandle(module_);
  {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(122));
    EXPECT_FALSE(CMenu().LoadMenu(555));
    HMENU handle = menu.m_hMenu;
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemCount(), 4);
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, nullptr);
    EXPECT_FALSE(DestroyMenu(handle));  // already gone
    ASSERT_TRUE(menu.LoadMenu(122));
  }
  os::SetResourceHandle(previous);
}

using Pictures = ModuleFixture;

TEST_F(Pictures, BitmapIconAndCursorFromTheModule) {
  gfx::Bitmap bitmap;
  ASSERT_TRUE(LoadBitmap(module_, 4086, bitmap));
  ASSERT_EQ(bitmap.Width(), 2);
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.GetPixel(0, 0), gfx::RGB(255, 0, 0));
  EXPECT_EQ(bitmap.GetPixel(1, 0), gfx::RGB(0, 255, 0));
  EXPECT_EQ(bitmap.GetPixel(0, 1), gfx::RGB(0, 255, 0));
  EXPECT_FALSE(LoadBitmap(module_, 4087, bitmap));
  EXPECT_TRUE(bitmap.IsEmpty());

  HICON icon = LoadIcon(module_, 200);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(LoadIcon(module_, 200), icon);  // shared
  ASSERT_TRUE(icon->image);
  EXPECT_EQ(icon->image->Width(), 2);
  EXPECT_EQ(icon->image->Height(), 2);
  EXPECT_EQ(icon->image->GetPixel(0, 1), gfx::RGB(255, 255, 255));
  EXPECT_EQ(icon->image->GetPixel(1, 0), gfx::RGB(0, 0, 0));
  EXPECT_EQ(icon->mask, (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(LoadIcon(module_, 201), nullptr);  // a cursor, not an icon

  HCURSOR cursor = LoadCursor(module_, 201);
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->hotSpot, (POINT{1, 0}));
  EXPECT_EQ(LoadCursor(module_, 200), nullptr);
}

TEST(PictureBytes, DamagedDibsAreRefused) {
  std::string dib;
  for (uint32_t v : {40u, 1u, 1u}) Le(dib, v, 4);
  Le(dib, 1, 2);
  Le(dib, 8, 2);
  Le(dib, 0, 16);
  Le(dib, 300, 4);  // more colours than an 8-bit table holds
  Le(dib, 0, 4);
  gfx::Bitmap out;
  std::vector<uint8_t> bytes(dib.begin(), dib.end());
  EXPECT_FALSE(DibBytesToBitmap(bytes, out));
  EXPECT_FALSE(DibBytesToBitmap(std::span<const uint8_t>(bytes.data(), 20), out));
  bytes[32] = 1;  // one colour, but the table is missing
  bytes[33] = 0;
  EXPECT_FALSE(DibBytesToBitmap(bytes, out));
}

}  // namespace

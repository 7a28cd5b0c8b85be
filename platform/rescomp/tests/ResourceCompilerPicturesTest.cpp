#include "../../os/tests/TestSupport.h"
#include "ResourceCompiler.h"

#include "gfx/Objects.h"
#include "os/CodePage.h"
#include "os/ResourceImage.h"

#include <gtest/gtest.h>

namespace {

using ostest::TempDir;
using ostest::Touch;

std::vector<uint8_t> Entry(const rescomp::Result& result, std::string_view type, uint32_t id) {
  std::vector<os::ResourceEntry> entries;
  std::string error;
  EXPECT_TRUE(os::ReadResourceImage(result.image, entries, error)) << error;
  for (const os::ResourceEntry& entry : entries)
    if (entry.type == type && entry.id == id) return {entry.data.begin(), entry.data.end()};
  ADD_FAILURE() << "no resource " << type << " " << id;
  return {};
}

void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(i < 4 ? v >> (8 * i) : 0));
}
void Utf16(std::vector<uint8_t>& b, const std::string& text) {
  for (char16_t u : os::Utf8ToUtf16(text)) Le(b, u, 2);
  Le(b, 0, 2);
}

rescomp::Result CompileIn(const TempDir& dir, const std::string& source) {
  rescomp::Result result = rescomp::Compile(source, dir / "de.rc");
  for (const std::string& error : result.errors) ADD_FAILURE() << error;
  return result;
}

TEST(ResourceCompilerMenus, TemplateInThePlatformLayout) {
  rescomp::Result result = rescomp::Compile(R"(122 MENU
BEGIN
  POPUP "Kontext"
  BEGIN
    MENUITEM "&Leeren", 12144
    MENUITEM SEPARATOR
    POPUP "Mehr", GRAYED
    BEGIN
      MENUITEM "Eins", 1, CHECKED, INACTIVE
    END
    MENUITEM "Als Text speichern…", 32850
  END
END)",
                                            "de.rc");
  for (const std::string& error : result.errors) ADD_FAILURE() << error;
  ASSERT_TRUE(result.ok);
  std::vector<uint8_t> want;
  Le(want, 0, 2);
  Le(want, 0, 2);
  Le(want, 0x10 | 0x80, 2);  // the only (last) popup of the top level
  Utf16(want, "Kontext");
  Le(want, 0, 2);
  Le(want, 12144, 2);
  Utf16(want, "&Leeren");
  Le(want, 0, 6);  // separator: no flags, id 0, empty text
  Le(want, 0x10 | 0x1, 2);
  Utf16(want, "Mehr");
  Le(want, 0x8 | 0x2 | 0x80, 2);
  Le(want, 1, 2);
  Utf16(want, "Eins");
  Le(want, 0x80, 2);
  Le(want, 32850, 2);
  Utf16(want, "Als Text speichern…");
  EXPECT_EQ(Entry(result, "#4", 122), want);
}

TEST(ResourceCompilerPictures, Errors) {
  TempDir dir;
  Touch(dir / "text.bmp", "BMnot really a bitmap at all, far too short for one");
  Touch(dir / "app.ico", std::string("\0\0\2\0\1\0", 6));  // a cursor's header
  std::vector<uint8_t> rle24 = {'B', 'M'};                 // run-length coding is for 8-bit pictures only
  Le(rle24, 0, 8);
  Le(rle24, 54, 4);
  for (uint32_t v : {40u, 1u, 1u}) Le(rle24, v, 4);
  Le(rle24, 1, 2);
  Le(rle24, 24, 2);
  Le(rle24, 1, 4);
  Le(rle24, 0, 20);
  Le(rle24, 0, 4);
  Touch(dir / "rle24.bmp", std::string(rle24.begin(), rle24.end()));
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"1 MENU BEGIN END", "a menu without items"},
      {"1 MENU BEGIN MENUITEM \"A\" END END", "expected a command id"},
      {"1 MENU BEGIN MENUITEM \"A\", 2, BOLD END", "unknown menu option 'BOLD'"},
      {"1 MENU BEGIN POPUP \"A\" BEGIN END END", "a menu without items"},
      {"1 MENU BEGIN MENUITEM \"A\", 1 END\n1 MENU BEGIN MENUITEM \"B\", 2 END", "menu 1 defined twice"},
      {"1 MENU BEGIN MENUITEM \"A\", 70000 END", "expected a command id"},
      {"5 BITMAP \"missing.bmp\"", "cannot read missing.bmp"},
      {"5 BITMAP \"text.bmp\"", "is not a bitmap"},
      {"6 ICON \"app.ico\"", "is not an icon file"},
      {"5 BITMAP \"rle24.bmp\"", "unsupported bitmap"},
  };
  for (const Case& c : cases) {
    rescomp::Result result = rescomp::Compile(c.source, dir / "de.rc");
    EXPECT_FALSE(result.ok) << c.source;
    ASSERT_FALSE(result.errors.empty()) << c.source;
    EXPECT_NE(result.errors[0].find(c.error), std::string::npos) << c.source << " -> " << result.errors[0];
  }
}

TEST(ResourceCompilerPictures, BmpBecomesItsDibWithoutTheFileHeader) {
  TempDir dir;
  // 2 x 2, 8 bits, two colours used, with a gap of 4 bytes before the pixels.
  std::vector<uint8_t> bmp = {'B', 'M'};
  Le(bmp, 0, 4);
  Le(bmp, 0, 4);
  Le(bmp, 14 + 40 + 8 + 4, 4);
  std::vector<uint8_t> header;
  for (uint32_t v : {40u, 2u, 2u}) Le(header, v, 4);
  Le(header, 1, 2);
  Le(header, 8, 2);
  Le(header, 0, 4);
  Le(header, 8, 4);
  Le(header, 0, 8);
  Le(header, 2, 4);  // colours used
  Le(header, 0, 4);
  std::vector<uint8_t> palette = {0, 0, 255, 0, 255, 0, 0, 0};
  std::vector<uint8_t> pixels = {0, 1, 0, 0, 1, 0, 0, 0};
  bmp.insert(bmp.end(), header.begin(), header.end());
  bmp.insert(bmp.end(), palette.begin(), palette.end());
  Le(bmp, 0xDDDDDDDD, 4);  // the gap
  bmp.insert(bmp.end(), pixels.begin(), pixels.end());
  Touch(dir / "Bild.bmp", std::string(bmp.begin(), bmp.end()));
  rescomp::Result result = CompileIn(dir, "4086 BITMAP \"bild.BMP\"");  // names ignore case
  ASSERT_TRUE(result.ok);
  std::vector<uint8_t> want = header;
  want.insert(want.end(), palette.begin(), palette.end());
  want.insert(want.end(), pixels.begin(), pixels.end());
  EXPECT_EQ(Entry(result, "#2", 4086), want);
}

TEST(ResourceCompilerPictures, PngBecomesA24BitBottomUpDib) {
  TempDir dir;
  gfx::Bitmap picture(3, 2, gfx::RGB(10, 20, 30));
  ASSERT_TRUE(picture.SavePng(dir / "p.png"));
  rescomp::Result result = CompileIn(dir, "7 BITMAP \"p.png\"");
  ASSERT_TRUE(result.ok);
  std::vector<uint8_t> dib = Entry(result, "#2", 7);
  ASSERT_EQ(dib.size(), 40u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(dib[4], 3);
  EXPECT_EQ(dib[8], 2);
  EXPECT_EQ(dib[14], 24);
  EXPECT_EQ(dib[40], 30);  // blue, green, red
  EXPECT_EQ(dib[41], 20);
  EXPECT_EQ(dib[42], 10);
  EXPECT_EQ(dib[49], 0);  // padding
}

TEST(ResourceCompilerPictures, IconsAndCursorsGroupedAsThePlatformDoes) {
  TempDir dir;
  auto file = [](uint32_t kind, uint32_t hotX, uint32_t hotY) {
    std::vector<uint8_t> f;
    Le(f, 0, 2);
    Le(f, kind, 2);
    Le(f, 1, 2);
    f.push_back(16);
    f.push_back(16);
    f.push_back(0);
    f.push_back(0);
    Le(f, hotX, 2);
    Le(f, hotY, 2);
    Le(f, 44, 4);
    Le(f, 22, 4);
    for (uint32_t v : {40u, 16u, 32u}) Le(f, v, 4);
    Le(f, 1, 2);
    Le(f, 32, 2);
    Le(f, 0, 24);
    Le(f, 0xAABBCCDD, 4);
    return std::string(f.begin(), f.end());
  };
  Touch(dir / "a.ico", file(1, 1, 32));
  Touch(dir / "b.cur", file(2, 5, 7));
  rescomp::Result result = CompileIn(dir, "200 ICON \"a.ico\"\n201 CURSOR \"b.cur\"");
  ASSERT_TRUE(result.ok);
  std::vector<uint8_t> icon = Entry(result, "#14", 200);
  std::vector<uint8_t> want;
  for (uint32_t v : {0u, 1u, 1u}) Le(want, v, 2);
  want.insert(want.end(), {16, 16, 0, 0});
  Le(want, 1, 2);
  Le(want, 32, 2);
  Le(want, 44, 4);
  Le(want, 1, 2);  // picture id
  EXPECT_EQ(icon, want);
  EXPECT_EQ(Entry(result, "#3", 1).size(), 44u);
  std::vector<uint8_t> cursor = Entry(result, "#12", 201);
  want.clear();
  for (uint32_t v : {0u, 2u, 1u, 16u, 32u, 1u, 32u}) Le(want, v, 2);
  Le(want, 48, 4);
  Le(want, 2, 2);
  EXPECT_EQ(cursor, want);
  std::vector<uint8_t> picture = Entry(result, "#1", 2);
  ASSERT_EQ(picture.size(), 48u);
  EXPECT_EQ(picture[0], 5);  // hot spot first
  EXPECT_EQ(picture[2], 7);
  EXPECT_EQ(picture[4], 40);
}

}  // namespace

#include "ResourceCompiler.h"

#include "../../os/tests/TestSupport.h"
#include "os/Module.h"
#include "os/ResourceImage.h"

#include <gtest/gtest.h>

namespace {

using ostest::TempDir;

std::vector<os::ResourceEntry> CompiledEntries(const std::vector<uint8_t>& image) {
  std::vector<os::ResourceEntry> entries;
  std::string error;
  EXPECT_TRUE(os::ReadResourceImage(image, entries, error)) << error;
  return entries;
}

// A 1 x 1 24-bit bitmap file of one colour (blue, green, red bytes).
std::string OnePixelBmp(uint8_t b, uint8_t g, uint8_t r) {
  std::vector<uint8_t> file = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0,
                               0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0, 0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, b,  g, r, 0};
  return {file.begin(), file.end()};
}

TEST(ResourceNames, CompilerTakesNamesAsIds) {
  TempDir dir;
  ostest::Touch(dir / "red.bmp", OnePixelBmp(0, 0, 255));
  ostest::Touch(dir / "blue.bmp", OnePixelBmp(255, 0, 0));
  rescomp::Result result = rescomp::Compile(R"(COLOR_OBEN BITMAP "red.bmp"
"Color_Unten" BITMAP "blue.bmp"
"#141" BITMAP "red.bmp"
Kontext MENU BEGIN MENUITEM "A", 1 END
"Eingabe" DIALOG 0, 0, 20, 20 BEGIN END
Tasten ACCELERATORS BEGIN 115, 1, VIRTKEY END
)",
                                            dir / "de.rc");
  for (const std::string& error : result.errors) ADD_FAILURE() << error;
  ASSERT_TRUE(result.ok);
  std::vector<os::ResourceEntry> entries = CompiledEntries(result.image);
  auto find = [&](const char* type, const char* name) -> const os::ResourceEntry* {
    for (const os::ResourceEntry& entry : entries)
      if (entry.type == type && entry.name == name) return &entry;
    return nullptr;
  };
  // Names are kept in capitals, as the platform's compiler does.
  ASSERT_NE(find("#2", "COLOR_OBEN"), nullptr);
  ASSERT_NE(find("#2", "COLOR_UNTEN"), nullptr);
  EXPECT_NE(find(os::RT_MENU, "KONTEXT"), nullptr);
  EXPECT_NE(find(os::RT_DIALOG, "EINGABE"), nullptr);
  EXPECT_NE(find("#9", "TASTEN"), nullptr);
  const os::ResourceEntry* numbered = nullptr;
  for (const os::ResourceEntry& entry : entries)
    if (entry.type == "#2" && entry.name.empty() && entry.id == 141) numbered = &entry;
  ASSERT_NE(numbered, nullptr);
  // The pixel of each picture (a 24-bit DIB: 40-byte header, then blue, green, red).
  EXPECT_EQ(find("#2", "COLOR_OBEN")->data[42], 255);
  EXPECT_EQ(find("#2", "COLOR_UNTEN")->data[40], 255);

  struct Case {
    const char* source;
    const char* error;
  } errors[] = {
      {"Bild BITMAP \"red.bmp\"\nBILD BITMAP \"blue.bmp\"", "de.rc:2: bitmap BILD defined twice"},
      {"12ab BITMAP \"red.bmp\"", "de.rc:1: resource id must be 0 to 65535 or a name"},
      {"70000 BITMAP \"red.bmp\"", "de.rc:1: resource id must be 0 to 65535 or a name"},
      {"\"\" BITMAP \"red.bmp\"", "de.rc:1: resource id must be 0 to 65535 or a name"},
      {"\"#x\" MENU BEGIN MENUITEM \"A\", 1 END", "de.rc:1: resource id must be 0 to 65535 or a name"},
      {"Bild BITMAPS \"red.bmp\"", "de.rc:1: unknown statement 'Bild'"},
  };
  for (const Case& c : errors) {
    rescomp::Result bad = rescomp::Compile(c.source, dir / "de.rc");
    EXPECT_FALSE(bad.ok) << c.source;
    ASSERT_FALSE(bad.errors.empty()) << c.source;
    EXPECT_NE(bad.errors[0].find(c.error), std::string::npos) << c.source << " -> " << bad.errors[0];
  }
}

}  // namespace

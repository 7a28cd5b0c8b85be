#include "Fixture.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace dirur::test {
namespace {

// Dirur run headless on a copy of the demo installation, driven by an input script, as
// tools/run-demo.sh runs it; nothing of the program is set up by the test.
class ProgramRun : public ::testing::Test {
 protected:
  // Runs the program on the copied demo project; the program's exit status.
  int Run(const std::string& script) {
    const std::string demo = std::string(MVK_SOURCE_DIR) + "/data/demo/";
    const std::string programs = std::string(MVK_BUILD_DIR) + "/install/Programs/";
    std::filesystem::copy_file(demo + "Demo.pro", dir.File("Demo.pro"));
    std::filesystem::copy(demo + "Registry", dir.File("registry"), std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(MVK_BUILD_DIR) + "/install/Common Files", dir.File("common"),
                          std::filesystem::copy_options::recursive);
    EXPECT_TRUE(os::WriteFileAtomic(dir.File("input.script"), script));
    const std::string command = "cd '" + dir.File("") +
                                "' && env LANG=de_DE.UTF-8 DISPLAY= MVK_REGISTRY_DIR=registry" +
                                " MVK_SUPPORT_DIR='" + demo + "Support' MVK_PROGRAM_FILES_COMMON=common" +
                                " XDG_DATA_HOME=data MVK_UI_SCRIPT=input.script MVK_UI_PICTURES=pictures '" +
                                programs + "Dirur' '" + dir.File("Demo.pro") + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    return ::pclose(pipe);
  }

  // Every file the run left (registry, data, project folder) that holds the text.
  std::vector<std::string> FilesHolding(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.File(""))) {
      if (!entry.is_regular_file() || entry.path().filename() == "input.script") continue;
      std::string bytes;
      if (os::ReadFile(entry.path().string(), bytes) && bytes.find(text) != std::string::npos)
        found.push_back(entry.path().string());
    }
    return found;
  }

  TempDir dir;
  std::string output;
};

// The runs of columns with dark pixels in a rectangle of a picture: left, width, top and bottom row.
struct DarkRun {
  int left, width, top, bottom;
};
std::vector<DarkRun> DarkRuns(const gfx::Bitmap& picture, int left, int top, int right, int bottom) {
  std::vector<DarkRun> runs;
  bool inRun = false;
  for (int x = left; x < right; ++x) {
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y) {
      const gfx::COLORREF c = picture.GetPixel(x, y);
      if (gfx::GetRValue(c) + gfx::GetGValue(c) + gfx::GetBValue(c) < 300) {
        if (first < 0) first = y;
        last = y;
      }
    }
    if (first < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.push_back({x, 0, first, last});
    inRun = true;
    DarkRun& run = runs.back();
    ++run.width;
    run.top = std::min(run.top, first);
    run.bottom = std::max(run.bottom, last);
  }
  return runs;
}

TEST_F(ProgramRun, TheProxyPasswordIsShownAsBulletsAndKeptInNoFile) {
  // The options (12137): online mode and proxy on, own settings with credentials, a typed password.
  ASSERT_EQ(Run("wait 300\ncommand 12137\nwait 300\nclick 1288\nclick 1292\nclick 1293\nclick 1296\n"
                "click 1295\ntype Geheim42\nwait 200\npicture options\nclick 1\nwait 200\nclose\n"),
            0)
      << output;
  gfx::Bitmap sheet;
  ASSERT_TRUE(gfx::LoadImageFile(dir.File("pictures/options-2.png"), sheet)) << output;
  // The password field (dialog units 60, 104, 120 x 13 of the page right of the page list): one
  // round mark per character, all alike, where the text would show letters of differing shapes.
  const std::vector<DarkRun> marks = DarkRuns(sheet, 236, 184, 410, 200);
  ASSERT_EQ(marks.size(), 8u) << output;
  for (const DarkRun& mark : marks) {
    // Alike up to the pixel the text's position rounds to.
    EXPECT_LE(std::abs(mark.width - marks[0].width), 1);
    EXPECT_LE(std::abs(mark.top - marks[0].top), 1);
    EXPECT_LE(std::abs(mark.bottom - marks[0].bottom), 1);
    EXPECT_LE(std::abs(mark.width - (mark.bottom - mark.top + 1)), 2);
  }
  EXPECT_EQ(FilesHolding("Geheim42"), std::vector<std::string>{});
  // The settings were stored (the proxy switched on), the password not among them.
  std::string hive;
  ASSERT_TRUE(os::ReadFile(dir.File("registry/HKCU.reg"), hive));
  EXPECT_NE(hive.find("\"USEPROXY\"=dword:00000001"), std::string::npos);
}

}  // namespace
}  // namespace dirur::test

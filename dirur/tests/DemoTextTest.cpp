#include "Fixture.h"
#include "gfx/DC.h"
#include "gfx/Image.h"
#include "gfx/Objects.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace dirur::test {
namespace {

// Where a drawing of black text on white stands in a picture, pixel for pixel; {-1, -1} when nowhere.
gfx::POINT DemoTextFind(const gfx::Bitmap& picture, const gfx::DC& text, gfx::SIZE size) {
  for (int y = 0; y + size.cy <= picture.Height(); ++y)
    for (int x = 0; x + size.cx <= picture.Width(); ++x) {
      bool same = true;
      for (int ty = 0; same && ty < size.cy; ++ty)
        for (int tx = 0; same && tx < size.cx; ++tx)
          same = picture.GetPixel(x + tx, y + ty) == text.GetPixel(tx, ty);
      if (same) return {x, y};
    }
  return {-1, -1};
}

// The main job draws its labels as gfx draws them (shaped, stems on whole pixels), so neighbouring
// letters keep a clear column: the work bench's tree shows "Obergeschoss" with "r" and "g" apart.
TEST(DemoText, TheWorkBenchTreeShowsItsLabelsWithTheLettersApart) {
  TempDir dir;
  const std::string out = dir.File("run");
  const std::string command = std::string("BUILD_DIR='") + MVK_BUILD_DIR + "' JOBS=1 bash '" +
                              MVK_SOURCE_DIR + "/tools/run-demo.sh' '" + out + "' >'" + dir.File("log") +
                              "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  gfx::Bitmap bench;
  ASSERT_TRUE(gfx::LoadImageFile(out + "/pictures/work-bench.png", bench));

  // The word in the tree's font (the dialog font), black on white.
  const std::string word = "Obergeschoss";
  auto text = gfx::DC::CreateImage(200, 30);
  gfx::Font font = gfx::Font::Create(-11, 0, 0, 0, gfx::FW_NORMAL, false, false, false, gfx::DEFAULT_CHARSET,
                                     "MS Shell Dlg");
  text->SelectObject(&font);
  const gfx::SIZE size = text->GetTextExtent(word);
  text->TextOut(0, 0, word);
  const gfx::POINT at = DemoTextFind(bench, *text, size);
  ASSERT_GE(at.x, 0) << "no \"" << word << "\" in the work bench's picture";
  const int gap = at.x + text->GetTextExtent("Ober").cx;  // the column where the "g" starts
  for (int y = at.y; y < at.y + size.cy; ++y) {
    const gfx::COLORREF c = bench.GetPixel(gap, y);
    EXPECT_GE(std::min({gfx::GetRValue(c), gfx::GetGValue(c), gfx::GetBValue(c)}), 224) << y;
  }
}

}  // namespace
}  // namespace dirur::test

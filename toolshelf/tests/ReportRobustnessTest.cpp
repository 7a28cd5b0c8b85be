#include "PrintEngine.h"
#include "ReportTestUtil.h"
#include "os/FileSystem.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Masks put together from pieces of valid and damaged statements: every one must lay out, draw and
// write its text without crashing and without running forever.
std::string Piece(std::mt19937& rng) {
  auto pick = [&rng](std::initializer_list<const char*> items) {
    auto it = items.begin();
    std::advance(it, std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng));
    return std::string(*it);
  };
  auto number = [&]() {
    return pick({"0", "1", "2", "-1", "5", "40", "300", "999999999999", "-2147483648", "abc", "", "1e9", "90",
                 "180", "270", "TRUE", "false"});
  };
  auto text = [&]() {
    return pick({"T", "<*E*>", "Seite %s", "%s %s", "<b>fett</b> <sup>2</sup>&Ouml;l",
                 "<font size=9 color=#00FF00>x", "{\\rtf1 {\\b a}\\par b\\'e4}", "{\\rt", "a<*R*><*N*>b",
                 "<P align=right>r<br>s", "&amp;&", "<<<"});
  };
  switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0:
      return "PAG(p," + pick({"0", "1", "1,1", "7"}) + ")";
    case 1:
      return "FRM(f," + number() + "," + pick({"0", "1"}) + "," + pick({"0", "1"}) + ")";
    case 2:
      return "DOC(" + pick({"0", "1", "5"}) + "," + number() + ")";
    case 3:
      return pick({"VER(2.0)", "VER(1.0)", "VER()", "ZZZ(1,2)", ";OBJ(0)", "xy", "OBJ(", "PAG(%EOF,0)"});
    default: {
      std::string fields =
          pick({"0", "1", "2", "3", "9"}) + "," + text() + "," + pick({"Arial", "<*E*>", "Nix"});
      int count = std::uniform_int_distribution<int>(0, 9)(rng) < 8
                      ? 34
                      : std::uniform_int_distribution<int>(25, 36)(rng);
      for (int f = 4; f <= count; ++f) {
        if (f == 22) {
          fields +=
              "," + pick({"STATIC", "V", "PAGE", "SUM(V;2)", "PAGE_WRAP", "Bild", "", "SUM(", "PAGECOUNT"});
        } else {
          fields += "," + number();
        }
      }
      return "OBJ(" + fields + ")";
    }
  }
}

TEST(ReportRobustness, DamagedMasksLayOutDrawAndWriteText) {
  report_test::TempDir dir;
  ::setenv("TMPDIR", dir.path().c_str(), 1);
  std::mt19937 rng(20261214);
  CDataTree tree;
  for (int d = 0; d < 3; ++d) {
    CDataTree* doc = tree.AddChild();
    doc->AddValue("V", "1,5");
    for (int r = 0; r < 6; ++r) {
      CDataTree* rec = doc->AddChild();
      rec->AddValue("V", std::string(static_cast<size_t>(r * 40), 'w') + " Ende");
      rec->AddValue("Bild", dir / "missing.png");
      rec->AddChild()->AddValue("V", "<b>x</b>");
    }
  }
  auto image = gfx::DC::CreateImage(200, 280);
  auto printer = gfx::DC::CreatePdf(dir / "out.pdf");
  int pages = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines{"VER(2.0)", "DOC(0,700)", "PAG(p,1)"};
    int count = std::uniform_int_distribution<int>(1, 30)(rng);
    for (int i = 0; i < count; ++i) lines.push_back(Piece(rng));
    std::string mask = dir / ("m" + std::to_string(round) + (round % 2 ? ".prx" : ".txt"));
    if (!writeMaskFile(mask, lines)) continue;
    CPrintEngine::SetPageWidth(0);
    auto engine = CPrintEngine::newInstance();
    ASSERT_EQ(engine->SetMaskFilePath(mask), 1);
    engine->SetDataPtr(&tree);
    engine->SetEngineDC(round % 3 == 0 ? printer.get() : image.get());
    engine->WriteTempFile(0);
    ASSERT_LT(engine->GetPageCount(), 2000) << mask;
    pages += engine->GetPageCount();
    for (int p = 0; p < std::min(engine->GetPageCount(), 4); ++p) {
      engine->SetCurPage(p);
      engine->RenderPage(p % 2, p);
    }
    std::string out = dir / "out.txt";
    engine->OutputToTextFile(out.c_str(), round % 2);
    EXPECT_TRUE(os::FileExists(out));
  }
  EXPECT_GT(pages, 20);  // the valid pieces do make pages
  CPrintEngine::SetPageWidth(0);
  ::unsetenv("TMPDIR");
}

}  // namespace

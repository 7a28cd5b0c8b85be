/*
 * Checks the text report engine by the pixels it leaves on an image device, and the project's own
 * reports by the lines their print callbacks put into their engines. The first test needs lines,
 * then a bound device, then a layout before it renders. The second fills the shared project behind
 * gw::GetProjekt(), so it empties that project before and after.
 */
#include "gfx/DC.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectReports.h"
#include "groundwork/Projekt.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Counts the rows in [top, bottom) with at least one pixel that is not white; bottom must not
// exceed the image's height.
int ProjectReportsInkedRows(const gfx::DC& dc, int top, int bottom) {
  const gfx::Bitmap* image = dc.GetImage();
  int rows = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image->Width(); ++x)
      if (image->GetPixel(x, y) != gfx::RGB(255, 255, 255)) {
        ++rows;
        // One inked pixel settles the row, so it counts once however much text it holds.
        break;
      }
  return rows;
}

TEST(ProjectReports, TextPagesFollowTheDevicesPageAndNumberFromTheOffset) {
  auto dc = gfx::DC::CreateImage(794, 1123);
  gw::CTextReportEngine engine("Liste");
  std::vector<gw::CTextReportEngine::Line> lines;
  for (int i = 0; i < 100; ++i) lines.push_back({"Zeile " + std::to_string(i), i % 3, i % 10 == 0});
  engine.SetLines(lines);
  engine.Bind(dc.get());
  // Pages are numbered from zero: 34 + 34 + 32 lines make pages 0 to 2.
  const int pages = engine.Layout();
  EXPECT_EQ(pages, 3);  // 34 lines a page at this width
  // The last page holds the rest; a page beyond draws nothing.
  engine.Render(2, 0);
  EXPECT_GT(ProjectReportsInkedRows(*dc, 0, 1123), 20);
  // The first image already carries ink, so a fresh one shows whether the calls outside the page
  // range draw.
  auto blank = gfx::DC::CreateImage(794, 1123);
  engine.Bind(blank.get());
  engine.Render(3, 0);
  engine.Render(-1, 0);
  EXPECT_EQ(ProjectReportsInkedRows(*blank, 0, 1123), 0);
  // No lines is still one page: the heading alone.
  engine.SetLines({});
  EXPECT_EQ(engine.Layout(), 1);
  engine.Reset();
  engine.Render(0, 0);  // not bound: nothing to draw on
}

TEST(ProjectReports, TheProjectsMasterDataAndTreeAreItsOwnReportsAddedOnce) {
  gw::CPrintObject print;
  gw::AddProjectReports(print);
  gw::AddProjectReports(print);
  ASSERT_EQ(print.reports.size(), 2u);
  EXPECT_EQ(print.reports[0].title, "Projektdaten");
  EXPECT_EQ(print.reports[1].title, "Projektstruktur");

  gw::CProjekt& projekt = gw::GetProjekt();
  projekt.Empty();
  gw::CProjectMasterData& data = gw::GetProjectData();
  data.text1 = "Neubau";
  data.date = "1.2.2026";
  // Only address block 2 is filled, so "Bauherr" is the sole address heading expected.
  data.address[2][gw::CProjectMasterData::kName] = "Familie Berger";
  data.address[2][gw::CProjectMasterData::kTown] = "Köln";
  gw::CProject& building = gw::GetCentralObject().Project();
  // The first argument is the parent's id, 0 for the building root: "EG" and the unnamed element
  // both hang below "Haus".
  building.AddElement(0, 1, 4500, "Haus");
  building.AddElement(1, 2, 4501, "EG");
  building.AddElement(1, 3, 4501, "");

  gw::CPrintInfo info;
  for (gw::CReportEntry& entry : print.reports) {
    ASSERT_TRUE(entry.print && entry.engine);
    entry.print(nullptr, info, entry.engine);
  }
  auto texts = [&](int index) {
    std::vector<std::pair<std::string, int>> out;
    for (const gw::CTextReportEngine::Line& line :
         static_cast<gw::CTextReportEngine*>(print.reports[index].engine)->Lines())
      out.emplace_back(line.text, line.indent);
    return out;
  };
  // Empty fields and empty address blocks are left out.
  EXPECT_EQ(texts(0), (std::vector<std::pair<std::string, int>>{{"Neubau", 0},
                                                                {"Datum: 1.2.2026", 0},
                                                                {"", 0},
                                                                {"Bauherr", 0},
                                                                {"Name: Familie Berger", 1},
                                                                {"Ort: Köln", 1}}));
  std::vector<std::pair<std::string, int>> tree = texts(1);
  // Guards the range below, which skips the first line and reads the next three.
  ASSERT_GE(tree.size(), 4u);
  EXPECT_EQ(std::vector(tree.begin() + 1, tree.begin() + 4),
            (std::vector<std::pair<std::string, int>>{{"Haus", 1}, {"EG", 2}, {"(ohne Namen)", 2}}));
  projekt.Empty();
}

}  // namespace

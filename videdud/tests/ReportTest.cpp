// The wall report (its data tree, pictures and accessory rows, printed to PDF) and the 3D page.

#include "PrintEngine.h"
#include "ReportData.h"
#include "VidedudCatalogueFixture.h"
#include "VidedudReport.h"
#include "VidedudViews.h"
#include "gfx/Image.h"
#include "groundwork/Modules.h"
#include "groundwork/PrintObject.h"
#include "ui/App.h"
#include "viewkit/GsCtrl.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace videdudtest {

using videdud::CReportRow;

// Adds access to the report's data tree for the tests below.
class VidedudReportTest : public VidedudCatalogueTest {
 protected:
  // at() throws for a missing child, so a tree that is too short fails the test instead of reading
  // past the end.
  static const CDataTree& Child(const CDataTree& tree, std::size_t i) { return *tree.GetChildren().at(i); }
};

TEST_F(VidedudReportTest, AccessoryRowsCountPlatesPerElementAndMaterialByQuantity) {
  ASSERT_TRUE(videdud::SelectRailRecord());
  // Planned only to borrow an article number and a plate number that the catalogue knows, so
  // neither has to be written into the test.
  videdud::CVidedudProElement& probe = PlannedWall("");
  const std::string article = IfIwand::text(probe.material1.front().artikelNr);
  const std::string plate = videdud::SaniOf(probe.element->children.front().get())->GetBetaetigung();
  // An unknown article and a damaged item are left out.
  videdud::CVidedudProElement& wall = PlannedWall(article + "*5*0;99999*1*0;" + article + "*x*0");
  // Items are separated by ';' and their parts by '*'. Of the three, only the first yields a row,
  // with the 5 from its second part; 99999 is not in the catalogue and "x" is no quantity.
  const std::vector<CReportRow> rows = videdud::WallReportRows(wall);
  // The rows come in a fixed order: both material lists, the modules, the plates, then the
  // accessories. This sum is therefore the index of the first plate row.
  const std::size_t parts = wall.material1.size() + wall.material2.size() + wall.module.size();
  // The two extra rows are one for the plates, whose equal numbers are gathered into a quantity of
  // 2, and one for the accessory that was accepted.
  ASSERT_EQ(rows.size(), parts + 2);
  EXPECT_EQ(rows[parts].artnr, plate);
  EXPECT_EQ(rows[parts].anzahl, 2);
  EXPECT_EQ(rows[parts].einheit, "Stck");
  EXPECT_EQ(rows[parts + 1].artnr, article);
  EXPECT_EQ(rows[parts + 1].anzahl, 5);
  // The accessory item carries no text of its own, so its text has to come from the catalogue, the
  // same as for the rail with that number.
  EXPECT_EQ(rows[parts + 1].kurztext, IfIwand::text(wall.material1.front().kurztext));
  // Module rows: the number before '|', the catalogue's text.
  const CReportRow& module = rows[wall.material1.size() + wall.material2.size()];
  EXPECT_EQ(module.artnr.find('|'), std::string::npos);
  EXPECT_EQ(module.kurztext, IfIwand::text(wall.module.front().kurztext));
}

TEST_F(VidedudReportTest, QuantitiesRoundHalfAwayFromZero) {
  const struct {
    // 2.125 is exact in binary and so a true tie, which "%.2f" alone may round to the even 2.12.
    // The value must therefore be rounded before it is formatted.
    double value;
    const char* text;
  } cases[] = {{2.125, "2.13"}, {-2.125, "-2.13"}, {2.124, "2.12"}, {0.005, "0.01"}, {3, "3.00"}};
  for (const auto& c : cases) {
    // A new tree for each case, so the front value is the one just added.
    CDataTree tree;
    tree.AddValue("ANZAHL", videdud::RoundReport(c.value), "%.2f");
    EXPECT_EQ(tree.GetValues().front().value, c.text) << c.value;
  }
}

TEST_F(VidedudReportTest, EveryWallOfTheProjectGetsItsRecordAndPictures) {
  auto engine = CPrintEngine::newInstance();
  // Offered while no project is open or when it holds walls.
  EXPECT_FALSE(videdud::FillWallReport(nullptr, 0, engine.get(), 1));
  videdud::CVidedudProElement& first = PlannedWall("");
  gw::CElement* flat = storey->children.front().get();
  // Placed in the flat itself, so its title below goes from the flat straight to the wall, without
  // a room.
  videdud::CVidedudProElement& second = NewWall(flat);  // never calculated
  EXPECT_TRUE(videdud::FillWallReport(nullptr, 0, engine.get(), 1));
  // Opened on the second wall: both walls, each with two pictures, title and parts list.
  ASSERT_TRUE(videdud::FillWallReport(second.element, 1, engine.get(), 2));
  // The tree nests as root, one top record, one record per wall, the wall's parts list, and the
  // list's rows; the Child calls below step down these levels.
  const CDataTree& tree = videdud::WallReportTree();
  ASSERT_EQ(tree.GetChildren().size(), 1u);
  const CDataTree& top = Child(tree, 0);
  ASSERT_EQ(top.GetChildren().size(), 2u);
  const CDataTree& wall1 = Child(top, 0);
  EXPECT_EQ(lookupValue(wall1, "IWANDNAME"), "Haus, BA 1, EG, W1, Bad, IW01");
  EXPECT_EQ(lookupValue(Child(top, 1), "IWANDNAME"), "Haus, BA 1, EG, W1, IW02");  // no second IW01
  // The path is made from the element's id and the picture's number, so the walls do not overwrite
  // each other's pictures.
  EXPECT_EQ(lookupValue(wall1, "GRAFIK"), videdud::WallPicturePath(first.element->id, 1));
  EXPECT_EQ(lookupValue(wall1, "GRAFIK2"), videdud::WallPicturePath(first.element->id, 2));
  const CDataTree& list = Child(wall1, 0);
  ASSERT_GE(list.GetChildren().size(), 4u);
  for (const char* key : {"ANZAHL", "EINHEIT", "ARTNR", "KURZTEXT"})
    EXPECT_FALSE(lookupValue(Child(list, 0), key).empty()) << key;
  // The uncalculated wall was calculated first: it has rows too.
  EXPECT_FALSE(second.veraltet);
  EXPECT_FALSE(Child(Child(top, 1), 0).GetChildren().empty());
  for (const gw::CElement* e : {first.element, second.element})
    for (int picture : {1, 2}) {
      gfx::Bitmap image;
      const std::string path = videdud::WallPicturePath(e->id, picture);
      ASSERT_TRUE(gfx::LoadImageFile(path, image)) << path;
      EXPECT_EQ(image.Width(), 800);
      EXPECT_EQ(image.Height(), 600);
      // Filling the report leaves the picture files on disk, so the test removes them itself.
      std::filesystem::remove(path);
    }
  // Without project nothing is filled.
  gw::SetProjectOpen(false, false);
  // Without a project the report is still offered, yet the fill is refused even though a wall is
  // passed in.
  EXPECT_TRUE(videdud::FillWallReport(nullptr, 0, engine.get(), 1));
  EXPECT_FALSE(videdud::FillWallReport(first.element, 1, engine.get(), 1));
}

TEST_F(VidedudReportTest, TheReportPrintsOnePagePerWallToPdf) {
  PlannedWall("");
  PlannedWall("");
  app->RegisterReportThemes();
  gw::CReportEntry* entry = nullptr;
  for (gw::CReportEntry& e : gw::GetPrintObject().reports)
    if (e.title == "Strovan Schnellauslgung - Installationswand mit einer Ansicht") entry = &e;
  ASSERT_NE(entry, nullptr);
  // Without its layout the report would have no pages, so a missing one is told here and not by a
  // wrong page count further down.
  ASSERT_NE(videdud::WallReportLayout(1), "");
  // The process id keeps test runs going on at the same time from writing the same file.
  const std::string pdf =
      (std::filesystem::temp_directory_path() / ("videdud-report-" + std::to_string(::getpid()) + ".pdf"))
          .string();
  {
    // The device lives only in this block, so it is gone before the file is read back below.
    auto dc = gfx::DC::CreatePdf(pdf);
    dc->StartDoc("Videdud");
    gw::CPrintInfo info;
    entry->engine->Reset();
    entry->engine->Bind(dc.get());
    ASSERT_TRUE(entry->print(dc.get(), info, entry->engine));
    // One page for each of the two walls; Render below counts them from 0.
    ASSERT_EQ(entry->engine->Layout(), 2);
    for (int page = 0; page < 2; ++page) {
      dc->StartPage();
      entry->engine->Render(page, 0);
      dc->EndPage();
    }
    dc->EndDoc();
    // The engine outlives the device, so it is reset before the device goes at the end of the
    // block.
    entry->engine->Reset();
  }
  std::ifstream in(pdf, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text.rfind("%PDF", 0), 0u);
  // An image object in the file shows that the wall pictures were embedded and not only the text.
  EXPECT_NE(text.find("/Subtype /Image"), std::string::npos);
  std::filesystem::remove(pdf);
  // Gone with the module.
  app->ExitInstance();
  for (const gw::CReportEntry& e : gw::GetPrintObject().reports)
    EXPECT_EQ(e.title.find("Strovan"), std::string::npos);
  // Started again, because the fixture's teardown and the tests after this one expect a running
  // module.
  app->InitModule();
}

TEST_F(VidedudReportTest, WithoutItsLayoutTheReportPrintsNothing) {
  // Planned before the path is changed, while the catalogue can still be found.
  PlannedWall("");
  auto engine = CPrintEngine::newInstance();
  // An installation without the layouts (and without the rail system's catalogue).
  setenv("MVK_PROGRAM_FILES_COMMON", ::testing::TempDir().c_str(), 1);
  EXPECT_EQ(videdud::WallReportLayout(1), "");
  EXPECT_EQ(videdud::WallReportLayout(2), "");
  // The data does not depend on the layout: the tree is filled as usual, and only the printing
  // below has no pages.
  ASSERT_TRUE(videdud::FillWallReport(&gw::ProjectElement(), 1, engine.get(), 1));
  EXPECT_EQ(videdud::WallReportTree().GetChildren().front()->GetChildren().size(), 1u);
  engine->WriteTempFile(0);
  EXPECT_EQ(engine->GetPageCount(), 0);
  // The variable holds for the whole process, so it is set back for the tests that follow.
  setenv("MVK_PROGRAM_FILES_COMMON", MVK_PROGRAM_DIR "/../Common Files", 1);
}

// The 3D page in a frame that is the program's main window.
class VidedudPreviewTest : public VidedudReportTest {
 protected:
  void TearDown() override {
    // The view is a child of the frame, so it goes first; the frame must not be destroyed under
    // it.
    view.reset();
    frame.DestroyWindow();
    gw::SetCurrentElement(nullptr);
    VidedudReportTest::TearDown();
  }
  videdud::CVidedudPreviewView& Open(gw::CElement* element) {
    // Set before the view is made, since the page opens on the current element.
    gw::SetCurrentElement(element);
    if (!frame.m_hWnd)
      frame.CreateEx(0, "Static", "", ui::WS_OVERLAPPED, ui::RECT{0, 0, 900, 700}, nullptr, 0);
    // The recalculation request is posted to the program's main window; RecalculationsPosted
    // counts only what arrives at this frame.
    winApp.m_pMainWnd = &frame;
    view = gw::CreateModuleView("CVidedudPreviewView", &frame, ui::WS_VISIBLE, 1);
    // The view made is the window that holds the pages; the 3D page asked for by name sits inside
    // it.
    auto* host = dynamic_cast<videdud::CVidedudSeiten*>(view.get());
    EXPECT_NE(host, nullptr);
    auto* page = dynamic_cast<videdud::CVidedudPreviewView*>(host->Page());
    EXPECT_NE(page, nullptr);
    return *page;
  }
  int RecalculationsPosted() {
    int posted = 0;
    // Passing TRUE takes each message off the queue, so a call counts only the requests since the
    // last one. Nothing is dispatched, so a request is counted but not carried out.
    for (ui::MSG msg; ui::PeekMessage(msg, ui::TRUE);)
      posted += msg.hwnd == frame.m_hWnd && msg.message == ui::WM_COMMAND &&
                msg.wParam == videdud::kCmdNeuberechnung;
    return posted;
  }
  // Counts the pixels that are not white in a picture of 400 by 300, so at most 120000. The result
  // is -1 if no picture could be made, which differs from 0 for a blank one.
  static int Ink(mvkGsCtrl& control) {
    const std::string bmp =
        (std::filesystem::temp_directory_path() / ("videdud-preview-" + std::to_string(::getpid()) + ".bmp"))
            .string();
    gfx::Bitmap image;
    if (!control.createBMP(-1, bmp, 400, 300, 96) || !gfx::LoadImageFile(bmp, image)) return -1;
    std::filesystem::remove(bmp);
    int ink = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) ink += image.GetPixel(x, y) != gfx::RGB(255, 255, 255);
    return ink;
  }
  ui::CWinApp winApp{"Videdud"};
  ui::CWnd frame;
  std::unique_ptr<ui::CWnd> view;
};

TEST_F(VidedudPreviewTest, AnOutdatedWallAsksForItsRecalculationOnceWhileItStaysOutdated) {
  videdud::CVidedudProElement& wall = NewWall();
  videdud::CVidedudPreviewView& page = Open(wall.element);
  EXPECT_EQ(RecalculationsPosted(), 1);
  EXPECT_TRUE(Modified());
  // Never calculated: its drawing is shown empty and not made.
  EXPECT_FALSE(HostRunnerInterface::setCurDb(videdud::DrawingName(wall.element->id).c_str(), false));
  ASSERT_NE(page.Control(), nullptr);
  EXPECT_EQ(page.Control()->viewpoint(), 4);
  // -1 and not 0: without a drawing there is no picture at all.
  EXPECT_EQ(Ink(*page.Control()), -1);
  // Shown again while it stays outdated (the program's update shows the page again): asked once only.
  page.UpdateData(0);
  EXPECT_EQ(RecalculationsPosted(), 0);
  // The calculation ends the outdated state, which also allows the page to ask again the next time
  // the wall becomes outdated.
  ASSERT_TRUE(videdud::CalculateWall(wall));
  page.UpdateData(0);
  EXPECT_EQ(RecalculationsPosted(), 0);
  // Outdated again after its calculation: asked again.
  wall.MarkModified();
  page.UpdateData(0);
  EXPECT_EQ(RecalculationsPosted(), 1);
}

TEST_F(VidedudPreviewTest, ACalculatedWallShowsWithoutTheBuildingWall) {
  videdud::CVidedudProElement& wall = PlannedWall("");
  wall.SetTyp(5);
  // The type was changed after the wall was planned, so the drawing has to be made again before
  // the page shows it.
  ASSERT_TRUE(videdud::CalculateWall(wall));
  videdud::CVidedudPreviewView& page = Open(wall.element);
  mvkGsCtrl& control = *page.Control();
  EXPECT_EQ(control.viewpoint(), 6);
  // The building wall stays in the drawing and is hidden only in this control, by freezing its
  // layer.
  EXPECT_EQ(control.frozenLayers(), std::vector<std::string>{"A__VWÄNDE"});
  EXPECT_EQ(page.GetDlgItem(30011)->GetWindowText(), "IW01");
  EXPECT_EQ(page.SendMessage(0x5A2), 1);
  const int shown = Ink(control);
  // About 1.7 percent of the 120000 pixels, enough to rule out an empty picture.
  EXPECT_GT(shown, 2000);
  // The same drawing with the building wall (taller: the wall is drawn smaller).
  control.setFrozenLayers(-1, {});
  // Only the frozen layer differs between the two pictures, so a different count shows that
  // freezing it changed what is drawn.
  const int withBuildingWall = Ink(control);
  EXPECT_GT(withBuildingWall, 2000);
  EXPECT_NE(withBuildingWall, shown);
}

}  // namespace videdudtest

/*
 * Drives the chart's print button from its placeholder in a dialog to the preview and a finished
 * PDF, and checks the language modules' resources and the life of the print engines. Releasing the
 * mouse button writes the chart as a picture, registers a Diagramm entry, makes it the only
 * selection, sets the chart flag and opens the preview. Destroying the button takes this back,
 * except for the picture. The registry, flag, caption and module paths are shared by the whole
 * process, so the fixture has to leave them as it found them.
 */
#include "../../platform/gfx/tests/TestSupport.h"
#include "ChartSetup.h"
#include "MarvekLib.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "MvkToolTipCtrl.h"
#include "PrintDiagramBtn.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "PrintFrame.h"
#include "PrintInfoRegistry.h"
#include "RegUtil.h"
#include "VerbraucherDlg.h"
#include "chartkit/ChartCtrl.h"
#include "gfx/Image.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "ui/Host.h"
#include "ui/ResourcePictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A module folder of its own with the chart layout, two entries of the registry before the chart's,
// and a dialog with a chart (placeholder 1015) and the button's placeholder 30116.
class ChartPrint : public ::testing::Test {
 protected:
  // A failed ASSERT in here skips the test body but not TearDown, which therefore has to cope with
  // a fixture that is only half built.
  void SetUp() override {
    initLanguage(0, "de");  // the preview's tool bar
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(folder.path() + "/PotableCad_2k3x32.so");
    const std::string layouts = getModulePaths().userStandardsFolder + "PrintLayouts";
    std::filesystem::create_directories(layouts);
    std::filesystem::copy_file(
        std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Trinkwasser/User-Standards/PrintLayouts/Diagramm.prx",
        layouts + "/Diagramm.prx");
    CRegUtil::setPrintLanguage("de");
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    // Both entries start out selected, so a test can see the chart's print take their selection
    // away and give it back. They are available only while the chart flag is 0, which keeps them
    // out of the chart's printout.
    for (const char* name : {"Allgemein", "Entnahmearmaturen"}) {
      PRINTINFO_DATA entry;
      entry.appName = "Trinkwasser";
      entry.reportName = name;
      entry.selected = 1;
      entry.pfnIsAvailable = [] { return chartPrintFlag() == 0; };
      registry.AddPrintInfo(entry);
    }
    registry.AddAppInfo("Trinkwasser");

    ASSERT_TRUE(dialog.CreateEx(0, "#32770", "Kennlinie", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                                ui::RECT{50, 50, 550, 450}, nullptr, 0));
    // The chart's rectangle runs from 10 to 410 and from 10 to 310, which makes the 400 by 300
    // window whose size the tests expect of the picture.
    for (auto [id, rect] : {std::pair{1015, ui::RECT{10, 10, 410, 310}}, {30116, ui::RECT{420, 10, 452, 42}}})
      ASSERT_TRUE(placeholders[id == 1015 ? 0 : 1].CreateEx(0, "Static", "", ui::WS_CHILD | ui::WS_VISIBLE,
                                                            rect, &dialog, id));
    ASSERT_TRUE(setupChart(&dialog, 1015, 1015, &chart, 1, true));
    chart.setHeaderText(3, "Druckverlust-Kennlinie");
    int s = addChartSeries(&chart, "DN 20", gfx::RGB(0, 0, 255), 2);
    // Eleven points of a parabola, from (0, 0) to (2.0, 1000).
    for (int i = 0; i <= 10; ++i)
      chart.addDataPoint(s, CDataPoint(i * 0.2, i * i * 10.0, gfx::RGB(0, 0, 255)));
    chart.rescale(1);
  }
  void TearDown() override {
    // The button goes first: its destruction restores selections in the registry and removes the
    // chart's entry, so the dialog, the chart and the two other entries must still exist.
    button.reset();
    // Some tests leave their preview open, and the next test would find that window by its title.
    for (ui::HWND w : ui::TopLevelWindows())
      if (ui::GetWindowText(w) == "Druckvorschau") ui::DestroyWindow(w);
    dialog.DestroyWindow();
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    registry.RemovePrintInfo("Trinkwasser", "Allgemein");
    registry.RemovePrintInfo("Trinkwasser", "Entnahmearmaturen");
    registry.RemoveAppInfo("Trinkwasser");
    registry.previewMode = 0;
    getModulePaths() = savedPaths_;
  }

  // Gives null when there is no such entry. Tests keep the pointer while the chart's entry is
  // added and removed, so they see changes to the selection directly.
  PRINTINFO_DATA* Entry(const char* app, const char* report) {
    CPrintInfoRegistry::POSITION pos = 0;
    for (PRINTINFO_DATA* e = CPrintInfoRegistry::GetInstance().GetFirstPrintInfo(pos, app); e;
         e = CPrintInfoRegistry::GetInstance().GetNextPrintInfo(pos))
      if (e->appName == app && e->reportName == report) return e;
    return nullptr;
  }
  bool HasApp(const char* app) {
    CPrintInfoRegistry::POSITION pos = 0;
    for (APPINFO_DATA* a = CPrintInfoRegistry::GetInstance().GetFirstAppInfo(pos); a;
         a = CPrintInfoRegistry::GetInstance().GetNextAppInfo(pos))
      if (a->appName == app) return true;
    return false;
  }
  static ui::HWND Preview() {
    for (ui::HWND w : ui::TopLevelWindows())
      if (ui::GetWindowText(w) == "Druckvorschau") return w;
    return nullptr;
  }
  // Gives null unless the frame's first child is a print view with a lasting window object.
  static CPrintView* ViewOf(ui::HWND frame) {
    return dynamic_cast<CPrintView*>(ui::CWnd::FromHandlePermanent(ui::GetWindow(frame, ui::GW_CHILD)));
  }
  void MakeButton() {
    button = std::make_unique<CPrintDiagramBtn>();
    CLangResourceScope scope;  // a module dialog starts within its language resources
    button->CreateOnDialog(&dialog, &chart, 30116);
    // Set after the creation, because CreateOnDialog() empties the caption.
    chartTextInfo() = "Position des Bauteils: Nicht benannt";
  }
  // A full click inside the button. The print starts on the release, but the press has to come
  // first.
  void Release() {
    button->SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(4, 4));
    button->SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(4, 4));
  }

  ostest::TempDir folder{"mvkchart"};
  mvkModulePaths savedPaths_;
  ui::CWnd dialog;
  ui::CWnd placeholders[2];
  CChartCtrl chart;
  std::unique_ptr<CPrintDiagramBtn> button;
};

TEST_F(ChartPrint, TheButtonTakesThePlaceholdersPlaceWithTipAndPicture) {
  chartTextInfo() = "alt";
  MakeButton();
  ASSERT_TRUE(button->GetSafeHwnd());
  EXPECT_EQ(button->GetDlgCtrlID(), 55555);
  EXPECT_EQ(button->GetWindowText(), "");
  EXPECT_EQ(button->GetStyle() & (ui::WS_CHILD | ui::WS_VISIBLE), ui::WS_CHILD | ui::WS_VISIBLE);
  EXPECT_FALSE(placeholders[1].IsWindowVisible());
  ui::RECT rect;
  // The rectangle comes in screen coordinates and is converted to the dialog's, in which the
  // placeholder was laid out.
  button->GetWindowRect(&rect);
  dialog.ScreenToClient(&rect);
  EXPECT_EQ(rect, (ui::RECT{420, 10, 452, 42}));
  EXPECT_EQ(button->GetBitmapId(), 26193u);
  EXPECT_EQ(button->GetBitmapFlags(), 3840u);
  EXPECT_TRUE(button->HasBitmap());  // the module's picture of the button
  ASSERT_NE(button->GetToolTip(), nullptr);
  ASSERT_EQ(button->GetToolTip()->GetTools().size(), 1u);
  EXPECT_EQ(button->GetToolTip()->GetTools()[0].strTitle, "Diagramm ausdrucken");
  EXPECT_EQ(button->GetToolTip()->GetTools()[0].strText, "");
  EXPECT_EQ(button->GetChart(), &chart);

  // Without chart or dialog there is no button, and the caption is emptied all the same.
  for (bool withDialog : {false, true}) {
    chartTextInfo() = "alt";
    CPrintDiagramBtn none;
    // The first round has a chart but no dialog, the second a dialog but no chart.
    none.CreateOnDialog(withDialog ? &dialog : nullptr, withDialog ? nullptr : &chart, 30116);
    EXPECT_EQ(none.GetSafeHwnd(), nullptr);
    EXPECT_EQ(chartTextInfo(), "");
  }
}

TEST_F(ChartPrint, ReleasingPrintsThroughThePreviewAndClosingTheDialogPutsAllBack) {
  MakeButton();
  PRINTINFO_DATA* first = Entry("Trinkwasser", "Allgemein");
  PRINTINFO_DATA* second = Entry("Trinkwasser", "Entnahmearmaturen");
  // With one entry selected and the other not, restoring the wrong value or swapping the two would
  // show.
  second->selected = 0;

  // Pressing alone does nothing.
  button->SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(4, 4));
  EXPECT_FALSE(os::FileExists(getChartPicturePath()));
  EXPECT_EQ(Entry("Diagramm", "Diagramm"), nullptr);

  button->SendMessage(ui::WM_LBUTTONUP, 0, ui::MAKELPARAM(4, 4));
  // The picture is the chart at its window's size.
  EXPECT_EQ(getChartPicturePath(), folder.path() + "/User-Standards/Chart.bmp");
  gfx::Bitmap picture;
  ASSERT_TRUE(gfx::LoadImageFile(getChartPicturePath(), picture));
  EXPECT_EQ(picture.Width(), 400);
  EXPECT_EQ(picture.Height(), 300);
  // Registered, the only selection, the flag set and the preview open.
  EXPECT_TRUE(HasApp("Diagramm"));
  PRINTINFO_DATA* entry = Entry("Diagramm", "Diagramm");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->selected, 1);
  EXPECT_FALSE(entry->pfnCreateEngine);
  EXPECT_TRUE(entry->pfnIsAvailable && entry->pfnIsAvailable());
  EXPECT_EQ(chartPrintFlag(), 1);
  EXPECT_EQ(first->selected, 0);
  EXPECT_EQ(second->selected, 0);
  // The saved selections are counted from 1 and hold what the two entries had before the print
  // cleared them, here 1 and 0.
  EXPECT_EQ(button->GetSavedSelection(1), 1);
  EXPECT_EQ(button->GetSavedSelection(2), 0);
  ui::HWND frame = Preview();
  ASSERT_NE(frame, nullptr);
  CPrintView* view = ViewOf(frame);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetPreview(), nullptr);
  EXPECT_EQ(view->GetPreview()->GetPrintInfo().maxPage, 1);
  view->GetPreview()->Close();
  EXPECT_FALSE(ui::IsWindow(frame));

  // A second print finds the entry and keeps what it saved the first time.
  Release();
  EXPECT_EQ(button->GetSavedSelection(1), 1);
  if (ui::HWND again = Preview()) ViewOf(again)->GetPreview()->Close();

  button.reset();  // the dialog closes
  EXPECT_EQ(Entry("Diagramm", "Diagramm"), nullptr);
  EXPECT_FALSE(HasApp("Diagramm"));
  EXPECT_EQ(first->selected, 1);
  EXPECT_EQ(second->selected, 0);
  EXPECT_EQ(chartPrintFlag(), 0);
  EXPECT_EQ(chartTextInfo(), "");
  EXPECT_TRUE(os::FileExists(getChartPicturePath()));  // the picture stays
}

// With nothing selected there is nothing to put back, so the saved values stay at -1 and the
// closing button leaves both entries alone.
TEST_F(ChartPrint, TwoUnselectedFirstEntriesStayAsTheyWere) {
  MakeButton();
  Entry("Trinkwasser", "Allgemein")->selected = 0;
  Entry("Trinkwasser", "Entnahmearmaturen")->selected = 0;
  Release();
  EXPECT_EQ(button->GetSavedSelection(1), -1);
  EXPECT_EQ(button->GetSavedSelection(2), -1);
  EXPECT_EQ(Entry("Diagramm", "Diagramm")->selected, 1);
  button.reset();
  EXPECT_EQ(Entry("Trinkwasser", "Allgemein")->selected, 0);
  EXPECT_EQ(Entry("Trinkwasser", "Entnahmearmaturen")->selected, 0);
}

TEST_F(ChartPrint, WithoutAPictureNothingIsRegistered) {
  // Catches the message boxes in a list, so that the test can read them and does not wait for a
  // user.
  os::RecordingMessageBoxHost boxes;
  MakeButton();
  // A folder that cannot take the picture; an old picture elsewhere does not count.
  getModulePaths().userStandardsFolder = folder.path() + "/fehlt/User-Standards/";
  Release();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Diagramm konnte nicht erzeugt werden!");
  EXPECT_EQ(boxes.boxes[0].Icon(), static_cast<unsigned>(os::MB_ICONINFORMATION));
  EXPECT_EQ(Entry("Diagramm", "Diagramm"), nullptr);
  EXPECT_FALSE(HasApp("Diagramm"));
  EXPECT_EQ(chartPrintFlag(), 0);
  EXPECT_EQ(Entry("Trinkwasser", "Allgemein")->selected, 1);
  EXPECT_EQ(Preview(), nullptr);
}

// The folder is fine this time and a file already lies at the picture's path, but the chart has no
// window to draw from. The mere existence of the file must therefore not pass for success.
TEST_F(ChartPrint, AnOlderPictureIsNotPrintedWhenTheChartCannotWriteItsOwn) {
  os::RecordingMessageBoxHost boxes;
  MakeButton();
  std::filesystem::create_directories(getModulePaths().userStandardsFolder);
  ASSERT_TRUE(os::WriteFileAtomic(getChartPicturePath(), "alt"));
  CChartCtrl noWindow;
  button->PrintChart(nullptr, &noWindow);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Diagramm konnte nicht erzeugt werden!");
  EXPECT_EQ(Entry("Diagramm", "Diagramm"), nullptr);
  EXPECT_EQ(chartPrintFlag(), 0);
}

TEST_F(ChartPrint, WithOneOtherEntryTheChartKeepsItsOwnSelection) {
  // With this entry gone, the chart's own entry is second in the registry. If the first two were
  // taken regardless, the chart would clear its own selection and nothing would be printed.
  CPrintInfoRegistry::GetInstance().RemovePrintInfo("Trinkwasser", "Entnahmearmaturen");
  MakeButton();
  Release();
  EXPECT_EQ(Entry("Diagramm", "Diagramm")->selected, 1);
  EXPECT_EQ(Entry("Trinkwasser", "Allgemein")->selected, 1);  // only a pair is taken
  EXPECT_EQ(button->GetSavedSelection(1), -1);
  EXPECT_NE(Preview(), nullptr);
}

TEST_F(ChartPrint, ThePrintoutInAPdfShowsThePictureAndTheCaption) {
  if (std::system("command -v pdftotext >/dev/null 2>&1 && command -v pdfimages >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no poppler tools";
  ui::ScriptedHost host;
  const std::string pdf = folder.path() + "/diagramm.pdf";
  // Answers the coming print dialog in advance with the PDF as target, so the answer must be
  // queued before the click on print.
  host.printAnswers.push_back({true, pdf, 0, 0});
  MakeButton();
  Release();
  ui::HWND frame = Preview();
  ASSERT_NE(frame, nullptr);
  ui::Click(ui::GetDlgItem(ViewOf(frame)->GetPreview()->ToolBar()->m_hWnd, ui::CmvkPrintPreview::kPrint));
  // Lets waiting messages run before the file is looked for.
  ui::PumpMessages();
  ASSERT_TRUE(os::FileExists(pdf));
  // Kept for looking at: MVK_CHART_PICTURES=<folder>.
  if (const char* keep = std::getenv("MVK_CHART_PICTURES"))
    std::filesystem::copy_file(pdf, std::string(keep) + "/diagramm.pdf",
                               std::filesystem::copy_options::overwrite_existing);
  std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  EXPECT_NE(text.find("Position des Bauteils: Nicht benannt"), std::string::npos) << text;
  EXPECT_NE(text.find("Marvek Trinkwasserrohrnetzberechnung"), std::string::npos) << text;
  // One page, one picture of the chart's size.
  std::string images = gfxtest::RunCommand("pdfimages -list '" + pdf + "' 2>/dev/null");
  EXPECT_NE(images.find(" 400   300 "), std::string::npos) << images;
  std::string info = gfxtest::RunCommand("pdfinfo '" + pdf + "' 2>/dev/null");
  size_t pages = info.find("Pages:");
  ASSERT_NE(pages, std::string::npos) << info;
  // Skips the six characters of the label. atoi then passes over the blanks in front of the
  // number.
  EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1);
  // The standard reports stay out of the chart's print while the flag is set.
  EXPECT_EQ(text.find("Allgemein"), std::string::npos);
}

// Both languages are checked, since a resource missing from one module would only be noticed by
// users of that language.
TEST(PotableLanguageModules, CarryTheFrameworksTemplatesAndTheButtonPictures) {
  for (const char* lang : {"de", "en"}) {
    const std::string path = std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Trinkwasser/PotableCad." + lang;
    os::HMODULE module = os::LoadLibrary(path);
    ASSERT_NE(module, nullptr) << path;
    EXPECT_FALSE(os::FindResource(module, "#5", 30723).empty()) << lang;  // the preview's tool bar
    gfx::Bitmap picture;
    EXPECT_TRUE(ui::LoadBitmap(module, CPrintDiagramBtn::kBitmapId, picture)) << lang;
    EXPECT_EQ(picture.Width(), 24);
    gfx::Bitmap calculator;  // the draw-off point dialog's calculator button
    EXPECT_TRUE(ui::LoadBitmap(module, CVerbraucherDlg::kCalculatorBitmap, calculator)) << lang;
    EXPECT_EQ(calculator.Width(), 16);
    os::FreeLibrary(module);
  }
}

// An engine is made on the first request and handed out again on later ones. The holder that is
// never asked shows that merely declaring one creates nothing.
TEST(PrintEngineHolders, EnginesAreMadeOnceAndGoAtUnload) {
  PrintEngineHolder holder, never;
  CPrintEngine* engine = getPrintEngineOf(holder);
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(getPrintEngineOf(holder), engine);
  EXPECT_TRUE(holder.guard);
  EXPECT_FALSE(never.guard);
  resetRegisteredPrintEngineHolders();
  EXPECT_EQ(holder.engine, nullptr);
  EXPECT_EQ(never.engine, nullptr);
  resetPrintEngineHolder(&holder);  // an empty holder stays empty
  resetPrintEngineHolder(nullptr);
  EXPECT_NE(getPrintEngineOf(holder), nullptr);  // asked again after an unload, made anew
  // The engine made by the last request is released as well, before the local holder goes out of
  // scope.
  resetRegisteredPrintEngineHolders();
}

// The reset goes through the holders that have registered, and one that has since been destroyed
// may no longer be among them. The lasting holder shows that the others are still reset.
TEST(PrintEngineHolders, AHolderGoneBeforeTheUnloadIsNotResetAgain) {
  PrintEngineHolder lasting;
  getPrintEngineOf(lasting);
  {
    PrintEngineHolder shortLived;  // registered after the list exists, destroyed before the unload
    ASSERT_NE(getPrintEngineOf(shortLived), nullptr);
  }
  resetRegisteredPrintEngineHolders();  // touched the destroyed holder before (sanitizers)
  EXPECT_EQ(lasting.engine, nullptr);
}

}  // namespace

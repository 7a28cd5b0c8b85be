#include "../../platform/gfx/tests/TestSupport.h"
#include "DesktopFixture.h"
#include "MainView.h"
#include "ReportEngine.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace dirur::test {
namespace {

bool HavePdftotext() {
  return std::system("command -v pdftotext >/dev/null 2>&1") == 0;
}

// A form mask: each data record is one page with its name and the page number.
std::vector<std::string> FormMask() {
  auto obj = [](const std::string& text, int top, const std::string& variable) {
    return "OBJ(0," + text + ",Arial,10,20,20,420," + std::to_string(top) + "," + std::to_string(top) + "," +
           std::to_string(top + 20) + ",400,20,0,0,2,0,0,0,0,0,0," + variable +
           ",0,0,0,255,255,255,0,0,-1,-1,1,0)";
  };
  return {"VER(2.0)",           "DOC(0,794)", "PAG(form,0)", obj("Seite %s", 20, "PAGE"),
          obj("x", 60, "Name"), "PAG(%EOF,0)"};
}

// Reports of a project, each laid out by the report engine from the form mask.
class PrintJobTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    ::setenv("TMPDIR", dir.File("").c_str(), 1);
    CPrintEngine::SetPageWidth(0);
    ASSERT_TRUE(writeMaskFile(dir.File("form.prx"), FormMask()));
    ASSERT_TRUE(view.Create(RECT{0, 0, 800, 600}, &frame, 0xE900));
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    CPrintEngine::SetPageWidth(0);
    DesktopTest::TearDown();
  }
  // A report of one page per name.
  void AddReport(const std::string& title, std::vector<std::string> names) {
    auto& report = reports.emplace_back(std::make_unique<Report>());
    for (const std::string& name : names) report->data.AddChild()->AddValue("Name", title + " " + name);
    Report* r = report.get();
    std::string mask = dir.File("form.prx");
    gw::GetPrintObject().reports.push_back({title, true,
                                            [r, mask, this](gfx::DC*, gw::CPrintInfo&, gw::IReportEngine*) {
                                              waitDepths.push_back(ui::WaitCursorDepth());
                                              return r->engine.Fill(mask, &r->data);
                                            },
                                            &report->engine});
  }

  struct Report {
    CDataTree data;
    CEngineReport engine;
  };
  std::vector<std::unique_ptr<Report>> reports;
  std::vector<int> waitDepths;
  CMainView view;
};

TEST_F(PrintJobTest, SelectedReportsPrintAsOnePdfNumberedByTheirPlace) {
  if (!HavePdftotext()) GTEST_SKIP() << "poppler-utils missing";
  AddReport("Deckblatt", {"A"});
  AddReport("Projektdaten", {"B"});
  AddReport("Heizlast", {"C", "D"});
  AddReport("Rohrnetz", {"E"});
  gw::GetPrintObject().reports.back().selected = false;
  std::string pdf = dir.File("job.pdf");
  GetDesktopShell().makePrinterDC = [&] { return gfx::DC::CreatePdf(pdf); };
  view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrint);

  EXPECT_EQ(waitDepths, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(ui::WaitCursorDepth(), 0);
  EXPECT_EQ(gw::GetPrintObject().printEnded, 1);
  std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' -");
  // Four pages in report order, numbered by their place in the job: the project data counts too.
  std::vector<std::pair<std::string, std::string>> pages{{"Deckblatt A", "Seite 1"},
                                                         {"Projektdaten B", "Seite 2"},
                                                         {"Heizlast C", "Seite 3"},
                                                         {"Heizlast D", "Seite 4"}};
  std::size_t from = 0;
  for (const auto& [name, number] : pages) {
    std::size_t end = text.find('\f', from);
    ASSERT_NE(end, std::string::npos) << text;
    std::string page = text.substr(from, end - from);
    EXPECT_NE(page.find(name), std::string::npos) << page;
    EXPECT_NE(page.find(number), std::string::npos) << page;
    from = end + 1;
  }
  EXPECT_EQ(text.find('\f', from), std::string::npos) << "one page too many";
  EXPECT_EQ(text.find("Rohrnetz"), std::string::npos);
  // Printed while another view was shown: the view is hidden and without parent again.
  EXPECT_EQ(tabs.shown.front(), "CNoView");
  EXPECT_EQ(view.GetParent(), nullptr);
  EXPECT_FALSE(view.IsWindowVisible());
}

// Counts the non-white pixels of an image.
int Inked(const gfx::Bitmap* image) {
  int inked = 0;
  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x) inked += image->GetPixel(x, y) != gfx::RGB(255, 255, 255);
  return inked;
}

TEST_F(PrintJobTest, PreviewPagesThroughTheJobAndEndsItOnClose) {
  AddReport("Heizlast", {"C", "D"});
  AddReport("Trinkwasser", {"E"});
  view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrintPreview);
  CmvkPrintPreview* preview = view.Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(gw::GetPrintObject().preview);
  EXPECT_TRUE(tabs.shown.empty());
  EXPECT_EQ(preview->GetParent(), &frame);
  EXPECT_EQ(preview->GetCurrentPage(), 1);
  ASSERT_NE(preview->PageImage(), nullptr);
  int firstInk = Inked(preview->PageImage());
  EXPECT_GT(firstInk, 20);
  ui::CWnd* next = preview->ToolBar()->GetDlgItem(CmvkPrintPreview::kNext);
  ui::CWnd* prev = preview->ToolBar()->GetDlgItem(CmvkPrintPreview::kPrev);
  ASSERT_TRUE(next && prev);
  EXPECT_FALSE(prev->IsWindowEnabled());
  // Pages two and three, then the last page is known and "next" stops.
  for (int page = 2; page <= 3; ++page) {
    preview->OnCmdMsg(CmvkPrintPreview::kNext, ui::BN_CLICKED);
    EXPECT_EQ(preview->GetCurrentPage(), page);
    EXPECT_GT(Inked(preview->PageImage()), 20);
  }
  EXPECT_EQ(preview->GetLastPage(), 3);
  EXPECT_FALSE(next->IsWindowEnabled());
  EXPECT_FALSE(preview->ShowPage(4));
  preview->OnCmdMsg(CmvkPrintPreview::kPrev, ui::BN_CLICKED);
  EXPECT_EQ(preview->GetCurrentPage(), 2);
  // The empty part of the tool bar drags the frame; a button does not.
  RECT bar;
  preview->ToolBar()->GetWindowRect(&bar);
  EXPECT_EQ(preview->HitTest(POINT{bar.right - 2, bar.top + 2}), ui::HTCAPTION);
  RECT button;
  next->GetWindowRect(&button);
  EXPECT_EQ(preview->HitTest(POINT{button.left + 2, button.top + 2}), ui::HTNOWHERE);
  preview->OnCmdMsg(CmvkPrintPreview::kClose, ui::BN_CLICKED);
  EXPECT_EQ(view.Preview(), nullptr);
  EXPECT_EQ(reports[0]->engine.Engine().GetPageFiles().size(), 0u);  // the run ended: engines reset
}

// The preview takes the part of the main window the frame gives it: its caption and menu stay in
// sight.
TEST_F(PrintJobTest, ThePreviewLiesWhereTheFrameSaysAndLeavesTheCaptionAndMenuFree) {
  AddReport("Heizlast", {"C"});
  GetDesktopShell().previewArea = [] { return RECT{0, 52, 800, 577}; };
  view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrintPreview);
  CmvkPrintPreview* preview = view.Preview();
  ASSERT_NE(preview, nullptr);
  RECT placed{};
  preview->GetWindowRect(&placed);
  frame.ScreenToClient(&placed);
  EXPECT_EQ(placed, (RECT{0, 52, 800, 577}));
  preview->OnCmdMsg(CmvkPrintPreview::kClose, ui::BN_CLICKED);
}

// The user ends the preview by its Schließen button, or by Escape wherever the focus is in it; Return
// on a button of its tool bar presses that button and does not hide the tool bar.
TEST_F(PrintJobTest, TheToolBarsButtonsAndEscapeWorkInThePreview) {
  AddReport("Heizlast", {"C", "D"});
  for (const char* how : {"keys on the tool bar", "Escape on the page", "Schließen clicked"}) {
    SCOPED_TRACE(how);
    view.SendMessage(ui::WM_COMMAND, CMainView::kCmdPrintPreview);
    CmvkPrintPreview* preview = view.Preview();
    ASSERT_NE(preview, nullptr);
    ui::CWnd* next = preview->ToolBar()->GetDlgItem(CmvkPrintPreview::kNext);
    ASSERT_NE(next, nullptr);
    if (how[0] == 'k') {
      ui::SetFocus(next->m_hWnd);
      ui::PressKey(ui::VK_RETURN);
      ui::PumpMessages();
      EXPECT_EQ(preview->GetCurrentPage(), 2);
      EXPECT_TRUE(preview->ToolBar()->IsWindowVisible());
      ui::PressKey(ui::VK_ESCAPE);
    } else if (how[0] == 'E') {
      preview->SetFocus();
      ui::PressKey(ui::VK_ESCAPE);
    } else {
      ui::Click(preview->ToolBar()->GetDlgItem(CmvkPrintPreview::kClose)->m_hWnd);
    }
    ui::PumpMessages();
    EXPECT_EQ(view.Preview(), nullptr);
  }
}

TEST_F(PrintJobTest, PreviewThatCannotStartShowsTheFrameworkMessage) {
  AddReport("Heizlast", {"C"});
  os::RecordingMessageBoxHost boxes;
  GetDesktopShell().mainWindow = nullptr;
  view.OnFilePrintPreview();
  EXPECT_EQ(view.Preview(), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, ui::AfxLoadFrameworkString(ui::AFX_IDP_COMMAND_FAILURE));
  EXPECT_FALSE(boxes.boxes[0].text.empty());
}

}  // namespace
}  // namespace dirur::test

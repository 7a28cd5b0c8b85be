#include "PrintFrame.h"

#include "../../platform/gfx/tests/TestSupport.h"
#include "MarvekLib.h"
#include "PrintInfoRegistry.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Two reports of the application "Drucktest" in the module's registry while a test runs.
class PrintFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initLanguage(0, "de");
    CPrintInfoRegistry& reg = CPrintInfoRegistry::GetInstance();
    for (auto [name, pages] : {std::pair{"Ergebnisse", 2}, {"Stückliste", 1}}) {
      PRINTINFO_DATA d;
      d.appName = "Drucktest";
      d.reportName = name;
      d.selected = 1;
      d.pfnLayout = [pages](gfx::DC*, ui::CPrintInfo*, std::vector<std::string>&, int&) { return pages; };
      d.pfnPrintPage = [this, n = std::string(name)](gfx::DC* dc, ui::CPrintInfo*, int page, int jobPage) {
        std::string text = n + " Seite " + std::to_string(page) + " Blatt " + std::to_string(jobPage);
        printed.push_back(text);
        if (dc) dc->TextOut(60, 80, text);
      };
      d.pfnEndPrinting = [this](gfx::DC*, ui::CPrintInfo*) { ++ended; };
      ASSERT_TRUE(reg.AddPrintInfo(d));
    }
    reg.firstPageNumber = 1;
  }
  void TearDown() override {
    CPrintInfoRegistry& reg = CPrintInfoRegistry::GetInstance();
    reg.RemovePrintInfo("Drucktest", "Ergebnisse");
    reg.RemovePrintInfo("Drucktest", "Stückliste");
    reg.previewMode = 0;
  }

  static ui::HWND TopFrame() {
    // The frame is the window that holds the common print view.
    for (ui::HWND w : ui::TopLevelWindows())
      if (ui::GetWindowText(w) == "Druckvorschau") return w;
    return nullptr;
  }

  // The common print job started as a preview: its frame, and the print view in it (null without).
  static CPrintView* StartPreview(ui::HWND& frame) {
    CPrintInfoRegistry::GetInstance().previewMode = 1;
    frame = StartCommonPrintJob(nullptr) ? TopFrame() : nullptr;
    return frame
               ? dynamic_cast<CPrintView*>(ui::CWnd::FromHandlePermanent(ui::GetWindow(frame, ui::GW_CHILD)))
               : nullptr;
  }

  ostest::TempDir folder{"mvkprint"};
  std::vector<std::string> printed;
  int ended = 0;
};

// Records whether the print frame was visible when the print dialog came.
class PrintFrameHost : public ui::ScriptedHost {
 public:
  ui::PrintDialogAnswer PrintDialog(const ui::PrintDialogRequest& request) override {
    ownerVisible.push_back(request.owner && ui::IsWindowVisible(request.owner));
    return ScriptedHost::PrintDialog(request);
  }
  std::vector<bool> ownerVisible;
};

TEST_F(PrintFrameTest, FrameTakesTheMainWindowsPlaceOrItsOwn) {
  ui::CWinApp app("Drucktest");
  ui::CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Main", "Haupt", ui::WS_OVERLAPPEDWINDOW | ui::WS_VISIBLE,
                            ui::RECT{20, 30, 620, 530}, nullptr, 0));
  struct Case {
    bool withMain;
    ui::RECT expected;
  } cases[] = {{false, {100, 0, 800, 768}}, {true, {20, 30, 620, 530}}};
  for (const Case& c : cases) {
    app.m_pMainWnd = c.withMain ? &main : nullptr;
    CPrintInfoRegistry::GetInstance().previewMode = 1;
    ASSERT_TRUE(StartCommonPrintJob(nullptr));
    ui::HWND frame = TopFrame();
    ASSERT_NE(frame, nullptr);
    ui::RECT r;
    ui::GetWindowRect(frame, r);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(ui::GetWindow(frame, ui::GW_OWNER), c.withMain ? main.m_hWnd : nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(frame));
    auto* view = dynamic_cast<CPrintView*>(ui::CWnd::FromHandlePermanent(ui::GetWindow(frame, ui::GW_CHILD)));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetPreview(), nullptr);
    view->GetPreview()->Close();
    EXPECT_FALSE(ui::IsWindow(frame));
  }
  app.m_pMainWnd = nullptr;
}

// A main window that keeps its status line as a frame does.
class StatusMainWnd : public ui::CWnd {
 public:
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_SETMESSAGESTRING) {
      status = wParam == ui::AFX_IDS_IDLEMESSAGE ? "Bereit" : reinterpret_cast<const char*>(lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::string status = "Bereit";
};

TEST_F(PrintFrameTest, ThePagesNumberLeavesTheStatusLineWithThePreview) {
  ui::CWinApp app("Drucktest");
  StatusMainWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Main", "Haupt", ui::WS_OVERLAPPEDWINDOW | ui::WS_VISIBLE,
                            ui::RECT{20, 30, 620, 530}, nullptr, 0));
  app.m_pMainWnd = &main;
  ui::HWND frame = nullptr;
  CPrintView* view = StartPreview(frame);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetPreview(), nullptr);
  EXPECT_EQ(main.status, "Seite 1");
  ui::Click(ui::GetDlgItem(view->GetPreview()->ToolBar()->m_hWnd, ui::CmvkPrintPreview::kClose));
  ui::PumpMessages();
  EXPECT_FALSE(ui::IsWindow(frame));
  EXPECT_EQ(main.status, "Bereit");
  app.m_pMainWnd = nullptr;
}

TEST_F(PrintFrameTest, PreviewShowsTheJobAndClosingItClosesTheFrame) {
  CPrintInfoRegistry::GetInstance().previewMode = 1;
  ASSERT_TRUE(StartCommonPrintJob(nullptr));
  ui::HWND frame = TopFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(printed, (std::vector<std::string>{"Ergebnisse Seite 1 Blatt 1"}));
  std::string png = folder.path() + "/vorschau.png";
  ASSERT_TRUE(ui::PaintWindowToPng(frame, png));
  EXPECT_GT(std::filesystem::file_size(png), 0u);

  auto* view = dynamic_cast<CPrintView*>(ui::CWnd::FromHandlePermanent(ui::GetWindow(frame, ui::GW_CHILD)));
  ASSERT_NE(view, nullptr);
  ui::CmvkPrintPreview* preview = view->GetPreview();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetPrintInfo().maxPage, 3);
  ui::CWnd* bar = preview->ToolBar();
  ASSERT_NE(bar, nullptr);
  // A released left button on the tool bar asks for its buttons' state at once.
  ui::MSG up{bar->m_hWnd, ui::WM_LBUTTONUP, 0, 0, 0, ui::POINT{}};
  bar->PreTranslateMessage(&up);
  ui::MSG posted{};
  bool found = false;
  while (ui::PeekMessage(posted, ui::TRUE))
    if (posted.message == ui::WM_IDLEUPDATECMDUI && posted.hwnd == bar->m_hWnd) {
      found = true;
      EXPECT_EQ(posted.wParam, 1u);
      EXPECT_EQ(posted.lParam, 0);
    }
  EXPECT_TRUE(found);

  for (int page : {2, 3}) {
    ui::Click(ui::GetDlgItem(bar->m_hWnd, ui::CmvkPrintPreview::kNext));
    ui::PumpMessages();
    EXPECT_EQ(preview->GetCurrentPage(), page);
  }
  EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(bar->m_hWnd, ui::CmvkPrintPreview::kNext)));
  EXPECT_EQ(printed.back(), "Stückliste Seite 1 Blatt 3");
  ui::Click(ui::GetDlgItem(bar->m_hWnd, ui::CmvkPrintPreview::kClose));
  ui::PumpMessages();
  EXPECT_FALSE(ui::IsWindow(frame));
  EXPECT_EQ(ended, 2);
}

TEST_F(PrintFrameTest, PrintingFromThePreviewHidesTheFrameAndWritesThePdf) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
  PrintFrameHost host;
  std::string pdf = folder.path() + "/druck.pdf";
  host.printAnswers.push_back({true, pdf, 0, 0});
  ui::HWND frame = nullptr;
  CPrintView* view = StartPreview(frame);
  ASSERT_NE(view, nullptr);
  ui::Click(ui::GetDlgItem(view->GetPreview()->ToolBar()->m_hWnd, ui::CmvkPrintPreview::kPrint));
  ui::PumpMessages();
  EXPECT_EQ(host.ownerVisible, (std::vector<bool>{false}));
  ASSERT_EQ(host.printRequests.size(), 1u);
  EXPECT_FALSE(ui::IsWindow(frame));
  std::string text = gfxtest::RunCommand("pdftotext -layout '" + pdf + "' - 2>/dev/null");
  for (const char* line :
       {"Ergebnisse Seite 1 Blatt 1", "Ergebnisse Seite 2 Blatt 2", "Stückliste Seite 1 Blatt 3"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(PrintFrameTest, DirectPrintKeepsToTheChosenPagesAndCancelWritesNothing) {
  struct Case {
    ui::PrintDialogAnswer answer;
    std::vector<std::string> printed;
  } cases[] = {
      {{true, "seiten.pdf", 2, 0}, {"Ergebnisse Seite 2 Blatt 2", "Stückliste Seite 1 Blatt 3"}},
      {{true, "eine.pdf", 1, 1}, {"Ergebnisse Seite 1 Blatt 1"}},
      {{false, "abbruch.pdf", 0, 0}, {}},
  };
  for (Case& c : cases) {
    PrintFrameHost host;
    std::string pdf = folder.path() + "/" + c.answer.pdfPath;
    c.answer.pdfPath = pdf;
    host.printAnswers.push_back(c.answer);
    printed.clear();
    CPrintInfoRegistry::GetInstance().previewMode = 0;
    ASSERT_TRUE(StartCommonPrintJob(nullptr));
    EXPECT_EQ(printed, c.printed) << pdf;
    EXPECT_EQ(std::filesystem::exists(pdf), c.answer.ok) << pdf;
    EXPECT_EQ(TopFrame(), nullptr);
    for (ui::HWND w : ui::TopLevelWindows()) EXPECT_NE(ui::GetWindowText(w), "") << "a frame was left";
  }
}

}  // namespace

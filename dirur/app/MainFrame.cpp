#include "MainFrame.h"

#include "App.h"
#include "Bars.h"
#include "MainView.h"
#include "ModuleTabWnd.h"
#include "OutputPane.h"
#include "Shell.h"
#include "WorkBenchSetup.h"
#include "ui/Gdi.h"
#include "ui/ScriptPlayer.h"

#include <algorithm>

namespace dirur {

void RegisterMainViewClass() {
  RegisterViewClass("CMainView", [](ui::CWnd* parent, DWORD, UINT id) -> std::unique_ptr<ui::CWnd> {
    auto view = std::make_unique<CMainView>();
    if (!view->Create(RECT{0, 0, 10, 10}, parent, id)) return nullptr;
    view->OnInitialUpdate();
    return view;
  });
}

namespace {
constexpr int kMenuHeight = 20;
constexpr int kStatusHeight = 22;
constexpr int kPaneHeight = 180;
constexpr UINT kTabWindowId = 0xE900;  // the view area's id

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
  if (m_hWnd) DestroyWindow();
}

bool CMainFrame::CreateFrame(const std::string& title, CMarvekZYDoc* document) {
  document_ = document;
  if (!CreateEx(0, "MarvekFrame", title, ui::WS_OVERLAPPEDWINDOW | ui::WS_CLIPCHILDREN | ui::WS_VISIBLE,
                RECT{0, 0, 1280, 800}, nullptr, 0))
    return false;
  menu_ = std::make_unique<CBqMenuBar>();
  menu_->Create(this, {Tr("&Datei"), Tr("&Bearbeiten"), Tr("&Ansicht"), Tr("&Extras"), Tr("&Hilfe")});
  status_ = std::make_unique<CmarvekSBar>();
  status_->Create(this);
  static const UINT indicators[] = {0, CmarvekSBar::kAboutPane};
  status_->SetIndicators(indicators, 2);
  CMainView::s_blank = true;
  tabs_ = std::make_unique<CModuleTabWnd>();
  if (!tabs_->Create(this, RECT{0, 0, 10, 10}, kTabWindowId)) return false;
  GetShell().moduleTabWindow = tabs_.get();
  if (!CreateWorkBench(*this)) return false;
  pane_ = std::make_unique<COutputPane>();
  if (!pane_->Create(this)) pane_.reset();
  Layout();
  tabs_->ShowViewClass("CMainView", nullptr);
  SetTimer(kAutoSaveTimer, kAutoSaveMs, nullptr);
  return true;
}

void CMainFrame::Layout() {
  RECT client;
  ui::GetClientRect(m_hWnd, client);
  const int width = client.right, height = client.bottom;
  if (menu_ && menu_->m_hWnd) ui::MoveWindow(menu_->m_hWnd, 0, 0, width, kMenuHeight);
  if (status_ && status_->m_hWnd)
    ui::MoveWindow(status_->m_hWnd, 0, height - kStatusHeight, width, kStatusHeight);
  int bottom = height - kStatusHeight;
  if (pane_ && pane_->m_hWnd) {
    ui::MoveWindow(pane_->m_hWnd, 0, bottom - kPaneHeight, width, kPaneHeight);
    bottom -= kPaneHeight;
  }
  const int left = LayoutWorkBench(*this, kMenuHeight, bottom);
  if (tabs_ && tabs_->m_hWnd)
    ui::MoveWindow(tabs_->m_hWnd, left, kMenuHeight, std::max(0, width - left),
                   std::max(0, bottom - kMenuHeight));
}

BOOL CMainFrame::PreTranslateMessage(ui::MSG* msg) {
  if (CMarvekZYApp* app = GetApp(); app && app->PreTranslateMessage(msg)) return TRUE;
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT handled = 0; HandleFrameMessage(*this, message, wParam, lParam, handled)) return handled;
  switch (message) {
    case ui::WM_SIZE:
      Layout();
      break;
    case ui::WM_TIMER:
      if (wParam == kAutoSaveTimer) {
        if (CMarvekZYApp* app = GetApp()) app->AutoSaveTick(static_cast<int>(kAutoSaveMs / 1000));
        return 0;
      }
      break;
    case ui::WM_COMMAND:
      if (CMarvekZYApp* app = GetApp(); app && app->OnCmdMsg(ui::LOWORD(wParam), 0, nullptr)) return 0;
      break;
    case ui::WM_CLOSE:
      KillTimer(kAutoSaveTimer);
      if (GetShell().moduleTabWindow == tabs_.get()) GetShell().moduleTabWindow = nullptr;
      DestroyWindow();
      ui::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace dirur

#include "SmallViews.h"

#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/Services.h"

#include <algorithm>

namespace dirur {

using namespace ui;

// ---- CDisabledView

BOOL CDisabledView::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("DisabledView", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  lf.lfHeight = 12;
  regular_.CreateFontIndirect(&lf);
  lf.lfWeight = gfx::FW_BOLD;
  bold_.CreateFontIndirect(&lf);
  lf.lfWeight = 400;
  lf.lfUnderline = 1;
  underline_.CreateFontIndirect(&lf);
  return TRUE;
}

void CDisabledView::Layout(CDC& dc) {
  std::string message = Tr("Das Berechnungsmodul ist für dieses Element abgeschaltet.");
  std::string link = Tr("hier einschalten");
  dc.SelectObject(&regular_);
  SIZE m = dc.GetTextExtent(message);
  dc.SelectObject(hover_ ? &underline_ : &bold_);
  SIZE l = dc.GetTextExtent(link);
  int top = 18 + m.cy + m.cy * 2 / 3;
  link_ = RECT{18, top, 18 + l.cx, top + l.cy};
  laidOut_ = true;
}

RECT CDisabledView::GetLinkRect() {
  if (!laidOut_ && m_hWnd) {
    CClientDC dc(this);
    Layout(dc);
  }
  return link_;
}

void CDisabledView::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  CMemDC mem(*target, client);
  CDC& dc = mem.GetDC();
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  Layout(dc);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SelectObject(&regular_);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.TextOut(18, 18, Tr("Das Berechnungsmodul ist für dieses Element abgeschaltet."));
  dc.SelectObject(hover_ ? &underline_ : &bold_);
  dc.SetTextColor(RGB(0, 0, 255));
  dc.TextOut(link_.left, link_.top, Tr("hier einschalten"));
}

LRESULT CDisabledView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      RECT link = GetLinkRect();
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      bool over = x >= link.left && x < link.right && y >= link.top && y < link.bottom;
      cursor_ = over ? gw::GetLinkCursor() : LoadCursor(IDC_ARROW);
      if (over != hover_) {
        hover_ = over;
        laidOut_ = false;
        Invalidate(FALSE);
      }
      return 0;
    }
    case WM_MOUSELEAVE:
      if (hover_) {
        hover_ = false;
        laidOut_ = false;
        Invalidate(FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      RECT link = GetLinkRect();
      int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      if (x >= link.left && x < link.right && y >= link.top && y < link.bottom)
        if (IModuleTabWindow* tabs = GetShell().moduleTabWindow)
          tabs->ToggleActivation(GetShell().currentElement, GetShell().currentModule);
      return 0;
    }
    case WM_SIZE:
      laidOut_ = false;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- CNoView

BOOL CNoView::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("NoView", "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

LRESULT CNoView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HELP) return TRUE;  // no help for the empty view
  return CWnd::WindowProc(message, wParam, lParam);
}

void CNoView::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
}

// ---- CStartView

BOOL CStartView::Create(const RECT& rect, CWnd* parent, UINT id) {
  if (!CHtmlView::Create("StartView", "", WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  std::string folder;
  gw::GetWelcomeFolder(folder);
  gw::CLocalizedFile file =
      gw::GetLocalizedFile(folder + "Willkommen.htm", gw::kLocSelection | gw::kLocLanguage | gw::kLocBase,
                           GetShell().startSelection);
  std::string path = file.GetString();
  if (!path.empty() && path[0] == '/') path.erase(0, 1);
  Navigate2("file:///" + path);
  SetAddressBar(TRUE);
  return TRUE;
}

void CStartView::OnDocumentComplete(const std::string& url) {
  auto same = std::find_if(history_.begin(), history_.end(),
                           [&](const CHistoryObj& h) { return h.title == title_ && h.address == url; });
  if (same != history_.end()) return;
  if (history_.size() >= kHistorySize) history_.pop_front();
  history_.push_front({title_, url, 4096 + static_cast<int>(history_.size())});
  position_ = 0;
}

bool CStartView::IsCommandEnabled(UINT id) const {
  if (id == 412) return position_ < static_cast<int>(history_.size()) - 1;
  if (id == 413) return position_ > 0;
  return true;
}

BOOL CStartView::OnCmdMsg(UINT id, int code) {
  switch (id) {
    case 412:
      GoBack();
      return TRUE;
    case 413:
      GoForward();
      return TRUE;
    case 414:
      Stop();
      return TRUE;
    case 415:
      Refresh();
      return TRUE;
    case 416:
      Navigate2(kMakerSite);
      return TRUE;
    case 417:
      if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
      return TRUE;
    default:
      return CHtmlView::OnCmdMsg(id, code);
  }
}

// ---- CmvkPrintPreview

namespace {
// The preview's tool bar: its buttons' commands go to the preview, and its keys are the preview's.
class CPreviewToolBar : public CDialog {
 public:
  BOOL OnCmdMsg(UINT id, int code) override {
    if (CWnd* preview = GetParent(); preview && preview->OnCmdMsg(id, code)) return TRUE;
    return FALSE;
  }
};
}  // namespace

void CmvkPrintPreview::SetToolBar(const RECT& toolBar, std::vector<RECT> buttons) {
  toolBar_ = toolBar;
  buttons_ = std::move(buttons);
}

LRESULT CmvkPrintPreview::HitTest(POINT p) const {
  auto inside = [&](const RECT& r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  if (!inside(toolBar_)) return HTNOWHERE;
  for (const RECT& button : buttons_)
    if (inside(button)) return HTNOWHERE;
  return HTCAPTION;
}

BOOL CmvkPrintPreview::PreTranslateMessage(MSG* msg) {
  if (msg &&
      (msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP || msg->message == WM_LBUTTONDBLCLK)) {
    POINT cursor = msg->pt;
    if (HitTest(cursor) == HTCAPTION) {
      UINT nc = msg->message == WM_LBUTTONDOWN ? WM_NCLBUTTONDOWN
                : msg->message == WM_LBUTTONUP ? WM_NCLBUTTONUP
                                               : WM_NCLBUTTONDBLCLK;
      if (CWnd* frame = GetParent())
        frame->SendMessage(nc, static_cast<WPARAM>(HTCAPTION), MAKELPARAM(cursor.x, cursor.y));
    }
  }
  // Escape closes the preview; Return presses the tool bar's button that has the focus. Both are posted,
  // as closing destroys the window the key came to.
  if (msg && msg->message == WM_KEYDOWN && running_) {
    if (msg->wParam == VK_ESCAPE) {
      PostMessage(WM_COMMAND, kClose);
      return TRUE;
    }
    if (msg->wParam == VK_RETURN && toolBarDlg_ && msg->hwnd &&
        ui::GetParent(msg->hwnd) == toolBarDlg_->m_hWnd) {
      if (ui::IsWindowEnabled(msg->hwnd))
        PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ui::GetDlgCtrlID(msg->hwnd)), BN_CLICKED));
      return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

CmvkPrintPreview::~CmvkPrintPreview() {
  Close();
}

BOOL CmvkPrintPreview::Start(IPrintView* view, CWnd* frame, UINT toolBarTemplate) {
  if (!view || !frame || running_) return FALSE;
  RECT client;
  frame->GetClientRect(&client);
  if (!CreateEx(0, "PrintPreview", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, frame, 0))
    return FALSE;
  {
    CLangResourceScope scope;
    toolBarDlg_ = std::make_unique<CPreviewToolBar>();
    if (!toolBarDlg_->Create(toolBarTemplate, this)) {
      toolBarDlg_.reset();
      DestroyWindow();
      return FALSE;
    }
    toolBarDlg_->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
  }
  // The tool bar spans the top; its buttons are the only parts that do not drag the frame.
  RECT bar;
  toolBarDlg_->GetWindowRect(&bar);
  int barHeight = bar.bottom - bar.top;
  toolBarDlg_->MoveWindow(0, 0, client.right - client.left, barHeight);
  toolBarDlg_->GetWindowRect(&bar);
  std::vector<RECT> buttons;
  for (CWnd* child = toolBarDlg_->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
    RECT r;
    child->GetWindowRect(&r);
    buttons.push_back(r);
  }
  SetToolBar(bar, std::move(buttons));

  view_ = view;
  info_ = gw::CPrintInfo{};
  if (!view_->OnPreparePrinting(info_)) {
    view_ = nullptr;
    toolBarDlg_->DestroyWindow();
    toolBarDlg_.reset();
    DestroyWindow();
    return FALSE;
  }
  pageDC_ = gfx::DC::CreateImage(kPageWidth, kPageHeight);
  view_->OnBeginPrinting(pageDC_.get(), info_);
  running_ = true;
  lastPage_ = 0;
  page_ = 0;
  ShowPage(1);
  return TRUE;
}

bool CmvkPrintPreview::ShowPage(int page) {
  if (!running_ || page < 1 || (lastPage_ != 0 && page > lastPage_)) return false;
  RECT sheet{0, 0, kPageWidth, kPageHeight};
  pageDC_->FillSolidRect(sheet, RGB(255, 255, 255));
  info_.currentPage = page;
  info_.continuePrinting = true;
  view_->OnPrint(pageDC_.get(), info_);
  if (!info_.continuePrinting) lastPage_ = page;
  page_ = page;
  UpdateButtons();
  Invalidate();
  return true;
}

const gfx::Bitmap* CmvkPrintPreview::PageImage() const {
  return pageDC_ ? pageDC_->GetImage() : nullptr;
}

void CmvkPrintPreview::UpdateButtons() {
  if (!toolBarDlg_) return;
  if (CWnd* next = toolBarDlg_->GetDlgItem(kNext)) next->EnableWindow(lastPage_ == 0 || page_ < lastPage_);
  if (CWnd* prev = toolBarDlg_->GetDlgItem(kPrev)) prev->EnableWindow(page_ > 1);
  // A button that just went grey loses the focus: the preview takes it, where the keys still work.
  HWND focus = ui::GetFocus();
  if (!focus || (!ui::IsWindowEnabled(focus) && ui::GetParent(focus) == toolBarDlg_->m_hWnd)) SetFocus();
}

void CmvkPrintPreview::Close() {
  if (running_) {
    running_ = false;
    view_->OnEndPrinting();
  }
  view_ = nullptr;
  if (toolBarDlg_) {
    if (toolBarDlg_->m_hWnd) toolBarDlg_->DestroyWindow();
    toolBarDlg_.reset();
  }
  if (m_hWnd) DestroyWindow();
}

BOOL CmvkPrintPreview::OnCmdMsg(UINT id, int code) {
  if (code == BN_CLICKED || code == 0) {
    switch (id) {
      case kNext:
        ShowPage(page_ + 1);
        return TRUE;
      case kPrev:
        ShowPage(page_ - 1);
        return TRUE;
      case kPrint: {
        // The preview closes and the view prints for real.
        IPrintView* view = view_;
        Close();
        if (view) view->OnFilePrint();
        return TRUE;
      }
      case kClose:
        Close();
        return TRUE;
      default:
        break;
    }
  }
  return CWnd::OnCmdMsg(id, code);
}

void CmvkPrintPreview::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNSHADOW));
  const gfx::Bitmap* image = PageImage();
  if (!image) return;
  // The page below the tool bar, scaled to the room left, centred.
  int top = toolBar_.bottom - toolBar_.top + 8;
  int roomW = client.right - 16, roomH = client.bottom - top - 8;
  if (roomW <= 0 || roomH <= 0) return;
  double scale = std::min(static_cast<double>(roomW) / kPageWidth, static_cast<double>(roomH) / kPageHeight);
  int w = static_cast<int>(kPageWidth * scale), h = static_cast<int>(kPageHeight * scale);
  int x = (client.right - w) / 2;
  if (gfx::DC* target = dc->gfx()) target->DrawBitmap(*image, RECT{x, top, x + w, top + h});
}

// ---- CDruckenWaitDlg

BOOL CDruckenWaitDlg::Create(CWnd* parent) {
  CLangResourceScope scope;
  return CDialog::Create(kTemplate, parent);
}

BOOL CDruckenWaitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* bar = GetDlgItem(kProgressId)) bar->SendMessage(PBM_SETRANGE32, 0, 100);
  remaining_ = 2000;
  SetTimer(1, 200);
  return TRUE;
}

void CDruckenWaitDlg::SetPage(int page) {
  SetDlgItemText(kTextId, "Seite " + std::to_string(page) + "...");
  Invalidate();
  UpdateWindow();
}

void CDruckenWaitDlg::SetProgress(int percent) {
  if (CWnd* bar = GetDlgItem(kProgressId)) bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(percent));
}

void CDruckenWaitDlg::OnTimer(UINT_PTR id) {
  if (id != 1) {
    CDialog::OnTimer(id);
    return;
  }
  if (remaining_ <= 0) {
    KillTimer(1);
    EndDialog(IDOK);
    DestroyWindow();
    return;
  }
  if (CWnd* bar = GetDlgItem(kProgressId)) {
    int pos = static_cast<int>(bar->SendMessage(PBM_GETPOS)) + 2;
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos > 99 ? 0 : pos));
  }
  remaining_ -= 200;
}

}  // namespace dirur

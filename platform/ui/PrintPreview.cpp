#include "ui/PrintPreview.h"

#include "ui/App.h"
#include "ui/Bars.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <algorithm>
#include <string>

namespace ui {

// ---- CPreviewToolBar

BOOL CPreviewToolBar::OnCmdMsg(UINT id, int code) {
  if (CWnd* preview = GetParent(); preview && preview->OnCmdMsg(id, code)) return TRUE;
  return FALSE;
}

BOOL CPreviewToolBar::PreTranslateMessage(MSG* msg) {
  if (m_hWnd && msg && msg->message == WM_LBUTTONUP) PostMessage(WM_IDLEUPDATECMDUI, 1, 0);
  return CDialog::PreTranslateMessage(msg);
}

LRESULT CPreviewToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_IDLEUPDATECMDUI) {
    if (auto* preview = dynamic_cast<CmvkPrintPreview*>(GetParent())) preview->UpdateButtons();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// ---- CmvkPrintPreview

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
  EndPreview();
}

BOOL CmvkPrintPreview::Start(IPrintView* view, CWnd* frame, UINT toolBarTemplate) {
  if (!view || !frame || running_) return FALSE;
  RECT client;
  frame->GetClientRect(&client);
  // The frame's status line stays visible below the pages.
  if (CWnd* status = frame->GetDlgItem(AFX_IDW_STATUS_BAR); status && (status->GetStyle() & WS_VISIBLE)) {
    RECT bar;
    status->GetWindowRect(&bar);
    client.bottom = std::max(client.top, client.bottom - (bar.bottom - bar.top));
  }
  if (!CreateEx(0, "PrintPreview", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, frame, 0))
    return FALSE;
  toolBarDlg_ = std::make_unique<CPreviewToolBar>();
  if (!toolBarDlg_->Create(toolBarTemplate, this)) {
    toolBarDlg_.reset();
    DestroyWindow();
    return FALSE;
  }
  toolBarDlg_->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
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
  info_ = CPrintInfo{};
  info_.preview = true;
  info_.pageDesc = AfxLoadFrameworkString(AFX_IDS_PREVIEWPAGEDESC);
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
  ShowPage(std::max(info_.minPage, 1));
  return TRUE;
}

bool CmvkPrintPreview::ShowPage(int page) {
  if (!running_ || page < std::max(info_.minPage, 1) || (lastPage_ != 0 && page > lastPage_) ||
      (info_.maxPage > 0 && page > info_.maxPage))
    return false;
  RECT sheet{0, 0, kPageWidth, kPageHeight};
  pageDC_->FillSolidRect(sheet, RGB(255, 255, 255));
  info_.currentPage = page;
  info_.continuePrinting = true;
  view_->OnPrint(pageDC_.get(), info_);
  if (!info_.continuePrinting || page == info_.maxPage) lastPage_ = page;
  page_ = page;
  UpdateButtons();
  OnDisplayPageNumber(static_cast<UINT>(page), 1);
  Invalidate();
  return true;
}

std::string FormatPageDescription(const std::string& desc, UINT page, UINT pagesShown) {
  std::size_t newline = desc.find('\n');
  std::string form = pagesShown <= 1 ? desc.substr(0, newline)
                     : newline == std::string::npos
                         ? std::string{}
                         : desc.substr(newline + 1, desc.find('\n', newline + 1) - newline - 1);
  // Each "%u" takes the next number; the text is never used as a format of its own.
  const UINT numbers[] = {page, page + (pagesShown > 0 ? pagesShown : 1) - 1};
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form.compare(i, 2, "%u") == 0 && next < 2) {
      out += std::to_string(numbers[next++]);
      ++i;
    } else {
      out += form[i];
    }
  }
  return out;
}

void CmvkPrintPreview::OnDisplayPageNumber(UINT page, UINT pagesShown) {
  std::string text = PageDescription(page, pagesShown);
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
    main->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    pageShownOn_ = main->m_hWnd;
  }
}

const gfx::Bitmap* CmvkPrintPreview::PageImage() const {
  return pageDC_ ? pageDC_->GetImage() : nullptr;
}

void CmvkPrintPreview::UpdateButtons() {
  if (!toolBarDlg_ || !toolBarDlg_->m_hWnd) return;
  if (CWnd* next = toolBarDlg_->GetDlgItem(kNext))
    next->EnableWindow(running_ && (lastPage_ == 0 || page_ < lastPage_));
  if (CWnd* prev = toolBarDlg_->GetDlgItem(kPrev))
    prev->EnableWindow(running_ && page_ > std::max(info_.minPage, 1));
  // A button that just went grey loses the focus: the preview takes it, where the keys still work.
  HWND focus = ui::GetFocus();
  if (!focus || (!ui::IsWindowEnabled(focus) && ui::GetParent(focus) == toolBarDlg_->m_hWnd)) SetFocus();
}

void CmvkPrintPreview::EndPreview() {
  if (running_) {
    running_ = false;
    view_->OnEndPrinting();
  }
  view_ = nullptr;
  if (pageShownOn_ && ui::IsWindow(pageShownOn_))
    ui::SendMessage(pageShownOn_, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  pageShownOn_ = nullptr;
  if (toolBarDlg_) {
    if (toolBarDlg_->m_hWnd) toolBarDlg_->DestroyWindow();
    toolBarDlg_.reset();
  }
  if (m_hWnd) DestroyWindow();
}

void CmvkPrintPreview::Close() {
  EndPreview();
}

void CmvkPrintPreview::Print() {
  IPrintView* view = view_;
  Close();
  if (view) view->OnFilePrint();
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
      case kPrint:
        Print();
        return TRUE;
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

}  // namespace ui

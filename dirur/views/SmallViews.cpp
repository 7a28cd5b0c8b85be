/*
 * Implements four small windows: a notice with a link that toggles a module, a placeholder for
 * elements without a view, an HTML start page with a history, and a print progress dialog that
 * closes itself on a timer. The views take the current element, the module and the tab window from
 * the shared shell. The notice measures its link once and reuses the rectangle for mouse tests
 * until hovering or a resize makes it stale.
 */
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
  // The same LOGFONT is reused, so the weight goes back to normal before underlining; otherwise
  // the hover font would be bold as well.
  lf.lfWeight = 400;
  lf.lfUnderline = 1;
  underline_.CreateFontIndirect(&lf);
  return TRUE;
}

// Places the link two thirds of a line below the message: with a text height of 15 its top is 18 +
// 15 + 10 = 43. The link is measured in the font it will be drawn in, so the rectangle depends on
// the hover state.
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
  // Mouse messages may arrive before the first paint or after a hover change, so the rectangle is
  // computed on demand.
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
  // Measured anew on each paint, so the stored rectangle matches what is drawn. The two texts
  // below must stay the same as those in Layout.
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
        // The hover font has a different width, so the old rectangle no longer holds.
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
      // The right and bottom edges are outside, as in the hover test, so a click counts exactly
      // where the link cursor shows.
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
  // Shown for an element that no module shows (a building, say), the view says so: not a blank.
  if (!GetShell().currentElement) return;
  dc->SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  RECT text{client.left + 20, client.top + 40, client.right - 20, client.bottom};
  dc->DrawText(Tr("Für dieses Element gibt es hier keine Ansicht. Wählen Sie ein Element darunter."), &text,
               gfx::DT_CENTER | gfx::DT_WORDBREAK);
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

// Records a page when it has finished loading, newest at the front. A page with the same title and
// address is not entered twice, and the current position then stays as it is.
void CStartView::OnDocumentComplete(const std::string& url) {
  auto same = std::find_if(history_.begin(), history_.end(),
                           [&](const CHistoryObj& h) { return h.title == title_ && h.address == url; });
  if (same != history_.end()) return;
  if (history_.size() >= kHistorySize) history_.pop_front();
  history_.push_front({title_, url, 4096 + static_cast<int>(history_.size())});
  position_ = 0;
}

bool CStartView::IsCommandEnabled(UINT id) const {
  // Position 0 is the newest entry. With 3 entries, going back is enabled at 0 and 1 but not at 2.
  // The cast to int matters for an empty history: 0 < -1 is false, while an unsigned size would
  // wrap to a huge number.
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
      // Without a tab window the command does nothing but still counts as handled.
      if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CMainView");
      return TRUE;
    default:
      return CHtmlView::OnCmdMsg(id, code);
  }
}

// ---- CDruckenWaitDlg

BOOL CDruckenWaitDlg::Create(CWnd* parent) {
  // A named object, so it stays in effect until Create has returned.
  CLangResourceScope scope;
  return CDialog::Create(kTemplate, parent);
}

BOOL CDruckenWaitDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* bar = GetDlgItem(kProgressId)) bar->SendMessage(PBM_SETRANGE32, 0, 100);
  // Ten ticks of 200 ms use up the 2000, and the eleventh closes the dialog, about 2.2 seconds
  // after the start.
  remaining_ = 2000;
  SetTimer(1, 200);
  return TRUE;
}

void CDruckenWaitDlg::SetPage(int page) {
  SetDlgItemText(kTextId, "Seite " + std::to_string(page) + "...");
  Invalidate();
  // Paints at once instead of waiting for the message loop, so the page number shows even while
  // the caller is busy.
  UpdateWindow();
}

void CDruckenWaitDlg::SetProgress(int percent) {
  if (CWnd* bar = GetDlgItem(kProgressId)) bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(percent));
}

void CDruckenWaitDlg::OnTimer(UINT_PTR id) {
  // Timers other than this dialog's own go to the base class.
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
    // Starts over at the end: 96 moves to 98, and the next step, 100, becomes 0.
    bar->SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos > 99 ? 0 : pos));
  }
  remaining_ -= 200;
}

}  // namespace dirur

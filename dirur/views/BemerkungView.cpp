/*
 * Shows and edits the remark of one element, or of the element's extension where the given module
 * has one. ShowElement loads the text, and CommitEdits writes a modified one back through Target
 * when the focus leaves or another element is shown. An empty remark hides the edit field, so the
 * painted hint shows until a click brings the field up.
 */
#include "BemerkungView.h"

#include "Shell.h"
#include "groundwork/Groundwork.h"

#include <algorithm>

namespace dirur {

using namespace ui;

BOOL CBemerkungView::Create(std::string_view title, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("BemerkungView", title, WS_CHILD | WS_VISIBLE, rect, parent, id)) return FALSE;
  RECT client;
  GetClientRect(&client);
  edit_.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, client, this, kEditId);
  // The bars exist like on the other pages but are never laid out.
  hBar_.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{}, this, AFX_IDW_HSCROLL_FIRST);
  vBar_.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{}, this, AFX_IDW_VSCROLL_FIRST);
  for (CScrollBar* bar : {&hBar_, &vBar_}) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = 128;
    info.nPage = 8;
    bar->SetScrollInfo(&info);
  }
  return TRUE;
}

// For these kinds the page is a blank area in the menu colour: ShowElement hides the field and a
// click does not open it.
bool CBemerkungView::IsReadOnlyKind(int kind) {
  static constexpr int kKinds[] = {0, 4500, 4501, 4502, 4504, 4506, 4509, 4516, 4518, 6000};
  return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

// The extension goes before the element. The pointer leads into the object itself, so that object
// must outlive its display here.
std::string* CBemerkungView::Target() const {
  if (extension_) return &extension_->remark;
  if (element_) return &element_->remark;
  return nullptr;
}

void CBemerkungView::CommitEdits() {
  std::string* target = Target();
  if (!target || !edit_.m_hWnd || !edit_.SendMessage(EM_GETMODIFY)) return;
  *target = edit_.GetWindowText();
  // Without this, the next loss of focus would store the same text and mark the project changed
  // again.
  edit_.SendMessage(EM_SETMODIFY, FALSE);
  gw::SetProjectChanged();
}

void CBemerkungView::ShowElement(gw::CElement* element, int moduleId) {
  // Must come first: Target still names the previous element, which has to be alive at this point.
  CommitEdits();
  element_ = nullptr;
  extension_ = nullptr;
  std::string text;
  if (element) {
    element_ = element;
    extension_ = gw::GetElementExtension(element, moduleId);
    text = extension_ ? extension_->remark : element->remark;
  }
  editable_ = !(element && IsReadOnlyKind(element->kind));
  if (edit_.m_hWnd) {
    if (!text.empty() && editable_) {
      edit_.SetWindowText(text);
      edit_.ShowWindow(SW_SHOWNA);
    } else {
      edit_.SetWindowText("");
      edit_.ShowWindow(SW_HIDE);
    }
    // Loaded text is not an edit; CommitEdits must not store it.
    edit_.SendMessage(EM_SETMODIFY, FALSE);
  }
  Invalidate(FALSE);
}

void CBemerkungView::OnPaint(CDC* target) {
  if (!target) return;
  RECT client;
  GetClientRect(&client);
  CMemDC mem(*target, client);
  CDC& dc = mem.GetDC();
  if (!editable_) {
    dc.FillSolidRect(&client, GetSysColor(COLOR_MENU));
    return;
  }
  dc.FillSolidRect(&client, GetSysColor(COLOR_WINDOW));
  if (CFont* font = edit_.GetFont()) dc.SelectObject(font);
  dc.SetBkMode(gfx::TRANSPARENT);
  dc.SetTextColor(RGB(177, 177, 177));
  dc.TextOut(0, 0, Tr("Bemerkung eingeben"));
}

LRESULT CBemerkungView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (edit_.m_hWnd) edit_.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_LBUTTONDOWN:
      // A visible field covers the page, so this click arrives when the field is hidden.
      if (editable_ && edit_.m_hWnd) {
        edit_.ShowWindow(SW_SHOWNA);
        edit_.SetFocus();
      }
      return 0;
    case WM_KILLFOCUS:
      CommitEdits();
      break;
    case WM_COMMAND:
      // The edit field losing the focus is the page losing it.
      if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_KILLFOCUS) {
        CommitEdits();
        return 0;
      }
      break;
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      return 0;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CBemerkungView::OnCmdMsg(UINT id, int code) {
  if (id == 12144) {
    Invalidate(FALSE);
    return TRUE;
  }
  return CWnd::OnCmdMsg(id, code);
}

}  // namespace dirur

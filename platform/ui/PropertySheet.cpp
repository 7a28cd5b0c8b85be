#include "ui/PropertySheet.h"

#include "WindowImpl.h"
#include "os/CodePage.h"

#include <utility>

namespace ui {
namespace {
// The button row under the pages, as the message boxes have it.
constexpr int kPropertySheetMargin = 7;
constexpr int kPropertySheetButtonWidth = 75;
constexpr int kPropertySheetButtonHeight = 23;
constexpr int kPropertySheetButtonGap = 6;
}  // namespace

std::vector<uint8_t> MakeEmptyDialogTemplate(DWORD style, short cx, short cy, const std::string& title) {
  std::vector<uint8_t> bytes;
  auto word = [&](uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto dword = [&](uint32_t v) {
    word(static_cast<uint16_t>(v & 0xFFFF));
    word(static_cast<uint16_t>(v >> 16));
  };
  dword(style);
  dword(0);  // extended style
  word(0);   // no items
  for (short v : {short{0}, short{0}, cx, cy}) word(static_cast<uint16_t>(v));
  word(0);  // no menu
  word(0);  // default class
  for (char16_t c : os::Utf8ToUtf16(title)) word(static_cast<uint16_t>(c));
  word(0);
  return bytes;
}

CMFCPropertySheet::CMFCPropertySheet(std::string caption, CWnd* parent) : caption_(std::move(caption)) {
  m_pParentWnd = parent;
}

intptr_t CMFCPropertySheet::DoModal() {
  InitModalIndirect(
      MakeEmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 360, 220, caption_),
      m_pParentWnd);
  shown_.assign(pages_.size(), false);
  active_ = -1;
  return CDialog::DoModal();
}

BOOL CMFCPropertySheet::OnInitDialog() {
  CDialog::OnInitDialog();
  RECT client;
  GetClientRect(&client);
  int buttonsTop = client.bottom - kPropertySheetMargin - kPropertySheetButtonHeight;
  if (look_ == PropSheetLook_List) {
    navigation_.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY,
                       RECT{0, 0, navigationWidth_, buttonsTop - kPropertySheetMargin}, this, kNavigationId);
    // Other captions come with the pages when they are made.
    for (std::size_t i = 0; i < pages_.size(); ++i) navigation_.AddString(pages_[i]->m_strCaption);
  }
  int x = client.right - kPropertySheetMargin - 2 * kPropertySheetButtonWidth - kPropertySheetButtonGap;
  for (auto [id, text] : {std::pair<int, const char*>{IDOK, "OK"}, {IDCANCEL, "Abbrechen"}}) {
    CreateWindowEx(0, "Button", text,
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x,
                   buttonsTop, kPropertySheetButtonWidth, kPropertySheetButtonHeight, m_hWnd, id);
    x += kPropertySheetButtonWidth + kPropertySheetButtonGap;
  }
  SetDefID(IDOK);
  shown_.resize(pages_.size(), false);
  if (!pages_.empty()) SetActivePage(0);
  // The focus starts on the page's first control, else on OK.
  CMFCPropertyPage* page = GetActivePage();
  std::vector<HWND> stops = DialogTabStops(page && page->m_hWnd ? page->m_hWnd : m_hWnd);
  ui::SetFocus(stops.empty() ? ui::GetDlgItem(m_hWnd, IDOK) : stops.front());
  return FALSE;
}

BOOL CMFCPropertySheet::SetActivePage(int index) {
  if (index < 0 || index >= GetPageCount() || !m_hWnd) return FALSE;
  if (CMFCPropertyPage* current = GetActivePage(); current && current->m_hWnd) current->ShowWindow(SW_HIDE);
  CMFCPropertyPage* page = GetPage(index);
  if (!page->m_hWnd) {
    if (!page->Create(page->TemplateId(), this)) return FALSE;
    // Inside the sheet a page has no frame of its own, and its controls join the sheet's tab order.
    RECT r;
    page->GetClientRect(&r);
    page->ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME, 0);
    page->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
    int left = look_ == PropSheetLook_List ? navigationWidth_ : 0;
    page->MoveWindow(left, 0, r.right - r.left, r.bottom - r.top);
    if (navigation_.m_hWnd) {
      navigation_.DeleteString(static_cast<UINT>(index));
      navigation_.InsertString(index, page->GetWindowText());
    }
  }
  shown_[static_cast<std::size_t>(index)] = true;
  page->ShowWindow(SW_SHOW);
  active_ = index;
  if (navigation_.m_hWnd) navigation_.SetCurSel(index);
  return TRUE;
}

void CMFCPropertySheet::OnOK() {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    if (!shown_[i] || !pages_[i]->m_hWnd) continue;
    if (!pages_[i]->OnApply()) {
      SetActivePage(static_cast<int>(i));
      return;
    }
  }
  EndDialog(IDOK);
}

LRESULT CMFCPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kNavigationId && HIWORD(wParam) == LBN_SELCHANGE) {
    SetActivePage(navigation_.GetCurSel());
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

namespace {
ColorDialogAnswerer& PropertySheetAnswerer() {
  static ColorDialogAnswerer answerer;
  return answerer;
}
}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD, CWnd* parent) : CCommonDialog(parent), color_(initial) {}

intptr_t CColorDialog::DoModal() {
  if (!PropertySheetAnswerer()) return IDCANCEL;
  COLORREF chosen = color_;
  int answer = PropertySheetAnswerer()(chosen);
  if (answer == IDOK) color_ = chosen;
  return answer;
}

ColorDialogAnswerer SetColorDialogAnswerer(ColorDialogAnswerer answerer) {
  return std::exchange(PropertySheetAnswerer(), std::move(answerer));
}

}  // namespace ui

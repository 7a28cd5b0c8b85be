#include "GridCtrl.h"

using namespace ui;

namespace {

constexpr int kColorScrollBar = 0;

// The library's brushes: one for the editors' background, one for every other control kind.
gfx::Brush& EditorBrush() {
  static gfx::Brush brush;
  return brush;
}
gfx::Brush& OtherBrush() {
  static gfx::Brush brush;
  return brush;
}

}  // namespace

const gfx::Brush* CMvkGridCtrl::OnCtlColor(CDC* dc, UINT message) {
  if (message != WM_CTLCOLOREDIT && message != WM_CTLCOLORLISTBOX) {
    OtherBrush() = gfx::Brush(GetSysColor(kColorScrollBar));
    return &OtherBrush();
  }
  int back = 0, text = 4;
  if (m_data->useColors && m_currentCell) {
    back = m_currentCell->backColor == 254 ? 0 : m_currentCell->backColor & 3;
    text = 4 + (m_currentCell->textColor & 3);
  }
  COLORREF backColor = m_data->colors[static_cast<size_t>(back)];
  if (dc) {
    dc->SetTextColor(m_data->colors[static_cast<size_t>(text)]);
    dc->SetBkColor(backColor);
  }
  EditorBrush() = gfx::Brush(backColor);
  return &EditorBrush();
}

// ---- the text editor asks its grid for its colours, as the platform's edit asks its parent

namespace {

const gfx::Brush* AskParent(CWnd* edit, CDC* dc) {
  HWND parent = ui::GetParent(edit->m_hWnd);
  if (!parent) return nullptr;
  return reinterpret_cast<const gfx::Brush*>(ui::SendMessage(
      parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit->m_hWnd)));
}

}  // namespace

BOOL CZellEdit::OnEraseBkgnd(CDC* dc) {
  const gfx::Brush* brush = dc ? AskParent(this, dc) : nullptr;
  if (!brush) return CEdit::OnEraseBkgnd(dc);
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, brush->color());
  return TRUE;
}

void CZellEdit::OnPaint(CDC* dc) {
  if (!dc || !AskParent(this, dc)) return CEdit::OnPaint(dc);
  RECT client;
  GetClientRect(&client);
  DWORD style = GetStyle();
  UINT format = gfx::DT_NOPREFIX | (style & ES_MULTILINE ? 0u : static_cast<UINT>(gfx::DT_SINGLELINE));
  if (style & ES_RIGHT)
    format |= gfx::DT_RIGHT;
  else if (style & ES_CENTER)
    format |= gfx::DT_CENTER;
  dc->SetBkMode(gfx::TRANSPARENT);
  dc->DrawText(GetWindowText(), &client, format);  // in the text colour the grid set
}

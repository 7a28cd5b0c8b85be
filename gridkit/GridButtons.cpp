/*
 * Draws the grid's flat buttons and handles their clicks. Both button classes take their face and
 * shadow colours from one pair of values shared by the whole process, filled from the system
 * colours on first use unless set before. CGrButton sends both paint routes through DrawItem and,
 * as the editor button, ends or shrinks the grid's edit; CGrMenuButton offers the optional columns
 * and returns the chosen command.
 */
#include "GridButtons.h"

#include "MarvekLib.h"
#include "ui/ResourcePictures.h"

#include <optional>

using namespace ui;

namespace {

std::optional<COLORREF> g_face;
std::optional<COLORREF> g_shadow;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// The old pen goes back into the DC before the local pen is destroyed.
void Line(gfx::DC& dc, int x1, int y1, int x2, int y2, COLORREF color) {
  gfx::Pen pen(gfx::PS_SOLID, 1, color);
  const gfx::Pen* old = dc.SelectObject(&pen);
  dc.MoveTo(x1, y1);
  dc.LineTo(x2, y2);
  dc.SelectObject(old);
}

}  // namespace

// The system colour is read once and kept, so a later change of it shows only after
// SetGridButtonColorValues.
COLORREF GetGridButtonFace() {
  if (!g_face) g_face = GetSysColor(COLOR_BTNFACE);
  return *g_face;
}

COLORREF GetGridButtonShadow() {
  if (!g_shadow) g_shadow = GetSysColor(COLOR_BTNSHADOW);
  return *g_shadow;
}

void SetGridButtonColorValues(COLORREF face, COLORREF shadow) {
  g_face = face;
  g_shadow = shadow;
}

// If the second attempt fails too, the image comes back without a picture, which OnDraw checks for
// with IsEmpty.
gfx::Bitmap LoadColumnMenuImage() {
  gfx::Bitmap image;
  if (ui::LoadBitmap(getLanguageResourceHandle(), kColumnMenuBitmap, image)) return image;
  // The German module ships the picture: switch to it and try once more.
  initLanguage(0, "DE");
  ui::LoadBitmap(getLanguageResourceHandle(), kColumnMenuBitmap, image);
  return image;
}

// ---- CGrButton

CGrButton::~CGrButton() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGrButton::Create(const RECT& rect, CWnd* parent, UINT id) {
  return CButton::Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, parent, id);
}

void CGrButton::DrawItem(DRAWITEMSTRUCT* dis) {
  if (!dis || !dis->hDC || !dis->hDC->gfx()) return;
  gfx::DC& dc = *dis->hDC->gfx();
  const RECT& r = dis->rcItem;
  dc.FillSolidRect(r, GetGridButtonFace());
  // The bottom edge lies outside the rectangle, hence the - 1: with top 0 and bottom 18 the line
  // runs at y = 17.
  Line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, GetGridButtonShadow());
  if (dis->CtlID == kCornerId) Line(dc, r.right - 1, r.top, r.right - 1, r.bottom, GetGridButtonShadow());
}

BOOL CGrButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  return CButton::OnChildNotify(message, wParam, lParam, result);
}

// Fills in the structure an owner-draw message would carry, so DrawItem serves both routes.
void CGrButton::OnPaint(CDC* dc) {
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = m_pressed ? ODS_SELECTED : 0;
  dis.hwndItem = m_hWnd;
  dis.hDC = dc;
  GetClientRect(&dis.rcItem);
  DrawItem(&dis);
}

LRESULT CGrButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      m_pressed = 1;
      Invalidate();
      return 0;
    case WM_LBUTTONUP:
      // A release without a press on this button does nothing.
      if (!m_pressed) return 0;
      m_pressed = 0;
      if (GetDlgCtrlID() == kEditorId && m_grid) {
        CGridData* data = m_grid->GetGridData();
        if (data && data->zoomed)
          m_grid->ShrinkZoomedEditor();
        else
          m_grid->EndEditAndRecalcLayout();
      }
      // The window is checked again because the grid calls above may have changed the layout.
      if (m_hWnd) Invalidate();
      return 0;
    case WM_MOUSEMOVE:
      if (!m_leaveTracking) {
        m_leaveTracking = true;  // the leave report is asked for once per visit
        m_mouseOver = 1;
        Invalidate();
      }
      return 0;
    case WM_MOUSELEAVE:
      m_leaveTracking = false;
      m_mouseOver = 0;
      Invalidate();
      return 0;
    default:
      return CButton::WindowProc(message, wParam, lParam);
  }
}

// ---- CGrMenuButton

CGrMenuButton::CGrMenuButton(CGridData* grid) : m_pGrid(grid), m_image(LoadColumnMenuImage()) {}

CGrMenuButton::~CGrMenuButton() = default;

void CGrMenuButton::OnDraw(CDC* dc, const RECT& rect) {
  if (!dc || !dc->gfx()) return;
  gfx::DC& g = *dc->gfx();
  g.FillSolidRect(rect, GetGridButtonFace());
  Line(g, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, GetGridButtonShadow());
  if (m_image.IsEmpty()) return;
  // The visual manager's button background: pressed, checked or highlighted.
  if (m_nStyle & (TBBS_PRESSED | TBBS_CHECKED))
    g.FillSolidRect(rect, GetSysColor(COLOR_BTNSHADOW));
  else if (m_bHighlight)
    g.FillSolidRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT));
  // Magenta marks transparent pixels, which leave the background as it is.
  for (int y = 0; y < m_image.Height(); ++y)
    for (int x = 0; x < m_image.Width(); ++x)
      if (COLORREF c = m_image.GetPixel(x, y); c != kMagenta) g.SetPixel(rect.left + x, rect.top + y, c);
}

// The id advances for hidden and non-optional columns too, so it encodes the column's position: if
// only the third column is optional, its command is kFirstColumnCommand + 2. A return of 0 means
// nothing was offered or no chooser is set.
UINT CGrMenuButton::OnClick(CWnd*) {
  m_commands.clear();
  UINT id = kFirstColumnCommand;
  if (m_pGrid)
    for (CGrColumn* c = m_pGrid->columns.get(); c; c = c->next.get(), ++id)
      if (c->flags & GF_OPTIONAL)
        m_commands.push_back({id, c->altTitle.empty() ? c->title : c->altTitle, !(c->flags & GF_HIDDEN)});
  if (m_commands.empty() || !CreatePopupMenu()) return 0;
  m_popupOpen = true;
  UINT picked = m_chooser ? m_chooser(m_commands) : 0;
  m_popupOpen = false;
  return picked;
}

bool CGrMenuButton::CreatePopupMenu() {
  return true;  // the popup takes the button's menu style; it lives while OnClick runs
}

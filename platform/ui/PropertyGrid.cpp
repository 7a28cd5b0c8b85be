#include "ui/PropertyGrid.h"

#include "ui/PropertySheet.h"

#include <algorithm>
#include <cstdio>

namespace ui {

// ---- CMFCPropertyGridProperty

CMFCPropertyGridProperty::CMFCPropertyGridProperty(std::string groupName, DWORD_PTR data)
    : name_(std::move(groupName)), data_(data), group_(true) {}

CMFCPropertyGridProperty::CMFCPropertyGridProperty(std::string name, std::string description, DWORD_PTR data)
    : name_(std::move(name)), description_(std::move(description)), data_(data) {}

CMFCPropertyGridProperty::~CMFCPropertyGridProperty() = default;

BOOL CMFCPropertyGridProperty::AddSubItem(std::unique_ptr<CMFCPropertyGridProperty> item) {
  if (!group_ || !item) return FALSE;
  item->parent_ = this;
  item->grid_ = grid_;
  items_.push_back(std::move(item));
  Redraw();
  return TRUE;
}

CMFCPropertyGridProperty* CMFCPropertyGridProperty::GetSubItem(int index) const {
  if (index < 0 || index >= GetSubItemsCount()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

void CMFCPropertyGridProperty::Expand(BOOL expand) {
  if (!group_) return;
  expanded_ = expand ? TRUE : FALSE;
  Redraw();
}

bool CMFCPropertyGridProperty::Edit(CWnd*) {
  return false;
}

void CMFCPropertyGridProperty::DrawValue(CDC& dc, const RECT& cell) const {
  RECT text{cell.left + 3, cell.top, cell.right, cell.bottom};
  dc.DrawText(FormatValue(), &text, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

void CMFCPropertyGridProperty::Redraw() const {
  if (grid_ && grid_->m_hWnd) grid_->Invalidate();
}

// ---- CMFCPropertyGridColorProperty

CMFCPropertyGridColorProperty::CMFCPropertyGridColorProperty(std::string name, COLORREF color,
                                                             std::string description, DWORD_PTR data)
    : CMFCPropertyGridProperty(std::move(name), std::move(description), data),
      color_(color),
      original_(color) {}

void CMFCPropertyGridColorProperty::SetColor(COLORREF color) {
  color_ = color;
  Redraw();
}

std::string CMFCPropertyGridColorProperty::FormatValue() const {
  char text[32];
  std::snprintf(text, sizeof text, "%d, %d, %d", gfx::GetRValue(color_), gfx::GetGValue(color_),
                gfx::GetBValue(color_));
  return text;
}

bool CMFCPropertyGridColorProperty::Edit(CWnd* owner) {
  CColorDialog dialog(color_, 0, owner);
  if (dialog.DoModal() != IDOK || dialog.GetColor() == color_) return false;
  SetColor(dialog.GetColor());
  return true;
}

void CMFCPropertyGridColorProperty::DrawValue(CDC& dc, const RECT& cell) const {
  RECT swatch{cell.left + 3, cell.top + 3, cell.left + 3 + (cell.bottom - cell.top - 6) * 2, cell.bottom - 3};
  dc.FillSolidRect(&swatch, color_);
  dc.FrameRect(&swatch, RGB(0, 0, 0));
  RECT text{swatch.right + 4, cell.top, cell.right, cell.bottom};
  dc.DrawText(FormatValue(), &text, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
}

// ---- CMFCPropertyGridCtrl

CMFCPropertyGridCtrl::CMFCPropertyGridCtrl() = default;

CMFCPropertyGridCtrl::~CMFCPropertyGridCtrl() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMFCPropertyGridCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CWnd::Create("MFCPropertyGrid", "", style, rect, parent, id)) return FALSE;
  gfx::LOGFONT lf;
  GetObject(GetStockFont(gfx::DEFAULT_GUI_FONT), lf);
  regular_.CreateFontIndirect(&lf);
  lf.lfWeight = gfx::FW_BOLD;
  bold_.CreateFontIndirect(&lf);
  return TRUE;
}

int CMFCPropertyGridCtrl::AddProperty(std::unique_ptr<CMFCPropertyGridProperty> property) {
  if (!property) return -1;
  // The grid knows every row, so a change anywhere repaints it.
  std::vector<CMFCPropertyGridProperty*> pending{property.get()};
  while (!pending.empty()) {
    CMFCPropertyGridProperty* p = pending.back();
    pending.pop_back();
    p->grid_ = this;
    for (auto& item : p->items_) pending.push_back(item.get());
  }
  properties_.push_back(std::move(property));
  if (m_hWnd) Invalidate();
  return GetPropertyCount() - 1;
}

void CMFCPropertyGridCtrl::RemoveAll() {
  selected_ = nullptr;
  properties_.clear();
  if (m_hWnd) Invalidate();
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::GetProperty(int index) const {
  if (index < 0 || index >= GetPropertyCount()) return nullptr;
  return properties_[static_cast<std::size_t>(index)].get();
}

void CMFCPropertyGridCtrl::EnableDescriptionArea(BOOL enable) {
  description_ = enable ? TRUE : FALSE;
  if (m_hWnd) Invalidate();
}

void CMFCPropertyGridCtrl::SetVSDotNetLook(BOOL set) {
  dotNetLook_ = set ? TRUE : FALSE;
  if (m_hWnd) Invalidate();
}

void CMFCPropertyGridCtrl::MarkModifiedProperties(BOOL mark, BOOL redraw) {
  markModified_ = mark ? TRUE : FALSE;
  if (redraw && m_hWnd) Invalidate();
}

void CMFCPropertyGridCtrl::ExpandAll(BOOL expand) {
  for (auto& p : properties_) p->Expand(expand);
}

void CMFCPropertyGridCtrl::SetCurSel(CMFCPropertyGridProperty* property) {
  selected_ = property;
  EnsureVisible(property);
  if (m_hWnd) Invalidate();
}

int CMFCPropertyGridCtrl::ListRows() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  return std::max(1, (client.Height() - (description_ ? kDescriptionHeight : 0)) / kRowHeight);
}

void CMFCPropertyGridCtrl::ScrollTo(int top) {
  top = std::clamp(top, 0, std::max(0, static_cast<int>(VisibleRows().size()) - ListRows()));
  if (top == top_) return;
  top_ = top;
  if (m_hWnd) Invalidate();
}

void CMFCPropertyGridCtrl::EnsureVisible(CMFCPropertyGridProperty* property) {
  std::vector<CMFCPropertyGridProperty*> rows = VisibleRows();
  auto at = std::find(rows.begin(), rows.end(), property);
  if (at == rows.end()) return ScrollTo(top_);
  const int row = static_cast<int>(at - rows.begin());
  if (row < top_) ScrollTo(row);
  if (row >= top_ + ListRows()) ScrollTo(row - ListRows() + 1);
}

std::vector<CMFCPropertyGridProperty*> CMFCPropertyGridCtrl::VisibleRows() const {
  std::vector<CMFCPropertyGridProperty*> rows;
  auto add = [&](auto& self, CMFCPropertyGridProperty* p) -> void {
    rows.push_back(p);
    if (p->group_ && p->expanded_)
      for (auto& item : p->items_) self(self, item.get());
  };
  for (auto& p : properties_) add(add, p.get());
  return rows;
}

CMFCPropertyGridProperty* CMFCPropertyGridCtrl::HitTest(POINT point) const {
  RECT client;
  GetClientRect(&client);
  int listBottom = client.bottom - (description_ ? kDescriptionHeight : 0);
  if (point.x < client.left || point.x >= client.right || point.y < 0 || point.y >= listBottom)
    return nullptr;
  std::vector<CMFCPropertyGridProperty*> rows = VisibleRows();
  std::size_t row = static_cast<std::size_t>(point.y / kRowHeight + top_);
  return row < rows.size() ? rows[row] : nullptr;
}

bool CMFCPropertyGridCtrl::EditProperty(CMFCPropertyGridProperty* property) {
  if (!property || property->group_) return false;
  if (!property->Edit(this)) return false;
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (owner)
    owner->SendMessage(AFX_WM_PROPERTY_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(property));
  return true;
}

void CMFCPropertyGridCtrl::Activate(CMFCPropertyGridProperty* property, bool edit) {
  if (!property) return;
  SetCurSel(property);
  if (property->group_) {
    property->Expand(!property->expanded_);
    return;
  }
  if (edit) EditProperty(property);
}

LRESULT CMFCPropertyGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus();
      CMFCPropertyGridProperty* hit = HitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A group toggles on the first click; a value opens its editor on the double click.
      if (hit && (hit->group_ ? message == WM_LBUTTONDOWN : true)) Activate(hit, message == WM_LBUTTONDBLCLK);
      return 0;
    }
    case WM_MOUSEWHEEL:
      ScrollTo(top_ - static_cast<int16_t>(HIWORD(wParam)) * 3 / 120);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_KEYDOWN: {
      std::vector<CMFCPropertyGridProperty*> rows = VisibleRows();
      auto at = std::find(rows.begin(), rows.end(), selected_);
      switch (wParam) {
        case VK_UP:
          if (at != rows.end() && at != rows.begin()) SetCurSel(*(at - 1));
          return 0;
        case VK_DOWN:
          if (at == rows.end() && !rows.empty())
            SetCurSel(rows.front());
          else if (at != rows.end() && at + 1 != rows.end())
            SetCurSel(*(at + 1));
          return 0;
        case VK_HOME:
        case VK_END:
          if (!rows.empty()) SetCurSel(wParam == VK_HOME ? rows.front() : rows.back());
          return 0;
        case VK_PRIOR:
        case VK_NEXT: {
          if (rows.empty()) return 0;
          const int from = at == rows.end() ? 0 : static_cast<int>(at - rows.begin());
          const int step = std::max(1, ListRows() - 1) * (wParam == VK_PRIOR ? -1 : 1);
          SetCurSel(
              rows[static_cast<std::size_t>(std::clamp(from + step, 0, static_cast<int>(rows.size()) - 1))]);
          return 0;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case 0x6B:  // numeric-pad + and -
        case 0x6D:
          if (selected_ && selected_->group_) {
            selected_->Expand(wParam == VK_RIGHT || wParam == 0x6B);
            ScrollTo(top_);
          }
          return 0;
        case VK_RETURN:
        case VK_F4:
          // Return opens a group or the editor of a value, F4 the editor as the value's button does.
          if (selected_ && (wParam == VK_RETURN || !selected_->group_)) Activate(selected_, true);
          ScrollTo(top_);
          return 0;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CMFCPropertyGridCtrl::OnPaint(CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  dc->FillSolidRect(&client, window);
  dc->SetBkMode(gfx::TRANSPARENT);
  int listBottom = client.bottom - (description_ ? kDescriptionHeight : 0);
  int nameWidth = (client.right - client.left) / 2;
  const int indent = 14;
  int y = 0;
  std::vector<CMFCPropertyGridProperty*> shown = VisibleRows();
  for (std::size_t i = static_cast<std::size_t>(std::max(0, top_)); i < shown.size(); ++i) {
    CMFCPropertyGridProperty* p = shown[i];
    if (y >= listBottom) break;
    RECT row{client.left, y, client.right, y + kRowHeight};
    bool selected = p == selected_;
    if (p->group_) {
      dc->FillSolidRect(&row, face);
      // The box with + or -.
      RECT box{row.left + 3, y + 5, row.left + 12, y + 14};
      dc->FrameRect(&box, GetSysColor(COLOR_BTNSHADOW));
      RECT dash{box.left + 2, y + 9, box.right - 2, y + 10};
      dc->FillSolidRect(&dash, GetSysColor(COLOR_WINDOWTEXT));
      if (!p->expanded_) {
        RECT bar{box.left + 4, box.top + 2, box.left + 5, box.bottom - 2};
        dc->FillSolidRect(&bar, GetSysColor(COLOR_WINDOWTEXT));
      }
      dc->SelectObject(&bold_);
      dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOWTEXT));
      RECT text{row.left + indent + 2, y, row.right, row.bottom};
      dc->DrawText(p->name_, &text, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    } else {
      RECT margin{row.left, y, row.left + indent, row.bottom};
      dc->FillSolidRect(&margin, face);
      RECT name{row.left + indent, y, row.left + nameWidth, row.bottom};
      if (selected) dc->FillSolidRect(&name, GetSysColor(COLOR_HIGHLIGHT));
      bool bold = markModified_ && p->IsModified();
      dc->SelectObject(bold ? &bold_ : &regular_);
      dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT text{name.left + 3, y, name.right, row.bottom};
      dc->DrawText(p->name_, &text, gfx::DT_LEFT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
      dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
      RECT value{row.left + nameWidth, y, row.right, row.bottom};
      p->DrawValue(*dc, value);
      RECT line{row.left + indent, row.bottom - 1, row.right, row.bottom};
      dc->FillSolidRect(&line, face);
      RECT split{row.left + nameWidth - 1, y, row.left + nameWidth, row.bottom};
      dc->FillSolidRect(&split, face);
    }
    y += kRowHeight;
  }
  if (description_) {
    RECT area{client.left, listBottom, client.right, client.bottom};
    dc->FillSolidRect(&area, face);
    dc->FrameRect(&area, GetSysColor(COLOR_BTNSHADOW));
    if (selected_) {
      dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
      dc->SelectObject(&bold_);
      RECT title{area.left + 4, area.top + 3, area.right - 4, area.top + 3 + kRowHeight};
      dc->DrawText(selected_->name_, &title, gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
      dc->SelectObject(&regular_);
      RECT body{area.left + 4, title.bottom, area.right - 4, area.bottom - 3};
      dc->DrawText(selected_->description_, &body, gfx::DT_LEFT | gfx::DT_WORDBREAK | gfx::DT_NOPREFIX);
    }
  }
}

}  // namespace ui

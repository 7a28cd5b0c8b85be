/*
 * Shows status lines in two list boxes side by side, each line being a name and, after a tab, a
 * quantity. Create makes the boxes, Show fills them and Lines reads the text back from them, as
 * the panel keeps no copy of its own.
 */
#include "groundwork/StatusPanel.h"

#include "ui/Paint.h"

#include <algorithm>

namespace gw {

void CStatusPanel::Column::DrawItem(ui::DRAWITEMSTRUCT* dis) {
  if (!dis || !dis->hDC || static_cast<int>(dis->itemID) >= GetCount()) return;
  const std::string line = GetText(static_cast<int>(dis->itemID));
  const std::size_t tab = line.find('\t');
  ui::RECT r = dis->rcItem;
  dis->hDC->FillSolidRect(&r, ui::GetSysColor(ui::COLOR_WINDOW));
  dis->hDC->SetBkMode(gfx::TRANSPARENT);
  dis->hDC->SetTextColor(ui::GetSysColor(ui::COLOR_WINDOWTEXT));
  r.left += 3;
  r.right -= 3;
  // The quantity stands right; the name ends before it, cut short with "..." in a narrow column.
  ui::RECT name = r;
  if (tab != std::string::npos) {
    const std::string quantity = line.substr(tab + 1);
    dis->hDC->DrawText(quantity, &r, gfx::DT_RIGHT | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
    // In a cell from 0 to 200, r runs from 3 to 197; a quantity 20 wide ends the name at 197 - 20
    // - 6 = 171. The max keeps the width from going negative.
    name.right = std::max(name.left, r.right - static_cast<int>(dis->hDC->GetTextExtent(quantity).cx) - 6);
  }
  dis->hDC->DrawText(
      line.substr(0, tab), &name,
      gfx::DT_LEFT | gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX | gfx::DT_WORD_ELLIPSIS);
}

void CStatusPanel::Column::MeasureItem(ui::MEASUREITEMSTRUCT* mis) {
  if (mis) mis->itemHeight = 18;
}

bool CStatusPanel::Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT firstId) {
  constexpr ui::DWORD kStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_VSCROLL |
                               ui::LBS_OWNERDRAWFIXED | ui::LBS_HASSTRINGS | ui::LBS_NOSEL;
  // Leaves a gap of 8: a rectangle from 0 to 400 gives columns 0 to 196 and 204 to 400. The right
  // column takes firstId + 1, so that id must be free too.
  const int middle = (rect.left + rect.right) / 2;
  return left_.Create(kStyle, ui::RECT{rect.left, rect.top, middle - 4, rect.bottom}, parent, firstId) &&
         right_.Create(kStyle, ui::RECT{middle + 4, rect.top, rect.right, rect.bottom}, parent, firstId + 1);
}

void CStatusPanel::Show(const CStatusLines& lines) {
  for (auto [column, text] : {std::pair{&left_, &lines.left}, std::pair{&right_, &lines.right}}) {
    // A column without a window is skipped, so calling this before Create does nothing.
    if (!column->m_hWnd) continue;
    column->ResetContent();
    for (const std::string& line : *text) column->AddString(line);
  }
}

std::vector<std::string> CStatusPanel::Lines(bool right) const {
  const Column& column = right ? right_ : left_;
  std::vector<std::string> lines;
  if (column.m_hWnd)
    for (int i = 0; i < column.GetCount(); ++i) lines.push_back(column.GetText(i));
  return lines;
}

}  // namespace gw

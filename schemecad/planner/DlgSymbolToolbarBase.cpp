/*
 * Pages through symbol files and places symbol buttons on a grid of equal cells. The page list is
 * read as the pages of files_ laid end to end, so after a change of selection the current file is
 * worked out first and then the derived class rebuilds its buttons. A rebuild has to call
 * BeginLayout before PlaceButton: the first sets cell size, origin, row and column counts and
 * clears the occupied cells, the second takes cells and moves row_ and column_ forward from one
 * symbol to the next.
 */
#include "DlgSymbolToolbarBase.h"

#include "DataTree.h"
#include "MarvekLib.h"
#include "SymbolFile.h"
#include "WndUtil.h"
#include "ui/Controls.h"

#include <algorithm>

namespace {

// The paging arrows' pictures (module resources), drawn in all four states from the one bitmap.
constexpr ui::UINT kBackBitmap = 1120;
constexpr ui::UINT kForwardBitmap = 1121;
constexpr ui::UINT kToolbarBitmapFlags = 3840;

}  // namespace

CDlgSymbolToolbarBase::CDlgSymbolToolbarBase(ui::UINT templateId, ui::CWnd* parent)
    : CModelessDialog(templateId, parent) {}

CDlgSymbolToolbarBase::~CDlgSymbolToolbarBase() = default;

void CDlgSymbolToolbarBase::DoDataExchange(ui::CDataExchange* dx) {
  CModelessDialog::DoDataExchange(dx);
  ui::DDX_Control(dx, kBackId, back_);
  ui::DDX_Control(dx, kForwardId, forward_);
  ui::DDX_Control(dx, kPageListId, pages_);
}

ui::BOOL CDlgSymbolToolbarBase::OnInitDialog() {
  CModelessDialog::OnInitDialog();
  AddItemToolTip(kBackId, getLangText("zurück"));
  AddItemToolTip(kForwardId, getLangText("weiter"));
  AddItemToolTip(kPageListId, getLangText("Seiten"));
  back_.SetBitmapId(kBackBitmap, getLanguageResourceHandle(), kToolbarBitmapFlags);
  forward_.SetBitmapId(kForwardBitmap, getLanguageResourceHandle(), kToolbarBitmapFlags);
  back_.SetNoDefaultButton(1);
  forward_.SetNoDefaultButton(1);
  // Kept before any layout runs, because BeginLayout moves the list to the left edge of the arrows
  // and needs this value to put it back.
  pageListLeft_ = GetItemRect(kPageListId).left;
  // Layout shows them when there are pages enough.
  ShowItems(ui::SW_HIDE, {kBackId, kForwardId, kPageListId});
  return ui::TRUE;
}

ui::BOOL CDlgSymbolToolbarBase::OnCmdMsg(ui::UINT id, int code) {
  const ui::BOOL handled = CModelessDialog::OnCmdMsg(id, code);
  if (id == kPageListId && code == ui::CBN_SELCHANGE) {
    OnPageChange();
    return ui::TRUE;
  }
  if ((id == kBackId || id == kForwardId) && code == ui::BN_CLICKED) {
    const int n = pages_.GetCount(), i = pages_.GetCurSel();
    if (i < 0 || n <= 0) return ui::TRUE;
    // Paging wraps at both ends. With 3 entries, forward from 2 gives (2 + 1) % 3 = 0 and back
    // from 0 gives (3 + 0 - 1) % 3 = 2; adding n keeps the left operand from going negative.
    pages_.SetCurSel(id == kForwardId ? (i + 1) % n : (n + i - 1) % n);
    // Windows sends no CBN_SELCHANGE for a selection set by code, so file and buttons are brought
    // up to date here, the file first.
    UpdateCurrentFile();
    RebuildButtons();
    return ui::TRUE;
  }
  return handled;
}

void CDlgSymbolToolbarBase::OnTimer(ui::UINT_PTR id) {
  if (id == kReloadTimer) {
    // A Windows timer repeats until it is killed; stopping it before Reload makes this a single
    // shot.
    KillTimer(kReloadTimer);
    Reload();
    return;
  }
  CModelessDialog::OnTimer(id);
}

void CDlgSymbolToolbarBase::SelectPage(int index) {
  if (index == pages_.GetCurSel() || index < 0 || index >= pages_.GetCount()) return;
  pages_.SetCurSel(index);
  OnPageChange();
}

void CDlgSymbolToolbarBase::OnPageChange() {
  UpdateCurrentFile();
  RebuildButtons();
  if (ui::CWnd* parent = GetParent())
    parent->PostMessage(kMsgToolbarPageShown, static_cast<ui::WPARAM>(pages_.GetCurSel()), 0);
}

// Adds up page counts until the sum exceeds the selected index. With files of 2 and 3 pages, entry
// 2 is not below 2 but is below 5, so it belongs to file 1. Without a selection or files, or with
// an index past the last page, currentFile_ keeps its old value.
void CDlgSymbolToolbarBase::UpdateCurrentFile() {
  const int selected = pages_.GetCurSel();
  if (selected < 0 || files_.empty()) return;
  int pages = 0;
  for (size_t k = 0; k < files_.size(); ++k) {
    pages += files_[k]->GetPageCount();
    if (pages > selected) {
      currentFile_ = static_cast<int>(k);
      return;
    }
  }
}

void CDlgSymbolToolbarBase::BeginLayout(int width, int height) {
  buttonWidth_ = width;
  buttonHeight_ = height;
  const int entries = pages_.GetCount();
  // Two entries show the list alone; the arrows join it from three.
  const bool arrows = entries > 2, list = entries > 1;
  ShowItems(arrows ? ui::SW_SHOW : ui::SW_HIDE, {kBackId, kForwardId});
  ShowItems(list ? ui::SW_SHOW : ui::SW_HIDE, {kPageListId});
  ui::RECT client;
  GetClientRect(&client);
  origin_ = ui::POINT{client.left + 2, client.top + 2};
  if (list) {
    // The grid starts below the back arrow's rectangle even while the arrow is hidden, since a
    // hidden item keeps its position.
    const ui::RECT back = GetItemRect(kBackId);
    origin_ = ui::POINT{back.left, back.bottom + 5};
    // Without the arrows the list takes their place; with them it stands where the template put it.
    ui::RECT listRect = GetItemRect(kPageListId);
    const int left = arrows ? pageListLeft_ : back.left;
    if (listRect.left != left)
      pages_.MoveWindow(left, listRect.top, listRect.right - left, listRect.Height());
  }
  const double scale = WndUtil::GetDPIMult();
  if (scale != 1.0) {
    buttonWidth_ = static_cast<int>(buttonWidth_ * scale);
    buttonHeight_ = static_cast<int>(buttonHeight_ * scale);
  }
  // Adding 0.5 before the cut rounds to the nearest count, so a last row or column that is at
  // least half visible is counted. A height of 130 with 32-pixel buttons gives 130 / 35 = 3.71,
  // hence 4 rows.
  rows_ = static_cast<int>(static_cast<double>(client.bottom - origin_.y) / (buttonHeight_ + gap_) + 0.5);
  columns_ = static_cast<int>(static_cast<double>(client.right - origin_.x) / (buttonWidth_ + gap_) + 0.5);
  cells_.reset();
  row_ = 0;
  column_ = 0;
}

// Cells are numbered row by row: with 10 columns, row 2 column 3 is cell 23. Cells from kCells on
// count as taken, which keeps PlaceButton from setting a bit outside the set. The column itself is
// not checked; the caller keeps it below columns_.
bool CDlgSymbolToolbarBase::CellFree(int row, int column) const {
  const long cell = static_cast<long>(columns_) * row + column;
  return cell < kCells && !cells_.test(static_cast<size_t>(cell));
}

ui::RECT CDlgSymbolToolbarBase::PlaceButton(const CNode& symbol) {
  // Factors below 1 count as 1.
  int wf = std::max(1, GetIntLeaf(&symbol, "ButtonSizeWidthFactor", 1));
  int hf = std::max(1, GetIntLeaf(&symbol, "ButtonSizeHeightFactor", 1));
  if (symbol.FindLeaf("NewRow")) {
    ++row_;
    column_ = 0;
  }
  if (columns_ < 1 || rows_ < 1) return ui::RECT{};
  // A block larger than the grid is cut to it, otherwise no position could ever fit: a factor of 5
  // in 3 columns becomes 3.
  wf = std::min(wf, columns_);
  hf = std::min(hf, rows_);
  auto blockFree = [&](int r, int j) {
    for (int y = r; y < r + hf; ++y)
      for (int x = j; x < j + wf; ++x)
        if (!CellFree(y, x)) return false;
    return true;
  };
  // The search goes forward from the last position, so holes left behind it stay empty. It may
  // start a block up to nine rows below the counted ones.
  for (int r = row_; r < rows_ + 10; ++r) {
    int start = 0;
    if (r == row_) {
      if (column_ + wf > columns_) continue;
      start = column_;
    }
    // A block that would run past the last column does not fit in the row.
    for (int j = start; j + wf <= columns_; ++j) {
      if (!blockFree(r, j)) continue;
      row_ = r;
      column_ = j;
      ui::RECT rect;
      rect.left = (buttonWidth_ + gap_) * column_ + origin_.x;
      rect.top = (buttonHeight_ + gap_) * row_ + origin_.y;
      // A wide block also covers the gaps between its cells: factor 2 with 32-pixel buttons gives
      // 64 + 3 = 67 pixels.
      rect.right = rect.left + buttonWidth_ * wf + (wf - 1) * gap_;
      rect.bottom = rect.top + buttonHeight_ * hf + (hf - 1) * gap_;
      for (int y = r; y < r + hf; ++y)
        for (int x = j; x < j + wf; ++x) cells_.set(static_cast<size_t>(columns_ * y + x));
      column_ += wf;
      return rect;
    }
  }
  // No cell was taken and the search did not move the position, so a smaller symbol can still find
  // room afterwards.
  return ui::RECT{};
}

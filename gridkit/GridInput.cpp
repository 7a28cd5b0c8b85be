#include "GridColor.h"
#include "GridCtrl.h"
#include "ui/Cursor.h"

#include "ui/Defs.h"
#include "ui/Panes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ui;

namespace {

bool Shift() {
  return GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
}
bool Ctrl() {
  return GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
}
constexpr UINT kPageUp = 0x21, kPageDown = 0x22, kInsert = 0x2D;

}  // namespace

bool CMvkGridCtrl::RowModeNow() const {
  bool any = false;
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) {
    if (c->flags & (GF_HIDDEN | GF_SEPARATOR)) continue;
    any = true;
    if (!(c->flags & GF_DISABLED)) return false;
  }
  return any;
}

bool CMvkGridCtrl::IsEnterable(int col, int row) {
  CGrColumn* c = m_data->Column(col);
  if (!c || (c->flags & GF_HIDDEN) || ColumnPixelWidth(col) == 0) return false;
  if ((c->flags & (GF_BUTTONINCURRENT | GF_DROPDOWN | GF_ELLIPSIS)) ==
      (GF_BUTTONINCURRENT | GF_DROPDOWN | GF_ELLIPSIS))
    return false;
  if (row < 0) return false;
  CGrCell* cell = c->GetCell(row);
  return cell && !cell->IsDisabled();
}

bool CMvkGridCtrl::ScrollIntoView(int col, int row) {
  if (row < m_data->firstRow) {
    m_data->firstRow = std::max(row, 0);
    Invalidate(FALSE);
  } else if (row > m_data->firstRow) {
    // The first row that lets the target end inside the cell area.
    long long bottom = RowTop(row + 1);
    if (bottom - RowTop(m_data->firstRow) > m_data->cellArea.Height()) {
      int first = std::min(RowAtOffset(bottom - m_data->cellArea.Height()), row);
      if (first != m_data->firstRow) {
        m_data->firstRow = first;
        Invalidate(FALSE);
      }
    }
  }
  // Columns: the target starts the view when left of it, or the view moves right until it ends inside.
  int x = 0;
  for (int c = 0; c < col; ++c) x += ColumnPixelWidth(c);
  int width = m_data->cellArea.Width() - RowHeaderWidth();
  int pos = HScrollPos();
  if (x < pos)
    pos = x;
  else if (x + ColumnPixelWidth(col) > pos + width)
    pos = x + ColumnPixelWidth(col) - width;
  if (pos != HScrollPos()) {
    m_hscroll.SetScrollPos(pos);
    PlaceWindows();
    Invalidate(FALSE);
    RecreateCaptions();
  }
  UpdateVScrollBar();
  return true;
}

bool CMvkGridCtrl::GoToCell(int col, int row) {
  if (col == m_data->curCol && row == m_data->curRow && m_currentCell) {
    m_movePending = false;
    return true;
  }
  InvalidateRow(m_data->curRow);
  m_movePending = false;
  if (col == -1 && row == -1) {
    m_data->firstRow = 0;
    m_selectedRow = -1;
    m_data->curCol = m_data->curRow = -1;
    m_vscroll.SetScrollPos(0);
    Invalidate(FALSE);
    return true;
  }
  if (m_data->commitPending) return false;
  if (m_recount) {
    CountRows();
    m_recount = false;
  }
  m_targetCol = col;
  m_targetRow = row;
  if (m_data->rowCount <= 0) {
    if (m_data->layoutDirty) RecalcLayout();
    CountRows();
  }
  m_rowMode = RowModeNow();
  if (m_rowMode) SetFocus();
  if (col < 0) col = 0;
  int last = m_data->ColumnCount() - 1;
  if (last < 0) return false;
  // Row change.
  if (row != m_editStartRow && m_editStartRow >= 0 && m_editStartRow < m_data->rowCount) {
    int answer = 1;
    Notify(row > m_editStartRow ? GN_ROWFORWARD : GN_ROWBACKWARD, 1, row, m_editStartRow, nullptr, 0,
           &answer);
    if (answer == 0) {
      col = std::max(m_data->curCol, 0);
      row = m_editStartRow;
    }
  }
  col = std::min(col, last);
  row = std::clamp(row, 0, std::max(m_data->rowCount, 0));
  if (!EndEdit()) return false;
  if (m_rowMode) {
    row = std::min(row, std::max(m_data->rowCount - 1, 0));
    if (m_data->rowCount <= 0) return false;
    ScrollIntoView(m_data->firstCol, row);
    if (row == m_selectedRow) return true;
    InvalidateRow(m_selectedRow);
    InvalidateRow(row);
    int old = m_data->curRow;
    m_selectedRow = row;
    Notify(GN_ROWSELECTED, 1, old, row);
    m_data->curRow = row;
    return true;
  }
  bool wrapped = false;
  for (int guard = 0; guard < 1000000; ++guard) {
    if (col > last) {
      if (wrapped) break;
      wrapped = true;
      col = 0;
      ++row;
    }
    if (row >= std::max(m_data->rowCount, 0)) {
      int oldRow = m_data->curRow;
      if (!InsertRow(std::max(m_data->rowCount, 0))) {
        Beep();
        m_data->curRow = oldRow;
        return false;
      }
      RefreshRows();
      col = 0;
      row = std::min(row, std::max(m_data->rowCount - 1, 0));
    }
    if (!IsEnterable(col, row)) {
      ++col;
      continue;
    }
    ScrollIntoView(col, row);
    int answer = m_data->NotifyEnterCell(col, row);
    if (answer != 0) {
      InvalidateRow(row);
      EditCell(col, row);
      return true;
    }
    ++col;
  }
  Beep();
  return false;
}

BOOL CMvkGridCtrl::MoveToNextCell(BOOL forward) {
  if (m_rowMode) return FALSE;
  int last = m_data->ColumnCount() - 1;
  int col = m_data->curCol, row = std::max(m_data->curRow, 0);
  for (int guard = 0; guard < 1000000; ++guard) {
    if (forward) {
      if (++col > last) {
        col = 0;
        ++row;
      }
    } else if (--col < 0) {
      if (row == 0) return FALSE;
      col = last;
      --row;
    }
    if (row >= std::max(m_data->rowCount, 0)) {
      if (!InsertRow(std::max(m_data->rowCount, 0))) {
        Beep();
        return FALSE;
      }
    }
    CGrColumn* c = m_data->Column(col);
    if (!c || !IsEnterable(col, row)) continue;
    CGrCell* cell = c->GetCell(row);
    if (cell->object && cell->ImageListCount() > 0 && (cell->kind == GK_INT || cell->kind == GK_UINT))
      continue;
    return SetCurCell(col, row);
  }
  return FALSE;
}

bool CMvkGridCtrl::FindNextCell() {
  int last = m_data->ColumnCount() - 1;
  int rows = std::max(m_data->rowCount, 0);
  int col = m_data->curCol, row = std::max(m_data->curRow, 0);
  for (;;) {
    if (++col > last) {
      col = 0;
      if (++row >= rows) return false;
    }
    if (IsEnterable(col, row)) return true;
  }
}

void CMvkGridCtrl::SetCurRow(int row) {
  if (row == m_selectedRow && row >= 0) {
    RECT r;
    if (GetCellRect(m_data->firstCol, row, &r)) return;
  }
  if (row >= m_data->rowCount) {
    CountRows();
    if (row >= m_data->rowCount) return;
  }
  InvalidateRow(m_data->curRow);
  int old = m_selectedRow;
  m_selectedRow = row;
  m_data->curRow = row;
  InvalidateRow(old);
  InvalidateRow(row);
  Notify(GN_ROWSELECTED, 1, old, row);
  if (row >= 0) ScrollIntoView(std::max(m_data->curCol, 0), row);
}

void CMvkGridCtrl::OnSelectRow(int row) {
  if (row < 0) {
    InvalidateRow(m_selectedRow);
    m_selectedRow = -1;
    return;
  }
  int old = m_data->curRow;
  m_selectedRow = row;
  m_data->curRow = row;
  Notify(GN_ROWSELECTED, 1, old, row);
  ScrollIntoView(std::max(m_data->curCol, 0), row);
  Invalidate(FALSE);
}

// ---- block

void CMvkGridCtrl::ExtendBlock(int col, int row) {
  if (m_anchorCol < 0) {
    m_anchorCol = col;
    m_anchorRow = row;
  }
  int last = m_data->ColumnCount() - 1;
  col = std::clamp(col, 0, std::max(last, 0));
  row = std::clamp(row, 0, std::max(m_data->rowCount - 1, 0));
  auto inside = [](int c, int r, int c0, int r0, int c1, int r1) {
    return c >= std::min(c0, c1) && c <= std::max(c0, c1) && r >= std::min(r0, r1) && r <= std::max(r0, r1);
  };
  int oc0 = m_anchorCol, or0 = m_anchorRow, oc1 = m_endCol < 0 ? m_anchorCol : m_endCol,
      or1 = m_endRow < 0 ? m_anchorRow : m_endRow;
  int lo = std::min({or0, or1, row, m_anchorRow}), hi = std::max({or0, or1, row, m_anchorRow});
  int clo = std::min({oc0, oc1, col, m_anchorCol}), chi = std::max({oc0, oc1, col, m_anchorCol});
  for (int c = std::max(clo, 0); c <= chi; ++c) {
    CGrColumn* column = m_data->Column(c);
    if (!column) break;
    for (int r = std::max(lo, 0); r <= hi && r < m_data->rowCount; ++r) {
      CGrCell* cell = column->GetCell(r);
      bool now = inside(c, r, m_anchorCol, m_anchorRow, col, row);
      bool was = (cell->flags & GF_MARKED) != 0;
      if (now != was) {
        if (now)
          cell->flags |= GF_MARKED;
        else
          cell->flags &= ~static_cast<uint32_t>(GF_MARKED);
        InvalidateCell(c, r);
      }
    }
  }
  m_endCol = col;
  m_endRow = row;
}

bool CMvkGridCtrl::MayLeaveRowForHeaderClick() {
  int answer = 1;
  Notify(m_data->curRow < m_anchorRow ? GN_ROWFORWARD : GN_ROWBACKWARD, 1, 0, m_editStartRow, nullptr, 0,
         &answer);
  if (answer == 0) return false;
  m_rowDrag = true;
  return true;
}

void CMvkGridCtrl::SelectWholeRows(int row, bool extendFromAnchor) {
  const int old = m_data->curRow;
  if (!extendFromAnchor) {
    m_data->curRow = row;
    m_anchorRow = row;
  }
  m_anchorCol = 0;
  ExtendBlock(m_data->ColumnCount() - 1, row);
  Notify(GN_ROWSELECTED, 1, old, row);
}

void CMvkGridCtrl::ClearBlock() {
  if (m_anchorCol >= 0 || m_anchorRow >= 0) {
    int c0 = std::min(m_anchorCol, m_endCol), c1 = std::max(m_anchorCol, m_endCol);
    int r0 = std::min(m_anchorRow, m_endRow), r1 = std::max(m_anchorRow, m_endRow);
    for (int c = std::max(c0, 0); c <= c1; ++c) {
      CGrColumn* column = m_data->Column(c);
      if (!column) break;
      for (int r = std::max(r0, 0); r <= r1 && r < static_cast<int>(column->cells.size()); ++r)
        if (CGrCell* cell = column->cells[static_cast<size_t>(r)].get())
          cell->flags &= ~static_cast<uint32_t>(GF_MARKED);
    }
    if (m_hWnd) Invalidate(FALSE);
  }
  m_anchorCol = m_anchorRow = m_endCol = m_endRow = -1;
}

// ---- keys

bool CMvkGridCtrl::IsOwnEditor(HWND hwnd) const {
  if (!hwnd) return false;
  return (m_textEditor && hwnd == m_textEditor->m_hWnd) || (m_listEditor && hwnd == m_listEditor->m_hWnd) ||
         (m_dateEditor && hwnd == m_dateEditor->m_hWnd) || (m_htmlOpen && hwnd == GridHtmlEditor().m_hWnd);
}

BOOL CMvkGridCtrl::PreTranslateMessage(MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return CWnd::PreTranslateMessage(msg);
  if (msg->hwnd != m_hWnd && !IsOwnEditor(msg->hwnd)) return FALSE;
  if (m_accelerators && TranslateAccelerator(m_hWnd, m_accelerators, msg)) return TRUE;
  if (m_menuTracking) return FALSE;
  UINT key = static_cast<UINT>(msg->wParam);
  if (key == VK_TAB && !Shift() && !m_rowMode) {
    OnKeyDown(VK_TAB);
    return TRUE;
  }
  if ((key == gridkey::kF5 || key == kInsert) && m_rowKeys && !m_listEditor) {
    int row = std::max(m_data->curRow, 0);
    if (InsertRow(row) && !m_movePending) SetCurCell(0, row);
    return TRUE;
  }
  if ((key == gridkey::kF6 || key == VK_DELETE) && m_rowKeys && !m_textEditor && !m_listEditor) {
    if (m_anchorRow < 0) {
      m_anchorRow = m_endRow = m_data->curRow;
      m_anchorCol = 0;
      m_endCol = m_data->ColumnCount() - 1;
    }
    DeleteBlock();
    return TRUE;
  }
  if (m_dateEditor) {
    if (key == VK_RETURN) {
      CommitAndAdvance();
      return TRUE;
    }
    return FALSE;
  }
  if (m_listEditor) {
    if (key == VK_RETURN) {
      CommitAndAdvance();
      return TRUE;
    }
    if (key == VK_TAB) return TRUE;
    if (key == VK_ESCAPE) {
      CancelEdit();
      return TRUE;
    }
    if (key == VK_UP || key == VK_DOWN) {
      m_listEditor->SendMessage(WM_KEYDOWN, key, 0);
      return TRUE;
    }
    return m_listEditor->PreTranslateMessage(msg);
  }
  if (m_textEditor) {
    if (key == gridkey::kF5 || key == gridkey::kF6) {
      OnKeyDown(key);
      return TRUE;
    }
    return m_textEditor->PreTranslateMessage(msg);
  }
  switch (key) {
    case VK_RETURN:
      if (m_rowMode) return FALSE;
      OnKeyDown(VK_RETURN);
      return TRUE;
    case 'A':
      if (!Ctrl()) return FALSE;
      ClearBlock();
      m_anchorCol = 0;
      m_anchorRow = 0;
      ExtendBlock(m_data->ColumnCount() - 1, m_data->rowCount - 1);
      return TRUE;
    case VK_UP:
    case VK_DOWN:
    case VK_RIGHT:
    case VK_LEFT:
      OnKeyDown(key);
      return TRUE;
    default:
      return FALSE;
  }
}

void CMvkGridCtrl::TabKey(bool shift) {
  if (m_data->zoomed) return;
  m_targetCol = m_targetRow = -1;
  if (!EndEdit()) return;
  if (m_targetCol == -1 && m_targetRow == -1 && !FindNextCell()) {
    // Past the last enterable cell: a new row, or the next dialog control.
    if (!shift && InsertRow(std::max(m_data->rowCount, 0))) {
      SetCurCell(0, m_data->rowCount - 1);
      return;
    }
    if (HWND parent = ui::GetParent(m_hWnd)) ui::SendMessage(parent, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
    return;
  }
  OnKeyDown(VK_RETURN);
}

bool CMvkGridCtrl::CommitAndAdvance() {
  int tc = m_targetCol, tr = m_targetRow;
  m_targetCol = m_targetRow = -1;
  bool hadList = m_listEditor != nullptr;
  if (!EndEdit()) return false;
  if (hadList) return true;
  if (m_targetCol != -1 || m_targetRow != -1) {
    if (m_targetRow >= m_data->rowCount && !InsertRow(m_data->rowCount)) {
      Beep();
      return false;
    }
    return GoToCell(m_targetCol, m_targetRow);
  }
  (void)tc;
  (void)tr;
  int col = m_data->curCol, row = m_data->curRow;
  bool rightFree = false;
  for (int c = col + 1; c < m_data->ColumnCount(); ++c)
    if (IsEnterable(c, row)) rightFree = true;
  if (rightFree && GoToCell(col + 1, row)) return true;
  return GoToCell(rightFree ? col : 0, row + 1);
}

void CMvkGridCtrl::StepCellState(int col, int row, CGrCell* cell, bool toggle) {
  if (!cell || cell->IsReadOnly()) return;
  int images =
      cell->ImageListCount() > 0 && cell->ImageLists()[0] ? cell->ImageLists()[0]->GetImageCount() : 0;
  int v = cell->value.i;
  if (toggle || images == 0) {
    v = (v / 16) * 16 + ((v % 16) ? 0 : 1);
  } else {
    int state = v % 16 + 1;
    if (state > images - 1) state = 0;
    v = (v / 16) * 16 + state;
  }
  CGrCellValue value = cell->value;
  value.i = v;
  cell->value.i = v;
  m_data->NotifyValueChanging(col, row, cell->kind, &value);
  InvalidateCell(col, row);
}

void CMvkGridCtrl::OnKeyDown(UINT key) {
  bool shift = Shift(), ctrl = Ctrl();
  bool block = shift && m_blockAndClipboard;
  int col = m_data->curCol, row = m_data->curRow;
  auto blockStep = [&](int dc, int dr) {
    int ec = m_endCol < 0 ? std::max(col, 0) : m_endCol, er = m_endRow < 0 ? std::max(row, 0) : m_endRow;
    if (m_anchorCol < 0) {
      m_anchorCol = std::max(col, 0);
      m_anchorRow = std::max(row, 0);
    }
    ExtendBlock(std::clamp(ec + dc, 0, std::max(m_data->ColumnCount() - 1, 0)),
                std::clamp(er + dr, 0, std::max(m_data->rowCount - 1, 0)));
  };
  switch (key) {
    case VK_TAB:
      TabKey(shift);
      break;
    case VK_RETURN:
      if (ctrl && shift) {
        ToggleZoom();
      } else if (m_data->zoomed) {
        if (m_textEditor) m_textEditor->ReplaceSel("\r\n");
      } else if (!m_rowResize) {
        if (!m_currentCell)
          GoToCell(std::max(col, 0) + (col >= 0 ? 1 : 0), std::max(row, 0));
        else
          CommitAndAdvance();
      }
      break;
    case VK_ESCAPE:
      CancelEdit();
      if (col >= 0 && row >= 0) EditCell(col, row);
      break;
    case VK_SPACE: {
      if (!m_currentCell && col >= 0) GoToCell(col, row);
      CGrColumn* c = m_data->Column(m_data->curCol);
      CGrCell* cell = c ? c->GetCell(m_data->curRow) : nullptr;
      if (cell && (m_directEntry || (cell->object && cell->ImageListCount() > 0)) && !cell->IsReadOnly())
        StepCellState(m_data->curCol, m_data->curRow, cell, false);
      break;
    }
    case kPageUp:
      if (!EndEdit()) break;
      if (block) {
        blockStep(0, -1);
      } else if (row == m_data->firstRow) {
        int visible = std::max<int>(m_data->cellArea.Height() / std::max(DefaultRowHeight(), 1), 1);
        SetCurCell(col, std::max(0, row - visible + 1));
      } else {
        SetCurCell(col, m_data->firstRow);
      }
      break;
    case kPageDown: {
      if (shift) break;
      int target = m_data->LastVisibleRow(m_data->firstRow);
      if (row == target) target = m_data->LastVisibleRow(row + 1);
      target = std::min(target, std::max(m_data->rowCount - 1, 0));
      SetCurCell(col, std::max(target, 0));
      break;
    }
    case VK_END:
      if (block) {
        for (int i = 0; i < m_data->ColumnCount(); ++i) blockStep(1, 0);
      } else if (col == m_data->ColumnCount() - 1) {
        SetCurCell(col, std::max(m_data->rowCount - 1, 0));
      } else {
        SetCurCell(m_data->ColumnCount() - 1, row);
      }
      break;
    case VK_HOME:
      if (block) {
        for (int i = 0; i < m_data->ColumnCount(); ++i) blockStep(-1, 0);
      } else if (col == 0) {
        SetCurCell(0, 0);
      } else {
        SetCurCell(0, row);
      }
      break;
    case VK_LEFT: {
      if (block) {
        blockStep(-1, 0);
        break;
      }
      bool anyLeft = false;
      for (int c = 0; c < col; ++c)
        if (IsEnterable(c, row)) anyLeft = true;
      bool ok;
      if (!anyLeft && row > 0)
        ok = SetCurCell(col, row - 1) != FALSE;
      else
        ok = anyLeft && MoveToNextCell(FALSE) != FALSE;
      if (!ok) Beep();
      break;
    }
    case VK_UP:
      if (block) {
        blockStep(0, -1);
        break;
      }
      if (row <= 0) {
        if (!MoveToNextCell(FALSE)) Beep();
      } else {
        SetCurCell(col, row - 1);
      }
      break;
    case VK_RIGHT: {
      if (!EndEdit()) break;
      if (block) {
        blockStep(1, 0);
        break;
      }
      bool anyRight = false;
      for (int c = col + 1; c < m_data->ColumnCount(); ++c)
        if (IsEnterable(c, row)) anyRight = true;
      if (!GoToCell(anyRight ? col + 1 : 0, anyRight ? row : row + 1)) EditCell(col, row);
      break;
    }
    case VK_DOWN: {
      if (block) {
        blockStep(0, 1);
        break;
      }
      CGrColumn* c = m_data->Column(col);
      CGrCell* cell = c ? c->GetCell(std::max(row, 0)) : nullptr;
      if (ctrl && cell && ((cell->flags | c->flags) & (GF_DROPDOWN | GF_LISTEDITOR))) {
        CancelEdit();
        m_data->curCol = col;
        m_data->curRow = row;
        OpenDropDown(c, cell);
        break;
      }
      if (!EndEdit()) break;
      SetCurCell(col, row + 1);
      break;
    }
    case kInsert:
      if (InsertRow(std::max(row, 0))) SetCurCell(std::max(col, 0), std::max(row, 0));
      break;
    case VK_DELETE:
      if (!EndEdit()) break;
      DeleteBlock();
      break;
    case 'C':
      if (ctrl && m_blockAndClipboard) Copy();
      break;
    case 'V':
      if (ctrl && m_blockAndClipboard) Paste();
      break;
    default:
      break;
  }
}

// ---- mouse

void CMvkGridCtrl::OnLButtonDown(POINT p) {
  m_buttonPressed = true;
  m_spinPressed = 0;
  ClearBlock();
  if (m_data->zoomed) return;
  m_lastMouse = p;
  m_dragStart = p;
  m_dragging = false;
  if (!HasFocus()) SetFocus();
  const RECT& area = m_data->cellArea;
  int left = RowHeaderWidth() - HScrollPos();
  // Row border in the row header.
  if (p.x < left && p.y >= area.top) {
    int y = area.top;
    for (int r = m_data->firstRow; r < m_data->rowCount && y < area.bottom; ++r) {
      y += RowHeight(r);
      if (std::abs(p.y - y) <= 4) {
        EndEdit();
        bool multi = false;
        for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get())
          if ((c->flags | c->GetCell(r)->flags) & GF_MULTILINE) multi = true;
        if (multi) {
          m_rowResize = true;
          m_grabbedRow = r;
          SetCapture(m_hWnd);
        }
        return;
      }
    }
  }
  int col = -1, row = -1;
  bool inside = HitTest(p, &col, &row);
  if (p.y < area.top || p.y >= area.bottom || p.x >= area.right) return;
  m_clickCol = col;
  m_clickRow = row;
  if (p.x < left) {
    // Row header: whole rows.
    if (row < 0 || row >= m_data->rowCount) return;
    if (!EndEdit()) return;
    if (m_selectedRow >= 0) {
      InvalidateRow(m_selectedRow);
      m_selectedRow = -1;
    }
    if (!MayLeaveRowForHeaderClick()) return;
    SelectWholeRows(row, Shift() && m_anchorRow >= 0);
    return;
  }
  if (!inside) return;
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (cell && !cell->IsDisabled()) {
    uint32_t flags = cell->flags | column->flags;
    RECT r;
    GetCellRect(col, row, &r);
    bool dropDown = (cell->object && cell->editorKind > 1) ||
                    (cell->IsReadOnly() && (flags & (GF_DROPDOWN | GF_LISTEDITOR)));
    bool isCurrent = col == m_data->curCol && row == m_data->curRow;
    if (flags & GF_LINK) {
      m_data->NotifyLinkClick(col, row);
    } else if (isCurrent || !(flags & GF_BUTTONINCURRENT)) {
      if (isCurrent && !m_currentCell) EditCell(col, row);
      bool onButton = p.x >= r.right - 10;
      if ((flags & GF_SPIN) && r.Width() > 20 && (p.x < r.left + 10 || onButton)) {
        m_spinPressed = p.x < r.left + 10 ? -1 : 1;
        m_spinRect = p.x < r.left + 10 ? RECT{r.left, r.top, r.left + 10, r.bottom}
                                       : RECT{r.right - 10, r.top, r.right, r.bottom};
        InvalidateCell(col, row);
        return;
      }
      if ((flags & GF_ELLIPSIS) && onButton) {
        m_buttonArmed = true;
        InvalidateRow(m_data->curRow);
        m_data->curRow = row;
        InvalidateRow(row);
        return;
      }
      if ((flags & (GF_DROPDOWN | GF_LISTEDITOR)) && onButton) dropDown = true;
    }
    if (dropDown) {
      InvalidateRow(row);
      if (!m_listEditor) {
        m_data->curCol = col;
        m_data->curRow = row;
        OpenDropDown(column, cell);
        m_buttonPressed = false;
        return;
      }
      CancelEdit();
      EditCell(col, row);
    } else if (Shift() && m_blockAndClipboard) {
      ExtendBlock(col, row);
    }
  }
  if (m_anchorCol < 0) {
    m_anchorCol = col;
    m_anchorRow = row;
  }
  if (m_listEditor) {
    CancelEdit();
    EditCell(col, row);
  } else if (!m_directEntry) {
    EndEdit();
  }
}

void CMvkGridCtrl::SpinStep(int col, int row, bool plus) {
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (!cell) return;
  EndEdit();
  m_data->NotifyEnterCell(col, row);
  CGrCellValue value = cell->value;
  if (cell->kind == GK_REAL || cell->kind == GK_AMOUNT)
    value.d += plus ? column->spinStepReal : -column->spinStepReal;
  else
    value.i += plus ? column->spinStep : -column->spinStep;
  if (m_data->NotifyValueChanging(col, row, cell->kind, &value) == 0) {
    Beep();
  } else {
    cell->value = value;
  }
  InvalidateCell(col, row);
}

void CMvkGridCtrl::OnLButtonUp(POINT p) {
  if (!m_buttonPressed) return;
  m_buttonPressed = false;
  if (GetCapture() == m_hWnd) ReleaseCapture();
  m_rowDrag = false;
  KillTimer(kGridTimerUp);
  KillTimer(kGridTimerDown);
  if (m_rowResize) {
    m_rowResize = false;
    SetCurCell(m_data->curCol, m_data->curRow);
    return;
  }
  int col = -1, row = -1;
  bool inside = HitTest(p, &col, &row);
  if (m_spinPressed) {
    int dir = m_spinPressed;
    m_spinPressed = 0;
    if (p.x >= m_spinRect.left && p.x < m_spinRect.right && p.y >= m_spinRect.top && p.y <= m_spinRect.bottom)
      SpinStep(m_clickCol, m_clickRow, dir > 0);
    return;
  }
  if (inside && col == m_clickCol && row == m_clickRow && !m_dragging) {
    if (m_rowMode) {
      SetCurRow(row);
    } else if (m_buttonArmed) {
      m_buttonArmed = false;
      RECT r;
      GetCellRect(col, row, &r);
      if (p.x >= r.right - 10) {
        m_data->NotifyLinkClick(col, row);
        if (m_textEditor) CancelEdit();
        if (CGrColumn* c = m_data->Column(col)) c->GetCell(row)->flags |= GF_STALE;
        GoToCell(col, row);
      }
    } else if (!m_textEditor && !m_listEditor && !m_dateEditor) {
      bool wasDirect = m_directEntry && col == m_data->curCol && row == m_data->curRow;
      if (!Shift() && !Ctrl()) GoToCell(col, row);
      if (wasDirect) {
        CGrColumn* c = m_data->Column(col);
        CGrCell* cell = c ? c->GetCell(row) : nullptr;
        if (cell && !cell->IsReadOnly())
          StepCellState(col, row, cell, cell->kind == GK_CHECK || cell->kind == GK_CHECK2);
      }
    }
  }
  m_buttonArmed = false;
  if (!m_textEditor && !m_listEditor && !m_dateEditor) SetFocus();
  InvalidateRow(m_data->curRow);
}

void CMvkGridCtrl::OnLButtonDblClk(POINT p) {
  if (m_listEditor) {
    CancelEdit();
    EditCell(m_data->curCol, m_data->curRow);
  }
  if (m_displayOnly) return;
  int col = -1, row = -1;
  if (!HitTest(p, &col, &row)) return;
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (!cell || cell->IsDisabled()) return;
  if (column->type == GK_TRUECOLOR) m_data->EditTrueColorCell(col, row, cell);
  if (column->type == GK_COLORINDEX) EditColorIndexCell(col, row, cell);
  m_data->NotifyDblClick(col, row);
  if (cell->flags & GF_STALE) EditCell(col, row);
}

void CMvkGridCtrl::EditColorIndexCell(int col, int row, CGrCell* cell) {
  CGrColumn* column = m_data->Column(col);
  if (!column || cell->kind != GK_COLORINDEX) return;
  CAcColor dialog(this);
  dialog.m_bMetaColors = column->format.find("BY") != std::string::npos;
  dialog.m_strColor = ColorIndexToText(cell->value.i);
  m_data->entering = true;
  intptr_t result = dialog.DoModal();
  m_data->entering = false;
  if (result != IDOK) return;
  // The choice goes the way typed text goes, so the owner can still refuse it.
  if (m_currentCell != cell) EditCell(col, row);
  if (m_currentCell != cell || !m_textEditor || !m_textEditor->m_hWnd) return;
  m_textEditor->SetWindowText(ColorIndexToText(dialog.m_nColorIndex));
  m_textEditor->SendMessage(EM_SETMODIFY, TRUE);
  EndEdit();
}

bool CMvkGridCtrl::NearMultiLineRowBorder(POINT p) {
  const RECT& area = m_data->cellArea;
  if (p.x >= RowHeaderWidth() - HScrollPos() || p.y < area.top) return false;
  int y = area.top;
  for (int r = m_data->firstRow; r < m_data->rowCount && y < area.bottom; ++r) {
    y += RowHeight(r);
    if (std::abs(p.y - y) > 4) continue;
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get())
      if ((c->flags | c->GetCell(r)->flags) & GF_MULTILINE) return true;
    return false;
  }
  return false;
}

LRESULT CMvkGridCtrl::OnSetCursor(WPARAM wParam, LPARAM lParam) {
  constexpr short kHitError = -2;
  short hit = static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam)));
  HWND over = reinterpret_cast<HWND>(wParam);
  if (hit == kHitError) {
    m_shownCursor = LoadCursor(IDC_NO);
    ::ui::SetCursor(m_shownCursor);
    return TRUE;
  }
  if (hit != HTCLIENT) return CWnd::WindowProc(WM_SETCURSOR, wParam, lParam);
  POINT p;
  GetCursorPos(p);
  ::ui::ScreenToClient(m_hWnd, p);
  if (!m_hoverCursor) m_hoverCursor = LoadGridCursor(kColumnMenuCursor);
  if (m_rowResize || NearMultiLineRowBorder(p))
    m_shownCursor = RowResizeCursor();
  else if (m_menuButtonWnd && over && over == m_menuButtonWnd->m_hWnd && !m_data->columnWidthsFixed)
    m_shownCursor = m_hoverCursor;
  else if (m_textEditor && m_textEditor->m_hWnd && over == m_textEditor->m_hWnd)
    m_shownCursor = LoadCursor(IDC_IBEAM);
  else
    m_shownCursor = LoadCursor(IDC_ARROW);
  ::ui::SetCursor(m_shownCursor);
  return TRUE;
}

void CMvkGridCtrl::OnRButtonDown(POINT p) {
  SetFocus();
  int col = -1, row = -1;
  bool inside = HitTest(p, &col, &row);
  int left = RowHeaderWidth() - HScrollPos();
  int r0 = std::min(m_anchorRow, m_endRow), r1 = std::max(m_anchorRow, m_endRow);
  if (p.x < left) {
    if (row < 0 || row >= m_data->rowCount || (row >= r0 && row <= r1 && r0 >= 0)) return;
    if (!EndEdit()) return;
    if (row != m_data->curRow && !MayLeaveRowForHeaderClick()) return;
    ClearBlock();
    m_editStartRow = row;
    SelectWholeRows(row, false);
    return;
  }
  if (!inside) return;
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (!cell || (cell->flags & GF_MARKED)) return;
  if (m_rowMode)
    SetCurRow(row);
  else if (!cell->IsDisabled())
    GoToCell(col, row);
}

void CMvkGridCtrl::OnMouseMove(POINT p) {
  if (p.x == m_lastMouse.x && p.y == m_lastMouse.y) return;
  m_lastMouse = p;
  const RECT& area = m_data->cellArea;
  if (m_rowResize) {
    RECT r;
    GetCellRect(m_data->firstCol, m_grabbedRow, &r);
    int height = std::clamp<int>(p.y - r.top, DefaultRowHeight(),
                                 std::max<int>(area.bottom - r.top, DefaultRowHeight()));
    if (static_cast<size_t>(m_grabbedRow) >= m_data->rowHeights.size())
      m_data->rowHeights.resize(static_cast<size_t>(m_grabbedRow) + 1, DefaultRowHeight());
    m_data->rowHeights[static_cast<size_t>(m_grabbedRow)] = height;
    UpdateVScrollBar();
    Invalidate(FALSE);
    return;
  }
  int col = -1, row = -1;
  bool inside = HitTest(p, &col, &row);
  CGrColumn* column = inside ? m_data->Column(col) : nullptr;
  CGrCell* cell = column && row < m_data->rowCount ? column->GetCell(row) : nullptr;
  CGrCell* hot = cell && ((cell->flags | column->flags) & GF_LINK) ? cell : nullptr;
  if (hot != m_data->hotCell) {
    m_data->hotCell = hot;
    Invalidate(FALSE);
  }
  if (!m_buttonPressed) {
    int tool = OnToolHitTest(p);
    if (m_hitId >= 0 && tool != m_hitId) HideHint();  // the mouse left the tool the hint is for
    m_hoverTracking = true;                           // armed once per stay; WM_MOUSELEAVE disarms it
    if (tool != m_hoverTool) {
      m_hoverTool = tool;
      if (tool >= 0)
        SetTimer(kGridTimerHint, kGridHintDelay);
      else
        KillTimer(kGridTimerHint);
    }
    return;
  }
  if (m_spinPressed) {
    CGrColumn* c = m_data->Column(m_clickCol);
    (void)c;
    return;
  }
  if (GetKeyState(static_cast<int>(VK_LBUTTON)) >= 0 && !m_buttonPressed) return;
  if (GetCapture() != m_hWnd) SetCapture(m_hWnd);
  if (!m_dragging && (std::abs(p.x - m_dragStart.x) > 4 || std::abs(p.y - m_dragStart.y) > 4))
    m_dragging = true;
  if (m_dragging && m_blockAndClipboard && m_clickRow >= 0) {
    if (m_anchorCol < 0) {
      m_anchorCol = m_rowDrag ? 0 : m_clickCol;
      m_anchorRow = m_clickRow;
    }
    int r = std::clamp(row, 0, std::max(m_data->rowCount - 1, 0));
    ExtendBlock(m_rowDrag ? m_data->ColumnCount() - 1 : col, r);
  }
  if (p.y < area.top) {
    SetTimer(kGridTimerUp, 50);
    KillTimer(kGridTimerDown);
  } else if (p.y >= area.bottom) {
    SetTimer(kGridTimerDown, 50);
    KillTimer(kGridTimerUp);
  } else {
    KillTimer(kGridTimerUp);
    KillTimer(kGridTimerDown);
  }
}

void CMvkGridCtrl::OnTimer(UINT_PTR id) {
  if (id == kGridTimerHint) {
    KillTimer(kGridTimerHint);
    if (m_hoverTool >= 0 && m_hoverTool != m_hitId && OnToolHitTest(m_lastMouse) == m_hoverTool)
      ShowTooltipAt(m_lastMouse);
    return;
  }
  if (id != kGridTimerUp && id != kGridTimerDown) return CWnd::OnTimer(id);
  ++m_timerTicks;
  const RECT& area = m_data->cellArea;
  int outside = id == kGridTimerUp ? area.top - m_lastMouse.y : m_lastMouse.y - area.bottom;
  if (outside <= 25 && m_timerTicks % 3 != 0) return;
  if (id == kGridTimerUp)
    VScroll(SB_LINEUP);
  else
    VScroll(SB_LINEDOWN);
}

void CMvkGridCtrl::OnSetFocus() {
  if (m_data->notifyDepth > 0 || m_data->entering || m_selectedRow >= 0 || m_movePending || m_buttonPressed)
    return;
  if (m_textEditor || m_listEditor || m_dateEditor || m_htmlOpen) return;
  CGrColumn* c = m_data->Column(m_data->curCol);
  if (!c || m_data->curRow < 0 || m_data->curRow >= m_data->rowCount) return;
  CGrCell* cell = c->GetCell(m_data->curRow);
  if (cell->IsDisabled()) return;
  if ((cell->flags & GF_STALE) && !FetchCell(m_data->curCol, m_data->curRow, cell)) return;
  GoToCell(m_data->curCol, m_data->curRow);
}

void CMvkGridCtrl::OnKillFocus(HWND newFocus) {
  HideHint();
  if (IsOwnEditor(newFocus)) return;
  if (m_textEditor || m_listEditor || m_dateEditor || m_htmlOpen) {
    if (!EndEdit()) {
      SetFocus();
      return;
    }
  } else {
    InvalidateRow(m_data->curRow);
  }
  m_data->NotifyFocusLost(m_data->curCol, m_data->curRow);
}

bool CMvkGridCtrl::OnHeaderNotify(NMHEADER* n) {
  int code = static_cast<int>(n->hdr.code);
  CGrColumn* column = m_data->Column(n->iItem);
  switch (code) {
    case HDN_BEGINTRACK:
      if (!column || (column->flags & (GF_HIDDEN | GF_SEPARATOR)) || m_data->columnWidthsFixed) return true;
      EndEdit();
      return false;
    case HDN_TRACK:
    case HDN_ENDTRACK:
      if (column && n->pitem) {
        column->pixelWidth = std::max(n->pitem->cxy, 0);
        column->width = column->pixelWidth / std::max(m_data->charWidth, 1);
        m_data->PersistLayout(true);
        Invalidate(FALSE);
      }
      return false;
    case HDN_ITEMCLICK:
      EndEdit();
      Notify(GN_HEADERCLICK, 1, n->iItem, m_data->curRow);
      return false;
    case HDN_ITEMDBLCLICK:
      Notify(GN_HEADERDBLCLICK, 1, n->iItem, m_data->curRow);
      return false;
    default:
      return false;
  }
}

void CMvkGridCtrl::ShowTooltipAt(POINT p) {
  int col = -1, row = -1;
  m_tooltip.clear();
  if (!HitTest(p, &col, &row)) return;
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (!cell) return;
  std::string text;
  if (char* t = m_data->RequestTooltip(col, row)) {
    text = t;
    std::free(t);
  }
  if (cell->clipped) {
    cell->GetText(*column, text);
    if (!(cell->flags & GF_VERBATIM)) text = text.substr(0, text.find('|'));
  }
  size_t start = text.find_first_not_of(" \t");
  text = start == std::string::npos ? std::string() : text.substr(start);
  if (!text.empty()) {
    m_tooltip = text;
    m_hitId = OnToolHitTest(p);
    if (m_hintWindow && m_hintWindow->m_hWnd) m_hintWindow->ShowText(m_tooltip.c_str());
  }
}

int CMvkGridCtrl::OnToolHitTest(POINT p) const {
  int col = -1, row = -1;
  if (!HitTest(p, &col, &row) || row < 0 || row >= m_data->rowCount) return -1;
  return m_data->ColumnCount() * row + col + GetDlgCtrlID();
}

void CMvkGridCtrl::HideHint() {
  m_tooltip.clear();
  m_hitId = -1;
  m_hoverTool = -1;
  if (m_hWnd) KillTimer(kGridTimerHint);
  if (m_hintWindow && m_hintWindow->m_hWnd) m_hintWindow->ShowText(nullptr);
}

void CMvkGridCtrl::OnMouseLeave() {
  m_hoverTracking = false;
  HideHint();
  if (m_data->hotCell) {
    m_data->hotCell = nullptr;
    Invalidate(FALSE);
  }
}

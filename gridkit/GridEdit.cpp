/*
 * Runs in-place editing of grid cells, together with the drop-down, zoom, flag and row operations
 * that must work around an open editor. EditCell ends the previous edit, fetches a stale cell,
 * scrolls it into view and opens the editor its kind needs. EndEdit reads that editor back, offers
 * the new value to the owner and stores it if accepted, while CancelEdit drops it. The edited cell
 * is m_currentCell, and its place is m_data->curCol and curRow, so the three must be changed
 * together. The number of rows is found by asking the owner for values until it refuses.
 */
#include "GridColor.h"
#include "GridCtrl.h"

#include "ui/Defs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace ui;

namespace {

bool g_insertingRow = false;  // one insertion at a time, library-wide

// The copy includes the terminator and comes from malloc; it is null if memory runs out. EndEdit
// and StoreEditorValue hand it to the cell as its text.
char* Duplicate(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  if (p) std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// A decimal number with "," or "." as decimal mark ("1,5"); false for text that is no number.
bool ParseReal(std::string text, double& value) {
  size_t comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  // Blank text is a valid zero, so emptying the editor of a number cell stores 0.
  if (!*p) {
    value = 0.0;
    return true;
  }
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(p, &end);
  // A number at the start is enough: "12 kg" gives 12. Overflow such as "1e999" and words such as
  // "nan" or "inf" are refused.
  if (end == p || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// An amount: "." before a later "," are thousands separators ("1.234,5").
bool ParseAmount(std::string text, double& value) {
  // With "1.234,5" the part before the last comma becomes "1234", and ParseReal then reads
  // "1234,5" as 1234.5. Without a comma nothing is removed, so "1.234" stays a little over one.
  size_t comma = text.rfind(',');
  if (comma != std::string::npos) {
    std::string head;
    for (size_t i = 0; i < comma; ++i)
      if (text[i] != '.') head += text[i];
    text = head + text.substr(comma);
  }
  return ParseReal(text, value);
}

}  // namespace

// False means that the owner has no value for this cell. A null cell also ends here, because
// FetchValue answers 0 for it before anything is read from it.
bool CMvkGridCtrl::FetchCell(int col, int row, CGrCell* cell) {
  int answer = m_data->FetchValue(col, row, cell);
  if (answer == -1) return true;  // a fetch is running: keep what the cell has
  if (answer == 0) return false;
  // An open date editor still shows the time from before the fetch, so it is given the new one.
  if (cell->kind == GK_DATE && m_dateEditor && cell == m_currentCell) m_dateEditor->SetTime(cell->value.time);
  return true;
}

// Closes whatever editor is open without reading it. Callers that want the content must take it
// first, as EndEdit does.
void CMvkGridCtrl::DestroyEditors() {
  if (m_textEditor) {
    if (m_textEditor->m_hWnd) m_textEditor->DestroyWindow();
    m_textEditor.reset();
  }
  if (m_listEditor) {
    // ShowListEditor gave the list the mouse capture; it is handed back before the window goes.
    if (GetCapture() == m_listEditor->m_hWnd) ReleaseCapture();
    if (m_listEditor->m_hWnd) m_listEditor->DestroyWindow();
    m_listEditor.reset();
  }
  if (m_dateEditor) {
    if (m_dateEditor->m_hWnd) m_dateEditor->DestroyWindow();
    m_dateEditor.reset();
  }
  if (m_htmlOpen) {
    // The HTML editor is a shared object, so its window is destroyed but the object stays. The
    // flag tells whether this grid was using it.
    if (GridHtmlEditor().m_hWnd) GridHtmlEditor().DestroyWindow();
    m_htmlOpen = false;
  }
}

// TRUE means that the cell has become the current one, not that an editor window is open:
// read-only, check and image cells have none. FALSE also results when the owner refuses to let the
// previous edit end.
BOOL CMvkGridCtrl::EditCell(int col, int row) {
  ClearBlock();
  if (!EndEdit()) return FALSE;
  if (m_selectedRow >= 0 && !m_rowMode) {
    InvalidateRow(m_selectedRow);
    m_selectedRow = -1;
  }
  if (row < 0) row = 0;
  // A hidden column hands the edit on to the next visible one to its right. If none is left, col
  // equals n, Column gives null and the call fails.
  int n = m_data->ColumnCount();
  while (col >= 0 && col < n && (m_data->Column(col)->flags & GF_HIDDEN)) ++col;
  CGrColumn* column = m_data->Column(col);
  if (!column) return FALSE;
  CGrCell* cell = column->GetCell(row);
  if (!cell || cell->IsDisabled()) return FALSE;
  if ((cell->flags & GF_STALE) && !FetchCell(col, row, cell)) return FALSE;
  // Asked again because the fetch may have changed the cell's flags.
  if (cell->IsDisabled()) return FALSE;
  // Scroll one row at a time until the cell lies inside.
  RECT rect;
  ScrollIntoView(col, row);
  // Stops when the row is already the first one, where more scrolling cannot help, and after 1000
  // steps at the latest.
  for (int guard = 0; guard < 1000 && !GetCellRect(col, row, &rect); ++guard) {
    if (row < m_data->firstRow)
      --m_data->firstRow;
    else if (m_data->firstRow < row)
      ++m_data->firstRow;
    else
      break;
    Invalidate(FALSE);
  }
  UpdateVScrollBar();
  m_directEntry = false;
  // Set before the read-only exit, so such a cell is current too and EndEdit and CancelEdit will
  // act on it.
  m_currentCell = cell;
  std::string text;
  cell->GetText(*column, text);
  // The old row and the new one are both repainted, since the cell frame moves from one to the
  // other.
  if (col != m_data->curCol || row != m_data->curRow) {
    InvalidateRow(m_data->curRow);
    InvalidateRow(row);
    m_data->curCol = col;
    m_data->curRow = row;
  }
  m_editStartRow = row;
  if (cell->IsReadOnly()) return TRUE;
  RECT er = GetEditorRect(col, row);
  switch (cell->kind) {
    // Check cells are changed directly, so there is no editor and m_directEntry marks that state.
    case GK_CHECK:
    case GK_CHECK2:
      m_directEntry = true;
      return TRUE;
    case GK_INT:
    case GK_UINT:
      // A whole number shown through image lists is a picture to the user, so it gets no text
      // editor either.
      if (cell->object && cell->ImageListCount() > 0) {
        m_directEntry = true;
        return TRUE;
      }
      break;
    case GK_DATE: {
      m_dateEditor = std::make_unique<CmvkDateTimeCtrl>();
      m_dateEditor->CreateOverCell(this, er, m_data->GetCellFont(cell), cell->value.time);
      return TRUE;
    }
    case GK_HTML: {
      CGridHtmlEditCtrl& html = GridHtmlEditor();
      RECT cr;
      GetCellRect(col, row, &cr);
      // The shared editor may still be open over another cell, so its old window goes first.
      if (html.m_hWnd) html.DestroyWindow();
      html.CreateOverCell(this, cr);
      std::string value = cell->value.text ? cell->value.text : "";
      text = value;  // an HTML cell's display text is its document
      // The test is exact, in capitals and from the first character. Other text is treated as a
      // fragment and wrapped in a document before it is loaded.
      if (text.empty() || text.rfind("<!DOCTYPE HTML", 0) != 0)
        html.SetDocumentHTML(MakeHtmlCellDocument(cell->value.text ? value : std::string()));
      else
        html.SetDocumentHTML(value);
      m_htmlOpen = true;
      return TRUE;
    }
    default:
      break;
  }
  m_textEditor = std::make_unique<CZellEdit>();
  if (!m_textEditor->CreateOverCell(this, er, *cell, *column, m_data->GetCellFont(cell), text)) {
    m_textEditor.reset();
    return FALSE;
  }
  if (m_contextHelpIds)
    m_textEditor->SetWindowContextHelpId(GetWindowContextHelpId() + static_cast<DWORD>(col));
  // Filling the editor must not look like typing: EndEdit and StoreEditorValue take this flag as
  // the sign of a user change.
  m_textEditor->SendMessage(EM_SETMODIFY, FALSE);
  m_textEditor->ShowWindow(SW_SHOW);
  // Focus is taken only if the grid has it already, so opening an editor from code does not pull
  // the user out of another window.
  if (HasFocus()) m_textEditor->SetFocus();
  return TRUE;
}

// Looks at the HTML editor first, then the list, then the text editor. False means that none of
// these is open, as with a date cell. An open list returns true even without a selection, with
// listSelected false and empty text.
bool CMvkGridCtrl::ReadEditorText(std::string& text, bool& listSelected, int& listIndex) {
  listSelected = false;
  listIndex = -1;
  if (m_htmlOpen) return GridHtmlEditor().GetDocumentHTML(text), true;
  if (m_listEditor) {
    listIndex = m_listEditor->GetCurSel();
    const CListBoxItemList& items = m_listEditor->Items();
    if (listIndex >= 0 && listIndex < static_cast<int>(items.size())) {
      listSelected = true;
      const CListBoxItem& item = items[static_cast<size_t>(listIndex)];
      // The key is preferred, then the display text, then the position: an item at index 2 with
      // neither gives "2".
      text = !item.key.empty() ? item.key : !item.text.empty() ? item.text : std::to_string(listIndex);
    } else {
      text.clear();
    }
    return true;
  }
  if (m_textEditor && m_textEditor->m_hWnd) {
    text = m_textEditor->GetWindowText();
    return true;
  }
  text.clear();
  return false;
}

// True means that the grid is free to move on, also when nothing was being edited or an outer
// EndEdit is still at work. False means that the value was refused and the editor stays open.
bool CMvkGridCtrl::EndEdit() {
  if (m_endingEdit || !m_currentCell) return true;
  CGrColumn* column = m_data->Column(m_data->curCol);
  if (!column) return true;
  // Must come before the editor is read, because leaving zoom destroys the text editor and makes a
  // new one with the same content.
  if (m_data->zoomed) ToggleZoom();
  // Notices and focus changes below can lead back here; the flag makes those calls return at once.
  // Every exit after this point has to clear it.
  m_endingEdit = true;
  CGrCell* cell = m_currentCell;
  int col = m_data->curCol, row = m_data->curRow;
  bool modified = m_textEditor && m_textEditor->m_hWnd && m_textEditor->SendMessage(EM_GETMODIFY) != 0;
  if (m_textEditor && m_textEditor->m_hWnd) {
    RECT r;
    m_textEditor->GetWindowRect(&r);
    ScreenToClient(&r);
    InvalidateRect(m_hWnd, &r, FALSE);
  }
  std::string text;
  bool listSelected = false;
  int listIndex = -1;
  bool hasText = ReadEditorText(text, listSelected, listIndex);
  // A list has no modify flag, so an open one counts as changed until the cases below find
  // otherwise.
  if (m_listEditor) modified = true;
  // Changes go into this copy, and the cell keeps its old value until the owner has agreed.
  CGrCellValue value = cell->value;
  std::string newText;
  if (!cell->IsDisabled() || listSelected) {
    switch (cell->kind) {
      case GK_INT:
      case GK_UINT:
        if (m_listEditor && cell->object && cell->ImageListCount() > 0) {
          // The number holds the image index times 16 plus a state in the low four bits. A value
          // of 35 is image 2 with state 3; choosing image 4 gives 4 * 16 + 3 = 67. Choosing image
          // 2 again is no change.
          int state = cell->value.i & 15;
          value.i = listIndex * 16 + state;
          if (listIndex == cell->value.i / 16) modified = false;
        } else if (m_listEditor && !cell->choices) {
          value.i = listIndex;
        } else if (hasText && m_listEditor) {
          CGrCell probe;
          probe.kind = cell->kind;
          if (probe.SetIntFromText(text.c_str())) value.i = probe.value.i;
        } else if (hasText) {
          // Parsing into a scratch cell leaves the real one untouched if the text is no number.
          CGrCell probe;
          probe.kind = cell->kind;
          if (!probe.SetIntFromText(text.c_str())) {
            // Text the user has not touched may be unreadable as a number; then the old value
            // stays and the edit ends normally. Only typed text is refused.
            if (modified) {
              Beep();
              m_endingEdit = false;
              return false;
            }
          } else {
            value.i = probe.value.i;
          }
        }
        break;
      case GK_REAL: {
        double d = 0;
        // Comparing the numbers lets a changed value count even if the editor's modify flag is not
        // set.
        if (hasText && ParseReal(text, d) && d != cell->value.d) {
          value.d = d;
          modified = true;
        } else if (hasText && !ParseReal(text, d) && modified) {
          Beep();
          m_endingEdit = false;
          return false;
        }
        break;
      }
      case GK_AMOUNT: {
        double d = 0;
        if (hasText && ParseAmount(text, d) && d != cell->value.d) {
          value.d = d;
          modified = true;
        }
        break;
      }
      case GK_TEXT:
      case GK_TEXTREF:
        newText = text;
        // Text may carry a tail after the first "|" that is not part of what was typed. It is put
        // back: with "Red|a|b" stored, typing "Blue" gives "Blue|a|b". Verbatim cells have no such
        // tail.
        if (cell->value.text && !(cell->flags & GF_VERBATIM) && !m_listEditor) {
          const char* bar = std::strchr(cell->value.text, '|');
          if (bar) newText += bar;
        }
        // This borrows the string's buffer, so newText must stay alive and unchanged until the
        // owner has answered.
        value.text = newText.data();
        break;
      case GK_COLORINDEX:
        if (m_textEditor) {
          value.i = ColorTextToIndex(text.c_str());
        } else {
          modified = true;
        }
        break;
      case GK_DATE:
        if (m_dateEditor && m_dateEditor->GetTime() != cell->value.time) {
          value.time = m_dateEditor->GetTime();
          modified = true;
        }
        break;
      case GK_HTML:
        newText = text;
        value.text = newText.data();
        // There is no modify flag to ask here, so the documents themselves are compared.
        if (!cell->value.text || newText != cell->value.text) modified = true;
        break;
      default:
        break;
    }
  }
  if (modified) {
    // The owner is asked first; GN_EDITCOMMIT follows only if it accepts. That notice gets the
    // address of the answer, so a zero after either one refuses the value.
    int answer = m_data->NotifyValueChanging(col, row, cell->kind, &value);
    if (answer != 0) {
      Notify(GN_EDITCOMMIT, 1, col, row, &value, 0, &answer);
    }
    if (answer == 0) {
      Beep();
      // The editor stays open with everything selected, ready to be corrected or typed over.
      if (m_textEditor && m_textEditor->m_hWnd) {
        m_textEditor->SetFocus();
        m_textEditor->SetSel(0, -1);
      }
      m_endingEdit = false;
      return false;
    }
    switch (cell->kind) {
      case GK_TEXT:
      case GK_HTML:
        // The old text is dropped before the copy is stored. This is possible because newText,
        // with any tail from the old text, was completed earlier.
        cell->ClearValue();
        cell->value.text = Duplicate(newText);
        break;
      case GK_TEXTREF:
        break;  // the owner keeps the text
      default:
        cell->value = value;
        break;
    }
  }
  // Cleared before the windows are destroyed, so a message sent while they close finds no edit in
  // progress.
  m_currentCell = nullptr;
  m_directEntry = false;
  DestroyEditors();
  // A negative count means that the rows have not been counted yet.
  if (m_data->rowCount < 0) CountRows();
  InvalidateRow(row);
  m_endingEdit = false;
  return true;
}

// Drops what was typed without telling the owner. The current column and row stay, so the callers
// can go on from the same place.
void CMvkGridCtrl::CancelEdit() {
  if (!m_currentCell) return;
  m_directEntry = false;
  DestroyEditors();
  m_currentCell = nullptr;
  if (m_data->zoomed) ToggleZoom();
  InvalidateRow(m_data->curRow);
}

// Commits the value while the editor stays open. Unlike EndEdit, it writes into the cell first and
// passes the owner the cell's own value. False means unreadable whole-number text or a refusal by
// the owner.
bool CMvkGridCtrl::StoreEditorValue() {
  if (m_textEditor && m_textEditor->m_hWnd && m_textEditor->SendMessage(EM_GETMODIFY) == 0) return true;
  CGrCell* cell = m_currentCell;
  if (!cell) return true;
  std::string text;
  bool listSelected = false;
  int listIndex = -1;
  ReadEditorText(text, listSelected, listIndex);
  // A choice from a list is taken even for a read-only cell, since such cells can still offer a
  // drop-down.
  if (!cell->IsReadOnly() || listSelected) {
    switch (cell->kind) {
      case GK_INT:
      case GK_UINT:
        if (listSelected && cell->object && cell->ImageListCount() > 0)
          cell->value.i = listIndex * 16 + (cell->value.i & 15);
        else if (!cell->SetIntFromText(text.c_str()))
          return false;
        break;
      case GK_REAL: {
        double d = 0;
        if (ParseReal(text, d)) cell->value.d = d;
        break;
      }
      case GK_AMOUNT: {
        double d = 0;
        if (ParseAmount(text, d)) cell->value.d = d;
        break;
      }
      case GK_TEXT:
      case GK_HTML: {
        // Built completely before ClearValue, because the tail after "|" is read from the cell's
        // own text.
        std::string combined = text;
        if (cell->value.text && !(cell->flags & GF_VERBATIM))
          if (const char* bar = std::strchr(cell->value.text, '|')) combined += bar;
        cell->ClearValue();
        cell->value.text = Duplicate(combined);
        break;
      }
      case GK_COLORINDEX:
        cell->value.i = ColorTextToIndex(text.c_str());
        break;
      default:
        break;
    }
  }
  if (m_data->NotifyValueChanging(m_data->curCol, m_data->curRow, cell->kind, &cell->value) == 0) {
    Beep();
    if (m_textEditor && m_textEditor->m_hWnd) m_textEditor->SetSel(0, -1);
    return false;
  }
  // The typed text now equals the stored value, so a later EndEdit does not commit it a second
  // time.
  if (m_textEditor && m_textEditor->m_hWnd) m_textEditor->SendMessage(EM_SETMODIFY, FALSE);
  return true;
}

// Fits the text editor to its content. It starts from the cell's rectangle, grows with the text
// and moves the window if the result differs.
void CMvkGridCtrl::PlaceTextEditor() {
  if (!m_textEditor || !m_textEditor->m_hWnd || m_data->curCol < 0) return;
  RECT cell = GetEditorRect(m_data->curCol, m_data->curRow);
  RECT r{cell.left + 1, cell.top + 1, cell.right - 2, cell.bottom - 1};
  std::string text = m_textEditor->GetWindowText();
  CClientDC dc(this);
  dc.SelectFont(m_currentCell ? m_data->GetCellFont(m_currentCell)
                              : m_data->fonts[CGridData::kNormal].m_hObject);
  int width = 0, height = 0;
  size_t start = 0;
  // Takes the widest line and adds up the line heights. Using <= lets a final newline count as one
  // more empty line, and "G" stands in for an empty line so that it has a height.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    SIZE s = dc.GetTextExtent(line.empty() ? "G" : line);
    width = std::max<int>(width, s.cx + 6);
    height += s.cy;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  RECT client;
  GetClientRect(&client);
  // Wide text may run over the neighbouring cells, but not under the vertical scroll bar or past
  // the window's edge.
  int limit = client.right - (m_vscrollStrip ? GetSystemMetrics(SM_CXVSCROLL) : 0) - 1;
  if (width > r.Width()) r.right = std::min(r.left + width, limit);
  // The height is limited by the cell, so taller text scrolls inside the editor instead of
  // covering the rows below.
  r.bottom = std::max(r.bottom, r.top + std::min(height, static_cast<int>(cell.Height())));
  RECT now;
  m_textEditor->GetWindowRect(&now);
  ScreenToClient(&now);
  // Moving only on a real change avoids needless repainting.
  if (now.Width() != r.Width() || now.Height() != r.Height() || now.left != r.left || now.top != r.top) {
    m_textEditor->MoveWindow(r.left, r.top, r.Width(), r.Height());
    InvalidateRow(m_data->curRow);
  }
}

// ---- drop-downs

void CMvkGridCtrl::ShowListEditor(const CListBoxItemList* items, const std::string& current) {
  // Typed text is stored before the list takes the text editor's place, or it would be lost. The
  // edit itself goes on, with m_currentCell unchanged.
  if (m_textEditor) StoreEditorValue();
  if (m_textEditor) {
    m_textEditor->DestroyWindow();
    m_textEditor.reset();
  }
  RECT cell;
  GetCellRect(m_data->curCol, m_data->curRow, &cell);
  // The popup is made one pixel high just below the cell, since its real size is known only after
  // it has its font and row height.
  RECT screen{cell.left - 1, cell.bottom, cell.right, cell.bottom + 1};
  ClientToScreen(&screen);
  m_listEditor = std::make_unique<CZellListBox>(this, items);
  CGrColumn* column = m_data->Column(m_data->curCol);
  if (m_currentCell && m_currentCell->object && m_currentCell->ImageListCount() > 0) {
    m_listEditor->m_imageLists = m_currentCell->ImageLists();
    m_listEditor->m_imageListCount = m_currentCell->ImageListCount();
  }
  m_listEditor->SetRowHeight(RowHeight(m_data->curRow));
  m_listEditor->CreatePopup(screen, m_data->fonts[CGridData::kNormal].m_hObject);
  SIZE want = m_listEditor->MeasureList();
  int width = std::max<int>(want.cx, cell.Width() + 1);
  int height = want.cy;
  MONITORINFO mi;
  GetMonitorInfo(MonitorFromPoint({screen.left, screen.top}, 2), mi);
  int below = mi.rcMonitor.bottom - screen.top;
  int cellTop = screen.top - cell.Height();
  int above = cellTop - mi.rcMonitor.top;
  // At least 1, as it is used as a divisor below.
  int itemHeight = std::max(m_listEditor->RowHeight(), 1);
  int top = screen.top;
  // The list opens below unless it does not fit there and there is more room above. With 200
  // pixels wanted, 120 below and 150 above, it goes above; rows of 18 then cut it to 150 / 18 = 8
  // whole rows, 144 pixels. Its lower edge stays at the cell's top.
  if (height > below && above > below) {
    if (height > above) height = above / itemHeight * itemHeight;
    top = cellTop - height;
  } else if (height > below) {
    // The larger space is below but still too small, so the height is cut to whole rows here as
    // well.
    height = below / itemHeight * itemHeight;
  }
  m_listEditor->MoveWindow(screen.left, top, width, height);
  // Items are matched by display text, not by key, so callers must pass the text shown. Without a
  // match nothing is selected; among equal texts the last one wins.
  int select = -1;
  const CListBoxItemList& list = m_listEditor->Items();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].text == current) select = static_cast<int>(i);
  m_listEditor->SetCurSel(select);
  // With the capture the list also receives clicks outside its window. DestroyEditors gives it
  // back.
  SetCapture(m_listEditor->m_hWnd);
  (void)column;
}

// Tries three sources in turn: the cell's own choices, a list described in its text, and its image
// lists. If none applies, the cell still becomes the current one, but no list opens.
void CMvkGridCtrl::OpenDropDown(CGrColumn* column, CGrCell* cell) {
  if (!column || !cell) return;
  int col = m_data->curCol, row = m_data->curRow;
  // The open edit is dropped, not committed. The position was read beforehand and is set again
  // afterwards, so that nothing done during the cancel can shift it.
  CancelEdit();
  m_data->curCol = col;
  m_data->curRow = row;
  m_currentCell = cell;
  m_editStartRow = row;
  std::string current;
  if (cell->choices) {
    cell->GetText(*column, current);
    ShowListEditor(cell->choices, current);
  } else if (cell->kind == GK_TEXT || cell->kind == GK_TEXTREF) {
    std::string text = cell->value.text ? cell->value.text : "";
    const CListBoxItemList* items = GetChoiceList(text.c_str());
    // The key is the part before the first "|", or the whole text if there is none. It is turned
    // into the display text of its item, because ShowListEditor selects by that; an unknown key is
    // passed on as it is.
    std::string key = text.substr(0, text.find('|'));
    for (const CListBoxItem& item : *items)
      if (item.key == key && !key.empty()) current = item.text;
    if (current.empty()) current = key;
    ShowListEditor(items, current);
  } else if (cell->object && cell->ImageListCount() > 1) {
    RECT r;
    GetCellRect(col, row, &r);
    ClientToScreen(&r);
    m_listEditor = cell->OpenImageList(this, r);
  }
}

// Offers a list described by the caller's text for the current cell, whatever the cell itself
// contains. An open list is left alone.
void CMvkGridCtrl::ShowChoiceList(const char* text) {
  if (m_listEditor || !text) return;
  CGrColumn* column = m_data->Column(m_data->curCol);
  CGrCell* cell = column ? column->GetCell(m_data->curRow) : nullptr;
  if (!cell) return;
  int col = m_data->curCol, row = m_data->curRow;
  CancelEdit();
  m_data->curCol = col;
  m_data->curRow = row;
  m_currentCell = cell;
  std::string t = text;
  const CListBoxItemList* items = GetChoiceList(t.c_str());
  std::string key = t.substr(0, t.find('|'));
  std::string current = key;
  for (const CListBoxItem& item : *items)
    if (!key.empty() && item.key == key) current = item.text;
  ShowListEditor(items, current);
}

void CMvkGridCtrl::DropDownCell(int col, int row) {
  CGrColumn* column = m_data->Column(col);
  CGrCell* cell = column ? column->GetCell(row) : nullptr;
  if (!cell) return;
  // A stale cell is fetched first, because its value and choices decide which list opens.
  if ((cell->flags & GF_STALE) && !FetchCell(col, row, cell)) return;
  // OpenDropDown reads the position from here, so it has to be set before the call.
  m_data->curCol = col;
  m_data->curRow = row;
  OpenDropDown(column, cell);
}

// ---- zoom

void CMvkGridCtrl::ToggleZoom() {
  // Zoom lets the current cell fill the whole cell area by changing row height, column widths and
  // first row. The old values are kept in the m_zoom members, and the next call puts them back.
  // Without a current cell nothing happens.
  CGrColumn* column = m_data->Column(m_data->curCol);
  if (!column || !m_currentCell) return;
  int row = m_data->curRow;
  if (!m_data->zoomed) {
    if (!((m_currentCell->flags | column->flags) & GF_MULTILINE)) return;
    m_zoomHBar = m_hscroll.m_hWnd && m_hscroll.IsWindowVisible();
    // The hidden bar's height is added to the area. The flag is remembered so that leaving zoom
    // takes away the same amount, and only if it was added.
    if (m_zoomHBar) {
      m_hscroll.ShowWindow(SW_HIDE);
      m_data->cellArea.bottom += GetSystemMetrics(SM_CYHSCROLL);
    }
    if (m_vscroll.m_hWnd) m_vscroll.ShowWindow(SW_HIDE);
    m_data->zoomed = 1;
    // Read before the height is overwritten two steps further down.
    m_zoomRowHeight = RowHeight(row);
    // Rows without a stored height are not in the array, so it is lengthened with default heights
    // up to this one.
    if (static_cast<size_t>(row) >= m_data->rowHeights.size())
      m_data->rowHeights.resize(static_cast<size_t>(row) + 1, DefaultRowHeight());
    m_data->rowHeights[static_cast<size_t>(row)] = m_data->cellArea.Height();
    if (m_textEditor && m_textEditor->m_hWnd) {
      m_textEditor->GetWindowRect(&m_zoomEditorRect);
      ScreenToClient(&m_zoomEditorRect);
    }
    m_zoomFirstRow = m_data->firstRow;
    m_data->firstRow = row;
    m_zoomWidths.clear();
    int index = 0;
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get(), ++index) {
      // Widths are saved in list order and restored by position, so columns must not be added,
      // removed or moved while zoomed.
      m_zoomWidths.push_back(c->pixelWidth);
      c->pixelWidth = index == m_data->curCol ? m_data->cellArea.Width() - RowHeaderWidth() : 0;
    }
  } else {
    if (static_cast<size_t>(row) < m_data->rowHeights.size())
      m_data->rowHeights[static_cast<size_t>(row)] = m_zoomRowHeight;
    m_data->firstRow = m_zoomFirstRow;
    if (m_zoomHBar) {
      m_hscroll.ShowWindow(SW_SHOW);
      m_data->cellArea.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    }
    if (m_vscroll.m_hWnd && m_vscrollStrip) m_vscroll.ShowWindow(SW_SHOW);
    size_t i = 0;
    for (CGrColumn* c = m_data->columns.get(); c && i < m_zoomWidths.size(); c = c->next.get(), ++i)
      c->pixelWidth = m_zoomWidths[i];
    m_data->zoomed = 0;
  }
  if (m_textEditor && m_textEditor->m_hWnd) {
    // The editor is made anew for the new rectangle. Text, selection and modify flag are read
    // first and set again, otherwise EndEdit would take typed text for unchanged.
    std::string text = m_textEditor->GetWindowText();
    int s = 0, e = 0;
    m_textEditor->GetSel(s, e);
    LRESULT modify = m_textEditor->SendMessage(EM_GETMODIFY);
    m_textEditor->DestroyWindow();
    m_textEditor = std::make_unique<CZellEdit>();
    RECT r;
    GetCellRect(m_data->curCol, row, &r);
    m_textEditor->CreateOverCell(this, r, *m_currentCell, *column, m_data->GetCellFont(m_currentCell), text);
    m_textEditor->SetSel(s, e);
    m_textEditor->SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modify));
    m_textEditor->SetFocus();
  }
  if (m_header) m_header->SyncItemWidths();
  PlaceWindows();
  Invalidate(FALSE);
  BOOL zoomed = m_data->zoomed;
  Notify(GN_ZOOM, 1, m_data->curCol, row, &zoomed);
}

// ---- flags

BOOL CMvkGridCtrl::SetCellFlags(int col, int row, uint32_t flags) {
  // A negative row means the whole column: its own flags and those of the cells already made.
  // Entries without a cell are null and are passed over.
  CGrColumn* c = m_data->Column(col);
  if (!c) return FALSE;
  if (row < 0) {
    c->flags |= flags;
    for (auto& cell : c->cells)
      if (cell) cell->flags |= flags;
  } else {
    CGrCell* cell = c->GetCell(row);
    if (!cell) return FALSE;
    cell->flags |= flags;
    // A disabled cell must not go on offering a drop-down or act as merely read-only.
    if (flags & GF_DISABLED) cell->flags &= ~static_cast<uint32_t>(GF_DROPDOWN | GF_LISTEDITOR | GF_READONLY);
  }
  // Keeps PersistLayout from saving visibility that was set by code.
  if (flags & GF_HIDDEN) m_data->layoutDirty = true;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CMvkGridCtrl::ClearCellFlags(int col, int row, uint32_t flags) {
  CGrColumn* c = m_data->Column(col);
  if (!c) return FALSE;
  if (row < 0) {
    c->flags &= ~flags;
    for (auto& cell : c->cells)
      if (cell) cell->flags &= ~flags;
    // Enabling a whole column ends the row selection, and the selected row becomes the current
    // one.
    if ((flags & GF_DISABLED) && m_selectedRow >= 0) {
      m_data->curRow = m_selectedRow;
      InvalidateRow(m_selectedRow);
      m_selectedRow = -1;
    }
  } else {
    CGrCell* cell = c->GetCell(row);
    if (!cell) return FALSE;
    cell->flags &= ~flags;
  }
  if (flags & GF_HIDDEN) m_data->layoutDirty = true;
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

// Row -1 stands for the whole column. When disabling, a cell takes the kind of lock its column
// has: read-only in a read-only column, otherwise disabled.
BOOL CMvkGridCtrl::EnableCells(int col, int row, BOOL enable) {
  CGrColumn* c = m_data->Column(col);
  if (!c) return FALSE;
  auto apply = [&](CGrCell* cell) {
    if (enable)
      cell->flags &= ~static_cast<uint32_t>(GF_DISABLED | GF_READONLY);
    else
      cell->flags |=
          (c->flags & (GF_DISABLED | GF_READONLY)) ? (c->flags & (GF_DISABLED | GF_READONLY)) : GF_DISABLED;
  };
  bool hitCurrent = false;
  if (row == -1) {
    // The column is changed before its cells, because apply reads the column's flags to choose the
    // lock.
    if (enable)
      c->flags &= ~static_cast<uint32_t>(GF_DISABLED | GF_READONLY);
    else
      c->flags |= (c->flags & (GF_DISABLED | GF_READONLY)) ? 0u : static_cast<uint32_t>(GF_DISABLED);
    for (auto& cell : c->cells)
      if (cell) {
        apply(cell.get());
        if (cell.get() == m_currentCell) hitCurrent = true;
      }
  } else {
    CGrCell* cell = c->GetCell(row);
    if (!cell) return FALSE;
    apply(cell);
    hitCurrent = cell == m_currentCell;
  }
  if (!enable && hitCurrent && (m_textEditor || m_listEditor || m_dateEditor)) {
    // An editor must not stay open over a locked cell. If the text editor is still there
    // afterwards, the end was refused and the current cell is left as it is.
    EndEdit();
    if (!m_textEditor) SetCurCell(m_data->curCol, m_data->curRow);
  }
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

// ---- rows

void CMvkGridCtrl::SetRowCountInternal(int n) {
  // Sets the count and pulls back everything that points past the new end. With n = 0 the current
  // row, current column and selected row become -1, which means none. Columns keep their cells;
  // RefreshRows and DeleteRow remove those themselves.
  n = std::max(n, 0);
  int old = m_data->rowCount;
  m_data->rowCount = n;
  if (m_data->curRow >= n) {
    m_data->curRow = n - 1;
    if (n == 0) m_data->curCol = -1;
    // Cancelled rather than ended, as the row the value belonged to is gone.
    CancelEdit();
  }
  if (m_endRow >= n || m_anchorRow >= n) ClearBlock();
  if (m_data->firstRow >= n) m_data->firstRow = std::max(n - 1, 0);
  if (m_selectedRow >= n) m_selectedRow = n - 1;
  // These arrays are only ever cut here. Rows past their end have default values, so growing the
  // grid costs no memory.
  if (static_cast<int>(m_data->rowLevels.size()) > n) m_data->rowLevels.resize(static_cast<size_t>(n));
  if (static_cast<int>(m_data->rowHeights.size()) > n) m_data->rowHeights.resize(static_cast<size_t>(n));
  UpdateVScrollBar();
  if (old != n && m_hWnd) Invalidate(FALSE);
}

// Finds the number of rows by probing the first column and halving the interval. This relies on
// the data having no gaps: if a row exists, so do all before it. False means that it could not
// count, for want of columns or because a fetch is running.
bool CMvkGridCtrl::CountRows() {
  CGrColumn* first = m_data->columns.get();
  if (!first) return false;
  // Probes go into this cell, so no real cells are made for the rows tried.
  CGrCell scratch;
  CGrCell* model = first->GetCell(0);
  scratch.kind = model ? model->kind : first->type;
  auto exists = [&](int row) {
    if (row < 0) return false;
    // Set again for each probe, as the owner may have changed the cell during the last one.
    scratch.kind = model ? model->kind : first->type;
    int saved = m_data->rowCount;
    m_data->rowCount = -1;  // a probe cuts nothing
    int answer = m_data->FetchValue(0, row, &scratch);
    // A refused fetch writes its row number into rowCount, so the saved count has to be put back.
    m_data->rowCount = saved;
    scratch.ClearValue();
    return answer != 0;
  };
  int count;
  // Within a fetch, FetchValue answers -1 for every row, which would look as if each of them
  // existed.
  if (m_data->fetchDepth > 0) return false;
  if (!exists(0)) {
    count = 0;
  } else {
    int known = m_data->rowCount;
    // If the known count is still right, two more probes confirm it and the search is skipped.
    if (known > 0 && exists(known - 1) && !exists(known)) return true;
    long long lower = 0, upper;
    if (exists(32)) {
      lower = 32;
      upper = 65000;
      // Doubling stops at the most rows a grid holds.
      while (upper < kMaxGridRows && exists(static_cast<int>(upper))) {
        lower = upper;
        upper = std::min<long long>(upper * 2, kMaxGridRows);
      }
    } else {
      upper = 32;
    }
    // Row lower exists; row upper does not, or is the grid's limit. With 20 rows the search starts
    // at 0 and 32 and probes 16, 24, 20 and 18, leaving 18 and 20. The last step finds row 19 and
    // sets the count to 20.
    for (;;) {
      if (upper - lower <= 2) {
        count = static_cast<int>(lower) + 1;
        for (int k = 1; k <= 2 && lower + k < upper; ++k)
          if (exists(static_cast<int>(lower + k))) count = static_cast<int>(lower + k) + 1;
        break;
      }
      long long middle = (lower + upper) / 2;
      if (exists(static_cast<int>(middle))) {
        if (middle == lower) {
          count = static_cast<int>(lower) + 1;
          break;
        }
        lower = middle;
      } else {
        upper = middle;
      }
    }
  }
  if (count != m_data->rowCount) {
    SetRowCountInternal(count);  // cells are made when a row is needed
  }
  return true;
}

// Goes down the rows from the top, fetching stale cells and rows past the known count, until the
// owner refuses one. That row's number is the new count.
void CMvkGridCtrl::RefreshRows() {
  int row = 0;
  bool reopen = false;
  int c0 = m_data->curCol, r0 = m_data->curRow;
  for (;; ++row) {
    bool any = false, refused = false;
    int index = 0;
    for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get(), ++index) {
      CGrCell* cell = c->GetCell(row);
      if (!cell) {
        refused = true;
        break;
      }
      if ((cell->flags & GF_STALE) || m_data->rowCount < 0 || row >= m_data->rowCount) {
        // The fetch replaces the cell's value, so an editor open over it is closed first and
        // opened again at the end.
        if (cell == m_currentCell) {
          CancelEdit();
          reopen = true;
        }
        int saved = m_data->rowCount;
        // FetchValue would cut the count at a refusal, but it is needed unchanged for the tests in
        // this loop.
        m_data->rowCount = -1;
        int answer = m_data->FetchValue(index, row, cell);
        m_data->rowCount = saved;
        if (answer == 0) {
          refused = true;
          break;
        }
        any = true;
      }
    }
    // Past the known count each cell is fetched, so a row there with nothing fetched means a grid
    // without columns. The fixed limit ends the loop if the owner never refuses.
    if (refused || (!any && m_data->rowCount >= 0 && row >= m_data->rowCount) || row > 50000000) break;
  }
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get())
    if (static_cast<int>(c->cells.size()) > row) c->SetCellCount(row);
  SetRowCountInternal(row);
  if (reopen) EditCell(c0, r0);
}

// Inserts one row if the owner agrees. A handler that inserts again during the notice gets FALSE.
BOOL CMvkGridCtrl::InsertRow(int row) {
  if (g_insertingRow || m_data->rowCount >= kMaxGridRows) return FALSE;
  ClearBlock();
  // The open edit must end first, because the rows below are about to move and its position would
  // no longer fit.
  if (!EndEdit()) return FALSE;
  if (row < 0) row = 0;
  g_insertingRow = true;
  bool was = m_data->entering;
  m_data->entering = true;
  // Starts as a refusal, so no row appears unless the owner sets an answer.
  int answer = 0;
  Notify(GN_INSERTROW, 0, row, 0, nullptr, 0, &answer);
  m_data->entering = was;
  g_insertingRow = false;
  if (answer == 0) return FALSE;
  // Read after the notice, so a count changed by the owner is respected; an unknown count is taken
  // as 0. A row past the end is appended.
  int count = std::max(m_data->rowCount, 0);
  row = std::min(row, count);
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) {
    // Cells are made on demand, so a short column is first filled up to the row, or the new cell
    // would land at the wrong index.
    if (static_cast<int>(c->cells.size()) < row) c->SetCellCount(row);
    c->InsertCell(row);
  }
  // If an array ends before this row, the rows from there on have default values and there is
  // nothing to shift.
  if (static_cast<size_t>(row) <= m_data->rowLevels.size())
    m_data->rowLevels.insert(m_data->rowLevels.begin() + row, 0);
  if (static_cast<size_t>(row) <= m_data->rowHeights.size())
    m_data->rowHeights.insert(m_data->rowHeights.begin() + row, DefaultRowHeight());
  m_data->rowCount = count + 1;
  RECT r;
  GetCellRect(m_data->firstCol, row, &r);
  // If less than a default row is left below the new one, the grid scrolls by one. With the area
  // ending at 300, a row ending at 290 and a default height of 18, the 10 pixels left are too few.
  if (m_data->cellArea.bottom - r.bottom < DefaultRowHeight() && row >= m_data->firstRow && r.bottom > 0)
    ++m_data->firstRow;
  RedrawCells(-1, row);
  UpdateVScrollBar();
  Invalidate(FALSE);
  return TRUE;
}

BOOL CMvkGridCtrl::DeleteRow(int row) {
  // Typed text is dropped, even if the owner then refuses to delete the row.
  CancelEdit();
  if (row < 0 || row >= m_data->rowCount) return FALSE;
  // The row number goes first and the count of rows second. On refusal the editor is opened again
  // over the current cell, with its stored value.
  if (m_data->NotifyDeleteRows(row, 1) == 0) {
    RedrawCells(-1, row);
    CGrColumn* c = m_data->Column(m_data->curCol);
    CGrCell* cell = c ? c->GetCell(m_data->curRow) : nullptr;
    if (cell && (!(cell->flags & GF_STALE) || FetchCell(m_data->curCol, m_data->curRow, cell)))
      EditCell(m_data->curCol, m_data->curRow);
    return FALSE;
  }
  for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) c->RemoveCells(row, 1);
  if (static_cast<size_t>(row) < m_data->rowLevels.size())
    m_data->rowLevels.erase(m_data->rowLevels.begin() + row);
  if (static_cast<size_t>(row) < m_data->rowHeights.size())
    m_data->rowHeights.erase(m_data->rowHeights.begin() + row);
  // Must follow the removals above. Done earlier, it would cut the last height and level, and the
  // erase would then take a second entry.
  SetRowCountInternal(m_data->rowCount - 1);
  // An empty grid has nothing to focus, so the parent is told to move on to the next control.
  if (m_data->rowCount == 0)
    if (HWND parent = ui::GetParent(m_hWnd)) ui::SendMessage(parent, WM_NEXTDLGCTL, 0, 0);
  // Pull rows back while those from the first visible row do not fill the area.
  while (m_data->firstRow > 0) {
    // Adds the heights from one row above the first visible row to the end and scrolls back while
    // they fit. With an area of 100, 8 rows of 20 and first row 5, the sums are 80, 100 and 120,
    // so the first row becomes 3.
    long long h = 0;
    for (int r = m_data->firstRow - 1; r < m_data->rowCount; ++r) h += RowHeight(r);
    if (h > m_data->cellArea.Height()) break;
    --m_data->firstRow;
  }
  UpdateVScrollBar();
  Invalidate(FALSE);
  return TRUE;
}

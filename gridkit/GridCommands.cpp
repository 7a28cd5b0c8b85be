#include "GridCtrl.h"

#include "MarvekLib.h"
#include "os/Clipboard.h"
#include "os/CodePage.h"
#include "ui/Defs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef GRIDKIT_VERSION_MAJOR
#define GRIDKIT_VERSION_MAJOR 8
#define GRIDKIT_VERSION_MINOR 0
#endif
#ifndef GRIDKIT_BUILD_DATE
#define GRIDKIT_BUILD_DATE ""
#define GRIDKIT_BUILD_TIME ""
#endif

using namespace ui;

namespace {

constexpr char kRecordSeparator[] = "<\xC2\xAE>";  // "<®>"

}  // namespace

UINT CMvkGridCtrl::SetClipboardFormat(const char* name) {
  UINT id = os::RegisterClipboardFormat(name ? name : "");
  if (id) m_clipboardFormat = id;
  return id;
}

bool CMvkGridCtrl::Copy() {
  if (m_anchorCol < 0 || m_anchorRow < 0) return false;
  int c0 = std::min(m_anchorCol, m_endCol), c1 = std::max(m_anchorCol, m_endCol);
  int r0 = std::min(m_anchorRow, m_endRow), r1 = std::max(m_anchorRow, m_endRow);
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  bool custom = m_clipboardFormat != os::CF_TEXT && m_clipboardFormat != os::CF_UNICODETEXT;
  std::string text;
  if (custom) {
    for (int r = r0; r <= r1; ++r) {
      char* record = nullptr;
      int answer = 0;
      Notify(GN_COPYRECORD, 0, c0, r, &record, 0, &answer);
      if (record) {
        text += record;
        text += kRecordSeparator;
        std::free(record);
      }
      if (answer == 0) break;
    }
    // No row gave a record: nothing is copied, so a cut deletes nothing either.
    if (text.empty()) return false;
  } else {
    for (int r = r0; r <= r1 && r < std::max(m_data->rowCount, 0); ++r) {
      bool first = true;
      for (int c = c0; c <= c1; ++c) {
        CGrColumn* column = m_data->Column(c);
        if (!column) break;
        if (column->flags & GF_HIDDEN) continue;
        CGrCell* cell = column->GetCell(r);
        if ((cell->flags & GF_STALE) && m_data->fetchDepth == 0) FetchCell(c, r, cell);
        if (!first) text += '\t';
        first = false;
        // The text painted for the value, by the same formatter.
        switch (cell->kind) {
          case GK_INT:
          case GK_UINT:
          case GK_REAL:
          case GK_TEXT:
          case GK_TEXTREF:
          case GK_CHECK:
          case GK_CHECK2: {
            std::string value;
            cell->GetValueText(*column, value);
            text += value;
            break;
          }
          default:
            break;
        }
      }
      text += "\r\n";
    }
  }
  if (!os::OpenClipboard(this)) return false;
  os::EmptyClipboard();
  os::SetClipboardData(custom ? m_clipboardFormat : os::CF_UNICODETEXT, os::ToUnicodeTextData(text));
  os::CloseClipboard();
  return true;
}

bool CMvkGridCtrl::Paste() {
  int startCol = m_anchorCol >= 0 ? 0 : std::max(m_data->curCol, 0);
  int startRow = m_anchorRow >= 0 ? m_anchorRow : m_data->curRow;
  if (startRow < 0) startRow = 0;
  bool hadBlock = m_anchorRow >= 0;
  int blockLast = std::max(m_anchorRow, m_endRow);
  UINT format = 0;
  if (!os::OpenClipboard(this)) return false;
  // Text is read as 16-bit characters, so of the text formats CF_UNICODETEXT comes first; CF_TEXT
  // (8-bit, code page 1252) only when nothing else is there.
  bool textFormat = m_clipboardFormat == os::CF_TEXT || m_clipboardFormat == os::CF_UNICODETEXT;
  if (!textFormat &&
      (os::IsClipboardFormatAvailable(m_clipboardFormat) || os::GetClipboardData(m_clipboardFormat)))
    format = m_clipboardFormat;
  else if (os::IsClipboardFormatAvailable(os::CF_UNICODETEXT))
    format = os::CF_UNICODETEXT;
  else if (textFormat && os::IsClipboardFormatAvailable(os::CF_TEXT))
    format = os::CF_TEXT;
  if (!format) {
    os::CloseClipboard();
    return false;
  }
  std::string bytes = os::GetClipboardData(format).value_or(std::string());
  os::CloseClipboard();
  if (!EndEdit()) CancelEdit();
  ClearBlock();
  std::string text = format == os::CF_TEXT ? os::ToUtf8(bytes.substr(0, bytes.find('\0')), 1252)
                                           : os::FromUnicodeTextData(bytes);
  bool custom = format != os::CF_TEXT && format != os::CF_UNICODETEXT;
  int row = startRow;
  if (!custom) {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? text.size() : end + 1;
      while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
      if (hadBlock && row > blockLast) break;
      if (row >= std::max(m_data->rowCount, 0) && !InsertRow(std::max(m_data->rowCount, 0))) {
        ++row;
        continue;
      }
      int col = startCol;
      size_t fieldStart = 0;
      while (fieldStart <= line.size() && !line.empty()) {
        size_t tab = line.find('\t', fieldStart);
        std::string field =
            line.substr(fieldStart, tab == std::string::npos ? std::string::npos : tab - fieldStart);
        fieldStart = tab == std::string::npos ? line.size() + 1 : tab + 1;
        CGrColumn* column = m_data->Column(col);
        while (column && (column->flags & GF_HIDDEN)) column = m_data->Column(++col);
        if (!column) break;
        CGrCell* cell = column->GetCell(row);
        cell->flags &= ~static_cast<uint32_t>(GF_STALE);
        switch (cell->kind) {
          case GK_INT:
          case GK_UINT:
          case GK_CHECK:
          case GK_CHECK2: {
            errno = 0;
            long v = std::strtol(field.c_str(), nullptr, 10);
            cell->value.time = 0;
            cell->value.i = static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
            m_data->NotifyValueChanging(col, row, cell->kind, &cell->value);
            break;
          }
          case GK_REAL: {
            std::string f = field;
            if (size_t comma = f.find(','); comma != std::string::npos) f[comma] = '.';
            cell->value.d = std::strtod(f.c_str(), nullptr);
            m_data->NotifyValueChanging(col, row, cell->kind, &cell->value);
            break;
          }
          case GK_TEXT: {
            cell->ClearValue();
            cell->value.text = static_cast<char*>(std::malloc(field.size() + 1));
            if (cell->value.text) std::memcpy(cell->value.text, field.c_str(), field.size() + 1);
            m_data->NotifyValueChanging(col, row, cell->kind, &cell->value);
            break;
          }
          default:
            break;
        }
        ++col;
      }
      ++row;
    }
  } else {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(kRecordSeparator, start);
      std::string record = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? text.size() : end + std::strlen(kRecordSeparator);
      if (!InsertRow(row)) continue;
      int answer = 0;
      Notify(GN_PASTERECORD, 0, 1, row, record.data(), 0, &answer);
      RedrawCells(-1, row);
      if (answer == 0) break;
      ++row;
    }
  }
  Invalidate(FALSE);
  SetCurCell(startCol, startRow);
  return true;
}

bool CMvkGridCtrl::DeleteBlock() {
  CancelEdit();
  if (m_anchorRow < 0) return false;
  int c0 = std::max(std::min(m_anchorCol, m_endCol), 0), c1 = std::max(m_anchorCol, m_endCol);
  int r0 = std::max(std::min(m_anchorRow, m_endRow), 0), r1 = std::max(m_anchorRow, m_endRow);
  r1 = std::min(r1, m_data->rowCount - 1);
  int last = m_data->ColumnCount() - 1;
  if (r1 >= r0) {
    if (c0 != 0 || c1 < last) {
      for (int c = c0; c <= c1; ++c) {
        CGrColumn* column = m_data->Column(c);
        if (!column) break;
        for (int r = r0; r <= r1; ++r) {
          CGrCell* cell = column->GetCell(r);
          if (!(cell->flags & GF_MARKED)) break;
          if (cell->flags & (GF_DISABLED | GF_READONLY)) continue;
          CGrCellValue cleared;
          cleared.time = 0;
          char empty[1] = {0};
          if (cell->kind == GK_TEXT || cell->kind == GK_TEXTREF) cleared.text = empty;
          if (m_data->NotifyValueChanging(c, r, cell->kind, &cleared) != 0) {
            cell->ClearValue();
            cell->value.time = 0;
          }
        }
      }
    } else if (m_deleteRowsAtOnce) {
      int count = r1 - r0 + 1;
      if (m_data->NotifyDeleteRows(r0, count) != 0) {
        for (CGrColumn* c = m_data->columns.get(); c; c = c->next.get()) c->RemoveCells(r0, count);
        if (static_cast<int>(m_data->rowHeights.size()) > r0)
          m_data->rowHeights.erase(
              m_data->rowHeights.begin() + r0,
              m_data->rowHeights.begin() +
                  std::min<int>(r0 + count, static_cast<int>(m_data->rowHeights.size())));
        if (static_cast<int>(m_data->rowLevels.size()) > r0)
          m_data->rowLevels.erase(m_data->rowLevels.begin() + r0,
                                  m_data->rowLevels.begin() +
                                      std::min<int>(r0 + count, static_cast<int>(m_data->rowLevels.size())));
        SetRowCountInternal(m_data->rowCount - count);
      }
    } else {
      for (int k = r0; k <= r1; ++k)
        if (!DeleteRow(r0)) break;
    }
  }
  Invalidate(FALSE);
  ClearBlock();
  return true;
}

void CMvkGridCtrl::OnContextMenu(POINT screen) {
  POINT p = screen;
  ScreenToClient(&p);
  int left = RowHeaderWidth() - HScrollPos();
  bool rowHeader = p.x < left;
  int col = -1, row = -1;
  HitTest(p, &col, &row);
  if (m_menu.m_hMenu) {
    DestroyMenu(m_menu.m_hMenu);
    m_menu.m_hMenu = nullptr;
  }
  // Caller menus come from menu resources, which the resource modules here do not carry: an empty
  // popup stands in for them.
  m_menu.m_hMenu = CreatePopupMenu();
  HMENU menu = m_menu.m_hMenu;
  if (m_blockAndClipboard) {
    bool own = GetMenuItemCount(menu) > 0;
    InsertMenu(menu, 0, MF_BYPOSITION | MF_STRING, ID_EDIT_CUT, getLangText("@menu@Ausschneiden"));
    InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, ID_EDIT_COPY, getLangText("@menu@Kopieren"));
    InsertMenu(menu, 2, MF_BYPOSITION | MF_STRING, ID_EDIT_PASTE, getLangText("@menu@Einfügen"));
    if (own) InsertMenu(menu, 3, MF_BYPOSITION | MF_SEPARATOR, 0, "");
  }
  int answer = 0;
  Notify(GN_CONTEXTMENU, 0, col, row, &m_menu, 0, &answer);
  if (answer == 0 || GetMenuItemCount(menu) == 0) return;
  m_menuTracking = true;
  HWND owner = rowHeader ? m_hWnd : ui::GetParent(m_hWnd);
  UINT command = TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x - 8,
                                screen.y - 8, owner);
  m_menuTracking = false;
  switch (command) {
    case 0:
      break;
    case ID_EDIT_CUT:
      if (m_textEditor)
        m_textEditor->SendMessage(WM_CUT);
      else if (Copy())
        DeleteBlock();
      break;
    case ID_EDIT_COPY:
      if (m_textEditor)
        m_textEditor->SendMessage(WM_COPY);
      else
        Copy();
      break;
    case ID_EDIT_PASTE:
      if (m_textEditor)
        m_textEditor->SendMessage(WM_PASTE);
      else
        Paste();
      break;
    default:
      if (HWND parent = ui::GetParent(m_hWnd)) ui::PostMessage(parent, WM_COMMAND, command, 0);
      break;
  }
}

BOOL CMvkGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  WORD code = HIWORD(wParam);
  if (id == CZellEdit::kControlId && (code == EN_CHANGE || code == EN_UPDATE)) {
    if (m_textEditor && m_textEditor->m_hWnd) {
      m_textEditor->OnTextUpdate();
      PlaceTextEditor();
    }
    return TRUE;
  }
  if (id == CZellEdit::kControlId && code == LBN_SELCHANGE) return TRUE;
  if (m_menu.m_hMenu && id != 0) {
    DestroyMenu(m_menu.m_hMenu);
    m_menu.m_hMenu = nullptr;
  }
  if (m_textEditor && m_textEditor->m_hWnd && m_textEditor->OnCmdMsg(id, code)) return TRUE;
  switch (id) {
    case kGridCmdDropDown: {
      CGrColumn* c = m_data->Column(m_data->curCol);
      CGrCell* cell = c ? c->GetCell(std::max(m_data->curRow, 0)) : nullptr;
      if (cell) OpenDropDown(c, cell);
      return TRUE;
    }
    case kGridCmdZoom:
      ToggleZoom();
      return TRUE;
    case kGridCmdRecount:
      if (m_data->layoutDirty) RecalcLayout();
      if (IsWindowVisible()) CountRows();
      m_recount = false;
      return TRUE;
    case kGridCmdSelectRow:
      SetCurRow(static_cast<int>(lParam));
      return TRUE;
    case kGridCmdReenter:
      SetCurCell(m_data->curCol, m_data->curRow);
      return TRUE;
    case kGridCmdCut:
    case ID_EDIT_CUT:
      if (Copy()) DeleteBlock();
      return TRUE;
    case kGridCmdCopy:
    case ID_EDIT_COPY:
      Copy();
      return TRUE;
    case kGridCmdPaste:
      Paste();
      return TRUE;
    case kGridCmdPasteChecked:
    case ID_EDIT_PASTE:
      if (m_blockAndClipboard) Paste();
      return TRUE;
    case kGridCmdInsertRow:
      InsertRow(std::max(m_data->curRow, 0));
      return TRUE;
    case kGridCmdDeleteRow: {
      int row = m_data->curRow;
      if (row >= 0 && DeleteRow(row) && m_data->rowCount > 0)
        SetCurCell(0, std::min(row, m_data->rowCount - 1));
      return TRUE;
    }
    case CGrButton::kEditorId:
      RecalcLayout();
      return TRUE;
    default:
      break;
  }
  if (id >= kFirstColumnCommand && id <= kLastColumnCommand) {
    CGrColumn* c = m_data->Column(static_cast<int>(id - kFirstColumnCommand));
    if (!c) return TRUE;
    if (m_data->zoomed)
      ToggleZoom();
    else
      EndEdit();
    c->flags ^= GF_HIDDEN;
    for (CGrColumn* k = m_data->columns.get(); k; k = k->next.get()) k->width = k->defaultWidth;
    RecalcLayout();
    return TRUE;
  }
  if (HWND parent = ui::GetParent(m_hWnd)) ui::SendMessage(parent, WM_COMMAND, wParam, lParam);
  return TRUE;
}

std::string FormatVersionText(int major, int minor, const char* date, const char* time) {
  std::string d = date ? date : "";
  static const char kEnglish[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  static const char* const kGerman[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                        "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  if (d.size() >= 3)
    for (int m = 0; m < 12; ++m)
      if (d.compare(0, 3, kEnglish + m * 3, 3) == 0) {
        d = kGerman[m] + d.substr(3);
        break;
      }
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "Gridkit80 Version %d.%d vom %s (%s)\r\n", major, minor, d.c_str(),
                time ? time : "");
  return buffer;
}

std::string GetVersionText() {
  static const std::string text = std::strlen(GRIDKIT_BUILD_DATE) == 0
                                      ? std::string()
                                      : FormatVersionText(GRIDKIT_VERSION_MAJOR, GRIDKIT_VERSION_MINOR,
                                                          GRIDKIT_BUILD_DATE, GRIDKIT_BUILD_TIME);
  return text;
}

#include "GridColor.h"
#include "GridCtrl.h"

#include "os/Clock.h"
#include "ui/Defs.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace ui;

namespace {

COLORREF Mix(COLORREF a, COLORREF b, int percentA) {
  auto ch = [&](int x, int y) { return (x * percentA + y * (100 - percentA)) / 100; };
  return RGB(ch(gfx::GetRValue(a), gfx::GetRValue(b)), ch(gfx::GetGValue(a), gfx::GetGValue(b)),
             ch(gfx::GetBValue(a), gfx::GetBValue(b)));
}

// The current selection tint: highlight mixed 3:7 into the window colour, darkened by 30/255.
COLORREF SelectionTint() {
  COLORREF w = GetSysColor(COLOR_WINDOW), h = GetSysColor(COLOR_HIGHLIGHT);
  auto mix = [](int a, int b) { return (a * 7 + b * 3) / 10 * 225 / 255; };
  return RGB(mix(gfx::GetRValue(w), gfx::GetRValue(h)), mix(gfx::GetGValue(w), gfx::GetGValue(h)),
             mix(gfx::GetBValue(w), gfx::GetBValue(h)));
}

void Line(gfx::DC& g, int x0, int y0, int x1, int y1) {
  g.MoveTo(x0, y0);
  g.LineTo(x1, y1);
}

// Vertical gradient from `top` to `bottom` colour.
void FillGradient(gfx::DC& g, const RECT& r, COLORREF top, COLORREF bottom) {
  int h = std::max<int>(r.Height(), 1);
  for (int y = r.top; y < r.bottom; ++y) {
    int p = 100 - (y - r.top) * 100 / h;
    g.FillSolidRect({r.left, y, r.right, y + 1}, Mix(top, bottom, p));
  }
}

void DrawButtonFace(gfx::DC& g, const RECT& cell, bool pressed, COLORREF face, COLORREF shadow) {
  g.FillSolidRect(cell, pressed ? shadow : face);
  RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  if (inner.Width() > 0 && inner.Height() > 0)
    FillGradient(g, inner, pressed ? face : shadow, pressed ? shadow : face);
}

}  // namespace

void CMvkGridCtrl::OnPaint(CDC* dc) {
  if (m_data->layoutDirty && !m_data->zoomed) RecalcLayout();
  if (m_data->rowCount <= 0 && m_data->fetchDepth == 0 && m_data->columns) CountRows();
  RECT client;
  GetClientRect(&client);
  if (client.Width() <= 0 || client.Height() <= 0 || !dc || !dc->gfx()) return;
  // Everything goes into one off-screen image, copied to the target at the end.
  std::unique_ptr<gfx::DC> image = gfx::DC::CreateImage(client.Width(), client.Height());
  CDC memory(image.get());
  Draw(&memory);
  dc->gfx()->BitBlt(0, 0, client.Width(), client.Height(), image.get(), 0, 0, gfx::SRCCOPY);
}

void CMvkGridCtrl::Draw(CDC* dc) {
  gfx::DC& g = *dc->gfx();
  RECT client;
  GetClientRect(&client);
  g.SaveDC();
  g.IntersectClipRect(client.left, client.top, client.right, client.bottom);
  COLORREF face = GetGridButtonFace();
  g.FillSolidRect({0, 0, client.right, m_data->cellArea.top}, face);
  if (m_vscrollStrip) g.FillSolidRect({m_data->cellArea.right, 0, client.right, client.bottom}, face);
  g.SetBkMode(gfx::TRANSPARENT);
  DrawGridLines(dc);
  DrawCells(dc);
  if (m_menuButton && m_menuButtonWnd && m_menuButtonWnd->IsWindowVisible()) {
    RECT r;
    m_menuButtonWnd->GetWindowRect(&r);
    ScreenToClient(&r);
    m_menuButton->OnDraw(dc, r);
  }
  g.RestoreDC(-1);
}

void CMvkGridCtrl::DrawGridLines(CDC* dc) {
  gfx::DC& g = *dc->gfx();
  const RECT& area = m_data->cellArea;
  COLORREF shadow = GetGridButtonShadow();
  g.FillSolidRect(area, GetSysColor(COLOR_BTNFACE));
  int left = RowHeaderWidth() - HScrollPos();
  if (m_data->rowCount <= 0 && !m_emptyText.empty()) {
    CFont big;
    gfx::LOGFONT lf;
    m_data->fonts[CGridData::kNormal].GetLogFont(&lf);
    lf.lfHeight *= 2;
    big.CreateFontIndirect(&lf);
    dc->SelectObject(&big);
    dc->SetTextColor(shadow);
    RECT r{left, area.top + area.Height() / 3, area.right, area.bottom};
    dc->DrawText(m_emptyText, &r, gfx::DT_CENTER | gfx::DT_VCENTER | gfx::DT_NOCLIP);
    dc->SelectFont(m_data->fonts[CGridData::kNormal].m_hObject);
  }
  gfx::Pen pen(gfx::PS_SOLID, 1, shadow);
  const gfx::Pen* old = g.SelectObject(&pen);
  int x = left - 1;
  Line(g, x, m_data->headerHeight, x, area.bottom);
  int lastX = x;
  int n = m_data->ColumnCount();
  for (int c = m_data->firstCol; c < n && x < area.right; ++c) {
    int w = ColumnPixelWidth(c);
    if (w == 0) continue;
    x += w;
    Line(g, x, m_data->headerHeight, x, area.bottom);
    lastX = x;
  }
  if (lastX + 1 < area.right)
    g.FillSolidRect({lastX + 1, area.top, area.right, area.bottom}, GetGridButtonFace());
  int y = area.top - 1;
  for (int r = m_data->firstRow; y < area.bottom; ++r) {
    y += (m_data->rowCount >= 0 && r >= m_data->rowCount) ? DefaultRowHeight() : RowHeight(r);
    if (y >= area.bottom) break;
    Line(g, left, y, lastX + 1, y);
    if (r > m_data->firstRow + 100000) break;
  }
  g.SelectObject(old);
}

void CMvkGridCtrl::DrawTextLine(CDC* dc, CGrCell* cell, const std::string& text, const RECT& rect,
                                int align) {
  gfx::DC& g = *dc->gfx();
  int width = g.GetTextExtent(text).cx;
  int available = rect.Width();
  if (width <= available - 1 || text.empty()) {
    int x = align == 2   ? rect.right - width - 1
            : align == 1 ? rect.left + (available - width) / 2
                         : rect.left + 1;
    g.ExtTextOut(x, rect.top + 1, gfx::ETO_CLIPPED, &rect, text);
    if (cell) cell->clipped = 0;
    return;
  }
  // Shorten from the end with "..." until it fits; drawn from the left edge. The last characters give
  // way to the dots (two characters become one and ".", three one and ".."); the longest fitting
  // head is found by halving, so long texts cost few measurements.
  std::vector<size_t> starts;  // byte offset of each character
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    starts.push_back(i);
    i += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  }
  auto candidate = [&](size_t keep) {  // keep = characters left before the replacement
    if (keep >= 3) return text.substr(0, starts[keep - 2]) + "...";
    if (keep == 2) return text.substr(0, starts[1]) + "..";
    return text.substr(0, starts.size() > 1 ? starts[1] : text.size()) + ".";
  };
  size_t lo = 1, hi = starts.size() - 1;  // candidate(hi) is the first one tried
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (g.GetTextExtent(candidate(mid)).cx <= available)
      lo = mid;
    else
      hi = mid - 1;
  }
  std::string shown = candidate(std::max<size_t>(lo, 1));
  g.ExtTextOut(rect.left, rect.top + 1, gfx::ETO_CLIPPED, &rect, shown);
  if (cell) cell->clipped = 1;
}

void CMvkGridCtrl::DrawCell(CDC* dc, CGrColumn* column, CGrCell* cell, int col, int row,
                            const RECT& cellRect) {
  gfx::DC& g = *dc->gfx();
  uint32_t flags = cell->flags | (column->flags & (GF_HIDDEN | GF_SEPARATOR));
  bool gridEnabled = IsWindowEnabled() != FALSE;
  bool disabled = (flags & GF_DISABLED) != 0, readOnly = (flags & GF_READONLY) != 0;
  COLORREF text = m_data->colors[4], back = m_data->colors[0];
  if (gridEnabled) {
    if (flags & GF_LINK) {
      text = RGB(0, 0, 255);
    } else if (!disabled || m_rowMode) {
      if (m_data->useColors) {
        int t = 4 + (cell->textColor & 3), b = cell->backColor & 3;
        text = m_data->colors[static_cast<size_t>(t)];
        back = m_data->colors[static_cast<size_t>(b)];
        if (b == 0 && (m_displayOnly || (!m_rowMode && readOnly))) back = m_readOnlyBack;
      } else if (m_displayOnly || (!m_rowMode && readOnly)) {
        back = m_readOnlyBack;
      }
    } else {
      back = GetGridButtonFace();
    }
  } else {
    text = GetSysColor(COLOR_GRAYTEXT);
  }
  RECT r{cellRect.left, cellRect.top, cellRect.right - 1, cellRect.bottom};  // [x, x+w-1] x [y, y+h-1]
  RECT textRect = r;
  COLORREF face = GetGridButtonFace(), shadow = GetGridButtonShadow();
  bool isCurrent = col == m_data->curCol && row == m_data->curRow;
  // Drop-down or button.
  bool hasButton = !m_displayOnly && !disabled &&
                   ((flags & (GF_DROPDOWN | GF_LISTEDITOR | GF_ELLIPSIS)) || cell->editorKind > 1) &&
                   (!(flags & GF_BUTTONINCURRENT) || isCurrent);
  RECT button{std::max(r.right - 10, r.left), r.top, r.right, r.bottom};
  bool selectedRow = !m_displayOnly && ((m_rowMode && row == m_selectedRow) ||
                                        (!m_rowMode && m_selectedRow >= 0 && row == m_selectedRow));
  // Background.
  if (!(flags & GF_SEPARATOR)) {
    if (selectedRow) {
      g.FillSolidRect(r, SelectionTint());
      gfx::Brush frame(GetSysColor(COLOR_BTNHIGHLIGHT));
      g.FrameRect(r, &frame);
    } else if (readOnly) {
      g.FillSolidRect(r, Mix(back, m_data->selectionFill, 60));
    } else {
      g.FillSolidRect(r, back);
    }
  }
  if (hasButton) {
    bool pressed = m_buttonArmed && isCurrent;
    DrawButtonFace(g, button, pressed, face, shadow);
    gfx::Pen pen(gfx::PS_SOLID, 1, RGB(0, 0, 0));
    const gfx::Pen* old = g.SelectObject(&pen);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    if (flags & GF_ELLIPSIS) {
      for (int i = -1; i <= 1; ++i) Line(g, cx + i * 3 - 1, cy, cx + i * 3 + 1, cy);
    } else {
      Line(g, cx - 3, cy - 1, cx + 3, cy - 1);
      Line(g, cx - 2, cy, cx + 2, cy);
      Line(g, cx, cy + 1, cx + 1, cy + 1);
    }
    g.SelectObject(old);
    textRect.right = button.left;
  }
  // Spin buttons on cells wider than 20 pixels.
  if ((flags & GF_SPIN) && cellRect.Width() > 20) {
    RECT minus{r.left, r.top, r.left + 10, r.bottom}, plus{r.right - 10, r.top, r.right, r.bottom};
    DrawButtonFace(g, minus, m_spinPressed < 0 && isCurrent, face, shadow);
    DrawButtonFace(g, plus, m_spinPressed > 0 && isCurrent, face, shadow);
    gfx::Pen pen(gfx::PS_SOLID, 1, RGB(0, 0, 0));
    const gfx::Pen* old = g.SelectObject(&pen);
    int cy = (r.top + r.bottom) / 2;
    Line(g, minus.left + 2, cy, minus.right - 2, cy);
    Line(g, plus.left + 2, cy, plus.right - 2, cy);
    Line(g, plus.left + 5, cy - 3, plus.left + 5, cy + 4);
    g.SelectObject(old);
    textRect.left = minus.right;
    textRect.right = std::min(textRect.right, plus.left);
  }
  if (isCurrent && HasFocus() && (readOnly || cell->editorKind != 0)) {
    gfx::Brush frame(shadow);
    g.FrameRect({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, &frame);
  }
  // Text.
  g.SaveDC();
  g.IntersectClipRect(textRect.left, textRect.top, textRect.right, textRect.bottom);
  dc->SetTextColor(text);
  int align = (flags & GF_RIGHT) || (column->flags & GF_RIGHT)     ? 2
              : (flags & GF_CENTER) || (column->flags & GF_CENTER) ? 1
                                                                   : 0;
  std::string s;
  if (cell->choices) {
    cell->GetText(*column, s);
    RECT calc = textRect;
    g.DrawText(s, calc, gfx::DT_CALCRECT | gfx::DT_SINGLELINE | gfx::DT_NOPREFIX);
    cell->clipped = calc.Width() > textRect.Width() ? 1 : 0;
    RECT out = textRect;
    g.DrawText(s, out,
               gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX |
                   (align == 2   ? gfx::DT_RIGHT
                    : align == 1 ? gfx::DT_CENTER
                                 : gfx::DT_LEFT));
  } else {
    bool showZero = ((flags | column->flags) & GF_SHOWZERO) != 0;
    switch (cell->kind) {
      case GK_INT:
      case GK_UINT:
        if (cell->object && cell->ImageListCount() > 0) {
          cell->DrawImage(dc, textRect);
        } else {
          cell->GetText(*column, s);
          if (cell->value.i == 0 && !showZero) s = " ";
          DrawTextLine(dc, cell, s, textRect, align);
        }
        break;
      case GK_REAL: {
        cell->GetText(*column, s);
        if (cell->value.d == 0.0 && !showZero) s = " ";
        DrawTextLine(dc, cell, s, textRect, 2);
        break;
      }
      case GK_TEXT:
      case GK_TEXTREF: {
        cell->GetText(*column, s);
        int y = textRect.top;
        size_t start = 0;
        while (start <= s.size()) {
          size_t end = s.find('\r', start);
          size_t lf = s.find('\n', start);
          if (end == std::string::npos || (lf != std::string::npos && lf < end)) end = lf;
          std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
          RECT lr{textRect.left, y, textRect.right, textRect.bottom};
          DrawTextLine(dc, cell, line, lr, align);
          y += g.GetTextExtent(line.empty() ? "G" : line).cy;
          if (end == std::string::npos || y >= textRect.bottom) break;
          start = end + 1;
          if (s[end] == '\r' && start < s.size() && s[start] == '\n') ++start;
        }
        break;
      }
      case GK_CHECK:
      case GK_CHECK2:
        cell->DrawCheck(dc, textRect, isCurrent && m_directEntry, text, shadow);
        break;
      case GK_COLORINDEX: {
        int cy = (textRect.top + textRect.bottom) / 2;
        RECT swatch{textRect.left + 2, cy - 5, textRect.left + 12, cy + 5};
        g.FillSolidRect(swatch, AciToRgb(cell->value.i));
        gfx::Brush black(RGB(0, 0, 0));
        g.FrameRect(swatch, &black);
        DrawTextLine(dc, cell, ColorIndexToText(cell->value.i),
                     {swatch.left + 16, textRect.top, textRect.right, textRect.bottom}, 0);
        break;
      }
      case GK_AMOUNT:
        cell->GetText(*column, s);
        DrawTextLine(dc, cell, s, textRect, 2);
        break;
      case GK_TRUECOLOR:
        if (cell->value.color) {
          int b = m_data->useColors ? (cell->backColor & 3) : 0;
          g.FillSolidRect(textRect, selectedRow ? m_highlightText : m_data->colors[static_cast<size_t>(b)]);
          RECT swatch{textRect.left + 2, textRect.top + 2, textRect.left + 14, textRect.top + 14};
          g.FillSolidRect(swatch, cell->value.color->rgb());
          gfx::Brush black(RGB(0, 0, 0));
          g.FrameRect(swatch, &black);
          DrawTextLine(dc, cell, cell->value.color->nameForDisplay(),
                       {swatch.left + 18, textRect.top, textRect.right, textRect.bottom}, 0);
        }
        break;
      case GK_DATE:
        if (cell->value.time != 0) {
          std::time_t t = static_cast<std::time_t>(cell->value.time);
          std::tm tm{};
          if (localtime_r(&t, &tm)) {
            char buf[32];
            std::strftime(buf, sizeof buf, "%d.%m.%Y", &tm);
            DrawTextLine(dc, cell, buf, textRect, 2);
          }
        }
        break;
      default:
        break;
    }
  }
  g.RestoreDC(-1);
  if (flags & GF_MARKED) g.InvertRect({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
}

void CMvkGridCtrl::DrawCells(CDC* dc) {
  gfx::DC& g = *dc->gfx();
  const RECT& area = m_data->cellArea;
  int left = RowHeaderWidth() - HScrollPos();
  int n = m_data->ColumnCount();
  int y = area.top;
  int row = m_data->firstRow;
  for (; (m_data->rowCount < 0 || row < m_data->rowCount) && y < area.bottom; ++row) {
    int h = RowHeight(row);
    int x = left;
    bool rowGone = false;
    int index = 0;
    for (CGrColumn* c = m_data->columns.get(); c && x < area.right; c = c->next.get(), ++index) {
      if (index < m_data->firstCol) continue;
      int w = ColumnPixelWidth(index);
      if (w == 0) continue;
      CGrCell* cell = c->GetCell(row);
      if (!cell) break;
      dc->SelectFont(m_data->GetCellFont(cell));
      if ((cell->flags & GF_STALE) && m_data->fetchDepth == 0) {
        if (!FetchCell(index, row, cell)) {
          rowGone = true;
          break;
        }
      } else if (cell->flags & GF_STALE) {
        x += w;
        continue;
      }
      DrawCell(dc, c, cell, index, row, {x, y, x + w, y + h - 1});
      x += w;
    }
    if (rowGone) break;
    y += h;
  }
  // A stale row just below the drawn ones tells whether the rows end there.
  if (CGrColumn* first = m_data->columns.get())
    if (row >= 0 && (m_data->rowCount < 0 || row < m_data->rowCount) &&
        row < static_cast<int>(first->cells.size()))
      if (CGrCell* cell = first->cells[static_cast<size_t>(row)].get();
          cell && (cell->flags & GF_STALE) && m_data->fetchDepth == 0)
        if (!FetchCell(0, row, cell) && (m_data->rowCount < 0 || m_data->rowCount > row))
          SetRowCountInternal(row);
  if (m_textEditor && m_textEditor->m_hWnd) {
    RECT er;
    m_textEditor->GetWindowRect(&er);
    ScreenToClient(&er);
    gfx::Brush frame(GetGridButtonShadow());
    g.FrameRect({er.left - 1, er.top - 1, er.right + 1, er.bottom + 2}, &frame);
  }
  if (m_rowHeaderWidth != 0) DrawRowHeader(dc);
  (void)n;
}

void CMvkGridCtrl::DrawRowHeader(CDC* dc) {
  gfx::DC& g = *dc->gfx();
  const RECT& area = m_data->cellArea;
  int x0 = -HScrollPos();
  int width = m_rowHeaderWidth + m_treeIndent;
  COLORREF face = GetGridButtonFace(), shadow = GetGridButtonShadow();
  dc->SetTextColor(IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  int marked = m_data->rowCount <= 0 ? -1 : m_rowMode ? m_selectedRow : m_data->curRow;
  dc->SelectFont(m_data->fonts[CGridData::kNormal].m_hObject);
  auto level = [&](int r) {
    return r >= 0 && static_cast<size_t>(r) < m_data->rowLevels.size()
               ? m_data->rowLevels[static_cast<size_t>(r)]
               : 0;
  };
  gfx::Pen shadowPen(gfx::PS_SOLID, 1, shadow), blackPen(gfx::PS_SOLID, 1, RGB(0, 0, 0));
  int y = area.top;
  for (int row = m_data->firstRow; row < m_data->rowCount && y < area.bottom; ++row) {
    int h = RowHeight(row);
    int lv = std::clamp(level(row), 0, 1000);
    int indent = x0 + lv * 12;
    RECT cell{indent, y, x0 + width, y + h};
    if (m_classicLook) {
      g.FillSolidRect(cell, face);
      gfx::Brush frame(shadow);
      g.FrameRect(cell, &frame);
    } else {
      if (indent > x0) g.FillSolidRect({x0, y, indent, y + h}, face);
      if (row == marked && !m_displayOnly)
        FillGradient(g, cell, shadow, face);
      else
        g.FillSolidRect(cell, face);
      const gfx::Pen* old = g.SelectObject(&shadowPen);
      Line(g, indent, y + h - 1, x0 + width, y + h - 1);
      Line(g, indent, y, indent, y + h);
      g.SelectObject(old);
    }
    std::string label =
        static_cast<size_t>(row) < m_rowLabels.size() && !m_rowLabels[static_cast<size_t>(row)].empty()
            ? m_rowLabels[static_cast<size_t>(row)]
            : std::to_string(row + 1);
    RECT tr{cell.left + 6, cell.top + 2, cell.right - 6, cell.bottom - 2};
    g.DrawText(label, tr, gfx::DT_RIGHT | gfx::DT_VCENTER | gfx::DT_SINGLELINE | gfx::DT_NOCLIP);
    if (m_treeDepth > 0 && m_treeLines) {
      const gfx::Pen* old = g.SelectObject(&blackPen);
      int mid = y + h / 2;
      if (level(row + 1) > lv) {
        int bx = x0 + lv * 12 + 2;
        gfx::Brush black(RGB(0, 0, 0));
        g.FrameRect({bx, mid - 4, bx + 8, mid + 4}, &black);
        Line(g, bx + 2, mid, bx + 6, mid);
        Line(g, bx + 4, mid + 4, bx + 4, y + h);
        if (lv > 0) Line(g, x0 + lv * 12 - 6, mid, bx, mid);
      } else if (lv > 0) {
        Line(g, x0 + lv * 12 - 6, y, x0 + lv * 12 - 6, mid);
        Line(g, x0 + lv * 12 - 6, mid, x0 + lv * 12, mid);
      }
      g.SelectObject(old);
    }
    y += h;
  }
}

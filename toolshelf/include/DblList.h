#pragma once

#include "ToolshelfApi.h"
#include "ui/Controls.h"

// Owner-drawn list and combo boxes whose items may span several lines ("\n"), in alternating row
// colours taken from the system colours at construction.
class TOOLSHELF_API CDblListBox : public ui::CListBox {
 public:
  CDblListBox();
  void DrawItem(ui::DRAWITEMSTRUCT* dis) override;
  void MeasureItem(ui::MEASUREITEMSTRUCT* mis) override;
  int CompareItem(ui::COMPAREITEMSTRUCT* cis) override;
  ui::BOOL OnEraseBkgnd(ui::CDC* dc) override;

  int m_lines = 0;  // 0: count the lines of each item
  ui::COLORREF m_selection, m_focusFrame, m_oddRow, m_evenRow, m_disabledOdd, m_disabledEven;
};

class TOOLSHELF_API CDblComboBox : public ui::CComboBox {
 public:
  CDblComboBox();
  void DrawItem(ui::DRAWITEMSTRUCT* dis) override;
  void MeasureItem(ui::MEASUREITEMSTRUCT* mis) override;
  int CompareItem(ui::COMPAREITEMSTRUCT* cis) override;
  ui::BOOL OnEraseBkgnd(ui::CDC*) override { return ui::TRUE; }
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  int m_lines = -1;
  ui::COLORREF m_selection, m_oddRow, m_evenRow;

 private:
  void PlaceList();
};

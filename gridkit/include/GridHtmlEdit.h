#pragma once

#include "GridkitApi.h"
#include "ui/Controls.h"

#include <string>

// The editor of HTML cells. No HTML engine runs here: the document is edited as its HTML source in a
// multi-line editor, and what is put in comes out unchanged unless the user edits it. One instance
// serves every grid of the process (only one cell is edited at a time); its window exists only while
// a cell is edited.
class GRIDKIT_API CGridHtmlEditCtrl : public ui::CEdit {
 public:
  enum { kControlId = 999 };
  CGridHtmlEditCtrl() = default;

  // Over a cell (grid coordinates): one pixel higher at the top, two lower at the bottom; takes the
  // focus.
  ui::BOOL CreateOverCell(ui::CWnd* grid, const ui::RECT& cellRect);
  void SetDocumentHTML(const std::string& html);
  // The document as text; false (and an empty text) without an open editor.
  bool GetDocumentHTML(std::string& html) const;
};

// The library's single HTML editor.
GRIDKIT_API CGridHtmlEditCtrl& GridHtmlEditor();

// The document a new HTML cell starts with, around the cell's text.
GRIDKIT_API std::string MakeHtmlCellDocument(const std::string& text);

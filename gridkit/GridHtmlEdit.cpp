#include "GridHtmlEdit.h"

using namespace ui;

namespace {

// Constructed when the library is loaded, destroyed when it is unloaded.
CGridHtmlEditCtrl g_editor;

}  // namespace

CGridHtmlEditCtrl& GridHtmlEditor() {
  return g_editor;
}

BOOL CGridHtmlEditCtrl::CreateOverCell(CWnd* grid, const RECT& cell) {
  if (m_hWnd) DestroyWindow();
  RECT r{cell.left, cell.top - 1, cell.right, cell.bottom + 2};
  if (!CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, r, grid,
                kControlId))
    return FALSE;
  SetFocus();
  return TRUE;
}

void CGridHtmlEditCtrl::SetDocumentHTML(const std::string& html) {
  if (m_hWnd) SetWindowText(html);
}

bool CGridHtmlEditCtrl::GetDocumentHTML(std::string& html) const {
  html.clear();
  if (!m_hWnd) return false;
  html = GetWindowText();
  return true;
}

std::string MakeHtmlCellDocument(const std::string& text) {
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><HTML><HEAD><META "
         "http-equiv=Content-Type content=\"text/html; charset=unicode\"><META content=\"MSHTML "
         "6.00.6001.18183\" "
         "name=GENERATOR></HEAD><BODY><FONT size=2>" +
         text + "</FONT></BODY></HTML>";
}

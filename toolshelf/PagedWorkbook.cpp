#include "PagedWorkbook.h"

#include "ExportSupport.h"
#include "MarvekLib.h"
#include "TextFormat.h"
#include "os/MessageBox.h"

#include <iterator>

using office::COleDispatchException;

namespace toolshelf {

namespace {

// Layout numbers beyond what a sheet can hold are refused like negative ones: a template asking for
// them is damaged, and honouring them would only exhaust memory.
constexpr double kMaxLayoutColumns = 700;  // the first printable column is C, the last ZZ
constexpr double kMaxLayoutRows = 100000;

bool IsNumber(const VARIANT& v) {
  return v.vt == office::VT_R8 || v.vt == office::VT_R4 || v.vt == office::VT_I4 || v.vt == office::VT_I2;
}

double NumberOf(const VARIANT& v) {
  switch (v.vt) {
    case office::VT_R8:
      return v.dblVal;
    case office::VT_R4:
      return v.fltVal;
    case office::VT_I4:
      return v.lVal;
    case office::VT_I2:
      return v.iVal;
    default:
      return 0;
  }
}

}  // namespace

void ShowError(const std::string& text) {
  os::AfxMessageBox(text, os::MB_ICONERROR);
}

void ShowNote(const std::string& text) {
  os::AfxMessageBox(text, os::MB_OK);
}

bool PagedWorkbook::Start(const std::string& outputFile, const std::string& stillOpen) {
  // The old output stays until the new one replaces it; it only has to be replaceable.
  if (!OutputReplaceable(outputFile)) {
    ShowNote(stillOpen);
    return false;
  }
  if (!m_excel.RunMSExcel()) {
    ShowError(getLangText(
        "Microsoft Excel konnte nicht gestartet werden...\nDas könnte folgende Ursachen haben:\n\n1.) "
        "Excel ist nicht korrekt installiert, oder\n2.) Es handelt sich um eine inkompatible Version"));
    return false;
  }
  return true;
}

bool PagedWorkbook::OpenBook(CWorkbook& book, const std::string& path, const std::string& unopened) {
  try {
    book = m_excel.m_workbooks.Add(COleVariant(path));
  } catch (const COleDispatchException&) {
  }
  if (!book) {
    ShowError(unopened);
    return false;
  }
  return true;
}

bool PagedWorkbook::ReadLayoutNumbers() {
  struct Rule {
    const char* cell;
    double minimum;
    bool emptyAllowed;
    int* target;
  } rules[] = {
      {"C4", 0, true, &m_footerRows},
      {"C5", 1, false, &m_printableColumns},
      {"C7", 0, true, &m_headerRowsFirst},
      {"C8", 0, true, &m_headerRowsNext},
      {"C9", static_cast<double>(m_texts.printableRowsMinimum), false, &m_printableRowsFirst},
      {"C10", static_cast<double>(m_texts.printableRowsMinimum), false, &m_printableRowsNext},
  };
  try {
    for (size_t i = 0; i < std::size(rules); ++i) {
      const Rule& rule = rules[i];
      VARIANT v;
      m_variables.GetValueAt(v, COleVariant(rule.cell));
      const bool empty = v.vt == office::VT_EMPTY;
      const double limit = rule.target == &m_printableColumns ? kMaxLayoutColumns : kMaxLayoutRows;
      if (!(empty && rule.emptyAllowed) &&
          !(IsNumber(v) && NumberOf(v) >= rule.minimum && NumberOf(v) <= limit)) {
        ShowError(m_texts.invalidLayoutValue(m_texts.layoutNames[i], static_cast<int>(rule.minimum)));
        return false;
      }
      *rule.target = empty ? 0 : static_cast<int>(NumberOf(v));
    }
  } catch (const COleDispatchException&) {
    ShowError(m_texts.variablesUnreadable);
    return false;
  }
  return true;
}

bool PagedWorkbook::FillProjectVariables(const std::string& name, const std::string& number,
                                         const std::string& date) {
  try {
    for (CWorksheet* sheet : {&m_headFirst, &m_headNext, &m_footer}) {
      for (int row = 0; row < m_headerRowsFirst; ++row) {
        for (int col = 0; col < m_printableColumns; ++col) {
          VARIANT v;
          sheet->GetValueAt(v, col, row);
          if (v.vt != office::VT_BSTR) continue;
          std::string text = v.bstrVal;
          bool changed = ReplaceFirstNoCase(text, "$proj_na", name);
          changed |= ReplaceFirstNoCase(text, "$proj_nr", number);
          changed |= ReplaceFirstNoCase(text, "$proj_da", date);
          if (changed) sheet->SetValueAt(COleVariant(text), col, row);
        }
      }
    }
  } catch (const COleDispatchException&) {
    ShowError(m_texts.projectVariablesUnreadable);
    return false;
  }
  return true;
}

bool PagedWorkbook::CopyRowHeights(CWorksheet& from, int rows, int row, const char* unreadable,
                                   const char* unwritable) {
  for (int k = 0; k < rows; ++k) {
    double height = 0;
    try {
      height = from.GetHeight(k);
    } catch (const COleDispatchException&) {
      ShowError(unreadable);
      return false;
    }
    if (!m_output.SetHeight(height, row + k)) {
      ShowError(unwritable);
      return false;
    }
  }
  return true;
}

int PagedWorkbook::CopyHeader(int page, int row) {
  CWorksheet& sheet = page == 0 ? m_headFirst : m_headNext;
  const int rows = page == 0 ? m_headerRowsFirst : m_headerRowsNext;
  if (rows == 0) return 0;
  if (!CopyRowHeights(sheet, rows, row, m_texts.headerUnreadable, m_texts.headerUnwritable)) return 0;
  if (!sheet.Copy(0, 0, m_printableColumns - 1, rows - 1) || !m_output.Paste(0, row)) {
    ShowError(m_texts.headerNotCopied);
    return 0;
  }
  return rows;
}

bool PagedWorkbook::CopyFooter(int row) {
  if (m_footerRows == 0) return true;
  if (!m_footer.Copy(0, 0, m_printableColumns - 1, m_footerRows - 1) || !m_output.Paste(0, row)) {
    ShowNote(m_texts.footerNotCopied);
    return false;
  }
  return CopyRowHeights(m_footer, m_footerRows, row, m_texts.footerUnreadable, m_texts.footerUnwritable);
}

bool PagedWorkbook::CopyColumnLayout(double& lineHeight) {
  try {
    lineHeight = m_columns.GetHeight(4);
    for (int i = 0; i < m_printableColumns; ++i) {
      const double width = m_columns.GetWidth(2 + i);
      if (!m_output.SetWidth(width, i)) {
        ShowError(m_texts.columnsUnwritable);
        return false;
      }
    }
  } catch (const COleDispatchException&) {
    ShowError(m_texts.columnsUnreadable);
    return false;
  }
  return true;
}

bool PagedWorkbook::WriteRow(int row, int lines, double lineHeight,
                             const std::function<bool(int column, COleVariant& value)>& valueOf) {
  if (!m_columns.Copy(2, 4, 2 + m_printableColumns - 1, 4)) {
    ShowNote(m_texts.rowNotCopied);
    return false;
  }
  if (!m_output.Paste(0, row)) {
    ShowNote(m_texts.rowNotPasted);
    return false;
  }
  m_output.SetHeight(lines * lineHeight, row);
  try {
    for (int i = 0; i < m_printableColumns; ++i) {
      COleVariant value;
      if (valueOf(i, value)) m_output.SetValueAt(value, i, row);
    }
  } catch (const COleDispatchException&) {
    ShowNote(m_texts.rowUnwritable);
    return false;
  }
  return true;
}

void PagedWorkbook::ActivateFirstCell() {
  try {
    m_output.Activate();
    m_output.m_range = m_output.GetRange(COleVariant("A1"), COleVariant("A1"));
    m_output.m_range.Activate();
  } catch (const COleDispatchException&) {
  }
}

bool PagedWorkbook::Save(const std::string& outputFile) {
  return m_outputBook.Close(outputFile.c_str(), CWorkbook::m_covTRUE, CWorkbook::m_covFALSE);
}

}  // namespace toolshelf

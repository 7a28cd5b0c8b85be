#include "ExcelListExport.h"

#include "ExportSupport.h"
#include "MarvekLib.h"
#include "TextFormat.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cmath>

using office::COleDispatchException;
using toolshelf::FormatText;

namespace {

// Layout numbers beyond what a sheet can hold are refused like negative ones: a template asking for
// them is damaged, and honouring them would only exhaust memory.
constexpr double kMaxLayoutColumns = 700;  // the first printable column is C, the last ZZ
constexpr double kMaxLayoutRows = 100000;

void Error(const std::string& text) {
  os::AfxMessageBox(text, os::MB_ICONERROR);
}
void Note(const std::string& text) {
  os::AfxMessageBox(text, os::MB_OK);
}
std::string Translated(const char* text) {
  return getLangText(text);
}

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

// ---- cells ----

CExcelCell::CExcelCell(const std::string& identifier) : m_identifier(identifier) {}
CExcelCell::CExcelCell(const std::string& identifier, int value)
    : m_identifier(identifier), m_kind(kInt), m_int(value) {}
CExcelCell::CExcelCell(const std::string& identifier, float value)
    : m_identifier(identifier), m_kind(kFloat), m_float(value) {}
CExcelCell::CExcelCell(const std::string& identifier, double value)
    : m_identifier(identifier), m_kind(kDouble), m_double(value) {}
CExcelCell::CExcelCell(const std::string& identifier, const std::string& text) : m_identifier(identifier) {
  if (!text.empty()) SetText(text);
}
CExcelCell::CExcelCell(const std::string& identifier, const char* text)
    : CExcelCell(identifier, std::string(text ? text : "")) {}

bool CExcelCell::GetInt(int& value) const {
  if (m_kind != kInt) return false;
  value = m_int;
  return true;
}
bool CExcelCell::GetFloat(float& value) const {
  if (m_kind != kFloat) return false;
  value = m_float;
  return true;
}
bool CExcelCell::GetDouble(double& value) const {
  if (m_kind != kDouble) return false;
  value = m_double;
  return true;
}
bool CExcelCell::GetText(std::string& value) const {
  if (m_kind != kText) return false;
  value = m_text;
  return true;
}

int CExcelCell::GetLineCount() const {
  return m_kind == kText ? 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n')) : 1;
}

void CExcelCell::Assign(const CExcelCell& other) {
  if (other.m_kind == kEmpty) return;
  m_identifier = other.m_identifier;
  m_kind = other.m_kind;
  m_int = other.m_int;
  m_float = other.m_float;
  m_double = other.m_double;
  m_text = other.m_text;
}

void CExcelCell::SetText(std::string text) {
  m_kind = kText;
  m_text = std::move(text);
}

// ---- rows ----

CExcelRow::CExcelRow() = default;

void CExcelRow::append(std::unique_ptr<CExcelCell> cell) {
  if (!cell) return;
  const std::string key = toolshelf::LowerAscii(cell->GetIdentifier());
  for (auto& existing : *this) {
    if (toolshelf::LowerAscii(existing->GetIdentifier()) == key) {
      existing->Assign(*cell);
      return;
    }
  }
  push_back(std::move(cell));
}

int CExcelRow::GetLineCount() const {
  int lines = 1;
  for (const auto& cell : *this) lines = std::max(lines, cell->GetLineCount());
  return lines;
}

std::unique_ptr<CExcelRow> CExcelRow::Split(int n) {
  auto rest = std::make_unique<CExcelRow>();
  for (auto& cell : *this) {
    std::string text;
    if (!cell->GetText(text)) {
      rest->push_back(std::make_unique<CExcelCell>(cell->GetIdentifier()));
      continue;
    }
    int lines = 1;
    bool cut = false;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\n' || ++lines <= n) continue;
      if (i + 1 < text.size()) {
        rest->push_back(std::make_unique<CExcelCell>(cell->GetIdentifier(), text.substr(i + 1)));
        cell->SetText(text.substr(0, i));
        cut = true;
      }
      break;
    }
    if (!cut) rest->push_back(std::make_unique<CExcelCell>(cell->GetIdentifier(), std::string(" ")));
  }
  return rest;
}

CExcelRowArray::CExcelRowArray() = default;
CExcelRowArray::~CExcelRowArray() = default;

// ---- export ----

CExcelListExport::CExcelListExport() = default;
CExcelListExport::~CExcelListExport() = default;

bool CExcelListExport::OpenSheets() {
  m_formatSheets = m_formatBook.GetSheets();
  if (!m_formatSheets) {
    Error("Couldn't access tables in template file");
    return false;
  }
  for (auto [sheet, name] : {std::pair{&m_variables, "Variablen"}, std::pair{&m_columns, "SpaltenInhalt"}}) {
    *sheet = m_formatSheets.GetItem(toolshelf::CutCharacters(name, 31));
    if (!*sheet) {
      Error(FormatText(Translated("Tabelle \"%s\" kann nicht geöffnet werden"), std::string(name)));
      return false;
    }
  }
  if (!ReadLayout()) return false;
  m_headFirst = m_formatSheets.GetItem(std::string("KopfSeite1"));
  if (!m_headFirst) m_headerRowsFirst = 0;
  m_headNext = m_formatSheets.GetItem(std::string("KopfFolgende"));
  if (!m_headNext) m_headerRowsNext = 0;
  m_footer = m_formatSheets.GetItem(std::string("Fussleiste"));
  if (!m_footer) m_footerRows = 0;

  m_outputSheets = m_outputBook.GetSheets();
  const short first = 1;
  m_output = m_outputSheets ? m_outputSheets.GetItem(first) : nullptr;
  bool named = false;
  if (m_output) {
    try {
      m_output.SetName(m_outputSheetName);
      named = true;
    } catch (const COleDispatchException&) {
    }
  }
  if (!named) {
    Error("Couldn't access output table!");
    return false;
  }
  return true;
}

bool CExcelListExport::ReadLayout() {
  struct Rule {
    const char* cell;
    double minimum;
    bool emptyAllowed;
    const char* name;
    int* target;
  } rules[] = {
      {"C4", 0, true, "Number of lines of the footer", &m_footerRows},
      {"C5", 1, false, "Number of printable columns", &m_printableColumns},
      {"C7", 0, true, "Number of rows in the header from page 1", &m_headerRowsFirst},
      {"C8", 0, true, "Number of rows in the header from page 2 and the following pages", &m_headerRowsNext},
      {"C9", 0, false, "Number of printable rows from page 1", &m_printableRowsFirst},
      {"C10", 0, false, "Number of printable rows from page 2 and the following pages", &m_printableRowsNext},
  };
  try {
    for (const Rule& rule : rules) {
      VARIANT v;
      m_variables.GetValueAt(v, COleVariant(rule.cell));
      const bool empty = v.vt == office::VT_EMPTY;
      const double limit = rule.target == &m_printableColumns ? kMaxLayoutColumns : kMaxLayoutRows;
      if (!(empty && rule.emptyAllowed) &&
          !(IsNumber(v) && NumberOf(v) >= rule.minimum && NumberOf(v) <= limit)) {
        Error(FormatText("please enter a valid value >= %d into \"%s\"", static_cast<int>(rule.minimum),
                         std::string(rule.name)));
        return false;
      }
      *rule.target = empty ? 0 : static_cast<int>(NumberOf(v));
    }
  } catch (const COleDispatchException&) {
    Error("Couldn't read from table \"Variablen\"!");
    return false;
  }
  if (m_printableRowsFirst == 0 || m_printableRowsNext == 0) {
    m_printableRowsFirst = m_printableRowsNext = m_headerRowsNext = 0;
  }
  m_identifiers.clear();
  try {
    for (int i = 0; i < m_printableColumns; ++i) {
      VARIANT v;
      m_columns.GetValueAt(v, 2 + i, 3);
      if (v.vt != office::VT_BSTR) {
        Error(FormatText("Cell \"%s\" from table \"SpaltenInhalt\" has an invalid format. Must be text.\n",
                         CWorksheet::IndexToString(2 + i, 3)));
        return false;
      }
      m_identifiers.push_back(toolshelf::LowerAscii(v.bstrVal));
    }
  } catch (const COleDispatchException&) {
    Error("Couldn't read from table \"SpaltenInhalt\"!");
    return false;
  }
  return true;
}

bool CExcelListExport::FillProjectVariables(const CExcelProjectInfo& project) {
  try {
    for (CWorksheet* sheet : {&m_headFirst, &m_headNext, &m_footer}) {
      for (int row = 0; row < m_headerRowsFirst; ++row) {
        for (int col = 0; col < m_printableColumns; ++col) {
          VARIANT v;
          sheet->GetValueAt(v, col, row);
          if (v.vt != office::VT_BSTR) continue;
          std::string text = v.bstrVal;
          bool changed = toolshelf::ReplaceFirstNoCase(text, "$proj_na", project.m_name);
          changed |= toolshelf::ReplaceFirstNoCase(text, "$proj_nr", project.m_number);
          changed |= toolshelf::ReplaceFirstNoCase(text, "$proj_da", project.m_date);
          if (changed) sheet->SetValueAt(COleVariant(text), col, row);
        }
      }
    }
  } catch (const COleDispatchException&) {
    Error("Couldn't read from table \"KopfSeite1\"!");
    return false;
  }
  return true;
}

int CExcelListExport::CopyHeader(int page, int row) {
  CWorksheet& sheet = page == 0 ? m_headFirst : m_headNext;
  const int rows = page == 0 ? m_headerRowsFirst : m_headerRowsNext;
  if (rows == 0) return 0;
  for (int k = 0; k < rows; ++k) {
    double height = 0;
    try {
      height = sheet.GetHeight(k);
    } catch (const COleDispatchException&) {
      Error("Couldn't find table \"KopfSeite1\"!");
      return -1;
    }
    if (!m_output.SetHeight(height, row + k)) {
      Error("Couldn't write into table \"Datenliste\"!");
      return -1;
    }
  }
  if (!sheet.Copy(0, 0, m_printableColumns - 1, rows - 1) || !m_output.Paste(0, row)) {
    Error("Couldn't copy header into parts list!");
    return -1;
  }
  return rows;
}

bool CExcelListExport::CopyFooter(int row) {
  if (m_footerRows == 0) return true;
  if (!m_footer.Copy(0, 0, m_printableColumns - 1, m_footerRows - 1) || !m_output.Paste(0, row)) {
    Note("Couldn't copy footer into parts list!");
    return false;
  }
  for (int k = 0; k < m_footerRows; ++k) {
    double height = 0;
    try {
      height = m_footer.GetHeight(k);
    } catch (const COleDispatchException&) {
      Error("Couldn't find table \"Fussleiste\"!");
      return false;
    }
    if (!m_output.SetHeight(height, row + k)) {
      Error("Couldn't write data into table \"Datenliste\"!");
      return false;
    }
  }
  return true;
}

bool CExcelListExport::WriteDataRow(const CExcelRow& row, int outRow, int lines, double lineHeight) {
  if (!m_columns.Copy(2, 4, 2 + m_printableColumns - 1, 4)) {
    Note("Couldn't copy data from table \"SpaltenInhalt\"!");
    return false;
  }
  if (!m_output.Paste(0, outRow)) {
    Note("Couldn't insert data from table \"SpaltenInhalt\"!");
    return false;
  }
  m_output.SetHeight(lines * lineHeight, outRow);
  try {
    for (int i = 0; i < m_printableColumns; ++i) {
      const CExcelCell* cell = nullptr;
      for (const auto& c : row)
        if (toolshelf::LowerAscii(c->GetIdentifier()) == m_identifiers[static_cast<size_t>(i)]) {
          cell = c.get();
          break;
        }
      if (!cell) continue;  // the template's content stays
      COleVariant value;
      int n = 0;
      float f = 0;
      double d = 0;
      std::string text;
      if (cell->GetInt(n)) {
        value = COleVariant(static_cast<std::int32_t>(n));
      } else if (cell->GetFloat(f)) {
        value = COleVariant(f);
      } else if (cell->GetDouble(d)) {
        value = COleVariant(d);
      } else if (cell->GetText(text)) {
        value = COleVariant(text.empty() ? std::string(" ") : text);
      }
      m_output.SetValueAt(value, i, outRow);
    }
  } catch (const COleDispatchException&) {
    Note("Couldn't write into table \"Datenliste\"!");
    return false;
  }
  return true;
}

bool CExcelListExport::doExport(CExcelRowArray& rows, const std::string& outputFile,
                                const std::string& sheetName, const std::string& formatTemplate,
                                const std::string& outputTemplate, int& pageCounter,
                                CExcelProjectInfo* project, ui::CProgressCtrl* progressBar, bool append) {
  toolshelf::ExportProgress progress(progressBar, static_cast<int>(rows.size()) + 10);
  const std::string stillOpen = FormatText(
      Translated(
          "Die Datei \"%s\" ist in Excel noch offen.\nBitte schliessen Sie die Datei oder speichern Sie\nsie "
          "unter einem anderen Namen."),
      outputFile);
  // The old output stays until the new one replaces it; it only has to be replaceable.
  if (!toolshelf::OutputReplaceable(outputFile)) {
    Note(stillOpen);
    return false;
  }
  if (!m_excel.RunMSExcel()) {
    Error(Translated(
        "Microsoft Excel konnte nicht gestartet werden...\nDas könnte folgende Ursachen haben:\n\n1.) "
        "Excel ist nicht korrekt installiert, oder\n2.) Es handelt sich um eine inkompatible Version"));
    return false;
  }
  m_errorText =
      FormatText(Translated("Die Formatvorlage \"%s\" konnte nicht geöffnet werden.."), formatTemplate);
  try {
    m_formatBook = m_excel.m_workbooks.Add(COleVariant(formatTemplate));
  } catch (const COleDispatchException&) {
  }
  if (!m_formatBook) {
    Error(m_errorText);
    return false;
  }
  progress.SetPos(2);
  const std::string outputSource = append && pageCounter > 1 ? outputFile : outputTemplate;
  m_errorText = FormatText(Translated("Die Vorlage \"%s\" konnte nicht geöffnet werden.."), outputSource);
  try {
    m_outputBook = m_excel.m_workbooks.Add(COleVariant(outputSource));
  } catch (const COleDispatchException&) {
  }
  if (!m_outputBook) {
    Error(m_errorText);
    return false;
  }
  progress.SetPos(4);
  m_outputSheetName = sheetName;
  if (!OpenSheets()) return false;
  progress.SetPos(6);
  if (project && !FillProjectVariables(*project)) return false;

  double lineHeight = 0;
  try {
    lineHeight = m_columns.GetHeight(4);
  } catch (const COleDispatchException&) {
    Error("Couldn't find table \"SpaltenInhalt\"!");
    return false;
  }
  for (int i = 0; i < m_printableColumns; ++i) {
    double width = 0;
    try {
      width = m_columns.GetWidth(2 + i);
    } catch (const COleDispatchException&) {
      Error("Couldn't find table \"SpaltenInhalt\"!");
      return false;
    }
    if (!m_output.SetWidth(width, i)) {
      Error("Couldn't write data into table \"Datenliste\"!");
      return false;
    }
  }
  progress.SetPos(10);

  const bool paging = m_printableRowsFirst > 0;
  int page = 0;
  CopyHeader(0, 0);
  int r = m_headerRowsFirst;
  int left = m_printableRowsFirst;
  auto closePage = [&] {
    CopyFooter(r);
    r += m_footerRows;
    ++page;
    CopyHeader(page, r);
    r += m_headerRowsNext;
    left = m_printableRowsNext;
  };

  for (size_t index = 0; index < rows.size(); ++index) {
    CExcelRow& row = *rows[index];
    if (row.m_pageBreak) {
      if (left > 0) m_output.SetHeight(left * lineHeight, r);
      ++r;
      closePage();
    } else if (row.m_blankRow) {
      m_output.SetHeight(lineHeight, r);
      try {
        for (int i = 0; i < m_printableColumns; ++i) m_output.SetValueAt(COleVariant(), i, r);
      } catch (const COleDispatchException&) {
        Note("Couldn't write data into table \"Datenliste\" ");
        return false;
      }
      ++r;
    } else if (row.m_newSheet && !row.m_sheetName.empty()) {
      const std::string name = toolshelf::CutCharacters(row.m_sheetName, 31);
      bool usable = true;
      if (!m_outputSheets.GetItem(name)) {
        CWorksheet added;
        added = m_outputSheets.Add(COleVariant::Null(), COleVariant::Null(), COleVariant::Null(),
                                   COleVariant::Null());
        bool ok = static_cast<bool>(added);
        if (ok) {
          try {
            added.SetName(name);
          } catch (const COleDispatchException&) {
            ok = false;
          }
        }
        if (!ok) {
          Error("Couldn't add new table");
          usable = false;
        }
      }
      if (usable) {
        CWorksheet next;
        next = m_outputSheets.GetItem(name);
        if (!next) {
          Error(FormatText(Translated("Tabelle \"%s\" kann nicht geöffnet werden"), name));
        } else {
          m_output = next;
          page = 0;
          left = m_printableRowsFirst;
          CopyHeader(0, 0);
          r = m_headerRowsFirst + 1;
        }
      }
    } else {
      int n = row.GetLineCount();
      if (paging && n > left) {
        auto rest = row.Split(left);
        rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(index) + 1, std::move(rest));
        n = left;
      }
      if (paging) left -= n;
      if (!WriteDataRow(*rows[index], r, n, lineHeight)) return false;
      ++r;
    }
    progress.StepIt();
    if (paging && left <= 0) closePage();
  }
  if (left > 0 && m_footerRows > 0) {
    m_output.SetHeight(left * lineHeight, r);
    ++r;
  }
  CopyFooter(r);

  try {
    m_output.Activate();
    m_output.m_range = m_output.GetRange(COleVariant("A1"), COleVariant("A1"));
    m_output.m_range.Activate();
  } catch (const COleDispatchException&) {
  }
  if (!toolshelf::OutputReplaceable(outputFile)) {
    Note(stillOpen);
    return false;
  }
  if (!m_outputBook.Close(outputFile.c_str(), CWorkbook::m_covTRUE, CWorkbook::m_covFALSE)) return false;
  pageCounter += page + 1;
  return true;
}

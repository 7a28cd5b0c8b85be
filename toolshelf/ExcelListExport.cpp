#include "ExcelListExport.h"

#include "ExportSupport.h"
#include "MarvekLib.h"
#include "PagedWorkbook.h"
#include "TextFormat.h"
#include "os/MessageBox.h"

#include <algorithm>

using office::COleDispatchException;
using toolshelf::FormatText;

namespace {

using toolshelf::ShowError;
using toolshelf::ShowNote;

std::string Translated(const char* text) {
  return getLangText(text);
}

std::string InvalidExcelLayoutValue(const std::string& name, int minimum) {
  return FormatText("please enter a valid value >= %d into \"%s\"", minimum, name);
}

const toolshelf::PagedWorkbookTexts kTexts = {
    {"Number of lines of the footer", "Number of printable columns",
     "Number of rows in the header from page 1",
     "Number of rows in the header from page 2 and the following pages",
     "Number of printable rows from page 1", "Number of printable rows from page 2 and the following pages"},
    0,
    InvalidExcelLayoutValue,
    "Couldn't read from table \"Variablen\"!",
    "Couldn't read from table \"KopfSeite1\"!",
    "Couldn't find table \"KopfSeite1\"!",
    "Couldn't write into table \"Datenliste\"!",
    "Couldn't copy header into parts list!",
    "Couldn't copy footer into parts list!",
    "Couldn't find table \"Fussleiste\"!",
    "Couldn't write data into table \"Datenliste\"!",
    "Couldn't copy data from table \"SpaltenInhalt\"!",
    "Couldn't insert data from table \"SpaltenInhalt\"!",
    "Couldn't write into table \"Datenliste\"!",
    "Couldn't find table \"SpaltenInhalt\"!",
    "Couldn't write data into table \"Datenliste\"!",
};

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

CExcelListExport::CExcelListExport() : m_book(std::make_unique<toolshelf::PagedWorkbook>(kTexts)) {}
CExcelListExport::~CExcelListExport() = default;

bool CExcelListExport::OpenSheets() {
  toolshelf::PagedWorkbook& book = *m_book;
  book.m_formatSheets = book.m_formatBook.GetSheets();
  if (!book.m_formatSheets) {
    ShowError("Couldn't access tables in template file");
    return false;
  }
  for (auto [sheet, name] :
       {std::pair{&book.m_variables, "Variablen"}, std::pair{&book.m_columns, "SpaltenInhalt"}}) {
    *sheet = book.m_formatSheets.GetItem(toolshelf::CutCharacters(name, 31));
    if (!*sheet) {
      ShowError(FormatText(Translated("Tabelle \"%s\" kann nicht geöffnet werden"), std::string(name)));
      return false;
    }
  }
  if (!ReadLayout()) return false;
  book.m_headFirst = book.m_formatSheets.GetItem(std::string("KopfSeite1"));
  if (!book.m_headFirst) book.m_headerRowsFirst = 0;
  book.m_headNext = book.m_formatSheets.GetItem(std::string("KopfFolgende"));
  if (!book.m_headNext) book.m_headerRowsNext = 0;
  book.m_footer = book.m_formatSheets.GetItem(std::string("Fussleiste"));
  if (!book.m_footer) book.m_footerRows = 0;

  book.m_outputSheets = book.m_outputBook.GetSheets();
  const short first = 1;
  book.m_output = book.m_outputSheets ? book.m_outputSheets.GetItem(first) : nullptr;
  bool named = false;
  if (book.m_output) {
    try {
      book.m_output.SetName(m_outputSheetName);
      named = true;
    } catch (const COleDispatchException&) {
    }
  }
  if (!named) {
    ShowError("Couldn't access output table!");
    return false;
  }
  return true;
}

bool CExcelListExport::ReadLayout() {
  toolshelf::PagedWorkbook& book = *m_book;
  if (!book.ReadLayoutNumbers()) return false;
  if (book.m_printableRowsFirst == 0 || book.m_printableRowsNext == 0) {
    book.m_printableRowsFirst = book.m_printableRowsNext = book.m_headerRowsNext = 0;
  }
  m_identifiers.clear();
  try {
    for (int i = 0; i < book.m_printableColumns; ++i) {
      VARIANT v;
      book.m_columns.GetValueAt(v, 2 + i, 3);
      if (v.vt != office::VT_BSTR) {
        ShowError(
            FormatText("Cell \"%s\" from table \"SpaltenInhalt\" has an invalid format. Must be text.\n",
                       CWorksheet::IndexToString(2 + i, 3)));
        return false;
      }
      m_identifiers.push_back(toolshelf::LowerAscii(v.bstrVal));
    }
  } catch (const COleDispatchException&) {
    ShowError("Couldn't read from table \"SpaltenInhalt\"!");
    return false;
  }
  return true;
}

bool CExcelListExport::WriteDataRow(const CExcelRow& row, int outRow, int lines, double lineHeight) {
  return m_book->WriteRow(outRow, lines, lineHeight, [&](int column, COleVariant& value) {
    const CExcelCell* cell = nullptr;
    for (const auto& c : row)
      if (toolshelf::LowerAscii(c->GetIdentifier()) == m_identifiers[static_cast<size_t>(column)]) {
        cell = c.get();
        break;
      }
    if (!cell) return false;  // the template's content stays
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
    return true;
  });
}

bool CExcelListExport::doExport(CExcelRowArray& rows, const std::string& outputFile,
                                const std::string& sheetName, const std::string& formatTemplate,
                                const std::string& outputTemplate, int& pageCounter,
                                CExcelProjectInfo* project, const ListExportProgress& report, bool append) {
  toolshelf::PagedWorkbook& book = *m_book;
  toolshelf::ExportProgress progress(report, static_cast<int>(rows.size()) + 10);
  const std::string stillOpen = FormatText(
      Translated(
          "Die Datei \"%s\" ist in Excel noch offen.\nBitte schliessen Sie die Datei oder speichern Sie\nsie "
          "unter einem anderen Namen."),
      outputFile);
  if (!book.Start(outputFile, stillOpen)) return false;
  if (!book.OpenBook(
          book.m_formatBook, formatTemplate,
          FormatText(Translated("Die Formatvorlage \"%s\" konnte nicht geöffnet werden.."), formatTemplate)))
    return false;
  progress.SetPos(2);
  const std::string outputSource = append && pageCounter > 1 ? outputFile : outputTemplate;
  if (!book.OpenBook(
          book.m_outputBook, outputSource,
          FormatText(Translated("Die Vorlage \"%s\" konnte nicht geöffnet werden.."), outputSource)))
    return false;
  progress.SetPos(4);
  m_outputSheetName = sheetName;
  if (!OpenSheets()) return false;
  progress.SetPos(6);
  if (project && !book.FillProjectVariables(project->m_name, project->m_number, project->m_date))
    return false;

  double lineHeight = 0;
  if (!book.CopyColumnLayout(lineHeight)) return false;
  progress.SetPos(10);

  const bool paging = book.m_printableRowsFirst > 0;
  int page = 0;
  book.CopyHeader(0, 0);
  int r = book.m_headerRowsFirst;
  int left = book.m_printableRowsFirst;
  auto closePage = [&] {
    book.CopyFooter(r);
    r += book.m_footerRows;
    ++page;
    book.CopyHeader(page, r);
    r += book.m_headerRowsNext;
    left = book.m_printableRowsNext;
  };

  for (size_t index = 0; index < rows.size(); ++index) {
    CExcelRow& row = *rows[index];
    if (row.m_pageBreak) {
      if (left > 0) book.m_output.SetHeight(left * lineHeight, r);
      ++r;
      closePage();
    } else if (row.m_blankRow) {
      book.m_output.SetHeight(lineHeight, r);
      try {
        for (int i = 0; i < book.m_printableColumns; ++i) book.m_output.SetValueAt(COleVariant(), i, r);
      } catch (const COleDispatchException&) {
        ShowNote("Couldn't write data into table \"Datenliste\" ");
        return false;
      }
      ++r;
    } else if (row.m_newSheet && !row.m_sheetName.empty()) {
      const std::string name = toolshelf::CutCharacters(row.m_sheetName, 31);
      bool usable = true;
      if (!book.m_outputSheets.GetItem(name)) {
        CWorksheet added;
        added = book.m_outputSheets.Add(COleVariant::Null(), COleVariant::Null(), COleVariant::Null(),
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
          ShowError("Couldn't add new table");
          usable = false;
        }
      }
      if (usable) {
        CWorksheet next;
        next = book.m_outputSheets.GetItem(name);
        if (!next) {
          ShowError(FormatText(Translated("Tabelle \"%s\" kann nicht geöffnet werden"), name));
        } else {
          book.m_output = next;
          page = 0;
          left = book.m_printableRowsFirst;
          book.CopyHeader(0, 0);
          r = book.m_headerRowsFirst + 1;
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
  if (left > 0 && book.m_footerRows > 0) {
    book.m_output.SetHeight(left * lineHeight, r);
    ++r;
  }
  book.CopyFooter(r);

  book.ActivateFirstCell();
  if (!toolshelf::OutputReplaceable(outputFile)) {
    ShowNote(stillOpen);
    return false;
  }
  if (!book.Save(outputFile)) return false;
  pageCounter += page + 1;
  return true;
}

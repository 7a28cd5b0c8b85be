#include "StList.h"

#include "ExportSupport.h"
#include "MarvekLib.h"
#include "TextFormat.h"
#include "os/MessageBox.h"

#include <algorithm>

using office::COleDispatchException;
using toolshelf::FormatText;

namespace {

constexpr int kChunkLines = 20;
// Layout numbers beyond what a sheet can hold mark a damaged template (see the list export).
constexpr double kMaxLayoutColumns = 700;
constexpr double kMaxLayoutRows = 100000;

const char* const kKnownIdentifiers[] = {"POS", "MENGE", "EINHEIT", "TEXT", "ARTNR", "PREIS", "WAEHRUNG"};

void Error(const std::string& text) {
  os::AfxMessageBox(text, os::MB_ICONERROR);
}
void Note(const std::string& text) {
  os::AfxMessageBox(text, os::MB_OK);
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

// ---- articles ----

CArticle::CArticle() = default;

int CArticle::GetLineCount() const {
  return 1 + static_cast<int>(std::count(m_text.begin(), m_text.end(), '\n'));
}

std::string CArticle::GetNextLine() {
  const size_t start = std::min(static_cast<size_t>(std::max(m_lineCursor, 0)), m_text.size());
  size_t end = m_text.find('\n', start);
  if (end == std::string::npos) end = m_text.size();
  std::string line = m_text.substr(start, end - start);
  m_lineCursor = static_cast<int>(std::min(end + 1, m_text.size()));
  return line;
}

CProjectInfo::CProjectInfo() : m_number(" "), m_name(" "), m_date(" ") {}

std::string TrimLineFeeds(const std::string& text) {
  const size_t first = text.find_first_not_of('\n');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of('\n');
  return text.substr(first, last - first + 1);
}

// ---- export ----

CStListExport::CStListExport() : m_identifiers(std::begin(kKnownIdentifiers), std::end(kKnownIdentifiers)) {}
CStListExport::~CStListExport() = default;

int CStListExport::CutArticle(CStList& list, CStList::iterator& it, int P, int L, int limit) {
  if (L < 5) L = P;
  limit = std::max(1, std::min(limit, L));
  const CArticle& source = **it;
  std::vector<std::string> chunks;
  std::string chunk;
  int counter = 0;
  for (char c : source.m_text) {
    if (c == '\n') {
      ++counter;
      --L;
      if (counter >= limit) {
        chunks.push_back(TrimLineFeeds(chunk));
        if (L < 5) L = P;
        limit = std::max(1, std::min(limit, L));
        chunk.clear();
        counter = 0;
      }
    }
    chunk += c;
  }
  // A remainder of nothing but line feeds would only add an empty row.
  if (!TrimLineFeeds(chunk).empty()) chunks.push_back(TrimLineFeeds(chunk));
  if (chunks.empty()) return 0;
  auto at = std::next(it);
  auto first = at;
  for (size_t i = 0; i < chunks.size(); ++i) {
    auto article = std::make_unique<CArticle>(source);
    article->m_text = chunks[i];
    auto inserted = list.insert(at, std::move(article));
    if (i == 0) first = inserted;
  }
  // The cut article is replaced and goes with its list entry.
  list.erase(it);
  it = first;
  return static_cast<int>(chunks.size());
}

bool CStListExport::OpenSheets() {
  m_formatSheets = m_formatBook.GetSheets();
  m_outputSheets = m_outputBook.GetSheets();
  if (!m_formatSheets || !m_outputSheets) {
    Error("Zugriff auf Tabellen fehlgeschlagen...");
    return false;
  }
  const std::pair<CWorksheet*, const char*> sheets[] = {
      {&m_headFirst, "KopfSeite1"}, {&m_headNext, "KopfFolgende"}, {&m_footer, "Fussleiste"},
      {&m_variables, "Variablen"},  {&m_columns, "SpaltenInhalt"}, {&m_output, "Stueckliste"}};
  for (const auto& [sheet, name] : sheets) {
    *sheet = (sheet == &m_output ? m_outputSheets : m_formatSheets).GetItem(std::string(name));
    if (!*sheet) {
      Error(FormatText("Tabelle \"%s\" kann nicht geöffnet werden", std::string(name)));
      return false;
    }
  }
  return true;
}

bool CStListExport::ReadLayout() {
  struct Rule {
    const char* cell;
    double minimum;
    bool emptyAllowed;
    const char* name;
    int* target;
  } rules[] = {
      {"C4", 0, true, "Anzahl der Zeilen der Fußleiste", &m_footerRows},
      {"C5", 1, false, "Anzahl der druckbaren Spalten", &m_printableColumns},
      {"C7", 0, true, "Anzahl der Zeilen des Kopfes von Seite 1", &m_headerRowsFirst},
      {"C8", 0, true, "Anzahl der Zeilen des Kopfes von Seite 2 und folgenden", &m_headerRowsNext},
      {"C9", 1, false, "Anzahl der druckbaren Zeilen von Seite 1", &m_printableRowsFirst},
      {"C10", 1, false, "Anzahl der druckbaren Zeilen von Seite 2 und folgenden", &m_printableRowsNext},
  };
  try {
    for (const Rule& rule : rules) {
      VARIANT v;
      m_variables.GetValueAt(v, COleVariant(rule.cell));
      const bool empty = v.vt == office::VT_EMPTY;
      const double limit = rule.target == &m_printableColumns ? kMaxLayoutColumns : kMaxLayoutRows;
      if (!(empty && rule.emptyAllowed) &&
          !(IsNumber(v) && NumberOf(v) >= rule.minimum && NumberOf(v) <= limit)) {
        Error(FormatText(
            "Der Variablen \"%s\"\nist ein ungültiger Wert zugeordnet.\nEs muss sich hierbei um eine "
            "ganze Zahl >= %d handeln!",
            std::string(rule.name), static_cast<int>(rule.minimum)));
        return false;
      }
      *rule.target = empty ? 0 : static_cast<int>(NumberOf(v));
    }
  } catch (const COleDispatchException&) {
    Error("Aus Tabelle \"Variablen\" konnte nicht gelesen werden");
    return false;
  }

  std::vector<VARIANT> cells(7);
  try {
    for (int i = 0; i < 7; ++i) m_columns.GetValueAt(cells[static_cast<size_t>(i)], 2 + i, 3);
  } catch (const COleDispatchException&) {
    Error("Aus Tabelle \"SpaltenInhalt\" konnte nicht gelesen werden");
    return false;
  }
  bool surplusAccepted = false;
  for (int i = 0; i < 7; ++i) {
    const VARIANT& v = cells[static_cast<size_t>(i)];
    std::string& identifier = m_identifiers[static_cast<size_t>(i)];
    identifier.clear();
    if (v.vt == office::VT_EMPTY) continue;
    const std::string cellName = CWorksheet::IndexToString(2 + i, 3);
    if (i >= m_printableColumns) {
      if (!surplusAccepted) {
        const int answer = os::AfxMessageBox(
            getLangText(
                "Warnung!\n\nSie haben mehr Bezeichner als druckbare Spalten eingetragen.\nDies würde "
                "bedeuten, dass die Bezeichner nicht übernommen werden.\n\nTrotzdem fortfahren?"),
            os::MB_YESNO | os::MB_ICONEXCLAMATION);
        if (answer != os::IDYES) return false;
        surplusAccepted = true;
      }
      continue;
    }
    if (v.vt != office::VT_BSTR) {
      Error(
          FormatText(getLangText("In Zelle \"%s\" der Tabelle \"SpaltenInhalt\" wurde ein\nungültiges Format "
                                 "lokalisiert.\n\nEs muss sich hierbei um einen Text handeln!"),
                     cellName));
      return false;
    }
    const std::string upper = toolshelf::UpperAscii(v.bstrVal);
    if (std::find(std::begin(kKnownIdentifiers), std::end(kKnownIdentifiers), upper) ==
        std::end(kKnownIdentifiers)) {
      Error(FormatText(
          getLangText("In Zelle \"%s\" der Tabelle \"SpaltenInhalt\" wurde ein ungültiger Bezeichner "
                      "lokalisiert.\nDie benutzten Bezeichner müssen mit den darunter aufgeführten "
                      "übereinstimmen!"),
          cellName));
      return false;
    }
    identifier = upper;
  }
  return true;
}

bool CStListExport::FillProjectVariables(const CProjectInfo& project) {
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
    Error("Aus Tabelle \"KopfSeite1\" konnte nicht gelesen werden");
    return false;
  }
  return true;
}

int CStListExport::CopyHeader(int page, int row) {
  CWorksheet& sheet = page == 0 ? m_headFirst : m_headNext;
  const int rows = page == 0 ? m_headerRowsFirst : m_headerRowsNext;
  if (rows == 0) return 0;
  for (int k = 0; k < rows; ++k) {
    double height = 0;
    try {
      height = sheet.GetHeight(k);
    } catch (const COleDispatchException&) {
      Error("Lesezugriff auf Tabelle \"KopfSeite1\" fehlgeschlagen...");
      return 0;
    }
    if (!m_output.SetHeight(height, row + k)) {
      Error("Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...");
      return 0;
    }
  }
  if (!sheet.Copy(0, 0, m_printableColumns - 1, rows - 1) || !m_output.Paste(0, row)) {
    Error("Kopieren der Kopfleiste ind die Stückliste ist fehlgeschlagen..");
    return 0;
  }
  return rows;
}

bool CStListExport::CopyFooter(int row) {
  if (m_footerRows == 0) return true;
  if (!m_footer.Copy(0, 0, m_printableColumns - 1, m_footerRows - 1) || !m_output.Paste(0, row)) {
    Note("Kopieren der Fußleiste fehlgeschlagen...");
    return false;
  }
  for (int k = 0; k < m_footerRows; ++k) {
    double height = 0;
    try {
      height = m_footer.GetHeight(k);
    } catch (const COleDispatchException&) {
      Error("Lesezugriff auf Tabelle \"Fussleiste\" fehlgeschlagen...");
      return false;
    }
    if (!m_output.SetHeight(height, row + k)) {
      Error("Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...");
      return false;
    }
  }
  return true;
}

bool CStListExport::WriteArticle(const CArticle& article, int row, int lines, double lineHeight,
                                 bool textOnly) {
  if (!m_columns.Copy(2, 4, 2 + m_printableColumns - 1, 4)) {
    Note("Die Bezeichner aus Tabelle \"SpaltenInhalt\" konnten nicht kopiert werden...");
    return false;
  }
  if (!m_output.Paste(0, row)) {
    Note("Die Bezeichner aus Tabelle \"SpaltenInhalt\" konnten nicht eingefügt werden...");
    return false;
  }
  m_output.SetHeight(lines * lineHeight, row);
  try {
    for (int i = 0; i < m_printableColumns; ++i) {
      const std::string identifier = i < 7 ? m_identifiers[static_cast<size_t>(i)] : std::string();
      COleVariant value;
      if (identifier == "TEXT") {
        value = COleVariant(article.m_text);
      } else if (!textOnly) {
        if (identifier == "POS") value = COleVariant(static_cast<std::int32_t>(article.m_position));
        if (identifier == "MENGE") value = COleVariant(article.m_quantity);
        if (identifier == "EINHEIT") value = COleVariant(article.m_unit);
        if (identifier == "ARTNR") value = COleVariant(article.m_articleNumber);
        if (identifier == "PREIS") value = COleVariant(article.m_price);
        if (identifier == "WAEHRUNG") value = COleVariant(article.m_currency);
      }
      m_output.SetValueAt(value, i, row);
    }
  } catch (const COleDispatchException&) {
    Note("Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen");
    return false;
  }
  return true;
}

int CStListExport::CreateStList(CStList& list, const std::string& outputFile,
                                const std::string& formatTemplate, const std::string& outputTemplate,
                                CProjectInfo* project, ui::CProgressCtrl* progressBar) {
  toolshelf::ExportProgress progress(progressBar, static_cast<int>(list.size()) + 10);
  const std::string stillOpen =
      FormatText(getLangText("Die Datei \"%s\" ist in Excel noch offen.\nBitte schließen Sie die Datei oder "
                             "speichern Sie\ndiese unter einem anderen Namen."),
                 outputFile);
  // The old output stays until the new one replaces it; it only has to be replaceable.
  if (!toolshelf::OutputReplaceable(outputFile)) {
    Note(stillOpen);
    return 0;
  }
  if (!m_excel.RunMSExcel()) {
    Error(getLangText(
        "Microsoft Excel konnte nicht gestartet werden...\nDas könnte folgende Ursachen haben:\n\n1.) "
        "Excel ist nicht korrekt installiert, oder\n2.) Es handelt sich um eine inkompatible Version"));
    return 0;
  }
  for (auto [book, path] :
       {std::pair{&m_formatBook, &formatTemplate}, std::pair{&m_outputBook, &outputTemplate}}) {
    m_errorText = FormatText("Die Vorlage \"%s\" konnte nicht geöffnet werden..", *path);
    try {
      *book = m_excel.m_workbooks.Add(COleVariant(*path));
    } catch (const COleDispatchException&) {
    }
    if (!*book) {
      Error(m_errorText);
      return 0;
    }
    progress.SetPos(book == &m_formatBook ? 2 : 4);
  }
  if (!OpenSheets()) return 0;
  progress.SetPos(6);
  if (!ReadLayout()) return 0;
  progress.SetPos(8);
  if (project && !FillProjectVariables(*project)) return 0;
  double lineHeight = 0;
  try {
    lineHeight = m_columns.GetHeight(4);
    for (int i = 0; i < m_printableColumns; ++i) {
      const double width = m_columns.GetWidth(2 + i);
      if (!m_output.SetWidth(width, i)) {
        Error("Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...");
        return 0;
      }
    }
  } catch (const COleDispatchException&) {
    Error("Lesezugriff auf Tabelle \"SpaltenInhalt\" fehlgeschlagen...");
    return 0;
  }
  progress.SetPos(10);

  int r = 0;
  int page = 0;
  int chunksLeft = 0;
  bool firstChunk = false;
  m_continuation = false;
  auto it = list.begin();
  auto fill = [&](int rows) {
    for (int k = 0; k < rows; ++k) m_output.SetHeight(lineHeight, r++);
  };
  while (it != list.end()) {
    r += CopyHeader(page, r);
    const int P = page == 0 ? m_printableRowsFirst : m_printableRowsNext;
    int L = P;
    bool finished = false;
    while (L > 0) {
      if (it == list.end()) {
        fill(L);
        if (!CopyFooter(r)) return 0;
        finished = true;
        break;
      }
      int n = (*it)->GetLineCount();
      if (n > P || n > kChunkLines) {
        const int chunks = CutArticle(list, it, P, L, kChunkLines);
        if (m_continuation) {
          chunksLeft += chunks - 1;
        } else {
          m_continuation = true;
          firstChunk = true;
          chunksLeft = chunks;
        }
        n = (*it)->GetLineCount();
      }
      if (n > L) {
        fill(L);
        L = 0;
        break;
      }
      L -= n;
      if (!WriteArticle(**it, r, n, lineHeight, m_continuation && !firstChunk)) return 0;
      ++r;
      ++it;
      if (m_continuation) {
        firstChunk = false;
        if (--chunksLeft <= 0) {
          m_continuation = false;
          progress.StepIt();
        }
      } else {
        progress.StepIt();
      }
    }
    if (finished) break;
    if (!CopyFooter(r)) return 0;
    r += m_footerRows;
    ++page;
  }

  try {
    m_output.Activate();
    m_output.m_range = m_output.GetRange(COleVariant("A1"), COleVariant("A1"));
    m_output.m_range.Activate();
  } catch (const COleDispatchException&) {
  }
  return m_outputBook.Close(outputFile.c_str(), CWorkbook::m_covTRUE, CWorkbook::m_covFALSE) ? 1 : 0;
}

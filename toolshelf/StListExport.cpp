#include "StList.h"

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

constexpr int kChunkLines = 20;

const char* const kKnownIdentifiers[] = {"POS", "MENGE", "EINHEIT", "TEXT", "ARTNR", "PREIS", "WAEHRUNG"};

std::string InvalidStListLayoutValue(const std::string& name, int minimum) {
  return FormatText(
      "Der Variablen \"%s\"\nist ein ungültiger Wert zugeordnet.\nEs muss sich hierbei um eine "
      "ganze Zahl >= %d handeln!",
      name, minimum);
}

const toolshelf::PagedWorkbookTexts kStListExportTexts = {
    {"Anzahl der Zeilen der Fußleiste", "Anzahl der druckbaren Spalten",
     "Anzahl der Zeilen des Kopfes von Seite 1", "Anzahl der Zeilen des Kopfes von Seite 2 und folgenden",
     "Anzahl der druckbaren Zeilen von Seite 1", "Anzahl der druckbaren Zeilen von Seite 2 und folgenden"},
    1,
    InvalidStListLayoutValue,
    "Aus Tabelle \"Variablen\" konnte nicht gelesen werden",
    "Aus Tabelle \"KopfSeite1\" konnte nicht gelesen werden",
    "Lesezugriff auf Tabelle \"KopfSeite1\" fehlgeschlagen...",
    "Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...",
    "Kopieren der Kopfleiste ind die Stückliste ist fehlgeschlagen..",
    "Kopieren der Fußleiste fehlgeschlagen...",
    "Lesezugriff auf Tabelle \"Fussleiste\" fehlgeschlagen...",
    "Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...",
    "Die Bezeichner aus Tabelle \"SpaltenInhalt\" konnten nicht kopiert werden...",
    "Die Bezeichner aus Tabelle \"SpaltenInhalt\" konnten nicht eingefügt werden...",
    "Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen",
    "Lesezugriff auf Tabelle \"SpaltenInhalt\" fehlgeschlagen...",
    "Schreibzugriff auf Tabelle \"Stueckliste\" fehlgeschlagen...",
};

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

CStListExport::CStListExport()
    : m_book(std::make_unique<toolshelf::PagedWorkbook>(kStListExportTexts)),
      m_identifiers(std::begin(kKnownIdentifiers), std::end(kKnownIdentifiers)) {}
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
  toolshelf::PagedWorkbook& book = *m_book;
  book.m_formatSheets = book.m_formatBook.GetSheets();
  book.m_outputSheets = book.m_outputBook.GetSheets();
  if (!book.m_formatSheets || !book.m_outputSheets) {
    ShowError("Zugriff auf Tabellen fehlgeschlagen...");
    return false;
  }
  const std::pair<CWorksheet*, const char*> sheets[] = {
      {&book.m_headFirst, "KopfSeite1"}, {&book.m_headNext, "KopfFolgende"}, {&book.m_footer, "Fussleiste"},
      {&book.m_variables, "Variablen"},  {&book.m_columns, "SpaltenInhalt"}, {&book.m_output, "Stueckliste"}};
  for (const auto& [sheet, name] : sheets) {
    *sheet = (sheet == &book.m_output ? book.m_outputSheets : book.m_formatSheets).GetItem(std::string(name));
    if (!*sheet) {
      ShowError(FormatText("Tabelle \"%s\" kann nicht geöffnet werden", std::string(name)));
      return false;
    }
  }
  return true;
}

bool CStListExport::ReadLayout() {
  toolshelf::PagedWorkbook& book = *m_book;
  if (!book.ReadLayoutNumbers()) return false;

  std::vector<VARIANT> cells(7);
  try {
    for (int i = 0; i < 7; ++i) book.m_columns.GetValueAt(cells[static_cast<size_t>(i)], 2 + i, 3);
  } catch (const COleDispatchException&) {
    ShowError("Aus Tabelle \"SpaltenInhalt\" konnte nicht gelesen werden");
    return false;
  }
  bool surplusAccepted = false;
  for (int i = 0; i < 7; ++i) {
    const VARIANT& v = cells[static_cast<size_t>(i)];
    std::string& identifier = m_identifiers[static_cast<size_t>(i)];
    identifier.clear();
    if (v.vt == office::VT_EMPTY) continue;
    const std::string cellName = CWorksheet::IndexToString(2 + i, 3);
    if (i >= book.m_printableColumns) {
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
      ShowError(
          FormatText(getLangText("In Zelle \"%s\" der Tabelle \"SpaltenInhalt\" wurde ein\nungültiges Format "
                                 "lokalisiert.\n\nEs muss sich hierbei um einen Text handeln!"),
                     cellName));
      return false;
    }
    const std::string upper = toolshelf::UpperAscii(v.bstrVal);
    if (std::find(std::begin(kKnownIdentifiers), std::end(kKnownIdentifiers), upper) ==
        std::end(kKnownIdentifiers)) {
      ShowError(FormatText(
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

bool CStListExport::WriteArticle(const CArticle& article, int row, int lines, double lineHeight,
                                 bool textOnly) {
  return m_book->WriteRow(row, lines, lineHeight, [&](int column, COleVariant& value) {
    const std::string identifier = column < 7 ? m_identifiers[static_cast<size_t>(column)] : std::string();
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
    return true;
  });
}

int CStListExport::CreateStList(CStList& list, const std::string& outputFile,
                                const std::string& formatTemplate, const std::string& outputTemplate,
                                CProjectInfo* project, const ListExportProgress& report) {
  toolshelf::PagedWorkbook& book = *m_book;
  toolshelf::ExportProgress progress(report, static_cast<int>(list.size()) + 10);
  const std::string stillOpen =
      FormatText(getLangText("Die Datei \"%s\" ist in Excel noch offen.\nBitte schließen Sie die Datei oder "
                             "speichern Sie\ndiese unter einem anderen Namen."),
                 outputFile);
  if (!book.Start(outputFile, stillOpen)) return 0;
  for (auto [target, path] :
       {std::pair{&book.m_formatBook, &formatTemplate}, std::pair{&book.m_outputBook, &outputTemplate}}) {
    if (!book.OpenBook(*target, *path,
                       FormatText("Die Vorlage \"%s\" konnte nicht geöffnet werden..", *path)))
      return 0;
    progress.SetPos(target == &book.m_formatBook ? 2 : 4);
  }
  if (!OpenSheets()) return 0;
  progress.SetPos(6);
  if (!ReadLayout()) return 0;
  progress.SetPos(8);
  if (project && !book.FillProjectVariables(project->m_name, project->m_number, project->m_date)) return 0;
  double lineHeight = 0;
  if (!book.CopyColumnLayout(lineHeight)) return 0;
  progress.SetPos(10);

  int r = 0;
  int page = 0;
  int chunksLeft = 0;
  bool firstChunk = false;
  m_continuation = false;
  auto it = list.begin();
  auto fill = [&](int rows) {
    for (int k = 0; k < rows; ++k) book.m_output.SetHeight(lineHeight, r++);
  };
  while (it != list.end()) {
    r += book.CopyHeader(page, r);
    const int P = page == 0 ? book.m_printableRowsFirst : book.m_printableRowsNext;
    int L = P;
    bool finished = false;
    while (L > 0) {
      if (it == list.end()) {
        fill(L);
        if (!book.CopyFooter(r)) return 0;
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
    if (!book.CopyFooter(r)) return 0;
    r += book.m_footerRows;
    ++page;
  }

  book.ActivateFirstCell();
  return book.Save(outputFile) ? 1 : 0;
}

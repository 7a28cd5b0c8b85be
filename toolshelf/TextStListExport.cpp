#include "TextStListExport.h"

#include "ExportSupport.h"
#include "MarvekLib.h"
#include "TextFormat.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>

using toolshelf::FormatText;

namespace {

// Values as the template's code page writes them.
std::string Ansi(const std::string& utf8) {
  return os::FromUtf8(utf8, os::kAnsiCodePage);
}
std::string Shown(const std::string& ansi) {
  return os::ToUtf8(ansi, os::kAnsiCodePage);
}

void Error(const std::string& text) {
  os::AfxMessageBox(text, os::MB_ICONERROR);
}
std::string Lang(const char* text) {
  return getLangText(text);
}

bool TextStListExportIsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsBlank(const std::string& line) {
  for (char c : line)
    if (!TextStListExportIsSpace(c)) return false;
  return true;
}

std::string TrimStart(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && TextStListExportIsSpace(line[i])) ++i;
  return line.substr(i);
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const std::string p(prefix);
  return text.size() >= p.size() && toolshelf::UpperAscii(text.substr(0, p.size())) == p;
}

bool IsBlockEnd(const std::string& line) {
  return StartsWithNoCase(TrimStart(line), "#END");
}
bool IsComment(const std::string& line) {
  return TrimStart(line).rfind("//", 0) == 0;
}

// A variable's field in a line: it starts at its "$" and runs to a "|" before the next "$" (value
// right-aligned, the "|" included), else to the column before the next "$" (left-aligned), else to
// the end of the line.
struct Field {
  size_t start = 0;
  size_t width = 0;
  bool right = false;
  bool toEnd = false;
  std::string name;
};

std::vector<Field> Fields(const std::string& line) {
  std::vector<size_t> dollars;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '$') dollars.push_back(i);
  std::vector<Field> fields;
  for (size_t k = 0; k < dollars.size(); ++k) {
    Field f;
    f.start = dollars[k];
    size_t end = f.start + 1;
    while (end < line.size() && !TextStListExportIsSpace(line[end]) && line[end] != '$') ++end;
    f.name = toolshelf::UpperAscii(line.substr(f.start + 1, end - f.start - 1));
    const size_t next = k + 1 < dollars.size() ? dollars[k + 1] : std::string::npos;
    const size_t bar = line.find('|', f.start + 1);
    if (bar != std::string::npos && (next == std::string::npos || bar < next)) {
      f.width = bar - f.start + 1;
      f.right = true;
    } else if (next != std::string::npos) {
      f.width = next - f.start - 1;
    } else {
      f.toEnd = true;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// Puts a value into its field; false when it is longer than the field.
bool Place(std::string& line, const Field& f, const std::string& value) {
  if (f.toEnd) {
    line = line.substr(0, f.start) + value;
    return true;
  }
  if (value.size() > f.width) return false;
  const std::string pad(f.width - value.size(), ' ');
  line.replace(f.start, f.width, f.right ? pad + value : value + pad);
  return true;
}

std::string Number(double v, const char* format) {
  if (v < 0) return {};
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return buffer;
}

// Moves i on to the block's next line that is no comment (nor blank, with skipBlank), counting the
// lines it passes; false at the block's end or the end of the text.
bool NextBlockLine(const std::vector<std::string>& lines, size_t& i, int& lineCounter, bool skipBlank) {
  for (++i; i < lines.size(); ++i) {
    lineCounter = static_cast<int>(i) + 1;
    const std::string& raw = lines[i];
    if ((skipBlank && IsBlank(raw)) || IsComment(raw)) continue;
    return !IsBlockEnd(raw);
  }
  return false;
}

}  // namespace

CTextStListExport::CTextStListExport() = default;
CTextStListExport::~CTextStListExport() = default;

bool CTextStListExport::ReadVarBlock(const std::vector<std::string>& lines, size_t& i) {
  while (NextBlockLine(lines, i, m_lineCounter, true)) {
    const std::string& raw = lines[i];
    const std::string line = TrimStart(raw);
    if (line[0] != '&') {
      Error(
          FormatText(Lang("Zeile %d: \"%s\"\n\nIm Variablenblock dürfen nur gültige Variablennamen\nmit der "
                          "Kennzeichnung '&' aufgeführt sein!"),
                     m_lineCounter, Shown(line)));
      return false;
    }
    size_t p = 1;
    while (p < line.size() && !TextStListExportIsSpace(line[p])) ++p;
    const std::string written = line.substr(1, p - 1);
    const std::string name = toolshelf::UpperAscii(written);
    while (p < line.size() && TextStListExportIsSpace(line[p])) ++p;
    long long value = 0;
    size_t digits = 0;
    for (; p < line.size() && std::isdigit(static_cast<unsigned char>(line[p])); ++p, ++digits)
      value = std::min(value * 10 + (line[p] - '0'), 1000000000LL);  // no overflow on absurd values
    if (digits == 0) {
      Error(FormatText(Lang("Zeile %d: \"%s\"\nKein Wert für die Variable %s angegeben!"), m_lineCounter,
                       Shown(line), Shown(written)));
      return false;
    }
    struct Var {
      const char* name;
      int low, high;
      const char* question;
      int* target;
    } vars[] = {
        {"LINES_PG", 10, 100, "Gibt es wirklich %d druckbare Zeilen?", &m_linesPerPage},
        {"LINES_T1", 2, 30, "Ist der Kopf für Seite 1 wirklich %d Zeilen groß?", &m_linesTop1},
        {"LINES_TN", 2, 30, "Ist der Kopf für Seite 2 und folgende wirklich %d Zeilen groß?", &m_linesTopN},
        {"LINES_BO", 1, 20, "Ist die Fußzeile wirklich %d Zeilen groß?", &m_linesBottom},
    };
    const Var* var = nullptr;
    for (const Var& v : vars)
      if (name == v.name) var = &v;
    if (!var) {
      Error(FormatText(Lang("Zeile %d: \"%s\"\n Unbekannter Variablenname!"), m_lineCounter, Shown(line)));
      return false;
    }
    const int n = static_cast<int>(value);
    if ((n < var->low || n > var->high) && os::AfxMessageBox(FormatText(Lang(var->question), n),
                                                             os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES)
      return false;
    *var->target = n;
  }
  m_varRead = true;
  m_printable1 = m_linesPerPage - m_linesBottom - m_linesTop1;
  m_printableN = m_linesPerPage - m_linesBottom - m_linesTopN;
  return true;
}

bool CTextStListExport::ReadTextBlock(const std::vector<std::string>& lines, size_t& i, Block& block,
                                      int /*firstLine*/) {
  block = Block{};
  // The date as the header shows it: day, month and four-digit year.
  std::tm now{};
  os::LocalTime(os::GetSystemTime(), now);
  char date[32];
  std::snprintf(date, sizeof date, "%02d.%02d.%02d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  while (NextBlockLine(lines, i, m_lineCounter, false)) {
    const std::string& raw = lines[i];
    if (!raw.empty() && raw[0] == '%') {
      block.lines.emplace_back();
      continue;
    }
    std::string line = raw;
    for (const Field& f : Fields(raw)) {
      std::optional<std::string> value;
      if (f.name == "DATE_TD") value = date;
      if (f.name == "PROJ_NR") value = m_project ? Ansi(m_project->m_number) : "";
      if (f.name == "PROJ_NA") value = m_project ? Ansi(m_project->m_name) : "";
      if (f.name == "PROJ_DA") value = m_project ? Ansi(m_project->m_date) : "";
      if (f.name == "PAGE_NR") {
        block.pageFields.push_back({block.lines.size(), f.start, f.toEnd ? 0 : f.width, f.right});
        continue;
      }
      if (!value) {
        Error(
            FormatText(Lang("Zeile %d: \"%s\"\n\nEs dürfen nur gültige Variablennamen\nmit der Kennzeichnung "
                            "'$' aufgeführt sein!"),
                       m_lineCounter, Shown(raw)));
        return false;
      }
      if (!Place(line, f, *value)) return false;
    }
    block.lines.push_back(std::move(line));
  }
  return true;
}

bool CTextStListExport::ReadOutputBlock(const std::vector<std::string>& lines, size_t& i, int firstLine) {
  const std::string prefix = FormatText(Lang("Zeile %d: %s\n\n"), firstLine, Shown(lines[i]));
  if (m_outputRead) {
    Error(prefix +
          Lang("Die Definition der Ausgabezeile wurde bereits eingelesen.Eine mehrzeilige Ausgabe ist "
               "nicht möglich!"));
    return false;
  }
  bool haveLine = false;
  m_outputLine.clear();
  while (NextBlockLine(lines, i, m_lineCounter, false)) {
    const std::string& raw = lines[i];
    if (!raw.empty() && raw[0] == '%') {
      if (!haveLine) {
        Error(prefix +
              Lang("Zusätzliche Leerzeilen sind nur nach der Definitionder Ausgabezeile gestattet!"));
        return false;
      }
      ++m_extraLines;
      continue;
    }
    m_outputLine = raw;
    haveLine = true;
  }
  m_outputRead = true;
  return true;
}

bool CTextStListExport::ReadTemplate(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    m_lineCounter = static_cast<int>(i) + 1;
    if (IsBlank(lines[i])) continue;
    const std::string line = TrimStart(lines[i]);
    if (line.rfind("//", 0) == 0 || line[0] != '#') continue;
    size_t end = 1;
    while (end < line.size() && !TextStListExportIsSpace(line[end])) ++end;
    const std::string name = toolshelf::UpperAscii(line.substr(1, end - 1));
    const int firstLine = m_lineCounter;
    bool ok = true;
    if (name == "VAR") {
      if (m_varRead) {
        Error(Lang("Es wurde bereits ein Variablenblock eingelesen!"));
        return false;
      }
      ok = ReadVarBlock(lines, i);
    } else if (name == "TOP1" || name == "TOPN" || name == "BOTTOM") {
      bool& read = name == "TOP1" ? m_top1Read : name == "TOPN" ? m_topNRead : m_bottomRead;
      if (read) {
        const char* again = name == "TOP1"   ? "Der Kopf der 1. Seite wurde bereits eingelesen!"
                            : name == "TOPN" ? "Der Kopf der 2. Seite wurde bereits eingelesen!"
                                             : "Die Fußzeile wurde bereits eingelesen!";
        Error(FormatText(Lang("Zeile: %d\n"), firstLine) + Lang(again));
        return false;
      }
      ok = ReadTextBlock(lines, i, name == "TOP1" ? m_top1 : name == "TOPN" ? m_topN : m_bottom, firstLine);
      read = true;
    } else if (name == "OUTPUT") {
      ok = ReadOutputBlock(lines, i, firstLine);
    } else {
      Error(FormatText(Lang("Zeile %d: \"%s\"\nUnbekannter oder fehlplazierter Block!"), m_lineCounter,
                       Shown(name)));
      return false;
    }
    if (!ok) return false;
  }
  // No article could begin on a page of fewer than 3 lines, and paging would never end.
  if (m_printable1 < 3 || m_printableN < 3) {
    Error(Lang("Die Vorlage ergibt weniger als 3 druckbare Zeilen je Seite!"));
    return false;
  }
  return true;
}

bool CTextStListExport::WriteBlock(const Block& block, std::string& out) {
  std::vector<std::string> lines = block.lines;
  const std::string page = std::to_string(m_page);
  for (const PageField& f : block.pageFields) {
    Field field;
    field.start = f.start;
    field.width = f.width;
    field.right = f.right;
    field.toEnd = f.width == 0;
    if (!Place(lines[f.line], field, page)) return false;
  }
  for (const std::string& line : lines) out += line + "\r\n";
  return true;
}

bool CTextStListExport::WriteArticleLines(CArticle& article, bool first, int count, std::string& out) {
  const std::vector<Field> fields = Fields(m_outputLine);
  const Field* text = nullptr;
  for (const Field& f : fields)
    if (f.name == "TXT") {
      text = &f;
      break;
    }
  for (int j = 0; j < count; ++j, --m_linesLeft) {
    std::string line;
    if (j == 0 && first) {
      line = m_outputLine;
      for (const Field& f : fields) {
        std::string value;
        if (f.name == "POS") {
          value = article.m_position >= 0 ? std::to_string(article.m_position) : "";
        } else if (f.name == "NUM") {
          value = Number(article.m_quantity, "%.2lf");
        } else if (f.name == "UNT") {
          value = Ansi(article.m_unit);
        } else if (f.name == "TXT") {
          value = Ansi(article.GetNextLine());
        } else if (f.name == "ART") {
          value = Ansi(article.m_articleNumber);
        } else if (f.name == "PRC") {
          value = Number(article.m_price, "%.2lf");
        } else if (f.name == "CURR") {
          value = Ansi(article.m_currency);
        } else {
          Error(FormatText(
              Lang("Zeile %d: \"%s\"\n\nEs dürfen nur gültige Variablennamen\nmit der Kennzeichnung '$' "
                   "aufgeführt sein!"),
              m_lineCounter, Shown(m_outputLine)));
          return false;
        }
        if (!Place(line, f, value.empty() ? " " : value)) return false;
      }
    } else if (text) {
      // Continuation: the text field alone, at its column.
      line = std::string(text->start, ' ') +
             m_outputLine.substr(text->start, text->toEnd ? std::string::npos : text->width);
      Field shifted = *text;
      const std::string value = Ansi(article.GetNextLine());
      if (!Place(line, shifted, value.empty() ? " " : value)) return false;
    }
    out += line + "\r\n";
  }
  return true;
}

int CTextStListExport::CreateStList(CStList& list, const std::string& outputFile,
                                    const std::string& templateFile, CProjectInfo* project,
                                    const ListExportProgress& report) {
  toolshelf::ExportProgress progress(report, static_cast<int>(list.size()));
  m_project = project;
  std::string content;
  if (!os::ReadFile(templateFile, content)) {
    Error(FormatText(Lang("Die Vorlage \"%s\" konnte nicht geöffnet werden!"), templateFile));
    return 0;
  }
  const std::string resolved = os::ResolvePath(outputFile);
  const size_t slash = resolved.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : resolved.substr(0, slash);
  if (!os::IsDirectory(folder) || !toolshelf::OutputReplaceable(outputFile)) {
    Error(FormatText(Lang("Die Datei \"%s\" konnte nicht erstellt werden!"), outputFile));
    return 0;
  }

  // Everything is cleared when an export starts.
  m_linesPerPage = m_linesTop1 = m_linesTopN = m_linesBottom = m_printable1 = m_printableN = 0;
  m_top1 = m_topN = m_bottom = Block{};
  m_outputLine.clear();
  m_extraLines = 0;
  m_top1Read = m_topNRead = m_bottomRead = m_outputRead = m_varRead = false;
  m_lineCounter = m_page = m_linesLeft = 0;
  std::vector<std::string> lines;
  for (size_t start = 0; start < content.size();) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  if (!ReadTemplate(lines)) return 0;

  std::string out;
  m_page = 1;
  m_linesLeft = m_printable1;
  if (!WriteBlock(m_top1, out)) return 0;
  bool closed = false;
  for (auto it = list.begin(); it != list.end(); ++it) {
    CArticle& article = **it;
    article.m_text = TrimLineFeeds(article.m_text);
    int need = article.GetLineCount() + m_extraLines;
    bool first = true;
    closed = false;
    while (need >= m_linesLeft) {
      if (m_linesLeft < 3) {
        for (; m_linesLeft > 0; --m_linesLeft) out += "\r\n";
      } else {
        const int part = m_linesLeft;
        if (!WriteArticleLines(article, first, part, out)) return 0;
        need -= part;
        first = false;
      }
      if (!WriteBlock(m_bottom, out)) return 0;
      if (need > 0 || std::next(it) != list.end()) {
        ++m_page;
        if (!WriteBlock(m_topN, out)) return 0;
        m_linesLeft = m_printableN;
      } else {
        closed = true;
        break;
      }
    }
    if (need > 0 && !closed && !WriteArticleLines(article, first, need, out)) return 0;
    progress.StepIt();
  }
  if (!closed && !WriteBlock(m_bottom, out)) return 0;

  // Whole or not at all: a temporary file renamed over the output.
  if (!os::WriteFileAtomic(outputFile, out)) {
    Error(FormatText(Lang("Die Datei \"%s\" konnte nicht erstellt werden!"), outputFile));
    return 0;
  }
  return 1;
}

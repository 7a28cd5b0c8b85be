#include "GAEBExport.h"

#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "ExportFileChoice.h"
#include "GaebhDlg.h"
#include "MarvekLib.h"
#include "MvkStrUtil.h"
#include "ProjectAddress.h"
#include "ReportUtil.h"
#include "os/Clock.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"
#include "ui/FileDialog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace gaebexport {

std::string FieldBytes(const std::string& text, bool dosCharset) {
  std::string bytes;
  bytes.reserve(text.size());
  std::string one;
  for (char32_t c : os::Utf8ToUtf32(text)) {
    if (c == '\n' || c == '\r') {
      // A line break inside a field would break the record.
      bytes += ' ';
    } else if (c < 0x80) {
      // The DOS character set of the format leaves out the brackets, the backslash and the tilde.
      const bool refused =
          dosCharset && (c < ' ' || c > 'z' || std::strchr("[\\]", static_cast<int>(c))) && c != '|';
      bytes += refused ? '?' : static_cast<char>(c);
    } else {
      one.clear();
      os::AppendUtf8(one, c);
      const std::string b = os::FromUtf8(one, dosCharset ? os::CP_OEM_US : os::kAnsiCodePage);
      bytes += b.size() == 1 ? b[0] : '?';
    }
  }
  return bytes;
}

}  // namespace gaebexport

namespace {

constexpr size_t kGaebRecordWidth = 80;
constexpr size_t kGaebContentWidth = 74;
constexpr int kGaebMaxRecords = 999999;

std::vector<std::string> gaebSplit(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

class GaebRecords {
 public:
  GaebRecords(bool dosCharset, std::vector<std::string>& out) : dosCharset_(dosCharset), out_(out) {}

  bool ok() const { return ok_; }
  void Fail() { ok_ = false; }

  // A new record of the type; the fields are put into it until the next one starts.
  std::string& Start(const char* type) {
    Finish();
    current_.assign(kGaebRecordWidth, ' ');
    current_.replace(0, 2, type);
    open_ = true;
    return current_;
  }
  // Text left-aligned in columns first to first + width - 1, cut after width characters.
  void Text(size_t first, size_t width, const std::string& text) {
    std::string bytes = gaebexport::FieldBytes(text, dosCharset_);
    if (bytes.size() > width) bytes.resize(width);
    current_.replace(first - 1, bytes.size(), bytes);
  }
  // A number with implied decimals, zero-filled; a text that is no plain unsigned number leaves the
  // field blank after the message, one that needs more digits ends the export.
  void Number(size_t first, size_t width, int decimals, const std::string& text) {
    const size_t start = std::min(text.find_first_not_of(' '), text.size());
    const std::string rest = text.substr(start);
    if (rest.find_first_not_of("0123456789.") != std::string::npos) {
      mvkMessageBox(getLangText("Kein numerischer Wert"), os::MB_ICONINFORMATION);
      return;
    }
    double value = 0;
    if (!rest.empty()) std::from_chars(rest.data(), rest.data() + rest.size(), value);
    Digits(first, width, std::nearbyint(value * std::pow(10.0, decimals)));
  }
  void Digits(size_t first, size_t width, double value) {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%0*.0f", static_cast<int>(width), value);
    if (std::strlen(digits) > width) return Fail();
    current_.replace(first - 1, width, digits);
  }
  void Zeros(size_t first, size_t width) { current_.replace(first - 1, width, std::string(width, '0')); }
  // Records of pieces of width characters from column first; an empty text gives none unless
  // blankRecord.
  void Pieces(const char* type, size_t first, size_t width, const std::string& text, bool blankRecord) {
    const std::u32string chars = os::Utf8ToUtf32(text);
    if (chars.empty() && blankRecord) Start(type);
    for (size_t at = 0; at < chars.size(); at += width) {
      Start(type);
      Text(first, width, os::Utf32ToUtf8(chars.substr(at, width)));
    }
  }
  void Finish() {
    if (!open_) return;
    open_ = false;
    if (out_.size() >= kGaebMaxRecords) return Fail();
    char number[16];
    std::snprintf(number, sizeof number, "%06d", static_cast<int>(out_.size()) + 1);
    current_.replace(kGaebContentWidth, 6, number);
    out_.push_back(current_);
  }

 private:
  bool dosCharset_;
  std::vector<std::string>& out_;
  std::string current_;
  bool open_ = false;
  bool ok_ = true;
};

// A line of short text (record 25, 70 columns) or long text (record 26, 55 columns).
void gaebTextLine(GaebRecords& records, const char* type, size_t first, size_t width, std::string line) {
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  for (std::string part : gaebSplit(line, '\r')) {
    size_t skip = 0;
    while (skip < part.size() && static_cast<unsigned char>(part[skip]) < ' ') ++skip;
    records.Pieces(type, first, width, part.substr(skip), false);
  }
}

// The short and full text of the article when a loaded record of the position's manufacturer (by ID,
// else by name) has it.
void gaebArticleTexts(const exportPosition& p, std::string& text, std::string& longText) {
  if (p.manufacturer.empty() || p.articleNumber.empty()) return;
  for (int n = 0;; ++n) {
    const MATHANDLE record = matdb::MatGetRecordHandle(n);
    if (!record) return;
    if (matdb::MatSelectRecordHandle(record, false) != MAT_OK) continue;
    CMatTableBody* strings = nullptr;
    if (matdb::MatGetTable(strings, nullptr, "StringTable") != MAT_OK || !strings) continue;
    std::string id, name;
    const bool matches = (matdb::MatGetTableHerstellerID(id, strings) == MAT_OK && id == p.manufacturer) ||
                         (matdb::MatGetHerstellerName(name, strings) == MAT_OK && name == p.manufacturer);
    if (!matches) continue;
    matdb::MatSelectRecordHandle(record, false);
    const MATHANDLE article = matdb::MatStringToHandle(p.articleNumber.c_str());
    std::string shortText, fullText;
    if (article && matdb::MatGetKurzText(shortText, article) == MAT_OK) {
      text = shortText;
      if (matdb::MatGetFullText(fullText, article) == MAT_OK) longText = fullText;
    }
    return;
  }
}

std::string gaebOrdinal(const char* format, int a, int b = 0, int c = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

CGAEBExport::Header CGAEBExport::PrepareHeader() const {
  Header header;
  auto joined = [this](const char* first, const char* second) {
    const std::string* a = projectAddress->field(first);
    const std::string* b = projectAddress->field(second);
    std::string name = a ? *a : std::string();
    if (b && !b->empty()) name += " " + *b;
    return name;
  };
  header.projectName = projectAddress ? joined("PR_1", "PR_2") : "Undefiniert";
  header.clientName = projectAddress ? joined("BH_1", "BH_2") : "";
  header.currencyKey = "EUR";
  header.currencyName = "Euro";
  header.billName = packages.empty() ? "" : packages.front()->name;
  std::tm today{};
  os::LocalTime(os::GetSystemTime(), today);
  char date[32];
  std::strftime(date, sizeof date, "%d.%m.%y", &today);
  header.date = date;
  header.structureMode = CGaebhDlg::RememberedStructureMode();
  header.convertCharset = CGaebhDlg::RememberedConvertCharset();
  return header;
}

bool CGAEBExport::Records(const Header& h, std::vector<std::string>& out, int& positions) const {
  out.clear();
  positions = 0;
  const int mode = h.structureMode;
  GaebRecords r(h.convertCharset, out);
  r.Start("00");
  r.Text(11, 2, "81");
  r.Text(13, 1, "L");
  r.Text(63, 9, mode == 2 ? "1111PPPPI" : "1122PPPPI");
  r.Text(72, 2, "90");
  if (mode == 0) r.Text(74, 1, "X");
  r.Start("01");
  r.Text(3, 40, h.billName);
  r.Text(43, 8, h.date);
  r.Text(51, 8, h.date);
  r.Start("02");
  r.Text(3, 60, h.projectName);
  r.Start("03");
  r.Text(3, 60, h.clientName);
  r.Start("08");
  r.Text(3, 6, h.currencyKey);
  r.Text(9, 50, h.currencyName);

  auto rangeStart = [&r](const std::string& ordinal, const char* kind, const std::string& name) {
    r.Start("11");
    r.Text(3, 9, ordinal);
    r.Text(12, 1, "N");
    r.Number(13, 4, 0, "");
    r.Text(17, 14, kind);
    r.Pieces("12", 3, 40, name, true);
  };
  auto rangeEnd = [&r](const std::string& ordinal) {
    r.Start("31");
    r.Text(3, 9, ordinal);
  };
  int losNumber = 0;
  for (const auto& los : packages) {
    ++losNumber;
    if (mode == 0) {
      if (losNumber > 99) r.Fail();
      r.Start("10");
      r.Text(3, 2, gaebOrdinal("%2d", losNumber));
      r.Text(5, 40, los->name);
    }
    int gewerkNumber = 0;
    for (const auto& gewerk : los->children) {
      ++gewerkNumber;
      const int trade = mode == 2 ? 0 : gewerkNumber;
      if (trade > 99) r.Fail();
      if (mode != 2) rangeStart(gaebOrdinal("%02d", trade), "Gewerk", gewerk->name);
      int titelNumber = 0;
      for (const auto& titel : gewerk->children) {
        if (++titelNumber > 99) r.Fail();
        const std::string titelOrdinal = gaebOrdinal("%02d%02d", trade, titelNumber);
        rangeStart(titelOrdinal, "Titel", titel->name);
        int positionNumber = 0;
        for (const auto& p : titel->children) {
          ++positionNumber;
          ++positions;
          if (p->unit == "_VT") continue;
          if (positionNumber > 9999) r.Fail();
          r.Start("21");
          r.Text(3, 9, gaebOrdinal("%02d%02d%04d", trade, titelNumber, positionNumber));
          r.Text(12, 3, "NNN");
          r.Text(15, 4, "0000");
          // "%.3f" whatever the process locale, read back as text.
          char quantity[400];
          const auto written = std::to_chars(quantity, quantity + sizeof quantity,
                                             static_cast<double>(p->quantity), std::chars_format::fixed, 3);
          r.Number(24, 11, 3, std::string(quantity, written.ptr));
          r.Text(35, 4, p->unit);
          std::string text = p->text, longText = p->longText;
          gaebArticleTexts(*p, text, longText);
          const std::vector<std::string> shortLines = gaebSplit(text, '\n');
          for (size_t i = 0; i < 2 && i < shortLines.size() && !shortLines[i].empty(); ++i)
            gaebTextLine(r, "25", 3, 70, shortLines[i]);
          for (const std::string& line : gaebSplit(longText.empty() ? text : longText, '\n')) {
            if (line.empty()) break;
            gaebTextLine(r, "26", 6, 55, line);
          }
          if (!r.ok()) break;
        }
        rangeEnd(titelOrdinal);
        if (!r.ok()) break;
      }
      if (mode == 1) rangeEnd(gaebOrdinal("%02d", trade));
      if (!r.ok()) break;
    }
    if (mode == 0) {
      r.Start("33");
      r.Text(3, 2, gaebOrdinal("%2d", losNumber));
      for (auto [first, width] : {std::pair<size_t, size_t>{5, 12},
                                  {17, 7},
                                  {24, 4},
                                  {28, 12},
                                  {41, 12},
                                  {54, 12},
                                  {66, 4},
                                  {70, 2}})
        r.Zeros(first, width);
    }
    if (!r.ok()) break;
  }
  r.Start("99");
  for (auto [first, width] :
       {std::pair<size_t, size_t>{3, 12}, {15, 7}, {22, 4}, {26, 12}, {39, 12}, {52, 12}, {64, 4}, {68, 2}})
    r.Zeros(first, width);
  r.Digits(70, 5, positions);
  r.Finish();
  if (!r.ok()) {
    out.clear();
    asciiexport::ShowBigNumber();
    return false;
  }
  return true;
}

int CGAEBExport::Export(const std::string& name) {
  CLangResourceScope resources;
  Header header = PrepareHeader();
  std::string path;
  if (!asciiexport::TakeFileName(path, name, "D81", "D81",
                                 "GAEB-Datei (*.D81)|*.D81|Alle Dateien (*.*)|*.*||",
                                 ui::OFN_HIDEREADONLY | ui::OFN_PATHMUSTEXIST, parentWindow))
    return -1;
  CGaebhDlg dialog(parentWindow);
  dialog.convertCharset = header.convertCharset ? 1 : 0;
  dialog.projectName = header.projectName;
  dialog.currencyKey = header.currencyKey;
  dialog.currencyName = header.currencyName;
  dialog.billName = header.billName;
  dialog.clientName = header.clientName;
  dialog.structureMode = header.structureMode;
  if (dialog.DoModal() != ui::IDOK) return -1;
  header.convertCharset = dialog.convertCharset != 0;
  header.projectName = dialog.projectName;
  header.currencyKey = dialog.currencyKey;
  header.currencyName = dialog.currencyName;
  header.billName = dialog.billName;
  header.clientName = dialog.clientName;
  header.structureMode = std::clamp(dialog.structureMode, 0, 2);
  fileName = path;

  std::vector<std::string> records;
  int positions = 0;
  if (!Records(header, records, positions)) return -1;
  // The writer takes text: every byte of a record as the character of that code.
  std::vector<std::string> lines;
  lines.reserve(records.size());
  for (const std::string& record : records) {
    std::string line;
    for (char c : record) os::AppendUtf8(line, static_cast<unsigned char>(c));
    lines.push_back(std::move(line));
  }
  if (!mvkStrUtil::writeStringlistToFile(lines, fileName.c_str(), kCodePageOneByte)) {
    mvkMessageBox(getLangText("Fehler: Datei konnte nicht erzeugt werden!"), os::MB_OK);
    return -1;
  }
  return positions;
}

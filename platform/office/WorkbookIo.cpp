// Reading and writing workbooks as Office Open XML packages.
#include "office/Workbook.h"

#include "Styles.h"
#include "Zip.h"
#include "os/CodePage.h"
#include "os/DebugOutput.h"
#include "os/FileSystem.h"

#include <pugixml.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>

namespace office {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long DaysFromCivil(long y, unsigned m, unsigned d) {
  // Counts the year from March, so January and February belong to the year before and the leap day
  // falls at the very end of the counted year.
  y -= m <= 2;
  // Floors to a whole 400-year cycle; the -399 makes the division round down for negative years
  // too, which keeps yoe in 0..399.
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year from 0. The fraction yields the uneven month lengths without a
  // table: for April, (153 * 1 + 2) / 5 = 31, the days that March takes up.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A 400-year cycle has 146097 days, and 719468 is the count from 0000-03-01 to 1970-01-01. For
  // 1970-01-01 itself era is 4 and doe 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// A cell of type "d": an ISO 8601 date, date and time, or time ("2024-03-01", "2024-03-01T12:30:00",
// "12:30:00.5", a trailing Z allowed) as the serial number spreadsheets keep dates in (days since
// 1899-12-30, or since 1904-01-01 in the 1904 date system; the 1900 system counts a 29 February 1900,
// so earlier dates are a day less). False for any other text.
bool IsoDateSerial(std::string_view text, bool date1904, double& serial, bool& hasDate, bool& hasTime) {
  // The Z is dropped without any shift: the clock time is taken as written. The view shrinks from
  // both ends from here on, and the text counts as valid only if nothing is left over.
  if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
  // Takes exactly the given number of digits off the front of text. On failure text keeps its
  // front, but the caller gives up then anyway.
  auto number = [&text](size_t digits, long& out) {
    if (text.size() < digits) return false;
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
      if (text[i] < '0' || text[i] > '9') return false;
      out = out * 10 + (text[i] - '0');
    }
    text.remove_prefix(digits);
    return true;
  };
  auto literal = [&text](char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
  };
  // Ten characters are needed before text[4] may decide between a date and a bare time, so a short
  // text cannot be indexed past its end.
  hasDate = text.size() >= 10 && text[4] == '-';
  double days = 0;
  if (hasDate) {
    long y = 0, m = 0, d = 0;
    if (!number(4, y) || !literal('-') || !number(2, m) || !literal('-') || !number(2, d) || m < 1 ||
        m > 12 || d < 1 || d > 31)
      return false;
    const long day = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    if (date1904) {
      days = static_cast<double>(day - DaysFromCivil(1904, 1, 1));
    } else {
      // 1900-03-01 lies 61 days after 1899-12-30 and stays 61. 1900-02-28 lies 60 days after it
      // and becomes 59, leaving 60 for the day that the 1900 system counts in addition. 1900-01-01
      // becomes 1.
      days = static_cast<double>(day - DaysFromCivil(1899, 12, 30));
      if (days < 61) days -= 1;
    }
    // A date alone is complete here. The comma expression sets both outputs and returns true;
    // serial is written only on the two paths that succeed.
    if (text.empty()) return hasTime = false, serial = days, true;
    if (!literal('T')) return false;
  } else {
    // The result is ignored on purpose of the syntax: a bare time may start with T or without it.
    literal('T');
  }
  long h = 0, mi = 0, s = 0;
  // Hour 24 is let through, so "24:00" gives 1.0, a full day. The seconds are optional, the
  // minutes are not.
  if (!number(2, h) || !literal(':') || !number(2, mi) || h > 24 || mi > 59) return false;
  double seconds = 0;
  if (literal(':')) {
    // 60 is accepted as a leap second and simply adds up to the next minute.
    if (!number(2, s) || s > 60) return false;
    seconds = static_cast<double>(s);
    if (literal('.')) {
      // Each further digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01. A
      // point must be followed by something, and whatever is no digit is caught by the check for
      // leftover text.
      double scale = 0.1;
      if (text.empty()) return false;
      for (; !text.empty() && text.front() >= '0' && text.front() <= '9'; text.remove_prefix(1), scale /= 10)
        seconds += (text.front() - '0') * scale;
    }
  }
  // Leftover text, such as a zone offset "+01:00", makes the whole text no date rather than being
  // dropped.
  if (!text.empty()) return false;
  hasTime = true;
  // The time is the fraction of a day: "12:00:00" without a date gives 43200 / 86400 = 0.5, as
  // days is still 0.
  serial = days + (static_cast<double>(h * 3600 + mi * 60) + seconds) / 86400;
  return true;
}

using detail::Child;
using detail::LocalName;

constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
// LoadParts compares a sheet's relationship with this whole string, whereas styles, shared strings
// and the calculation chain are recognised by the end of their type. A sheet of another kind, such
// as a chart sheet, therefore makes loading fail.
constexpr const char* kTypeWorksheet =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* kTypeStyles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* kTypeSharedStrings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* kCtWorkbook =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
constexpr const char* kCtWorksheet =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kCtStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kCtSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";

// Upper bound for the fonts, fills, borders and cell formats of a styles part, applied to each
// list by itself. A list of exactly this length still loads.
constexpr int kMaxFormats = 65000;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The folder of a part name with its slash kept, so a name can be appended directly:
// "xl/workbook.xml" gives "xl/", and a name without a slash gives an empty string.
std::string Folder(const std::string& part) {
  const size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the folder of its source part, as a part name.
std::string ResolveTarget(const std::string& folder, std::string target) {
  // A target with a leading slash counts from the package root. Part names are kept without that
  // slash, so it is cut off.
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string path = folder;
  while (target.rfind("../", 0) == 0) {
    target.erase(0, 3);
    // Drops the last folder: the slash is removed first, since Folder would otherwise find it and
    // return the same path. "xl/worksheets/" with "../media/a.png" becomes "xl/media/a.png". Steps
    // above the root are ignored.
    if (!path.empty()) path = Folder(path.substr(0, path.size() - 1));
  }
  if (target.rfind("./", 0) == 0) target.erase(0, 2);
  return path + target;
}

// Writes the declaration by hand to state standalone, and tells pugixml not to add its own. The
// raw format adds no indentation, which could otherwise become white space inside the document.
std::string Serialize(const pugi::xml_document& doc) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
  doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return out.str();
}

bool Parse(pugi::xml_document& doc, const std::string& xml) {
  // pugixml's default drops text made up of white space alone. The extra flag keeps it where it is
  // an element's only child, so a cell text of a single space in a "t" element survives. A
  // document without a root element counts as a failure.
  return doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single) &&
         doc.document_element();
}

bool IsHex4(std::string_view s, size_t i) {
  // The length is checked before the iterators are formed; near the end of the text the answer is
  // simply false.
  return i + 4 <= s.size() && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i),
                                          s.begin() + static_cast<std::ptrdiff_t>(i + 4), [](char c) {
                                            return std::isxdigit(static_cast<unsigned char>(c));
                                          });
}

// Whether "_xHHHH_" starts at i: the file format's escape of one UTF-16 unit.
bool IsEscapeAt(std::string_view s, size_t i) {
  return i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && IsHex4(s, i + 2) && s[i + 6] == '_';
}

// XML cannot carry most control characters, U+FFFE and U+FFFF; the file format writes them as
// _xHHHH_, and escapes the underscore of a text that would read as such an escape. A carriage return
// is escaped too, as XML readers turn it into a line feed.
std::string EscapeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // 0x10000 stands for "no escape needed": it lies outside the range of a UTF-16 unit, so no
    // value to be escaped can equal it.
    unsigned escaped = 0x10000;
    if (c < 0x20 && c != '\t' && c != '\n')
      escaped = c;
    else if (c == '_' && IsEscapeAt(s, i))
      escaped = '_';
    else if (c == 0xEF && s.substr(i, 2) == "\xEF\xBF" && i + 2 < s.size() &&
             (s[i + 2] == '\xBE' || s[i + 2] == '\xBF'))
      escaped = s[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF, i += 2;
    if (escaped == 0x10000) {
      out += static_cast<char>(c);
    } else {
      // An escape is seven characters plus the terminating zero, which fills the buffer exactly.
      // The value is at most 0xFFFF and so needs no more than four digits.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "_x%04X_", escaped);
      out += buffer;
    }
  }
  return out;
}

// Undoes the escapes: each _xHHHH_ is a UTF-16 unit (surrogate pairs join, a lone one is U+FFFD).
std::string UnescapeText(std::string_view s) {
  // Without "_x" there can be no escape, so the text is copied unchanged.
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  // A high surrogate waiting for its partner, or 0 for none; zero is free for this because
  // surrogates start at 0xD800.
  char32_t high = 0;
  auto flushHigh = [&] {
    if (high) os::AppendUtf8(out, 0xFFFD);
    high = 0;
  };
  for (size_t i = 0; i < s.size();) {
    if (!IsEscapeAt(s, i)) {
      // Anything between two surrogates breaks the pair, so a waiting one is written as U+FFFD
      // before the plain byte follows.
      flushHigh();
      out += s[i++];
      continue;
    }
    // The four digits are copied into a string because strtoul needs a terminated text and would
    // read on into the rest of the view.
    const char32_t unit =
        static_cast<char32_t>(std::strtoul(std::string(s.substr(i + 2, 4)).c_str(), nullptr, 16));
    i += 7;
    if (unit >= 0xD800 && unit < 0xDC00) {
      flushHigh();
      high = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000) {
      // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character of four
      // bytes. Without a waiting high surrogate the unit is lone and becomes U+FFFD.
      os::AppendUtf8(out, high ? 0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00) : 0xFFFD);
      high = 0;
    } else {
      flushHigh();
      os::AppendUtf8(out, unit);
    }
  }
  // A high surrogate at the very end has no following step to flush it.
  flushHigh();
  return out;
}

// The text of a shared or inline string: its runs joined, phonetic hints left out.
std::string StringItemText(const pugi::xml_node& si) {
  // The runs are joined before the escapes are undone, so a surrogate pair whose halves sit in
  // neighbouring runs still becomes one character. Children other than "t" and "r" add nothing.
  std::string text;
  for (pugi::xml_node child : si.children()) {
    const char* name = LocalName(child);
    if (std::strcmp(name, "t") == 0) {
      text += child.text().get();
    } else if (std::strcmp(name, "r") == 0) {
      text += Child(child, "t").text().get();
    }
  }
  return UnescapeText(text);
}

// The shortest text that reads back as the same number, with a point in every locale. Value must
// hold an int32, a float or a double; for anything else std::get throws.
std::string NumberText(const Value& value) {
  char buffer[40];
  std::to_chars_result r{};
  if (auto* i = std::get_if<std::int32_t>(&value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    r = std::to_chars(buffer, buffer + sizeof buffer, *f);
  } else {
    r = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
  }
  return std::string(buffer, r.ptr);
}

void SetText(pugi::xml_node t, const std::string& text) {
  const std::string safe = EscapeText(text);
  // Without this attribute readers may strip white space at the ends of a text. The test looks at
  // the escaped text, where a leading carriage return is already "_x000D_" and needs no such mark.
  if (!safe.empty() && (std::isspace(static_cast<unsigned char>(safe.front())) ||
                        std::isspace(static_cast<unsigned char>(safe.back()))))
    t.append_attribute("xml:space") = "preserve";
  t.text().set(safe.c_str());
}

// Sets an attribute, replacing one of that name: an element never carries an attribute twice.
template <class T>
void SetAttribute(pugi::xml_node node, const char* name, T value) {
  // A replaced attribute keeps its place in the element; a new one goes to the end.
  pugi::xml_attribute a = node.attribute(name);
  if (!a) a = node.append_attribute(name);
  a.set_value(value);
}

// The namespace prefix with its colon, "x:" for "x:worksheet", or empty. New elements take their
// parent document's prefix, as they would otherwise fall outside the namespace the root uses.
std::string Prefix(const pugi::xml_node& node) {
  const char* name = node.name();
  const char* colon = std::strchr(name, ':');
  return colon ? std::string(name, colon + 1) : std::string();
}

void RemoveChildren(pugi::xml_node node, const char* localName) {
  for (pugi::xml_node child = node.first_child(); child;) {
    // The sibling is fetched before the removal, because removing a child destroys it and its
    // links.
    pugi::xml_node next = child.next_sibling();
    if (std::strcmp(LocalName(child), localName) == 0) node.remove_child(child);
    child = next;
  }
}

// Inserts an element where the schema's order wants it: after the last child that must precede it.
pugi::xml_node InsertOrdered(pugi::xml_node parent, const std::string& prefix, const char* localName,
                             const std::vector<const char*>& order) {
  // The names before "it" are those that must precede the new element. A name that is not in the
  // list has all of them before it.
  auto it =
      std::find_if(order.begin(), order.end(), [&](const char* n) { return std::strcmp(n, localName) == 0; });
  pugi::xml_node after;
  for (pugi::xml_node child : parent.children()) {
    if (child.type() != pugi::node_element) continue;
    // Every child is looked at and the last match wins. For "cols" that is the last present one of
    // sheetPr, dimension, sheetViews and sheetFormatPr.
    if (std::any_of(order.begin(), it, [&](const char* n) { return std::strcmp(n, LocalName(child)) == 0; }))
      after = child;
  }
  const std::string name = prefix + localName;
  // With no predecessor present the element becomes the first child, ahead of the elements that
  // have to follow it.
  return after ? parent.insert_child_after(name.c_str(), after) : parent.prepend_child(name.c_str());
}

// The list ends with the last element that WriteSheet inserts. Elements the schema puts after it,
// such as pageMargins, need no entry: they never count as predecessors, so new elements land in
// front of them.
const std::vector<const char*> kSheetOrder = {
    "sheetPr",    "dimension",   "sheetViews",      "sheetFormatPr",    "cols",
    "sheetData",  "sheetCalcPr", "sheetProtection", "protectedRanges",  "scenarios",
    "autoFilter", "sortState",   "dataConsolidate", "customSheetViews", "mergeCells"};
const std::vector<const char*> kWorkbookOrder = {"fileVersion",        "fileSharing", "workbookPr",
                                                 "workbookProtection", "bookViews",   "sheets"};
const std::vector<const char*> kStylesOrder = {"numFmts", "fonts",        "fills",
                                               "borders", "cellStyleXfs", "cellXfs"};

// Stands in when a package has no styles part, and as the base for writing when stylesXml_ cannot
// be parsed. The two fills are there because spreadsheets reserve the first two places for "none"
// and "gray125"; a fill of one's own starts at index 2.
const char* kDefaultStyles =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

}  // namespace

// What a save had to mend in texts; each kind is told once per save.
struct Workbook::TextRepairs {
  int broken = 0;  // texts with invalid UTF-8, the broken bytes replaced by U+FFFD
  int cut = 0;     // cell texts longer than kMaxCellText, cut to it

  // Returns a copy in either case. A text is counted once, however many of its bytes are broken.
  std::string Valid(std::string_view text) {
    if (os::IsValidUtf8(text)) return std::string(text);
    ++broken;
    return os::ToUtf8(text, os::CP_UTF8);
  }
  // Measures the text in UTF-16 units, the way the format's limit is counted, while the text
  // itself is UTF-8. It is repaired first, as the count relies on well-formed lead bytes. A text
  // both broken and too long is counted under both heads.
  std::string CellText(std::string_view text) {
    std::string valid = Valid(text);
    size_t units = 0;
    for (size_t i = 0; i < valid.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(valid[i]);
      // Continuation bytes belong to a character already counted at its lead byte.
      if ((c & 0xC0) == 0x80) continue;
      // A lead byte from 0xF0 on starts a character beyond U+FFFF, which takes a surrogate pair.
      units += c >= 0xF0 ? 2 : 1;
      if (units > kMaxCellText) {
        ++cut;
        // i is at the lead byte of the character that no longer fits, so the cut falls between
        // characters. If one unit is free and a character needs two, it is dropped whole and the
        // text ends one unit below the limit.
        valid.resize(i);
        break;
      }
    }
    return valid;
  }
  // Prints nothing if no text was changed.
  void Report(std::string_view path) const {
    if (broken)
      os::OutputDebugString("Workbook " + std::string(path) + ": " + std::to_string(broken) +
                            " text(s) with invalid UTF-8 saved with U+FFFD in place of the broken bytes\n");
    if (cut)
      os::OutputDebugString("Workbook " + std::string(path) + ": " + std::to_string(cut) +
                            " cell text(s) longer than 32767 characters cut to that length\n");
  }
};

// ---- opening ----

std::unique_ptr<Workbook> Workbook::Create(std::string_view sheetName) {
  // The smallest package LoadParts accepts. It has no workbook relationships, styles or shared
  // strings; LoadParts copes with their absence, and Save gives these parts names and writes them.
  detail::ZipEntries entries = {
      {"[Content_Types].xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
       "<Default Extension=\"rels\" "
       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
       "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
      {"_rels/.rels",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" "
       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
       "Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<bookViews><workbookView/></bookViews><sheets/></workbook>"},
  };
  std::unique_ptr<Workbook> book(new Workbook());
  std::string error;
  // A new workbook takes the same path as an opened one, so both start with the same fields set.
  // The sheet is added afterwards because the package lists none.
  if (!book->LoadParts(std::move(entries), error)) return nullptr;
  Worksheet* sheet = book->AddSheet();
  // If the wanted name is refused, the sheet gets this fixed one instead, and creation still
  // succeeds.
  if (!sheet->SetName(sheetName)) sheet->SetName("Tabelle1");
  return book;
}

std::unique_ptr<Workbook> Workbook::Open(std::string_view path, std::string* error) {
  std::string reason;
  detail::ZipEntries entries;
  std::unique_ptr<Workbook> book(new Workbook());
  // LoadParts runs only if the archive could be read. Either step leaves its reason in the same
  // string, and a half-filled workbook is dropped with the pointer.
  if (!detail::ReadZip(path, entries, reason) || !book->LoadParts(std::move(entries), reason)) {
    if (error) *error = reason;
    return nullptr;
  }
  return book;
}

bool Workbook::LoadParts(std::vector<std::pair<std::string, std::string>> entries, std::string& error) {
  // The workbook keeps the raw parts, also those it does not interpret, so that Save can copy them
  // unchanged. find returns pointers into this list, so it must not change while they are in use.
  parts_ = std::move(entries);
  // Part names compare without regard to case in a package.
  auto find = [&](const std::string& name) -> const std::string* {
    // An exact match goes first, so with two names differing only in case the one asked for is
    // found.
    for (const auto& [n, data] : parts_)
      if (n == name) return &data;
    for (const auto& [n, data] : parts_)
      if (os::EqualNoCase(n, name)) return &data;
    return nullptr;
  };

  const std::string* contentTypes = find("[Content_Types].xml");
  const std::string* packageRels = find("_rels/.rels");
  if (!contentTypes || !packageRels) {
    error = "not a workbook: package parts missing";
    return false;
  }
  // Kept as text because WriteContentTypes later edits this document instead of building a new
  // one.
  contentTypesXml_ = *contentTypes;
  pugi::xml_document doc;
  if (!Parse(doc, contentTypesXml_)) {
    error = "damaged content types";
    return false;
  }
  if (!Parse(doc, *packageRels)) {
    error = "damaged package relationships";
    return false;
  }
  workbookPart_.clear();
  for (pugi::xml_node rel : doc.document_element().children()) {
    // Only the end of the type is compared, so what namespace stands before it does not matter. If
    // there are several such relationships, the last one counts.
    if (EndsWith(rel.attribute("Type").as_string(), "/officeDocument"))
      workbookPart_ = ResolveTarget("", rel.attribute("Target").as_string());
  }
  const std::string* workbook = workbookPart_.empty() ? nullptr : find(workbookPart_);
  if (!workbook) {
    error = "not a workbook: no workbook part";
    return false;
  }
  workbookXml_ = *workbook;
  const std::string folder = Folder(workbookPart_);
  // The relationships of a part lie in "_rels" beside it: "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels".
  workbookRelsPart_ = folder + "_rels/" + workbookPart_.substr(folder.size()) + ".rels";

  // Relationships of the workbook: id -> (type, part).
  std::map<std::string, std::pair<std::string, std::string>> rels;
  // A package without this part still loads as long as the workbook lists no sheets, which is the
  // case for the one Create builds. A listed sheet would find no relationship and fail below.
  if (const std::string* relsXml = find(workbookRelsPart_)) {
    workbookRelsXml_ = *relsXml;
    if (!Parse(doc, workbookRelsXml_)) {
      error = "damaged workbook relationships";
      return false;
    }
    for (pugi::xml_node rel : doc.document_element().children()) {
      const std::string type = rel.attribute("Type").as_string();
      const std::string part = ResolveTarget(folder, rel.attribute("Target").as_string());
      rels[rel.attribute("Id").as_string()] = {type, part};
      // These names stay empty if there is no such relationship; Save then chooses names for
      // styles and shared strings.
      if (EndsWith(type, "/styles")) stylesPart_ = part;
      if (EndsWith(type, "/sharedStrings")) sharedStringsPart_ = part;
      if (EndsWith(type, "/calcChain")) calcChainPart_ = part;
    }
  } else {
    workbookRelsXml_.clear();
  }

  // Cells refer to these texts by position, so each "si" must take a place even when its text is
  // empty.
  std::vector<std::string> shared;
  if (const std::string* sst = sharedStringsPart_.empty() ? nullptr : find(sharedStringsPart_)) {
    if (!Parse(doc, *sst)) {
      error = "damaged shared strings";
      return false;
    }
    for (pugi::xml_node si : doc.document_element().children())
      if (std::strcmp(LocalName(si), "si") == 0) shared.push_back(StringItemText(si));
  }

  const std::string* styles = stylesPart_.empty() ? nullptr : find(stylesPart_);
  // The styles come before the sheets: LoadSheet checks style numbers against FormatCount() and
  // may add formats for dates.
  if (!LoadStyles(styles ? *styles : std::string(kDefaultStyles), error)) return false;

  pugi::xml_document book;
  if (!Parse(book, workbookXml_)) {
    error = "damaged workbook part";
    return false;
  }
  pugi::xml_node root = book.document_element();
  sheets_.clear();
  sheetIds_.clear();
  sheetRelIds_.clear();
  for (pugi::xml_node s : Child(root, "sheets").children()) {
    if (std::strcmp(LocalName(s), "sheet") != 0) continue;
    std::string relId;
    // The id is found by its local name after a colon, whatever prefix the document binds.
    // "sheetId" has no colon and cannot be taken for it.
    for (pugi::xml_attribute a : s.attributes()) {
      const char* colon = std::strchr(a.name(), ':');
      if (colon && std::strcmp(colon + 1, "id") == 0) relId = a.value();
    }
    auto rel = rels.find(relId);
    if (rel == rels.end() || rel->second.first != kTypeWorksheet) {
      error = "unsupported sheet";
      return false;
    }
    const std::string* xml = find(rel->second.second);
    if (!xml) {
      error = "sheet part missing";
      return false;
    }
    auto sheet = std::unique_ptr<Worksheet>(new Worksheet(*this));
    sheet->name_ = s.attribute("name").as_string();
    sheet->partName_ = rel->second.second;
    // The sheet joins sheets_ only further down, so it is not compared with itself. An invalid or
    // repeated name fails the whole load.
    if (!IsValidSheetName(sheet->name_) || NameTaken(sheet->name_, nullptr)) {
      error = "invalid sheet name";
      return false;
    }
    if (!LoadSheet(*sheet, *xml, shared, error)) return false;
    // sheets_, sheetIds_ and sheetRelIds_ run in parallel: the same index means the same sheet in
    // all three, and the writers rely on it. Any change of the order or number of sheets must
    // touch all of them.
    sheets_.push_back(std::move(sheet));
    sheetIds_.push_back(s.attribute("sheetId").as_uint());
    sheetRelIds_.push_back(relId);
  }
  activeSheet_ = Child(Child(root, "bookViews"), "workbookView").attribute("activeTab").as_int(0);
  // Checked only once all sheets are loaded, as the number of sheets sets the range. An index
  // outside it falls back to the first sheet.
  if (activeSheet_ < 0 || activeSheet_ >= SheetCount()) activeSheet_ = 0;
  return true;
}

bool Workbook::LoadStyles(const std::string& xml, std::string& error) {
  pugi::xml_document doc;
  if (!Parse(doc, xml)) {
    error = "damaged styles";
    return false;
  }
  pugi::xml_node root = doc.document_element();
  // The lists are emptied first, so loading replaces earlier formats and positions start again at
  // 0.
  numFmts_.clear();
  fonts_.clear();
  fills_.clear();
  borders_.clear();
  xfs_.clear();
  xfIndex_.clear();
  for (pugi::xml_node n : Child(root, "numFmts").children()) {
    // An entry without an id reads as -1 and is skipped; of two entries with the same id the later
    // one counts.
    const int id = n.attribute("numFmtId").as_int(-1);
    if (id >= 0) numFmts_[id] = n.attribute("formatCode").as_string();
  }
  // Each font, fill and border is kept as its XML text, at the position by which formats refer to
  // it. Details that are not modelled survive a save this way.
  auto list = [&](const char* group, const char* item, std::vector<std::string>& out) {
    for (pugi::xml_node n : Child(root, group).children())
      if (std::strcmp(LocalName(n), item) == 0) out.push_back(detail::NodeXml(n));
    return out.size() <= static_cast<size_t>(kMaxFormats);
  };
  if (!list("fonts", "font", fonts_) || !list("fills", "fill", fills_) ||
      !list("borders", "border", borders_)) {
    error = "too many formats";
    return false;
  }
  // Each list gets at least one entry, because clamp falls back to index 0 and that index has to
  // exist.
  if (fonts_.empty()) fonts_.push_back(detail::FontXml(Font{}));
  if (fills_.empty()) fills_ = {detail::FillXml(Fill{}), detail::FillXml(Fill{"gray125", ""})};
  if (borders_.empty()) borders_.push_back(detail::BorderXml(Border{}));
  auto clamp = [](int id, const std::vector<std::string>& l) {
    return id >= 0 && id < static_cast<int>(l.size()) ? id : 0;
  };
  for (pugi::xml_node n : Child(root, "cellXfs").children()) {
    if (std::strcmp(LocalName(n), "xf") != 0) continue;
    if (xfs_.size() >= static_cast<size_t>(kMaxFormats)) {
      error = "too many formats";
      return false;
    }
    Xf xf;
    // Only negative ids are corrected. An id missing from numFmts_ is legitimate, as the built-in
    // number formats are not listed in the file.
    xf.numFmtId = std::max(0, n.attribute("numFmtId").as_int(0));
    xf.fontId = clamp(n.attribute("fontId").as_int(0), fonts_);
    xf.fillId = clamp(n.attribute("fillId").as_int(0), fills_);
    xf.borderId = clamp(n.attribute("borderId").as_int(0), borders_);
    xf.xfId = std::max(0, n.attribute("xfId").as_int(0));
    // The five ids are taken out of the XML, so rest holds just the other attributes and children.
    // WriteStyles puts the ids back from the fields.
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) n.remove_attribute(a);
    xf.rest = detail::NodeXml(n);
    xfs_.push_back(std::move(xf));
  }
  // Format 0 must exist, since it is the fallback for every style number out of range.
  if (xfs_.empty()) xfs_.push_back(Xf{0, 0, 0, 0, 0, "<xf/>"});
  // emplace keeps the first entry of a key, so among equal formats the lowest index is the one
  // found.
  for (int i = 0; i < FormatCount(); ++i) xfIndex_.emplace(FormatKey(i), i);
  stylesXml_ = xml;
  return true;
}

bool Workbook::LoadSheet(Worksheet& sheet, const std::string& xml, const std::vector<std::string>& shared,
                         std::string& error) {
  pugi::xml_document doc;
  if (!Parse(doc, xml)) {
    error = "damaged sheet " + sheet.name_;
    return false;
  }
  pugi::xml_node root = doc.document_element();
  bool date1904 = false;
  // The date system is a property of the workbook, not of the sheet, so workbookXml_ has to be set
  // before any sheet is loaded. It matters only to cells of type "d".
  if (pugi::xml_document book; Parse(book, workbookXml_))
    date1904 = Child(book.document_element(), "workbookPr").attribute("date1904").as_bool();
  if (pugi::xml_node f = Child(root, "sheetFormatPr")) {
    sheet.defaultRowHeight_ = f.attribute("defaultRowHeight").as_double(15);
    if (pugi::xml_attribute w = f.attribute("defaultColWidth")) {
      sheet.defaultColumnWidth_ = w.as_double(8.43);
    } else if (pugi::xml_attribute b = f.attribute("baseColWidth")) {
      // The base width counts characters without the padding: 8 gives 8.43, the same as the
      // fallback for a width given directly.
      sheet.defaultColumnWidth_ = b.as_double(8) + 0.43;
    }
  }
  for (pugi::xml_node c : Child(root, "cols").children()) {
    const int min = c.attribute("min").as_int(0), max = c.attribute("max").as_int(0);
    // min and max count from 1 and both belong to the range. The check comes before the loop, as
    // the loop makes one entry for each column and a wild max would fill the map.
    if (min < 1 || max < min || max > kMaxColumns) {
      error = "bad column range in sheet " + sheet.name_;
      return false;
    }
    for (int i = min; i <= max; ++i) {
      Worksheet::Column& col = sheet.columns_[i - 1];
      // Without a width attribute the column keeps the initial width of Column, so WriteSheet can
      // tell a width that was set from one that was not.
      if (c.attribute("width")) col.width = c.attribute("width").as_double();
      col.style = c.attribute("style").as_int(0);
      if (col.style < 0 || col.style >= FormatCount()) col.style = 0;
      col.hidden = c.attribute("hidden").as_bool();
    }
  }
  int rowIndex = -1;
  for (pugi::xml_node r : Child(root, "sheetData").children()) {
    if (std::strcmp(LocalName(r), "row") != 0) continue;
    // A row without a number follows the previous one, or is row 0 if it is the first. The file
    // counts from 1, the fields from 0.
    rowIndex = r.attribute("r") ? r.attribute("r").as_int(0) - 1 : rowIndex + 1;
    if (rowIndex < 0 || rowIndex >= kMaxRows) {
      error = "bad row in sheet " + sheet.name_;
      return false;
    }
    Worksheet::Row row;
    // A row marked customHeight but without "ht" reads as 0, which counts as no height of its own.
    if (r.attribute("customHeight").as_bool() || r.attribute("ht"))
      row.height = std::min(r.attribute("ht").as_double(0), kMaxRowHeight);
    // The style counts only with customFormat set; -1 means that the row has no style, unlike 0,
    // which is a real format.
    if (r.attribute("customFormat").as_bool()) row.style = r.attribute("s").as_int(-1);
    if (row.style >= FormatCount()) row.style = -1;
    row.hidden = r.attribute("hidden").as_bool();
    // Rows with nothing special are not stored; their cells alone bring them back when saving.
    if (row.height > 0 || row.style >= 0 || row.hidden) sheet.rows_[rowIndex] = row;
    int colIndex = -1;
    for (pugi::xml_node c : r.children()) {
      if (std::strcmp(LocalName(c), "c") != 0) continue;
      // A cell without a reference stands one column right of the previous one. If there is a
      // reference, it replaces this position.
      CellPos pos{colIndex + 1, rowIndex};
      if (pugi::xml_attribute ref = c.attribute("r"); ref && !ParseCellName(ref.value(), pos)) {
        error = "bad cell reference in sheet " + sheet.name_;
        return false;
      }
      // Catches cells that ran past the last column by counting on from the previous one.
      if (pos.col >= kMaxColumns) {
        error = "bad cell reference in sheet " + sheet.name_;
        return false;
      }
      colIndex = pos.col;
      Worksheet::Cell cell;
      cell.style = c.attribute("s").as_int(0);
      if (cell.style < 0 || cell.style >= FormatCount()) cell.style = 0;
      const std::string type = c.attribute("t").as_string("n");
      pugi::xml_node v = Child(c, "v");
      const char* text = v.text().get();
      // Shared and array formulas carry a "t" attribute. Such a cell keeps just its stored value,
      // as does one whose "f" is empty.
      if (pugi::xml_node f = Child(c, "f"); f && *f.text().get() && !f.attribute("t"))
        cell.formula = UnescapeText(f.text().get());
      if (type == "s") {
        if (v) {
          // The index is checked against the list just loaded; a bad one fails the load instead of
          // leaving a wrong text in the cell. A cell with no "v" stays empty.
          const long index = std::strtol(text, nullptr, 10);
          if (index < 0 || static_cast<size_t>(index) >= shared.size()) {
            error = "bad shared string in sheet " + sheet.name_;
            return false;
          }
          cell.value = shared[static_cast<size_t>(index)];
        }
      } else if (type == "inlineStr") {
        cell.value = StringItemText(Child(c, "is"));
      } else if (type == "str") {
        if (v) cell.value = UnescapeText(text);
      } else if (type == "e") {
        if (v && *text) cell.value = CellError{text};
      } else if (type == "d") {
        // Kept as the date it is: its serial number, shown as a date by its format (a cell without a
        // number format of its own gets one); a text that is no date stays a text.
        double serial = 0;
        bool hasDate = false, hasTime = false;
        if (v && IsoDateSerial(text, date1904, serial, hasDate, hasTime)) {
          cell.value = serial;
          CellFormat format = GetFormat(cell.style);
          // "2024-03-01" in a General cell gets "yyyy-mm-dd", a bare time "hh:mm:ss". The other
          // properties of the format are kept, as a copy of it is changed and added. A cell with a
          // number format of its own keeps that.
          if (format.numberFormat == "General") {
            format.numberFormat = !hasDate ? "hh:mm:ss" : hasTime ? "yyyy-mm-dd hh:mm:ss" : "yyyy-mm-dd";
            cell.style = AddFormat(format);
          }
        } else if (v) {
          cell.value = std::string(text);
        }
      } else if (type == "b") {
        // Any text other than "1" and "true" reads as false.
        if (v) cell.value = std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0;
      } else if (v && *text) {
        char* end = nullptr;
        const double number = std::strtod(text, &end);
        // Fails only if no number could be read at all; text after a number is ignored.
        if (end == text) {
          error = "bad number in sheet " + sheet.name_;
          return false;
        }
        cell.value = number;
      }
      // A cell with neither value nor formula and with format 0 is the same as no cell, so it is
      // not stored.
      if (!IsEmpty(cell.value) || !cell.formula.empty() || cell.style != 0)
        sheet.cells_[pos] = std::move(cell);
    }
  }
  for (pugi::xml_node m : Child(root, "mergeCells").children()) {
    RangeRef range;
    // A merge reference that cannot be read is skipped and does not fail the load, unlike a bad
    // cell reference.
    if (ParseRangeName(m.attribute("ref").as_string(), range)) sheet.Merge(range);
  }
  for (pugi::xml_node view : Child(root, "sheetViews").children()) {
    for (pugi::xml_node sel : view.children()) {
      CellPos pos;
      if (std::strcmp(LocalName(sel), "selection") == 0 &&
          ParseCellName(sel.attribute("activeCell").as_string(), pos))
        sheet.selection_ = pos;
    }
    break;
  }
  // Kept as the base for WriteSheet, so elements this class does not model are carried over into
  // the saved sheet.
  sheet.sourceXml_ = xml;
  return true;
}

// ---- saving ----

std::string Workbook::RelativeTarget(const std::string& part) const {
  // The reverse of ResolveTarget: with the workbook in "xl/", "xl/worksheets/sheet1.xml" becomes
  // "worksheets/sheet1.xml". A part outside that folder gets a leading slash and counts from the
  // root.
  const std::string folder = Folder(workbookPart_);
  return part.rfind(folder, 0) == 0 ? part.substr(folder.size()) : "/" + part;
}

std::string Workbook::WriteStyles() const {
  pugi::xml_document doc;
  // The loaded document is edited rather than replaced, so that parts not held in the lists, such
  // as cellStyleXfs and cellStyles, stay as they were.
  if (!Parse(doc, stylesXml_)) Parse(doc, kDefaultStyles);
  pugi::xml_node root = doc.document_element();
  const std::string prefix = Prefix(root);
  // Finds or creates a group and empties it. An existing element keeps its attributes, which is
  // why the counts are set through SetAttribute.
  auto group = [&](const char* name) {
    pugi::xml_node node = Child(root, name);
    if (!node) node = InsertOrdered(root, prefix, name, kStylesOrder);
    while (node.first_child()) node.remove_child(node.first_child());
    return node;
  };
  pugi::xml_node numFmts = Child(root, "numFmts");
  if (numFmts_.empty()) {
    // With no number formats left the element goes altogether, not as an empty group.
    if (numFmts) root.remove_child(numFmts);
  } else {
    numFmts = group("numFmts");
    for (const auto& [id, code] : numFmts_) {
      pugi::xml_node n = numFmts.append_child((prefix + "numFmt").c_str());
      n.append_attribute("numFmtId") = id;
      n.append_attribute("formatCode") = code.c_str();
    }
    SetAttribute(numFmts, "count", static_cast<unsigned>(numFmts_.size()));
  }
  auto fill = [&](const char* name, const std::vector<std::string>& items) {
    pugi::xml_node node = group(name);
    SetAttribute(node, "count", static_cast<unsigned>(items.size()));
    // Each stored text is parsed back into nodes below the group. The order must stay that of the
    // list, as formats refer to positions.
    for (const std::string& xml : items) node.append_buffer(xml.data(), xml.size());
  };
  fill("fonts", fonts_);
  fill("fills", fills_);
  fill("borders", borders_);
  pugi::xml_node xfs = group("cellXfs");
  SetAttribute(xfs, "count", static_cast<unsigned>(xfs_.size()));
  for (const Xf& xf : xfs_) {
    xfs.append_buffer(xf.rest.data(), xf.rest.size());
    // The node just parsed. This works because rest holds exactly one element, an "xf".
    pugi::xml_node n = xfs.last_child();
    for (const char* a : {"numFmtId", "fontId", "fillId", "borderId", "xfId"}) n.remove_attribute(a);
    // Prepending reverses the order, so the ids are set from last to first and end up as numFmtId,
    // fontId, fillId, borderId, xfId, ahead of the remaining attributes.
    n.prepend_attribute("xfId") = xf.xfId;
    n.prepend_attribute("borderId") = xf.borderId;
    n.prepend_attribute("fillId") = xf.fillId;
    n.prepend_attribute("fontId") = xf.fontId;
    n.prepend_attribute("numFmtId") = xf.numFmtId;
  }
  return Serialize(doc);
}

std::string Workbook::WriteSheet(const Worksheet& sheet, bool active, std::vector<std::string>& shared,
                                 std::map<std::string, int, std::less<>>& sharedIndex,
                                 TextRepairs& repairs) const {
  pugi::xml_document doc;
  // A sheet added since loading has no source yet and starts from an empty worksheet element.
  if (sheet.sourceXml_.empty() || !Parse(doc, sheet.sourceXml_)) {
    std::string skeleton = std::string("<worksheet xmlns=\"") + kMainNs + "\" xmlns:r=\"" + kRelNs + "\"/>";
    Parse(doc, skeleton);
  }
  pugi::xml_node root = doc.document_element();
  const std::string p = Prefix(root);
  // These elements are rebuilt from the fields, so the old ones go first. Everything else in the
  // document stays where it is.
  for (const char* name : {"dimension", "cols", "sheetData", "mergeCells"}) RemoveChildren(root, name);

  const std::optional<RangeRef> used = sheet.UsedRange();
  // One used cell gives "B2", several "B2:D5", and an empty sheet "A1".
  InsertOrdered(root, p, "dimension", kSheetOrder).append_attribute("ref") =
      used ? (CellName(used->col1, used->row1) + (used->Columns() > 1 || used->Rows() > 1
                                                      ? ":" + CellName(used->col2, used->row2)
                                                      : std::string()))
                 .c_str()
           : "A1";

  pugi::xml_node views = Child(root, "sheetViews");
  if (!views) views = InsertOrdered(root, p, "sheetViews", kSheetOrder);
  pugi::xml_node view = Child(views, "sheetView");
  if (!view) {
    view = views.append_child((p + "sheetView").c_str());
    view.append_attribute("workbookViewId") = 0;
  }
  // Removed for every sheet and set again only for the active one; two sheets marked as selected
  // would be a group that is edited together.
  view.remove_attribute("tabSelected");
  if (active) view.prepend_attribute("tabSelected") = 1;  // first, as the format's writers put it
  pugi::xml_node selection;
  // The last selection is the one updated, in line with LoadSheet, where a later selection also
  // wins.
  for (pugi::xml_node s : view.children())
    if (std::strcmp(LocalName(s), "selection") == 0) selection = s;
  if (!selection) selection = view.append_child((p + "selection").c_str());
  const std::string cell = CellName(sheet.selection_.col, sheet.selection_.row);
  SetAttribute(selection, "activeCell", cell.c_str());
  SetAttribute(selection, "sqref", cell.c_str());

  if (!sheet.columns_.empty()) {
    pugi::xml_node cols = InsertOrdered(root, p, "cols", kSheetOrder);
    // Neighbouring columns with equal settings are joined into one element, undoing the expansion
    // in LoadSheet. Equal columns 0, 1, 2 and 4 give min 1, max 3 and then min 5, max 5, as the
    // gap at 3 ends the run.
    for (auto it = sheet.columns_.begin(); it != sheet.columns_.end();) {
      auto last = it;
      auto next = std::next(it);
      while (next != sheet.columns_.end() && next->first == last->first + 1 &&
             next->second.width == it->second.width && next->second.style == it->second.style &&
             next->second.hidden == it->second.hidden) {
        last = next++;
      }
      pugi::xml_node col = cols.append_child((p + "col").c_str());
      col.append_attribute("min") = it->first + 1;
      col.append_attribute("max") = last->first + 1;
      // The width is written even if the column has none of its own, then as the sheet's default;
      // customWidth is what tells the two apart.
      col.append_attribute("width") = it->second.width > 0 ? it->second.width : sheet.defaultColumnWidth_;
      if (it->second.style > 0) col.append_attribute("style") = it->second.style;
      if (it->second.hidden) col.append_attribute("hidden") = 1;
      if (it->second.width > 0) col.append_attribute("customWidth") = 1;
      it = next;
    }
  }

  pugi::xml_node data = InsertOrdered(root, p, "sheetData", kSheetOrder);
  auto rowIt = sheet.rows_.begin();
  auto cellIt = sheet.cells_.begin();
  const std::string rowName = p + "row", cellName = p + "c", valueName = p + "v", formulaName = p + "f";
  // Walks two sorted maps side by side, since a row may have settings, cells or both. Each turn
  // writes the lowest row still open: settings for row 2 and cells in rows 0 and 2 give two row
  // elements, numbered 1 and 3.
  while (rowIt != sheet.rows_.end() || cellIt != sheet.cells_.end()) {
    // Above every valid row index, so the minimum below is right even if the settings are used up.
    int r = kMaxRows;
    if (rowIt != sheet.rows_.end()) r = rowIt->first;
    if (cellIt != sheet.cells_.end()) r = std::min(r, cellIt->first.row);
    pugi::xml_node row = data.append_child(rowName.c_str());
    row.append_attribute("r") = r + 1;
    if (rowIt != sheet.rows_.end() && rowIt->first == r) {
      const Worksheet::Row& info = rowIt->second;
      if (info.style >= 0) {
        row.append_attribute("s") = info.style;
        row.append_attribute("customFormat") = 1;
      }
      if (info.height > 0) {
        row.append_attribute("ht") = info.height;
        row.append_attribute("customHeight") = 1;
      }
      if (info.hidden) row.append_attribute("hidden") = 1;
      ++rowIt;
    }
    // Relies on cells_ being ordered by row, then column: the cells of this row follow each other,
    // and the loop stops at the first of a later row.
    for (; cellIt != sheet.cells_.end() && cellIt->first.row == r; ++cellIt) {
      const Worksheet::Cell& cell = cellIt->second;
      pugi::xml_node c = row.append_child(cellName.c_str());
      c.append_attribute("r") = CellName(cellIt->first.col, r).c_str();
      if (cell.style != 0) c.append_attribute("s") = cell.style;
      if (!cell.formula.empty()) {
        // A text that a formula yields is stored in the cell itself as type "str", not in the
        // shared strings. The formula element is added first, as the schema wants it before the
        // value.
        if (IsText(cell.value)) c.append_attribute("t") = "str";
        c.append_child(formulaName.c_str()).text().set(EscapeText(repairs.Valid(cell.formula)).c_str());
      }
      if (auto* text = std::get_if<std::string>(&cell.value)) {
        std::string written = repairs.CellText(*text);
        if (!cell.formula.empty()) {
          c.append_child(valueName.c_str()).text().set(EscapeText(written).c_str());
          continue;
        }
        // The index offered is the place the text would get. If the text is known, emplace changes
        // nothing and returns the earlier index, so equal texts share one entry across all sheets.
        auto [it, added] = sharedIndex.emplace(written, static_cast<int>(shared.size()));
        if (added) shared.push_back(std::move(written));
        c.append_attribute("t") = "s";
        c.append_child(valueName.c_str()).text().set(it->second);
      } else if (auto* b = std::get_if<bool>(&cell.value)) {
        c.append_attribute("t") = "b";
        c.append_child(valueName.c_str()).text().set(*b ? "1" : "0");
      } else if (auto* e = std::get_if<CellError>(&cell.value)) {
        SetAttribute(c, "t", "e");
        c.append_child(valueName.c_str()).text().set(repairs.Valid(e->code).c_str());
      } else if (IsNumber(cell.value) && !std::isfinite(ToDouble(cell.value))) {
        // The format has no text for NaN or infinity: the error value a spreadsheet gives for them.
        SetAttribute(c, "t", "e");
        c.append_child(valueName.c_str()).text().set("#NUM!");
      } else if (IsNumber(cell.value)) {
        // Numbers carry no type attribute, as its absence means a number. A cell with no value
        // falls through all branches and keeps just its style or formula.
        c.append_child(valueName.c_str()).text().set(NumberText(cell.value).c_str());
      }
    }
  }

  if (!sheet.merged_.empty()) {
    pugi::xml_node merge = InsertOrdered(root, p, "mergeCells", kSheetOrder);
    merge.append_attribute("count") = static_cast<unsigned>(sheet.merged_.size());
    for (const RangeRef& m : sheet.merged_)
      merge.append_child((p + "mergeCell").c_str()).append_attribute("ref") =
          (CellName(m.col1, m.row1) + ":" + CellName(m.col2, m.row2)).c_str();
  }
  return Serialize(doc);
}

std::string Workbook::WriteWorkbookXml() const {
  pugi::xml_document doc;
  Parse(doc, workbookXml_);
  pugi::xml_node root = doc.document_element();
  const std::string p = Prefix(root);
  std::string r;
  // The prefix for relationship ids is whatever the document binds to that namespace; name() + 6
  // skips "xmlns:".
  for (pugi::xml_attribute a : root.attributes())
    if (std::strncmp(a.name(), "xmlns:", 6) == 0 && std::strcmp(a.value(), kRelNs) == 0) r = a.name() + 6;
  if (r.empty()) {
    r = "r";
    // The namespace is not bound yet, so a free prefix is sought: "r", then "r0", "r1" and so on,
    // in case "r" already stands for something else.
    for (int n = 0; root.attribute(("xmlns:" + r).c_str()); ++n) r = "r" + std::to_string(n);
    root.append_attribute(("xmlns:" + r).c_str()) = kRelNs;
  }
  pugi::xml_node views = Child(root, "bookViews");
  if (!views) views = InsertOrdered(root, p, "bookViews", kWorkbookOrder);
  pugi::xml_node view = Child(views, "workbookView");
  if (!view) view = views.append_child((p + "workbookView").c_str());
  // The first visible tab may no longer exist or may hide the active one, so it is left to the
  // reader to choose.
  view.remove_attribute("firstSheet");
  SetAttribute(view, "activeTab", activeSheet_);
  pugi::xml_node sheets = Child(root, "sheets");
  if (!sheets) sheets = InsertOrdered(root, p, "sheets", kWorkbookOrder);
  while (sheets.first_child()) sheets.remove_child(sheets.first_child());
  for (size_t i = 0; i < sheets_.size(); ++i) {
    pugi::xml_node s = sheets.append_child((p + "sheet").c_str());
    s.append_attribute("name") = sheets_[i]->name_.c_str();
    s.append_attribute("sheetId") = sheetIds_[i];
    // The ids must match those in the relationships part. New sheets get theirs in
    // WriteWorkbookRels, which therefore has to run before this method.
    s.append_attribute((r + ":id").c_str()) = sheetRelIds_[i].c_str();
  }
  return Serialize(doc);
}

std::string Workbook::WriteWorkbookRels() {
  pugi::xml_document doc;
  if (workbookRelsXml_.empty() || !Parse(doc, workbookRelsXml_))
    Parse(doc, std::string("<Relationships xmlns=\"") + kPackageRelNs + "\"/>");
  pugi::xml_node root = doc.document_element();
  std::set<std::string> ids;
  for (pugi::xml_node rel = root.first_child(); rel;) {
    pugi::xml_node next = rel.next_sibling();
    const std::string type = rel.attribute("Type").as_string();
    // These relationships are written anew below, except the calculation chain, which is left out
    // of the saved package. The others, such as the theme, stay with their ids.
    if (EndsWith(type, "/calcChain") || type == kTypeWorksheet || type == kTypeStyles ||
        type == kTypeSharedStrings) {
      root.remove_child(rel);
    } else {
      ids.insert(rel.attribute("Id").as_string());
    }
    rel = next;
  }
  // The ids of known sheets are reserved before any new one is made, so a fresh id cannot take one
  // that a later sheet already has.
  for (const std::string& id : sheetRelIds_) ids.insert(id);
  int n = 1;
  auto fresh = [&] {
    std::string id;
    // Counts up from rId1 past all ids in use: with rId1 and rId3 taken, the first two fresh ones
    // are rId2 and rId4.
    do id = "rId" + std::to_string(n++);
    while (ids.count(id));
    ids.insert(id);
    return id;
  };
  auto add = [&](const std::string& id, const char* type, const std::string& part) {
    pugi::xml_node rel = root.append_child("Relationship");
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type;
    rel.append_attribute("Target") = RelativeTarget(part).c_str();
  };
  for (size_t i = 0; i < sheets_.size(); ++i) {
    // The new id is stored in the workbook, which is why this method is not const; a sheet keeps
    // its id over later saves.
    if (sheetRelIds_[i].empty()) sheetRelIds_[i] = fresh();
    add(sheetRelIds_[i], kTypeWorksheet, sheets_[i]->partName_);
  }
  add(fresh(), kTypeStyles, stylesPart_);
  add(fresh(), kTypeSharedStrings, sharedStringsPart_);
  return Serialize(doc);
}

std::string Workbook::WriteContentTypes() const {
  pugi::xml_document doc;
  Parse(doc, contentTypesXml_);
  pugi::xml_node root = doc.document_element();
  // The parts whose content type is set anew below. Their names carry a leading slash here, as
  // PartName does in the file.
  std::set<std::string> modelled = {"/" + workbookPart_, "/" + stylesPart_, "/" + sharedStringsPart_};
  // The calculation chain is not written, so its entry must go too; an entry for an absent part
  // makes a package inconsistent.
  if (!calcChainPart_.empty()) modelled.insert("/" + calcChainPart_);
  for (const auto& sheet : sheets_) modelled.insert("/" + sheet->partName_);
  bool rels = false, xml = false;
  for (pugi::xml_node n = root.first_child(); n;) {
    pugi::xml_node next = n.next_sibling();
    if (std::strcmp(LocalName(n), "Override") == 0) {
      std::string part = n.attribute("PartName").as_string();
      // The set finds the usual exact spelling quickly; only then are the names compared one by
      // one without regard to case.
      if (modelled.count(part) || std::any_of(modelled.begin(), modelled.end(),
                                              [&](const std::string& m) { return os::EqualNoCase(m, part); }))
        root.remove_child(n);
    } else if (std::strcmp(LocalName(n), "Default") == 0) {
      const std::string ext = n.attribute("Extension").as_string();
      rels |= os::EqualNoCase(ext, "rels");
      xml |= os::EqualNoCase(ext, "xml");
    }
    n = next;
  }
  const std::string p = Prefix(root);
  auto def = [&](const char* ext, const char* type) {
    pugi::xml_node n = root.prepend_child((p + "Default").c_str());
    n.append_attribute("Extension") = ext;
    n.append_attribute("ContentType") = type;
  };
  // Defaults are added only if the document has none for the extension. Parts without an entry of
  // their own, such as relationship parts, depend on them.
  if (!xml) def("xml", "application/xml");
  if (!rels) def("rels", "application/vnd.openxmlformats-package.relationships+xml");
  auto over = [&](const std::string& part, const char* type) {
    pugi::xml_node n = root.append_child((p + "Override").c_str());
    n.append_attribute("PartName") = ("/" + part).c_str();
    n.append_attribute("ContentType") = type;
  };
  // A template opened as a new workbook is saved as a workbook.
  over(workbookPart_, kCtWorkbook);
  for (const auto& sheet : sheets_) over(sheet->partName_, kCtWorksheet);
  over(stylesPart_, kCtStyles);
  over(sharedStringsPart_, kCtSharedStrings);
  return Serialize(doc);
}

bool Workbook::Save(std::string_view path, std::string* error) {
  std::string reason;
  const std::string folder = Folder(workbookPart_);
  // A package may lack these parts. They need names before the relationships and content types are
  // written, because both list them.
  if (stylesPart_.empty()) stylesPart_ = folder + "styles.xml";
  if (sharedStringsPart_.empty()) sharedStringsPart_ = folder + "sharedStrings.xml";

  std::vector<std::string> shared;
  std::map<std::string, int, std::less<>> sharedIndex;
  std::map<std::string, std::string> written;
  TextRepairs repairs;
  // All sheets are written before the shared strings, as writing them is what fills the list. The
  // same list and index serve every sheet, so an index is valid throughout the workbook.
  for (size_t i = 0; i < sheets_.size(); ++i)
    written[sheets_[i]->partName_] =
        WriteSheet(*sheets_[i], static_cast<int>(i) == activeSheet_, shared, sharedIndex, repairs);
  repairs.Report(path);
  {
    pugi::xml_document sst;
    pugi::xml_node root = sst.append_child("sst");
    root.append_attribute("xmlns") = kMainNs;
    root.append_attribute("count") = static_cast<unsigned>(shared.size());
    root.append_attribute("uniqueCount") = static_cast<unsigned>(shared.size());
    // The texts are already valid and cut to length by WriteSheet; here they are only escaped.
    // Their order must stay, as cells refer to it.
    for (const std::string& text : shared) SetText(root.append_child("si").append_child("t"), text);
    written[sharedStringsPart_] = Serialize(sst);
  }
  written[stylesPart_] = WriteStyles();
  // Goes before WriteWorkbookXml, which needs the relationship ids this step gives to new sheets.
  written[workbookRelsPart_] = WriteWorkbookRels();
  written[workbookPart_] = WriteWorkbookXml();
  written["[Content_Types].xml"] = WriteContentTypes();

  detail::ZipEntries entries;
  entries.reserve(parts_.size() + written.size());
  // [Content_Types].xml first, as packages usually have it; then the parts in their old order.
  entries.emplace_back("[Content_Types].xml", written["[Content_Types].xml"]);
  // Already placed at the front, so it must not be appended again with the new parts.
  written.erase("[Content_Types].xml");
  for (const auto& [name, data] : parts_) {
    // The calculation chain lists the cells with formulas, which may have changed. Spreadsheets
    // build a new one when it is missing.
    if (os::EqualNoCase(name, "[Content_Types].xml") || (!calcChainPart_.empty() && name == calcChainPart_))
      continue;
    // A part written anew takes the place of its old version; every other part is copied as it was
    // read.
    auto it = written.find(name);
    if (it != written.end()) {
      entries.emplace_back(name, std::move(it->second));
      // What is left in the map after this loop are the parts the old package did not have.
      written.erase(it);
    } else {
      entries.emplace_back(name, data);
    }
  }
  // New parts, such as added sheets, go to the end in the order of their names.
  for (auto& [name, data] : written) entries.emplace_back(name, std::move(data));

  // A temporary file beside the target, renamed over it only when complete; the new file keeps the
  // old one's permissions.
  const std::string target = os::ResolvePath(path);
  const size_t slash = target.rfind('/');
  // The temporary file lies in the target's own folder, because a rename replaces a file in one
  // step only within one file system.
  const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash);
  // "/data/a.xlsx" gives "/data/.~a.xlsx.XXXXXX". For a file directly in the root dir is empty,
  // and the slash added here keeps the path right.
  os::AtomicFileWriter file(
      target, dir + "/.~" + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX");
  if (file.Descriptor() < 0) {
    if (error) *error = "cannot create file";
    return false;
  }
  bool ok = detail::WriteZip(file.TempPath(), entries, reason);
  // Commit runs only after the archive was written in full, so a failed write leaves the target as
  // it was.
  if (ok && !file.Commit()) {
    ok = false;
    reason = "cannot replace file: " + std::string(std::strerror(file.Error()));
  }
  // A failed save leaves parts_ and the XML texts unchanged, so the workbook can be edited further
  // and saved again.
  if (!ok) {
    if (error) *error = reason;
    return false;
  }
  // The saved file is what this workbook now stands for.
  parts_ = std::move(entries);
  // The next save edits the XML just written, and a sheet that was new now has a source of its
  // own.
  for (auto& sheet : sheets_) {
    for (const auto& [name, data] : parts_)
      if (name == sheet->partName_) sheet->sourceXml_ = data;
  }
  for (const auto& [name, data] : parts_) {
    if (name == workbookPart_) workbookXml_ = data;
    if (name == workbookRelsPart_) workbookRelsXml_ = data;
    if (name == stylesPart_) stylesXml_ = data;
    if (name == "[Content_Types].xml") contentTypesXml_ = data;
  }
  // The saved package holds no calculation chain any more, so later saves have none to leave out.
  calcChainPart_.clear();
  return true;
}

}  // namespace office

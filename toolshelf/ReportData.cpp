/*
 * Turns the variable names of a report's print objects into text and keeps running totals.
 * CDataTree holds rows of name, value and extra text and owns its child trees. fillObjectText
 * takes an object's value from a built-in name such as DATE, or else from the tree, and writes it
 * into the object's text. updateSums reads that text back to add to the totals, so an object must
 * be filled before its band is summed.
 */
#include "ReportData.h"
#include "StringEx.h"

#include "PrintObjects.h"
#include "os/Clock.h"
#include "os/FileSystem.h"
#include "os/Locale.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  // vsnprintf returns the length the full text would have had; longer results are cut to 511
  // bytes, and a negative return gives an empty string.
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return n < 0 ? std::string()
               : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1));
}

// A caller's number format must hold exactly one floating-point conversion; anything else (a stray
// %s or %n) would read arguments that are not there.
bool IsSingleDoubleFormat(const char* format) {
  // For example "%.2f" and "%5.1f mm" pass with one conversion, "100%%" fails with none and "%d"
  // fails at its letter. A '*' width or the l in "%lf" fails too, as neither is a digit or a
  // listed letter.
  int conversions = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::string_view("-+ #0").find(*p) != std::string_view::npos) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (!*p || std::string_view("fFeEgGaA").find(*p) == std::string_view::npos) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Day and month names in the system's language (German or English; others read English).
struct Names {
  const char* days[7];
  const char* months[12];
};
const Names kGerman = {{"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
                       {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
                        "Oktober", "November", "Dezember"}};
const Names kEnglish = {{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
                        {"January", "February", "March", "April", "May", "June", "July", "August",
                         "September", "October", "November", "December"}};

const Names& SystemNames() {
  // The low ten bits of a language ID are the primary language, so regional variants count as
  // German too: 0x0C07 & 0x3FF is 0x07.
  return (os::GetUserDefaultLangID() & 0x3FF) == 0x07 ? kGerman : kEnglish;
}

// Formats a date or time with the platform's picture letters (d, M, y, H, h, m, s).
std::string FormatPicture(const std::tm& t, std::string_view picture) {
  const Names& names = SystemNames();
  std::string out;
  size_t i = 0;
  while (i < picture.size()) {
    char c = picture[i];
    // n is the length of the run of equal characters and picks the form: on the 5th, "d" gives 5,
    // "dd" gives 05, and longer runs give a day name.
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    switch (c) {
      case 'd':
        if (n >= 4) {
          out += names.days[t.tm_wday];
        } else if (n == 3) {
          out += std::string(names.days[t.tm_wday]).substr(0, 3);
        } else {
          out += Format(n == 2 ? "%02d" : "%d", t.tm_mday);
        }
        break;
      case 'M':
        if (n >= 4) {
          out += names.months[t.tm_mon];
        } else if (n == 3) {
          out += std::string(names.months[t.tm_mon]).substr(0, 3);
        } else {
          out += Format(n == 2 ? "%02d" : "%d", t.tm_mon + 1);
        }
        break;
      case 'y':
        out += n >= 3 ? Format("%04d", t.tm_year + 1900) : Format("%02d", (t.tm_year + 1900) % 100);
        break;
      case 'H':
        out += Format(n >= 2 ? "%02d" : "%d", t.tm_hour);
        break;
      case 'h':
        out += Format(n >= 2 ? "%02d" : "%d", t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12);
        break;
      case 'm':
        out += Format(n >= 2 ? "%02d" : "%d", t.tm_min);
        break;
      case 's':
        out += Format(n >= 2 ? "%02d" : "%d", t.tm_sec);
        break;
      default:
        out.append(n, c);
        break;
    }
    i += n;
  }
  return out;
}

std::tm LocalNow() {
  std::tm t{};
  os::LocalTime(os::GetSystemTime(), t);
  return t;
}

std::string CurrentUser() {
  struct passwd pw;
  struct passwd* result = nullptr;
  char buffer[1024];
  // A failed lookup, for instance when the entry does not fit the buffer, falls through to the
  // environment variables. pw_name points into the local buffer, so it is returned as a copied
  // string.
  if (getpwuid_r(geteuid(), &pw, buffer, sizeof buffer, &result) == 0 && result && result->pw_name) {
    return result->pw_name;
  }
  for (const char* var : {"USER", "LOGNAME"}) {
    if (const char* v = std::getenv(var)) return v;
  }
  return {};
}

// found separates an unknown name from a known one with an empty result, as CURRENTUSER may give.
// Names must match exactly, in capitals.
std::string BuiltIn(const std::string& name, bool& found) {
  found = true;
  if (name.empty()) {
    found = false;
    return {};
  }
  switch (name[0]) {
    case 'D':
      if (name == "DATELONG") return FormatPicture(LocalNow(), "dddd, dd. MMMM yyyy");
      if (name == "DATELONG_ENGLISH") return FormatPicture(LocalNow(), "dddd, MMMM dd yyyy");
      if (name == "DATE") return FormatPicture(LocalNow(), "dd.MM.yy");
      if (name == "DATE_ENGLISH") return FormatPicture(LocalNow(), "MM/dd/yy");
      if (name == "DATETIME") {
        // One reading of the clock serves both parts; two readings could straddle midnight and
        // pair the old date with the new time.
        std::tm t = LocalNow();
        return FormatPicture(t, "dd.MM.yy") + " " + FormatPicture(t, "HH:mm:ss");
      }
      if (name == "DATETIME_ENGLISH") {
        std::tm t = LocalNow();
        return FormatPicture(t, "MM/dd/yy") + " " + FormatPicture(t, "hh:mm:ss") +
               (t.tm_hour < 12 ? " AM" : " PM");
      }
      break;
    case 'T':
      if (name == "TIME") return FormatPicture(LocalNow(), "HH:mm:ss");
      if (name == "TIME_ENGLISH") {
        std::tm t = LocalNow();
        return FormatPicture(t, "hh:mm:ss") + (t.tm_hour < 12 ? " AM" : " PM");
      }
      break;
    case 'C':
      if (name == "CURRENTUSER") return CurrentUser();
      break;
    default:
      break;
  }
  found = false;
  return {};
}

int CountOf(const std::string& text, std::string_view find) {
  int n = 0;
  for (size_t pos = text.find(find); pos != std::string::npos; pos = text.find(find, pos + find.size())) ++n;
  return n;
}

}  // namespace

CDataTree::CDataTree() = default;
CDataTree::~CDataTree() {
  cleanUp();
}

int CDataTree::AddValue(const std::string& name, const std::string& value) {
  return AddValue(name, value, {});
}

// Returns 1 when a row of that name, in whatever case, had its value replaced, and 0 when a row
// was added. A replaced row keeps its stored name and extra text.
int CDataTree::AddValue(const std::string& name, const std::string& value, const std::string& extra) {
  for (VARIABLE& v : m_values) {
    if (os::EqualNoCase(v.name, name)) {
      v.value = value;
      return 1;
    }
  }
  m_values.push_back({name, value, extra});
  return 0;
}

int CDataTree::AddValue(const std::string& name, const int& value) {
  return AddValue(name, Format("%d", value));
}

int CDataTree::AddValue(const std::string& name, const double& value, const char* format) {
  if (!format || !IsSingleDoubleFormat(format)) return AddValue(name, formatFixed(value));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, format, value);
#pragma GCC diagnostic pop
  return AddValue(name,
                  n < 0 ? std::string()
                        : std::string(buffer, std::min<size_t>(static_cast<size_t>(n), sizeof buffer - 1)));
}

// The tree owns the child. The pointer survives further AddChild calls, because the child is
// allocated on its own, and ends with cleanUp or the tree.
CDataTree* CDataTree::AddChild() {
  m_children.push_back(std::make_unique<CDataTree>());
  return m_children.back().get();
}

void CDataTree::cleanUp() {
  m_children.clear();
  m_values.clear();
}

// Numbers are written and read the same whatever locale the process runs in.
std::string formatFixed(double value) {
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0.000000");
}

double readLeadingDouble(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped first. It stops
  // at the first character that is not part of the number: "12.5 kg" gives 12.5, and text without
  // a number gives 0.
  if (*p == '+') ++p;
  double value = 0;
  auto [end, ec] = std::from_chars(p, text.c_str() + text.size(), value, std::chars_format::general);
  return ec == std::errc() ? value : 0.0;
}

std::string lookupValue(const CDataTree& tree, const std::string& name) {
  bool found = false;
  // Built-in names win over rows of the same name. Child trees are not searched.
  std::string builtIn = BuiltIn(name, found);
  if (found) return builtIn;
  for (const VARIABLE& v : tree.GetValues()) {
    if (os::EqualNoCase(v.name, name)) return v.value;
  }
  return {};
}

std::string lookupExtra(const CDataTree& tree, const std::string& name) {
  for (const VARIABLE& v : tree.GetValues()) {
    if (v.name == name) return v.extra;
  }
  return {};
}

// The text is both template and result: once "Net: %s" has become "Net: 5" it has no placeholder
// left, and a second call would replace the whole text by the value. Page names and sums are left
// as they are; updateSums fills the sums.
void fillObjectText(const CDataTree& tree, PRINTOBJ& object) {
  const std::string& name = object.variable;
  if (name == "STATIC" || name == "PAGE" || name == "PREVPAGE" || name == "NEXTPAGE" || name == "PAGECOUNT" ||
      name.rfind("SUM(", 0) == 0) {
    return;
  }
  std::string value = lookupValue(tree, name);
  std::string& text = object.text;
  int placeholders = CountOf(text, "%s");
  if (placeholders == 0) {
    text = value;
    return;
  }
  if (placeholders == 1) {
    String::ReplaceAll(text, "%s", value);
    return;
  }
  const std::string extra = lookupExtra(tree, name);
  size_t first = text.find("%s");
  // Without an extra text the second part prints nothing; repeating the value there printed it twice.
  if (extra.empty()) {
    text = text.substr(0, first) + value;
    return;
  }
  // Two placeholders and an extra text: the character after each placeholder is dropped, and so is
  // everything after the one following the second.
  size_t second = text.find("%s", first + 2);
  // "%s, %s" has its placeholders at 0 and 4, so between is the single blank at index 3. With
  // adjacent placeholders the length would wrap below zero, hence the comparison first.
  std::string between = first + 3 < second ? text.substr(first + 3, second - first - 3) : std::string();
  text = text.substr(0, first) + value + between + extra;
}

// "SUM(net;2)" gives net and 2, "SUM(net)" gives net and 0. On false, name and decimals stay
// untouched.
bool parseSumVariable(const std::string& variable, std::string& name, int& decimals) {
  if (variable.size() < 4 || variable.compare(0, 4, "SUM(") != 0) return false;
  size_t semicolon = variable.find(';', 4);
  if (semicolon == std::string::npos) {
    size_t close = variable.rfind(')');
    name = variable.substr(4, close != std::string::npos && close >= 4 ? close - 4 : std::string::npos);
    decimals = 0;
    return true;
  }
  name = variable.substr(4, semicolon - 4);
  std::string rest = variable.substr(semicolon + 1);
  if (!rest.empty()) rest.pop_back();  // the closing bracket
  decimals = std::atoi(rest.c_str());
  return true;
}

// Objects are handled in their order in the band, so a sum object shows the total of the objects
// before it, including those of earlier calls, as the totals are not reset here.
void updateSums(CPagePart& band, std::vector<SUM>& sums) {
  for (PRINTOBJ& object : band.objects) {
    std::string name;
    int decimals = 0;
    if (parseSumVariable(object.variable, name, decimals)) {
      for (const SUM& sum : sums) {
        if (sum.name != name) continue;
        std::string number = formatGermanNumber(formatFixed(sum.total), sum.decimals);
        if (object.text.find("%s") != std::string::npos) {
          String::ReplaceAll(object.text, "%s", number);
        } else {
          object.text = number;
        }
        break;
      }
      continue;
    }
    if (object.kind != OBJ_TEXT) continue;
    for (SUM& sum : sums) {
      if (sum.name != object.variable) continue;
      std::string text = object.text;
      // Only a comma marks the German form: "1.234,50" loses its dot and becomes 1234.50. Without
      // a comma, a dot is the decimal point. The work is done on a copy, so the printed text keeps
      // its form.
      if (text.find(',') != std::string::npos) {
        std::erase(text, '.');
        for (char& c : text) {
          if (c == ',') c = '.';
        }
      }
      sum.total += readLeadingDouble(text);
      break;
    }
  }
}

// Expects '.' as the decimal point and cuts surplus decimals without rounding: "1234.567" with 2
// gives "1.234,56". Missing decimals are not padded.
std::string formatGermanNumber(const std::string& text, int decimals) {
  if (text.empty()) return text;
  if (decimals < 0) decimals = 0;
  size_t dot = text.find('.');
  std::string integer = text.substr(0, dot);
  std::string fraction =
      dot == std::string::npos ? std::string() : text.substr(dot + 1, static_cast<size_t>(decimals));
  std::string sign;
  // Grouping counts digits from the right; a minus left in would turn "-123" into "-.123".
  if (!integer.empty() && integer[0] == '-') {
    sign = "-";
    integer.erase(0, 1);
  }
  std::string grouped;
  for (size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) grouped += '.';
    grouped += integer[i];
  }
  std::string result = sign + grouped + "," + fraction;
  // An empty fraction leaves a trailing comma, which goes; an empty integer part, as in ".5", gets
  // a 0 and becomes "0,5".
  if (result.back() == ',') result.pop_back();
  if (!result.empty() && result[0] == ',') result.insert(0, "0");
  return result;
}

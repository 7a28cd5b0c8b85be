#include "NumString.h"

#include "LangText.h"
#include "os/MessageBox.h"

#include <locale.h>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace {

enum class Token {
  kEnd,
  kEndOfStatement,
  kNumber,
  kOpen,
  kClose,
  kPlus,
  kMinus,
  kTimes,
  kDivide,
  kPower,
  kOr,
  kSin,
  kCos,
  kTan
};

constexpr size_t kNumberLength = 29;  // characters of a number that count
constexpr size_t kNameLength = 260;   // characters of a name that count
constexpr int kMaxNesting = 32;       // variables and macros inside one another
// Variables and macros evaluated in one evaluation: a text that names another several times nests
// only as deep as kMaxNesting, but its work grows with the power of the nesting.
constexpr unsigned long kMaxExpansions = 10000;
constexpr int kMaxDepth = 256;  // parentheses and signs inside one another

// The evaluator's process-wide state.
struct Evaluator {
  std::map<std::string, std::string, std::less<>> variables;
  std::map<std::string, CNumString::MacroFunction, std::less<>> macros;
  int quiet = 0;
  unsigned long errors = 0;
  int line = 0;

  // The tokenizer: text, position, current token and number. The text is the evaluated string itself
  // or the copy of a variable's or macro's text kept for its nesting level (the buffers keep their room
  // from one expansion to the next).
  std::string_view input;
  std::array<std::string, kMaxNesting> texts;
  size_t pos = 0;
  Token token = Token::kEnd;
  double number = 0;
  CNumString* instance = nullptr;
  int nesting = 0;
  unsigned long expansions = 0;
  int depth = 0;
  // One evaluation shows only its first message: what follows an error is its consequence.
  bool reported = false;
};

Evaluator& EvaluatorState() {
  static Evaluator evaluator;
  return evaluator;
}

locale_t CLocale() {
  static locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHexLetter(char c) {
  return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;  // letters beyond ASCII
}
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool EqualsUpper(std::string_view name, const char* upper) {
  size_t i = 0;
  for (; upper[i]; ++i) {
    if (i >= name.size()) return false;
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return i == name.size();
}

// Truncation to a 32-bit integer without undefined behaviour: values beyond the range saturate,
// NaN gives 0.
int ToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return static_cast<int>(value);
}

std::string Trim(const std::string& text) {
  size_t first = 0, last = text.size();
  while (first < last && (IsSpace(text[first]) || text[first] == '\n')) ++first;
  while (last > first && (IsSpace(text[last - 1]) || text[last - 1] == '\n')) --last;
  return text.substr(first, last - first);
}

// A number format is used only when it holds exactly one conversion for a double; anything else
// could read arguments that are not there.
bool IsDoubleFormat(const std::string& format) {
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && IsDigit(format[i])) ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && IsDigit(format[i])) ++i;
    }
    if (i < format.size() && format[i] == 'l') ++i;
    if (i >= format.size() || std::string_view("fFeEgG").find(format[i]) == std::string_view::npos)
      return false;
    ++conversions;
  }
  return conversions == 1;
}

std::string FormatNumber(const std::string& format, double value) {
  const std::string& used = IsDoubleFormat(format) ? format : std::string("%.02f");
  int n = std::snprintf(nullptr, 0, used.c_str(), value);
  if (n < 0) return {};
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), used.c_str(), value);
  text.resize(static_cast<size_t>(n));
  return text;
}

class Parser {
 public:
  explicit Parser(Evaluator& state) : s_(state) {}

  // One whole evaluation of text; nested evaluations of variables and macros save and restore the
  // tokenizer around themselves.
  bool Evaluate(std::string_view text, double& value) {
    std::string_view input = s_.input;
    size_t pos = s_.pos;
    Token token = s_.token;
    double number = s_.number;
    unsigned long errors = s_.errors;

    s_.input = text;
    s_.pos = 0;
    bool ok = false;
    value = 0;
    if (!s_.input.empty()) {
      Next();
      value = Expression();
      ok = s_.errors == errors;
      if (ok && s_.token != Token::kEnd) {
        Report(0);
        ok = false;
      }
    }
    s_.input = input;
    s_.pos = pos;
    s_.token = token;
    s_.number = number;
    return ok;
  }

 private:
  void Report(int code) {
    ++s_.errors;
    // Only the first error of an evaluation is shown: the message is made for that one alone (a text
    // that nests too deep can count thousands).
    if (!s_.instance || s_.reported) return;
    static const char* const kTexts[] = {"Syntaxfehler", "Ungültiges Zeichen", "Klammer nicht geschlossen",
                                         "Division durch 0"};
    std::string message = code >= 0 && code < 4 ? toolshelf::Lang(kTexts[code]) : std::string();
    std::string lineText = toolshelf::Lang("in Zeile: %d");
    size_t at = lineText.find("%d");
    if (at != std::string::npos) lineText.replace(at, 2, std::to_string(s_.line));
    message += "\r\n" + lineText + "\r\n";
    message += s_.input;
    s_.reported = true;
    s_.instance->ErrorPrint(message);
  }

 public:
  // Reports an error found in text after its evaluation.
  void ReportAbout(const std::string& text, int code) {
    std::string_view input = std::exchange(s_.input, text);
    Report(code);
    s_.input = input;
  }

 private:
  void Next() { s_.token = ReadToken(); }

  Token ReadToken() {
    const std::string_view t = s_.input;
    size_t& p = s_.pos;
    while (p < t.size() && IsSpace(t[p])) ++p;
    if (p >= t.size()) return Token::kEnd;
    char c = t[p];
    if (IsDigit(c) || ((c == ',' || c == '.') && p + 1 < t.size() && IsDigit(t[p + 1]))) return ReadNumber();
    if (IsNameChar(c)) return ReadName();
    ++p;
    static constexpr std::pair<char, Token> kOperators[] = {
        {'(', Token::kOpen},  {')', Token::kClose},  {'*', Token::kTimes}, {'+', Token::kPlus},
        {'-', Token::kMinus}, {'/', Token::kDivide}, {'^', Token::kPower}, {'|', Token::kOr}};
    for (const auto& [symbol, token] : kOperators)
      if (c == symbol) return token;
    return Token::kEndOfStatement;  // ';', a line feed and everything unknown
  }

  Token ReadNumber() {
    const std::string_view t = s_.input;
    size_t& p = s_.pos;
    size_t start = p;
    bool hex = p + 1 < t.size() && t[p] == '0' && (t[p + 1] == 'x' || t[p + 1] == 'X');
    while (p < t.size() && (IsDigit(t[p]) || t[p] == ',' || t[p] == '.' || t[p] == 'x' || t[p] == 'X' ||
                            (hex && IsHexLetter(t[p]))))
      ++p;
    std::string digits(t.substr(start, std::min(p - start, kNumberLength)));
    for (char& ch : digits)
      if (ch == ',') ch = '.';
    if (hex) {
      uint32_t value = 0;
      for (size_t i = 2; i < digits.size(); ++i) {
        char ch = digits[i];
        int digit = ch > '9' ? (ch >= 'a' && ch <= 'z' ? ch - 32 : ch) - 55 : ch - '0';
        value = value * 16u + static_cast<uint32_t>(digit);
      }
      s_.number = value;
    } else {
      s_.number = ::strtod_l(digits.c_str(), nullptr, CLocale());
    }
    return Token::kNumber;
  }

  Token ReadName() {
    const std::string_view t = s_.input;
    size_t& p = s_.pos;
    size_t start = p;
    while (p < t.size() && IsNameChar(t[p])) ++p;
    const std::string_view name = t.substr(start, std::min(p - start, kNameLength));
    if (EqualsUpper(name, "SIN")) return Token::kSin;
    if (EqualsUpper(name, "COS")) return Token::kCos;
    if (EqualsUpper(name, "TAN")) return Token::kTan;

    // The text goes into the buffer of this nesting level (none left: one of its own, not evaluated).
    std::string beyond;
    std::string& text = s_.nesting < kMaxNesting ? s_.texts[static_cast<size_t>(s_.nesting)] : beyond;
    const std::string* variableText = nullptr;
    bool found = false;
    auto macro = s_.macros.find(name);
    if (macro != s_.macros.end() && macro->second) {
      text.clear();
      macro->second(std::string(name), text);
      found = true;
    } else if (auto variable = s_.variables.find(name); variable != s_.variables.end()) {
      variableText = &variable->second;
      found = true;
    }
    if (found) {
      // A text that refers back to itself would nest without end.
      if (s_.nesting >= kMaxNesting || ++s_.expansions > kMaxExpansions) {
        Report(0);
        s_.number = 0;
        return Token::kNumber;
      }
      if (variableText) text.assign(*variableText);
      ++s_.nesting;
      double value = 0;
      Evaluate(text, value);
      --s_.nesting;
      s_.number = value;
      return Token::kNumber;
    }
    double value = 0;
    if (s_.instance && s_.instance->examineVariables(value, std::string(name).c_str())) {
      s_.number = value;
      return Token::kNumber;
    }
    return Token::kEndOfStatement;
  }

  double Expression() {
    double value = Term();
    while (s_.token == Token::kPlus || s_.token == Token::kMinus || s_.token == Token::kOr) {
      Token op = s_.token;
      Next();
      double right = Term();
      if (op == Token::kPlus)
        value += right;
      else if (op == Token::kMinus)
        value -= right;
      else
        value = static_cast<double>(ToInt32(value) | ToInt32(right));
    }
    return value;
  }

  double Term() {
    double value = Power();
    while (s_.token == Token::kTimes || s_.token == Token::kDivide) {
      Token op = s_.token;
      Next();
      double right = Power();
      if (op == Token::kTimes) {
        value *= right;
      } else if (right == 0) {
        Report(3);
        return 59;
      } else {
        value /= right;
      }
    }
    return value;
  }

  double Power() {
    double value = Factor();
    if (s_.token == Token::kPower) {
      Next();
      value = std::pow(value, Factor());
    }
    return value;
  }

  // The expression after an opening bracket and the closing one; false (reported) when that is missing.
  bool BracketedRest(double& value) {
    value = Expression();
    if (s_.token != Token::kClose) {
      Report(2);
      return false;
    }
    Next();
    return true;
  }

  double Factor() {
    if (s_.depth >= kMaxDepth) {
      Report(0);
      return 59;
    }
    ++s_.depth;
    double value = FactorBody();
    --s_.depth;
    return value;
  }

  double FactorBody() {
    switch (s_.token) {
      case Token::kMinus:
        Next();
        return -Factor();
      case Token::kPlus:
        Next();
        return Factor();
      case Token::kNumber: {
        double value = s_.number;
        Next();
        return value;
      }
      case Token::kOpen: {
        Next();
        double value = 0;
        return BracketedRest(value) ? value : 59;
      }
      case Token::kSin:
      case Token::kCos:
      case Token::kTan: {
        Token function = s_.token;
        Next();
        if (s_.token != Token::kOpen) {
          Report(0);
          return 59;
        }
        Next();
        double value = 0;
        if (!BracketedRest(value)) return 59;
        return function == Token::kSin   ? std::sin(value)
               : function == Token::kCos ? std::cos(value)
                                         : std::tan(value);
      }
      case Token::kEnd:
        return 1;  // "2+" is "2+1"
      default:
        Report(0);
        return 59;
    }
  }

  Evaluator& s_;
};

}  // namespace

CNumString::CNumString() : numberFormat("%.02f") {}

CNumString::CNumString(const std::string& s) {
  if (s.find("%.") != std::string::npos)
    numberFormat = s;
  else
    assign(s);
}

CNumString::~CNumString() = default;

CNumString& CNumString::operator=(const char* text) {
  assign(Trim(text ? text : ""));
  return *this;
}

CNumString& CNumString::operator=(const std::string& text) {
  assign(Trim(text));
  return *this;
}

CNumString& CNumString::operator=(int value) {
  assign(std::to_string(value));
  return *this;
}

CNumString& CNumString::operator=(float value) {
  return *this = static_cast<double>(value);
}

CNumString& CNumString::operator=(double value) {
  assign(Trim(FormatNumber(numberFormat, value)));
  return *this;
}

bool CNumString::Evaluate(double& value, bool finite) {
  Evaluator& state = EvaluatorState();
  CNumString* outer = state.instance;
  bool outerReported = state.reported;
  state.instance = this;
  state.reported = false;
  if (!outer) state.expansions = 0;
  Parser parser(state);
  const std::string text = *this;  // what is evaluated, whatever the callbacks do to this
  bool ok = parser.Evaluate(text, value);
  // A number too large for a double (or none at all) is no value a text can be rewritten with.
  if (ok && finite && !std::isfinite(value)) {
    parser.ReportAbout(*this, 0);
    ok = false;
  }
  state.instance = outer;
  state.reported = outerReported;
  if (!ok) value = 0;
  return ok;
}

double CNumString::Value() {
  double value = 0;
  Evaluate(value);
  return value;
}

float CNumString::Float() {
  double value = Value();
  if (value > FLT_MAX) return INFINITY;
  if (value < -FLT_MAX) return -INFINITY;
  return static_cast<float>(value);
}

int CNumString::Int() {
  double value = 0;
  return Evaluate(value) ? ToInt32(value) : 0;
}

bool CNumString::Check() {
  if (empty()) return true;
  double value = 0;
  if (!Evaluate(value, true)) return false;
  if (rewrite) assign(FormatNumber("%.0f", value));
  return true;
}

bool CNumString::Checkf() {
  if (empty()) return true;
  double value = 0;
  if (!Evaluate(value, true)) return false;
  if (rewrite) assign(FormatNumber(numberFormat.empty() ? "%.02f" : numberFormat, value));
  return true;
}

void CNumString::DefineMacro(const char* name, const char* text) {
  if (!name) return;
  EvaluatorState().variables.insert_or_assign(name, text ? text : "");
}

void CNumString::DefineMacro(const char* name, MacroFunction function) {
  if (!name) return;
  EvaluatorState().macros.insert_or_assign(name, function);
}

bool CNumString::IsMacroDefined(const char* name) {
  if (!name) return false;
  return EvaluatorState().variables.count(name) != 0 || EvaluatorState().macros.count(name) != 0;
}

void CNumString::UndefineMacro(const char* name) {
  if (!name) return;
  EvaluatorState().variables.erase(name);
  EvaluatorState().macros.erase(name);
}

void CNumString::deleteContents() {
  EvaluatorState().variables.clear();
  EvaluatorState().macros.clear();
}

void CNumString::Quiet(int on) {
  int& quiet = EvaluatorState().quiet;
  if (on)
    ++quiet;
  else if (quiet > 0)
    --quiet;
}

void CNumString::ErrorPrint(const std::string& message) {
  if (EvaluatorState().quiet == 0) os::AfxMessageBox(message, os::MB_OK);
}

int CNumString::examineVariables(double& /*value*/, const char* /*name*/) {
  return 0;
}

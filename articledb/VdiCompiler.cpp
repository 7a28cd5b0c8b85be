// Scanner and compiler of the formula functions: texts in, prefix code words out.

#include "ArticleDb.h"
#include "VdiCode.h"
#include "VdiData.h"
#include "VdiFormula.h"
#include "os/CodePage.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

using Var = CvdiFunction::CVdiVar;

// ---- variables, functions, sets ----

void Var::SetType(int32_t newType, int32_t newLength, int32_t newCount, int32_t newLower) {
  // Storage depends on the shape: a plain number sits in i, f or d, a CHARACTER variable in chars,
  // and a numeric array in cells. The old buffers are dropped first because the new type may use a
  // different one.
  chars.clear();
  chars.shrink_to_fit();
  cells.clear();
  cells.shrink_to_fit();
  type = newType;
  length = newType == VDI_CHARACTER ? std::max(newLength, 0) : 0;
  count = std::max(newCount, 0);
  lowerBound = newLower;
  i = 0;
  f = 0;
  d = 0;
  // A count of 0 marks a scalar, which still needs room for one element. Each CHARACTER element
  // gets one unit more than its length for the terminator, so length 10 with count 3 takes 3 * 11
  // = 33 units.
  size_t elements = count > 0 ? static_cast<size_t>(count) : 1;
  if (type == VDI_CHARACTER)
    chars.assign(elements * (static_cast<size_t>(length) + 1), u'\0');
  else if (count > 0)
    cells.assign(elements * (type == VDI_DOUBLE ? 8u : 4u), 0);
}

// Zeroes the values but keeps type, length, bounds and buffer sizes, so the variable can be used
// again without a new SetType.
void Var::Clear() {
  i = 0;
  f = 0;
  d = 0;
  std::fill(chars.begin(), chars.end(), u'\0');
  std::fill(cells.begin(), cells.end(), 0);
}

std::string Var::Text() const {
  std::u16string text;
  for (char16_t c : chars) {
    // The buffer is usually longer than the text, so reading stops at the first zero unit; a
    // cleared variable gives an empty string.
    if (!c) break;
    text.push_back(c);
  }
  return os::Utf16ToUtf8(text);
}

void Var::SetText(std::string_view utf8) {
  std::u16string text = os::Utf8ToUtf16(utf8);
  // Arrays and variables of other types are left unchanged, without an error.
  if (type != VDI_CHARACTER || count > 0) return;
  // The buffer grows for a longer text and is never shrunk here. Afterwards it holds at least
  // text.size() + 1 units, which the copy below relies on.
  if (text.size() > static_cast<size_t>(length)) {
    length = static_cast<int32_t>(text.size());
    chars.assign(text.size() + 1, u'\0');
  }
  // Backslashes are left out, so a\b is stored as ab. k then counts fewer units than the text has,
  // and the terminator goes behind the last unit kept; older units behind it remain but Text()
  // does not reach them.
  size_t k = 0;
  for (char16_t c : text)
    if (c != u'\\') chars[k++] = c;
  chars[k] = u'\0';
}

// The comparison is exact. Names taken from the scanner are already in upper case, so the compiler
// can pass Word() directly. The function keeps ownership of the variable returned.
Var* CvdiFunction::FindParameter(std::string_view wanted) const {
  for (const auto& p : parameters)
    if (p->name == wanted) return p.get();
  return nullptr;
}

Var* CvdiFunction::FindLocal(std::string_view wanted) const {
  for (const auto& v : locals)
    if (v->name == wanted) return v.get();
  return nullptr;
}

// Compares byte by byte after the length check and answers the first match, or null. The casts to
// unsigned char keep the bytes of multi-byte UTF-8 characters in the range std::toupper accepts.
CvdiFunction* CvdiFunctionSet::Find(std::string_view wanted, bool ignoreCase) const {
  for (const auto& fn : functions) {
    if (fn->name.size() != wanted.size()) continue;
    bool same = true;
    for (size_t k = 0; k < wanted.size() && same; ++k) {
      char a = fn->name[k], b = wanted[k];
      if (ignoreCase) {
        a = static_cast<char>(std::toupper(static_cast<unsigned char>(a)));
        b = static_cast<char>(std::toupper(static_cast<unsigned char>(b)));
      }
      same = a == b;
    }
    if (same) return fn.get();
  }
  return nullptr;
}

// Ids start at 1, so id 1 is slot 0. The answer is null for an id out of range and also for a slot
// that Unregister has emptied.
Var* CvdiFunctionSet::Var(int32_t id) const {
  if (id < 1 || static_cast<size_t>(id) > vars_.size()) return nullptr;
  return vars_[static_cast<size_t>(id) - 1];
}

// Stores a plain pointer, so the variable must stay at its address while it is registered. The id
// becomes part of a code word, for example kVar + 5 = 0xE005, and therefore must not reach into
// the top four bits.
bool CvdiFunctionSet::Register(CvdiFunction::CVdiVar& var) {
  if (vars_.size() >= static_cast<size_t>(kMaxVariables)) return false;
  vars_.push_back(&var);
  var.id = static_cast<int32_t>(vars_.size());
  return true;
}

// The slot is emptied, not removed, because removing it would shift the ids of all later
// variables, which may already be in use. Comparing the pointer keeps a variable from clearing a
// slot that belongs to another.
void CvdiFunctionSet::Unregister(const CvdiFunction::CVdiVar& var) {
  if (var.id >= 1 && static_cast<size_t>(var.id) <= vars_.size() &&
      vars_[static_cast<size_t>(var.id) - 1] == &var)
    vars_[static_cast<size_t>(var.id) - 1] = nullptr;
}

namespace {

using namespace vdi;
using Words = std::vector<uint16_t>;

// The compiler is recursive, so this limit bounds its use of the stack on deeply nested input.
constexpr int kMaxNesting = 200;               // expression and block nesting in one text
constexpr int32_t kMaxCharLength = 32767;      // declared CHARACTER length
constexpr int64_t kMaxStorageUnits = 1 << 22;  // elements (or text units) of one variable

// Carries no data: Fail has already reported the text when it throws this, and the two passes
// catch it to abandon the current text.
struct CompileError {};

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'ä' || c == u'ö' || c == u'ü' ||
         c == u'Ä' || c == u'Ö' || c == u'Ü';
}

// Covers exactly the small letters IsLetter accepts, so names and keywords can be compared unit by
// unit once the scanner has folded them.
char16_t Upper(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if (c == u'ä') return u'Ä';
  if (c == u'ö') return u'Ö';
  if (c == u'ü') return u'Ü';
  return c;
}

const std::unordered_map<std::u16string, uint16_t>& Keywords() {
  static const std::unordered_map<std::u16string, uint16_t> table = {
      {u"INTEGER", kInteger},
      {u"REAL", kReal},
      {u"DOUBLE", kDouble},
      {u"PRECISION", kPrecision},
      {u"LOGICAL", kLogical},
      {u"CHARACTER", kCharacter},
      {u"IF", kIf},
      {u"THEN", kThen},
      {u"ELSE", kElse},
      {u"ELSEIF", kElseIf},
      {u"ENDIF", kEndIf},
      {u"DO", kDo},
      {u"WHILE", kWhile},
      {u"ENDDO", kEndDo},
      {u"END", kEnd},
      {u"FUNCTION", kFunction},
      {u"VDICWERT", kVdiCWert},
      {u"VDIIWERT", kVdiIWert},
      {u"VDIRWERT", kVdiRWert},
      {u"VDIINDEX", kVdiIndex},
      {u"VDIAKTUELL", kVdiAktuell},
      {u"VDIFOLGE", kVdiFolge},
      {u"VDIVORHER", kVdiVorher},
      {u"VDIERSTER", kVdiErster},
      {u"VDILETZTER", kVdiLetzter},
      {u"VDISTRING", kVdiString},
      {u"VDICSTRING", kVdiCString},
      {u"VDIISTRING", kVdiIString},
      {u"VDIRSTRING", kVdiRString},
      {u"MVK_DEBUG", kDebug},
      {u"MIN", kMin},
      {u"MAX", kMax},
      {u"PI", kPi},
      {u"SIN", kSin},
      {u"COS", kCos},
      {u"TAN", kTan},
      {u"SQRT", kSqrt},
      {u"LOG10", kLog10},
      {u"LOG", kLog},
      {u"==", kEq},
      {u">=", kGe},
      {u">", kGt},
      {u"<=", kLe},
      {u"<", kLt},
      {u"/=", kNe},
      {u".AND.", kAnd},
      {u".OR.", kOr},
      {u".EQV.", kEqv},
      {u".NEQV.", kNeqv},
      {u".NOT.", kNot},
      {u".TRUE.", kTrue},
      {u".FALSE.", kFalse},
  };
  return table;
}

// Digits and dots with at least one dot, optionally an exponent "E", sign, digits.
bool IsRealWord(const std::u16string& w) {
  size_t k = 0, digits = 0, dots = 0;
  while (k < w.size() && (IsDigit(w[k]) || w[k] == u'.')) {
    (w[k] == u'.' ? dots : digits)++;
    ++k;
  }
  // A dot is required, so 12 is left to OnlyDigits and 1E5 does not count as a real constant,
  // while .5 and 1.5E-3 do.
  if (!dots || !digits) return false;
  if (k == w.size()) return true;
  if (w[k] != u'E') return false;
  ++k;
  if (k < w.size() && (w[k] == u'+' || w[k] == u'-')) ++k;
  size_t exponent = 0;
  while (k < w.size() && IsDigit(w[k])) ++k, ++exponent;
  // An exponent mark needs at least one digit and nothing may follow, so 1.5E+ and 1.5E3X are
  // refused.
  return exponent && k == w.size();
}

bool OnlyDigits(const std::u16string& w) {
  if (w.empty()) return false;
  for (char16_t c : w)
    if (!IsDigit(c)) return false;
  return true;
}

// Splits one text into tokens on demand. Next() moves on and leaves the token in code and its text
// in word; line and lineStart change only when a line end is consumed. There is no way back, so a
// caller must copy word before it asks for the next token.
class Scanner {
 public:
  explicit Scanner(std::u16string text) : text_(std::move(text)) {}

  uint16_t Next() {
    word.clear();
    for (;;) {
      while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) ++pos_;
      if (pos_ >= text_.size()) return code = kEndOfText;
      // A "!" comment is skipped up to the line end and the loop runs again, so the line end
      // itself is still delivered as a token.
      if (text_[pos_] != u'!') break;
      while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
    }
    char16_t c = text_[pos_];
    // A semicolon drops the rest of the line together with its end and answers kEndOfLine, even
    // when the text stops there; the following call then gives kEndOfText.
    if (c == u';') {
      while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
      return LineEnd();
    }
    if (IsLineEnd(c)) return LineEnd();
    if (c == u'\'') {
      // The constant ends at the next quote or at a control character, so an unclosed one stops at
      // the line end instead of swallowing the next line. Its text is kept as written, without
      // folding to upper case.
      size_t k = ++pos_;
      while (k < text_.size() && text_[k] != u'\'' && text_[k] >= 32) ++k;
      word = text_.substr(pos_, k - pos_);
      pos_ = k < text_.size() && text_[k] == u'\'' ? k + 1 : k;
      return code = kCharConst;
    }
    // The first match wins, so a longer sign must stand before its own beginning: "(/" before "(",
    // "**" before "*", "/=" and "/)" before "/". Otherwise "**" would come out as two kMul tokens.
    static const struct {
      const char16_t* text;
      uint16_t code;
    } punctuation[] = {{u"(/", kOpenArray}, {u"(", kOpenList},    {u")", kCloseList}, {u"**", kPow},
                       {u"*", kMul},        {u"+", kAdd},         {u",", kComma},     {u"-", kSub},
                       {u"/=", kNe},        {u"/)", kCloseArray}, {u"/", kDiv},       {u":", kColon},
                       {u"<=", kLe},        {u"<", kLt},          {u"==", kEq},       {u"=", kAssign},
                       {u">=", kGe},        {u">", kGt}};
    for (const auto& p : punctuation) {
      std::u16string_view t(p.text);
      if (text_.compare(pos_, t.size(), t) == 0) {
        word = t;
        pos_ += t.size();
        return code = p.code;
      }
    }
    // These words are matched before the general word loop because that loop takes a dot only when
    // a digit follows. Without a match the scan goes on below, where .5 is read as a number.
    if (c == u'.') {
      static const struct {
        const char16_t* text;
        uint16_t code;
      } dotted[] = {{u".AND.", kAnd}, {u".OR.", kOr},     {u".EQV.", kEqv},    {u".NEQV.", kNeqv},
                    {u".NOT.", kNot}, {u".TRUE.", kTrue}, {u".FALSE.", kFalse}};
      for (const auto& d : dotted) {
        std::u16string_view t(d.text);
        if (pos_ + t.size() > text_.size()) continue;
        bool same = true;
        for (size_t k = 0; k < t.size() && same; ++k) same = Upper(text_[pos_ + k]) == t[k];
        if (same) {
          word = t;
          pos_ += t.size();
          return code = d.code;
        }
      }
    }
    while (pos_ < text_.size()) {
      char16_t w = text_[pos_];
      // A dot belongs to the word only in front of a digit. In 1.5 it is taken, while in A.AND.B
      // the word ends at A and the dotted operator is found by the next call.
      bool dotDigit = w == u'.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]);
      if (!IsLetter(w) && !IsDigit(w) && w != u'_' && !dotDigit) break;
      word.push_back(Upper(w));
      ++pos_;
    }
    // A character that starts no token answers kEndOfText. pos_ does not move, so further calls
    // give the same answer.
    if (word.empty()) return code = kEndOfText;
    // A real constant with a signed exponent is one word.
    if (word.back() == u'E' && pos_ + 1 < text_.size() && (text_[pos_] == u'+' || text_[pos_] == u'-') &&
        IsDigit(text_[pos_ + 1]) && IsRealWord(word + u"0")) {
      // For 1.5E-3 the word so far is 1.5E, and the appended 0 lets it be tested as 1.5E0. A name
      // such as WIDE in front of -3 fails that test, so its minus stays an operator.
      word.push_back(text_[pos_++]);
      while (pos_ < text_.size() && IsDigit(text_[pos_])) word.push_back(text_[pos_++]);
    }
    // Keywords are looked up first and so cannot serve as names. What is neither keyword nor
    // number becomes an identifier, even when it starts with a digit.
    if (auto it = Keywords().find(word); it != Keywords().end()) return code = it->second;
    if (OnlyDigits(word)) return code = kIntConst;
    if (IsRealWord(word)) return code = kRealConst;
    return code = kIdentifier;
  }

  // Skips a running number (digits and an optional ";") at the start of a declaration line.
  void SkipLineNumber() {
    size_t k = pos_;
    while (k < text_.size() && (text_[k] == u' ' || text_[k] == u'\t')) ++k;
    // Without a leading digit pos_ is left alone, so calling this on an unnumbered line has no
    // effect.
    if (k >= text_.size() || !IsDigit(text_[k])) return;
    while (k < text_.size() && IsDigit(text_[k])) ++k;
    while (k < text_.size() && (text_[k] == u' ' || text_[k] == u'\t')) ++k;
    // The semicolon must be taken here: Next() would treat it as the start of a comment and lose
    // the declaration behind "12;".
    if (k < text_.size() && text_[k] == u';') ++k;
    pos_ = k;
  }

  // The text of the current line from its start to its end.
  std::u16string LineText() const {
    size_t end = lineStart;
    while (end < text_.size() && !IsLineEnd(text_[end])) ++end;
    return text_.substr(lineStart, end - lineStart);
  }

  // Code and text of the latest token. word holds names and keywords in upper case and is empty
  // for line end and end of text.
  uint16_t code = kEndOfText;
  std::u16string word;
  int line = 1;
  size_t lineStart = 0;

 private:
  static bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
  // A whole run of \r and \n makes one token, so the pair \r\n raises line by one and not by two.
  // lineStart is then the first unit of the following line.
  uint16_t LineEnd() {
    while (pos_ < text_.size() && IsLineEnd(text_[pos_])) ++pos_;
    ++line;
    lineStart = pos_;
    return code = kEndOfLine;
  }

  std::u16string text_;
  size_t pos_ = 0;
};

// Decimal real in the C form whatever the locale.
double ParseReal(const std::string& text) {
  double v = 0;
  // std::from_chars ignores the locale, so the dot is the decimal sign everywhere. v stays 0 if
  // the text cannot be converted or is out of range.
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// Result of ParseType; length has a meaning only for VDI_CHARACTER.
struct TypeSpec {
  int32_t type = VDI_UNDECLARED;
  int32_t length = 0;
};

// Tells Statements which construct it is inside, and with that which closing words it may accept.
enum class Block { Top, If, Else, Loop };

// Recursive descent with one token of look-ahead in tok_. DeclarationPass creates a function with
// typed parameters, and FunctionPass then fills in its code. Statement methods write straight into
// fn_->code, whereas expression methods return their words, so that a caller can put an operator,
// a target or a jump in front of them. Fail leaves the whole text through an exception.
class Compiler {
 public:
  explicit Compiler(CvdiFunctionSet& set) : set_(set) {}

  // Collects variable declarations until a FUNCTION header appears, then hands the variables named
  // in its parameter list to the new function in header order. Anything behind that header's list
  // is not read.
  void DeclarationPass(const std::string& text) {
    if (!Begin(text)) return;
    std::vector<std::unique_ptr<Var>> declared;
    try {
      // Running numbers can stand at the start of every declaration line, so they are skipped each
      // time a line begins and not only once.
      auto nextLine = [&]() {
        scanner_->SkipLineNumber();
        Next();
      };
      nextLine();
      for (;;) {
        while (tok_ == kEndOfLine) nextLine();
        if (tok_ == kEndOfText) break;
        TypeSpec type = ParseType(true);
        if (tok_ == kFunction) {
          Next();
          if (tok_ != kIdentifier) Fail("Missing symbol name...");
          auto fn = NewFunction(Word(), type);
          Next();
          ParameterNames([&] {
            for (auto it = declared.begin(); it != declared.end(); ++it) {
              if ((*it)->name == Word()) {
                // Only the owning pointer moves. The variable keeps its address, so the pointer
                // registered in the set stays valid, and so does its id.
                fn->parameters.push_back(std::move(*it));
                // erase invalidates the iterator, so the loop has to be left right after it.
                declared.erase(it);
                break;
              }
            }
          });
          set_.functions.push_back(std::move(fn));
          break;
        }
        for (;;) {
          if (tok_ != kIdentifier) Fail("Missing symbol name...");
          auto var = std::make_unique<Var>();
          var->name = Word();
          Next();
          int32_t count = 0, lower = 1;
          if (tok_ == kOpenList) ParseDimension(count, lower);
          Shape(*var, type, count, lower);
          Register(*var);
          declared.push_back(std::move(var));
          if (tok_ != kComma) break;
          Next();
        }
      }
    } catch (const CompileError&) {
    }
    // Variables that no header claimed are destroyed with this vector, so their slots in the set
    // must be emptied first. Their ids are not given out again.
    for (const auto& var : declared) set_.Unregister(*var);
  }

  // Compiles each function in the text in turn. A function known from DeclarationPass gets its
  // code here, and an unknown one is created on the spot.
  void FunctionPass(const std::string& text) {
    if (!Begin(text)) return;
    try {
      Next();
      for (;;) {
        while (tok_ == kEndOfLine) Next();
        if (tok_ == kEndOfText) break;
        TypeSpec type = ParseType(true);
        if (tok_ != kFunction) Fail("Missing <FUNCTION>...");
        int headerLine = scanner_->line;
        std::u16string headerText = scanner_->LineText();
        Next();
        if (tok_ != kIdentifier) Fail("Missing symbol name...");
        CvdiFunction* fn = set_.Find(Word());
        if (!fn) {
          set_.functions.push_back(NewFunction(Word(), type));
          fn = set_.functions.back().get();
        } else if (!fn->code.empty()) {
          char message[300];
          std::snprintf(message, sizeof message, "Funktion<%s> ist doppelt?", Word().substr(0, 200).c_str());
          // Existing code marks the function as already compiled. fn_ is not set yet at this
          // point, so the failure leaves the earlier code untouched.
          os::AfxMessageBox(message, os::MB_OK | os::MB_ICONEXCLAMATION);
          Fail("Missing <FUNCTION>...");
        }
        fn_ = fn;
        // The type in this header replaces the one from the declaration text.
        fn->result.SetType(type.type, type.length);
        fn->code.clear();
        // The code begins with a record of the header line; the records of later lines are added
        // by Statements.
        EmitLine(headerLine, headerText);
        Next();
        Body();
        fn->code.shrink_to_fit();
        // Jump targets are byte offsets as well, which is why the size is given in bytes, two for
        // each word.
        fn->codeBytes = fn->code.size() * 2;
        // Reset so that an error in the next header does not make the handler below wipe this
        // finished function.
        fn_ = nullptr;
      }
    } catch (const CompileError&) {
      // fn_ is set only while a body is being compiled, and its partial code with unpatched jumps
      // must not remain.
      if (fn_) fn_->code.clear();
      fn_ = nullptr;
    }
  }

 private:
  bool Begin(const std::string& text) {
    std::u16string wide = os::Utf8ToUtf16(text);
    size_t k = 0;
    while (k < wide.size() && (wide[k] == u' ' || wide[k] == u'\t' || wide[k] == u'\r' || wide[k] == u'\n'))
      ++k;
    // Blank text is no error; the pass simply does nothing.
    if (k == wide.size()) return false;
    if (!IsLetter(wide[k])) ReportError("Unknown character...");
    scanner_ = std::make_unique<Scanner>(std::move(wide));
    // When a DepthGuard throws in its constructor its destructor does not run, so a failed pass
    // can leave the depth one too high. Each pass therefore starts again at zero.
    depth_ = 0;
    return true;
  }

  void Next() { tok_ = scanner_->Next(); }
  std::string Word() const { return os::Utf16ToUtf8(scanner_->word); }

  // Marked noreturn, so callers need no return value behind it. The text is reported before the
  // exception starts to unwind.
  [[noreturn]] void Fail(const std::string& text) {
    ReportError(text);
    throw CompileError{};
  }

  void Register(Var& var) {
    if (!set_.Register(var)) Fail("Too many variables");
  }

  // The result is a registered variable with the function's own name, which is how an assignment
  // to that name sets the return value. The function lives on the heap, so the address of its
  // result member stays valid when the owning pointer moves into the set.
  std::unique_ptr<CvdiFunction> NewFunction(const std::string& name, const TypeSpec& type) {
    auto fn = std::make_unique<CvdiFunction>();
    fn->name = name;
    fn->owner = &set_;
    fn->result.name = name;
    fn->result.SetType(type.type, type.length);
    Register(fn->result);
    return fn;
  }

  void Shape(Var& var, const TypeSpec& type, int32_t count, int32_t lower) {
    // Calculated in 64 bits and checked before anything is allocated. CHARACTER(100) with 50000
    // elements needs 50000 * 101 = 5050000 units, more than the 4194304 allowed, and fails.
    int64_t units =
        static_cast<int64_t>(std::max(count, 1)) * (type.type == VDI_CHARACTER ? type.length + 1 : 1);
    if (units > kMaxStorageUnits) Fail("dimension too large");
    var.SetType(type.type, type.length, count, lower);
  }

  int32_t IntValue() const {
    // Base 10 keeps a leading zero from meaning octal, so 010 is 10. Values too large are held at
    // the limit: 3000000000 becomes 2147483647.
    long long v = std::strtoll(os::Utf16ToUtf8(scanner_->word).c_str(), nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  }

  // Expects the type word in tok_ and leaves tok_ on the token behind the whole type.
  TypeSpec ParseType(bool lengthRequired) {
    TypeSpec spec;
    switch (tok_) {
      case kInteger:
        spec.type = VDI_INTEGER;
        break;
      case kReal:
        spec.type = VDI_REAL;
        break;
      case kLogical:
        spec.type = VDI_LOGICAL;
        break;
      case kDouble:
        Next();
        if (tok_ != kPrecision) Fail("Missing <PRECISION>...");
        spec.type = VDI_DOUBLE;
        break;
      case kCharacter:
        spec.type = VDI_CHARACTER;
        spec.length = 1;
        Next();
        // The look-ahead for "(" has already moved past CHARACTER, so this path returns with
        // length 1 and must not reach the Next() at the end.
        if (tok_ != kOpenList && !lengthRequired) return spec;
        if (tok_ != kOpenList) Fail("Syntax....");
        Next();
        if (tok_ != kIntConst) Fail("Syntax....");
        spec.length = IntValue();
        if (spec.length < 1 || spec.length > kMaxCharLength) Fail("Syntax....");
        Next();
        if (tok_ != kCloseList) Fail("missing ')'");
        break;
      default:
        Fail("Missing data type...");
    }
    Next();
    return spec;
  }

  // "(n)" or "(a:b)"; every index a to b addresses an element.
  void ParseDimension(int32_t& count, int32_t& lower) {
    // Starts on the opening bracket and ends behind the closing one. (5) gives count 5 with lower
    // bound 1; (3:7) gives 7 - 3 + 1 = 5 elements with lower bound 3.
    Next();
    if (tok_ != kIntConst) Fail("missing dimension");
    int64_t a = IntValue();
    Next();
    int64_t n = a;
    lower = 1;
    if (tok_ == kColon) {
      Next();
      if (tok_ != kIntConst) Fail("missing dimension");
      int64_t b = IntValue();
      Next();
      lower = static_cast<int32_t>(a);
      n = b - a + 1;
    }
    if (tok_ != kCloseList) Fail("missing ')'");
    Next();
    // Also refuses reversed bounds: (7:3) gives -3. The 64-bit n cannot overflow before this test.
    if (n < 1 || n > kMaxStorageUnits) Fail("missing dimension");
    count = static_cast<int32_t>(n);
  }

  // ---- code emission ----

  void Emit(uint16_t word) {
    if (fn_->code.size() >= kCodeBufferWords) Fail("Function code too long");
    fn_->code.push_back(word);
  }
  void Emit(const Words& words) {
    if (fn_->code.size() + words.size() > kCodeBufferWords) Fail("Function code too long");
    fn_->code.insert(fn_->code.end(), words.begin(), words.end());
  }
  // Reserves the word for a jump target that is not known yet. The answer is an index, since a
  // pointer would not survive growth of the code vector.
  size_t Placeholder() {
    Emit(0);
    return fn_->code.size() - 1;
  }
  uint16_t Here() {
    // Jump targets are byte offsets in one 16-bit word. 32767 words give 65534, which still fits,
    // while a completely full buffer gives 65536 and fails.
    size_t bytes = fn_->code.size() * 2;
    if (bytes > 0xFFFF) Fail("Function code too long");
    return static_cast<uint16_t>(bytes);
  }
  void Patch(size_t at) { fn_->code[at] = Here(); }

  void EmitLine(int line, const std::u16string& text) {
    // The text is cut to 4095 units. The record is kLine, line number, unit count and then the
    // text, so a reader can skip it by its count.
    size_t n = std::min<size_t>(text.size(), kMaxInline);
    Words words{kLine, static_cast<uint16_t>(line), static_cast<uint16_t>(n)};
    words.insert(words.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    Emit(words);
  }

  // ---- statements ----

  struct DepthGuard {
    // Counts one level for as long as the guard lives, so every way out of a method, including an
    // exception, gives the level back.
    explicit DepthGuard(Compiler& c) : c_(c) {
      if (++c_.depth_ > kMaxNesting) c_.Fail("Nesting too deep");
    }
    ~DepthGuard() { --c_.depth_; }
    Compiler& c_;
  };

  // An optional "(name, name...)" after a function's name: each name in turn, as the current word.
  template <typename OnName>
  void ParameterNames(OnName onName) {
    // The list is optional, and "()" is accepted as an empty one. onName runs before Next(), while
    // Word() still gives the parameter's name.
    if (tok_ != kOpenList) return;
    Next();
    while (tok_ != kCloseList) {
      if (tok_ != kIdentifier) Fail("Syntax....");
      onName();
      Next();
      if (tok_ == kComma)
        Next();
      else if (tok_ != kCloseList)
        Fail("Syntax....");
    }
    Next();
  }

  // Parameters are matched by position, not by name. If A and B were declared and this header says
  // (X, Y, Z), A becomes X and B becomes Y with their types and ids kept, and Z is added as a new
  // variable.
  void Body() {
    size_t k = 0;
    ParameterNames([&] {
      if (k < fn_->parameters.size()) {
        fn_->parameters[k]->name = Word();
      } else {
        auto var = std::make_unique<Var>();
        var->name = Word();
        Register(*var);
        fn_->parameters.push_back(std::move(var));
      }
      ++k;
    });
    Statements(Block::Top, 0);
  }

  // Compiles statements up to the end of the block and consumes the word that ends it; answers kEnd
  // (function end), kElse, kElseIf, kEndIf or kEndDo.
  uint16_t Statements(Block block, int ifLine) {
    // Each path in here ends in Fail, so it does not return to the loop.
    auto unclosed = [&]() {
      char message[80];
      if (block == Block::If || block == Block::Else) {
        std::snprintf(message, sizeof message, "IF in Zeile:%d, missing ENDIF...", ifLine);
        Fail(message);
      }
      if (block == Block::Loop) Fail("DO WHILE ... missing ENDDO");
      Fail("missing <FUNCTION>");
    };
    for (;;) {
      switch (tok_) {
        case kEndOfLine:
          // The scanner has already moved past the line end, so line and LineText() describe the
          // line that follows. Its record thus stands in front of the code of that line.
          EmitLine(scanner_->line, scanner_->LineText());
          Next();
          break;
        case kEndOfText:
          unclosed();
          break;
        case kElse:
        case kElseIf:
        case kEndIf: {
          // Kept because Next() overwrites tok_. An IF part may end with any of the three words,
          // an ELSE part only with ENDIF, so a second ELSE is refused.
          uint16_t word = tok_;
          if (block != Block::If && !(block == Block::Else && word == kEndIf))
            Fail(word == kElse     ? "ELSE without IF"
                 : word == kElseIf ? "ELSEIF without IF"
                                   : "ENDIF without IF");
          Next();
          return word;
        }
        case kEndDo:
          if (block != Block::Loop) Fail("ENDDO without DO WITH");
          Next();
          return kEndDo;
        case kEnd:
          Next();
          // END DO in two words closes a loop like ENDDO. Directly inside an IF it is refused, as
          // the IF is still open.
          if (tok_ == kDo && block == Block::Loop) {
            Next();
            return kEndDo;
          }
          if (block != Block::Top) unclosed();
          Emit(kEnd);
          if (tok_ != kFunction) Fail("missing <FUNCTION>");
          Next();
          // The name behind END FUNCTION is required and must repeat the header's name.
          if (tok_ != kIdentifier || Word() != fn_->name) Fail("<END FUNCTION> another name of Function...");
          Next();
          return kEnd;
        default:
          Statement();
      }
    }
  }

  void Statement() {
    // A one-line IF calls Statement again for its own statement, so chains of them count as
    // nesting too.
    DepthGuard guard(*this);
    switch (tok_) {
      case kInteger:
      case kReal:
      case kDouble:
      case kLogical:
      case kCharacter:
        Declaration();
        break;
      case kIdentifier:
        Assignment();
        break;
      case kIf:
        If();
        break;
      case kDo:
        DoWhile();
        break;
      case kDebug:
        Next();
        Emit(kDebug);
        Emit(ArgumentList());
        break;
      default:
        Fail("Syntax....");
    }
  }

  void Declaration() {
    // Inside a body CHARACTER may stand without a length, which then is 1; the declaration text
    // has to give one.
    TypeSpec type = ParseType(false);
    for (;;) {
      if (tok_ != kIdentifier) Fail("Missing symbol name...");
      std::string name = Word();
      Next();
      int32_t count = 0, lower = 1;
      if (tok_ == kOpenList) ParseDimension(count, lower);
      if (Var* param = fn_->FindParameter(name)) {
        // Only the shape changes. The parameter keeps its place in the list and its id, so no
        // second registration takes place.
        Shape(*param, type, count, lower);
      } else if (Var* local = fn_->FindLocal(name)) {
        char message[300];
        std::snprintf(message, sizeof message,
                      local->type == type.type ? "Variable '%s' declared allready"
                                               : "Variable '%s' declared allready with different type",
                      name.substr(0, 200).c_str());
        // Reported without throwing, so compiling goes on and later errors are found as well; the
        // set is still refused at the end.
        ReportError(message);
        Shape(*local, type, count, lower);
      } else {
        auto var = std::make_unique<Var>();
        var->name = name;
        Shape(*var, type, count, lower);
        Register(*var);
        fn_->locals.push_back(std::move(var));
      }
      if (tok_ != kComma) break;
      Next();
    }
  }

  // For writing, the function's own name means its result. Variable() below leaves this case out,
  // so the own name followed by "(" in an expression becomes a call.
  Var* Target(const std::string& name) {
    if (name == fn_->name) return &fn_->result;
    if (Var* p = fn_->FindParameter(name)) return p;
    return fn_->FindLocal(name);
  }

  Var* Variable(const std::string& name) {
    if (Var* p = fn_->FindParameter(name)) return p;
    return fn_->FindLocal(name);
  }

  void Assignment() {
    std::string name = Word();
    Next();
    if (tok_ != kAssign && tok_ != kOpenList) {
      while (tok_ != kEndOfLine && tok_ != kEndOfText) Next();
      return;
    }
    Var* target = Target(name);
    if (!target) Fail("Unknown Symbol " + name.substr(0, 200));
    uint16_t id = static_cast<uint16_t>(target->id);
    if (tok_ == kAssign) {
      Next();
      // The value is built first but emitted behind its target word. A = 1 with id 5 for A gives
      // 0xA005, then kIntConst, 1, 0.
      Words value = Logical();
      Emit(static_cast<uint16_t>(kAssign + id));
      Emit(value);
      return;
    }
    Next();
    Words index = Logical();
    if (tok_ == kColon) {
      Next();
      Words to = Logical();
      if (tok_ != kCloseList) Fail("Missing ')'...");
      Next();
      if (tok_ != kAssign) Fail("Syntax....");
      Next();
      // A section such as A(2:4) takes only an array constructor as its value. tok_ stays on "(/"
      // because Logical() recognises the constructor by it.
      if (tok_ != kOpenArray) Fail("Syntax....");
      Words values = Logical();
      Emit(static_cast<uint16_t>(kAssignSection + id));
      Emit(index);
      Emit(to);
      Emit(values);
      return;
    }
    if (tok_ != kCloseList) Fail("Missing ')'...");
    Next();
    if (tok_ != kAssign) Fail("Syntax....");
    Next();
    Words value = Logical();
    Emit(static_cast<uint16_t>(kAssignElement + id));
    Emit(index);
    Emit(value);
  }

  Words Condition() {
    if (tok_ != kOpenList) Fail("Missing '('...");
    Next();
    Words condition = Logical();
    if (tok_ != kCloseList) Fail("missing ')'...");
    Next();
    return condition;
  }

  void If() {
    // Noted now because the scanner will be far below when a missing ENDIF is found.
    int ifLine = scanner_->line;
    Next();
    Words condition = Condition();
    // Without THEN exactly one statement belongs to the IF. The words are kIf, target, condition,
    // statement, and the target is the offset just behind the statement.
    if (tok_ != kThen) {
      Emit(kIf);
      size_t skip = Placeholder();
      Emit(condition);
      Statement();
      Patch(skip);
      return;
    }
    Next();
    IfBlock(condition, ifLine);
  }

  // An ELSEIF part is an IF nested in the ELSE part that shares the ENDIF; the chain is compiled in
  // a loop so that long chains do not count as nesting.
  void IfBlock(Words condition, int ifLine) {
    // Every part except the last ends with a jump to the common end. Those targets are collected
    // here and patched together once ENDIF has been read.
    std::vector<size_t> overs;
    for (;;) {
      Emit(kIf);
      size_t skip = Placeholder();
      Emit(condition);
      uint16_t end = Statements(Block::If, ifLine);
      if (end == kEndIf) {
        Patch(skip);
        break;
      }
      Emit(kJump);
      overs.push_back(Placeholder());
      // Patched after the jump has been written, so a false condition lands behind it, at the next
      // ELSEIF test or the ELSE part.
      Patch(skip);
      if (end != kElseIf) {
        // The answer can be ignored: in an ELSE block anything but ENDIF fails.
        Statements(Block::Else, ifLine);
        break;
      }
      condition = Condition();
      if (tok_ != kThen) Fail("Syntax....");
      Next();
    }
    for (size_t over : overs) Patch(over);
  }

  void DoWhile() {
    Next();
    if (tok_ != kWhile) Fail("DO... WHILE is missing");
    Next();
    Words condition = Condition();
    // Taken before kIf is emitted, so the jump at the end of the loop comes back to the test and
    // the condition is evaluated again on each round.
    uint16_t start = Here();
    Emit(kIf);
    size_t exit = Placeholder();
    Emit(condition);
    Statements(Block::Loop, 0);
    Emit(kJump);
    Emit(start);
    Patch(exit);
  }

  // ---- expressions (prefix code) ----

  // Code longer than a function may hold fails as soon as it is built, not when it is emitted.
  void Fit(const Words& words) {
    if (words.size() > kCodeBufferWords) Fail("Function code too long");
  }
  static void Append(Words& to, const Words& from) { to.insert(to.end(), from.begin(), from.end()); }

  // An operator before its operands, "op left right", built in the operands' own buffer.
  Words Join(uint16_t op, Words left, Words right) {
    // An empty left side means a unary operator, and the code is then built in right. Being a
    // reference, out needs the explicit move on return, or the words would be copied.
    Words& out = left.empty() ? right : left;
    out.insert(out.begin(), op);
    if (!left.empty()) Append(out, right);
    Fit(out);
    return std::move(out);
  }

  // One precedence level, left-associative: operand (op operand)... Each operator stands before the
  // two sides it joins, the last one outermost ("a - b + c" is "+ - a b c"): the operands are
  // appended to one buffer and the operators put in front of them once.
  Words Chain(Words (Compiler::*operand)(), bool (*isOperator)(uint16_t)) {
    Words code = (this->*operand)();
    // Kept apart from the operands, because the place of an operator is in front of code that is
    // already written when it is read.
    Words ops;
    while (isOperator(tok_)) {
      ops.push_back(tok_);
      Next();
      Append(code, (this->*operand)());
      if (code.size() + ops.size() > kCodeBufferWords) Fail("Function code too long");
    }
    code.insert(code.begin(), ops.rbegin(), ops.rend());
    return code;
  }

  Words Logical() {
    DepthGuard guard(*this);
    if (tok_ == kOpenArray) return Constructor();
    // The four logical operators share one level and are taken from left to right: A .OR. B .AND.
    // C becomes kAnd kOr A B C.
    return Chain(&Compiler::LogicalOperand,
                 [](uint16_t t) { return t == kAnd || t == kOr || t == kEqv || t == kNeqv; });
  }

  // .NOT. binds closer than .AND. but looser than a comparison: .NOT. A == B .AND. C becomes kAnd
  // kNot kEq A B C.
  Words LogicalOperand() {
    if (tok_ != kNot) return Relational();
    DepthGuard guard(*this);
    Next();
    return Join(kNot, {}, LogicalOperand());
  }

  // The elements start at the level of comparisons, so a logical operator inside one needs
  // brackets around it.
  Words Constructor() { return Delimited(kOpenArray, kCloseArray, &Compiler::Relational, "Syntax...."); }

  // open element {, element} close, with the current token the opening one; unclosed fails with
  // the text given.
  Words Delimited(uint16_t open, uint16_t close, Words (Compiler::*element)(), const char* unclosed) {
    Next();
    // The opening and closing words stay in the code to mark the extent of the list. Commas are
    // dropped, since each prefix expression shows by itself where it ends. An empty list is
    // allowed, but a comma must be followed by an element.
    Words out{open};
    if (tok_ != close) {
      for (;;) {
        Append(out, (this->*element)());
        Fit(out);
        if (tok_ != kComma) break;
        Next();
      }
    }
    if (tok_ != close) Fail(unclosed);
    Next();
    out.push_back(close);
    return out;
  }

  Words Relational() {
    // Tests a range, so the comparison codes from kEq to kNe must stay consecutive in the enum.
    return Chain(&Compiler::Additive, [](uint16_t t) { return t >= kEq && t <= kNe; });
  }

  Words Additive() {
    return Chain(&Compiler::Multiplicative, [](uint16_t t) { return t == kAdd || t == kSub; });
  }

  Words Multiplicative() {
    return Chain(&Compiler::Power, [](uint16_t t) { return t == kMul || t == kDiv; });
  }

  Words Power() {
    Words base = Primary();
    if (tok_ != kPow) return base;
    Next();
    // The exponent is a Primary, which also takes a leading minus, so A ** -2 needs no brackets.
    return Join(kPow, std::move(base), Primary());
  }

  Words ArgumentList() {
    if (tok_ != kOpenList) Fail("Missing '('...");
    return Delimited(kOpenList, kCloseList, &Compiler::Logical, "missing ')'");
  }

  Words Inline(uint16_t family, const std::u16string& text) {
    // The length shares a word with the family code, so it must fit the lower twelve bits. 'AB'
    // becomes 0x9002 followed by the units 0x41 and 0x42.
    if (text.size() > kMaxInline) Fail("Constant too long");
    Words out{static_cast<uint16_t>(family + text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
  }

  Words Primary() {
    DepthGuard guard(*this);
    uint16_t code = tok_;
    switch (code) {
      case kIntConst: {
        // The value is split into two words, low half first: 100000 is 0x000186A0 and gives
        // 0x86A0, then 0x0001.
        uint32_t v = static_cast<uint32_t>(IntValue());
        Next();
        return {kIntConst, static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
      }
      case kRealConst: {
        // Constants are stored in single precision, with the bits split like an integer: 1.5 is
        // 0x3FC00000 and gives 0x0000, then 0x3FC0.
        float f = static_cast<float>(ParseReal(Word()));
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Next();
        return {kRealConst, static_cast<uint16_t>(bits & 0xFFFF), static_cast<uint16_t>(bits >> 16)};
      }
      case kCharConst: {
        Words out = Inline(kCharConst, scanner_->word);
        Next();
        return out;
      }
      case kOpenList: {
        // Brackets leave no words behind, because the prefix order already holds the grouping.
        Next();
        Words inner = Logical();
        if (tok_ != kCloseList) Fail("missing ')'");
        Next();
        return inner;
      }
      case kSub: {
        Next();
        // A leading minus is compiled as 0 minus the operand. The operand is read by Power(), so
        // -A ** 2 means 0 - (A ** 2).
        return Join(kSub, {kIntConst, 0, 0}, Power());
      }
      case kPi:
      case kTrue:
      case kFalse:
        Next();
        return {code};
      case kSin:
      case kCos:
      case kTan:
      case kSqrt:
      case kLog10:
      case kLog: {
        // These functions take exactly one argument, so it follows the code word directly, without
        // the list words that kMin and kMax have.
        Next();
        if (tok_ != kOpenList) Fail("Missing '('...");
        Next();
        Words argument = Logical();
        if (tok_ != kCloseList) Fail("missing ')'");
        Next();
        return Join(code, {}, std::move(argument));
      }
      case kMin:
      case kMax:
        Next();
        return Join(code, {}, ArgumentList());
      case kIdentifier:
        return Name();
      default:
        // Another range test: the codes from kVdiCWert to kVdiRString must stay together in the
        // enum, and each of them takes an argument list.
        if (code >= kVdiCWert && code <= kVdiRString) {
          Next();
          return Join(code, {}, ArgumentList());
        }
        Fail("Unknown identifier: " + Word().substr(0, 200));
    }
  }

  Words Name() {
    std::string name = Word();
    // Copied before Next() replaces the word; a call stores the name in these UTF-16 units.
    std::u16string wide = scanner_->word;
    Next();
    // Variables come before functions, so NAME(2) is an element access whenever NAME is a
    // parameter or local.
    if (Var* var = Variable(name)) {
      uint16_t id = static_cast<uint16_t>(var->id);
      if (tok_ != kOpenList) return {static_cast<uint16_t>(kVar + id)};
      Next();
      Words index = Logical();
      if (tok_ != kCloseList) Fail("missing ')'");
      Next();
      return Join(static_cast<uint16_t>(kElement + id), {}, std::move(index));
    }
    if (tok_ != kOpenList) Fail("Unknown identifier: " + name.substr(0, 200));
    // The call holds the function's name, not an id, and whether such a function exists is not
    // checked here. A body can therefore call a function that is compiled later.
    Words call = Inline(kCall, wide);
    Append(call, ArgumentList());
    Fit(call);
    return call;
  }

  // Not owned, so the set must outlive the compiler.
  CvdiFunctionSet& set_;
  std::unique_ptr<Scanner> scanner_;
  uint16_t tok_ = kEndOfText;
  // Function being compiled, null between functions; the emitting methods need it set.
  CvdiFunction* fn_ = nullptr;
  int depth_ = 0;
};

// The text a record table keeps under its own name (a text-line table keeps one text).
std::string OwnText(CMatTableBody* table) {
  std::string text;
  const char* name = MatGetTableNameStr(table);
  // The table's own name serves as the key, at position 0, 0. A failed lookup gives an empty text,
  // which the passes skip.
  if (name && MatGetString(text, table, MatStringToHandle(name), 0, 0) == MAT_OK) return text;
  text.clear();
  return text;
}

bool StartsWith(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The key is the bare address of the table, so an entry has to be forgotten before that address
// can belong to another table.
std::map<CMatTableBody*, std::unique_ptr<CvdiFunctionSet>>& Cache() {
  static std::map<CMatTableBody*, std::unique_ptr<CvdiFunctionSet>> cache;
  return cache;
}

}  // namespace

std::unique_ptr<CvdiFunctionSet> MatVdiCompileTexts(CMatTableBody* table,
                                                    const std::vector<VdiFunctionTexts>& texts) {
  ClearError();
  auto set = std::make_unique<CvdiFunctionSet>(table);
  // One compiler serves all texts, so the functions share one set and one range of ids. The
  // declarations of a group go first, because FunctionPass looks up the function with its typed
  // parameters.
  Compiler compiler(*set);
  for (const VdiFunctionTexts& t : texts) {
    compiler.DeclarationPass(t.declarations);
    for (const std::string& body : t.bodies) compiler.FunctionPass(body);
  }
  // A text that fails does not stop the others, but one error anywhere discards the whole set.
  if (ErrorSet()) return nullptr;
  return set;
}

std::unique_ptr<CvdiFunctionSet> MatVdiCompileFunctions(CMatTableBody* table) {
  std::vector<VdiFunctionTexts> texts;
  // Without a table there are no texts, and the result is an empty set rather than null.
  if (!table) return MatVdiCompileTexts(table, texts);
  MATPOS pos = MatGetSubTablePos(table);
  while (pos) {
    CMatTableBody* sub = MatGetNextSubTable(pos, table);
    // Function groups are the subtables whose name starts with 600: the group's own text holds the
    // declarations, its subtables hold the bodies.
    if (!sub || !StartsWith(MatGetTableNameStr(sub), "600")) continue;
    VdiFunctionTexts t;
    t.declarations = OwnText(sub);
    MATPOS inner = MatGetSubTablePos(sub);
    while (inner)
      if (CMatTableBody* body = MatGetNextSubTable(inner, sub)) t.bodies.push_back(OwnText(body));
    texts.push_back(std::move(t));
  }
  return MatVdiCompileTexts(table, texts);
}

CvdiFunctionSet* MatVdiGetFunctionSet(CMatTableBody* table) {
  auto& cache = Cache();
  auto it = cache.find(table);
  // A failed compile is stored too, as null, so it is not repeated on each call until the entry is
  // forgotten. The cache owns the set, and callers only borrow the pointer.
  if (it == cache.end()) it = cache.emplace(table, MatVdiCompileFunctions(table)).first;
  return it->second.get();
}

CvdiFunction* MatVdiFindFunction(CMatTableBody* table, const char* name) {
  CvdiFunctionSet* set = MatVdiGetFunctionSet(table);
  // The search ignores case, since compiled names are in upper case while callers may write them
  // differently.
  return set && name ? set->Find(name, true) : nullptr;
}

void MatVdiForgetFunctionSet(const CMatTableBody* table) {
  auto& cache = Cache();
  // The constness is cast away only to match the key type; the table itself is not touched.
  // Pointers to the set, its functions and variables are invalid afterwards.
  if (!cache.empty()) cache.erase(const_cast<CMatTableBody*>(table));
}

void MatVdiFreeFunctionSets() {
  // Destroys every cached set, so no function or variable pointer obtained earlier may be used
  // after this; the next request compiles again.
  Cache().clear();
}

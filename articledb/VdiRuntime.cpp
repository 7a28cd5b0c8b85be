// Interpreter of the formula functions: frames, values, operators and the VDI built-ins.

#include "ArticleDb.h"
#include "VdiCode.h"
#include "VdiData.h"
#include "VdiFormula.h"
#include "os/CodePage.h"
#include "os/DebugOutput.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

using Var = CvdiFunction::CVdiVar;

namespace {

using namespace vdi;

constexpr long kMaxStatements = 10'000'000;  // per run
constexpr size_t kMaxNestedCalls = 256;      // frames above the first
constexpr int kMaxEvalDepth = 1000;
constexpr size_t kMaxResultText = 4095;  // VDISTRING and VDICSTRING results

struct Frame {
  CvdiFunction* fn = nullptr;
  size_t pos = 0;  // word index
  int32_t returnTarget = 0;
};

struct Runtime {
  bool error = false;
  std::string errorText;
  std::vector<Frame> frames;
  const int32_t* vector = nullptr;
  std::map<std::string, CMatTableBody*> current;  // record type with "_" -> table
  std::map<std::string, std::string> parents;     // record type with "." -> parent type
  int sheet = 0;
  int line = 0;
  long steps = 0;
};

Runtime& Rt() {
  static Runtime rt;
  return rt;
}

struct Value {
  int32_t type = VDI_UNDECLARED;
  int32_t length = 0;
  int32_t count = 0;
  int32_t i = 0;
  float f = 0;
  double d = 0;
  std::u16string text;
};

Value Int(int32_t v) {
  Value r;
  r.type = VDI_INTEGER;
  r.i = v;
  return r;
}
Value Logical(bool v) {
  Value r;
  r.type = VDI_LOGICAL;
  r.i = v ? 1 : 0;
  return r;
}
Value Real(float v) {
  Value r;
  r.type = VDI_REAL;
  r.f = v;
  return r;
}
Value Double(double v) {
  Value r;
  r.type = VDI_DOUBLE;
  r.d = v;
  return r;
}
Value CharacterValue(std::u16string text) {
  Value r;
  r.type = VDI_CHARACTER;
  r.length = static_cast<int32_t>(text.size());
  r.text = std::move(text);
  return r;
}

bool IsNumeric(int32_t type) {
  return type == VDI_INTEGER || type == VDI_REAL || type == VDI_DOUBLE;
}

std::u16string Wide(const std::string& text) {
  return os::Utf8ToUtf16(text);
}

// ---- numbers from texts, independent of the locale ----

int32_t ParseInt(std::string_view text) {
  size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) negative = text[k++] == '-';
  int64_t v = 0;
  while (k < text.size() && text[k] >= '0' && text[k] <= '9') {
    v = std::min<int64_t>(v * 10 + (text[k] - '0'), int64_t{INT32_MAX} + 1);
    ++k;
  }
  v = negative ? -v : v;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double ParseDouble(std::string_view text) {
  size_t k = 0;
  while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
  if (k < text.size() && text[k] == '+') ++k;
  double v = 0;
  std::from_chars(text.data() + k, text.data() + text.size(), v);
  return v;
}

bool ToInt32(double v, int32_t& out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// ---- record tables ----

std::string TypeOf(CMatTableBody* table) {
  const char* name = table ? MatGetTableNameStr(table) : nullptr;
  if (!name) return {};
  std::string s(name);
  return s.substr(0, s.find('-'));
}

CMatTableBody* Child(CMatTableBody* parent, const std::string& name) {
  if (!parent) return nullptr;
  MATPOS pos = MatGetSubTablePos(parent);
  while (pos) {
    CMatTableBody* sub = MatGetNextSubTable(pos, parent);
    const char* subName = sub ? MatGetTableNameStr(sub) : nullptr;
    if (subName && strcasecmp(subName, name.c_str()) == 0) return sub;
  }
  return nullptr;
}

std::string Underscored(std::string name) {
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}
std::string Dotted(std::string name) {
  std::replace(name.begin(), name.end(), '_', '.');
  return name;
}

int SheetOf(CMatTableBody* table) {
  if (!table) return 0;
  CMatTableBody* top = table;
  while (CMatTableBody* parent = MatGetParentTable(top)) top = parent;
  if (int n = ParseInt(Field(MatVdiRecordText(top), 1))) return n;
  const char* name = MatGetTableNameStr(top);
  return name ? vdi::SheetOfTableName(name) : 0;
}

void BuildParents(int sheet) {
  auto& p = Rt().parents;
  p.clear();
  p["110"] = "100";
  for (const char* t : {"160", "200", "300", "400", "500", "600", "700", "800", "850"}) p[t] = "110";
  p["710"] = "700";
  for (int k = 1; k <= 13; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "710.%02d", k);
    p[name] = "700";
  }
  p["730"] = "700";
  p["760"] = "700";
  auto add = [&](std::initializer_list<const char*> children, const char* parent) {
    for (const char* c : children) p[c] = parent;
  };
  switch (sheet) {
    case 3:
      add({"710.11"}, "710.01");
      break;
    case 6:
      add({"710.11", "710.12"}, "710.01");
      break;
    case 8:
      add({"710.31"}, "710.03");
      add({"710.51"}, "710.05");
      break;
    case 17:
      add({"710.71"}, "710.07");
      break;
    case 18:
      add({"710.11"}, "710.01");
      add({"710.31"}, "710.03");
      add({"710.51"}, "710.05");
      add({"710.61"}, "710.06");
      break;
    case 19:
      add({"710.02", "710.03"}, "710.01");
      break;
    case 20:
      add({"710.21"}, "710.02");
      break;
    case 32:
      add({"710.11", "710.12"}, "710.01");
      add({"710.21", "710.22"}, "710.02");
      add({"710.31", "710.32", "710.33", "710.34", "710.35"}, "710.03");
      add({"710.41"}, "710.04");
      add({"710.51"}, "710.05");
      break;
    default:
      break;
  }
}

CMatTableBody* Current(const std::string& type) {
  auto it = Rt().current.find(Underscored(type));
  return it == Rt().current.end() ? nullptr : it->second;
}

int32_t VectorAt(int k) {
  return Rt().vector && k >= 0 && k < kVdiVectorSize ? Rt().vector[k] : 0;
}

std::string Numbered(const std::string& type, int32_t n) {
  return Underscored(type) + "-" + std::to_string(n);
}

void SetupRecords(CvdiFunction* fn) {
  Runtime& rt = Rt();
  CMatTableBody* table = fn->owner ? fn->owner->table : nullptr;
  rt.sheet = SheetOf(table);
  BuildParents(rt.sheet);
  rt.current.clear();
  if (!table) return;
  rt.current[TypeOf(table)] = table;
  if (CMatTableBody* parent = MatGetParentTable(table)) rt.current[TypeOf(parent)] = parent;
  CMatTableBody* variant = Child(table, Numbered("700", VectorAt(15)));
  rt.current["700"] = variant;
  if (!variant) return;
  std::vector<std::pair<const char*, int>> records;
  switch (rt.sheet) {
    case 2:
    case 6:
    case 32:
    case 35:
      records = {{"710_01", 17}};
      break;
    case 3:
      records = {{"710_01", 17}, {"710_11", 18}, {"710_05", 19}, {"710_07", 20},
                 {"710_08", 21}, {"710_09", 22}, {"710_12", 23}};
      break;
    case 5:
      records = {{"710_01", 17}, {"710_02", 18}};
      break;
    case 8:
      records = {{"710_03", 17}};
      break;
    case 14:
      records = {{"710_01", 17}, {"710_02", 18}, {"710_03", 19}, {"710_04", 20}};
      break;
    case 18:
      records = {{"710_01", 17}, {"710_07", 18}};
      break;
    case 19:
      records = {{"710_01", 17}, {"710_05", 18}, {"710_06", 19}, {"710_07", 20}, {"710_08", 21}};
      break;
    default:
      break;
  }
  for (const auto& [type, k] : records) rt.current[type] = Child(variant, Numbered(type, VectorAt(k)));
}

// The table below which the first record of a path is found.
CMatTableBody* FirstParent(const std::string& name) {
  std::string t = Dotted(name);
  if (t == "100") {
    CMatTableBody* c = Current("100");
    return c ? MatGetParentTable(c) : nullptr;
  }
  if (t == "110") return Current("100");
  for (const char* n : {"160", "200", "300", "400", "500", "700"})
    if (t == n) return Current("110");
  if (t == "250" || t == "260") return Current("200");
  if (t == "350" || t == "360") return Current("300");
  if (t == "450" || t == "460") return Current("400");
  if (t == "550" || t == "560") return Current("500");
  if (t == "760" || t == "710.01") return Current("700");
  if (!t.empty() && (t[0] == '1' || t[0] == '7')) return nullptr;
  return Current("110");
}

// The current record of the parent type (parent map), or null.
CMatTableBody* MappedParent(const std::string& name) {
  auto it = Rt().parents.find(Dotted(name));
  return it == Rt().parents.end() ? nullptr : Current(it->second);
}

// The record a pair with running number 0 selects.
CMatTableBody* CurrentOfPair(const std::string& name) {
  std::string t = Underscored(name);
  if (t == "100" || t == "110" || t == "700") return Current(t);
  if (t.size() == 6 && t.compare(0, 4, "710_") == 0) {
    int k = ParseInt(t.substr(4));
    if (k >= 1 && k <= 12) return Current(t);
  }
  if (!t.empty() && (t[0] == '1' || t[0] == '7')) return nullptr;
  return Current("110");
}

// Running numbers of the records of a type below a table, in table order.
std::vector<int32_t> RunningNumbers(CMatTableBody* parent, const std::string& type) {
  std::vector<int32_t> out;
  if (!parent) return out;
  std::string prefix = Underscored(type) + "-";
  MATPOS pos = MatGetSubTablePos(parent);
  while (pos) {
    CMatTableBody* sub = MatGetNextSubTable(pos, parent);
    const char* name = sub ? MatGetTableNameStr(sub) : nullptr;
    if (name && strncasecmp(name, prefix.c_str(), prefix.size()) == 0)
      out.push_back(ParseInt(name + prefix.size()));
  }
  return out;
}

// ---- the machine ----

struct Arg {
  Value value;
  int32_t varId = 0;  // a plain variable argument
};

class Machine {
 public:
  Machine(CvdiFunction* fn, size_t start) : pos(start), fn_(fn), code_(fn->code) {}

  void Step(size_t frameIndex);
  // Assignment conversions; false when the types do not fit.
  static bool Convert(Value& value, int32_t type);

  size_t pos;

 private:
  bool Fail(const std::string& text) {
    ReportError(text);
    return false;
  }
  bool Read(uint16_t& word) {
    if (pos >= code_.size()) return Fail("Code ends early");
    word = code_[pos++];
    return true;
  }
  bool Peek(uint16_t& word) {
    if (pos >= code_.size()) return Fail("Code ends early");
    word = code_[pos];
    return true;
  }
  uint32_t Read32() {
    uint16_t lo = 0, hi = 0;
    if (!Read(lo) || !Read(hi)) return 0;
    return lo | (static_cast<uint32_t>(hi) << 16);
  }
  std::u16string ReadUnits(size_t n) {
    if (pos + n > code_.size()) {
      Fail("Code ends early");
      pos = code_.size();
      return {};
    }
    std::u16string text(code_.begin() + static_cast<std::ptrdiff_t>(pos),
                        code_.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    return text;
  }
  bool Jump(uint16_t offset) {
    if (offset % 2 || offset / 2u > code_.size()) return Fail("Bad jump");
    pos = offset / 2u;
    return true;
  }

  Var* Resolve(int32_t id) {
    Var* v = fn_->owner ? fn_->owner->Var(id) : nullptr;
    for (int hop = 0; v && v->aliasId && v->aliasId != v->id && hop < 16; ++hop) {
      Var* next = fn_->owner->Var(v->aliasId);
      if (!next) break;
      v = next;
    }
    if (!v) Fail("Unknown variable");
    return v;
  }

  static Value Load(const Var& v);
  bool ElementIndex(Var& v, size_t& index);
  static Value LoadElement(const Var& v, size_t index);
  bool StoreElement(Var& v, size_t index, const Value& value);
  bool Store(Var& v, const Value& value);
  bool Condition();

  Value Eval();
  Value Binary(uint16_t op);
  Value Apply(uint16_t op, Value a, Value b);
  static bool IsBinaryOperator(uint16_t word) {
    return (word >= kAdd && word <= kPow) || (word >= kEq && word <= kNeqv);
  }
  Value Intrinsic(uint16_t op);
  Value Call(size_t nameLength);
  bool Args(std::vector<Arg>& args);
  Value Builtin(uint16_t op);
  bool Path(const std::vector<Arg>& args, size_t count, CMatTableBody*& table, const char* who);
  Value Format(const std::vector<Arg>& args);
  Value Substring(const std::vector<Arg>& args, uint16_t op);

  CvdiFunction* fn_;
  const std::vector<uint16_t>& code_;
  int depth_ = 0;
};

Value Machine::Load(const Var& v) {
  Value r;
  r.type = v.type;
  if (v.count > 0) {
    r.count = v.count;
    r.length = v.length;
    return r;
  }
  switch (v.type) {
    case VDI_INTEGER:
    case VDI_LOGICAL:
      r.i = v.i;
      break;
    case VDI_REAL:
      r.f = v.f;
      break;
    case VDI_DOUBLE:
      r.d = v.d;
      break;
    case VDI_CHARACTER:
      r.length = v.length;
      for (char16_t c : v.chars) {
        if (!c) break;
        r.text.push_back(c);
      }
      break;
    default:
      break;
  }
  return r;
}

bool Machine::ElementIndex(Var& v, size_t& index) {
  Value idx = Eval();
  if (Rt().error) return false;
  if (idx.type != VDI_INTEGER) return Fail("Index not INTEGER");
  int64_t k = static_cast<int64_t>(idx.i) - v.lowerBound;
  if (k < 0 || k >= v.count) return Fail("Index out of range");
  index = static_cast<size_t>(k);
  return true;
}

Value Machine::LoadElement(const Var& v, size_t index) {
  Value r;
  r.type = v.type;
  switch (v.type) {
    case VDI_INTEGER:
    case VDI_LOGICAL:
      std::memcpy(&r.i, &v.cells[index * 4], 4);
      break;
    case VDI_REAL:
      std::memcpy(&r.f, &v.cells[index * 4], 4);
      break;
    case VDI_DOUBLE:
      std::memcpy(&r.d, &v.cells[index * 8], 8);
      break;
    case VDI_CHARACTER: {
      size_t stride = static_cast<size_t>(v.length) + 1;
      r.length = v.length;
      for (size_t k = index * stride; k < index * stride + stride && v.chars[k]; ++k)
        r.text.push_back(v.chars[k]);
      break;
    }
    default:
      r.type = VDI_UNDECLARED;
  }
  return r;
}

bool Machine::StoreElement(Var& v, size_t index, const Value& value) {
  switch (v.type) {
    case VDI_INTEGER:
    case VDI_LOGICAL:
      std::memcpy(&v.cells[index * 4], &value.i, 4);
      break;
    case VDI_REAL:
      std::memcpy(&v.cells[index * 4], &value.f, 4);
      break;
    case VDI_DOUBLE:
      std::memcpy(&v.cells[index * 8], &value.d, 8);
      break;
    case VDI_CHARACTER: {
      size_t stride = static_cast<size_t>(v.length) + 1;
      char16_t* element = &v.chars[index * stride];
      std::fill(element, element + stride, u'\0');
      size_t k = 0;
      for (char16_t c : value.text)
        if (c != u'\\' && k < static_cast<size_t>(v.length)) element[k++] = c;
      break;
    }
    default:
      return Fail("Element of unknown type");
  }
  return true;
}

// Assignment conversions; false when the types do not fit.
bool Machine::Convert(Value& value, int32_t type) {
  if (value.type == type) return true;
  if (value.type == VDI_INTEGER && type == VDI_REAL) {
    value.f = static_cast<float>(value.i);
  } else if (value.type == VDI_INTEGER && type == VDI_DOUBLE) {
    value.d = value.i;
  } else if (value.type == VDI_REAL && type == VDI_DOUBLE) {
    value.d = value.f;
  } else if (value.type == VDI_REAL && type == VDI_INTEGER) {
    if (!ToInt32(value.f, value.i)) return false;
  } else {
    return false;
  }
  value.type = type;
  return true;
}

bool Machine::Store(Var& v, const Value& value) {
  if (v.count > 0) return Fail("Array used as a scalar");
  switch (v.type) {
    case VDI_INTEGER:
    case VDI_LOGICAL:
      v.i = value.i;
      break;
    case VDI_REAL:
      v.f = value.f;
      break;
    case VDI_DOUBLE:
      v.d = value.d;
      break;
    case VDI_CHARACTER: {
      if (value.text.size() > static_cast<size_t>(v.length)) {
        v.length = static_cast<int32_t>(value.text.size());
        v.chars.assign(value.text.size() + 1, u'\0');
      }
      size_t k = 0;
      for (char16_t c : value.text)
        if (c != u'\\') v.chars[k++] = c;
      std::fill(v.chars.begin() + static_cast<std::ptrdiff_t>(k), v.chars.end(), u'\0');
      break;
    }
    default:
      return Fail("Variable without type");
  }
  return true;
}

bool Truth(const Value& v) {
  return v.type == VDI_REAL ? v.f != 0 : v.i != 0;
}

// Raises the narrower numeric operand; false when the types still differ.
bool Promote(Value& a, Value& b) {
  if (IsNumeric(a.type) && IsNumeric(b.type)) {
    int32_t wide = std::max(a.type, b.type);
    Machine::Convert(a, wide);
    Machine::Convert(b, wide);
  }
  return a.type == b.type && a.type != VDI_UNDECLARED && a.type != VDI_PENDING && a.count == 0 &&
         b.count == 0;
}

int Compare(const Value& a, const Value& b) {
  switch (a.type) {
    case VDI_INTEGER:
      return (a.i > b.i) - (a.i < b.i);
    case VDI_REAL:
      return (a.f > b.f) - (a.f < b.f);
    case VDI_DOUBLE:
      return (a.d > b.d) - (a.d < b.d);
    default:
      return a.text.compare(b.text);
  }
}

// A run of operators stands for a left-leaning chain, "+ - a b c" for (a - b) + c: its operands are
// taken in a loop, so a long sum does not nest one evaluation per term.
Value Machine::Binary(uint16_t op) {
  std::vector<uint16_t> ops{op};
  while (pos < code_.size() && IsBinaryOperator(code_[pos])) ops.push_back(code_[pos++]);
  Value a = Eval();
  for (size_t k = ops.size(); k-- > 0;) {
    if (Rt().error) return {};
    Value b = Eval();
    if (Rt().error) return {};
    a = Apply(ops[k], std::move(a), std::move(b));
  }
  return a;
}

Value Machine::Apply(uint16_t op, Value a, Value b) {
  auto fail = [&](const char* text) {
    Fail(text);
    return Value{};
  };
  if (op >= kAnd && op <= kNeqv) {
    auto truth = [&](const Value& v, bool& out) {
      bool ok = v.count == 0 &&
                (v.type == VDI_LOGICAL || v.type == VDI_INTEGER || (op == kAnd && v.type == VDI_REAL));
      out = ok && Truth(v);
      return ok;
    };
    bool x = false, y = false;
    if (!truth(a, x) || !truth(b, y)) return fail("Logical operand of wrong type");
    switch (op) {
      case kAnd:
        return Logical(x && y);
      case kOr:
        return Logical(x || y);
      case kEqv:
        return Logical(x == y);
      default:
        return Logical(x != y);
    }
  }
  if (op == kEq && a.type == VDI_LOGICAL && b.type == VDI_LOGICAL) return Logical((a.i != 0) == (b.i != 0));
  if (!Promote(a, b)) return fail("Operands of different types");
  if (op >= kEq && op <= kNe) {
    if (a.type == VDI_CHARACTER) {
      if (op == kEq) return Logical(a.text == b.text);
      if (op == kNe) return Logical(a.text != b.text);
      return Logical(false);
    }
    if (!IsNumeric(a.type)) return fail("Comparison of wrong type");
    int c = Compare(a, b);
    switch (op) {
      case kEq:
        return Logical(c == 0);
      case kNe:
        return Logical(c != 0);
      case kLt:
        return Logical(c < 0);
      case kLe:
        return Logical(c <= 0);
      case kGt:
        return Logical(c > 0);
      default:
        return Logical(c >= 0);
    }
  }
  if (!IsNumeric(a.type)) return fail("Arithmetic of wrong type");
  if (op == kPow) {
    if (a.type == VDI_DOUBLE) {
      double r = std::pow(a.d, b.d);
      return std::isfinite(r) ? Double(r) : fail("** result not finite");
    }
    double x = a.type == VDI_INTEGER ? a.i : a.f, y = b.type == VDI_INTEGER ? b.i : b.f;
    float r = static_cast<float>(std::pow(x, y));
    return std::isfinite(r) ? Real(r) : fail("** result not finite");
  }
  switch (a.type) {
    case VDI_INTEGER: {
      uint32_t x = static_cast<uint32_t>(a.i), y = static_cast<uint32_t>(b.i);
      switch (op) {
        case kAdd:
          return Int(static_cast<int32_t>(x + y));
        case kSub:
          return Int(static_cast<int32_t>(x - y));
        case kMul:
          return Int(static_cast<int32_t>(x * y));
        default:
          if (b.i == 0) return fail("Division by zero");
          if (a.i == INT32_MIN && b.i == -1) return Int(INT32_MIN);
          return Int(a.i / b.i);
      }
    }
    case VDI_REAL:
      switch (op) {
        case kAdd:
          return Real(a.f + b.f);
        case kSub:
          return Real(a.f - b.f);
        case kMul:
          return Real(a.f * b.f);
        default:
          return b.f == 0 ? fail("Division by zero") : Real(a.f / b.f);
      }
    default:
      switch (op) {
        case kAdd:
          return Double(a.d + b.d);
        case kSub:
          return Double(a.d - b.d);
        case kMul:
          return Double(a.d * b.d);
        default:
          return b.d == 0 ? fail("Division by zero") : Double(a.d / b.d);
      }
  }
}

Value Machine::Intrinsic(uint16_t op) {
  Value a = Eval();
  if (Rt().error) return {};
  if (!IsNumeric(a.type) || a.count) {
    Fail("Argument not numeric");
    return {};
  }
  double x = a.type == VDI_INTEGER ? a.i : a.type == VDI_REAL ? a.f : a.d;
  bool wide = a.type == VDI_DOUBLE && (op == kSin || op == kSqrt);
  if ((op == kSqrt && x < 0) || ((op == kLog || op == kLog10) && x <= 0)) {
    Fail("Argument outside the domain");
    return {};
  }
  double r = 0;
  switch (op) {
    case kSin:
      r = std::sin(x);
      break;
    case kCos:
      r = std::cos(x);
      break;
    case kTan:
      r = std::tan(x);
      break;
    case kSqrt:
      r = std::sqrt(x);
      break;
    case kLog10:
      r = std::log10(x);
      break;
    default:
      r = std::log(x);
      break;
  }
  if (wide) return Double(r);
  if (a.type != VDI_DOUBLE) {
    // single precision argument, single precision result
    float fx = static_cast<float>(x);
    switch (op) {
      case kSin:
        return Real(std::sin(fx));
      case kCos:
        return Real(std::cos(fx));
      case kTan:
        return Real(std::tan(fx));
      case kSqrt:
        return Real(std::sqrt(fx));
      case kLog10:
        return Real(std::log10(fx));
      default:
        return Real(std::log(fx));
    }
  }
  return Real(static_cast<float>(r));
}

bool Machine::Args(std::vector<Arg>& args) {
  uint16_t word = 0;
  if (!Read(word)) return false;
  if (word != kOpenList) return Fail("Argument list expected");
  for (;;) {
    if (!Peek(word)) return false;
    if (word == kCloseList) {
      ++pos;
      return true;
    }
    Arg arg;
    if ((word & 0xF000) == kVar) arg.varId = word & 0xFFF;
    arg.value = Eval();
    if (Rt().error) return false;
    if (arg.value.type == VDI_PENDING) return Fail("Call inside an argument list");
    args.push_back(std::move(arg));
  }
}

bool Enter(CvdiFunction* fn);

Value Machine::Call(size_t nameLength) {
  std::string name = os::Utf16ToUtf8(ReadUnits(nameLength));
  if (Rt().error) return {};
  CvdiFunction* callee = fn_->owner ? fn_->owner->Find(name) : nullptr;
  if (!callee) {
    Fail("Function " + name + " not found");
    return {};
  }
  uint16_t word = 0;
  if (!Read(word) || word != kOpenList) {
    Fail("Argument list expected");
    return {};
  }
  for (auto& param : callee->parameters) {
    if (!Peek(word)) return {};
    if (word == kCloseList) {
      Fail("Too few arguments");
      return {};
    }
    if ((word & 0xF000) == kVar) {
      ++pos;
      Var* v = fn_->owner->Var(word & 0xFFF);
      if (!v) {
        Fail("Unknown variable");
        return {};
      }
      int32_t alias = v->aliasId ? v->aliasId : v->id;
      param->aliasId = alias == param->id ? 0 : alias;
      continue;
    }
    Value value = Eval();
    if (Rt().error) return {};
    if (value.type != param->type) {
      Fail("Argument of wrong type");
      return {};
    }
    param->aliasId = 0;
    if (!Store(*param, value)) return {};
  }
  if (!Read(word) || word != kCloseList) {
    Fail("Too many arguments");
    return {};
  }
  if (!Enter(callee)) return {};
  Value pending;
  pending.type = VDI_PENDING;
  return pending;
}

Value Machine::Eval() {
  struct Depth {
    explicit Depth(int& d) : d_(d) { ++d_; }
    ~Depth() { --d_; }
    int& d_;
  } depth(depth_);
  if (depth_ > kMaxEvalDepth) {
    Fail("Expression too deep");
    return {};
  }
  uint16_t word = 0;
  if (!Read(word)) return {};
  switch (word & 0xF000) {
    case kCharConst:
      return CharacterValue(ReadUnits(word & 0xFFF));
    case kCall:
      return Call(word & 0xFFF);
    case kVar: {
      Var* v = Resolve(word & 0xFFF);
      return v ? Load(*v) : Value{};
    }
    case kElement: {
      Var* v = Resolve(word & 0xFFF);
      size_t index = 0;
      if (!v || !ElementIndex(*v, index)) return {};
      return LoadElement(*v, index);
    }
    case 0:
      break;
    default:
      Fail("Unexpected code word");
      return {};
  }
  switch (word) {
    case kIntConst:
      return Int(static_cast<int32_t>(Read32()));
    case kRealConst: {
      uint32_t bits = Read32();
      float f;
      std::memcpy(&f, &bits, 4);
      return Real(f);
    }
    case kPi:
      return Real(3.1415927f);
    case kTrue:
      return Logical(true);
    case kFalse:
      return Logical(false);
    case kNot: {
      Value a = Eval();
      if (Rt().error) return {};
      if (a.type != VDI_LOGICAL || a.count) {
        Fail(".NOT. of wrong type");
        return {};
      }
      return Logical(a.i == 0);
    }
    case kSin:
    case kCos:
    case kTan:
    case kSqrt:
    case kLog10:
    case kLog:
      return Intrinsic(word);
    case kMin:
    case kMax: {
      std::vector<Arg> args;
      if (!Args(args)) return {};
      if (args.empty()) {
        Fail("MIN/MAX without arguments");
        return {};
      }
      float best = 0;
      for (size_t k = 0; k < args.size(); ++k) {
        const Value& v = args[k].value;
        if (!IsNumeric(v.type) || v.count) {
          Fail("MIN/MAX argument not numeric");
          return {};
        }
        float x = v.type == VDI_INTEGER ? static_cast<float>(v.i)
                  : v.type == VDI_REAL  ? v.f
                                        : static_cast<float>(v.d);
        if (k == 0 || (word == kMin ? x < best : x > best)) best = x;
      }
      return Real(best);
    }
    case kOpenArray:
      Fail("Array constructor outside a section");
      return {};
    default:
      break;
  }
  if (IsBinaryOperator(word)) return Binary(word);
  if (word >= kVdiCWert && word <= kVdiRString) return Builtin(word);
  Fail("Unexpected code word");
  return {};
}

bool Machine::Condition() {
  uint16_t word = 0;
  if (!Peek(word)) return false;
  if (word == kTrue || word == kFalse) {
    ++pos;
    return word == kTrue;
  }
  if (word == kIntConst) {
    ++pos;
    return Read32() != 0;
  }
  if (word == kEq) {
    ++pos;
    Value a = Eval();
    if (Rt().error) return false;
    Value b = Eval();
    if (Rt().error) return false;
    if (a.type != b.type || a.count || b.count) return Fail("Comparison of different types");
    if (a.type == VDI_LOGICAL) return (a.i != 0) == (b.i != 0);
    if (a.type == VDI_CHARACTER) return a.text == b.text;
    if (!IsNumeric(a.type)) return Fail("Comparison of wrong type");
    return Compare(a, b) == 0;
  }
  Value v = Eval();
  if (v.type == VDI_PENDING) return Fail("Call inside a condition");
  return !Rt().error && v.type == VDI_LOGICAL && v.i != 0;
}

// ---- VDI built-ins ----

// Follows the record pairs args[0 .. count); false (and the flag) when one leads nowhere.
bool Machine::Path(const std::vector<Arg>& args, size_t count, CMatTableBody*& table, const char* who) {
  table = nullptr;
  for (size_t k = 0; k + 1 < count; k += 2) {
    const Value& name = args[k].value;
    const Value& number = args[k + 1].value;
    if (name.type != VDI_CHARACTER || number.type != VDI_INTEGER)
      return Fail(std::string(who) + ": record path of wrong type");
    std::string type = os::Utf16ToUtf8(name.text);
    if (number.i > 0) {
      CMatTableBody* base = k == 0 ? FirstParent(type) : table;
      CMatTableBody* next = Child(base, Numbered(type, number.i));
      if (!next) next = Child(MappedParent(type), Numbered(type, number.i));
      if (!next) return Fail(std::string(who) + ": Record not found <" + type + ">");
      table = next;
    } else {
      table = CurrentOfPair(type);
      if (!table) return Fail(std::string(who) + ": Record not found <" + type + ">");
    }
  }
  return true;
}

// Number of leading record pairs (CHARACTER, INTEGER) in the arguments.
size_t PairCount(const std::vector<Arg>& args, size_t limit) {
  size_t k = 0;
  while (k + 1 < limit && args[k].value.type == VDI_CHARACTER && args[k + 1].value.type == VDI_INTEGER)
    k += 2;
  return k;
}

Value Machine::Builtin(uint16_t op) {
  std::vector<Arg> args;
  if (!Args(args)) return {};
  auto fail = [&](const std::string& text) {
    Fail(text);
    return Value{};
  };
  switch (op) {
    case kVdiCWert:
    case kVdiIWert:
    case kVdiRWert: {
      const char* who = op == kVdiCWert ? "VDICWERT" : op == kVdiIWert ? "VDIIWERT" : "VDIRWERT";
      size_t pairs = PairCount(args, args.size());
      if (pairs == 0 || pairs >= args.size() || args[pairs].value.type != VDI_INTEGER)
        return fail(std::string(who) + ": wrong arguments");
      CMatTableBody* table = nullptr;
      if (!Path(args, pairs, table, who))
        return op == kVdiCWert ? Value{} : op == kVdiIWert ? Int(0) : Real(0);
      int field = args[pairs].value.i;
      std::string text;
      if (field == 1) {
        text = Dotted(TypeOf(table));
      } else if (field == 2) {
        const char* raw = MatGetTableNameStr(table);
        std::string name = raw ? raw : "";
        size_t dash = name.find('-');
        text = dash == std::string::npos ? std::string() : name.substr(dash + 1);
      } else {
        text = Field(MatVdiRecordText(table), field - 2);
      }
      if (op == kVdiIWert) return Int(ParseInt(text));
      if (op == kVdiRWert) return Real(static_cast<float>(ParseDouble(text)));
      Value result = CharacterValue(Wide(text));
      if (pairs + 1 < args.size()) {
        Var* v = args[pairs + 1].varId ? Resolve(args[pairs + 1].varId) : nullptr;
        if (!v || v->type != VDI_INTEGER || v->count) return fail("VDICWERT: length variable not INTEGER");
        v->i = result.length;
      }
      return result;
    }
    case kVdiIndex: {
      if (args.size() != 1 || args[0].value.type != VDI_CHARACTER)
        return fail("VDIINDEX: Parameter not CHAR()");
      std::string name = os::Utf16ToUtf8(args[0].value.text.substr(0, 3));
      static const char* positions[] = {"100", "110", "160", "200", "250", "260", "300", "350", "360",
                                        "400", "450", "460", "500", "550", "560", "700", "760", "710"};
      for (int k = 0; k < 18; ++k)
        if (name == positions[k]) return Int(VectorAt(k));
      return Int(0);
    }
    case kVdiAktuell: {
      if (args.size() != 2 || args[0].value.type != VDI_CHARACTER || args[1].value.type != VDI_INTEGER)
        return fail("VDIAKTUELL: wrong arguments");
      std::string type = os::Utf16ToUtf8(args[0].value.text);
      std::string name = Numbered(type, args[1].value.i);
      CMatTableBody* found = Child(FirstParent(type), name);
      if (!found) found = Child(MappedParent(type), name);
      if (!found) return Logical(false);
      Rt().current[Underscored(type)] = found;
      return Logical(true);
    }
    case kVdiErster:
    case kVdiLetzter:
    case kVdiFolge: {
      const char* who = op == kVdiErster ? "VDIERSTER" : op == kVdiLetzter ? "VDILETZTER" : "VDIFOLGE";
      size_t pathCount = 0;
      std::string type;
      int32_t after = 0;
      if (op == kVdiFolge) {
        size_t pairs = PairCount(args, args.size());
        if (pairs == 0 || pairs != args.size()) return fail(std::string(who) + ": wrong arguments");
        pathCount = pairs - 2;
        type = os::Utf16ToUtf8(args[pairs - 2].value.text);
        after = args[pairs - 1].value.i;
      } else {
        if (args.empty() || args.back().value.type != VDI_CHARACTER)
          return fail(std::string(who) + ": wrong arguments");
        pathCount = PairCount(args, args.size() - 1);
        if (pathCount != args.size() - 1) return fail(std::string(who) + ": wrong arguments");
        type = os::Utf16ToUtf8(args.back().value.text);
      }
      CMatTableBody* base = nullptr;
      if (pathCount) {
        if (!Path(args, pathCount, base, who)) return Int(0);
      } else {
        base = FirstParent(type);
        if (!base) base = MappedParent(type);
      }
      std::vector<int32_t> numbers = RunningNumbers(base, type);
      if (op == kVdiErster) return Int(numbers.empty() ? 0 : numbers.front());
      if (op == kVdiLetzter) return Int(numbers.empty() ? 0 : numbers.back());
      for (int32_t n : numbers)
        if (n > after) return Int(n);
      return Int(0);
    }
    case kVdiString:
      return Format(args);
    case kVdiCString:
    case kVdiIString:
    case kVdiRString:
      return Substring(args, op);
    default:
      return fail("VDIVORHER has no value");
  }
}

Value Machine::Substring(const std::vector<Arg>& args, uint16_t op) {
  if (args.size() != 4 || args[0].value.type != VDI_CHARACTER || args[1].value.type != VDI_INTEGER ||
      args[2].value.type != VDI_INTEGER || args[3].value.type != VDI_INTEGER) {
    Fail("VDI?STRING: wrong arguments");
    return {};
  }
  const std::u16string& text = args[0].value.text;
  int32_t field = args[1].value.i, from = args[2].value.i, to = args[3].value.i;
  size_t start = 0;
  for (int32_t k = 0; k < field && start <= text.size(); ++k) {
    size_t semi = text.find(u';', start);
    start = semi == std::u16string::npos ? text.size() + 1 : semi + 1;
  }
  std::u16string part;
  if (start <= text.size()) {
    size_t first = start + static_cast<size_t>(std::max(from - 1, 0));
    size_t end = text.size();
    if (op == kVdiCString) {
      if (to > 0) end = std::min(end, start + static_cast<size_t>(to));
    } else if (to > 0) {
      int64_t n = static_cast<int64_t>(to) - from + 1;
      end = n > 0 ? std::min(end, first + static_cast<size_t>(n)) : first;
    }
    if (first < end) part = text.substr(first, std::min(end - first, kMaxResultText));
  }
  if (op == kVdiIString) return Int(ParseInt(os::Utf16ToUtf8(part)));
  if (op == kVdiRString) return Real(static_cast<float>(ParseDouble(os::Utf16ToUtf8(part))));
  return CharacterValue(part);
}

Value Machine::Format(const std::vector<Arg>& args) {
  if (args.empty() || args[0].value.type != VDI_CHARACTER) {
    Fail("VDISTRING: mask not CHARACTER");
    return {};
  }
  const std::u16string& mask = args[0].value.text;
  size_t next = 1;
  std::u16string out;
  auto fail = [&](const char* text) {
    Fail(text);
    return Value{};
  };
  for (size_t k = 0; k < mask.size() && out.size() < kMaxResultText;) {
    char16_t c = mask[k];
    if (c == u'$') {
      size_t run = 0;
      while (k < mask.size() && mask[k] == u'$') ++k, ++run;
      if (next < args.size()) {
        const Value& v = args[next++].value;
        if (v.type != VDI_CHARACTER) return fail("VDISTRING: value not CHARACTER");
        out += v.text.substr(0, run);
      }
      continue;
    }
    if (c == u'&') {
      ++k;
      if (next < args.size()) {
        const Value& v = args[next++].value;
        if (v.type != VDI_CHARACTER) return fail("VDISTRING: value not CHARACTER");
        for (char16_t t : v.text)
          if (out.size() < 255) out.push_back(t);
      }
      continue;
    }
    if (c == u'|') {
      ++k;
      continue;
    }
    if (c == u'\\') {
      if (k + 1 < mask.size()) out.push_back(mask[k + 1]);
      k += 2;
      continue;
    }
    bool prefixed = (c == u'~' || c == u'-' || c == u'+') && k + 1 < mask.size() && mask[k + 1] == u'#';
    if (c != u'#' && !prefixed) {
      out.push_back(c);
      ++k;
      continue;
    }
    bool zero = c == u'~';
    size_t digits = zero ? 1 : 0;
    if (prefixed) ++k;
    while (k < mask.size() && mask[k] == u'#') ++k, ++digits;
    bool dot = false;
    size_t decimals = 0;
    if (k + 1 < mask.size() && mask[k] == u'.' && mask[k + 1] == u'#') {
      dot = true;
      ++k;
      while (k < mask.size() && mask[k] == u'#') ++k, ++decimals;
    }
    bool sign = false;
    if (k < mask.size() && (mask[k] == u'+' || mask[k] == u'-')) sign = mask[k++] == u'+';
    if (next >= args.size()) return fail("VDISTRING: value missing");
    const Value& v = args[next++].value;
    if (v.type != VDI_INTEGER && v.type != VDI_REAL) return fail("VDISTRING: value not numeric");
    std::string text;
    if (dot) {
      if (v.type == VDI_REAL) {
        int width = static_cast<int>(std::min<size_t>(decimals + 1 + digits, kMaxResultText));
        int places = static_cast<int>(std::min<size_t>(decimals, kMaxResultText));
        int n = std::snprintf(nullptr, 0, "%*.*f", width, places, static_cast<double>(v.f));
        text.resize(static_cast<size_t>(std::max(n, 0)) + 1);
        std::snprintf(text.data(), text.size(), "%*.*f", width, places, static_cast<double>(v.f));
        text.pop_back();
      }
    } else {
      int32_t n = v.i;
      if (v.type == VDI_REAL && !ToInt32(std::floor(static_cast<double>(v.f) + 0.5), n))
        return fail("VDISTRING: value out of range");
      int64_t magnitude = n < 0 ? -static_cast<int64_t>(n) : n;
      std::string number = std::to_string(sign ? magnitude : static_cast<int64_t>(n));
      size_t width = std::min<size_t>(digits, kMaxResultText);
      if (number.size() < width) {
        size_t pad = width - number.size();
        if (zero && number[0] == '-')
          number.insert(1, pad, '0');
        else
          number.insert(0, pad, zero ? '0' : ' ');
      }
      text = number;
      if (sign) text.push_back(n < 0 ? '-' : '+');
    }
    out += Wide(text);
  }
  if (out.size() > kMaxResultText) out.resize(kMaxResultText);
  return CharacterValue(out);
}

// ---- statements ----

void ClearAliases(CvdiFunction* fn) {
  for (auto& p : fn->parameters) p->aliasId = 0;
}

// Takes line markers and plain jumps so that the frame rests on its next statement.
void Rest(Frame& frame) {
  Runtime& rt = Rt();
  const auto& code = frame.fn->code;
  while (frame.pos < code.size() && !rt.error) {
    uint16_t word = code[frame.pos];
    if (word == kLine) {
      if (frame.pos + 2 >= code.size()) {
        ReportError("Code ends early");
        return;
      }
      rt.line = code[frame.pos + 1];
      frame.pos += 3u + code[frame.pos + 2];
    } else if (word == kJump) {
      if (frame.pos + 1 >= code.size() || code[frame.pos + 1] % 2) {
        ReportError("Bad jump");
        return;
      }
      frame.pos = code[frame.pos + 1] / 2u;
      if (++rt.steps > kMaxStatements) ReportError("Too many statements");
    } else {
      return;
    }
  }
}

bool Enter(CvdiFunction* fn) {
  Runtime& rt = Rt();
  if (rt.frames.size() > kMaxNestedCalls) {
    ReportError("Calls nested too deep");
    return false;
  }
  rt.frames.push_back({fn, 0, 0});
  const auto& code = fn->code;
  Frame& frame = rt.frames.back();
  while (frame.pos + 2 < code.size() && code[frame.pos] == kLine) {
    rt.line = code[frame.pos + 1];
    frame.pos += 3u + code[frame.pos + 2];
  }
  for (auto& local : fn->locals) local->Clear();
  SetupRecords(fn);
  return true;
}

void Machine::Step(size_t frameIndex) {
  Runtime& rt = Rt();
  uint16_t word = 0;
  if (!Read(word)) return;
  uint16_t family = word & 0xF000;
  uint16_t id = word & 0xFFF;
  if (family == kAssign) {
    Value value = Eval();
    if (rt.error) return;
    if (value.type == VDI_PENDING) {
      rt.frames[frameIndex].pos = pos;
      Rest(rt.frames[frameIndex]);
      rt.frames.back().returnTarget = id;
      return;
    }
    Var* target = Resolve(id);
    if (!target) return;
    if (!Convert(value, target->type)) {
      Fail("Assignment of wrong type");
      return;
    }
    Store(*target, value);
  } else if (family == kAssignElement) {
    Var* target = Resolve(id);
    size_t index = 0;
    if (!target || !ElementIndex(*target, index)) return;
    Value value = Eval();
    if (rt.error) return;
    if (value.type != target->type) {
      Fail("Element of wrong type");
      return;
    }
    StoreElement(*target, index, value);
  } else if (family == kAssignSection) {
    Var* target = Resolve(id);
    size_t from = 0, to = 0;
    if (!target || !ElementIndex(*target, from) || !ElementIndex(*target, to)) return;
    if (!Read(word)) return;
    if (word != kOpenArray) {
      Fail("Array constructor expected");
      return;
    }
    for (size_t k = from; k <= to; ++k) {
      if (!Peek(word)) return;
      if (word == kCloseArray) {
        Fail("Array constructor too short");
        return;
      }
      Value value = Eval();
      if (rt.error) return;
      if (IsNumeric(value.type) && IsNumeric(target->type) && value.type < target->type)
        Convert(value, target->type);
      if (value.type != target->type) {
        Fail("Element of wrong type");
        return;
      }
      StoreElement(*target, k, value);
    }
    if (!Read(word)) return;
    if (word != kCloseArray) {
      Fail("Array constructor too long");
      return;
    }
  } else if (word == kIf) {
    uint16_t offset = 0;
    if (!Read(offset)) return;
    bool go = Condition();
    if (rt.error) return;
    if (!go && !Jump(offset)) return;
  } else if (word == kJump) {
    uint16_t offset = 0;
    if (!Read(offset) || !Jump(offset)) return;
  } else if (word == kEnd) {
    ClearAliases(fn_);
    Frame done = rt.frames.back();
    rt.frames.pop_back();
    if (done.returnTarget && !rt.frames.empty()) {
      Value result = Load(done.fn->result);
      Var* target = Resolve(done.returnTarget);
      if (!target) return;
      if (!Convert(result, target->type)) {
        Fail("Result of wrong type");
        return;
      }
      Store(*target, result);
    }
    return;
  } else if (word == kDebug) {
    std::vector<Arg> args;
    if (!Args(args)) return;
    Value text = args.empty() ? CharacterValue({}) : Format(args);
    if (rt.error) return;
    os::OutputDebugString(os::Utf16ToUtf8(text.text));
  } else {
    Fail("Unknown statement");
    return;
  }
  if (rt.error || frameIndex >= rt.frames.size()) return;
  rt.frames[frameIndex].pos = pos;
  Rest(rt.frames[frameIndex]);
}

}  // namespace

namespace vdi {

void ReportError(const std::string& text) {
  Runtime& rt = Rt();
  if (!rt.error) rt.errorText = text;
  rt.error = true;
}

void ClearError() {
  Rt().error = false;
  Rt().errorText.clear();
}

bool ErrorSet() {
  return Rt().error;
}

}  // namespace vdi

void MatVdiRunFunction(CvdiFunction* function, const int32_t* vector) {
  Runtime& rt = Rt();
  rt.frames.clear();
  ClearError();
  rt.steps = 0;
  rt.vector = vector;
  if (!function) {
    ReportError("No function");
    return;
  }
  if (!Enter(function)) return;
  while (!rt.frames.empty() && !rt.error) {
    size_t index = rt.frames.size() - 1;
    Frame& frame = rt.frames[index];
    if (frame.pos >= frame.fn->code.size()) {
      ReportError("Code ends without END");
      break;
    }
    Machine machine(frame.fn, frame.pos);
    machine.Step(index);
    if (++rt.steps > kMaxStatements) ReportError("Too many statements");
  }
  // A failed run leaves frames behind; their parameters must not keep standing for old callers, and
  // the frames must not outlive the functions they point at.
  for (const Frame& frame : rt.frames) ClearAliases(frame.fn);
  rt.frames.clear();
}

bool MatVdiErrorFlag() {
  return Rt().error;
}

std::string MatVdiLastErrorText() {
  return Rt().errorText;
}

#include "VdiTestUtil.h"
#include "os/DebugOutput.h"

#include <variant>

namespace {

using namespace vdit;

struct RunFails {
  const char* text;  // the failure's diagnostic text
};
using RunExpected = std::variant<int32_t, float, std::string, bool, RunFails>;

struct RunCase {
  const char* name;
  const char* type;  // of F
  std::string statements;
  RunExpected expected;
  std::vector<std::string> more = {};  // further function texts of the set
};

// The result of F after a run, in the form the case expects.
void Check(const RunCase& c, const CvdiFunction& fn) {
  if (std::holds_alternative<RunFails>(c.expected)) {
    EXPECT_TRUE(MatVdiErrorFlag());
    EXPECT_EQ(MatVdiLastErrorText(), std::get<RunFails>(c.expected).text);
    return;
  }
  ASSERT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
  if (auto* i = std::get_if<int32_t>(&c.expected)) {
    EXPECT_EQ(fn.result.type, VDI_INTEGER);
    EXPECT_EQ(fn.result.i, *i);
  } else if (auto* f = std::get_if<float>(&c.expected)) {
    EXPECT_EQ(fn.result.type, VDI_REAL);
    EXPECT_FLOAT_EQ(fn.result.f, *f);
  } else if (auto* s = std::get_if<std::string>(&c.expected)) {
    EXPECT_EQ(fn.result.type, VDI_CHARACTER);
    EXPECT_EQ(fn.result.Text(), *s);
  } else if (auto* b = std::get_if<bool>(&c.expected)) {
    EXPECT_EQ(fn.result.type, VDI_LOGICAL);
    EXPECT_EQ(fn.result.i != 0, *b);
  }
}

const std::string kByReference = Function("INTEGER", "INTEGER P\nP = P + 5\nG = 0", "G", "(P)");

// RunExpected values of the arithmetic were cross-checked with gfortran (same grouping, same precision).
const RunCase kCases[] = {
    {"INTEGER 7 / 2", "INTEGER", "F = 7 / 2", 3},
    {"7 / 2 into a REAL", "REAL", "F = 7 / 2", 3.0f},
    {"2 ** 3 is REAL", "REAL", "F = 2 ** 3", 8.0f},
    {"2 ** 0.5", "REAL", "F = 2 ** 0.5", 1.41421354f},
    {"I = 2.9", "INTEGER", "F = 2.9", 2},
    {"I = -2.9", "INTEGER", "F = -2.9", -2},
    {"10 - 3 + 2", "INTEGER", "F = 10 - 3 + 2", 9},
    {"7 / 2 * 2 groups from the left", "INTEGER", "F = 7 / 2 * 2", 6},
    {"-7 / 2 truncates toward zero", "INTEGER", "F = -7 / 2", -3},
    {"-2**2", "REAL", "F = -2**2", -4.0f},
    {"SIN(0.0) + 1", "REAL", "F = SIN(0.0) + 1", 1.0f},
    {"SIN(X) * 2", "REAL", "F = SIN(1.0) * 2", 1.68294191f},
    {"SQRT, LOG, LOG10, COS, TAN", "REAL", "F = SQRT(16) + LOG(1.0) + LOG10(100.0) + COS(0.0) + TAN(0.0)",
     7.0f},
    {"PI", "REAL", "F = PI", 3.1415927f},
    {"MIN and MAX give REAL", "REAL", "F = MAX(1, 2.5, 2) + MIN(4, 3)", 5.5f},
    {"mixed INTEGER and REAL", "REAL", "F = 1 / 2 + 1 / 2.0", 0.5f},
    {"INTEGER wraps instead of trapping", "INTEGER", "F = 2147483647 + 1", INT32_MIN},
    {"'A\\B' stores AB", "CHARACTER(10)", "F = 'A\\B'", std::string("AB")},
    {"CHARACTER(5) grows", "CHARACTER(20)", "CHARACTER(5) S\nS = 'ABCDEFGH'\nF = S", std::string("ABCDEFGH")},
    {"shorter text replaces", "CHARACTER(20)", "CHARACTER(5) S\nS = 'ABCDE'\nS = 'XY'\nF = S",
     std::string("XY")},
    {"CHARACTER element is cut", "CHARACTER(20)", "CHARACTER(3) S(2)\nS(2) = 'ABCDE'\nF = S(2)",
     std::string("ABC")},
    {"comparison and logic", "LOGICAL", "F = 1 < 2 .AND. 3 > 4", false},
    {".NOT. .FALSE.", "LOGICAL", "F = .NOT. .FALSE.", true},
    {".EQV. and .NEQV.", "LOGICAL", "F = (.TRUE. .EQV. .FALSE.) .NEQV. .TRUE.", true},
    {"text equality", "LOGICAL", "F = 'AB' == 'AB'", true},
    {"text ordering gives false", "LOGICAL", "F = 'A' < 'B'", false},
    {"IF ELSEIF ELSE", "INTEGER",
     "INTEGER I\nI = 2\nIF (I == 1) THEN\nF = 10\nELSEIF (I == 2) THEN\nF = 20\nELSE\nF = 30\nENDIF", 20},
    {"IF ELSE", "INTEGER", "IF (.FALSE.) THEN\nF = 1\nELSE\nF = 2\nENDIF", 2},
    {"one-line IF", "INTEGER", "F = 1\nIF (1) F = 2\nIF (0) F = 3", 2},
    {"DO WHILE with END DO", "INTEGER",
     "INTEGER I, S\nI = 0\nS = 0\nDO WHILE (I < 10)\nI = I + 1\nS = S + I\nEND DO\nF = S", 55},
    {"array section and elements", "INTEGER", "INTEGER V(3)\nV(1:3) = (/ 1, 2, 3 /)\nF = V(1) + V(2) * V(3)",
     7},
    {"section promotes to REAL", "REAL", "REAL W(2)\nW(1:2) = (/ 1, 2.5 /)\nF = W(1) + W(2)", 3.5f},
    {"dimension a:b holds a to b", "INTEGER", "INTEGER V(3:5)\nV(3) = 1\nV(5) = 2\nF = V(3) + V(5)", 3},
    {"index below the bounds", "INTEGER", "INTEGER V(3:5)\nV(2) = 1", RunFails{"Index out of range"}},
    {"index above the bounds", "INTEGER", "INTEGER V(3)\nF = V(4)", RunFails{"Index out of range"}},
    {"element of another type", "INTEGER", "INTEGER V(3)\nV(1) = 1.5", RunFails{"Element of wrong type"}},
    {"section constructor too short", "INTEGER", "INTEGER V(3)\nV(1:3) = (/ 1, 2 /)",
     RunFails{"Array constructor too short"}},
    {"locals start cleared", "INTEGER", "INTEGER I\nF = I", 0},
    {"by-reference parameter", "INTEGER", "INTEGER X, Y\nY = 1\nX = G(Y)\nF = Y", 6, {kByReference}},
    {"call result converted", "REAL", "INTEGER Y\nY = 1\nF = G(Y)", 0.0f, {kByReference}},
    {"value argument of the exact type", "INTEGER", "INTEGER X\nX = G(1)\nF = X", 0, {kByReference}},
    {"value argument of another type",
     "INTEGER",
     "INTEGER X\nX = G(1.0)",
     RunFails{"Argument of wrong type"},
     {kByReference}},
    {"call inside an expression",
     "INTEGER",
     "INTEGER X, Y\nX = G(Y) + 1",
     RunFails{"Operands of different types"},
     {kByReference}},
    {"call as a condition",
     "INTEGER",
     "INTEGER Y\nIF (G(Y)) F = 1",
     RunFails{"Call inside a condition"},
     {kByReference}},
    {"call as a surplus VDISTRING value",
     "CHARACTER(9)",
     "INTEGER Y\nF = VDISTRING('A', G(Y))",
     RunFails{"Call inside an argument list"},
     {kByReference}},
    {"call of an unknown function", "INTEGER", "F = H(1)", RunFails{"Function H not found"}},
    {"too few arguments", "INTEGER", "F = G()", RunFails{"Too few arguments"}, {kByReference}},
    {"too many arguments",
     "INTEGER",
     "INTEGER Y\nF = G(Y, Y)",
     RunFails{"Too many arguments"},
     {kByReference}},
    {"VDISTRING ~###", "CHARACTER(20)", "F = VDISTRING('~###', 7)", std::string("0007")},
    {"VDISTRING ##.##", "CHARACTER(20)", "F = VDISTRING('##.##', 3.14159)", std::string(" 3.14")},
    {"VDISTRING $$-$$", "CHARACTER(20)", "F = VDISTRING('$$-$$', 'AB', 'CD')", std::string("AB-CD")},
    {"VDISTRING $$ cuts", "CHARACTER(20)", "F = VDISTRING('$$', 'ABCD')", std::string("AB")},
    {"VDISTRING # rounds half up", "CHARACTER(20)", "F = VDISTRING('#', 2.5)", std::string("3")},
    {"VDISTRING ## of -2.5", "CHARACTER(20)", "F = VDISTRING('##', -2.5)", std::string("-2")},
    {"VDISTRING pads with blanks", "CHARACTER(20)", "F = VDISTRING('A###B', 7)", std::string("A  7B")},
    {"VDISTRING sign suffix", "CHARACTER(20)", "F = VDISTRING('##+/##+', -5, 5)", std::string(" 5-/ 5+")},
    {"VDISTRING & | and escape", "CHARACTER(20)", "F = VDISTRING('&|\\#~x', 'abc')", std::string("abc#~x")},
    {"VDISTRING INTEGER in a dotted field", "CHARACTER(20)", "F = VDISTRING('<#.#>', 3)", std::string("<>")},
    {"VDISTRING number without value", "CHARACTER(20)", "F = VDISTRING('##')",
     RunFails{"VDISTRING: value missing"}},
    {"VDISTRING text for a number", "CHARACTER(20)", "F = VDISTRING('##', 'A')",
     RunFails{"VDISTRING: value not numeric"}},
    {"VDICSTRING", "CHARACTER(20)", "F = VDICSTRING('A;BCD;EF', 1, 2, 3)", std::string("CD")},
    {"VDICSTRING to the end", "CHARACTER(20)", "F = VDICSTRING('A;BCD;EF', 1, 1, 0)", std::string("BCD;EF")},
    {"VDIISTRING", "INTEGER", "F = VDIISTRING('X;12345', 1, 2, 3)", 23},
    {"VDIRSTRING", "REAL", "F = VDIRSTRING('1.5;2.25', 1, 1, 0)", 2.25f},
    {"VDIINDEX without a vector entry", "INTEGER", "F = VDIINDEX('999')", 0},
    {"VDIINDEX of a number", "INTEGER", "F = VDIINDEX(1)", RunFails{"VDIINDEX: Parameter not CHAR()"}},
    {"VDIVORHER has no value", "INTEGER", "F = VDIVORHER('200', 1)", RunFails{"VDIVORHER has no value"}},
    // Limits and defined errors.
    {"endless loop", "INTEGER", "DO WHILE (.TRUE.)\nENDDO", RunFails{"Too many statements"}},
    {"endless recursion", "INTEGER", "INTEGER X\nX = F()", RunFails{"Calls nested too deep"}},
    {"INTEGER 1 / 0", "INTEGER", "F = 1 / 0", RunFails{"Division by zero"}},
    {"REAL 1.0 / 0.0", "REAL", "F = 1.0 / 0.0", RunFails{"Division by zero"}},
    {"SQRT(-1.0)", "REAL", "F = SQRT(-1.0)", RunFails{"Argument outside the domain"}},
    {"LOG(0.0)", "REAL", "F = LOG(0.0)", RunFails{"Argument outside the domain"}},
    {"LOG10(-1)", "REAL", "F = LOG10(-1)", RunFails{"Argument outside the domain"}},
    {"** overflows", "REAL", "F = 10.0 ** 100", RunFails{"** result not finite"}},
    {"(-8.0) ** 0.5", "REAL", "F = (-8.0) ** 0.5", RunFails{"** result not finite"}},
    {"REAL too large for INTEGER", "INTEGER", "F = 3.0E+10", RunFails{"Assignment of wrong type"}},
    {"== of different types", "INTEGER", "IF (1 == 1.0) F = 1", RunFails{"Comparison of different types"}},
    {"text into a number", "INTEGER", "F = 'A'", RunFails{"Assignment of wrong type"}},
    {".NOT. of an INTEGER", "LOGICAL", "F = .NOT. 1", RunFails{".NOT. of wrong type"}},
    {"arithmetic on LOGICAL", "INTEGER", "F = .TRUE. + 1", RunFails{"Operands of different types"}},
};

TEST(VdiRun, CasesTable) {
  for (const RunCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> bodies{Function(c.type, c.statements)};
    bodies.insert(bodies.end(), c.more.begin(), c.more.end());
    auto set = MatVdiCompileTexts(nullptr, {{"", bodies}});
    ASSERT_TRUE(set) << MatVdiLastErrorText();
    CvdiFunction* fn = set->Find("F");
    ASSERT_TRUE(fn);
    int32_t vector[kVdiVectorSize] = {};
    MatVdiRunFunction(fn, vector);
    Check(c, *fn);
    // The next run of a plain function works after any failure.
    auto plain = Compile(Function("INTEGER", "F = 41 + 1"));
    ASSERT_TRUE(plain);
    MatVdiRunFunction(plain->functions[0].get(), vector);
    EXPECT_FALSE(MatVdiErrorFlag());
    EXPECT_EQ(plain->functions[0]->result.i, 42);
  }
}

TEST(VdiRun, CallerWritesCharacterParameterAndReadsIt) {
  auto set = Compile("CHARACTER(58) FUNCTION K\nP = VDISTRING('$$$-&', P, 'X')\nK = P\nEND FUNCTION K",
                     "CHARACTER(58) P\nCHARACTER(58) FUNCTION K(P)");
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  CvdiFunction* fn = set->functions[0].get();
  fn->parameters[0]->SetText("001002");
  int32_t vector[kVdiVectorSize] = {};
  MatVdiRunFunction(fn, vector);
  ASSERT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
  EXPECT_EQ(fn->parameters[0]->Text(), "001-X");
  EXPECT_EQ(fn->result.Text(), "001-X");
}

TEST(VdiRun, FailedCallLeavesNoStaleAlias) {
  // G fails while its parameter stands for F's Y; a later direct run of G must read its own parameter.
  auto set = MatVdiCompileTexts(
      nullptr, {{"",
                 {Function("INTEGER", "INTEGER X, Y\nY = 7\nX = G(Y)"),
                  Function("INTEGER", "INTEGER P\nIF (P == 7) G = 1 / 0\nG = P * 2", "G", "(P)")}}});
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  int32_t vector[kVdiVectorSize] = {};
  MatVdiRunFunction(set->Find("F"), vector);
  EXPECT_TRUE(MatVdiErrorFlag());
  CvdiFunction* g = set->Find("G");
  g->parameters[0]->i = 3;
  MatVdiRunFunction(g, vector);
  EXPECT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
  EXPECT_EQ(g->result.i, 6);
}

TEST(VdiRun, DebugStatementWritesFormattedText) {
  os::DebugOutputCapture debug;
  auto set = Compile(Function("INTEGER", "MVK_DEBUG('x=###|$', 42, 'AB')\nF = 1"));
  ASSERT_TRUE(set);
  int32_t vector[kVdiVectorSize] = {};
  MatVdiRunFunction(set->functions[0].get(), vector);
  EXPECT_FALSE(MatVdiErrorFlag());
  EXPECT_NE(debug.text().find("x= 42A"), std::string::npos) << debug.text();
}

TEST(VdiRun, LongElseIfChainsAndNesting) {
  std::string chain = "INTEGER I\nI = 299\nIF (I == 0) THEN\nF = 0\n";
  for (int k = 1; k < 300; ++k)
    chain += "ELSEIF (I == " + std::to_string(k) + ") THEN\nF = " + std::to_string(k) + "\n";
  chain += "ELSE\nF = -1\nENDIF";
  auto set = Compile(Function("INTEGER", chain));
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  int32_t vector[kVdiVectorSize] = {};
  MatVdiRunFunction(set->functions[0].get(), vector);
  EXPECT_FALSE(MatVdiErrorFlag());
  EXPECT_EQ(set->functions[0]->result.i, 299);

  auto nested = [](int depth) {
    std::string text = "INTEGER N\n";
    for (int k = 0; k < depth; ++k) text += "IF (.TRUE.) THEN\nN = N + 1\n";
    for (int k = 0; k < depth; ++k) text += "ENDIF\n";
    text += "F = N";
    return Function("INTEGER", text);
  };
  set = Compile(nested(100));
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  MatVdiRunFunction(set->functions[0].get(), vector);
  EXPECT_EQ(set->functions[0]->result.i, 100);
  EXPECT_FALSE(Compile(nested(1000)));
  EXPECT_EQ(MatVdiLastErrorText(), "Nesting too deep");
}

TEST(VdiRun, AtMost256NestedCalls) {
  // R calls itself while the caller's counter, which every level decrements, is above 0.
  std::string r =
      Function("INTEGER", "INTEGER N, X\nIF (N > 0) THEN\nN = N - 1\nX = R(N)\nENDIF\nR = 1", "R", "(N)");
  for (int calls : {256, 257}) {
    SCOPED_TRACE(calls);
    std::string t =
        Function("INTEGER", "INTEGER C\nC = " + std::to_string(calls - 1) + "\nT = R(C)\nT = C", "T");
    auto set = MatVdiCompileTexts(nullptr, {{"", {t, r}}});
    ASSERT_TRUE(set) << MatVdiLastErrorText();
    int32_t vector[kVdiVectorSize] = {};
    MatVdiRunFunction(set->Find("T"), vector);
    if (calls == 256) {
      EXPECT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
      EXPECT_EQ(set->Find("T")->result.i, 0) << "every level counted the caller's variable down";
    } else {
      EXPECT_TRUE(MatVdiErrorFlag());
      EXPECT_EQ(MatVdiLastErrorText(), "Calls nested too deep");
    }
  }
}

TEST(VdiRun, DeclarationLinesMayStartWithARunningNumber) {
  auto set = Compile("INTEGER FUNCTION F\nF = A + B\nEND FUNCTION F",
                     "INTEGER A\r\n2;INTEGER B\r\n3 ; INTEGER FUNCTION F(A, B)");
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  CvdiFunction* fn = set->functions[0].get();
  ASSERT_EQ(fn->parameters.size(), 2u);
  fn->parameters[0]->i = 40;
  fn->parameters[1]->i = 2;
  int32_t vector[kVdiVectorSize] = {};
  MatVdiRunFunction(fn, vector);
  EXPECT_EQ(fn->result.i, 42);
}

// n terms joined by an operator.
std::string Terms(const std::string& term, const char* op, int n) {
  std::string text = term;
  for (int k = 1; k < n; ++k) text += op + term;
  return text;
}

// Flat expressions as long as a function holds compile and run however many terms they have; one
// too long for a function fails as soon as its code passes the limit.
TEST(VdiRun, LongFlatExpressions) {
  const RunCase cases[] = {
      {"7,000 ones summed", "INTEGER", "F = " + Terms("1", " + ", 7000), 7000},
      {"2,000 products summed", "INTEGER", "F = " + Terms("2 * 3", " - ", 2000), -11988},
      {"10,000 truths", "LOGICAL", "F = " + Terms(".TRUE.", " .AND. ", 10000), true},
      {"80,000 ones", "INTEGER", "F = " + Terms("1", " + ", 80000), RunFails{"Function code too long"}},
      {"80,000 in a call", "INTEGER", "F = MAX(" + Terms("1", ", ", 80000) + ")",
       RunFails{"Function code too long"}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = Compile(Function(c.type, c.statements));
    if (std::holds_alternative<RunFails>(c.expected)) {
      EXPECT_FALSE(set);
      EXPECT_EQ(MatVdiLastErrorText(), std::get<RunFails>(c.expected).text);
      continue;
    }
    ASSERT_TRUE(set) << MatVdiLastErrorText();
    int32_t vector[kVdiVectorSize] = {};
    MatVdiRunFunction(set->functions[0].get(), vector);
    Check(c, *set->functions[0]);
  }
}

}  // namespace

#include "VdiTestUtil.h"
#include "os/MessageBox.h"

#include <functional>

namespace {

using namespace vdit;
using Words = std::vector<uint16_t>;

constexpr uint16_t A = vdi::kAssign, V = vdi::kVar;

// Each case compiles "REAL FUNCTION F" with locals X, A, B, C (REAL), L (LOGICAL), 1E5 (REAL) and one
// statement.
struct CodeCase {
  const char* statement;
  std::function<Words(const CvdiFunction&)> expected;
};

TEST(VdiCompiler, StatementsCompileToPrefixCode) {
  auto id = [](const CvdiFunction& fn, const char* name) { return Id(fn, name); };
  const CodeCase cases[] = {
      {"X = A - B * 2",
       [&](const CvdiFunction& f) {
         return Words{
             uint16_t(A + id(f, "X")), 44, uint16_t(V + id(f, "A")), 45, uint16_t(V + id(f, "B")), 69, 2, 0};
       }},
      {"X = A - B + C",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 43, 44, uint16_t(V + id(f, "A")), uint16_t(V + id(f, "B")),
                      uint16_t(V + id(f, "C"))};
       }},
      {"X = A / B * C",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 45, 46, uint16_t(V + id(f, "A")), uint16_t(V + id(f, "B")),
                      uint16_t(V + id(f, "C"))};
       }},
      {"X = MAX(A, 1)",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 42, 33, uint16_t(V + id(f, "A")), 69, 1, 0, 34};
       }},
      {"X = -A**2",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 44, 69, 0, 0, 47, uint16_t(V + id(f, "A")), 69, 2, 0};
       }},
      {"X = SIN(A) * 2",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 45, 49, uint16_t(V + id(f, "A")), 69, 2, 0};
       }},
      {"L = L .AND. L .OR. .NOT. L",
       [&](const CvdiFunction& f) {
         uint16_t l = uint16_t(V + id(f, "L"));
         return Words{uint16_t(A + id(f, "L")), 62, 61, l, l, 65, l};
       }},
      {"X = 'AB'",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 0x9002, u'A', u'B'};
       }},
      {"X = 15",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 69, 15, 0};
       }},
      {"X = 70000",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), 69, 70000 & 0xFFFF, 1};
       }},
      {"X = 1.5",
       [&](const CvdiFunction& f) {
         Words w{uint16_t(A + id(f, "X"))};
         for (uint16_t x : RealWords(1.5f)) w.push_back(x);
         return w;
       }},
      {"X = 1.5.2",
       [&](const CvdiFunction& f) {
         Words w{uint16_t(A + id(f, "X"))};
         for (uint16_t x : RealWords(1.5f)) w.push_back(x);
         return w;
       }},
      {"X = .5",
       [&](const CvdiFunction& f) {
         Words w{uint16_t(A + id(f, "X"))};
         for (uint16_t x : RealWords(0.5f)) w.push_back(x);
         return w;
       }},
      {"X = 1.5E-3",
       [&](const CvdiFunction& f) {
         Words w{uint16_t(A + id(f, "X"))};
         for (uint16_t x : RealWords(1.5e-3f)) w.push_back(x);
         return w;
       }},
      {"X = 1E5",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), uint16_t(V + id(f, "1E5"))};
       }},
      {"X = A ! a comment",
       [&](const CvdiFunction& f) {
         return Words{uint16_t(A + id(f, "X")), uint16_t(V + id(f, "A"))};
       }},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.statement);
    auto set = Compile(Function("REAL", std::string("REAL X, A, B, C, 1E5\nLOGICAL L\n") + c.statement));
    ASSERT_TRUE(set) << MatVdiLastErrorText();
    const CvdiFunction& fn = *set->functions.at(0);
    Words all = StatementWords(fn, std::strlen("END FUNCTION F"));
    // Skip the two declaration lines: their markers remain between the statements.
    size_t p = 0;
    while (p + 2 < all.size() && all[p] == vdi::kLine) p += 3u + all[p + 2];
    Words got(all.begin() + static_cast<std::ptrdiff_t>(p), all.end());
    EXPECT_EQ(got, c.expected(fn));
    EXPECT_EQ(fn.code.back(), vdi::kEnd);
    EXPECT_EQ(fn.codeBytes, fn.code.size() * 2);
  }
}

TEST(VdiCompiler, LineMarkersCarryNumberAndText) {
  auto set = Compile("INTEGER FUNCTION F\nF = 1\nEND FUNCTION F");
  ASSERT_TRUE(set);
  const auto& code = set->functions[0]->code;
  std::u16string header = u"INTEGER FUNCTION F";
  Words expected{vdi::kLine, 1, uint16_t(header.size())};
  expected.insert(expected.end(), header.begin(), header.end());
  expected.insert(expected.end(), {vdi::kLine, 2, 5, u'F', u' ', u'=', u' ', u'1'});
  expected.insert(expected.end(), {uint16_t(A + set->functions[0]->result.id), 69, 1, 0});
  std::u16string last = u"END FUNCTION F";
  expected.insert(expected.end(), {vdi::kLine, 3, uint16_t(last.size())});
  expected.insert(expected.end(), last.begin(), last.end());
  expected.push_back(vdi::kEnd);
  EXPECT_EQ(code, expected);
}

struct ErrorCase {
  const char* name;
  std::string body;
  std::string declarations;
  const char* error;  // null: compiles
};

TEST(VdiCompiler, AcceptsAndRejects) {
  const ErrorCase cases[] = {
      {"empty text", "", "", nullptr},
      {"blank text", "  \r\n ", "", nullptr},
      {"one-line IF needs no ENDIF", Function("INTEGER", "LOGICAL L\nIF (L) F = 1"), "", nullptr},
      {"END DO closes DO WHILE", Function("INTEGER", "DO WHILE (.FALSE.)\nF = 1\nEND DO"), "", nullptr},
      {"ELSEIF and ELSE share ENDIF",
       Function("INTEGER", "IF (.TRUE.) THEN\nF = 1\nELSEIF (.FALSE.) THEN\nF = 2\nELSE\nF = 3\nENDIF"), "",
       nullptr},
      {"IF THEN without ENDIF", Function("INTEGER", "LOGICAL L\nIF (L) THEN\nF = 1"), "",
       "IF in Zeile:3, missing ENDIF..."},
      {"DO WHILE without ENDDO", Function("INTEGER", "DO WHILE (.TRUE.)\nF = 1"), "",
       "DO WHILE ... missing ENDDO"},
      {"DO without WHILE", Function("INTEGER", "DO (.TRUE.)\nENDDO"), "", "DO... WHILE is missing"},
      {"ELSE outside IF", Function("INTEGER", "ELSE"), "", "ELSE without IF"},
      {"ELSEIF outside IF", Function("INTEGER", "ELSEIF"), "", "ELSEIF without IF"},
      {"ENDIF outside IF", Function("INTEGER", "ENDIF"), "", "ENDIF without IF"},
      {"ENDDO outside a loop", Function("INTEGER", "ENDDO"), "", "ENDDO without DO WITH"},
      {"IF without (", Function("INTEGER", "IF .TRUE. F = 1"), "", "Missing '('..."},
      {"IF without )", Function("INTEGER", "IF (.TRUE. F = 1"), "", "missing ')'..."},
      {"unknown target", Function("INTEGER", "Q = 1"), "", "Unknown Symbol Q"},
      {"unknown operand", Function("INTEGER", "F = Q + 1"), "", "Unknown identifier: Q"},
      {"own name is no operand", Function("INTEGER", "F = F + 1"), "", "Unknown identifier: F"},
      {"unclosed parenthesis", Function("INTEGER", "F = (1 + 2"), "", "missing ')'"},
      {"unclosed argument list", Function("INTEGER", "F = MAX(1, 2"), "", "missing ')'"},
      {"unclosed constructor", Function("INTEGER", "INTEGER V(3)\nV(1:3) = (/ 1, 2"), "", "Syntax...."},
      {"element without )", Function("INTEGER", "INTEGER V(2)\nV(1 = 2"), "", "Missing ')'..."},
      {"A**B**C", Function("REAL", "F = 2**2**2"), "", "Syntax...."},
      {"dotted comparison ends the text", Function("LOGICAL", "F = 1 .eq. 2"), "", "missing <FUNCTION>"},
      {"END FUNCTION of another name", "INTEGER FUNCTION F\nF = 1\nEND FUNCTION G", "",
       "<END FUNCTION> another name of Function..."},
      {"END without FUNCTION", "INTEGER FUNCTION F\nF = 1\nEND\n", "", "missing <FUNCTION>"},
      {"no FUNCTION in the header", "INTEGER F\nF = 1\nEND FUNCTION F", "", "Missing <FUNCTION>..."},
      {"DOUBLE without PRECISION", "DOUBLE FUNCTION F\nEND FUNCTION F", "", "Missing <PRECISION>..."},
      {"no type", "FUNCTION F\nEND FUNCTION F", "", "Missing data type..."},
      {"text not beginning with a letter", "1 " + Function("INTEGER", "F = 1"), "", "Unknown character..."},
      {"declaration without dimension", Function("INTEGER", "INTEGER V(Q)"), "", "missing dimension"},
      {"declaration without )", Function("INTEGER", "INTEGER V(2"), "", "missing ')'"},
      {"declaration without name", Function("INTEGER", "INTEGER 5"), "", "Missing symbol name..."},
      {"local declared twice", Function("INTEGER", "INTEGER V\nINTEGER V"), "",
       "Variable 'V' declared allready"},
      {"local declared twice, other type", Function("INTEGER", "INTEGER V\nREAL V"), "",
       "Variable 'V' declared allready with different type"},
      {"parameter list separator", "INTEGER FUNCTION F(A; B)\nEND FUNCTION F", "", "Syntax...."},
      {"declaration pass: DOUBLE alone", "", "DOUBLE X\nINTEGER FUNCTION F(X)", "Missing <PRECISION>..."},
      {"declaration pass: separator", "", "INTEGER X\nINTEGER FUNCTION F(X X)", "Syntax...."},
      {"declaration pass: no type", "", "X\nINTEGER FUNCTION F(X)", "Missing data type..."},
      {"declaration pass: bad dimension", "", "INTEGER X()\nINTEGER FUNCTION F(X)", "missing dimension"},
      {"zero dimension", Function("INTEGER", "INTEGER V(0)"), "", "missing dimension"},
      {"reversed bounds", Function("INTEGER", "INTEGER V(5:3)"), "", "missing dimension"},
      {"huge dimension", Function("INTEGER", "INTEGER V(2000000000)"), "", "missing dimension"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto set = Compile(c.body, c.declarations);
    if (!c.error) {
      ASSERT_TRUE(set) << MatVdiLastErrorText();
      EXPECT_FALSE(MatVdiErrorFlag());
    } else {
      EXPECT_FALSE(set);
      EXPECT_TRUE(MatVdiErrorFlag());
      EXPECT_EQ(MatVdiLastErrorText(), c.error);
    }
  }
}

TEST(VdiCompiler, EmptyTextGivesEmptySet) {
  auto set = MatVdiCompileTexts(nullptr, {{"", {""}}});
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->functions.empty());
}

TEST(VdiCompiler, SecondDefinitionIsShownAndDiscardsTheSet) {
  os::RecordingMessageBoxHost boxes;
  std::string f = Function("INTEGER", "F = 1");
  auto set = MatVdiCompileTexts(nullptr, {{"", {f, Function("INTEGER", "G = 2", "G"), f}}});
  EXPECT_FALSE(set);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Funktion<F> ist doppelt?");
}

TEST(VdiCompiler, DeclarationPassMakesParametersInHeaderOrder) {
  auto set = Compile("CHARACTER(58) FUNCTION TGA_810\nTGA_810 = P\nEND FUNCTION TGA_810",
                     "INTEGER A\nCHARACTER(58) P\nREAL UNUSED\nCHARACTER(58) FUNCTION TGA_810(P, A)");
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  ASSERT_EQ(set->functions.size(), 1u);
  const CvdiFunction& fn = *set->functions[0];
  EXPECT_EQ(fn.name, "TGA_810");
  ASSERT_EQ(fn.parameters.size(), 2u);
  EXPECT_EQ(fn.parameters[0]->name, "P");
  EXPECT_EQ(fn.parameters[0]->type, VDI_CHARACTER);
  EXPECT_EQ(fn.parameters[0]->length, 58);
  EXPECT_EQ(fn.parameters[0]->chars.size(), 59u);
  EXPECT_EQ(fn.parameters[1]->name, "A");
  EXPECT_EQ(fn.parameters[1]->type, VDI_INTEGER);
  EXPECT_EQ(fn.result.type, VDI_CHARACTER);
  EXPECT_EQ(fn.result.length, 58);
  EXPECT_EQ(set->Find("tga_810", true), &fn);
  EXPECT_EQ(set->Find("tga_810"), nullptr) << "calls compare exactly";
  // Every id of the set resolves to its own variable.
  for (const auto& p : fn.parameters) EXPECT_EQ(set->Var(p->id), p.get());
  EXPECT_EQ(set->Var(fn.result.id), &fn.result);
}

TEST(VdiCompiler, BodyParameterListRenamesAndAdds) {
  auto set =
      Compile("INTEGER FUNCTION F(X, Y)\nINTEGER Y\nF = X\nEND FUNCTION F", "REAL A\nINTEGER FUNCTION F(A)");
  ASSERT_TRUE(set) << MatVdiLastErrorText();
  const CvdiFunction& fn = *set->functions[0];
  ASSERT_EQ(fn.parameters.size(), 2u);
  EXPECT_EQ(fn.parameters[0]->name, "X");
  EXPECT_EQ(fn.parameters[0]->type, VDI_REAL);
  EXPECT_EQ(fn.parameters[1]->name, "Y");
  EXPECT_EQ(fn.parameters[1]->type, VDI_INTEGER);
}

TEST(VdiCompiler, LimitsAreCompileErrors) {
  std::string many;
  for (int k = 0; k < 6000; ++k) many += "F = 1\n";
  EXPECT_FALSE(Compile(Function("INTEGER", many)));
  EXPECT_EQ(MatVdiLastErrorText(), "Function code too long");

  std::string vars = "INTEGER V0";
  for (int k = 1; k < 4100; ++k) vars += ", V" + std::to_string(k);
  EXPECT_FALSE(Compile(Function("INTEGER", vars)));
  EXPECT_EQ(MatVdiLastErrorText(), "Too many variables");

  // 4,000 variables in each of two sets: ids count per set.
  std::string fits = "INTEGER V0";
  for (int k = 1; k < 4000; ++k) fits += ", V" + std::to_string(k);
  EXPECT_TRUE(Compile(Function("INTEGER", fits)));
  EXPECT_TRUE(Compile(Function("INTEGER", fits)));

  std::string deep = "F = " + std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_FALSE(Compile(Function("INTEGER", deep)));
  std::string longText = "CHARACTER(10) S\nS = '" + std::string(5000, 'x') + "'";
  EXPECT_FALSE(Compile(Function("INTEGER", longText)));
  EXPECT_EQ(MatVdiLastErrorText(), "Constant too long");
}

}  // namespace

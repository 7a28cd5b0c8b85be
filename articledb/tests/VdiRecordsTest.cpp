#include "MatTestUtil.h"
#include "VdiTestUtil.h"

#include <variant>

namespace {

using namespace vdit;

// A heating-radiator sheet with one manufacturer, one product and one variant, stored as the import
// stores records: text lines, and text tables keeping the text under their own name.
class VdiRecords : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    NewRecord("VDI1");
    sheet_ = Line(nullptr, "VDI-Heizkoerper-2", "6;2007");
    CMatTableBody* maker = Line(sheet_, "100-1", "Firma;Weg 1");
    product_ = Line(maker, "110-1", "Radiator;R");
    CMatTableBody* variant = Line(product_, "700-1", "V1;1");
    CMatTableBody* first = Text(variant, "710_01-1", "P1;42;3.5");
    Text(variant, "710_01-3", "P3;43;4.5");
    Text(first, "710_11-1", "sub;7");
    CMatTableBody* group = Line(product_, "200-1", "G1");
    Line(product_, "200-3", "G3");
    Line(product_, "200-2", "G2");
    Line(group, "250-1", "H1");
  }
  void TearDown() override {
    MatVdiFreeFunctionSets();
    MatTest::TearDown();
  }

  CMatTableBody* Line(CMatTableBody* parent, const char* name, const char* text) {
    CMatTableBody* t = MatCreateTable(parent, name, MAT_STRLINE, 1);
    EXPECT_EQ(MatSetValue(text, t, 0, 0, 0), MAT_OK);
    return t;
  }
  CMatTableBody* Text(CMatTableBody* parent, const char* name, const char* text) {
    CMatTableBody* t = MatCreateTable(parent, name, MAT_STRING, 1);
    EXPECT_EQ(MatSetValue(text, t, MatAddString(name), 0, 0), MAT_OK);
    return t;
  }

  // Vector of the variant: product 1 of maker 1, group 200-1, variant 700-1 with 710.01-1.
  int32_t vector_[kVdiVectorSize] = {1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  CMatTableBody* sheet_ = nullptr;
  CMatTableBody* product_ = nullptr;
};

struct Fails {
  const char* text;
};
using Expected = std::variant<int32_t, float, std::string, bool, Fails>;

struct RecordCase {
  const char* type;
  const char* statements;
  Expected expected;
};

TEST_F(VdiRecords, BuiltinsReadTheRecords) {
  const RecordCase cases[] = {
      {"INTEGER", "F = VDIIWERT('100', 1, 2)", 1},
      {"INTEGER", "F = VDIIWERT('110', 1, 2)", 1},
      {"CHARACTER(20)", "F = VDICWERT('100', 1, 3)", std::string("Firma")},
      {"CHARACTER(20)", "F = VDICWERT('100', 1, 1)", std::string("100")},
      {"CHARACTER(20)", "F = VDICWERT('710.01', 1, 4)", std::string("42")},
      {"REAL", "F = VDIRWERT('710.01', 3, 5)", 4.5f},
      {"CHARACTER(20)", "F = VDICWERT('710.01', 1, 9)", std::string("")},
      {"CHARACTER(20)", "F = VDICWERT('710.01', 0, 3)", std::string("P1")},
      {"CHARACTER(20)", "F = VDICWERT('700', 1, '710.01', 3, 3)", std::string("P3")},
      {"CHARACTER(20)", "F = VDICWERT('200', 1, '250', 1, 3)", std::string("H1")},
      {"CHARACTER(20)", "F = VDICWERT('710.11', 1, 4)", std::string("7")},
      {"CHARACTER(20)", "F = VDICWERT('200', 9, 3)", Fails{"VDICWERT: Record not found <200>"}},
      {"INTEGER", "F = VDIIWERT('200', 9, 3)", Fails{"VDIIWERT: Record not found <200>"}},
      {"INTEGER", "INTEGER N\nCHARACTER(1) S\nS = VDICWERT('100', 1, 3, N)\nF = N", 5},
      {"CHARACTER(20)", "LOGICAL L\nL = VDIAKTUELL('710.01', 99)\nIF (.NOT. L) F = VDICWERT('710.01', 0, 3)",
       std::string("P1")},
      {"CHARACTER(20)", "LOGICAL L\nL = VDIAKTUELL('710.01', 3)\nIF (L) F = VDICWERT('710.01', 0, 3)",
       std::string("P3")},
      {"LOGICAL", "F = VDIAKTUELL('710.01', 99)", false},
      {"INTEGER", "F = VDIERSTER('200')", 1},
      {"INTEGER", "F = VDILETZTER('200')", 2},
      {"INTEGER", "F = VDIFOLGE('200', 1)", 3},
      {"INTEGER", "F = VDIFOLGE('200', 3)", 0},
      {"INTEGER", "F = VDIERSTER('300')", 0},
      {"INTEGER", "F = VDIERSTER('200', 1, '250')", 1},
      {"INTEGER", "F = VDIERSTER('200', 9, '250')", Fails{"VDIERSTER: Record not found <200>"}},
      {"INTEGER", "F = VDIINDEX('710.01') * 10 + VDIINDEX('200')", 11},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.statements);
    auto set = Compile(Function(c.type, c.statements), {}, product_);
    ASSERT_TRUE(set) << MatVdiLastErrorText();
    CvdiFunction* fn = set->functions[0].get();
    MatVdiRunFunction(fn, vector_);
    if (auto* fails = std::get_if<Fails>(&c.expected)) {
      EXPECT_TRUE(MatVdiErrorFlag());
      EXPECT_EQ(MatVdiLastErrorText(), fails->text);
      continue;
    }
    ASSERT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
    if (auto* i = std::get_if<int32_t>(&c.expected)) {
      EXPECT_EQ(fn->result.i, *i);
    }
    if (auto* f = std::get_if<float>(&c.expected)) {
      EXPECT_FLOAT_EQ(fn->result.f, *f);
    }
    if (auto* s = std::get_if<std::string>(&c.expected)) {
      EXPECT_EQ(fn->result.Text(), *s);
    }
    if (auto* b = std::get_if<bool>(&c.expected)) {
      EXPECT_EQ(fn->result.i != 0, *b);
    }
  }
}

TEST_F(VdiRecords, SheetFromTheTableNameWhenTheTextHasNone) {
  // Without sheet 6 the "710.11" record is not found below "710.01".
  ASSERT_EQ(MatSetValue("", sheet_, 0, 0, 0), MAT_OK);
  auto set = Compile(Function("CHARACTER(20)", "F = VDICWERT('710.11', 1, 4)"), {}, product_);
  ASSERT_TRUE(set);
  MatVdiRunFunction(set->functions[0].get(), vector_);
  EXPECT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
  EXPECT_EQ(set->functions[0]->result.Text(), "7");
  ASSERT_EQ(MatRenameTable(sheet_, "VDI-Pumpen"), MAT_OK);
  MatVdiRunFunction(set->functions[0].get(), vector_);
  EXPECT_TRUE(MatVdiErrorFlag());
}

TEST_F(VdiRecords, FunctionsCompiledFromTheTablesAndCached) {
  CMatTableBody* decl = Line(product_, "600-1", "CHARACTER(58) P\r\nCHARACTER(58) FUNCTION TGA_810(P)");
  Line(decl, "610",
       "CHARACTER(58) FUNCTION TGA_810\r\n"
       "  P = VDISTRING('$$$;&;', P, VDICWERT('710.01', 0, 3))\r\n"
       "  TGA_810 = P\r\n"
       "END FUNCTION TGA_810\r\n"
       "INTEGER FUNCTION TWICE(N)\r\n  INTEGER N\r\n  TWICE = N * 2\r\nEND FUNCTION TWICE");
  CvdiFunction* fn = MatVdiFindFunction(product_, "tga_810");
  ASSERT_TRUE(fn) << MatVdiLastErrorText();
  EXPECT_EQ(MatVdiFindFunction(product_, "TGA_810"), fn) << "compiled once";
  EXPECT_TRUE(MatVdiFindFunction(product_, "TWICE"));
  EXPECT_FALSE(MatVdiFindFunction(product_, "NONE"));
  fn->parameters[0]->SetText("001001000");
  MatVdiRunFunction(fn, vector_);
  ASSERT_FALSE(MatVdiErrorFlag()) << MatVdiLastErrorText();
  EXPECT_EQ(fn->parameters[0]->Text(), "001;P1;");
  EXPECT_EQ(fn->result.Text(), "001;P1;");

  // A table whose texts do not compile gives no set.
  CMatTableBody* other = Line(sheet_, "110-2", "Other");
  CMatTableBody* bad = Line(other, "600-1", "INTEGER FUNCTION G");
  Line(bad, "610", "INTEGER FUNCTION G\nG = Q\nEND FUNCTION G");
  EXPECT_FALSE(MatVdiGetFunctionSet(other));
  EXPECT_FALSE(MatVdiFindFunction(other, "G"));
  MatVdiFreeFunctionSets();
}

}  // namespace

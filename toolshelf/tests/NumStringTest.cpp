#include "NumString.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>

namespace {

class NumStringTest : public ::testing::Test {
 protected:
  void SetUp() override { CNumString::deleteContents(); }
  void TearDown() override { CNumString::deleteContents(); }
  os::RecordingMessageBoxHost host;
};

TEST_F(NumStringTest, EvaluatesTheTable) {
  struct Case {
    const char* text;
    double value;
    const char* error;  // null: succeeds without a message
  } cases[] = {
      {"2*(3+4)", 14, nullptr},
      {"1,5*2", 3, nullptr},
      {"0x1F", 31, nullptr},
      {"0Xff", 255, nullptr},
      {"7|8", 15, nullptr},
      {"10/4", 2.5, nullptr},
      {"2^3", 8, nullptr},
      {"-2^2", 4, nullptr},
      {"2+", 3, nullptr},
      {"SIN(0)", 0, nullptr},
      {"sin(0)", 0, nullptr},
      {"cos(0)+Tan(0)", 1, nullptr},
      {"+-+3", -3, nullptr},
      {",5+.5", 1, nullptr},
      {"1.5.7", 1.5, nullptr},  // the conversion stops where it cannot go on
      {"  4 * 2  ", 8, nullptr},
      {"2^3^2", 0, "Syntaxfehler"},
      {"SIN 0", 0, "Syntaxfehler"},
      {"B", 0, "Syntaxfehler"},
      {"2;3", 0, "Syntaxfehler"},
      {"1)", 0, "Syntaxfehler"},
      {"*", 0, "Syntaxfehler"},
      {"(1+2", 0, "Klammer nicht geschlossen"},
      {"SIN(1", 0, "Klammer nicht geschlossen"},
      {"1/0", 0, "Division durch 0"},
      {"1/(2-2)", 0, "Division durch 0"},
  };
  for (const Case& c : cases) {
    host.boxes.clear();
    CNumString n;
    n = c.text;
    EXPECT_DOUBLE_EQ(n.Value(), c.value) << c.text;
    if (!c.error) {
      EXPECT_TRUE(host.boxes.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(host.boxes.size(), 1u) << c.text;
    EXPECT_EQ(host.boxes[0].text, std::string(c.error) + "\r\nin Zeile: 0\r\n" + n) << c.text;
    EXPECT_EQ(host.boxes[0].Icon(), 0u);
  }
}

TEST_F(NumStringTest, IntFloatAndEmptyText) {
  struct Case {
    const char* text;
    int integer;
    float value;
  } cases[] = {
      {"-2.7", -2, -2.7f},
      {"2.7", 2, 2.7f},
      {"", 0, 0},
      {"1/0", 0, 0},
      {"0xFFFFFFFF^10", 2147483647, INFINITY},  // beyond the range: saturated, never undefined
      {"-99999999999", INT_MIN, -99999999999.0f},
  };
  CNumString::Quiet(1);
  for (const Case& c : cases) {
    CNumString n;
    n = c.text;
    EXPECT_EQ(n.Int(), c.integer) << c.text;
    EXPECT_EQ(n.Float(), c.value) << c.text;
  }
  CNumString::Quiet(0);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(NumStringTest, QuietShowsNoBoxButStillFails) {
  CNumString n;
  n = "1/0";
  CNumString::Quiet(1);
  CNumString::Quiet(1);
  EXPECT_FALSE(n.Check());
  CNumString::Quiet(0);
  EXPECT_FALSE(n.Check());
  EXPECT_TRUE(host.boxes.empty());
  CNumString::Quiet(0);
  CNumString::Quiet(0);  // more ends than starts do not silence later messages
  EXPECT_FALSE(n.Check());
  EXPECT_EQ(host.boxes.size(), 1u);
}

TEST_F(NumStringTest, VariablesAndMacros) {
  CNumString::DefineMacro("A", "2+3");
  CNumString n;
  n = "A*2";
  EXPECT_EQ(n.Value(), 10);
  CNumString::DefineMacro("A", "4");
  EXPECT_EQ(n.Value(), 8);
  CNumString::DefineMacro("Width", [](const std::string& name, std::string& text) {
    text = name == "Width" ? "(1+1)" : "0";
    return 1;
  });
  n = "Width^A";
  EXPECT_EQ(n.Value(), 16);
  n = "width";  // names compare with case
  CNumString::Quiet(1);
  EXPECT_EQ(n.Value(), 0);
  CNumString::Quiet(0);
  CNumString::deleteContents();
  n = "A";
  CNumString::Quiet(1);
  EXPECT_FALSE(n.Check());
  CNumString::Quiet(0);
}

// A subclass that knows further names and collects its messages.
class Sheet : public CNumString {
 public:
  using CNumString::operator=;
  void ErrorPrint(const std::string& message) override { messages.push_back(message); }
  int examineVariables(double& value, const char* name) override {
    auto it = cells.find(name);
    if (it == cells.end()) return 0;
    value = it->second;
    return 1;
  }
  std::map<std::string, double> cells{{"L1", 2.5}, {"Länge", 4}};
  std::vector<std::string> messages;
};

TEST_F(NumStringTest, SubclassSuppliesNamesAndErrorOutput) {
  Sheet sheet;
  sheet = "L1*Länge";
  EXPECT_EQ(sheet.Value(), 10);
  sheet = "L2";
  EXPECT_EQ(sheet.Value(), 0);
  ASSERT_EQ(sheet.messages.size(), 1u);
  EXPECT_EQ(sheet.messages[0], "Syntaxfehler\r\nin Zeile: 0\r\nL2");
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(NumStringTest, ChecksRewriteWithTheFlag) {
  struct Case {
    const char* format;  // null: default construction
    const char* text;
    int rewrite;
    bool whole;  // Check, else Checkf
    bool ok;
    const char* after;
  } cases[] = {
      {nullptr, "2*3", 1, true, true, "6"},
      {nullptr, "2*3", 0, true, true, "2*3"},
      {nullptr, "10/4", 1, true, true, "2"},  // "%.0f" rounds half to even
      {nullptr, "10/4", 1, false, true, "2.50"},
      {"%.3f", "1/3", 1, false, true, "0.333"},
      {"%.1e", "1234", 1, false, true, "1.2e+03"},
      {"%.2f%s", "1/4", 1, false, true, "0.25"},  // a format that could read more falls back
      {nullptr, "", 1, true, true, ""},
      {nullptr, "2+(", 1, false, false, "2+("},
  };
  CNumString::Quiet(1);
  for (const Case& c : cases) {
    CNumString n = c.format ? CNumString(c.format) : CNumString();
    n = c.text;
    n.rewrite = c.rewrite;
    EXPECT_EQ(c.whole ? n.Check() : n.Checkf(), c.ok) << c.text;
    EXPECT_EQ(n, c.after) << c.text;
  }
  CNumString::Quiet(0);
  CNumString plain(std::string("2*4"));  // without "%." the text is the expression
  EXPECT_EQ(plain, "2*4");
  plain.rewrite = 1;
  EXPECT_TRUE(plain.Checkf());
  EXPECT_EQ(plain, "8.00");
}

TEST_F(NumStringTest, Assignments) {
  CNumString n;
  n = "  1+1 \n";
  EXPECT_EQ(n, "1+1");
  n = 42;
  EXPECT_EQ(n, "42");
  n = 1.5;
  EXPECT_EQ(n, "1.50");
  n = 2.25f;
  EXPECT_EQ(n, "2.25");
  CNumString formatted(std::string("%.1f"));
  EXPECT_EQ(formatted, "");
  formatted = 3.14159;
  EXPECT_EQ(formatted, "3.1");
  const char* none = nullptr;
  n = none;
  EXPECT_EQ(n, "");
}

TEST_F(NumStringTest, SelfReferenceFailsInsteadOfOverflowing) {
  CNumString::DefineMacro("X", "X+1");
  CNumString::DefineMacro("P", "Q*2");
  CNumString::DefineMacro("Q", "P");
  CNumString::DefineMacro("F", [](const std::string&, std::string& text) {
    text = "F";
    return 1;
  });
  for (const char* text : {"X", "P+1", "F"}) {
    host.boxes.clear();
    CNumString n;
    n = text;
    EXPECT_FALSE(n.Check()) << text;
    ASSERT_FALSE(host.boxes.empty()) << text;
    EXPECT_EQ(host.boxes[0].text.substr(0, 12), "Syntaxfehler") << text;
  }
}

// Each of these names the one below twice: A30 would evaluate 2^30 texts though it nests only 31 deep.
TEST_F(NumStringTest, TextsNamingOthersManyTimesStopAtTheirBudget) {
  CNumString::DefineMacro("A0", "1");
  for (int i = 1; i <= 30; ++i) {
    std::string below = "A" + std::to_string(i - 1);
    CNumString::DefineMacro(("A" + std::to_string(i)).c_str(), (below + "+" + below).c_str());
  }
  CNumString small;
  small = "A10";
  EXPECT_EQ(small.Value(), 1024.0);
  CNumString huge;
  huge = "A30";
  EXPECT_FALSE(huge.Check());
  ASSERT_FALSE(host.boxes.empty());
  EXPECT_EQ(host.boxes[0].text.substr(0, 12), "Syntaxfehler");
  EXPECT_EQ(small.Value(), 1024.0);  // the budget is per evaluation
}

TEST_F(NumStringTest, BadInputNeverBreaks) {
  CNumString::Quiet(1);
  std::string longNumber(5000, '7');
  std::string longName = "N" + std::string(400, 'a');
  CNumString::DefineMacro(longName.substr(0, 260).c_str(), "5");
  struct Case {
    std::string text;
    bool ok;
    double value;
  } cases[] = {
      {longNumber, true, std::stod(std::string(29, '7'))},  // only the first 29 count
      {longName, true, 5},                                  // only the first 260 count
      {"0x" + std::string(100, 'F'), true, 4294967295.0},
      {std::string(100000, '('), false, 0},
      {std::string(100000, '-') + "1", false, 0},
      {std::string(3000, '(') + "1" + std::string(3000, ')'), false, 0},
      {std::string(50, '(') + "1" + std::string(50, ')'), true, 1},
      {std::string(10000, '|'), false, 0},
      {"1e400", false, 0},  // 'e' is not part of a number: "e400" is an unknown name
  };
  for (const Case& c : cases) {
    CNumString n;
    n = c.text;
    double value = n.Value();
    EXPECT_EQ(n.Check(), c.ok) << c.text.substr(0, 20);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text.substr(0, 20);
    }
  }
  // Texts of any bytes.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 40, '\0');
    for (char& c : text) c = static_cast<char>(random() % 256);
    CNumString n;
    n.assign(text);
    n.Value();
    n.Check();
  }
  CNumString::Quiet(0);
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(NumStringTest, AnEvaluationShowsOnlyItsFirstMessage) {
  CNumString::DefineMacro("Offen", "(1");
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {std::string(300, '('), "Syntaxfehler"},  // too deep, then 256 brackets left open
      {"((1", "Klammer nicht geschlossen"},
      {"(((1/0", "Division durch 0"},
      {"Offen+(2", "Klammer nicht geschlossen"},  // the variable's error and the text's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    host.boxes.clear();
    CNumString n;
    n = c.text;
    EXPECT_FALSE(n.Check());
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text.substr(0, host.boxes[0].text.find('\r')), c.message);
    // The next evaluation shows its message again.
    EXPECT_EQ(n.Value(), 0);
    EXPECT_EQ(host.boxes.size(), 2u);
  }
}

TEST_F(NumStringTest, ChecksRefuseNumbersBeyondTheRange) {
  for (const char* text : {"10^400", "-(9^999)", "(-8)^0,5", "0x7FFFFFFF^40"}) {
    for (bool whole : {true, false}) {
      SCOPED_TRACE(text);
      host.boxes.clear();
      CNumString n;
      n = text;
      n.rewrite = 1;
      EXPECT_FALSE(whole ? n.Check() : n.Checkf());
      EXPECT_EQ(n, text);  // nothing like "inf" or "nan" stored
      ASSERT_EQ(host.boxes.size(), 1u);
      EXPECT_EQ(host.boxes[0].text, std::string("Syntaxfehler\r\nin Zeile: 0\r\n") + text);
    }
  }
  CNumString n;
  n = "10^300";
  n.rewrite = 1;
  EXPECT_TRUE(n.Check());
  EXPECT_EQ(n.size(), 301u);
}

}  // namespace

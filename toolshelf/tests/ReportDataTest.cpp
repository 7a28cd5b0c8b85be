/*
 * Checks the path of report data from a CDataTree into print objects: values are stored by name,
 * looked up, and put into the placeholders of an object's text. Some names are built in and
 * answered from the clock, the user or the language. Running sums go the other way, reading German
 * numbers back from object texts and writing totals into later objects. The number format used for
 * those totals is tested by itself.
 */
#include "PrintObjects.h"
#include "ReportData.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// AddValue returns 0 for a new name and 1 for a replaced one. Replacing changes the value but
// keeps the first spelling of the name and the first extra text, so "m" survives the "km".
TEST(ReportData, AddValueReplacesWithoutCaseAndKeepsTheExtraText) {
  CDataTree tree;
  EXPECT_EQ(tree.AddValue("Name", "a"), 0);
  EXPECT_EQ(tree.AddValue("NAME", "b"), 1);
  ASSERT_EQ(tree.GetValues().size(), 1u);
  EXPECT_EQ(tree.GetValues()[0].name, "Name");
  EXPECT_EQ(tree.GetValues()[0].value, "b");

  tree.AddValue("Len", "1", "m");
  EXPECT_EQ(tree.AddValue("len", "2", "km"), 1);
  EXPECT_EQ(lookupValue(tree, "LEN"), "2");
  EXPECT_EQ(lookupExtra(tree, "Len"), "m");
  EXPECT_EQ(lookupExtra(tree, "len"), "");  // case counts for the extra text

  struct Case {
    double value;
    const char* format;
    const char* expected;
  };
  // A format is used only if it takes exactly one floating-point number. "%s", "%f %f" and "%n"
  // would make printf read arguments wrongly, so they fall back to six decimals.
  for (const Case& c :
       {Case{2.5, nullptr, "2.500000"}, Case{2.5, "%.1f m", "2.5 m"}, Case{-0.125, "%g", "-0.125"},
        Case{1.0, "%s", "1.000000"}, Case{1.0, "%f %f", "1.000000"}, Case{1.0, "%n", "1.000000"}}) {
    tree.AddValue("d", c.value, c.format);
    EXPECT_EQ(lookupValue(tree, "d"), c.expected) << (c.format ? c.format : "null");
  }
  tree.AddValue("i", -42);
  EXPECT_EQ(lookupValue(tree, "I"), "-42");

  CDataTree* child = tree.AddChild();
  child->AddChild()->AddValue("x", "y");
  EXPECT_EQ(tree.GetChildren().size(), 1u);
  EXPECT_EQ(lookupValue(tree, "x"), "");  // only the tree itself is searched
  tree.cleanUp();
  EXPECT_TRUE(tree.GetValues().empty());
  EXPECT_TRUE(tree.GetChildren().empty());
}

// Surplus decimals are cut, not rounded: 1234567.891 with none gives "1.234.567". Missing ones are
// not padded, a negative count acts as zero, and no separator may follow the sign, as in "-123".
TEST(ReportData, GermanNumberFormat) {
  struct Case {
    const char* text;
    int decimals;
    const char* expected;
  };
  for (const Case& c :
       {Case{"1234567.891000", 2, "1.234.567,89"}, Case{"1234567.891000", 0, "1.234.567"},
        Case{"-1234.500000", 0, "-1.234"}, Case{"-123.000000", 0, "-123"}, Case{"123.456000", -3, "123"},
        Case{"0.500000", 1, "0,5"}, Case{".5", 1, "0,5"}, Case{"12", 2, "12"}, Case{"", 2, ""},
        Case{"999.9", 3, "999,9"}, Case{"100000.000000", 0, "100.000"}}) {
    EXPECT_EQ(formatGermanNumber(c.text, c.decimals), c.expected) << c.text;
  }
}

PRINTOBJ TextObject(const std::string& text, const std::string& variable) {
  PRINTOBJ o;
  o.text = text;
  o.variable = variable;
  return o;
}

// The first "%s" takes the value, the second the extra text, and whatever follows the second is
// dropped: "Q=%s [%s] end" gives "Q=3[l/s", losing the blank too. Without extra text, everything
// after the value goes. Text without a placeholder is replaced entirely, while STATIC, PAGE and
// SUM objects stay as they are. An empty or unknown variable clears the text.
TEST(ReportData, FillRuleWithPlaceholdersAndExtraText) {
  CDataTree tree;
  tree.AddValue("Len", "12,5");
  tree.AddValue("Flow", "3", "l/s");
  tree.AddValue("date", "from the tree");
  struct Case {
    const char* text;
    const char* variable;
    const char* expected;
  };
  for (const Case& c :
       {Case{"mask", "len", "12,5"}, Case{"%s m", "Len", "12,5 m"}, Case{"%s %s", "Flow", "3l/s"},
        Case{"Q=%s [%s] end", "Flow", "Q=3[l/s"}, Case{"%s%s", "Flow", "3l/s"},
        Case{"%s / %s", "Len", "12,5"}, Case{"(%s, %s) end", "Len", "(12,5"}, Case{"kept", "STATIC", "kept"},
        Case{"Seite %s", "PAGE", "Seite %s"}, Case{"x", "SUM(Len;1)", "x"}, Case{"gone", "", ""},
        Case{"gone", "Missing", ""}, Case{"%s", "date", "from the tree"}}) {
    PRINTOBJ o = TextObject(c.text, c.variable);
    fillObjectText(tree, o);
    EXPECT_EQ(o.text, c.expected) << c.text << " / " << c.variable;
  }
}

constexpr std::time_t kMoment = 1700000000;  // 14 Nov 2023 22:13:20 UTC

TEST(ReportData, DateAndTimeVariablesUseTheLocalClockAndLanguage) {
  os::FixedClock clock(kMoment * 1000LL);
  std::time_t t = kMoment;
  std::tm local{};
  ::tzset();  // localtime_r does not read TZ again by itself
  // Expected texts are built from local time, so the test holds in whatever time zone it runs.
  localtime_r(&t, &local);
  char expected[32];
  std::strftime(expected, sizeof expected, "%d.%m.%y", &local);
  CDataTree tree;
  EXPECT_EQ(lookupValue(tree, "DATE"), expected);
  std::strftime(expected, sizeof expected, "%m/%d/%y", &local);
  EXPECT_EQ(lookupValue(tree, "DATE_ENGLISH"), expected);
  std::strftime(expected, sizeof expected, "%H:%M:%S", &local);
  EXPECT_EQ(lookupValue(tree, "TIME"), expected);
  std::strftime(expected, sizeof expected, "%I:%M:%S", &local);
  // The suffix is chosen by hand because strftime's own depends on the locale.
  EXPECT_EQ(lookupValue(tree, "TIME_ENGLISH"), std::string(expected) + (local.tm_hour < 12 ? " AM" : " PM"));
  EXPECT_EQ(lookupValue(tree, "DATETIME"), lookupValue(tree, "DATE") + " " + lookupValue(tree, "TIME"));

  const char* previous = std::getenv("LANG");
  // Copied because the setenv calls below may invalidate the pointer from getenv.
  std::string saved = previous ? previous : "";
  ::setenv("LANG", "de_DE.UTF-8", 1);
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  std::string german = lookupValue(tree, "DATELONG");
  ::setenv("LANG", "en_US.UTF-8", 1);
  std::string english = lookupValue(tree, "DATELONG_ENGLISH");
  previous ? ::setenv("LANG", saved.c_str(), 1) : ::unsetenv("LANG");
  const char* germanMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  EXPECT_NE(german.find(germanMonths[local.tm_mon]), std::string::npos) << german;
  EXPECT_NE(german.find(std::to_string(local.tm_year + 1900)), std::string::npos);
  // The moment lies in mid-month, so no time zone can move it out of November.
  EXPECT_NE(english.find("November"), std::string::npos) << english;

  EXPECT_FALSE(lookupValue(tree, "CURRENTUSER").empty());
  EXPECT_EQ(lookupValue(tree, "currentuser"), "");  // built-in names are exact
}

// Objects are handled in order: 1234.5 plus 10 gives 1244.5 before the first SUM object shows it.
// "no number" adds nothing, and the line object's 99 is ignored because of its kind.
TEST(ReportData, RunningSumsAddTextsAndShowGermanNumbers) {
  std::vector<SUM> sums{{"Len", 0.0, 1}, {"Other", 0.0, 0}};
  CPagePart band;
  band.objects.push_back(TextObject("1.234,5", "Len"));
  band.objects.push_back(TextObject("10", "Len"));
  band.objects.push_back(TextObject("Summe %s m", "SUM(Len;1)"));
  band.objects.push_back(TextObject("no number", "Len"));
  PRINTOBJ line = TextObject("99", "Len");
  line.kind = OBJ_LINE;
  band.objects.push_back(line);
  band.objects.push_back(TextObject("unchanged", "SUM(Missing;2)"));
  band.objects.push_back(TextObject("", "SUM(Len;1)"));
  updateSums(band, sums);
  EXPECT_EQ(band.objects[2].text, "Summe 1.244,5 m");
  EXPECT_EQ(band.objects[5].text, "unchanged");
  EXPECT_EQ(band.objects[6].text, "1.244,5");
  EXPECT_DOUBLE_EQ(sums[0].total, 1244.5);
  EXPECT_DOUBLE_EQ(sums[1].total, 0.0);

  // Totals are cut like other numbers, so -1234.5 without decimals shows as "-1.234".
  std::vector<SUM> negative{{"N", -1234.5, 0}, {"M", -123, 0}};
  CPagePart shown;
  shown.objects.push_back(TextObject("", "SUM(N;0)"));
  shown.objects.push_back(TextObject("", "SUM(M;0)"));
  updateSums(shown, negative);
  EXPECT_EQ(shown.objects[0].text, "-1.234");
  EXPECT_EQ(shown.objects[1].text, "-123");

  std::string name;
  int decimals = -1;
  ASSERT_TRUE(parseSumVariable("SUM(Länge;2)", name, decimals));
  EXPECT_EQ(name, "Länge");
  EXPECT_EQ(decimals, 2);
  // The name must start with SUM; finding it further inside is not enough.
  EXPECT_FALSE(parseSumVariable("XSUM(a;1)", name, decimals));
}

}  // namespace

#include "CadHelpers.h"
#include "CadTestDrawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(CadHelpers, SplitAndJoin) {
  struct Case {
    std::string text, sep;
    std::vector<std::string> parts;
  } cases[] = {{"a--b--", "--", {"a", "b"}},
               {"abc", "", {}},
               {"", ";", {}},
               {";a", ";", {"", "a"}},
               {"a;b;c", ";", {"a", "b", "c"}}};
  for (const Case& c : cases) {
    std::vector<std::string> parts{"stale"};
    EXPECT_EQ(splitString(c.text, c.sep, parts), static_cast<int>(c.parts.size())) << c.text;
    EXPECT_EQ(parts, c.parts) << c.text;
  }
  std::vector<std::string> list{"x"};
  splitToStringList("a;;b", list);
  EXPECT_EQ(list, std::vector<std::string>{"a"});
  splitToStringList("a;b;c", list);
  EXPECT_EQ(joinStringList(list), "a;b;c");
  EXPECT_TRUE(containsString(list, "b"));
  EXPECT_FALSE(containsString(list, "B"));
  struct Triple {
    const char* text;
    std::vector<std::string> entries;
  } triples[] = {{"a;b;c;d;e;f", {"a;b;c", "d;e;f"}},
                 {"a;b;c;d;e", {"a;b;c"}},
                 {"a;b;;d;e;f", {}},
                 {"", {}},
                 {"a;b;c;;e;f;g;h;i", {"a;b;c"}}};
  for (const Triple& t : triples) {
    std::vector<std::string> entries{"stale"};
    splitTripleList(t.text, entries);
    EXPECT_EQ(entries, t.entries) << t.text;
  }
  addStringLine(list, "d");
  EXPECT_EQ(list.back(), "d\r\n");
  appendStrings(list, {"e", "f"});
  EXPECT_EQ(list.size(), 6u);
}

TEST(CadHelpers, NarrowTexts) {
  EXPECT_STREQ(wideToAnsiBuffer("Stra\xC3\x9F"
                                "e \xE2\x82\xAC"),
               "Stra\xDF"
               "e \xAC");  // low bytes
  EXPECT_EQ(ansiToCString("Stra\xDF"
                          "e"),
            "Straße");
  std::string longText(5000, 'x');
  const char* cut = cstringToAnsiBuffer(longText);
  EXPECT_EQ(std::string(cut).size(), 1023u);
  EXPECT_STREQ(wideToAnsiBuffer(""), "");
  EXPECT_STREQ(cstringToAnsiBuffer("\xC3"), "\xC3");  // a cut sequence stays as it is
}

TEST(CadHelpers, FindFirstFile) {
  TempFolder dir;
  EXPECT_EQ(findFirstFile(dir.path(), "tec"), "");
  std::ofstream(dir.path() + "/b.TEC") << "x";
  std::ofstream(dir.path() + "/a.tec") << "x";
  std::ofstream(dir.path() + "/c.txt") << "x";
  EXPECT_EQ(findFirstFile(dir.path(), "tec"), dir.path() + "/a.tec");
  EXPECT_EQ(findFirstFile(dir.path() + "/", "TXT"), dir.path() + "/c.txt");
}

TEST(CadHelpers, Rounding) {
  struct Case {
    double x;
    int decimals;
    double expected;
  } cases[] = {{1.25, 1, 1.3}, {-2.5, 0, -2},    {7.5, 0, 8},
               {-7.5, 0, -7},  {2.345, 2, 2.35}, {1234.5, -2, 1200}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(roundHalfUp(c.x, c.decimals), c.expected) << c.x;
    EXPECT_FLOAT_EQ(roundHalfUpF(static_cast<float>(c.x), c.decimals), static_cast<float>(c.expected)) << c.x;
  }
  double records[] = {3, 1, 2};
  std::qsort(records, 3, sizeof(double), compareReals);
  EXPECT_EQ(records[0], 1);
  EXPECT_EQ(records[2], 3);
}

TEST(CadHelpers, PointChains) {
  EXPECT_EQ(polylineLength({{1, 1, 1}}), 0);
  EXPECT_EQ(polylineLength({}), 0);
  EXPECT_DOUBLE_EQ(polylineLength({{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}), 7);
  mvkBasePoint3d steep[2] = {{0, 0, 0}, {0.5, 2, 0}};
  mvkBasePoint3d flat[2] = {{0, 0, 0}, {2, 0.5, 0}};
  mvkBasePoint3d diagonal[2] = {{0, 0, 0}, {1, 1, 0}};
  mvkBasePoint3d point[2] = {{0, 0, 0}, {0, 0, 5}};
  EXPECT_TRUE(isSteep(steep));
  EXPECT_FALSE(isSteep(flat));
  EXPECT_FALSE(isSteep(diagonal));
  EXPECT_FALSE(isSteep(point));
  mvkBasePoint3d lines[3][2] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {3, 0, 0}}, {{0, 0, 0}, {2, 0, 0}}};
  std::qsort(lines, 3, sizeof lines[0], compareLengthsDescending);
  EXPECT_EQ(lines[0][1].x, 3);
  EXPECT_EQ(lines[2][1].x, 1);
  EXPECT_EQ(compareLengthsDescending(lines[0], lines[0]), 0);
  NamedValue v("Abstand", 2.5);
  EXPECT_EQ(v.name, "Abstand");
}

}  // namespace

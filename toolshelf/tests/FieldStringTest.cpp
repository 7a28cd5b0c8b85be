/*
 * Fixes the exact results of reading and joining separated field strings, of the number, substring
 * and wildcard helpers, and of reading and writing text files. Most tests are tables of inputs and
 * expected results run by one loop, so a new case is usually one more row. Texts in memory are
 * UTF-8; the file tests put raw bytes into a temporary folder or compare the bytes written there,
 * so that encodings, marks and line ends are checked exactly.
 */
#include "MvkStrUtil.h"
#include "MvkSubStr.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using testutil::TempDir;

const std::string kFieldStringReg = "\xC2\xAE";  // U+00AE, the stored ':'
const std::string kApprox = "\xE2\x89\x88";      // U+2248

// One call of Get: the field it delivered and the value it returned.
struct Split {
  std::string field;
  bool more;
  bool operator==(const Split&) const = default;
};

// Makes a fixed number of calls instead of stopping at the first false, so the tables can also
// show what reads after the end deliver.
std::vector<Split> SplitAll(const std::string& text, char separator, int calls) {
  CMvkSubStr reader;
  reader.GetInit(text.c_str(), separator);
  std::vector<Split> out;
  for (int i = 0; i < calls; ++i) {
    Split s;
    s.more = reader.Get(s.field);
    out.push_back(s);
  }
  return out;
}

// A separator inside a field is stored as U+00AE, so splitting does not break the field there and
// can put the separator back. AddInit starts a new string, which is why one joiner serves all the
// blocks.
TEST(FieldString, JoinEscapesAndSplitUnescapes) {
  CMvkSubStr joiner;
  std::string joined;
  joiner.AddInit(':');
  joiner.Add("a:b");
  joiner.Add("c");
  joiner.AddEnd(joined);
  EXPECT_EQ(joined, "a" + kFieldStringReg + "b:c");
  EXPECT_EQ(SplitAll(joined, ':', 2), (std::vector<Split>{{"a:b", true}, {"c", false}}));

  joiner.AddInit(':');
  // An empty string still counts as a field and leaves two separators side by side, unlike the
  // null below.
  for (const char* f : {"a", "", "b"}) joiner.Add(f);
  joiner.Add(nullptr);  // adds nothing, not even a separator
  joiner.AddEnd(joined);
  EXPECT_EQ(joined, "a::b");

  joiner.AddInit(':');
  // Line ends are stored as &r and &n, which keeps the joined string on one line. Doubles keep six
  // significant digits, so 1234567 comes out as 1.23457e+06 and loses its last digit.
  joiner.Add("x\r\ny");
  joiner.Add(7);
  joiner.Add(0.0);
  joiner.Add(2.5);
  joiner.Add(1234567.0);
  joiner.AddEnd(joined);
  EXPECT_EQ(joined, "x&r&ny:7:0:2.5:1.23457e+06");

  joiner.AddInit("--");
  joiner.Add("a");
  joiner.Add("b");
  joiner.AddEnd(joined);
  EXPECT_EQ(joined, "a--b");

  joiner.AddInit(':');
  joiner.AddEnd(joined);  // nothing added: nothing removed
  EXPECT_EQ(joined, "");
}

// Only &r and &n are decoded; "&&q" stays as it is. The approximation mark is dropped and a lone
// CR is ordinary text. A line end closes the field, but text behind it still makes Get return
// true: in "1;2\n3" the field "2" is the last of its line and yet comes with true, followed by an
// empty field.
TEST(FieldString, SplitCases) {
  struct Case {
    std::string text;
    char separator;
    std::vector<Split> expected;
  } cases[] = {
      {"x&ry", ':', {{"x\ry", false}}},
      {"x&ny&&q", ':', {{"x\ny&&q", false}}},
      {"1;2\r\n3", ';', {{"1", true}, {"2", true}, {"", true}, {"", true}}},
      {"1;2\n3", ';', {{"1", true}, {"2", true}, {"", true}}},
      {kApprox + "abc:" + kApprox + "d", ':', {{"abc", true}, {"d", false}}},
      {"a\rb:c", ':', {{"a\rb", true}, {"c", false}}},
      {"a::", ':', {{"a", true}, {"", false}, {"", false}}},
      {"", ':', {{"", false}}},
  };
  // The number of expected entries is also the number of Get calls.
  for (const Case& c : cases)
    EXPECT_EQ(SplitAll(c.text, c.separator, static_cast<int>(c.expected.size())), c.expected) << c.text;
}

// The first field read from a view is what the cursor reads from the same text: escapes, the
// approximation mark, line ends, lone CRs, marks cut at the end of the view.
TEST(FieldString, FirstFieldOfAViewReadsAsTheCursor) {
  // Some literals are split in two because a hex escape takes in every hex digit that follows:
  // "\x9F" directly before "bodenheizung" would swallow the b. "\xE2\x89" and "\xC2" are the
  // beginnings of the two special marks, cut off at the end of the text.
  const char* const texts[] = {"",
                               "plain",
                               "a:b:c",
                               ":leading",
                               "Bad\xC2\xAE 24 &r&nx",
                               "\xE2\x89\x88\xE2\x89\x88twice",
                               "\xE2\x89",
                               "cut \xC2",
                               "amp & &x &",
                               "lone\rcr\r",
                               "line\r\nnext",
                               "line\nnext",
                               "\xC2\xAE\xC2\xAE:&n",
                               "Wohnen, Fu\xC3\x9F"
                               "bodenheizung 20 \xC2\xB0"
                               "C"};
  // None of the texts contains ';', so that pass reads up to the line end or the end of the text.
  for (const char* text : texts)
    for (char separator : {':', ';', '\0'}) {
      CMvkSubStr cursor;
      cursor.GetInit(text, separator);
      std::string expected;
      cursor.Get(expected);
      // The old content shows whether an empty first field really overwrites the target.
      std::string field = "old";
      FirstMvkField(text, separator, field);
      EXPECT_EQ(field, expected) << text << " / " << int(separator);
    }
}

// False means that the first line holds nothing, even if text follows after the line end.
TEST(FieldString, GetInitReportsEmptyAndLineStarts) {
  CMvkSubStr reader;
  EXPECT_FALSE(reader.GetInit(nullptr, ':'));
  EXPECT_FALSE(reader.GetInit("", ':'));
  EXPECT_FALSE(reader.GetInit("\r\nx", ':'));
  EXPECT_FALSE(reader.GetInit("\nx", ':'));
  EXPECT_TRUE(reader.GetInit("x", ':'));
  std::string f;
  EXPECT_FALSE(CMvkSubStr().Get(f));  // never initialised
}

// A single '-' is no separator, so "b-c" stays whole. The closing "--" has nothing behind it, so
// the second read already returns false.
TEST(FieldString, SeparatorText) {
  CMvkSubStr reader;
  reader.GetInit("a--b-c--", "--");
  std::string f;
  EXPECT_TRUE(reader.Get(f));
  EXPECT_EQ(f, "a");
  EXPECT_FALSE(reader.Get(f));
  EXPECT_EQ(f, "b-c");
}

// A decimal comma is accepted, and a number ends at the first character that does not fit: "7x"
// gives 7 and "abc" gives 0. Doubles are rounded to ten decimals, so 0.123456789012345 arrives as
// 0.1234567890.
TEST(FieldString, NumberFields) {
  CMvkSubStr reader;
  int i = 42;
  double d = 42;
  bool b = true;
  reader.GetInit("1,5::7x:abc:0.123456789012345:-2.5e1", ':');
  EXPECT_TRUE(reader.Get(d, false));
  EXPECT_DOUBLE_EQ(d, 1.5);
  EXPECT_TRUE(reader.Get(i, false));
  EXPECT_EQ(i, 42);  // empty field, not forced: unchanged
  EXPECT_TRUE(reader.Get(i, false));
  EXPECT_EQ(i, 7);
  EXPECT_TRUE(reader.Get(i, false));
  EXPECT_EQ(i, 0);
  EXPECT_TRUE(reader.Get(d, false));
  EXPECT_DOUBLE_EQ(d, 0.1234567890);
  EXPECT_FALSE(reader.Get(d, false));
  EXPECT_DOUBLE_EQ(d, -25.0);

  reader.GetInit(":1:0", ':');
  EXPECT_TRUE(reader.Get(b, false));
  // Unlike the int above, a bool is overwritten by an empty field even when not forced: it goes
  // from true to false.
  EXPECT_FALSE(b);
  EXPECT_TRUE(reader.Get(b, false));
  EXPECT_TRUE(b);
  EXPECT_FALSE(reader.Get(b, false));
  EXPECT_FALSE(b);

  // Forced, an empty field sets the int to 0 instead of leaving the 3.
  reader.GetInit(":", ':');
  i = 3;
  reader.Get(i, true);
  EXPECT_EQ(i, 0);
}

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The 1e300 case guards against
// overflow: multiplied by 1e10 for ten decimals it would become infinite, yet it has to come back
// unchanged.
TEST(FieldString, Rounding) {
  struct Case {
    double x;
    int n;
    double expected;
  } cases[] = {{2.5, 0, 3},      {-2.5, 0, -3},      {1.005, 1, 1.0},
               {0.125, 2, 0.13}, {1e300, 10, 1e300}, {-0.0, 3, 0.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(roundToDecimals(c.x, c.n), c.expected) << c.x;
  // Values too large for an int are held at the limit; leading blanks are skipped and trailing
  // text is ignored.
  EXPECT_EQ(mvkToInt("99999999999"), INT_MAX);
  EXPECT_EQ(mvkToInt("  -12abc"), -12);
  // Too large gives infinity; too small for a double gives 0 or the nearest tiny value.
  struct DoubleCase {
    const char* text;
    double expected;
  } doubleCases[] = {{" +1.5x", 1.5},    {"--1", 0.0},        {"1e-400", 0.0},      {"-1e-400", 0.0},
                     {"1e-310", 1e-310}, {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL}};
  for (const DoubleCase& c : doubleCases) EXPECT_DOUBLE_EQ(mvkToDouble(c.text), c.expected) << c.text;
}

// Fields are counted from 1. Number 0, a number past the last field and a null text all give an
// empty string.
TEST(FieldString, GetSubStrAndSubstr) {
  struct Case {
    const char* text;
    long n;
    std::string expected;
  } cases[] = {{"a;b;c", 3, "c"}, {"a;b;c", 4, ""}, {"a;b;c", 0, ""},
               {"a;b;c", 1, "a"}, {"a;;c", 2, ""},  {nullptr, 1, ""}};
  for (const Case& c : cases)
    EXPECT_EQ(mvkStrUtil::GetSubStr(c.text, c.n, ';'), c.expected)
        << (c.text ? c.text : "null") << " " << c.n;
  EXPECT_EQ(mvkStrUtil::GetSubStr("a<>b<>c", 2, "<>"), "b");

  // This form reports through its result whether the field exists and clears out when it does not,
  // which the junk makes visible. The search stays on the first line: "a:b\nc:d" has no third
  // field.
  std::string out = "junk";
  EXPECT_EQ(substr("a:b:c\nd:e", 2, ':', out), 1);
  EXPECT_EQ(out, "b");
  EXPECT_EQ(substr("a:b\nc:d", 3, ':', out), 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(substr(nullptr, 1, ':', out), 0);
  EXPECT_EQ(substr(("a" + kFieldStringReg + "b:c").c_str(), 1, ':', out), 1);
  EXPECT_EQ(out, "a" + kFieldStringReg + "b");  // no unescaping here

  // A zero separator is the end of the text: no field lies behind it.
  struct ZeroCase {
    std::string text;
    int n;
    int result;
    std::string expected;
  } zeroCases[] = {{"abc", 1, 1, "abc"}, {"abc", 2, 0, ""}, {"", 2, 0, ""}, {"a\nb", 3, 0, ""}};
  for (const ZeroCase& c : zeroCases) {
    out = "junk";
    EXPECT_EQ(substr(c.text.c_str(), c.n, '\0', out), c.result) << c.text << " " << c.n;
    EXPECT_EQ(out, c.expected) << c.text << " " << c.n;
  }

  // Here the separators are a set of single characters. In "a, b, c" the comma and the blank each
  // separate, so field 2 is the empty one between them.
  struct SetCase {
    std::string text;
    int n;
    const char* separators;
    std::string expected;
  } setCases[] = {
      {"a;b;c", 2, ";", "b"},    {"a;b;c", 4, ";", ""},   {"a, b, c", 2, ", ", ""},
      {"a;b\r\nc", 2, ";", "b"}, {"a,b;c", 1, ",;", "a"}, {"abc", 1, ";", "abc"},
  };
  for (const SetCase& c : setCases)
    EXPECT_EQ(substr(c.text, c.n, c.separators), c.expected) << c.text << " " << c.n;

  // Here the separator is matched as a whole, and number 0 gives the last field, not an empty
  // string. The last two rows fix how a broken partial match goes on: the search starts over at
  // the character that broke it. "ab" is thus found in "xaab", while "aab" is not found in "aaab"
  // and the whole text comes back. A plain std::string::find would change that result.
  struct TextCase {
    std::string text;
    int n;
    std::string separator;
    std::string expected;
  } textCases[] = {
      {"a<>b<>c\n", 2, "<>", "b"}, {"a<>b<>c\n", 3, "<>", "c"}, {"a<>b<>c\n", 0, "<>", "c"},
      {"a<>b<>c", 4, "<>", ""},    {"xaab", 1, "ab", "xa"},     {"aaab", 1, "aab", "aaab"},
  };
  for (const TextCase& c : textCases)
    EXPECT_EQ(substr(c.text, c.n, c.separator), c.expected) << c.text << " " << c.n;
}

TEST(StrUtil, TextHelpers) {
  // The decimal comma becomes a point, the sign is kept, and the superscript two is not taken for
  // a digit.
  EXPECT_EQ(mvkStrUtil::removeAllNonNumeric("DN 1,5 m"), "1.5");
  EXPECT_EQ(mvkStrUtil::removeAllNonNumeric("-3.2 kW/m²"), "-3.2");
  EXPECT_EQ(mvkStrUtil::SubStrLeftFromFirstOccurence("a.b.c", '.'), "a");
  EXPECT_EQ(mvkStrUtil::SubStrLeftFromLastOccurence("a.b.c", '.'), "a.b");
  EXPECT_EQ(mvkStrUtil::SubStrRightFromFirstOccurence("a.b.c", '.'), "b.c");
  EXPECT_EQ(mvkStrUtil::SubStrRightFromLastOccurence("a.b.c", '.'), "c");
  // Without the separator the two sides differ: the left part is empty, while the right part is
  // the whole text.
  EXPECT_EQ(mvkStrUtil::SubStrLeftFromFirstOccurence("abc", '.'), "");
  EXPECT_EQ(mvkStrUtil::SubStrRightFromLastOccurence("abc", '.'), "abc");

  std::string s = "aXbXc";
  // The replacement contains the search text, so inserted text must not be searched again. An
  // empty search text changes nothing.
  mvkStrUtil::FindAndReplace(s, "X", "XX");
  EXPECT_EQ(s, "aXXbXXc");
  mvkStrUtil::FindAndReplace(s, "", "y");
  EXPECT_EQ(s, "aXXbXXc");
  // In these Microsoft decorated names the code D for char turns into _W for wchar_t, and
  // StrTraitMFC into StrTraitMFC_DLL.
  EXPECT_EQ(mvkStrUtil::translateDecoratedName("?f@@YAXPBD@Z"), "?f@@YAXPB_W@Z");
  EXPECT_EQ(mvkStrUtil::translateDecoratedName("?g@@YA?AV?$CStringT@DV?$StrTraitMFC@D@@@ATL@@QBD@Z"),
            "?g@@YA?AV?$CStringT@_WV?$StrTraitMFC_DLL@_W@@@ATL@@QB_W@Z");

  unsigned char buffer[8];
  // The filler shows which bytes were written. bstrcpy converts UTF-8 to one byte per character
  // and ends the text with a zero; bstrncpy below adds no zero after its three bytes, so the
  // fourth is still 0x55.
  std::memset(buffer, 0x55, sizeof buffer);
  mvkStrUtil::bstrcpy(buffer, "a\xC3\xBC");  // "aü"
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), "a\xFC");
  std::memset(buffer, 0x55, sizeof buffer);
  mvkStrUtil::bstrncpy(buffer, "abcdef", 3);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "abc\x55");
}

TEST(StrUtil, Wildcards) {
  struct Case {
    const char* text;
    const char* pattern;
    int caseSensitive;
    bool expected;
  } cases[] = {
      {"aab", "*ab", 1, true},     {"aaab", "*aab", 1, false}, {"abc", "a?c", 1, true},
      {"ac", "a?c", 1, false},     {"ABC", "a*", 0, true},     {"ABC", "a*", 1, false},
      {"abc", "*", 1, true},       {"", "*", 1, true},         {"abc", "ab", 1, false},
      {"ab", "abc", 1, false},     {"abc", "a**c", 1, true},   {"x.dwg", "*.DWG", 0, true},
      {"Größe", "gr??e", 0, true}, {"abc", "?", 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mvkStrUtil::MatchesWildcardPattern(c.text, c.pattern, c.caseSensitive), c.expected)
        << c.text << " ~ " << c.pattern;
}

// CR LF, LF and a lone CR all end a line. Two CR LF in a row give an empty line, but two bare LF
// do not: "b\n\nc" is just b and c. A line end at the end of the file adds no further line.
TEST(TextFile, StringListLines) {
  TempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\n\r\nb\n\nc", {"a", "", "b", "c"}},
      {"a\r\n", {"a"}},
      {"a\rb\r\n\r\n\r\n", {"a", "b", "", ""}},
      {"\r\nx", {"", "x"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    testutil::WriteBytes(dir / "l.txt", c.bytes);
    // The stale entry proves that the list is emptied first; below, the same holds when the file
    // cannot be opened.
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(mvkStrUtil::readStringlistFromFile(lines, (dir / "l.txt").c_str(), 0, 0));
    EXPECT_EQ(lines, c.lines);
  }
  std::vector<std::string> lines{"stale"};
  EXPECT_FALSE(mvkStrUtil::readStringlistFromFile(lines, (dir / "missing.txt").c_str(), 0, 0));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(mvkStrUtil::readStringlistFromFile(lines, dir.path().c_str(), 0, 0));  // a folder
}

// A byte order mark wins over the code page asked for, so the UTF-8 file with a mark reads
// correctly even with 1252. Without a mark, the 1252 sample reads the same with 0, 3332, 65001 or
// the Unicode page, and the 850 sample with 850 or 3331.
TEST(TextFile, EncodingsReadBackEqual) {
  const std::string expected = "Größe: 5 m³\r\nÜbung;½\r\n";
  struct Case {
    const char* file;
    unsigned codePage;
    int scrambled;
  } cases[] = {
      {"sample-utf16be.txt", 0, 0},
      {"sample-utf16le.txt", kCodePageUtf8, 0},
      {"sample-utf8bom.txt", 1252, 0},
      {"sample-1252.txt", 0, 0},
      {"sample-1252.txt", kCodePageUnicode, 0},
      {"sample-1252.txt", 3332, 0},
      {"sample-1252.txt", 65001, 0},
      {"sample-850.txt", 3331, 0},
      {"sample-850.txt", 850, 0},
      {"sample-1252.txx", 0, 1},
      {"sample-utf8bom.txx", 0, 1},
  };
  for (const Case& c : cases) {
    std::string text;
    ASSERT_TRUE(mvkStrUtil::readStringBufferFromFile(text, testutil::DataFile(c.file).c_str(), c.codePage,
                                                     c.scrambled))
        << c.file;
    EXPECT_EQ(text, expected) << c.file << " " << c.codePage;
  }
  // The last letter of the name supplies the scrambled flag: ".txx" ends in x and gives true.
  for (const char* file :
       {"sample-utf16be.txt", "sample-utf16le.txt", "sample-utf8bom.txt", "sample-utf8bom.txx"})
    EXPECT_TRUE(mvkStrUtil::isUnicodeFile(testutil::DataFile(file).c_str(), std::string(file).back() == 'x'))
        << file;
  EXPECT_FALSE(mvkStrUtil::isUnicodeFile(testutil::DataFile("sample-1252.txt").c_str(), 0));
  EXPECT_FALSE(mvkStrUtil::isUnicodeFile(testutil::DataFile("sample-1252.txx").c_str(), 1));
}

TEST(TextFile, BrokenUnicodeReadsWithReplacementCharacters) {
  TempDir dir;
  // Bytes that contain zeros need an explicit length, because a std::string made from a plain
  // literal stops at the first zero. A broken character becomes U+FFFD and reading goes on behind
  // it; a UTF-8 mark cut after two bytes gives an empty text.
  struct Case {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0b",
                   5),
       "a"},  // odd byte count: the last byte is dropped
      {std::string("\xFF\xFE"
                   "a\0\x00\xD8"
                   "b\0",
                   8),
       "a\xEF\xBF\xBD"
       "b"},                                                 // lone high surrogate
      {std::string("\xFE\xFF\xDC\x00", 4), "\xEF\xBF\xBD"},  // lone low surrogate
      {"\xEF\xBB\xBF"
       "a\xC3(b",
       "a\xEF\xBF\xBD(b"},  // broken UTF-8
      {"\xEF\xBB", ""},
      {"\xFF", "\xC3\xBF"},  // one byte, no mark: code page 1252
  };
  for (const Case& c : cases) {
    testutil::WriteBytes(dir / "u.txt", c.bytes);
    std::string text;
    ASSERT_TRUE(mvkStrUtil::readStringBufferFromFile(text, (dir / "u.txt").c_str(), 0, 0));
    EXPECT_EQ(text, c.expected);
  }
}

TEST(TextFile, WriteBuffer) {
  TempDir dir;
  const std::string path = dir / "w.txt";
  // The Unicode forms start with a mark, and scrambling covers the mark too: "A" takes four bytes
  // with it and one without. Code page 0 writes the euro sign as 0x80, as 1252 does.
  struct Case {
    std::string text;
    bool unicode;
    unsigned codePage;
    bool scramble;
    std::string bytes;
  } cases[] = {
      {"ab", true, kCodePageUnicode, false,
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6)},
      {"aü", true, kCodePageUtf8, false,
       "\xEF\xBB\xBF"
       "a\xC3\xBC"},
      {"aü€", false, 0, false, "a\xFC\x80"},
      {"aü", false, 850, false, "a\x81"},
      {"A", true, kCodePageUtf8, true, "\x19\xE5\xE9\x6B"},
      {"A", false, 1252, true, "\x6B"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mvkStrUtil::writeStringBufferToFile(c.text, path.c_str(), c.unicode, c.codePage, c.scramble));
    EXPECT_EQ(testutil::ReadBytes(path), c.bytes) << c.text;
  }
  // Unicode in another code page is refused and touches nothing.
  EXPECT_FALSE(mvkStrUtil::writeStringBufferToFile("x", path.c_str(), true, 1252, false));
  // This is what the last row of the table left in the file, so a row added after it changes the
  // expected byte.
  EXPECT_EQ(testutil::ReadBytes(path), "\x6B");
  EXPECT_FALSE(
      mvkStrUtil::writeStringBufferToFile("x", (dir / "no/such/folder/f.txt").c_str(), false, 0, false));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(TextFile, WriteListRoundTrips) {
  TempDir dir;
  const std::string path = dir / "l.txt";
  // The long line ends in a character outside ASCII, which tests conversion far into a large text.
  const std::vector<std::string> lines = {"Größe", "", std::string(50000, 'x') + "ü"};
  struct Case {
    unsigned codePage;
    std::string prefix;
  } cases[] = {{0, ""}, {kCodePageUtf8, "\xEF\xBB\xBF"}, {kCodePageUnicode, "\xFF\xFE"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(mvkStrUtil::writeStringlistToFile(lines, path.c_str(), c.codePage));
    EXPECT_EQ(testutil::ReadBytes(path).substr(0, c.prefix.size()), c.prefix);
    std::vector<std::string> back;
    ASSERT_TRUE(mvkStrUtil::readStringlistFromFile(back, path.c_str(), 0, 0));
    EXPECT_EQ(back, lines) << c.codePage;
  }
  // The file is still the one from the last row, in UTF-16: 2 bytes of mark, then 2 bytes for each
  // of 5 + 2 + 2 + 50001 + 2 = 50012 units, 100026 in all. Every line, including the last, ends in
  // CR LF.
  EXPECT_EQ(testutil::ReadBytes(path).size(), 2 + 2 * (5 + 2 + 2 + 50001 + 2));
  // A list cannot be written in 1252 by number, only by passing 0, and the refusal must not create
  // the file.
  EXPECT_FALSE(mvkStrUtil::writeStringlistToFile(lines, (dir / "other.txt").c_str(), 1252));
  EXPECT_FALSE(std::filesystem::exists(dir / "other.txt"));
}

// Characters up to U+00FF are written as their own code. The euro sign lies above that and becomes
// '?', unlike with code page 0, where it is 0x80. An empty list gives an empty file, a list with
// one empty line a CR LF.
TEST(TextFile, OneByteModeWritesEachCharacterAsOneByte) {
  TempDir dir;
  const std::string path = dir / "b.txt";
  struct Case {
    std::vector<std::string> lines;
    std::string bytes;
  } cases[] = {
      {{"abc"}, "abc\r\n"},
      {{"Größe ÿ", ""},
       "Gr\xF6\xDF"
       "e \xFF\r\n\r\n"},
      // Above U+00FF: one '?' per character, whatever its UTF-8 length; a broken byte too.
      {{"€ Ā 😀"}, "? ? ?\r\n"},
      {{"a\xFF"
        "b"},
       "a?b\r\n"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(mvkStrUtil::writeStringlistToFile(c.lines, path.c_str(), kCodePageOneByte));
    EXPECT_EQ(testutil::ReadBytes(path), c.bytes);
  }
}

// The function itself turns each LF into CR LF, although the file is opened in binary mode. It
// does not look at the character before, so "x\r\n" gets a second CR; callers pass bare LF.
TEST(TextFile, OpenFileFormWritesInTextMode) {
  TempDir dir;
  const std::string path = dir / "o.txt";
  struct Case {
    std::string text;
    unsigned codePage;
    std::string bytes;
  } cases[] = {
      {"a\nb", kCodePageOneByte, "a\r\nb"},
      {"\n\nü€", kCodePageOneByte, "\r\n\r\n\xFC?"},
      {"x\r\n", kCodePageOneByte, "x\r\r\n"},
      {"ü\n", kCodePageAnsi, "\xFC\r\n"},
      {"ü", kCodePageUtf8, "\xC3\xBC"},  // no mark in the middle of a file
      {"a\n", kCodePageUnicode, std::string("a\0\r\0\n\0", 6)},
      {"", kCodePageOneByte, ""},
  };
  for (const Case& c : cases) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(file);
    // Something already in the file shows that the text is appended at the current position and
    // that no mark is put before it.
    ASSERT_TRUE(mvkStrUtil::writeStringToFile("<", file, kCodePageOneByte));
    EXPECT_TRUE(mvkStrUtil::writeStringToFile(c.text, file, c.codePage)) << c.text;
    std::fclose(file);
    EXPECT_EQ(testutil::ReadBytes(path), "<" + c.bytes) << c.text;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A refused code page writes nothing, and the file stays open for the caller to close.
  EXPECT_FALSE(mvkStrUtil::writeStringToFile("x", file, 1252)) << "no writing code page";
  std::fclose(file);
  EXPECT_EQ(testutil::ReadBytes(path), "");
  EXPECT_FALSE(mvkStrUtil::writeStringToFile("x", nullptr, kCodePageOneByte));
  // A file opened for reading takes nothing.
  file = std::fopen(path.c_str(), "rb");
  EXPECT_FALSE(mvkStrUtil::writeStringToFile("x", file, kCodePageOneByte));
  std::fclose(file);
}

}  // namespace

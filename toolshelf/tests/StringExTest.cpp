/*
 * Checks searching, lower-casing and replacing without regard to case on UTF-8 text, then
 * printf-style formatting and the box that reports an exception. The search and replace tables
 * send each row through the static String function and through CStringEx, so the two have to
 * agree. Folding covers umlauts and Cyrillic letters but not Greek capitals, and broken byte
 * sequences have to come through unchanged.
 */
#include "Format.h"
#include "StringEx.h"
#include "os/MessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(StringEx, FindsWithoutCase) {
  struct Case {
    const char* text;
    const char* find;
    int index;  // -1: not found
  } cases[] = {
      {"Straße ÄRGER", "äRger", 8},
      {"Straße ÄRGER", "STRASSE", -1},
      {"ΑΒΓ", "αβγ", -1},  // Greek capitals are not folded
      {"ПРИВЕТ мир", "привет", 0},
      {"abc", "", 0},
      {"", "a", -1},
      {"aaa", "aaaa", -1},
      {"x\xC3", "\xC3", 1},   // a cut sequence matches only itself
      {"x\xC3", "\xE3", -1},  // and does not fold as a letter
  };
  for (const Case& c : cases) {
    const char* found = String::FindNoCase(c.text, c.find);
    // The index counts bytes, not letters: in the first row ß takes two bytes, so the text before
    // Ä fills 4 + 2 + 2 = 8.
    EXPECT_EQ(found ? static_cast<int>(found - c.text) : -1, c.index) << c.text << " / " << c.find;
    EXPECT_EQ(CStringEx(c.text).FindNoCase(c.find), c.index) << c.text << " / " << c.find;
  }
  EXPECT_EQ(String::FindNoCase(nullptr, "a"), nullptr);
  CStringEx s("abcABC");
  // The result counts from the start of the text, not from the start position. With a length of 6,
  // position 6 still finds the empty text, while 7 is out of range.
  EXPECT_EQ(s.FindNoCase("abc", 1), 3);
  EXPECT_EQ(s.FindNoCase("abc", -1), -1);
  EXPECT_EQ(s.FindNoCase("abc", 7), -1);
  EXPECT_EQ(s.FindNoCase(nullptr, 0), -1);
  EXPECT_EQ(s.FindNoCase("", 6), 6);
}

TEST(StringEx, LowerCaseFoldsAsTheComparisons) {
  struct Case {
    const char* text;
    const char* lower;
  } cases[] = {
      {"User-Standards\\ÄÖÜ.DWG", "user-standards\\äöü.dwg"},
      {"ПРИВЕТ Straße", "привет straße"},
      {"ΑΒΓ", "ΑΒΓ"},      // Greek capitals stay
      {"A\xC3", "a\xC3"},  // a cut sequence is kept byte for byte
      {"\xC1\x81", "\xC1\x81"},
      {"", ""},
  };
  // C1 81 would decode to A (0x41) as an overlong sequence; it is kept and does not become a.
  for (const Case& c : cases) EXPECT_EQ(String::ToLower(c.text), c.lower) << c.text;
}

TEST(StringEx, ReplacesWithoutRescanningTheReplacement) {
  struct Case {
    const char* text;
    const char* find;
    const char* replacement;
    int count;
    const char* result;
  } cases[] = {
      {"aXa", "a", "aa", 2, "aaXaa"}, {"ÄrgerÄRGER", "ärger", "x", 2, "xx"}, {"aaa", "aa", "a", 1, "aa"},
      {"abc", "", "x", 0, "abc"},     {"abc", nullptr, "x", 0, "abc"},       {"abc", "b", nullptr, 0, "abc"},
      {"abc", "B", "", 1, "ac"},
  };
  for (const Case& c : cases) {
    std::string s = c.text;
    // A null replacement changes nothing, whereas an empty one deletes the match. In "aaa" the
    // inserted a and the remaining a do not form a new match.
    EXPECT_EQ(String::ReplaceNoCase(s, c.find, c.replacement), c.count) << c.text;
    EXPECT_EQ(s, c.result) << c.text;
    EXPECT_EQ(CStringEx(c.text).ReplacedNoCase(c.find, c.replacement), c.result) << c.text;
  }
  std::string longText(100000, 'a');
  EXPECT_EQ(String::ReplaceNoCase(longText, "A", "bb"), 100000);
  EXPECT_EQ(longText.size(), 200000u);
}

TEST(Format, PrintfStyle) {
  EXPECT_EQ(sformat("%s-%d-%.2f", "ä", 7, 1.5), "ä-7-1.50");
  std::string big(1000, 'x');
  EXPECT_EQ(sformat("<%s>", big.c_str()), "<" + big + ">");
  EXPECT_EQ(CStringFormat("%d items", 3), "3 items");
  EXPECT_EQ(CStringFormat(nullptr), "");
  const char* empty = "";
  EXPECT_EQ(CStringFormat(empty), "");
  const char* none = nullptr;
  EXPECT_EQ(sformat(none), "");
}

TEST(Format, ReportExceptionShowsAStopBox) {
  os::RecordingMessageBoxHost host;
  std::runtime_error error("disk full");
  ReportException(&error, "Saver.cpp", 42);
  std::runtime_error longError(std::string(200, 'e'));
  ReportException(&longError, "x.cpp", 1);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0].text, "Error: disk full\nFile: Saver.cpp\nLine: 42");
  EXPECT_EQ(host.boxes[0].Icon(), os::MB_ICONSTOP);
  // Of the 200 characters 127 are kept; file and line still follow the cut message.
  EXPECT_EQ(host.boxes[1].text, "Error: " + std::string(127, 'e') + "\nFile: x.cpp\nLine: 1");
}

}  // namespace

#include "gfx/Rtf.h"

#include <gtest/gtest.h>

namespace {

std::string Plain(const std::vector<gfx::RtfRun>& runs) {
  std::string out;
  for (const auto& r : runs) out += r.text;
  return out;
}

TEST(Rtf, ReadsTextAttributesAndSkipsTables) {
  auto runs = gfx::ParseRtf(
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
      "\\fs20 Normal {\\b fett} {\\i\\ul kursiv\\ul0 }\\par W\\'e4rme\\line \\u8364?{\\*\\unknown x}\\}}");
  EXPECT_EQ(Plain(runs), "Normal fett kursiv\nWärme\n€}");
  ASSERT_GE(runs.size(), 4u);
  EXPECT_EQ(runs[0].halfPoints, 20);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_EQ(runs[1].text, "fett");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_TRUE(runs[3].italic);
  EXPECT_TRUE(runs[3].underline);
}

TEST(Rtf, BrokenInputGivesWhatCouldBeRead) {
  for (const char* text : {"", "{", "}}}}", "{\\rtf1 abc\\", "{\\rtf1 \\'4", "{\\rtf1 \\u",
                           "\\fs999999999999 x", "{\\rtf1 \\'zz y}"}) {
    auto runs = gfx::ParseRtf(text);
    EXPECT_LE(Plain(runs).size(), 4u) << text;
  }
  EXPECT_EQ(Plain(gfx::ParseRtf("{\\rtf1 abc\\")), "abc");
  std::string deep(5000, '{');
  EXPECT_TRUE(gfx::ParseRtf(deep + "x").empty());
}

}  // namespace

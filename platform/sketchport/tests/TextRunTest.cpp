/*
 * Checks how the three-argument Add splits long texts of group 300: the size of each piece, that
 * the joined pieces give back the text, and that the end marker is on the last piece.
 */
#include "sketchport/Sketchport.h"

#include <gtest/gtest.h>

using namespace cad;

namespace {
std::vector<std::string> Texts(const RESBUFCLASS& list, int code) {
  std::vector<std::string> out;
  for (const ResBuf* item = list.Get(); item; item = item->next()) {
    EXPECT_EQ(item->restype, code);
    out.push_back(item->asText());
  }
  return out;
}
}  // namespace

TEST(TextRun, LongTextsBecomeRunsOf255Bytes) {
  const std::string umlaut = "ä";
  std::string mixed = std::string(254, 'x') + umlaut + "yz";  // the ä would straddle 255
  // The mixed text has 254 + 2 + 2 = 258 bytes. A cut at 255 would part the two bytes of the ä, so
  // it moves back to 254 and leaves 4 bytes. The empty text still gives one empty item.
  struct Case {
    std::string text;
    std::vector<size_t> sizes;
  } cases[] = {
      {"", {0}},
      {std::string(255, 'a'), {255}},
      {std::string(256, 'a'), {255, 1}},
      {std::string(1000, 'a'), {255, 255, 255, 235}},
      {mixed, {254, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    for (int flag : {0, 1}) {
      RESBUFCLASS list;
      EXPECT_TRUE(list.Add(300, c.text, flag));
      std::vector<std::string> pieces = Texts(list, 300);
      std::vector<size_t> sizes;
      std::string joined;
      for (const std::string& p : pieces) sizes.push_back(p.size()), joined += p;
      EXPECT_EQ(sizes, c.sizes);
      EXPECT_EQ(joined, c.text);
      EXPECT_EQ(list.Last(), lastOf(list.Get()));
    }
  }
}

TEST(TextRun, OtherCodesAreNotSplit) {
  RESBUFCLASS list;
  EXPECT_TRUE(list.Add(1, std::string(600, 'a'), 1));
  EXPECT_EQ(Texts(list, 1), std::vector<std::string>{std::string(600, 'a')});
  RESBUFCLASS wrong;
  EXPECT_FALSE(wrong.Add(90, std::string("text"), 0));
  EXPECT_EQ(wrong.Get(), nullptr);
}

TEST(TextRun, BytesThatAreNotUtf8AreCutAtTheLimit) {
  RESBUFCLASS list;
  // With continuation bytes alone, the search for a character start runs back to 0. The cut then
  // falls back to the limit, giving 255 and 45 bytes; a piece of length 0 would keep the loop from
  // advancing.
  std::string continuation(300, '\x80');
  EXPECT_TRUE(list.Add(300, continuation, 0));
  std::vector<std::string> pieces = Texts(list, 300);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].size(), 255u);
}

/*
 * Checks splitting a text at a separator string, by index with GetToken and GetNotEmptyToken, and
 * step by step with CTokenizer. The tokenizer keeps a position: GetNext returns 1 with a token,
 * and at the end it returns 0 and goes back to the start. The third constructor argument decides
 * whether an empty token is delivered or ends the run.
 */
#include "Tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GetToken, CountsFromZero) {
  struct Case {
    const char* text;
    const char* separator;
    unsigned n;
    // An empty result stands both for an empty token and for an index past the end. An empty or
    // null separator makes the whole text token 0.
    const char* token;
  } cases[] = {
      {"a;b;c", ";", 0, "a"},     {"a;b;c", ";", 2, "c"}, {"a;b;c", ";", 3, ""},
      {"a<>b<>c", "<>", 1, "b"},  {";;", ";", 1, ""},     {";;", ";", 2, ""},
      {";;", ";", 3, ""},         {"abc", "", 0, "abc"},  {"abc", "", 1, ""},
      {"abc", nullptr, 0, "abc"}, {nullptr, ";", 0, ""},  {"a;b", ";", 4000000000u, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetToken(c.text, c.separator, c.n), c.token) << (c.text ? c.text : "null") << " " << c.n;
    // The old content shows that the token is overwritten even when the function reports false.
    std::string token = "old";
    EXPECT_EQ(GetNotEmptyToken(c.text, c.separator, c.n, token), *c.token != '\0');
    EXPECT_EQ(token, c.token);
  }
}

// Collects until GetNext returns 0, which also has to clear the token. The tokenizer is rewound
// afterwards, so a second call yields the same list.
std::vector<std::string> Tokens(CTokenizer& tokenizer) {
  std::vector<std::string> tokens;
  std::string token;
  while (tokenizer.GetNext(token)) tokens.push_back(token);
  EXPECT_EQ(token, "");
  return tokens;
}

TEST(CTokenizer, YieldsTokensUntilTheFirstEmptyOne) {
  struct Case {
    const char* text;
    const char* separator;
    int returnEmpty;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a;;b", ";", 0, {"a"}},
      {"a;;b", ";", 1, {"a", "", "b"}},
      {"a;b;", ";", 1, {"a", "b", ""}},
      {"a, b", ", ", 0, {"a", "b"}},
      {";;;", ";", 0, {}},
      {";;;", ";", 1, {"", "", "", ""}},
      {"", ";", 1, {}},
      {"abc", "", 1, {}},
  };
  for (const Case& c : cases) {
    CTokenizer tokenizer(c.text, c.separator, c.returnEmpty);
    EXPECT_EQ(Tokens(tokenizer), c.tokens) << c.text << " " << c.returnEmpty;
  }
}

TEST(CTokenizer, RewindsAfterTheEnd) {
  CTokenizer tokenizer("x;y", ";", 0);
  std::string token;
  ASSERT_EQ(Tokens(tokenizer), (std::vector<std::string>{"x", "y"}));
  // The 0 after the last token was the rewind; the next round starts again.
  EXPECT_EQ(Tokens(tokenizer), (std::vector<std::string>{"x", "y"}));
}

TEST(CTokenizer, TypedTokens) {
  // Numbers are read from the front of a token as far as they go: "1,5" gives 1, and "  -7x" gives
  // -7. A value too large for int ends at its maximum.
  CTokenizer tokenizer("1,5;  -7x;2.25e1;99999999999", ";", 1);
  double d = -1;
  int i = -1;
  EXPECT_EQ(tokenizer.GetNext(d), 1);
  EXPECT_EQ(d, 1.0);  // no comma as decimal point here
  EXPECT_EQ(tokenizer.GetNext(i), 1);
  EXPECT_EQ(i, -7);
  EXPECT_EQ(tokenizer.GetNext(d), 1);
  EXPECT_EQ(d, 22.5);
  EXPECT_EQ(tokenizer.GetNext(i), 1);
  EXPECT_EQ(i, 2147483647);
  EXPECT_EQ(tokenizer.GetNext(i), 0);
  EXPECT_EQ(i, 2147483647);            // unchanged at the end
  EXPECT_EQ(tokenizer.GetNext(d), 1);  // rewound
  EXPECT_EQ(d, 1.0);
}

TEST(CTokenizer, ContainsKeepsThePosition) {
  CTokenizer tokenizer("Alpha;beta;;Gamma", ";", 0);
  std::string token;
  ASSERT_TRUE(tokenizer.GetNext(token));
  // The second argument 1 asks for exact case, and a token has to match as a whole. Gamma is found
  // although an empty token before it would end a run of GetNext.
  EXPECT_EQ(tokenizer.Contains("gamma", 0), 1);
  EXPECT_EQ(tokenizer.Contains("gamma", 1), 0);
  EXPECT_EQ(tokenizer.Contains("Gamma", 1), 1);
  EXPECT_EQ(tokenizer.Contains("alp", 0), 0);
  EXPECT_TRUE(tokenizer.GetNext(token));
  EXPECT_EQ(token, "beta");
  CTokenizer umlaut("ÄRGER;x", ";", 0);
  EXPECT_EQ(umlaut.Contains("ärger", 0), 1);
}

TEST(CTokenizer, LongTexts) {
  std::string text(200000, ';');
  CTokenizer tokenizer(text, ";", 1);
  std::string token;
  size_t count = 0;
  while (tokenizer.GetNext(token)) ++count;
  // 200000 separators enclose 200001 empty tokens; searching from the start for each one would
  // take about 20 billion steps.
  EXPECT_EQ(count, text.size() + 1);
  std::string word(100000, 'w');
  EXPECT_EQ(GetToken((word + ";" + word).c_str(), ";", 1), word);
}

}  // namespace

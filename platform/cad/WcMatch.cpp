#include "cad/WcMatch.h"

#include "cad/Status.h"
#include "os/CodePage.h"

#include <string>
#include <vector>

namespace cad {
namespace {

// Patterns and texts are matched character by character (UTF-8 decoded), not byte by byte.
struct Token {
  enum Kind { kLiteral, kDigit, kAlpha, kOther, kAny, kStar, kSet } kind;
  char32_t ch = 0;
  bool negated = false;
  std::vector<std::pair<char32_t, char32_t>> ranges;
  Token(Kind k, char32_t c = 0) : kind(k), ch(c) {}
};

bool Parse(std::u32string_view p, std::vector<Token>& out) {
  for (size_t i = 0; i < p.size(); ++i) {
    char32_t c = p[i];
    switch (c) {
      case '#':
        out.emplace_back(Token::kDigit);
        break;
      case '@':
        out.emplace_back(Token::kAlpha);
        break;
      case '.':
        out.emplace_back(Token::kOther);
        break;
      case '?':
        out.emplace_back(Token::kAny);
        break;
      case '*':
        if (out.empty() || out.back().kind != Token::kStar) out.emplace_back(Token::kStar);
        break;
      case '`':
        if (i + 1 < p.size()) ++i;
        out.emplace_back(Token::kLiteral, p[i]);
        break;
      case '[': {
        Token t(Token::kSet);
        size_t j = i + 1;
        if (j < p.size() && p[j] == '~') t.negated = true, ++j;
        bool closed = false;
        for (; j < p.size(); ++j) {
          char32_t a = p[j];
          if (a == ']' && !t.ranges.empty()) {
            closed = true;
            break;
          }
          if (a == '`' && j + 1 < p.size()) a = p[++j];
          if (j + 2 < p.size() && p[j + 1] == '-' && p[j + 2] != ']') {
            t.ranges.push_back({a, p[j + 2]});
            j += 2;
          } else {
            t.ranges.push_back({a, a});
          }
        }
        if (!closed) return false;  // an unclosed set matches nothing
        out.push_back(std::move(t));
        i = j;
        break;
      }
      default:
        out.emplace_back(Token::kLiteral, c);
    }
  }
  return true;
}

bool One(const Token& t, char32_t c) {
  switch (t.kind) {
    case Token::kLiteral:
      return t.ch == c;
    case Token::kDigit:
      return c >= '0' && c <= '9';
    case Token::kAlpha:
      return os::IsLetterCodePoint(c);
    case Token::kOther:
      return !os::IsLetterOrDigitCodePoint(c);
    case Token::kAny:
      return true;
    case Token::kSet: {
      bool in = false;
      for (auto [lo, hi] : t.ranges)
        if (c >= lo && c <= hi) in = true;
      return in != t.negated;
    }
    case Token::kStar:
      return false;
  }
  return false;
}

// Greedy match with backtracking to the last star: linear in practice, never exponential.
bool Match(std::u32string_view s, const std::vector<Token>& t) {
  size_t si = 0, ti = 0, starT = std::string::npos, starS = 0;
  while (si < s.size()) {
    if (ti < t.size() && t[ti].kind == Token::kStar) {
      starT = ti++;
      starS = si;
    } else if (ti < t.size() && One(t[ti], s[si])) {
      ++ti, ++si;
    } else if (starT != std::string::npos) {
      ti = starT + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  while (ti < t.size() && t[ti].kind == Token::kStar) ++ti;
  return ti == t.size();
}

}  // namespace

int wcMatch(std::string_view textUtf8, std::string_view patternUtf8) {
  const std::u32string text = os::Utf8ToUtf32(textUtf8);
  const std::u32string patternChars = os::Utf8ToUtf32(patternUtf8);
  const std::u32string_view pattern = patternChars;
  // Alternatives separated by unescaped commas outside sets.
  size_t start = 0;
  bool inSet = false;
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i < pattern.size()) {
      char32_t c = pattern[i];
      if (c == '`') {
        ++i;
        continue;
      }
      if (c == '[') inSet = true;
      if (c == ']') inSet = false;
      if (c != ',' || inSet) continue;
    }
    std::u32string_view alt = pattern.substr(start, i - start);
    start = i + 1;
    bool negate = !alt.empty() && alt[0] == '~';
    if (negate) alt.remove_prefix(1);
    std::vector<Token> tokens;
    bool matched = Parse(alt, tokens) && Match(text, tokens);
    if (matched != negate) return RTNORM;
  }
  return RTERROR;
}

}  // namespace cad

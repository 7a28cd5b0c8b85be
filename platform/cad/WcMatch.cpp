#include "cad/WcMatch.h"

#include "cad/Status.h"

#include <cctype>
#include <string>
#include <vector>

namespace cad {
namespace {

struct Token {
  enum Kind { kLiteral, kDigit, kAlpha, kOther, kAny, kStar, kSet } kind;
  char ch = 0;
  bool negated = false;
  std::vector<std::pair<char, char>> ranges;
  Token(Kind k, char c = 0) : kind(k), ch(c) {}
};

bool Parse(std::string_view p, std::vector<Token>& out) {
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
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
          char a = p[j];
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

bool One(const Token& t, unsigned char c) {
  switch (t.kind) {
    case Token::kLiteral:
      return static_cast<unsigned char>(t.ch) == c;
    case Token::kDigit:
      return std::isdigit(c);
    case Token::kAlpha:
      return std::isalpha(c);
    case Token::kOther:
      return !std::isalnum(c);
    case Token::kAny:
      return true;
    case Token::kSet: {
      bool in = false;
      for (auto [lo, hi] : t.ranges)
        if (c >= static_cast<unsigned char>(lo) && c <= static_cast<unsigned char>(hi)) in = true;
      return in != t.negated;
    }
    case Token::kStar:
      return false;
  }
  return false;
}

// Greedy match with backtracking to the last star: linear in practice, never exponential.
bool Match(std::string_view s, const std::vector<Token>& t) {
  size_t si = 0, ti = 0, starT = std::string::npos, starS = 0;
  while (si < s.size()) {
    if (ti < t.size() && t[ti].kind == Token::kStar) {
      starT = ti++;
      starS = si;
    } else if (ti < t.size() && One(t[ti], static_cast<unsigned char>(s[si]))) {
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

int wcMatch(std::string_view text, std::string_view pattern) {
  // Alternatives separated by unescaped commas outside sets.
  size_t start = 0;
  bool inSet = false;
  for (size_t i = 0; i <= pattern.size(); ++i) {
    if (i < pattern.size()) {
      char c = pattern[i];
      if (c == '`') {
        ++i;
        continue;
      }
      if (c == '[') inSet = true;
      if (c == ']') inSet = false;
      if (c != ',' || inSet) continue;
    }
    std::string_view alt = pattern.substr(start, i - start);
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

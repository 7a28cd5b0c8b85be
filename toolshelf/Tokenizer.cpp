#include "Tokenizer.h"

#include "TextFold.h"

#include <locale.h>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>

namespace {

// The run-time library's text to number conversions: leading white space and a sign, then as many
// characters as fit, in the C locale whatever the process's locale is.
locale_t TokenizerCLocale() {
  static locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

int ToInt(const std::string& text) {
  errno = 0;
  long long value = ::strtoll_l(text.c_str(), nullptr, 10, TokenizerCLocale());
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double ToDouble(const std::string& text) {
  return ::strtod_l(text.c_str(), nullptr, TokenizerCLocale());
}

}  // namespace

std::string GetToken(const char* text, const char* separator, unsigned n) {
  if (!text) return {};
  std::string_view s(text);
  std::string_view sep(separator ? separator : "");
  if (sep.empty()) return n == 0 ? std::string(s) : std::string();
  size_t start = 0;
  for (unsigned i = 0; i < n; ++i) {
    size_t next = s.find(sep, start);
    if (next == std::string_view::npos) return {};
    start = next + sep.size();
  }
  size_t end = s.find(sep, start);
  return std::string(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

bool GetNotEmptyToken(const char* text, const char* separator, unsigned n, std::string& token) {
  token = GetToken(text, separator, n);
  return !token.empty();
}

CTokenizer::CTokenizer(const std::string& text, const std::string& separator, int returnEmpty)
    : text_(text), separator_(separator), returnEmpty_(returnEmpty) {}

int CTokenizer::GetNext(std::string& token) {
  token.clear();
  if (pos_ < 0) {
    pos_ = 0;  // rewound for the next round
    return 0;
  }
  if (text_.empty() || separator_.empty()) return 0;
  size_t start = static_cast<size_t>(pos_);
  size_t next = text_.find(separator_, start);
  if (next == std::string::npos) {
    token = text_.substr(start);
    pos_ = -1;
  } else {
    token = text_.substr(start, next - start);
    pos_ = static_cast<long long>(next + separator_.size());
  }
  return returnEmpty_ ? 1 : !token.empty();
}

int CTokenizer::GetNext(int& value) {
  if (!GetNext(scratch_)) return 0;
  value = ToInt(scratch_);
  return 1;
}

int CTokenizer::GetNext(double& value) {
  if (!GetNext(scratch_)) return 0;
  value = ToDouble(scratch_);
  return 1;
}

int CTokenizer::Contains(const std::string& token, int caseSensitive) {
  if (text_.empty() || separator_.empty()) return 0;
  size_t start = 0;
  while (true) {
    size_t next = text_.find(separator_, start);
    std::string_view part =
        std::string_view(text_).substr(start, next == std::string::npos ? std::string::npos : next - start);
    if (caseSensitive ? part == token : toolshelf::EqualNoCase(part, token)) return 1;
    if (next == std::string::npos) return 0;
    start = next + separator_.size();
  }
}

#include "MatModel.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Translation, language code pages and the registered owner. Kept in one place so the library
// reaches the foundation's services through a single seam.

const char* MatTr(const char* text) {
  // A source text may carry a key between two at signs before its default text.
  if (text && text[0] == '@') {
    if (const char* end = std::strchr(text + 1, '@')) return end + 1;
  }
  return text;
}

std::string MatTranslateValue(std::string_view text) {
  if (!text.empty() && text[0] == '@') {
    size_t end = text.find('@', 1);
    if (end != std::string_view::npos) return std::string(text.substr(end + 1));
  }
  return std::string(text);
}

int MatLanguageCodePage(std::string_view language) {
  static const struct {
    const char* code;
    int codePage;
  } kPages[] = {{"de", 1252}, {"en", 1252}, {"fr", 1252}, {"it", 1252}, {"es", 1252}, {"nl", 1252},
                {"da", 1252}, {"sv", 1252}, {"no", 1252}, {"fi", 1252}, {"pt", 1252}, {"pl", 1250},
                {"cs", 1250}, {"sk", 1250}, {"hu", 1250}, {"sl", 1250}, {"hr", 1250}, {"ro", 1250},
                {"ru", 1251}, {"bg", 1251}, {"uk", 1251}, {"el", 1253}, {"tr", 1254}, {"lt", 1257},
                {"lv", 1257}, {"et", 1257}};
  if (language.size() != 2) return 0;
  for (const auto& page : kPages)
    if (MatEqualNoCase(language, page.code)) return page.codePage;
  return 0;
}

int MatInterfaceCodePage() {
  return 1252;
}

std::string MatRegisteredOwner() {
  if (const char* login = ::getlogin(); login && *login) return login;
  if (const passwd* user = ::getpwuid(::geteuid())) return user->pw_name;
  return {};
}

std::string MatFormat(const char* format, const std::string& a) {
  int n = std::snprintf(nullptr, 0, format, a.c_str());
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str());
  return out;
}

std::string MatFormat(const char* format, const std::string& a, const std::string& b) {
  int n = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str(), b.c_str());
  return out;
}

bool MatEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string MatLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

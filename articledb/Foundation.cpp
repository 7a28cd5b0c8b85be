#include "CtrString.h"
#include "MarvekLib.h"
#include "MatModel.h"
#include "MatRecordList.h"
#include "RegUtil.h"
#include "os/FileSystem.h"
#include "os/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// The foundation's services as this library uses them.

const char* MatTr(const char* text) {
  return getLangText(text);
}

std::string MatTranslateValue(std::string_view text) {
  std::string copy(text);
  const char* translated = CtrString::translate(copy.c_str());
  return translated ? std::string(translated) : copy;
}

int MatLanguageCodePage(std::string_view language) {
  return CRegUtil::getLanguageCodepage(std::string(language));
}

int MatInterfaceCodePage() {
  // The language changeLanguage gave this library decides; before that, the convention's.
  std::string own = MatGetModuleLanguage();
  const char* language = own.empty() ? getLoadedLanguage() : own.c_str();
  int page = language && *language ? CRegUtil::getLanguageCodepage(language) : 0;
  return page > 0 ? page : 1252;
}

std::string MatRegisteredOwner() {
  auto owner = os::RegGetValue(os::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion",
                               "RegisteredOwner");
  if (owner && !owner->text.empty()) return owner->text;
  if (const passwd* user = ::getpwuid(::geteuid())) return user->pw_name;
  if (const char* login = ::getlogin(); login && *login) return login;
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
  return os::EqualNoCase(a, b);
}

std::string MatLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

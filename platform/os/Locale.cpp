#include "os/Locale.h"

#include "os/FileSystem.h"

#include <cstdlib>
#include <string>

namespace os {
namespace {

struct LocaleId {
  const char* locale;  // language, or language_TERRITORY
  unsigned short id;
};

// Most specific entries first; a language alone maps to its primary country.
constexpr LocaleId kLocales[] = {
    {"de_AT", 3079}, {"de_CH", 2055}, {"de_LU", 4103}, {"de_LI", 5127}, {"de", 1031},
    {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_IE", 6153}, {"en", 1033},
    {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108}, {"fr_LU", 5132}, {"fr", 1036},
    {"it_CH", 2064}, {"it", 1040},  {"nl_BE", 2067}, {"nl", 1043},  {"es", 1034},
    {"pt_BR", 1046}, {"pt", 2070},  {"nb", 1044},    {"nn", 2068},  {"no", 1044},
    {"sv_FI", 2077}, {"sv", 1053},  {"da", 1030},    {"fi", 1035},  {"el", 1032},
    {"tr", 1055},    {"pl", 1045},  {"cs", 1029},    {"sk", 1051},  {"sl", 1060},
    {"hr", 1050},    {"hu", 1038},  {"ro", 1048},    {"bg", 1026},  {"ru", 1049},
    {"uk", 1058},    {"sq", 1052},  {"et", 1061},    {"lv", 1062},  {"lt", 1063},
    {"he", 1037},    {"ja", 1041},  {"zh", 2052},    {"ko", 1042},  {"ar", 1025},
};

}  // namespace

unsigned short LangIdFromLocale(std::string_view locale) {
  std::string name(locale.substr(0, locale.find_first_of(".@")));
  bool latin = locale.find("@latin") != std::string_view::npos;
  std::string language = name.substr(0, name.find('_'));
  if (language == "sr") return latin ? 2074 : 3098;
  for (const LocaleId& entry : kLocales)
    if (EqualNoCase(entry.locale, name)) return entry.id;
  for (const LocaleId& entry : kLocales)
    if (EqualNoCase(entry.locale, language)) return entry.id;
  return 0;
}

unsigned short GetUserDefaultLangID() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      if (unsigned short id = LangIdFromLocale(value)) return id;
      if (std::string_view(value) != "C" && std::string_view(value) != "POSIX") return 1033;
    }
  }
  return 1033;
}

}  // namespace os

#include "Localizer.h"
#include "MarvekLib.h"
#include "os/AsciiCase.h"
#include "os/FileSystem.h"

#include <cctype>

namespace {

struct Region {
  const char* code;
  const char* name;
};

constexpr Region kRegions[] = {
    {"DEU", "Deutschland"},
    {"INT", "International"},
    {"XXX", "Nicht spezifiziert"},
    {"OES", "Österreich"},
    {"NED", "Niederlande"},
    {"FRA", "Frankreich"},
    {"ITA", "Italien"},
    {"ENU", "England"},
    {"RUS", "Russland"},
    {"POL", "Polen"},
    {"BEL", "Belgien"},
    {"HUN", "Ungarn"},
    {"TUR", "Türkei"},
    {"GRE", "Griechenland"},
    {"CZE", "Tschechien"},
    {"CHE", "Schweiz"},
    {"CHD", "Schweiz (deutsch)"},
    {"SLO", "Slowenien"},
    {"CHF", "Schweiz (französisch)"},
    {"ESP", "Spanien"},
    {"ISL", "Island"},
    {"CRO", "Kroatien"},
    {"ROM", "Rumänien"},
    {"LAT", "Lettland"},
    {"LTU", "Litauen"},
    {"USA", "USA"},
    {"GBR", "Großbritannien"},
    {"POR", "Portugal"},
    {"LUX", "Luxemburg"},
    {"BIH", "Bosnien und Herzegowina"},
    {"BGR", "Bulgarien"},
    {"MDA", "Moldawien"},
    {"SRB", "Serbien"},
    {"UKR", "Ukraine"},
    {"BLR", "Weißrussland"},
    {"SLK", "Slowakei"},
};

struct Language {
  const char* abbreviation;
  const char* own;
  const char* german;
};

constexpr Language kLanguages[] = {
    {"DE", "Deutsch", "Deutsch"},
    {"EN", "English", "Englisch"},
    {"IT", "Italiano", "Italienisch"},
    {"HR", "Hrvatski", "Kroatisch"},
    {"NL", "Nederlands", "Niederländisch"},
    {"FR", "Français", "Französisch"},
    {"DA", "Dansk", "Dänisch"},
    {"PL", "Polski", "Polnisch"},
    {"HU", "Magyar", "Ungarisch"},
    {"FL", "Vlaams", "Flämisch"},
    {"EL", "Ελληνικά", "Griechisch"},
    {"ES", "Español", "Spanisch"},
    {"TR", "Türkçe", "Türkisch"},
    {"CZ", "Česky", "Tschechisch"},
    {"RU", "Русский", "Russisch"},
    {"UA", "Українська", "Ukrainisch"},
    {"SQ", "Shqip", "Albanisch"},
    {"BG", "Български", "Bulgarisch"},
    {"ET", "Eesti", "Estnisch"},
    {"FI", "Suomi", "Finnisch"},
    {"LV", "Latviešu", "Lettisch"},
    {"LT", "Lietuvių", "Litauisch"},
    {"PT", "Português", "Portugiesisch"},
    {"RO", "Română", "Rumänisch"},
    {"SV", "Svenska", "Schwedisch"},
    {"SR", "Српски", "Serbisch"},
    {"SK", "Slovenčina", "Slowakisch"},
    {"SL", "Slovenščina", "Slowenisch"},
    {"NO", "Norsk (bokmål)", "Norwegisch"},
    {"BS", "Bosansky", "Bosnisch"},
};

}  // namespace

namespace LocalizedNames {

std::string GetRegionName(const std::string& code) {
  for (const Region& region : kRegions)
    if (os::EqualNoCase(region.code, code)) return getLangText(region.name);
  return {};
}

std::string GetLanguageName(const std::string& abbreviation, int mode) {
  std::string wanted = os::AsciiUpper(abbreviation);
  for (const Language& language : kLanguages) {
    if (wanted != language.abbreviation) continue;
    if (mode == 0) return language.own;
    std::string german = getLangText(language.german);
    if (german == language.own) return language.own;
    return std::string(language.own) + " (" + german + ")";
  }
  return {};
}

std::string GetLanguageAbbr(const std::string& name, int mode) {
  std::string wanted = mode == 0 ? name : name.substr(0, name.find(' '));
  for (const Language& language : kLanguages)
    if (wanted == language.own) return language.abbreviation;
  return {};
}

}  // namespace LocalizedNames

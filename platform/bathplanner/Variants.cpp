// The text store and the installation variants read from the data file beside the library.

#include "bathplanner/IfIwand.h"
#include "os/FileSystem.h"
#include "os/Module.h"

#include <cstdlib>
#include <map>
#include <sstream>

namespace {

struct TextStore {
  std::vector<std::string> texts{std::string()};
  std::map<std::string, uint32_t> ids{{std::string(), 0}};
};

TextStore& Texts() {
  static TextStore store;
  return store;
}

bool VariantNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && value >= 0 && value < 1e6;
}

// Read once per run, on first use.
const std::vector<CIfIwandEinbauvariante>& Catalogue() {
  static const std::vector<CIfIwandEinbauvariante> variants = [] {
    std::string text;
    if (!os::ReadFile(bathplanner::VariantFilePath(), text)) return std::vector<CIfIwandEinbauvariante>();
    return bathplanner::ParseVariants(text);
  }();
  return variants;
}

}  // namespace

std::string IfIwand::text(CIfText handle) {
  const TextStore& store = Texts();
  return handle.id < store.texts.size() ? store.texts[handle.id] : std::string();
}

CIfText IfIwand::keep(const std::string& text) {
  TextStore& store = Texts();
  auto [it, added] = store.ids.emplace(text, static_cast<uint32_t>(store.texts.size()));
  if (added) store.texts.push_back(text);
  return CIfText{it->second};
}

const CIfIwandEinbauvariante* IfIwand::getEinbauVariante(const std::string& symbol,
                                                         const std::string& variant) {
  for (const CIfIwandEinbauvariante& v : Catalogue())
    if (text(v.symbol) == symbol && text(v.name) == variant) return &v;
  return nullptr;
}

bool IfIwand::getPossibleVariantenForSaniElem(std::vector<CIfIwandEinbauvariante>& out,
                                              const std::string& symbol) {
  out.clear();
  for (const CIfIwandEinbauvariante& v : Catalogue())
    if (text(v.symbol) == symbol) out.push_back(v);
  return !out.empty();
}

namespace bathplanner {

std::vector<CIfIwandEinbauvariante> ParseVariants(const std::string& text) {
  std::vector<CIfIwandEinbauvariante> variants;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::string field;
    std::istringstream parts(line);
    while (std::getline(parts, field, '|')) fields.push_back(field);
    if (fields.size() != 8 || fields[0].empty() || fields[1].empty()) continue;
    CIfIwandEinbauvariante v;
    if (!VariantNumber(fields[2], v.hoehe) || !VariantNumber(fields[3], v.startAbstand) ||
        !VariantNumber(fields[4], v.abstand))
      continue;
    v.symbol = IfIwand::keep(fields[0]);
    v.name = IfIwand::keep(fields[1]);
    v.betaetigung = IfIwand::keep(fields[5]);
    v.modulArtikel = IfIwand::keep(fields[6]);
    v.modulText = IfIwand::keep(fields[7]);
    variants.push_back(v);
  }
  return variants;
}

std::string VariantFilePath() {
  std::string library =
      os::GetModuleFileName(os::GetModuleOfAddress(reinterpret_cast<const void*>(&ParseVariants)));
  std::size_t slash = library.find_last_of('/');
  return (slash == std::string::npos ? std::string() : library.substr(0, slash + 1)) +
         "Support/Einbauvarianten.txt";
}

}  // namespace bathplanner

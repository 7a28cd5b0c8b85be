// The manufacturers' valve files: the two drinking-water circulation sections "TWZ" (regulating riser
// valves) and "TWT" (thermostatic riser valves) of each file become one manufacturer of the catalogue.
#include "MvkStrUtil.h"
#include "modelcore/CatalogManager.h"
#include "mvkArmaturenContainer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

struct ArmaturDateiRecord {
  std::string key;  // upper case
  std::string value;
};

// Keys compare without case; "#AFÜ" may come in either case.
std::string armaturDateiUpper(std::string key) {
  for (size_t i = 0; i < key.size(); ++i) {
    if (key[i] >= 'a' && key[i] <= 'z') key[i] = static_cast<char>(key[i] - 'a' + 'A');
    if (static_cast<unsigned char>(key[i]) == 0xC3 && i + 1 < key.size() &&
        static_cast<unsigned char>(key[i + 1]) == 0xBC)
      key[i + 1] = static_cast<char>(0x9C);
  }
  return key;
}

bool armaturDateiIsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string armaturDateiTrimRight(std::string text) {
  while (!text.empty() && armaturDateiIsSpace(text.back())) text.pop_back();
  return text;
}

bool armaturDateiParse(const std::string& line, ArmaturDateiRecord& record) {
  if (line.empty() || line[0] != '#') return false;
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) {
    record.key = armaturDateiUpper(armaturDateiTrimRight(line));
    record.value.clear();
  } else {
    record.key = armaturDateiUpper(line.substr(0, blank));
    record.value = armaturDateiTrimRight(line.substr(blank + 1));
  }
  return true;
}

double armaturDateiDouble(const std::string& text) {
  return std::strtod(text.c_str(), nullptr);
}

int armaturDateiInt(const std::string& text) {
  errno = 0;
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// The version name of a valve block: the first "#AFÜ" from two lines below the "#DIM" on, before the
// next record that starts something else.
std::string armaturDateiVersionName(const std::vector<std::string>& lines, size_t dimLine) {
  for (size_t i = dimLine + 2; i < lines.size(); ++i) {
    ArmaturDateiRecord r;
    if (!armaturDateiParse(lines[i], r)) continue;
    if (r.key == "#AFÜ") return r.value;
    if (r.key == "#DIM" || r.key == "#TYP" || r.key == "#END" || r.key == "#EAB") return {};
  }
  return {};
}

std::string armaturDateiBaseName(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

mvkTSTRVEinstellung* armaturDateiLastPresetting(mvkArmatur* valve) {
  auto* t = dynamic_cast<mvkArmaturTSTRV*>(valve);
  return t != nullptr && !t->einstellungen.empty() ? t->einstellungen.back().get() : nullptr;
}

}  // namespace

bool mvkArmaturenContainer::readValveFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!mvkStrUtil::readStringlistFromFile(lines, path.c_str(), kCodePage1252Read, 0)) return false;
  auto herst = std::make_unique<mvkArmaturenHersteller>();
  herst->quelle = path;
  int kind = -1;
  mvkArmaturenModell* modell = nullptr;
  mvkArmatur* valve = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    ArmaturDateiRecord r;
    if (!armaturDateiParse(lines[i], r)) continue;
    const std::string& k = r.key;
    if (k == "#HER") {
      herst->name = r.value;
    } else if (k == "#MMD") {
      herst->mmd = r.value.substr(0, 4);
    } else if (k == "#ABS") {
      const std::string section = armaturDateiUpper(r.value);
      kind = section == "TWZ" ? 0 : (section == "TWT" ? 1 : -1);
    } else if (kind == -1) {
      continue;  // outside the two circulation sections
    } else if (k == "#EAB") {
      modell = nullptr;
      valve = nullptr;
      kind = -1;
    } else if (k == "#TYP") {
      modell = herst->addModell();
      modell->name = r.value;
      modell->art = kind;
      valve = nullptr;
    } else if (k == "#END") {
      modell = nullptr;
      valve = nullptr;
    } else if (k == "#DIM") {
      valve = nullptr;
      if (modell == nullptr) continue;  // a valve outside a model has no place in the tree
      const int dn = armaturDateiInt(r.value);
      const std::string versionName = armaturDateiVersionName(lines, i);
      mvkArmaturenAusf* ausf = modell->findAusf(versionName);
      if (ausf == nullptr) {
        ausf = modell->addAusf();
        ausf->name = versionName;
      }
      valve = ausf->addArmatur(kind);
      if (valve != nullptr) valve->dn = dn;
    } else if (valve == nullptr) {
      continue;
    } else if (k == "#BSN") {
      valve->artikelNummer = r.value;
    } else if (k == "#KVS") {
      valve->kvs = armaturDateiDouble(r.value);
    } else if (k == "#TMX") {
      valve->tmx = armaturDateiDouble(r.value);
    } else if (k == "#PMX") {
      valve->pmx = armaturDateiDouble(r.value);
    } else if (k == "#QMX") {
      valve->qmx = armaturDateiDouble(r.value);
    } else if (k == "#DPM") {
      valve->dpm = armaturDateiDouble(r.value);
    } else if (kind == 0) {
      auto* dross = dynamic_cast<mvkArmaturDross*>(valve);
      if (dross == nullptr) continue;
      if (k == "#KVW") dross->kvListe = r.value;
      if (k == "#KVE") dross->einstellungListe = r.value;
    } else if (kind == 1) {
      if (k == "#TSE") {
        if (auto* t = dynamic_cast<mvkArmaturTSTRV*>(valve))
          t->addEinstellung()->sollwert = armaturDateiDouble(r.value);
        continue;
      }
      mvkTSTRVEinstellung* e = armaturDateiLastPresetting(valve);
      if (e == nullptr) continue;
      if (k == "#KVW") e->setKvListe(r.value);
      if (k == "#KVT") e->kvThermisch = armaturDateiDouble(r.value);
      if (k == "#TZW") e->setTempListe(r.value);
    }
  }
  if (herst->modelle.empty()) return false;
  if (herst->name.empty()) herst->name = armaturDateiBaseName(path);
  herst->owner = this;
  hersteller.push_back(std::move(herst));
  return true;
}

int mvkArmaturenContainer::loadKataloge() {
  clear();
  int count = 0;
  std::vector<mvkCatalogInfo*> catalogs;
  mvkCatalogManager::getInstance()->getCatalogList(catalogs, nullptr, "PVF2");
  for (const mvkCatalogInfo* catalog : catalogs) {
    const mvkInfoNode* root = catalog ? catalog->getOrgInfoRootNode() : nullptr;
    if (root == nullptr) continue;
    for (const mvkInfoLeaf* leaf = root->FindLeaf("PVF2"); leaf != nullptr;
         leaf = root->FindLeaf("PVF2", leaf))
      if (readValveFile(catalog->getStrRootPath() + leaf->GetFirstValue(':'))) ++count;
  }
  return count;
}

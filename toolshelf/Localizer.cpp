#include "Localizer.h"
#include "StringEx.h"

#include "FileUtil.h"
#include "Path.h"
#include "RegUtil.h"
#include "os/FileSystem.h"
#include "os/ShellFolders.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<CLocalizer>& Instance() {
  static std::unique_ptr<CLocalizer> localizer;
  return localizer;
}

struct EditionData {
  std::string edition;
  std::string version;
};

EditionData& Edition() {
  static EditionData data;
  return data;
}

int& Nesting() {
  static int nesting = 0;
  return nesting;
}

std::string FirstField(const CNode* node, const char* leafName) {
  const CLeaf* leaf = node ? node->FindLeaf(leafName) : nullptr;
  return leaf ? leaf->GetStrLeafValue(1, ':', "") : std::string();
}

std::string RegionCode(const CNode* region) {
  return FirstField(region, "Name");
}

// A relative "Files" path: below the support folder, with one ".." step folded into the folder
// before it.
std::string AbsoluteFilesPath(const std::string& path, const std::string& support) {
  std::string result = support + path;
  for (char& c : result)
    if (c == '\\') c = '/';
  size_t dots = result.find("/../");
  if (dots != std::string::npos && dots > 0) {
    size_t folder = result.find_last_of('/', dots - 1);
    if (folder != std::string::npos) result.erase(folder, dots + 3 - folder);
  }
  return result;
}

// Whether a candidate of the localised search exists; a folder counts.
bool Exists(const std::string& path) {
  return !path.empty() && os::FileExists(path);
}

// Keeps the nesting level of the localised search right on every way out.
struct NestingLevel {
  NestingLevel() { ++Nesting(); }
  ~NestingLevel() { --Nesting(); }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;
};

}  // namespace

CLocalizer::CLocalizer() : regions_(std::make_unique<CNode>("MergedRegionMap")) {}

CLocalizer::~CLocalizer() = default;

CLocalizer& CLocalizer::instance() {
  if (!Instance()) Instance().reset(new CLocalizer);
  return *Instance();
}

void CLocalizer::destroy() {
  Instance().reset();
}

void CLocalizer::SetEditionData(const std::string& edition, const std::string& version) {
  Edition() = {edition, version};
}

const std::string& CLocalizer::GetEditionName() {
  return Edition().edition;
}

const std::string& CLocalizer::GetVersionName() {
  return Edition().version;
}

bool CLocalizer::init(const char* folder) {
  std::string support = std::string(folder ? folder : "");
  for (char& c : support)
    if (c == '\\') c = '/';
  if (!support.empty() && support.back() != '/') support += '/';
  support += "Support/";

  int merged = 0;
  CFindFiles maps(support, "Map_*.Region?", 1);
  std::vector<std::string> names;
  for (std::string name; maps.GetNext(name);) names.push_back(name);
  std::sort(names.begin(), names.end());  // name order, as the platform's file system lists them
  for (const std::string& name : names)
    if (MergeMapFile(support + name, support)) ++merged;

  // The current region: the one named in Env when the map has it, else the one stored for this
  // installation, else the first.
  std::string stored = CRegUtil::getRegCompanyProfileString(SupportRegistryKey(), "Region", "");
  std::string env = CRegUtil::getRegCompanyProfileString("Env", "Region", "");
  if (env.empty()) CRegUtil::GetProfileStringLMachine(env, CRegUtil::getEnvKeyName(true), "Region");
  MakeCurrent(!env.empty() && GetRegionsNodeFor(env) ? env : stored, true);

  if (Edition().edition.empty() && Edition().version.empty()) {
    std::unique_ptr<CNode> ppx;
    if (TreeItems::ReadFromFile(support + "data.ppx", ppx, 0) && ppx)
      Edition() = {FirstField(ppx.get(), "Name"), FirstField(ppx.get(), "VersionName")};
  }
  return merged > 0;
}

bool CLocalizer::MergeMapFile(const std::string& path, const std::string& support) {
  if (supportFolder_.empty()) supportFolder_ = support;
  std::unique_ptr<CNode> map;
  try {
    bool scrambled = !path.empty() && (path.back() == 'x' || path.back() == 'X');
    map = CNode::ReadFromFile(path.c_str(), scrambled, ':');
  } catch (const CExcRead&) {
    return false;
  }
  if (!map) return false;

  for (unsigned i = 0; i < map->NrOfChildren(); ++i) {
    CNode* child = map->GetChild(i);
    CLeaf* nameLeaf = child->FindLeaf("Name");
    if (!nameLeaf) continue;
    CNode* region = GetRegionsNodeFor(nameLeaf->GetStrLeafValue(1, ':', ""));
    if (!region) {
      region = regions_->AddChild("Region");
      region->AddLeaf("Name", nameLeaf->GetRawData().c_str(), true);
    }
    // Leaves read earlier stay first, so they win a look-up by name.
    for (unsigned l = 0; l < child->NrOfLeaves(); ++l) {
      CLeaf* leaf = child->GetLeaf(l);
      if (leaf != nameLeaf) region->AddLeaf(leaf->GetName().c_str(), leaf->GetRawData().c_str(), true);
    }
    for (unsigned c = 0; c < child->NrOfChildren(); ++c) {
      CNode* sub = child->GetChild(c);
      CNode* target = region->FindChild(sub->GetName().c_str());
      if (!target) target = region->AddChild(sub->GetName().c_str());
      for (unsigned l = 0; l < sub->NrOfLeaves(); ++l) {
        CLeaf* leaf = sub->GetLeaf(l);
        CLeaf* added = target->AddLeaf(leaf->GetName().c_str(), leaf->GetRawData().c_str(), true);
        if (sub->GetName() != "Files") continue;
        std::string first = added->GetStrLeafValue(1, ':', ""), second = added->GetStrLeafValue(2, ':', "");
        std::string a = first, b = second;
        if (a.find("<TEMP>") != std::string::npos || b.find("<TEMP>") != std::string::npos) {
          std::string temp = os::GetTempPath();
          String::ReplaceAll(a, "<TEMP>", temp);
          String::ReplaceAll(b, "<TEMP>", temp);
        } else {
          if (!a.empty() && !CPath(a).IsAbsolute()) a = AbsoluteFilesPath(a, support);
          if (!b.empty() && !CPath(b).IsAbsolute()) b = AbsoluteFilesPath(b, support);
        }
        if (a != first || b != second) {
          added->SetFirstValue(a.c_str(), ':');
          added->SetLastValue(b.c_str());
        }
      }
    }
  }
  return true;
}

std::string CLocalizer::SupportRegistryKey() const {
  // One key level per folder of the support folder's path, as the platform stores it.
  std::string key;
  for (char c : supportFolder_) key += c == '/' ? '\\' : c;
  while (!key.empty() && key.front() == '\\') key.erase(0, 1);
  while (!key.empty() && key.back() == '\\') key.pop_back();
  return key;
}

void CLocalizer::GetAvailableRegions(std::vector<std::string>& names) const {
  names.clear();
  for (unsigned i = 0; i < regions_->NrOfChildren(); ++i) {
    const CLeaf* leaf = regions_->GetChild(i)->FindLeaf("Name");
    names.push_back(leaf ? leaf->GetRawData() : std::string());
  }
}

CNode* CLocalizer::GetRegionsNodeFor(const std::string& name) const {
  for (unsigned i = 0; i < regions_->NrOfChildren(); ++i)
    if (RegionCode(regions_->GetChild(i)) == name) return regions_->GetChild(i);
  return nullptr;
}

std::string CLocalizer::GetDefaultLanguageFor(const std::string& name) const {
  return FirstField(GetRegionsNodeFor(name), "DefaultLanguage");
}

std::string CLocalizer::GetDefaultPrintLanguageFor(const std::string& name) const {
  return FirstField(GetRegionsNodeFor(name), "DefaultPrintLanguage");
}

std::string CLocalizer::GetMyRegionsToken() const {
  return RegionCode(current_);
}

bool CLocalizer::changeRegionTo(const std::string& name) {
  return MakeCurrent(name, false);
}

bool CLocalizer::MakeCurrent(const std::string& name, bool initialChoice) {
  CNode* region = GetRegionsNodeFor(name);
  if (!region) {
    if (!initialChoice || regions_->NrOfChildren() == 0) return false;
    region = regions_->GetChild(0);
  }
  std::string code = RegionCode(region);
  CRegUtil::setRegCompanyProfileString(SupportRegistryKey().c_str(), "Region", code.c_str());
  if (!initialChoice) CRegUtil::setRegCompanyProfileString("Env", "Region", code.c_str());
  current_ = region;

  std::string language, printLanguage;
  std::string env = CRegUtil::getEnvKeyName(true);
  if (!CRegUtil::GetProfileStringCurUser(language, env, "Lang")) {
    std::string defaultLanguage = FirstField(region, "DefaultLanguage");
    if (!defaultLanguage.empty()) CRegUtil::setLanguage(defaultLanguage);
  }
  if (!CRegUtil::GetProfileStringCurUser(printLanguage, env, "PrintLang") &&
      region->FindLeaf("DefaultPrintLanguage"))
    CRegUtil::setPrintLanguage(FirstField(region, "DefaultPrintLanguage"));
  return true;
}

std::string CLocalizer::GetLocalizedMMD(const std::string& name) const {
  const CNode* mmds = current_ ? current_->FindChild("MMDs") : nullptr;
  if (mmds) {
    for (unsigned i = 0; i < mmds->NrOfLeaves(); ++i) {
      const CLeaf* leaf = mmds->GetLeaf(i);
      if (os::EqualNoCase(leaf->GetStrLeafValue(1, ':', ""), name)) return leaf->GetStrLeafValue(2, ':', "");
    }
  }
  return name;
}

std::string CLocalizer::GetLocalizedFile(const std::string& file, int displayLanguage) {
  return GetLocalizedFileEx(file, 1, displayLanguage ? 1 : 0, displayLanguage ? 0 : 1, 0, nullptr);
}

std::string CLocalizer::GetLocalizedFileEx(const std::string& file, int useRegion, int useLanguage,
                                           int usePrintLanguage, int noPlainFallback, const char* edition) {
  NestingLevel level;
  return Search(file, useRegion, useLanguage, usePrintLanguage, noPlainFallback, edition);
}

std::string CLocalizer::Search(const std::string& file, int useRegion, int useLanguage, int usePrintLanguage,
                               int noPlainFallback, const char* edition) {
  CPath path(file);
  std::string drive = path.GetDrive();
  std::string folder = path.GetFilePath().substr(drive.size());
  std::string name = path.GetShortFileName();
  std::string ext;
  std::string fileName = path.GetFileName();
  size_t dot = fileName.find_last_of('.');
  if (dot != std::string::npos && dot > 0) ext = fileName.substr(dot);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  for (char& c : folder)
    if (c == '\\') c = '/';
  bool hasName = !fileName.empty();

  bool givenEdition = edition && *edition;
  bool ownEdition = false;
  std::string usedEdition;
  if (givenEdition) {
    if (Nesting() == 1 && current_ && !Edition().edition.empty()) {
      usedEdition = Edition().edition;
      ownEdition = true;
    } else {
      usedEdition = edition;
    }
    if (hasName)
      name = usedEdition + "_" + name;
    else
      folder += usedEdition + "/";
  }

  std::string region = useRegion ? GetMyRegionsToken() : std::string();
  std::string language;
  if (useLanguage) CRegUtil::getLanguage(language, false);
  if (usePrintLanguage && !CRegUtil::getPrintLanguage(language, true)) language = "de";
  bool askedLanguage = useLanguage || usePrintLanguage;

  const std::string base = drive + folder;
  auto tryAll = [&](const std::string& lang, std::string& found) -> bool {
    std::vector<std::string> candidates;
    if (!region.empty() && !lang.empty()) candidates.push_back(base + name + "_" + region + "_" + lang + ext);
    if (!region.empty()) candidates.push_back(base + name + "_" + region + ext);
    if (!lang.empty()) candidates.push_back(base + name + "_" + lang + ext);
    if (!region.empty()) {
      if (!lang.empty()) candidates.push_back(base + region + "/" + name + "_" + lang + ext);
      candidates.push_back(base + region + "/" + name + ext);
    }
    if (!lang.empty()) {
      if (!region.empty()) candidates.push_back(base + lang + "/" + name + "_" + region + ext);
      candidates.push_back(base + lang + "/" + name + ext);
    }
    if (givenEdition) candidates.push_back(base + name + ext);
    for (const std::string& candidate : candidates) {
      if (Exists(candidate)) {
        found = candidate;
        return true;
      }
    }
    if (ownEdition) {
      std::string nested =
          GetLocalizedFileEx(file, useRegion, useLanguage, usePrintLanguage, noPlainFallback, edition);
      if (Exists(nested) || lang == "en") {
        found = nested;
        return true;
      }
    }
    if (noPlainFallback == 0 && givenEdition) {
      std::string nested =
          GetLocalizedFileEx(file, useRegion, useLanguage, usePrintLanguage, noPlainFallback, nullptr);
      if (Exists(nested) || lang == "en") {
        found = nested;
        return true;
      }
    }
    return false;
  };

  std::string found;
  if (tryAll(language, found)) return found;
  if (askedLanguage && language != "en" && (!Exists(file) || !hasName) && tryAll("en", found)) return found;
  return file;
}

#include "LangFilter.h"
#include "os/AsciiCase.h"

#include "DataTree.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "os/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

// The filter's leaf: from the root's child named like the current edition, else from the root.
struct FilterLeaf {
  bool read = false;  // the file could be read
  bool all = true;    // missing, or "*": everything is offered
  std::string value;  // the whole value
  std::vector<std::string> values;
};

FilterLeaf ReadFilterLeaf(const std::string& file, const char* leafName) {
  FilterLeaf result;
  std::unique_ptr<CNode> root;
  if (!TreeItems::ReadFromFile(file, root, 1) || !root) return result;
  result.read = true;
  const std::string& edition = CLocalizer::GetEditionName();
  CNode* node = edition.empty() ? nullptr : root->FindChild(edition.c_str());
  if (!node) node = root.get();
  const CLeaf* leaf = node->FindLeaf(leafName);
  if (!leaf || leaf->GetStrLeafValue(1, ':', "") == "*") return result;
  result.all = false;
  result.value = leaf->GetRawData();
  for (int field = 1;; ++field) {
    std::string value = leaf->GetStrLeafValue(field, ':', "");
    if (value.empty()) break;
    result.values.push_back(value);
  }
  return result;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const std::string& item) { return os::EqualNoCase(item, text); });
}

void FilterLanguages(std::vector<std::string>& abbreviations, std::vector<std::string>& names,
                     const char* file, const char* leafName) {
  FilterLeaf leaf = ReadFilterLeaf(file ? file : "", leafName);
  if (!leaf.read || leaf.all) return;
  std::string offered = os::AsciiLower(leaf.value);
  for (size_t i = abbreviations.size(); i-- > 0;) {
    if (offered.find(os::AsciiLower(abbreviations[i])) != std::string::npos) continue;
    abbreviations.erase(abbreviations.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < names.size()) names.erase(names.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// A choice the filter does not offer becomes the filter's first value; true when it changed.
bool Correct(std::string& choice, const char* file, const char* leafName) {
  FilterLeaf leaf = ReadFilterLeaf(file ? file : "", leafName);
  if (!leaf.read || leaf.all || leaf.values.empty()) return false;
  if (os::AsciiUpper(leaf.value).find(os::AsciiUpper(choice)) != std::string::npos) return false;
  choice = leaf.values.front();
  return true;
}

}  // namespace

CLangFilter& CLangFilter::GetInstance() {
  static CLangFilter filter;
  return filter;
}

int CLangFilter::Init(const std::string& path) {
  FilterLeaf display = ReadFilterLeaf(path, "DispLang");
  if (!display.read) return 0;
  FilterLeaf print = ReadFilterLeaf(path, "PrintLang");
  FilterLeaf regions = ReadFilterLeaf(path, "Region");
  path_ = path;
  std::vector<std::string> installed = getInstalledLanguages(os::GetModuleFileName(getOwnModuleHandle()));

  display_.clear();
  for (const std::string& value : display.values)
    if (Contains(installed, value)) display_.push_back(value);
  print_ = print.values;
  regions_.clear();
  for (const std::string& value : regions.values)
    if (CLocalizer::instance().GetRegionsNodeFor(value)) regions_.push_back(value);
  return 1;
}

const std::vector<std::string>& CLangFilter::GetLangAbbrList(int type) const {
  return type == eDisplay || type == eBoth ? display_ : print_;
}

int CLangFilter::ContainsLanguage(const std::string& abbreviation, int type) const {
  return Contains(GetLangAbbrList(type), abbreviation) ? 1 : 0;
}

int CLangFilter::CheckLanguage(std::string& abbreviation, int type) const {
  const std::vector<std::string>& list = GetLangAbbrList(type);
  if (Contains(list, abbreviation)) return 1;
  if (!list.empty()) abbreviation = list.front();
  return 0;
}

void filterDispLanguages(std::vector<std::string>& abbreviations, std::vector<std::string>& names,
                         const char* file) {
  FilterLanguages(abbreviations, names, file, "DispLang");
}

void filterPrintLanguages(std::vector<std::string>& abbreviations, std::vector<std::string>& names,
                          const char* file) {
  FilterLanguages(abbreviations, names, file, "PrintLang");
}

void filterRegions(std::vector<std::string>* codes, const char* file) {
  if (!codes) return;
  FilterLeaf leaf = ReadFilterLeaf(file ? file : "", "Region");
  if (!leaf.read || leaf.all) return;
  std::string offered = os::AsciiLower(leaf.value);
  for (size_t i = codes->size(); i-- > 0;) {
    if (offered.find(os::AsciiLower((*codes)[i].substr(0, 3))) == std::string::npos)
      codes->erase(codes->begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void checkDispLanguageWithFilter(std::string& abbreviation, const char* file) {
  Correct(abbreviation, file, "DispLang");
}

bool checkRegionWithFilter(std::string& code, const char* file) {
  return Correct(code, file, "Region");
}

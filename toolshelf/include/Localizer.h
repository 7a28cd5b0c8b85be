#pragma once

#include "DataTree.h"
#include "ToolshelfApi.h"

#include <memory>
#include <string>
#include <vector>

// Display names of region codes and languages.
namespace LocalizedNames {
TOOLSHELF_API std::string GetRegionName(const std::string& code);
// Mode 0: the language's own name; otherwise "own (German)", or the own name alone when both agree.
TOOLSHELF_API std::string GetLanguageName(const std::string& abbreviation, int mode);
// The upper-case abbreviation of an own name; mode other than 0 first cuts the name at its first blank.
TOOLSHELF_API std::string GetLanguageAbbr(const std::string& name, int mode);
}  // namespace LocalizedNames

// The regions and editions of the installation and the localised variants of its data files.
class TOOLSHELF_API CLocalizer {
 public:
  static CLocalizer& instance();
  static void destroy();

  // Merges the region maps of folder/Support; true when at least one map was merged.
  bool init(const char* folder);

  static void SetEditionData(const std::string& edition, const std::string& version);
  static const std::string& GetEditionName();
  static const std::string& GetVersionName();

  void GetAvailableRegions(std::vector<std::string>& names) const;
  CNode* GetRegionsNodeFor(const std::string& name) const;
  std::string GetDefaultLanguageFor(const std::string& name) const;
  std::string GetDefaultPrintLanguageFor(const std::string& name) const;
  std::string GetMyRegionsToken() const;
  bool changeRegionTo(const std::string& name);
  std::string GetLocalizedMMD(const std::string& name) const;

  std::string GetLocalizedFileEx(const std::string& file, int useRegion, int useLanguage,
                                 int usePrintLanguage, int noPlainFallback, const char* edition);
  std::string GetLocalizedFile(const std::string& file, int displayLanguage);

  const std::string& GetSupportFolder() const { return supportFolder_; }

 private:
  CLocalizer();
  friend std::default_delete<CLocalizer>;
  ~CLocalizer();

  bool MergeMapFile(const std::string& path, const std::string& support);
  bool MakeCurrent(const std::string& name, bool initialChoice);
  std::string SupportRegistryKey() const;
  std::string Search(const std::string& file, int useRegion, int useLanguage, int usePrintLanguage,
                     int noPlainFallback, const char* edition);

  std::string supportFolder_;
  std::unique_ptr<CNode> regions_;
  CNode* current_ = nullptr;
};

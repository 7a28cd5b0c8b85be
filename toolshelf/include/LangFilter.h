#pragma once

#include "ToolshelfApi.h"

#include <string>
#include <vector>

// The display languages, print languages and regions an edition offers, from a filter file (a data
// tree whose root, or whose child named like the current edition, has the leaves "DispLang",
// "PrintLang" and "Region").
class TOOLSHELF_API CLangFilter {
 public:
  enum EType { eDisplay = 0, ePrint = 1, eBoth = 2 };

  static CLangFilter& GetInstance();

  // 1 when the file was read (the lists are loaded); 0 leaves the lists as they were.
  int Init(const std::string& path);
  const std::vector<std::string>& GetLangAbbrList(int type) const;
  const std::vector<std::string>& GetRegionAbbrList() const { return regions_; }
  int ContainsLanguage(const std::string& abbreviation, int type) const;
  int CheckLanguage(std::string& abbreviation, int type) const;

 private:
  CLangFilter() = default;
  std::string path_;
  std::vector<std::string> display_;
  std::vector<std::string> print_;
  std::vector<std::string> regions_;
};

TOOLSHELF_API void filterDispLanguages(std::vector<std::string>& abbreviations,
                                       std::vector<std::string>& names, const char* file);
TOOLSHELF_API void filterPrintLanguages(std::vector<std::string>& abbreviations,
                                        std::vector<std::string>& names, const char* file);
TOOLSHELF_API void filterRegions(std::vector<std::string>* codes, const char* file);
TOOLSHELF_API void checkDispLanguageWithFilter(std::string& abbreviation, const char* file);
TOOLSHELF_API bool checkRegionWithFilter(std::string& code, const char* file);

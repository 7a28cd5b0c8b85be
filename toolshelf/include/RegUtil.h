#pragma once

#include "ToolshelfApi.h"
#include "os/Registry.h"

#include <cstdint>
#include <string>
#include <vector>

// The registry environment of the installation: shared folders, languages, manufacturer data folders
// and the company under which the running program keeps its settings. All members are static; each
// deliverable that carries the module convention has its own copy of the state.
// Where a member takes a silent flag, false lets it show its message when it fails.
// Folder results use "/" and end in "/"; registry key names keep "\". Registry values that name
// folders may be written with "\" or "/" and in any case.
class TOOLSHELF_API CRegUtil {
 public:
  // Names, keys and company.
  static void setRegistryKey(const char* company, const char* application);
  static const char* getRegCompany();
  static const char* getRegApplikation();
  static std::string getEnvKeyName(bool useCompany);

  // Registry access.
  static bool GetProfileStringLMachine(std::string& out, const std::string& subKey, const std::string& name);
  static bool GetProfileStringCurUser(std::string& out, const std::string& subKey, const std::string& name);
  static bool GetProfileIntCurUser(int& out, const std::string& subKey, const std::string& name);
  static bool WriteProfileStringCurUser(const std::string& text, const std::string& subKey,
                                        const std::string& name);
  static std::string getRegCompanyProfileString(const std::string& subKey, const std::string& name,
                                                const std::string& defaultValue);
  static int setRegCompanyProfileString(const char* subKey, const char* name, const char* value);
  static std::string ReadENVfromCU(const std::string& name, const std::string& unused = {});
  static void WriteENVtoCU(const std::string& name, const std::string& value);

  // Folders.
  static bool getCommonDir(std::string& out, bool useCompany, bool silent);
  static bool getDllPath(std::string& out, bool silent);
  static bool getMvksysDllPath(std::string& out, bool silent);
  static bool getAdrPath20(std::string& out, bool silent);
  static bool getProjektverwaltung(std::string& out, bool silent);
  static bool getOnlineUpdate(std::string& out, bool silent);
  static bool getOnlineUpdate2k(std::string& out, bool silent);
  static bool getAllHerstellerDirs(std::vector<std::string>& out, bool skipReadOnly);
  static bool getAllHerstellerDirsReversed(std::vector<std::string>& out, bool skipReadOnly);
  static int getWindowsTempPath(std::string& out);
  static bool getLocalAppDataPath(std::string& out);

  // Languages.
  static bool getLanguage(std::string& out, bool silent);
  static bool getPrintLanguage(std::string& out, bool silent);
  static void setLanguage(const std::string& language);
  static void setPrintLanguage(const std::string& language);
  static bool getLanguageKuerzel(unsigned short languageId, std::string& out);
  static int getLanguageCodepage(const std::string& abbreviation);
  static int enumPrintLanguages(const std::string& fileName, std::vector<std::string>& names,
                                std::vector<std::string>& languages);

  // Other.
  static bool getAppFromExtension(const std::string& extension, std::string& out, bool quote);
};

// Free registry functions with an explicit root; each closes what it opened on every path.
TOOLSHELF_API int RegValueExists(os::HKEY root, const std::string& subKey, const std::string& name);
TOOLSHELF_API int RegCreateKeyW(os::HKEY root, const std::string& subKey);
TOOLSHELF_API int RegSetValueW(os::HKEY root, const std::string& subKey, const std::string& name,
                               const std::string& text);
TOOLSHELF_API int RegSetValueW(os::HKEY root, const std::string& subKey, const std::string& name,
                               uint32_t value);
TOOLSHELF_API int RegDeleteValueW(os::HKEY root, const std::string& subKey, const std::string& name);
TOOLSHELF_API int RegQueryValueW(os::HKEY root, const std::string& subKey, const std::string& name,
                                 std::string& out);
TOOLSHELF_API int RegQueryValueW(os::HKEY root, const std::string& subKey, const std::string& name,
                                 uint32_t& out);
TOOLSHELF_API int RegEnumValues(os::HKEY root, const std::string& subKey, std::vector<std::string>& names);

// The plain export of the module convention: the same as CRegUtil::setRegistryKey(company, nullptr).
MVK_EXPORT void setRegCompany(const char* company);
// The same as CRegUtil::setRegistryKey(company, profile), under a plain export name.
MVK_EXPORT void setRegistryKey(const char* company, const char* profile);

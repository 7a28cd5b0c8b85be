// The plain exports of the module convention. Every deliverable that carries the convention compiles
// this file itself (mvk_link_convention adds it), because the convention's own symbols are hidden in
// it; so a loader finds "initLanguage", "setRegCompany" and "setRegistryKey" of exactly that
// deliverable.
#include "../ConventionState.h"
#include "MarvekLib.h"
#include "RegUtil.h"

MVK_EXPORT void initLanguage(int mode, const char* language) {
  mvkconvention::InitLanguage(mode, language);
}

// The same as CRegUtil::setRegistryKey(company, nullptr).
MVK_EXPORT void setRegCompany(const char* company) {
  CRegUtil::setRegistryKey(company, nullptr);
}

// The registry key under a plain export name: the desktop program tells Toolshelf, and the CAD host
// every module before its start, the company and profile.
MVK_EXPORT void setRegistryKey(const char* company, const char* profile) {
  CRegUtil::setRegistryKey(company, profile);
}

// The plain exports of the module convention. Every deliverable that carries the convention compiles
// this file itself (mvk_link_convention adds it), because the convention's own symbols are hidden in
// it; so a loader finds "initLanguage" and "setRegCompany" of exactly that deliverable.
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

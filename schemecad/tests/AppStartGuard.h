#pragma once
// What starting the module's application object sets for the whole process (module paths, registry
// names, the net entries and drawing steps, the heating catalogue a drawing names), kept on construction and
// put back on destruction.

#include "DrawContext.h"
#include "HeatingProjectData.h"
#include "ModulePaths.h"
#include "RegUtil.h"

#include <array>
#include <optional>
#include <string>

namespace schemetest {

class AppStartGuard {
 public:
  AppStartGuard()
      : paths_(getModulePaths()),
        steps_(schemeDrawSteps()),
        partsCatalog_(HeatingPartsCatalog),
        catalogName_(HeatingCatalogName) {
    if (const char* company = CRegUtil::getRegCompany()) company_ = company;
    if (const char* application = CRegUtil::getRegApplikation()) application_ = application;
    for (int netType = 0; netType < 3; ++netType)
      if (const SchemeNetEntry* entry = GetSchemeNetEntry(netType)) entries_[netType] = *entry;
  }
  ~AppStartGuard() {
    for (int netType = 0; netType < 3; ++netType)
      SetSchemeNetEntry(netType, entries_[netType] ? &*entries_[netType] : nullptr);
    schemeDrawSteps() = steps_;
    // No application name set reads as an empty one.
    CRegUtil::setRegistryKey(company_ ? company_->c_str() : nullptr, application_.value_or("").c_str());
    getModulePaths() = paths_;
    HeatingPartsCatalog = partsCatalog_;
    HeatingCatalogName = catalogName_;
  }
  AppStartGuard(const AppStartGuard&) = delete;
  AppStartGuard& operator=(const AppStartGuard&) = delete;

 private:
  mvkModulePaths paths_;
  SchemeDrawSteps steps_;
  std::string partsCatalog_, catalogName_;
  std::optional<std::string> company_, application_;
  std::array<std::optional<SchemeNetEntry>, 3> entries_;
};

}  // namespace schemetest

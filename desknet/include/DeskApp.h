#pragma once
// The desktop network module's application object: registration with SchemeCad and the project
// library, the report theme tree, the transfer of the scheme settings to the CAD module.

#include "ModuleReportEntries.h"
#include "StrangSchema.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/ProElements.h"

#include <memory>
#include <string>

class CBqRnModuleExports;

namespace desknet {

class CDeskApp : public gw::CZyExtensionModule {
 public:
  CDeskApp();
  ~CDeskApp() override;
  CDeskApp(const CDeskApp&) = delete;
  CDeskApp& operator=(const CDeskApp&) = delete;

  // Registers the exports object and the project information with SchemeCad and installs the
  // scheme provider; true.
  bool InitInstance(CBqRnModuleExports* exports);
  // Unregisters from SchemeCad, removes the provider and the theme tree below the root.
  void ExitInstance();

  void ResetDocumentData() override { NewScheme(); }
  void InitModule() override;
  void RegisterReportThemes() override;
  // The scheme view's commands with their pictures and texts (the module's own resources).
  void RegisterCommandImages();
  static constexpr unsigned kCommandStripId = 13002;
  void OnProjectLoaded() override;

  void NewScheme();
  void SyncModuleSettings();
  // The "Calc" entry's routine; always false.
  bool RecalcPrompt(int a, int b);

  int moduleNumber = 0;
  std::string title;
  std::string shortTitle;
  std::string settingsKey;
  gw::CElement* structureRoot = nullptr;
  CStrangSchema scheme;
  gw::CReportThemeEntry themeRoot;
  // The engines of the module's reports in the project's print job.
  ModuleReportEngines reportEngines;
};

// The module's application object (set by the module; tests set their own).
CDeskApp* DeskApp();
void SetDeskApp(CDeskApp* app);

}  // namespace desknet

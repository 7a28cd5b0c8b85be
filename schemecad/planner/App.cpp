#include "App.h"

#include "HeatingProjectData.h"

#include "CtrString.h"
#include "FittingLayer.h"
#include "GasScheme.h"
#include "HeatingScheme.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "RegUtil.h"
#include "RegisteredSettings.h"
#include "SanitaryScheme.h"
#include "SchemaData.h"
#include "SchemeServices.h"
#include "SymbolFiles.h"
#include "SymbolToolbars.h"
#include "modelcore/CatalogManager.h"
#include "modelcore/FrameworkManager.h"
#include "skinkit/Skin.h"
#include "ui/App.h"

namespace {
// The drawing's warnings show in the module's message box.
[[maybe_unused]] const bool schemeWarningsShown = [] {
  SetSchemeWarningSink([](const std::string& text) { ui::AfxMessageBox(text, 0x30); });
  return true;
}();

CApp*& SchemeAppPointer() {
  static CApp* app = nullptr;
  return app;
}
}  // namespace

CApp* getSchemeApp() {
  return SchemeAppPointer();
}

void setSchemeApp(CApp* app) {
  SchemeAppPointer() = app;
}

CApp::CApp(os::HINSTANCE instance) : MvkAppDbx("SchemeCad12", instance), vars_(new MARVEKVARS()) {
  setMarvekVars(vars_);
}

// The module never destroys its application object, so its settings service lives to the end of the
// process; an object made and destroyed elsewhere takes its service with it.
CApp::~CApp() {
  if (getMarvekVars() == vars_) setMarvekVars(nullptr);
  delete vars_;
}

std::string CApp::registryKey() const {
  const char* company = CRegUtil::getRegCompany();
  const char* application = CRegUtil::getRegApplikation();
  std::string key = std::string("Software\\") + (company && *company ? company : "Marvek GmbH") + "\\";
  if (application && *application) key += std::string(application) + "\\";
  return key + "Settings\\" + appName() + "\\";
}

int CApp::onAppStart() {
  SchemaData::InitSymbolTypeMap();
  GetSymbolFiles().Scan();
  RegisterSanitaryDrawing();
  RegisterHeatingDrawing();
  RegisterGasDrawing();
  return kRetOK;
}

int CApp::initApp() {
  if (MvkAppDbx::initApp() != kRetOK) return kRetError;
  Skinkit::SetUsingXPTheme(1);
  Skinkit::SetDrawRoundCorners(0);
  Skinkit::SetDrawGradientFill(1);
  mvkCatalogManager::getInstance()->init("desktop.info", "", {});
  const mvkModulePaths& paths = getModulePaths();
  // The folder three levels above the module file: the program folder for a module in a folder of
  // the CAD module folder.
  CLocalizer::instance().init((paths.parentFolder + "..").c_str());
  std::string lineTypes =
      CLocalizer::instance().GetLocalizedFile(paths.parentFolder + "User-standards/acadiso.lin", 1);
  mvkFrameworkManager::initialize(lineTypes);
  registerMemoryVariables(vars_);
  registerConfigVariables(vars_);
  return kRetOK;
}

// Damaged settings of the drawing are repaired here, so a drawing tells of them once: the next load
// finds the defaults.
int CApp::initDwg() {
  const std::vector<std::string> taken = initDrawingVariables(vars_);
  if (!taken.empty()) {
    std::string line =
        getLangText("Beschädigte Einstellungen der Zeichnung, die Vorgaben wurden übernommen: ");
    for (std::size_t i = 0; i < taken.size(); ++i) line += (i ? ", " : "") + taken[i];
    PostSchemeCheckLog(line);
  }
  readHeatingCatalogSettings();
  return kRetOK;
}

int CApp::preQuitMsg() {
  saveShownToolbars(GetSymbolToolbarWindows());
  return MvkAppDbx::preQuitMsg();
}

const char* CApp::commandGroupName() const {
  return getLangText("@CmdGrp@MARVEK-PLANUNG");
}

void CApp::detachFittingLayerWatcher(cad::Database* db) {
  detachFittingLayerReactor(db);
}

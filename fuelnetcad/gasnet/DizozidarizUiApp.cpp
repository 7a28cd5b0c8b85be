/*
 * Connects the gas module to the life of the application and of its drawings. registerServices and
 * initApp let the base class go first and stop when it fails, while the drawing hooks and
 * unRegisterServices do the gas work first and hand over to the base last. Opening and closing a
 * drawing act on the working database. The settings object belongs to the application object, and
 * other code reaches it through a global pointer.
 */
#include "DizozidarizUiApp.h"

#include "GasModulInit.h"
#include "GasModuleServices.h"
#include "GasNetContainer.h"
#include "GasTecListe.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetModel.h"
#include "NetObject.h"
#include "cad/ClassDictionary.h"
#include "cad/Database.h"
#include "cad/DocLock.h"
#include "modelcore/LayerParts.h"

#include <map>

namespace fuelnet {

namespace {

// Returned by reference so that the setter can write through it; being a local static, it is ready
// on first use and null until set.
DizozidarizUiApp*& gasAppPointer() {
  static DizozidarizUiApp* app = nullptr;
  return app;
}

constexpr const char* kGasMediumGroup = "MG_GAS";

}  // namespace

DizozidarizUiApp* getDizozidarizUiApp() {
  return gasAppPointer();
}

void setDizozidarizUiApp(DizozidarizUiApp* app) {
  gasAppPointer() = app;
}

DizozidarizUiApp::DizozidarizUiApp(os::HINSTANCE instance)
    : MvkAppDbx("FuelNetCad12", instance), vars_(std::make_unique<MARVEKVARS>()) {
  setMarvekVars(vars_.get());
}

// One made and destroyed elsewhere (a test) takes its settings service with it.
DizozidarizUiApp::~DizozidarizUiApp() {
  // vars_ is freed right after this body, so the global pointer must not keep its address; a
  // pointer that has since been set to another object is left alone.
  if (getMarvekVars() == vars_.get()) setMarvekVars(nullptr);
}

std::shared_ptr<const cad::RxClass> DizozidarizUiApp::isA() {
  static const std::shared_ptr<const cad::RxClass> descriptor = cad::findClass("DizozidarizUiApp");
  return descriptor;
}

int DizozidarizUiApp::initApp() {
  if (MvkAppDbx::initApp() != kRetOK) return kRetError;
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  // Added only when not found, so a repeated start does not enter the group twice.
  if (!groups.FindGroup(kGasMediumGroup, "", "")) {
    groups.AddGroup(kGasMediumGroup, getLangText("Rohrnetz Gas"), "G");
    groups.AddAttribute(kGasMediumGroup, "G", "Gasleitung", "GAS");
    groups.AddAttribute(kGasMediumGroup, "GR", "Gas Ringleitung", "GASR");
  }
  readSettingsBefore(vars_.get());
  readSettingsAfter(vars_.get());
  registerSettings(vars_.get());
  return kRetOK;
}

int DizozidarizUiApp::initDwg() {
  GetTecListe();
  mvkNetObject::registerRegApps();
  if (mvkNetApplication* application = mvkNetApplication::getInstance())
    application->openDrawing(cad::workingDatabase());
  return MvkAppDbx::initDwg();
}

// The drawing's network container, label and colour objects go with it.
int DizozidarizUiApp::exitDwg() {
  if (mvkNetApplication* application = mvkNetApplication::getInstance()) {
    cad::Database* db = cad::workingDatabase();
    cad::DocLock lock(db);
    application->closeDrawing(db);
  }
  return MvkAppDbx::exitDwg();
}

int DizozidarizUiApp::saveDwg() {
  if (mvkNetContainer* container = getNetContainer()) container->writeSettings();
  return MvkAppDbx::saveDwg();
}

int DizozidarizUiApp::registerServices() {
  if (int status = MvkAppDbx::registerServices(); status != kRetOK) return status;
  GasRegisterClasses();
  return kRetOK;
}

int DizozidarizUiApp::unRegisterServices() {
  CMediumGroups::GetInstance()->RemoveGroup(kGasMediumGroup);
  if (mvkNetApplication* application = mvkNetApplication::getInstance())
    for (cad::Database* db : application->getDatabases()) {
      cad::DocLock lock(db);
      application->closeDrawing(db);
    }
  // Comes after the loop, so the drawings are closed while the module's data still exist.
  GasModulDatenFreigeben();
  return MvkAppDbx::unRegisterServices();
}

std::string GasModulProfil::GetReportTitle() const {
  return getLangText("Marvek Dizozidariz");
}

GasModulProfil& getGasModulProfil() {
  static GasModulProfil profile;
  return profile;
}

unsigned gasDialogHelpId(unsigned templateId) {
  // Template -> help topic; the material page is the one page with a topic of its own so far.
  static const std::map<unsigned, unsigned> topics = {{30014, 9004}};
  const auto it = topics.find(templateId);
  // The topic goes into the upper 16 bits: template 30014 gives 9004 * 65536 = 590086144; a
  // template without a topic gives 0.
  return it == topics.end() ? 0 : it->second * 65536u;
}

}  // namespace fuelnet

/*
 * Carries the heating module from construction to unregistering. The constructor publishes the
 * settings object, initApp adds the medium groups, reads the settings and creates the module
 * services, and unRegisterServices releases the services and removes the groups before the base
 * class finishes. The application pointer is separate: construction does not set it, so
 * setHeatingCadApp must be called before the getter returns anything but null.
 */
#include "HeatingCadApp.h"

#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "cad/ClassDictionary.h"
#include "modelcore/LayerParts.h"

namespace {

HeatingCadApp*& HeatingCadAppPointer() {
  static HeatingCadApp* app = nullptr;
  return app;
}

struct HeatingMediumAttribute {
  const char *key, *display;
};
struct HeatingMediumGroup {
  const char *key, *display, *shortKey;
  HeatingMediumAttribute supply, ret;
};
constexpr HeatingMediumGroup kHeatingMediumGroups[] = {
    {"MG_HE", "Rohrnetz Heizung", "H", {"VL", "Vorlauf"}, {"RL", "Rücklauf"}},
    {"MG_KA", "Rohrnetz Kälte", "K", {"VLK", "Kälte Vorlauf"}, {"RLK", "Kälte Rücklauf"}},
};

}  // namespace

HeatingCadApp* getHeatingCadApp() {
  return HeatingCadAppPointer();
}

void setHeatingCadApp(HeatingCadApp* app) {
  HeatingCadAppPointer() = app;
}

// Only a plain pointer is published; vars_ keeps ownership.
HeatingCadApp::HeatingCadApp(os::HINSTANCE instance)
    : MvkAppDbx("HeatingCad12", instance), vars_(std::make_unique<MARVEKVARS>()) {
  setMarvekVars(vars_.get());
}

// The module keeps its application object to the end; one made and destroyed elsewhere takes its
// settings service with it.
HeatingCadApp::~HeatingCadApp() {
  // The comparison leaves the published settings alone when another application object has since
  // put its own in place.
  if (getMarvekVars() == vars_.get()) setMarvekVars(nullptr);
}

std::shared_ptr<const cad::RxClass> HeatingCadApp::isA() {
  static const std::shared_ptr<const cad::RxClass> descriptor = cad::findClass("HeatingCadApp");
  return descriptor;
}

int HeatingCadApp::initApp() {
  if (MvkAppDbx::initApp() != kRetOK) return kRetError;
  CMediumGroups& groups = *CMediumGroups::GetInstance();
  for (const HeatingMediumGroup& g : kHeatingMediumGroups) {
    // A group already present is skipped with its attributes, so a repeated call adds no
    // duplicates.
    if (groups.FindGroup(g.key, "", "")) continue;
    groups.AddGroup(g.key, getLangText(g.display), g.shortKey);
    for (const HeatingMediumAttribute& a : {g.supply, g.ret})
      groups.AddAttribute(g.key, a.key, a.display, a.key);
  }
  readSettingsAfter(vars_.get());
  readSettingsBefore(vars_.get());
  createModuleServices();
  return kRetOK;
}

int HeatingCadApp::initDwg() {
  // Only a state above kCaptured is lowered; an earlier state or a missing configuration is left
  // as it is.
  if (CHeizungConfig* config = getHeizungConfig(); config && config->calcState > CHeizungConfig::kCaptured)
    config->calcState = CHeizungConfig::kCaptured;
  return MvkAppDbx::initDwg();
}

int HeatingCadApp::saveDwg() {
  return MvkAppDbx::saveDwg();
}

int HeatingCadApp::registerServices() {
  if (int status = MvkAppDbx::registerServices(); status != kRetOK) return status;
  createModuleServices();
  return kRetOK;
}

int HeatingCadApp::unRegisterServices() {
  releaseModuleServices();
  removeMediumGroups();
  return MvkAppDbx::unRegisterServices();
}

void HeatingCadApp::removeMediumGroups() {
  for (const HeatingMediumGroup& g : kHeatingMediumGroups) CMediumGroups::GetInstance()->RemoveGroup(g.key);
}

#pragma once
// FuelNetCad's application object ("FuelNetCad12"): it registers the gas medium group and the gas
// network classes, sets up each drawing the host loads, and on unload drops every drawing's network
// container and releases the module's data. It owns the module's settings service. The module
// registers no CAD command.

#include "modelcore/AppDbx.h"

#include <memory>
#include <string>

class MARVEKVARS;
namespace cad {
class RxClass;
}

namespace fuelnet {

class DizozidarizUiApp : public MvkAppDbx {
 public:
  // Makes the module's settings service (the working drawing's, no callbacks) and makes it the one
  // the module's code reads.
  explicit DizozidarizUiApp(os::HINSTANCE instance);
  ~DizozidarizUiApp() override;
  DizozidarizUiApp(const DizozidarizUiApp&) = delete;
  DizozidarizUiApp& operator=(const DizozidarizUiApp&) = delete;

  // The run-time class "DizozidarizUiApp" of the class dictionary, looked up once.
  static std::shared_ptr<const cad::RxClass> isA();

  // The base (which registers the services); 3 when it fails. Then the medium group "MG_GAS" with
  // its two line attributes unless the group exists, and the module hooks; 0.
  int initApp() override;
  // The master data, the record names of the network objects and the drawing's network container
  // (which loads its settings); then the base.
  int initDwg() override;
  // The drawing's gas settings are stored; then the base.
  int saveDwg() override;
  int exitDwg() override;
  // The base; unless it failed, the gas network classes with their master data.
  int registerServices() override;
  // "MG_GAS" goes, every drawing's network container is dropped (under the drawing's lock), the
  // module's data are released; then the base.
  int unRegisterServices() override;

  // The module hooks around the settings: nothing in the gas module.
  void readSettingsBefore(MARVEKVARS*) {}
  void readSettingsAfter(MARVEKVARS*) {}
  void registerSettings(MARVEKVARS*) {}
  MARVEKVARS* vars() const { return vars_.get(); }

 private:
  std::unique_ptr<MARVEKVARS> vars_;
};

// The module's application object; null until the library entry made it.
DizozidarizUiApp* getDizozidarizUiApp();
void setDizozidarizUiApp(DizozidarizUiApp* app);

// The module's fixed keys and its title.
struct GasModulProfil {
  std::string manufacturerKey = "MARVEK";
  std::string catalogueId = "RN_USER";
  double factor = 1.0;
  std::string manufacturerName = "Marvek";
  // The translation of "Marvek Dizozidariz": the program name of the module's reports and messages.
  std::string GetReportTitle() const;
};
GasModulProfil& getGasModulProfil();

// The help context of a module dialog's template: its topic x 65536, 0 for a template not listed.
unsigned gasDialogHelpId(unsigned templateId);

}  // namespace fuelnet

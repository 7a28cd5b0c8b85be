#pragma once
// PotableCad's application object: it registers the medium group of drinking-water lines, gives every
// drawing the module's drawing settings, keeps the settings record from service set-up to tear-down and
// lowers a new drawing's calculation stage. The module registers no CAD command.

#include "modelcore/AppDbx.h"

#include <memory>
#include <string>

class MARVEKVARS;
namespace cad {
class RxClass;
}

class PotableCadApp : public MvkAppDbx {
 public:
  // Makes the module's settings service (no database, no callbacks).
  explicit PotableCadApp(os::HINSTANCE instance);
  ~PotableCadApp() override;

  // The run-time class "PotableCadApp" of the class dictionary, looked up once.
  static std::shared_ptr<const cad::RxClass> isA();

  // The base first (3 when it fails); then the medium group "MG_TW" unless it exists, the drawing
  // settings and the module's records.
  int initApp() override;
  // A drawing's stage is lowered to 1 when higher, then the base.
  int initDwg() override;
  int saveDwg();
  // The base; then the module's records unless the base failed.
  int registerServices() override;
  // The module's records go, the medium group is removed, then the base.
  int unRegisterServices() override;

  // The drawing settings every drawing gets (missing ones with their defaults).
  void readDrawingSettings(MARVEKVARS* vars);
  void removeMediumGroups();
  MARVEKVARS* vars() const { return vars_; }

 private:
  MARVEKVARS* vars_;
};

// The module's application object; null until the library entry made it.
PotableCadApp* getPotableCadApp();
void setPotableCadApp(PotableCadApp* app);

// The module's service set-up and tear-down: the settings record (with its defaults) and the
// extended-data application names the module's objects carry.
void createModuleRecords();
void releaseModuleRecords();

// The keys the module works under and its title.
class CModuleProfile {
 public:
  std::string stockListKey;
  std::string manufacturerKey;
  std::string userCatalogueKey;
  // The translation of "Marvek Trinkwasserberechnung".
  std::string GetReportTitle() const;
  void Fill();
};
CModuleProfile& getModuleProfile();

// A module dialog's help id from its template: topic x 65536; 26128 gives itself; 0 when not listed.
unsigned mapPotableDialogHelpId(unsigned templateId);

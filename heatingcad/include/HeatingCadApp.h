#pragma once
// HeatingCad's application object: it registers the medium groups of heating and cooling lines, makes
// the module's services, gives every drawing the module's drawing settings and invalidates the results
// of another drawing. The module registers no CAD command.

#include "modelcore/AppDbx.h"

#include <memory>
#include <string>

class MARVEKVARS;
namespace cad {
class RxClass;
}

class HeatingCadApp : public MvkAppDbx {
 public:
  // Makes the module's settings service (the working drawing's, no callbacks).
  explicit HeatingCadApp(os::HINSTANCE instance);
  ~HeatingCadApp() override;

  // The run-time class "HeatingCadApp" of the class dictionary, looked up once.
  static std::shared_ptr<const cad::RxClass> isA();

  // The base first (3 when it fails); then the groups "MG_HE" and "MG_KA" unless they exist, the
  // settings registrations and the module's services.
  int initApp() override;
  // A drawing's calculation state above 1 is lowered to 1, then the base.
  int initDwg() override;
  int saveDwg() override;
  // The base; then the module's services unless the base failed.
  int registerServices() override;
  // The services go, the medium groups are removed, then the base.
  int unRegisterServices() override;

  // The drawing settings every heating drawing holds, created with their defaults when missing.
  void readDrawingSettings(MARVEKVARS* vars);
  // The two settings registrations around it; they register nothing in this module.
  void readSettingsBefore(MARVEKVARS*) {}
  void readSettingsAfter(MARVEKVARS*) {}
  void removeMediumGroups();
  MARVEKVARS* vars() const { return vars_.get(); }

 private:
  std::unique_ptr<MARVEKVARS> vars_;
};

// The module's application object; null until the library entry made it.
HeatingCadApp* getHeatingCadApp();
void setHeatingCadApp(HeatingCadApp* app);

// The module's fixed data keys and its report title.
class CEditionProfile {
 public:
  std::string stockListKey = "MHEIZSTL";
  std::string manufacturerKey = "MARVEK";
  std::string userCatalogueKey = "RN_USER";
  // The translation of "Marvek Heizungsrohrnetz" (the module's own key is always "MARVEK").
  std::string GetReportTitle() const;
  // The keys to their values (the library entry activates the profile).
  void Activate();
};
CEditionProfile& getEditionProfile();

// The help id of a module dialog's template: its topic x 65536, 0 for a template not in the table.
unsigned getHeatingDialogHelpId(unsigned templateId);

// The module's version entries for the CAD platform.
struct AcadVersionInfo {
  // Writes drawing version 31 when given a place for it; maintenance release 8.
  static int getDwgVersion(int* version);
  static int releaseMinorVersion();
};

// The module-wide switch between the valve catalogue and the preselection data base.
#include "RegUtil.h"
#include "VentilDaten.h"

namespace {

struct ValveCatalogueModeState {
  bool on = true;
  bool read = false;
};

ValveCatalogueModeState& CatalogueModeState() {
  static ValveCatalogueModeState state;
  return state;
}

}  // namespace

bool getValveCatalogueMode() {
  return CatalogueModeState().on;
}

void readValveCatalogueMode() {
  ValveCatalogueModeState& state = CatalogueModeState();
  if (state.read) return;
  state.read = true;
  const char* company = CRegUtil::getRegCompany();
  std::string text;
  // Read without creating the key: a user without the value keeps the default.
  if (RegQueryValueW(os::HKEY_CURRENT_USER,
                     std::string("Software\\") + (company ? company : "Marvek") + "\\HeatingCad",
                     "ValveCatalogueMode", text))
    state.on = text != "0";
}

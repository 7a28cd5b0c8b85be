/*
 * Opens the valve preselection, either on the catalogue or on the valve database, depending on
 * getValveCatalogueMode. The catalogue way lets the dialog work on copies of the four stored
 * containers and writes them, the flags and the configuration back after OK. Both ways leave their
 * outcome in gHzPreselectionResult, which callers can read and then clear.
 */
#include "HzValvePreselection.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzArmaturAuswahlDlg.h"
#include "HzNetBauteil.h"
#include "HzValveReplace.h"
#include "MarvekVars.h"
#include "VentilDatenbank.h"
#include "VentilVorwahlDialog.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Cursor.h"

namespace {

int gHzPreselectionResult = 0;

void PreselectionNoValves() {
  hzUi().message(
      heating::hzLang(
          "Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten installieren."),
      os::MB_OK | os::MB_ICONINFORMATION);
}

// The four preselections by valve kind, with their settings keys.
struct PreselectionKind {
  heating::mvkArmaturenContainer& (*container)();
  const char* key;
  // Index into the dialog's containers and replaceExisting; it differs from the position in the
  // table below, where kind 2 comes first.
  int kind;
};
// In the order they are stored.
const PreselectionKind kPreselectionKinds[] = {{&heating::getVorwahlSTRV, "HEIZUNG_STRV", 2},
                                               {&heating::getVorwahlASTRV, "HEIZUNG_ASTRV", 3},
                                               {&heating::getVorwahlTHKV, "HEIZUNG_THKV", 0},
                                               {&heating::getVorwahlRLV, "HEIZUNG_RLV", 1}};

void PreselectionOnCatalogue(ui::CWnd* parent) {
  ui::CWaitCursor wait;
  heating::mvkArmaturenContainer& catalogue = heating::getArmaturenKatalog();
  // A failed load is reported, but the dialog opens all the same.
  if (catalogue.loadKataloge() <= 0) PreselectionNoValves();
  CHeizungConfig* config = getHeizungConfig();
  {
    heating::CArmaturAuswahlDlg dialog(parent);
    for (const PreselectionKind& p : kPreselectionKinds) dialog.containers[p.kind].copyFrom(p.container());
    if (config) {
      dialog.allValves = config->useAllValves;
      for (int kind = 0; kind < 4; ++kind)
        dialog.replaceExisting[kind] = *hzReplaceExistingFlag(*config, kind);
    }
    int stored = dialog.allValves;
    MARVEKVARS* vars = getMarvekVars();
    // A value stored in the variables takes precedence over the configuration; if none can be
    // read, the value set above stays.
    if (vars && vars->getInt("USE_ALLEVENTILE", &stored, kVarsDrawingFirst)) dialog.allValves = stored;
    // Set on this side too: the desktop takes the strand-valve settings back only after OK.
    gHzPreselectionResult = dialog.DoModal() == ui::IDOK ? 1 : 2;
    if (gHzPreselectionResult == 1) {
      // Loading has to come before copying, or it would overwrite the user's new selection, and
      // saving has to come after it.
      for (const PreselectionKind& p : kPreselectionKinds) p.container().loadFromSetting(p.key);
      for (const PreselectionKind& p : kPreselectionKinds) p.container().copyFrom(dialog.containers[p.kind]);
      for (const PreselectionKind& p : kPreselectionKinds) p.container().saveToSetting(p.key);
      if (config) {
        // A kind without a manufacturer has nothing to replace valves with, so its flag becomes 0
        // even if it was ticked.
        for (int kind = 0; kind < 4; ++kind)
          *hzReplaceExistingFlag(*config, kind) =
              dialog.containers[kind].hersteller.empty() ? 0 : dialog.replaceExisting[kind];
        config->useAllValves = dialog.allValves;
      }
      if (vars) vars->setInt("USE_ALLEVENTILE", &dialog.allValves, kVarsDrawingFirst);
      if (config) {
        config->saved = 0;
        // A state above kCaptured is taken back to it, while a lower one is not raised.
        if (config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
        config->Save();
      }
    }
  }
  // Runs after the inner block has ended, so the dialog is already destroyed when the catalogue is
  // emptied.
  catalogue.clear();
}

}  // namespace

void openValvePreselection(ui::CWnd* parent) {
  if (!parent) parent = ui::AfxGetMainWnd();
  if (getValveCatalogueMode()) {
    PreselectionOnCatalogue(parent);
    return;
  }
  VentilDatenbank* data = getHzVentilDatenbank();
  if (!data || !data->HasData()) PreselectionNoValves();
  CVentilVorwahlDialog dialog(parent);
  gHzPreselectionResult = static_cast<int>(dialog.DoModal());
  // This way resets the saved mark but does not call Save, unlike the catalogue way.
  if (gHzPreselectionResult == ui::IDOK)
    if (CHeizungConfig* config = getHeizungConfig()) config->saved = 0;
}

int getHzValvePreselectionResult() {
  return gHzPreselectionResult;
}

void clearHzValvePreselectionResult() {
  // Zero is also the starting value, so a reader can tell a new outcome from none.
  gHzPreselectionResult = 0;
}

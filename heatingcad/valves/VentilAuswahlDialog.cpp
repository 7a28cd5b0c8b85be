// The valve choice: the calculation subsystem's dialog over the loaded valves of a kind.
#include "HeatingModuleUi.h"
#include "HzNetBauteil.h"
#include "HzSubsystem12.h"
#include "VentilDatenbank.h"
#include "os/MessageBox.h"

int VentilDatenbank::AuswahlDialog(VentilDaten& record, int kind, ui::CWnd* parent) {
  bool loaded = false;
  for (int k = 0; k < 4; ++k)
    if ((kind == kVentilAlle || kind == k) && !lists_[k].empty()) loaded = true;
  if (!loaded) {
    hzUi().message(
        heating::hzLang(kind == kVentilStrangAuto ? "Keine automatischen Strangregulierventile geladen."
                                                  : "Keine Ventildaten geladen."),
        os::MB_OK | os::MB_ICONINFORMATION);
    return 2;
  }
  HzDialogServices* services = getHzDialogServices();
  if (!services || services->runVentilAuswahl(*this, record, kind, parent) != 1) return 2;
  FindVentil(record, kind);
  return 1;
}

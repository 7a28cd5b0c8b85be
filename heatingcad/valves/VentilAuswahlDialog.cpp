// The valve choice over the loaded valves of a kind: the windows' dialog on a working record.
#include "HeatingModuleUi.h"
#include "HzNetBauteil.h"
#include "VentilDatenbank.h"
#include "os/MessageBox.h"

#include <memory>

namespace {

HzVentilWahlDialog& VentilWahlDialogHook() {
  static HzVentilWahlDialog dialog = nullptr;
  return dialog;
}

// The message of a kind without loaded valves; null for a kind the choice does not know.
const char* VentilWahlEmptyText(int kind) {
  switch (kind) {
    case kVentilThermostat:
      return "Keine Heizkörperventile geladen.";
    case kVentilRuecklauf:
      return "Keine Rücklaufverschraubungen geladen.";
    case kVentilStrang:
      return "Keine Strangregulierventile geladen.";
    case kVentilStrangAuto:
      return "Keine automatischen Strangregulierventile geladen.";
    case kVentilAlle:
      return "Keine Ventildaten geladen.";
    default:
      return nullptr;
  }
}

}  // namespace

void setHzVentilWahlDialog(HzVentilWahlDialog dialog) {
  VentilWahlDialogHook() = dialog;
}

int VentilDatenbank::AutoAuswahl(VentilDaten* record, int kind, ui::CWnd* parent) {
  const char* emptyText = VentilWahlEmptyText(kind);
  if (!emptyText) return 2;
  bool loaded = false;
  for (int k = 0; k < 4; ++k)
    if ((kind == kVentilAlle || kind == k) && !lists_[k].empty()) loaded = true;
  if (!loaded) {
    hzUi().message(heating::hzLang(emptyText), os::MB_OK | os::MB_ICONINFORMATION);
    return 2;
  }
  // The working record lives while the dialog runs, also when it throws.
  auto working = std::make_unique<VentilDaten>();
  working->Clear();
  if (record) *working = *record;
  struct Running {
    VentilDaten*& held;
    ~Running() { held = nullptr; }
  } running{arbeitsDaten};
  arbeitsDaten = working.get();
  const HzVentilWahlDialog dialog = VentilWahlDialogHook();
  if (!dialog || dialog(*this, *working, kind, parent) != 1) return 2;
  if (working->manufacturer[0] != 0 || working->type[0] != 0) {
    if (FindVentil(*working, kind) != kVentilGefunden) return 2;
  }
  if (record) *record = *working;
  return 1;
}

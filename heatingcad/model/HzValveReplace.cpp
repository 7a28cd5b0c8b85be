// The replace-existing switches of the valve preselections and the reset of the captured valves.
#include "HzValveReplace.h"

#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzDifferenzdruckregler.h"
#include "HzNetBauteil.h"
#include "HzStrangventil.h"
#include "HzWaermeverbraucher.h"
#include "NetCapture.h"
#include "os/MessageBox.h"

// Switches one of four replace-existing flags in the configuration and, once the user confirms,
// clears the matching valves of the captured network. The same kind, 0 to 3, selects the flag in
// hzReplaceExistingFlag and the component type in hzResetCapturedValves, so a new kind needs a
// branch in both. hzSwitchReplaceExisting returns whether the tick may stay.
int32_t* hzReplaceExistingFlag(CHeizungConfig& config, int kind) {
  switch (kind) {
    case 0:
      return &config.thkvAll;
    case 1:
      return &config.rlvAll;
    case 2:
      return &config.strvAll;
    case 3:
      return &config.astrvAll;
    default:
      return nullptr;
  }
}

void hzResetCapturedValves(int kind) {
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture) return;
  for (mvkNetComponent* part = capture->getFirst(); part; part = capture->getNext()) {
    if (auto* consumer = dynamic_cast<heating::Waermeverbraucher*>(part)) {
      if (kind == 0) consumer->resetThermostaticValve(true);
      if (kind == 1) consumer->resetReturnFitting(true);
    } else if (auto* valve = dynamic_cast<heating::Strangventil*>(part)) {
      if (kind == 2) valve->resetValve(true);
    } else if (auto* controller = dynamic_cast<heating::Differenzdruckregler*>(part)) {
      if (kind == 3) controller->resetValve(true);
    }
  }
}

bool hzSwitchReplaceExisting(int kind, bool ticked) {
  CHeizungConfig* config = getHeizungConfig();
  int32_t* flag = config ? hzReplaceExistingFlag(*config, kind) : nullptr;
  if (!flag) return false;
  const int32_t before = *flag;
  bool keep = false;
  if (!ticked) {
    *flag = 0;
  } else if (config->calcState < CHeizungConfig::kCaptured) {
    hzUi().message(
        heating::hzLang("Vorhandene Ventile können nur bei bereits erfaßtem Netz zurückgesetzt werden !"),
        os::MB_OK | os::MB_ICONINFORMATION);
    *flag = 0;
  } else if (*flag == 1) {
    // A flag already at 1 keeps its tick without a second question or a second reset.
    keep = true;
  } else if (hzUi().message(hzUi().moduleString(15206), os::MB_YESNO | os::MB_ICONQUESTION) == os::IDYES) {
    *flag = 1;
    hzResetCapturedValves(kind);
    keep = true;
  } else {
    *flag = 0;
  }
  // Compared with the value on entry, so a refused tick over a flag of 0 does not mark the
  // configuration as unsaved.
  if (*flag != before) config->saved = 0;
  return keep;
}

/*
 * Switches the colouring of pipes by system on or off through a network hook, which needs a
 * captured network and a locked document; the drawing is redrawn even if the lock fails.
 */
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeatingWindows.h"
#include "MainWnd.h"
#include "ModulePaths.h"
#include "cad/Database.h"
#include "cad/DocLock.h"
#include "os/MessageBox.h"

namespace {
// The module's text: colouring by system needs a calculated network.
constexpr unsigned kHzNoNetworkToColourText = 15213;
}  // namespace

void applyPipeSystemColours(bool bySystem) {
  const HzNetworkHooks& hooks = getHzNetworkHooks();
  if (!isHzNetworkCaptured() || !hooks.setPipeColours) {
    // Switching off without a network is silent, only switching on is answered.
    if (bySystem) hzUi().message(hzUi().moduleString(kHzNoNetworkToColourText), os::MB_ICONINFORMATION);
    return;
  }
  cad::DocLock lock(cad::workingDatabase());
  if (lock.lockStatus() == cad::eOk) hooks.setPipeColours(bySystem);
  redrawDrawing();
  if (bySystem) waitForReturn();
}

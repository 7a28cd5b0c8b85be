/*
 * Hands out the one shared desktop shell, built on first use.
 */
#include "Desktop.h"

namespace dirur {

CDesktopShell& GetDesktopShell() {
  static CDesktopShell shell;
  return shell;
}

}  // namespace dirur

#pragma once
// The windows test program runs as the installed module does: with the module's windows installed at
// its start (PotableWindowsEnvironment.cpp). A test that changes what they installed puts them back.

#include "Config1988.h"
#include "PotableWindows.h"

// The module's commands and windows as its start-up leaves them.
inline void restorePotableWindows() {
  getPotableCommands() = PotableCommands{};
  installPotableWindows();
}

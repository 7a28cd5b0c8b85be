#pragma once
// The installed module (PotableCad_2k3x32.so) loaded as the host loads it: the common library's
// language started, the module's entry started and its language module opened.

#include "../../../cadframework/tests/InstalledModuleEntry.h"
#include "PotableCadApp.h"

struct InstalledPotableModule : InstalledModuleEntry {
  void start() { InstalledModuleEntry::start(POTABLECAD_MODULE); }
};

#pragma once
// The module's master data and settings for a capture, without a test framework (tests and
// benchmarks): one catalogue file "1988" in the support folder of a temporary module folder; stop
// restores the module paths and the configuration.

#include "../../platform/os/tests/TestSupport.h"
#include "BauteilStammdaten.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "NetObject.h"
#include "modelcore/CatalogManager.h"

#include <string>

class CaptureModuleSetup {
 protected:
  // The records of the catalogue file "1988".
  void startCaptureModule(const std::string& records) {
    setNetMediumKey("TW");
    mvkNetObject::registerRegApps();
    savedPaths_ = getModulePaths();
    savedConfig_ = getC1988Config();
    mvkCatalogManager::getInstance()->close();
    getModulePaths().initFromPath(dir_ / "Cad/Rohrnetz Trinkwasser/PotableCad_2k3x32.so");
    ostest::Touch(getModulePaths().supportFolder + "1988.tec", records);
    setMarvekVars(&vars_);
  }
  void stopCaptureModule() {
    setMarvekVars(nullptr);
    getC1988Config() = savedConfig_;
    getModulePaths() = savedPaths_;
    mvkCatalogManager::getInstance()->close();
  }

  ostest::TempDir dir_{"capture"};
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", dir_.path().c_str()};
  mvkModulePaths savedPaths_;
  C1988Config savedConfig_;
  MARVEKVARS vars_;
  BauteilStammdatenManager store_;
};

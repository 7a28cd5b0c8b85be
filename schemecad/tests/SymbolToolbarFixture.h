#pragma once
// The module installed in the test's folder, its tool-bar files read by the module's registry in
// master mode (read again at every reload).

#include "MarvekLib.h"
#include "ModulePaths.h"
#include "SchemeFixture.h"

namespace schemetest {

class SymbolToolbarModuleTest : public SchemeSettingsTest {
 protected:
  void SetUp() override {
    SchemeSettingsTest::SetUp();
    initLanguage(0, "de");
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(dir_ / "Programs/Cad/Schema/SchemeCad_2k3x32.so");
    int master = 1;
    vars_->addInt("MCDB_MASTERMODE", &master, kVarsMemory);
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    SchemeSettingsTest::TearDown();
  }

  mvkModulePaths savedPaths_;
};

}  // namespace schemetest

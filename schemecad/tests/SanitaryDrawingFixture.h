#pragma once
// A drinking-water drawing test: the module's net entry registered as at its start, and the module's
// sanitary tool-bar (its "Generator_S.inf" and blocks) copied into the test's folder, where a test may
// extend it before loading it.

#include "ModulePaths.h"
#include "SanitaryScheme.h"
#include "SchemeDrawingFixture.h"

#include <filesystem>
#include <string>

namespace schemetest {

class SanitaryDrawingTest : public SchemeDrawingTest {
 protected:
  void SetUp() override {
    SchemeDrawingTest::SetUp();
    RegisterSanitaryDrawing();
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(SCHEMECAD_MODULE);
    const std::string support = dir_ / "Support/";
    toolbar_ = support + "Symbol Toolbars/Sanitaer";
    std::filesystem::create_directories(support + "Symbol Toolbars");
    std::filesystem::copy(getModulePaths().supportFolder + "Symbol Toolbars/Sanitaer", toolbar_,
                          std::filesystem::copy_options::recursive);
    getModulePaths().supportFolder = support;
  }
  void TearDown() override {
    getModulePaths() = savedPaths_;
    ResetSanitaryDrawState();
    SchemeDrawingTest::TearDown();
  }

  std::string toolbar_;  // the copied tool-bar folder, without a closing slash
  mvkModulePaths savedPaths_;
};

}  // namespace schemetest

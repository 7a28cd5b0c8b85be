#pragma once
// A network CAD module installed and started as the desktop starts it: a registry of its own (other
// test programs write the shared one meanwhile), the user's display language set to German, the
// common library's and the module's languages started, the module's entry started on a working
// drawing, the catalogues opened as the host opens them. The module's path and its drawing come from
// the test.

#include "../../platform/os/tests/TestSupport.h"
#include "InstalledModuleEntry.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

class InstalledCadModule : public ::testing::Test {
 protected:
  // The module's path, the drawing's path and the prefix of the test's own folder.
  InstalledCadModule(std::string module, std::string drawing, const char* folder)
      : module_path_(std::move(module)),
        drawing_(std::move(drawing)),
        folder_(folder),
        registry_("MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()) {}

  void SetUp() override {
    // The display language the installation records for the user.
    savedLanguage_ = os::RegGetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang");
    os::RegSetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang", os::RegValue::Text("de"));
    module_.start(module_path_.c_str());
    if (HasFatalFailure()) return;
    ASSERT_EQ(db_.readDxfFile(drawing_), cad::eOk);
    cad::setWorkingDatabase(&db_);
    drawingOpened();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  }
  void TearDown() override {
    module_.unload();
    mvkCatalogManager::getInstance()->close();
    cad::setWorkingDatabase(nullptr);
    if (savedLanguage_)
      os::RegSetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang", *savedLanguage_);
    else
      os::RegDeleteValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang");
  }
  // What the test's module is told once the working drawing is open, before the catalogues open.
  virtual void drawingOpened() {}

  // The drawing's first block reference of a block whose name starts so.
  cad::ObjectId referenceOf(const std::string& prefix) {
    cad::ObjectPointer<cad::BlockTableRecord> space(db_.modelSpaceId(), cad::OpenMode::kForRead);
    for (cad::ObjectId id : space->entityIds()) {
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForRead);
      if (!ref) continue;
      cad::ObjectPointer<cad::BlockTableRecord> block(ref->blockTableRecord(), cad::OpenMode::kForRead);
      if (block && block->getName().rfind(prefix, 0) == 0) return id;
    }
    return {};
  }

  static constexpr const char* kLanguageKey = "Software\\Marvek GmbH\\Env";
  std::string module_path_;
  std::string drawing_;
  ostest::TempDir folder_;
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR};
  ostest::EnvVar registry_;
  std::optional<os::RegValue> savedLanguage_;
  InstalledModuleEntry module_;
  cad::Database db_;
  os::RecordingMessageBoxHost boxes_;
};

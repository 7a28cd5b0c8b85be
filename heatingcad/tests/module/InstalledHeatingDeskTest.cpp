// The installed module as the desktop heating module reaches it: linked against the module alone (its
// exports object's headers), loaded with its language module, its one object taken by name and cast.
#include "../../../platform/os/tests/TestSupport.h"
#include "VxHeatingDesk.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

class InstalledHeatingDesk : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MVK_PROGRAM_FILES_COMMON", MVK_COMMON_DIR, 1);
    // The display language the installation records for the user.
    savedLanguage_ = os::RegGetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang");
    os::RegSetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang", os::RegValue::Text("de"));
    auto common = reinterpret_cast<void (*)(int, const char*)>(
        os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "initLanguage"));
    ASSERT_TRUE(common);
    common(0, "de");
    module_ = os::LoadLibrary(HEATINGCAD_MODULE);
    ASSERT_TRUE(module_);
    entry_ = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module_, "acrxEntryPoint"));
    exports_ = reinterpret_cast<CVxRnModuleExports* (*)()>(os::GetProcAddress(module_, "GetImplPtr"));
    auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module_, "initLanguage"));
    ASSERT_TRUE(entry_ && exports_ && language);
    ASSERT_EQ(entry_(MvkAppDbx::kInitAppMsg, nullptr), 0);
    language(0, "de");
    ASSERT_EQ(db_.readDxfFile(std::string(MVK_TEST_DATA_DIR) + "/SchemeRadiators.dxf"), cad::eOk);
    cad::setWorkingDatabase(&db_);
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));  // as the host does
  }
  void TearDown() override {
    if (entry_) {
      EXPECT_EQ(entry_(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
    mvkCatalogManager::getInstance()->close();
    cad::setWorkingDatabase(nullptr);
    unsetenv("MVK_PROGRAM_FILES_COMMON");
    if (savedLanguage_)
      os::RegSetValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang", *savedLanguage_);
    else
      os::RegDeleteValue(os::HKEY_CURRENT_USER, kLanguageKey, "Lang");
  }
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
  // A registry of its own: other test programs write the shared one while this one runs.
  ostest::TempDir folder_{"heatingdesk"};
  ostest::EnvVar registry_{"MVK_REGISTRY_DIR", (folder_.path() + "/registry").c_str()};
  std::optional<os::RegValue> savedLanguage_;
  os::HMODULE module_ = nullptr;
  int (*entry_)(int, void*) = nullptr;
  CVxRnModuleExports* (*exports_)() = nullptr;
  cad::Database db_;
  os::RecordingMessageBoxHost boxes_;
};

TEST_F(InstalledHeatingDesk, TheDesktopTakesTheOneObjectAndWorksOnTheDrawing) {
  CVxRnModuleExports* kept = exports_();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(exports_(), kept);
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(kept);
  ASSERT_NE(desk, nullptr);
  EXPECT_EQ(CVxHeatingDesk::GetImplPtr(), desk);

  // The installation's user catalogue serves heating pipes: the manufacturer data load.
  EXPECT_TRUE(desk->ReloadSettings());
  EXPECT_TRUE(boxes_.boxes.empty());
  cad::ObjectPointer<cad::SymbolTable> applications(db_.regAppTableId(), cad::OpenMode::kForRead);
  for (const char* name : {"Marvek", "LSE", "MVK_HEIZUNG_BT"}) EXPECT_TRUE(applications->has(name)) << name;
  applications.close();

  desk->SetCalcSettings("1:0:0,5");
  const cad::ObjectId boiler = referenceOf("H_KESSEL");
  ASSERT_FALSE(boiler.isNull());
  EXPECT_EQ(desk->SaveKessel(boiler, 70, 55), 1);
  cad::ObjectId radiator = referenceOf("V_HK_");
  ASSERT_FALSE(radiator.isNull());
  EXPECT_EQ(desk->WriteComponentData(&radiator, "Hersteller:Typ:Ausführung", ""), 1);
  EXPECT_EQ(desk->SaveKessel(radiator, 70, 55), 0);
}

// The desktop's calculation of the fixture drawing through the module's own commands: a clean run
// on the installation's catalogues, nothing for the check log.
TEST_F(InstalledHeatingDesk, TheDesktopCalculatesTheFixtureDrawing) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(exports_());
  ASSERT_NE(desk, nullptr);
  ui::ScriptedHost host;
  ASSERT_TRUE(desk->ReloadSettings());
  desk->SetCalcSettings("1:1:0,5:3:150:0:0:0,8:0:25000:0");
  desk->Calculate();
  EXPECT_EQ(desk->calculated, 1);
  EXPECT_EQ(desk->reports.GetSize(), 0);
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
  desk->ClearReports();
}

// EditCalcSettings opens the module's configuration dialog; the text comes back changed only when the
// user changed a value.
TEST_F(InstalledHeatingDesk, EditCalcSettingsHandsBackWhatTheDialogChanged) {
  CVxHeatingDesk* desk = dynamic_cast<CVxHeatingDesk*>(exports_());
  ASSERT_NE(desk, nullptr);
  ASSERT_TRUE(desk->ReloadSettings());
  const std::string stored = "1:1:0.5:3:150:0:0:0.8:0:25000:0";
  struct Case {
    const char* dpMaxRadiatorValve;  // typed into the dialog, or left as it is
    const char* expected;
  };
  for (const Case& c :
       {Case{nullptr, "1:1:0.5:3:150:0:0:0.8:0:25000:0"}, Case{"20000", "1:1:0.5:3:150:0:0:0.8:0:20000:0"}}) {
    ui::ScriptedHost host;
    host.Then([&c](ui::HWND d) {
      if (c.dpMaxRadiatorValve) ui::SetWindowText(ui::GetDlgItem(d, 1384), c.dpMaxRadiatorValve);
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    });
    std::string settings = stored;
    desk->EditCalcSettings(settings);
    EXPECT_EQ(host.modalCaptions, std::vector<std::string>{"Einstellungen Heizung"});
    EXPECT_EQ(settings, c.expected);
  }
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
}

}  // namespace

// The installed module as the desktop heating module reaches it: linked against the module alone (its
// exports object's headers), loaded with its language module, its one object taken by name and cast.
#include "VxHeatingDesk.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "modelcore/AppDbx.h"
#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "os/Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class InstalledHeatingDesk : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MVK_PROGRAM_FILES_COMMON", MVK_DATA_DIR "/Common Files", 1);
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

  // The shipped data hold no heating catalogue: the settings are there, the manufacturer data not.
  EXPECT_FALSE(desk->ReloadSettings());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text.rfind("Es sind keine Herstellerdaten für Heizung installiert.", 0), 0u);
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

}  // namespace

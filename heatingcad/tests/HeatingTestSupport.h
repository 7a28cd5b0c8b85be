#pragma once
// The heating module as its tests set it up: the application object started on a working drawing of
// the test, its engine's user interface recorded and answered by the test, the module's folders in a
// folder of the test; all of it put back when the test ends.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/os/tests/TestSupport.h"
#include "HeatingCadApp.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "MarvekVars.h"
#include "MatRecordList.h"
#include "ModulePaths.h"
#include "PrintInfoRegistry.h"
#include "modelcore/CatalogManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The engine's user interface as a test sees it: every message, wait step and file question.
class RecordingUi : public HzModuleUi {
 public:
  struct Record {
    std::vector<std::pair<std::string, unsigned>> messages;
    std::vector<std::pair<std::string, int>> waitSteps;  // the text shown and each progress set
    int waitShown = 0, waitHidden = 0, cursorDepth = 0, cursorMost = 0;
    std::vector<std::string> fileQuestions;  // "<extension>|<name>|<filter>"
    std::string fileAnswer;                  // empty: the dialog is cancelled
    std::map<unsigned, std::string> strings;
    std::vector<std::string> commandLines;
    std::vector<unsigned> informations;
    // The connection dialog: what it was shown, and the keys it answers (none: cancelled).
    std::vector<HzConnectionRow> connectionRows;
    bool perConnection = false;
    std::vector<std::string> chosenKeys;
  };
  explicit RecordingUi(Record& record) : r_(record) {}
  int message(const std::string& text, unsigned type) override {
    r_.messages.emplace_back(text, type);
    return 1;
  }
  std::string moduleString(unsigned id) override {
    auto it = r_.strings.find(id);
    return it == r_.strings.end() ? std::string() : it->second;
  }
  void showWait(const std::string& text) override {
    ++r_.waitShown;
    text_ = text;
  }
  void setWaitProgress(int percent) override { r_.waitSteps.emplace_back(text_, percent); }
  void hideWait() override { ++r_.waitHidden; }
  void beginWaitCursor() override { r_.cursorMost = std::max(r_.cursorMost, ++r_.cursorDepth); }
  void endWaitCursor() override { --r_.cursorDepth; }
  bool chooseFileToOpen(const std::string& extension, const std::string& name, const std::string& filter,
                        std::string& chosen) override {
    r_.fileQuestions.push_back(extension + "|" + name + "|" + filter);
    chosen = r_.fileAnswer;
    return !chosen.empty();
  }
  void commandLine(const std::string& text) override { r_.commandLines.push_back(text); }
  int showInformation(unsigned templateId, ui::CWnd*) override {
    r_.informations.push_back(templateId);
    return 1;
  }
  int chooseConnections(const std::string&, std::vector<HzConnectionRow>& rows, bool perConnection,
                        ui::CWnd*) override {
    r_.connectionRows = rows;
    r_.perConnection = perConnection;
    if (r_.chosenKeys.empty()) return 2;
    for (size_t i = 0; i < rows.size() && i < r_.chosenKeys.size(); ++i) rows[i].key = r_.chosenKeys[i];
    return 1;
  }

 private:
  Record& r_;
  std::string text_;
};

// The module started on the test's drawing, its folders below the test's folder:
// <dir>/Programs/Cad/Rohrnetz Heizung/ the module, <dir>/Programs/Cad/User-Standards/ and Support/ its
// parent's, <dir>/common the shared files.
class HeatingModuleTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    savedPaths_ = getModulePaths();
    getModulePaths().initFromPath(module_ + "HeatingCad_2k3x32.so");
    std::filesystem::create_directories(module_ + "Support");
    std::filesystem::create_directories(cad_ + "User-Standards/Calculation");
    std::filesystem::create_directories(cad_ + "Support");
    savedUi_ = setHzModuleUi(std::make_unique<RecordingUi>(ui));
    savedFormats_ = CPrintInfoRegistry::GetInstance().allExportFormats;
    app_ = std::make_unique<HeatingCadApp>(nullptr);
    ASSERT_EQ(app_->initApp(), MvkAppDbx::kRetOK);
  }
  void TearDown() override {
    setHzNetworkHooks({});
    app_->unRegisterServices();
    app_.reset();
    CPrintInfoRegistry& registry = CPrintInfoRegistry::GetInstance();
    for (const char* application : {"Heizung_Kaelte", "Protokolle", "Material"}) {
      registry.RemoveAppInfo(application);
      CPrintInfoRegistry::POSITION at = 0;
      while (PRINTINFO_DATA* entry = registry.GetFirstPrintInfo(at, application)) {
        if (entry->appName != application) break;
        registry.RemovePrintInfo(entry->appName, entry->reportName);
      }
    }
    registry.allExportFormats = savedFormats_;
    setHzModuleUi(std::move(savedUi_));
    getModulePaths() = savedPaths_;
    CadTestDrawing::TearDown();
  }
  MARVEKVARS& vars() { return *app_->vars(); }
  // The medium file of water as the installation ships it, at a path below the test's folder.
  void installWater(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Calculation/Wasser.mdd",
                               path, std::filesystem::copy_options::overwrite_existing);
  }

  ostest::TempDir dir_{"heatingcad"};
  const std::string cad_ = dir_ / "Programs/Cad/";
  const std::string module_ = cad_ + "Rohrnetz Heizung/";
  RecordingUi::Record ui;
  std::unique_ptr<HeatingCadApp> app_;

 private:
  mvkModulePaths savedPaths_;
  std::unique_ptr<HzModuleUi> savedUi_;
  std::string savedFormats_;
};

// The module with an installation below the test's folder: the shared files ("common": the catalogue
// list, pipe tables), the medium file of water where the module looks first, and, once installed, the
// user catalogue of the heating module.
class HeatingDataTest : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    installWater(cad_ + "User-Standards/Calculation/Wasser.mdd");
  }
  void TearDown() override {
    HeatingModuleTest::TearDown();
    mvkCatalogManager::getInstance()->close();
    MatReleaseAll();
  }
  // The user catalogue for the kinds, and the pipe series of a table file when one is given.
  // With a valve file (its lines, UTF-8) also the heating valve catalogue holding it.
  void installCatalogue(const std::string& kinds = "RS_HZ", const std::string& pipeTable = {},
                        const std::string& valveFile = {}) {
    std::string valves;
    if (!valveFile.empty()) {
      ostest::Touch(common_ / "Marvek/Ventile/MMD/Ventile.pvf", "\xef\xbb\xbf" + valveFile);
      valves =
          "[KATALOG]\nID:HZ_VENTILE\nNAME:Heizungsventile\nPFAD:Ventile\nARTEN:PVF:PVF_HZ\nPVFFile_HZ:MMD/"
          "Ventile.pvf\n[ENDE_KATALOG]\n";
    }
    ostest::Touch(common_ / "Marvek/desktop.info",
                  "[DESKTOP_INFO]\n[KATALOG]\nID:RN_USER\nPFAD:Benutzer\nARTEN:" + kinds +
                      "\nMMD:Benutzer.mmd\n[ENDE_KATALOG]\n" + valves + "[ENDE_DESKTOP_INFO]\n");
    ASSERT_GE(MatCreateRecord("USER", "Benutzer", nullptr), 0);
    ostest::Touch(common_ / "Marvek/Benutzer/Benutzer.mmd", "MMD3USER");
    if (!pipeTable.empty()) ostest::Touch(common_ / "Marvek/Rohrtabellen/Heizung.rtb", pipeTable);
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  }

  ostest::TempDir common_{"heatingcad-common"};
  ostest::EnvVar commonVar_{"MVK_PROGRAM_FILES_COMMON", common_.path().c_str()};
};

#pragma once
// A captured network built directly in the model for the printouts' tests: components with their
// calculation values, segments owned by the supply collector, supply flow paths, and the report trees
// read back by value name.

#include "../../platform/gfx/tests/TestSupport.h"
#include "Config1988.h"
#include "ModuleObjects.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"
#include "PotableReports.h"
#include "PrintEngine.h"
#include "PrintEngineHolder.h"
#include "ReportData.h"
#include "UmgebungDaten.h"
#include "gfx/DC.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class PotableReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedConfig_ = getC1988Config();
    savedPaths_ = getModulePaths();
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.calcLevel = C1988Config::kSized;
    config.pressureUnit = 0;  // Pa: values read as they are set
    config.usageUnits.removeAll();
    config.strangNames.clear();
    setNetContainer(std::make_unique<mvkNetContainer>());
    network_ = getNetContainer();
    network_->createSupplyList(std::make_unique<mvkNetFliessweg>());
    setAmbientMediumKey("DIN1988");
    clearAmbientLists();
  }
  void TearDown() override {
    int count = 0;
    const char* const* names = potableReportTreeNames(count);
    for (int i = 0; i < count; ++i) getPotableReportTree(names[i])->cleanUp();
    setNetContainer(nullptr);
    clearAmbientLists();
    chartPrintFlag() = 0;
    getC1988Config() = savedConfig_;
    getModulePaths() = savedPaths_;
  }

  // The installed layouts in a module folder of the test's own.
  void installLayouts() {
    getModulePaths().initFromPath(folder_.path() + "/PotableCad_2k3x32.so");
    const std::string layouts = getModulePaths().userStandardsFolder + "PrintLayouts";
    std::filesystem::create_directories(layouts);
    std::filesystem::copy(
        std::string(MVK_PROGRAM_DIR) + "/Cad/Rohrnetz Trinkwasser/User-Standards/PrintLayouts", layouts,
        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }

  NetTestBauteil* part(uint16_t type, const std::string& name = "Bauteil") {
    parts_.push_back(std::make_unique<NetTestBauteil>(type, std::string(), nullptr, name));
    return parts_.back().get();
  }
  // A segment of the supply collector with its number, medium and length (one pipe of that length).
  mvkNetTeilstrecke* segment(int32_t number, std::vector<mvkNetBauteil*> components = {}, float length = 0,
                             uint16_t medium = 1) {
    if (length > 0 || components.empty()) {
      NetTestBauteil* pipe = part(kTwRohr, "Rohr");
      pipe->length = length;
      components.insert(components.begin(), pipe);
    }
    mvkNetTeilstrecke* made = network_->firstFliessweg()->createTeilstrecke(components);
    made->number = number;
    made->calcRecord.mediumFlags = medium;
    return made;
  }
  // A supply flow path of the segments ending at the component.
  mvkNetFliessweg* path(int32_t number, const std::vector<mvkNetTeilstrecke*>& segments, mvkNetBauteil* end,
                        uint16_t medium = 1) {
    auto made = std::make_unique<mvkNetFliessweg>();
    made->number = number;
    made->teilstrecken = segments;
    made->endBauteil = end;
    made->calcRecord.mediumFlags = medium;
    for (const mvkNetTeilstrecke* s : segments) made->length += s->getLength();
    mvkNetFliessweg* raw = made.release();
    network_->addFliessweg(raw);
    return raw;
  }

  // Lays the entry out on a new PDF and draws its pages, as the print view does: the page count, 0 when
  // the fill fails.
  static int printEntryToPdf(const PotableReportEntry& entry, const std::string& pdf) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreatePdf(pdf);
    ui::CPrintInfo info;
    info.offsetPage = 0;
    int pages = 0;
    const bool filled = entry.fill(dc.get(), &info, nullptr, &pages);
    if (filled && pages > 0) {
      dc->StartDoc("Bericht");
      for (int page = 1; page <= pages; ++page) {
        dc->StartPage();
        renderPotableReport(entry.getEngine(), dc.get(), page, page);
        dc->EndPage();
      }
      dc->EndDoc();
    }
    entry.getEngine()->SetEngineDC(nullptr);
    return filled ? pages : 0;
  }

  // The whole file as written, empty when it cannot be read.
  static std::string readWritten(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    return written.str();
  }

  static CDataTree& tree(const char* name) { return *getPotableReportTree(name); }
  // The node at the path of child indices below the tree.
  static const CDataTree* node(const char* name, std::initializer_list<size_t> at) {
    const CDataTree* current = &tree(name);
    for (size_t i : at) {
      if (i >= current->GetChildren().size()) return nullptr;
      current = current->GetChildren()[i].get();
    }
    return current;
  }
  static bool has(const CDataTree* n, const std::string& name) {
    if (!n) return false;
    for (const VARIABLE& v : n->GetValues())
      if (v.name == name) return true;
    return false;
  }
  static std::string value(const CDataTree* n, const std::string& name) {
    return n ? lookupValue(*n, name) : std::string("<no node>");
  }
  static std::vector<std::string> names(const CDataTree* n) {
    std::vector<std::string> out;
    if (n)
      for (const VARIABLE& v : n->GetValues()) out.push_back(v.name);
    return out;
  }

  mvkNetContainer* network_ = nullptr;
  std::vector<std::unique_ptr<NetTestBauteil>> parts_;
  C1988Config savedConfig_;
  mvkModulePaths savedPaths_;
  ostest::TempDir folder_{"potablereports"};
};

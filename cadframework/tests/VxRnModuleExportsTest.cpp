#include "ExportsTestModule.h"
#include "VxRnModuleExports.h"

#include "PrintInfoRegistry.h"
#include "pipetables/PipeTables.h"
#include "ui/PrintInfo.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

template <class T, class M>
std::ptrdiff_t ExportsOffset(const T& object, const M& member) {
  return reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&object);
}

TEST(ModuleExportsLayout, FieldOrderAndSizesAreLocked) {
  // The desktop module reads these fields directly; a change here breaks it.
  VxRnModule::tReport report;
  EXPECT_EQ(ExportsOffset(report, report.kind), 0);
  EXPECT_EQ(ExportsOffset(report, report.text), 8);
  EXPECT_EQ(ExportsOffset(report, report.objectId), 40);
  EXPECT_EQ(ExportsOffset(report, report.extraIds), 48);
  EXPECT_EQ(ExportsOffset(report, report.extraAllocated), 56);
  EXPECT_EQ(ExportsOffset(report, report.extraCount), 60);
  EXPECT_EQ(ExportsOffset(report, report.extraGrowBy), 64);
  EXPECT_EQ(sizeof(VxRnModule::tReport), 72u);
  EXPECT_EQ(report.extraGrowBy, 8);
  EXPECT_EQ(sizeof(CArrayEx<VxRnModule::tReport>), 32u);

  ExportsTestModule module;
  const CVxRnModuleExports& exports = module;
  EXPECT_EQ(ExportsOffset(exports, exports.pageCount), 8);
  EXPECT_EQ(ExportsOffset(exports, exports.calculated), 12);
  EXPECT_EQ(ExportsOffset(exports, exports.reports), 16);
  EXPECT_EQ(ExportsOffset(exports, exports.engines), 48);
  EXPECT_EQ(sizeof(CVxRnModuleExports), 96u);
  EXPECT_EQ(exports.pageCount, 0);
  EXPECT_EQ(exports.calculated, 0);
}

TEST(ModuleExports, ArraySetToSizeZeroKeepsItsStorage) {
  CArrayEx<int> numbers;
  numbers.SetSize(0);
  EXPECT_EQ(numbers.GetSize(), 0);
  for (int i = 0; i < 20; ++i) numbers.Add(i);
  std::size_t capacity = numbers.GetCapacity();
  numbers.SetSize(0);
  EXPECT_EQ(numbers.GetSize(), 0);
  EXPECT_EQ(numbers.GetCapacity(), capacity);
  numbers.SetSize(3, 8);
  EXPECT_EQ(numbers.GetSize(), 3);
  EXPECT_EQ(numbers[2], 0);
}

// Print engines are opaque to the interface: any distinct addresses do.
struct ExportsEngines {
  char storage[4]{};
  CPrintEngine* At(int i) { return reinterpret_cast<CPrintEngine*>(&storage[i]); }
};

class ModuleExportsThemes : public ::testing::Test {
 protected:
  void TearDown() override {
    CPrintInfoRegistry& reg = CPrintInfoRegistry::GetInstance();
    for (auto [app, report] : added) reg.RemovePrintInfo(app, report);
    for (const std::string& app : apps) reg.RemoveAppInfo(app);
  }
  void Add(const std::string& app, const std::string& report, CPrintEngine* engine, bool available = true) {
    CPrintInfoRegistry& reg = CPrintInfoRegistry::GetInstance();
    if (reg.AddAppInfo(app)) apps.push_back(app);
    PRINTINFO_DATA d;
    d.appName = app;
    d.groupTitle = "Titel " + app;
    d.reportName = report;
    if (engine) d.pfnCreateEngine = [engine] { return engine; };
    d.pfnIsAvailable = [available] { return available; };
    d.pfnLayout = [this, report](gfx::DC*, ui::CPrintInfo*, std::vector<std::string>&, int& pages) {
      laidOut.push_back(report);
      pages += 2;
      return 2;
    };
    ASSERT_TRUE(reg.AddPrintInfo(d));
    added.emplace_back(app, report);
  }
  std::vector<std::pair<std::string, std::string>> added;
  std::vector<std::string> apps;
  std::vector<std::string> laidOut;
  ExportsEngines engines;
};

TEST_F(ModuleExportsThemes, ThemesPerApplicationWithEnginesOnly) {
  ExportsTestModule module;
  CArrayEx<VxRnModule::tMainTheme> themes;
  Add("Ohne", "Keine Engine", nullptr);
  EXPECT_EQ(module.GetReportThemes(themes), 0);
  VxRnModule::tMainTheme kept;
  kept.text = "vom Aufrufer";
  themes.Add(kept);
  EXPECT_EQ(module.GetReportThemes(themes), 1);  // applications without engines leave the array
  EXPECT_EQ(themes[0].text, "vom Aufrufer");

  Add("Trinkwasser", "Allgemein", engines.At(0));
  Add("Trinkwasser", "Teilstrecken", engines.At(1), false);
  Add("Zirkulation", "Ergebnisse", engines.At(2));
  themes.SetSize(0);
  EXPECT_EQ(module.GetReportThemes(themes), 2);
  EXPECT_EQ(themes[0].text, "Titel Trinkwasser");
  ASSERT_EQ(themes[0].subThemes.GetSize(), 2);
  EXPECT_EQ(themes[0].subThemes[1].text, "Teilstrecken");
  EXPECT_EQ(themes[0].subThemes[1].engine, engines.At(1));
  EXPECT_EQ(themes[0].subThemes[1].fill, &fillReport);
  EXPECT_EQ(themes[1].subThemes[0].text, "Ergebnisse");

  // A question before the first calculation is answered false, then with the entry's availability.
  struct Case {
    CPrintEngine* engine;
    bool calculated;
    bool expected;
  } cases[] = {{engines.At(0), false, false},
               {engines.At(0), true, true},
               {engines.At(1), true, false},
               {engines.At(3), true, false},
               {nullptr, true, false}};
  for (const Case& c : cases) {
    module.calculated = c.calculated;
    EXPECT_EQ(fillReport(nullptr, nullptr, c.engine), c.expected);
  }
  ui::CPrintInfo info;
  EXPECT_FALSE(fillReport(nullptr, &info, engines.At(2)));
  EXPECT_EQ(laidOut, (std::vector<std::string>{"Ergebnisse"}));
  EXPECT_EQ(module.pageCount, 2);
  EXPECT_FALSE(fillReport(nullptr, &info, engines.At(3)));
  EXPECT_EQ(laidOut.size(), 1u);
}

TEST(ModuleExports, PipeSeriesDimensionsAndNames) {
  ExportsTestModule module;
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = "CU";
  series->seriesKey = "EN1057";
  series->displayName = "Kupferrohr EN 1057";
  pt::CPipeDimension d;
  for (auto [name, flags] : {std::pair{"15x1", 2u}, {"18x1", 0u}, {"22x1", 3u}, {"28x1", 1u}}) {
    d.name = name;
    d.flags = flags;
    series->AddDimension(d);
  }
  module.tables.AddSeries(std::move(series));
  module.registry = {"CU#Kupfer#x#EN1057", "CU#Kupfer#x", "CU#Kupfer#x#EN9999"};

  CArrayEx<std::string> dims;
  dims.Add("alt");
  ASSERT_TRUE(module.GetPipeSeriesDimensions("CU", 0, dims));
  ASSERT_EQ(dims.GetSize(), 2);
  EXPECT_EQ(dims[0], "15x1");
  EXPECT_EQ(dims[1], "22x1");
  std::string name = "alt";
  EXPECT_TRUE(module.GetPipeSeriesName("CU", 0, name));
  EXPECT_EQ(name, "Kupferrohr EN 1057");
  for (int index : {-1, 1, 2, 3, 100}) {
    dims.Add("alt");
    name = "alt";
    EXPECT_FALSE(module.GetPipeSeriesDimensions("CU", index, dims)) << index;
    EXPECT_EQ(dims.GetSize(), 0) << index;
    EXPECT_FALSE(module.GetPipeSeriesName("CU", index, name)) << index;
    EXPECT_EQ(name, "") << index;
  }
  EXPECT_FALSE(module.GetPipeSeriesDimensions("ST", 0, dims));

  module.SetDefaultPipeSeries(true, 0);
  module.SetDefaultPipeSeries(false, -1);
  module.SetLabelBlocks("TW_LABEL");
  EXPECT_EQ(module.stored, (std::map<std::string, std::string>{{"TW_DEFAULTSTARR", "CU#Kupfer#x#EN1057"},
                                                               {"TW_LABEL_BLOCKL", "TW_LABEL_L"},
                                                               {"TW_LABEL_BLOCKR", "TW_LABEL_R"}}));
}

TEST(ModuleExports, ClearReportsForgetsTheLastCalculation) {
  ExportsTestModule module;
  module.Calculate();
  VxRnModule::tReport r;
  r.kind = 1;
  r.text = "Fehler";
  module.reports.Add(r);
  module.ClearReports();
  EXPECT_EQ(module.calculated, 0);
  EXPECT_EQ(module.reports.GetSize(), 0);
}

}  // namespace

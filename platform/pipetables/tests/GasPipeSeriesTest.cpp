/*
 * Opens the shipped series tables through the exports and checks which series the gas flag lets in
 * and how stored series names become display texts. The fixture builds the tables in its own
 * memory, and open() runs the calls in a fixed order: folder, gas flag, load, finish, mark
 * unchanged. It may run several times on the same tables, because each load reads the series
 * again.
 */
#include "pipetables/PipeTablesExports.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// The shipped tables as the gas module opens them: its catalogue, then the two preparation calls.
class GasPipeSeries : public ::testing::Test {
 protected:
  void open(const char* catalogue, bool gasModule = false) {
    PipeTables_SetSourceFolder(tables_,
                               (std::string(MVK_DATA_DIR) + "/Common Files/Marvek/Rohrtabellen").c_str());
    // Set before the load, so that the series read next are those the flag admits.
    tables_->gasModule = gasModule;
    PipeTables_LoadCatalogue(tables_, catalogue);
    PipeTables_Finish(tables_);
    PipeTables_MarkUnchanged(tables_);
  }
  void TearDown() override { PipeTables_Destroy(tables_); }

  alignas(pt::CPipeTables) unsigned char memory_[sizeof(pt::CPipeTables)];
  // The object lives in memory_, so it is ended with the Destroy export in TearDown and never
  // deleted.
  pt::CPipeTables* tables_ = PipeTables_Construct(memory_);
};

// Another module's tables, with a catalogue or without, hold no gas-only series; the gas module's do,
// with its manufacturer catalogue or without.
TEST_F(GasPipeSeries, GasOnlySeriesStayOutOfTheOtherModulesTables) {
  // "GAS" without the flag is expected to hold no gas-only series: the flag decides, not the
  // catalogue's name.
  const struct {
    const char* catalogue;
    bool gasModule;
  } cases[] = {{"TW_CORVALT", false}, {"", false}, {"GAS", false}, {"", true}, {"GAS_KATALOG", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.catalogue) + (c.gasModule ? " gas" : ""));
    open(c.catalogue, c.gasModule);
    EXPECT_EQ(PipeTables_FindSeries(tables_, "EN15266", 0) != nullptr, c.gasModule);
    EXPECT_EQ(PipeTables_FindSeries(tables_, "EN10220", 1) != nullptr, c.gasModule);
    EXPECT_NE(PipeTables_FindSeries(tables_, "EN10255M", 1), nullptr);
  }
  // The tables still hold the last case, opened with the gas flag, so the gas-only series can be
  // found here.
  pt::CPipeSeries* corrugated = PipeTables_FindSeries(tables_, "EN15266", 0);
  ASSERT_NE(corrugated, nullptr);
  EXPECT_EQ(PipeTables_FindSeries(tables_, "EN15266", 1), nullptr);
  std::string text;
  PipeTables_GetShortName(corrugated, &text);
  EXPECT_EQ(text, "WR");
  PipeTables_GetShortName(nullptr, &text);
  EXPECT_EQ(text, "");
}

TEST_F(GasPipeSeries, SeriesNamesConvertForDisplay) {
  open("", true);
  const std::pair<const char*, const char*> cases[] = {
      {"ST#Gas#Stahl#EN10220", "Stahlrohr geschweißt EN 10220"},
      {"EN15266", "Edelstahl-Wellrohr EN 15266"},
      {"XX#Gas#Unbekannt#XX1", "Unbekannt"},
      {"frei", "frei"},
      {"", ""},
  };
  for (const auto& [name, shown] : cases) {
    // Filled beforehand, so that the empty name has to clear the text to pass.
    std::string text = "alt";
    PipeTables_ConvertSeriesName(tables_, name, &text);
    EXPECT_EQ(text, shown) << name;
  }
}

}  // namespace

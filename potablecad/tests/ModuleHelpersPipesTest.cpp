/*
 * Checks what is gathered from a captured network about its pipes: which source the coefficients
 * of each pipe series come from, and how much length and volume each series and size holds. The
 * fixture installs a network whose collector makes the segments, and the functions under test find
 * it through the global container. Segments refer to pipes that the fixture owns. PipeContents is
 * also tested alone, being filled, closed and then read.
 */
#include "ArticleDb.h"
#include "Config1988.h"
#include "MatRecordList.h"
#include "ModuleHelpers.h"
#include "NetTestSupport.h"
#include "PipeContents.h"
#include "ZetaTabellen.h"
#include "ZirkAnlage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class PipesTestPipe : public NetTestBauteil {
 public:
  PipesTestPipe() : NetTestBauteil(kTwRohr) {}
  // Lets each test decide which reference table a pipe names, including none.
  std::string getZetaTableName() const override { return zetaTable; }
  std::string zetaTable;
};

// A captured network whose supply collector holds the segments made through it; two copper-like series.
class ModuleHelpersPipes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global points at the fixture's own member, so a test changes settings through config_,
    // and TearDown must clear the pointer before the member dies.
    setC1988ConfigPtr(&config_);
    auto network = std::make_unique<mvkNetContainer>();
    auto collector = std::make_unique<mvkNetFliessweg>();
    // Kept as a plain pointer because ownership moves into the network on the next line. Like
    // network_, it may be used only while the container is installed.
    collector_ = collector.get();
    network->createSupplyList(std::move(collector));
    network_ = network.get();
    setNetContainer(std::move(network));
    plastic_ = makeNetTestCopperTable();
    // Both series come from the same factory, so the display name is what tells them apart in the
    // results.
    plastic_->displayName = "Verbundrohr";
    metal_ = makeNetTestCopperTable();
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setC1988ConfigPtr(nullptr);
    // The cache is one instance for the whole process. It is turned away from this test's system
    // before the database tables are released, and left in the kNoTables mode that a test below
    // expects to find.
    CZetaTabellen& cache = CZetaTabellen::GetInstance();
    cache.setMode(CZetaTabellen::kVariantA);
    cache.LoadForSystem(nullptr);
    cache.setMode(CZetaTabellen::kNoTables);
    MatReleaseAll();
  }
  PipesTestPipe* pipe(const pt::CPipeSeries* table, const char* zetaTable, float length) {
    pipes_.push_back(std::make_unique<PipesTestPipe>());
    PipesTestPipe* made = pipes_.back().get();
    made->table = table;
    made->zetaTable = zetaTable;
    made->length = length;
    return made;
  }
  mvkNetTeilstrecke* segment(std::vector<mvkNetBauteil*> components, int dn, double innerDiameter) {
    // The collector makes the segment; size and inner diameter, in metres, are set by hand because
    // no calculation runs here.
    mvkNetTeilstrecke* made = collector_->createTeilstrecke(components);
    made->dimension.dn = dn;
    made->dimension.innerDiameter = innerDiameter;
    return made;
  }

  C1988Config config_;
  mvkNetContainer* network_ = nullptr;
  mvkNetFliessweg* collector_ = nullptr;
  std::unique_ptr<pt::CPipeSeries> plastic_;
  std::unique_ptr<pt::CPipeSeries> metal_;
  std::vector<std::unique_ptr<PipesTestPipe>> pipes_;
  NetTestParts parts_;
};

}  // namespace

TEST_F(ModuleHelpersPipes, EachSeriesOnceInTheOrderMetWithItsSource) {
  segment({parts_.make(kTwDose, 2), pipe(plastic_.get(), "RefZeta_Kunststoff", 1)}, 20, 0.02);
  segment({pipe(metal_.get(), "", 1)}, 20, 0.02);
  segment({pipe(plastic_.get(), "RefZeta_Kunststoff", 1), pipe(metal_.get(), "", 1)}, 20, 0.02);
  segment({parts_.make(kTwDose, 2)}, 0, 0);  // no pipe
  segment({pipe(nullptr, "", 1)}, 0, 0);     // a pipe without series
  // Both lists start with old entries, and of different lengths, to show that they are refilled
  // and not appended to.
  std::vector<std::string> names{"alt"};
  std::vector<std::string> sources{"alt", "alt"};
  getZetaSourceText(names, sources);
  // The plastic series is met in the first segment and copper in the second. The third segment
  // repeats both and adds nothing, and the last two segments have no series to name.
  EXPECT_EQ(names, (std::vector<std::string>{"Verbundrohr", "Kupferrohr EN 1057"}));
  EXPECT_EQ(sources, (std::vector<std::string>{"Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE-X, Verbund)",
                                               "Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)"}));

  setNetContainer(nullptr);
  getZetaSourceText(names, sources);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(sources.empty());
}

TEST_F(ModuleHelpersPipes, ManufacturerCoefficientsWhenOnAndTheSeriesHasThem) {
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("ZETA", "Zeta GmbH", nullptr), 0);
  CMatTableBody* system = MatCreateTable(nullptr, "Sys", MAT_VOID, 1);
  CMatTableBody* zeta = MatCreateTable(system, "Zeta", MAT_VOID, 1);
  MatCreateTable(zeta, "Abzweige", MAT_INT, 2);
  MatCreateTable(zeta, "Formteile", MAT_INT, 2);
  // Only the metal series is tied to the table tree holding "Zeta" with its two subtables, so the
  // plastic series keeps its reference text in both cases.
  metal_->articleSetTable = system;
  segment({pipe(metal_.get(), "RefZeta_Metall", 1)}, 20, 0.02);
  segment({pipe(plastic_.get(), "RefZeta_Kunststoff", 1)}, 20, 0.02);

  struct Case {
    int manufacturerZeta;
    const char* metalSource;
  };
  for (const Case& c : {Case{1, "Widerstandsbeiwerte: Von Hersteller"},
                        Case{0, "Widerstandsbeiwerte: Metall-Rohrsysteme (CU, Rg, Fe)"}}) {
    // The tables exist in both rounds, so the setting alone decides: 1 names the manufacturer, 0
    // falls back to the metal reference text.
    config_.manufacturerZeta = c.manufacturerZeta;
    std::vector<std::string> names;
    std::vector<std::string> sources;
    getZetaSourceText(names, sources);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], c.metalSource);
    EXPECT_EQ(sources[1], "Widerstandsbeiwerte: Kunststoff-Rohrsysteme (PE-X, Verbund)");
  }
  // Asking leaves the calculation's coefficient mode as it was.
  EXPECT_EQ(CZetaTabellen::GetInstance().mode(), CZetaTabellen::kNoTables);
}

TEST(PipeContents, SumsPerSeriesAndSizeInOrder) {
  PipeContents contents;
  // Added only to show that reset removes it; the values would stand out in the sums below.
  contents.add(1.0, 0.5, 99, "alt");
  contents.reset();
  EXPECT_TRUE(contents.rows().empty());
  contents.add(2.0, 0.001, 20, "Kupfer");
  contents.add(1.0, 0.002, 25, "Kupfer");
  contents.add(3.0, 0.001, 20, "Kupfer");
  contents.add(4.0, 0.0005, 16, "Alu");
  contents.add(0.0, 0.001, 32, "Kupfer");   // no length
  contents.add(5.0, 0.0, 32, "Kupfer");     // no flow area
  contents.add(-1.0, 0.001, 20, "Kupfer");  // a bad length takes nothing away
  EXPECT_FALSE(contents.isClosed());
  contents.close();
  ASSERT_TRUE(contents.isClosed());
  ASSERT_EQ(contents.rows().size(), 3u);
  struct Expected {
    const char* name;
    int dn;
    double length, volume;
  };
  // Rows are ordered by name, then size, so "Alu" leads although it was added after the copper.
  // Copper 20 collects 2 + 3 = 5 of length and 5 * 0.001 = 0.005 of volume; the negative length
  // would have made it 4.
  const Expected expected[] = {
      {"Alu", 16, 4.0, 0.002}, {"Kupfer", 20, 5.0, 0.005}, {"Kupfer", 25, 1.0, 0.002}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(contents.rows()[i].name, expected[i].name);
    EXPECT_EQ(contents.rows()[i].dimensionKey, expected[i].dn);
    EXPECT_DOUBLE_EQ(contents.rows()[i].length, expected[i].length);
    EXPECT_NEAR(contents.rows()[i].volume, expected[i].volume, 1e-12);
  }
  EXPECT_DOUBLE_EQ(contents.totalLength(), 10.0);
  EXPECT_NEAR(contents.totalVolume(), 0.009, 1e-12);
}

TEST_F(ModuleHelpersPipes, ContentsOfTheNetworkAndItsCirculationSegments) {
  // The two copper pipes give 2 + 1 = 3, and the component between them adds no row. The
  // circulation pipe's 5 brings copper to the 8 expected below.
  segment({pipe(metal_.get(), "", 2), parts_.make(kTwDose, 2), pipe(metal_.get(), "", 1)}, 20, 0.02);
  segment({pipe(plastic_.get(), "", 4)}, 12, 0.01);
  // The circulation installation's own segment counts; its supply segments are the network's.
  auto installation = std::make_unique<mvkZirkAnlage>();
  auto circulation = makeNetTestSegment({pipe(metal_.get(), "", 5)});
  circulation->dimension.dn = 20;
  circulation->dimension.innerDiameter = 0.02;
  // The installation holds only a plain pointer, so the segment must stay alive in this function
  // until the installations are cleared.
  installation->zirkTeilstrecken.push_back(circulation.get());
  // This segment is already in the network's supply list. Counting it again here would give 8 + 3
  // = 11 for copper.
  installation->supplyTeilstrecken.push_back(collector_->firstTeilstrecke());
  network_->zirkAnlagen.push_back(std::move(installation));

  PipeContents contents;
  // A leftover row, which collecting must discard before it starts.
  contents.add(100, 1, 1, "alt");
  collectPipeContents(contents);
  ASSERT_TRUE(contents.isClosed());
  ASSERT_EQ(contents.rows().size(), 2u);
  // Flow area is pi / 4 * d * d, about 0.000314 square metres for a diameter of 0.02 m.
  const double copper = 3.14159265358979 / 4 * 0.02 * 0.02;
  const double composite = 3.14159265358979 / 4 * 0.01 * 0.01;
  EXPECT_EQ(contents.rows()[0].name, "Kupferrohr EN 1057");
  EXPECT_DOUBLE_EQ(contents.rows()[0].length, 8.0);
  EXPECT_NEAR(contents.rows()[0].volume, 8.0 * copper, 1e-12);
  EXPECT_EQ(contents.rows()[1].name, "Verbundrohr");
  EXPECT_EQ(contents.rows()[1].dimensionKey, 12);
  EXPECT_NEAR(contents.totalVolume(), 8.0 * copper + 4.0 * composite, 1e-12);

  // Cleared while network_ is still valid; the next line gives up the network. Collecting without
  // one still closes the contents and leaves no rows from the earlier run.
  network_->zirkAnlagen.clear();
  setNetContainer(nullptr);
  collectPipeContents(contents);
  EXPECT_TRUE(contents.isClosed());
  EXPECT_TRUE(contents.rows().empty());
}

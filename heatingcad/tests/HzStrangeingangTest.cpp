/*
 * Checks the inlet without its dialog: reading and writing the stored block, values by numeric
 * code, label texts, calculation results, master data, bill of materials and creation by the
 * factory. Test inlets are built on a byte block laid out by hand, which readXData() turns into
 * fields and storeXData() writes back. Each test sets up an HzNetworkWorld before its first inlet,
 * and the master data test steers the inlet through that world's configuration.
 */
#include "HzComponentTestSupport.h"
#include "HzNetFactory.h"
#include "HzStrangeingang.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Heizungsstrangeingang;

// An inlet with the given block attached as its entity data. The constructor sets the start values
// but does not call readXData(), so a test can check that call's result itself. An empty block
// gives an inlet with nothing stored.
class HzTestInlet : public Heizungsstrangeingang {
 public:
  explicit HzTestInlet(const std::vector<uint8_t>& block = {})
      : Heizungsstrangeingang("Strangeingang", "Hersteller", "", "", hzPipeList(block, "INSERT")) {
    initValues();
  }
};

// The type of the value decides how many bytes are written: 5000.0 puts eight, a plain 5000 would
// put four and spoil the field. Copying bytes also works at offsets that are not aligned for T.
// There is no range check, so offset plus size must stay within the block.
template <typename T>
void hzInletPut(std::vector<uint8_t>& block, size_t offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// Lays out the full 624 bytes first and cuts them to the wanted size last, so that the writes stay
// in range even for a 31-byte block. The comment starts at 108 with two bytes per character, which
// leaves room for (624 - 108) / 2 = 258 characters.
std::vector<uint8_t> hzInletBlock(size_t size, const std::u16string& comment = u"") {
  std::vector<uint8_t> block(624, 0);
  hzInletPut(block, 0, 5000.0);   // heat flow
  hzInletPut(block, 8, 0.25);     // mass flow
  hzInletPut(block, 16, 1800.0);  // pressure loss
  hzInletPut(block, 24, 2.5e5);   // pressure
  // Copied without a terminator; the zeros the block was filled with end the text.
  std::memcpy(block.data() + 32, "1A2B", 4);
  hzInletPut(block, 80, 12.0);    // water content
  hzInletPut(block, 88, 343.15);  // supply
  hzInletPut(block, 96, 323.15);  // return
  // The braces fix the type at four bytes, so the option ends at 108, where the comment begins.
  hzInletPut(block, 104, int32_t{5});
  std::memcpy(block.data() + 108, comment.data(), comment.size() * 2);
  block.resize(size);
  return block;
}

TEST(HzStrangeingang, StoredFormsByLength) {
  HzNetworkWorld world;
  // Each size ends at the edge of a stored form, except 31, which cuts into the fourth double and
  // is refused. 112 ends after the option and 104 before it. The 88-byte block still holds the
  // water content's bytes at 80 to 87, yet 0 is expected: the length selects a form as a whole,
  // not field by field. Missing values keep their start values, such as 273.15 for the supply
  // temperature.
  struct Case {
    size_t size;
    bool read;
    std::string handle;
    double water, supply;
    int32_t option;
    std::string comment;
  } cases[] = {
      {624, true, "1A2B", 12, 343.15, 5, "Strang Ost"},
      {112, true, "1A2B", 12, 343.15, 5, ""},
      {104, true, "1A2B", 12, 343.15, 0, ""},
      {88, true, "1A2B", 0, 273.15, 0, ""},
      {32, true, "", 0, 273.15, 0, ""},
      {31, false, "", 0, 273.15, 0, ""},
  };
  for (const Case& c : cases) {
    HzTestInlet inlet(hzInletBlock(c.size, u"Strang Ost"));
    EXPECT_EQ(inlet.readXData(), c.read) << c.size;
    EXPECT_EQ(inlet.outletHandle, c.handle) << c.size;
    EXPECT_DOUBLE_EQ(inlet.waterContent, c.water) << c.size;
    EXPECT_DOUBLE_EQ(inlet.supplyTemperature, c.supply) << c.size;
    EXPECT_EQ(inlet.temperatureOption, c.option) << c.size;
    EXPECT_EQ(inlet.comment, c.comment) << c.size;
    if (c.read) {
      EXPECT_DOUBLE_EQ(inlet.pressure, 2.5e5) << c.size;
    }
  }
  const std::vector<uint8_t> block = hzInletBlock(624, u"Strang Ost");
  HzTestInlet inlet(block);
  ASSERT_TRUE(inlet.readXData());
  ASSERT_TRUE(inlet.storeXData());
  // Compared byte for byte, so writing must reproduce the layout including the zeros between and
  // behind the texts.
  EXPECT_EQ(hzStoredBlock(inlet), block);
  EXPECT_EQ(inlet.getBlockName(), "Heizung_Link");
  std::string none;
  // Code 78 sets the outlet handle. Emptying it is enough to switch the block name from the linked
  // to the unlinked symbol.
  inlet.accessValue(78, &none, 0);
  EXPECT_EQ(inlet.getBlockName(), "Heizung_Eingang");
}

TEST(HzStrangeingang, ValuesByCode) {
  HzNetworkWorld world;
  HzTestInlet inlet;
  // The pressure passes as the whole double.
  double pressure = 123456.789;
  EXPECT_EQ(inlet.accessValue(80, &pressure, 0), 1);
  double back = 0;
  EXPECT_EQ(inlet.accessValue(79, &back, 0), 1);
  // Compared exactly on purpose: a detour through float would give 123456.7890625.
  EXPECT_EQ(back, 123456.789);
  HzTestInlet reread(hzStoredBlock(inlet));
  ASSERT_TRUE(reread.readXData());
  EXPECT_EQ(reread.pressure, 123456.789) << "code 80 stores the block";

  std::string handle = "ABC", got;
  EXPECT_EQ(inlet.accessValue(78, &handle, 0), 1);
  EXPECT_EQ(inlet.accessValue(77, &got, 0), 1);
  EXPECT_EQ(got, "ABC");
  inlet.heatFlow = 900;
  inlet.massFlow = 0.125;
  inlet.pressureLoss = 40;
  HzBerechnungsWerte handed;
  EXPECT_EQ(inlet.accessValue(72, &handed, 0), 1);
  EXPECT_FLOAT_EQ(handed.heatFlow, 900);
  EXPECT_FLOAT_EQ(handed.massFlow, 0.125f);
  // The pressure loss leaves under dpApparatus, while applyCalcResult() takes it in from dpSingle.
  EXPECT_FLOAT_EQ(handed.dpApparatus, 40);
  std::string name;
  EXPECT_EQ(inlet.accessValue(74, &name, 0), 1);
  EXPECT_EQ(name, "<Unbenannt>") << "no outlet answers for a handle not in the drawing";
  EXPECT_EQ(inlet.accessValue(71, &back, 0), 0);

  std::string text;
  // The mass flow is shown times 3600: 0.125 * 3600 = 450.0. The first pair names its type so that
  // the type of the whole list can be deduced.
  for (auto [tag, expected] : {std::pair{"MS", "450.0"}, {"QNORM", "900"}, {"DP", "40"}, {"WI", "0.0"}}) {
    ASSERT_TRUE(inlet.getLabelValue(tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
  ASSERT_TRUE(inlet.getLabelValue("NAME", text));
  EXPECT_EQ(text, "Verbunden mit: <Unbenannt>");
  ASSERT_TRUE(inlet.getLabelValue("MS+", text));
  // Just the number and the blank behind it are compared; the rest of the text is left open.
  EXPECT_EQ(text.substr(0, 6), "450.0 ");
}

TEST(HzStrangeingang, ResultsAndMasterData) {
  HzNetworkWorld world;
  HzTestInlet inlet;
  HzBerechnungsWerte result;
  result.heatFlow = 1000;
  result.massFlow = 0.5f;
  result.dpSingle = 300;
  // The inlet takes its pressure from the result's height, hence the 7 below.
  result.height = 7;
  inlet.applyCalcResult(result);
  EXPECT_EQ(inlet.heatFlow, 1000);
  EXPECT_EQ(inlet.pressureLoss, 300);
  EXPECT_EQ(inlet.pressure, 7);
  inlet.calculate();
  EXPECT_EQ(inlet.heatFlow, 0) << "without a segment";

  // With nothing stored, the record's 15 is taken. A stored 12 survives as long as applyMasterData
  // is 0 and gives way to the record when it is 1. The stock list number comes from the record in
  // all three cases.
  struct Case {
    std::vector<uint8_t> block;
    int applyMasterData;
    double water;
  } cases[] = {{{}, 0, 15}, {hzInletBlock(624), 0, 12}, {hzInletBlock(624), 1, 15}};
  const HzStammdatensatz record = hzRecord({{"#stl", "3"}, {"#WAI", "15"}}, "Strangeingang");
  for (const Case& c : cases) {
    world.config.applyMasterData = c.applyMasterData;
    HzTestInlet fresh(c.block);
    fresh.applyStammdaten(&record);
    EXPECT_EQ(fresh.stockListNumber, 3);
    EXPECT_DOUBLE_EQ(fresh.waterContent, c.water);
  }
}

TEST(HzStrangeingang, APositionOnlyUnlinkedWithAStockListNumber) {
  HzNetworkWorld world;
  const HzStammdatensatz record = hzRecord({{"#STL", "1"}}, "Strangeingang");
  // Both conditions must hold for a position: the first case meets them, the second lacks the
  // stock list number and the third is linked.
  struct Case {
    int32_t stockList;
    std::string handle;
    size_t positions;
  } cases[] = {{1, "", 1}, {0, "", 0}, {1, "ABC", 0}};
  for (const Case& c : cases) {
    HzTestInlet inlet;
    inlet.stammdaten = &record;
    inlet.stockListNumber = c.stockList;
    inlet.outletHandle = c.handle;
    StLList list;
    inlet.addBillOfMaterials(list, 2.0);
    ASSERT_EQ(list.GetSize(), c.positions);
    // An empty list has no element 0 to look at.
    if (!c.positions) continue;
    EXPECT_EQ(list.GetAt(0)->sortKey, "ZZ11000000");
    EXPECT_FLOAT_EQ(list.GetAt(0)->quantity, 2.0f);
  }
}

TEST(HzStrangeingang, FactoryRowAndSystemName) {
  HzNetworkWorld world;
  // Created with a null list, so the comment has to be kept without any stored entity data.
  std::unique_ptr<heating::mvkNetBauteil> made =
      getHzNetFactory().create(heating::kHzStrangeingang, "E", "", "", "", nullptr);
  ASSERT_NE(dynamic_cast<Heizungsstrangeingang*>(made.get()), nullptr);
  ASSERT_TRUE(made->setSourceComment("Strang Nord"));
  std::string text;
  ASSERT_TRUE(made->getSourceComment(text));
  EXPECT_EQ(text, "Strang Nord");
}

}  // namespace

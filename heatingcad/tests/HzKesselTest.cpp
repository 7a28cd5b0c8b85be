/*
 * Checks the boiler from its stored bytes to its calculated, labelled and edited values. The
 * storage tests build a block with hzBoilerBlock, construct HzTestKessel on it and call readXData,
 * which also hands the temperatures to the current system of HzBoilerWorld. Other tests set fields
 * directly and call calculate, which fills calcValues and files messages in the system's report
 * list. The boiler gets no network as a parameter, so a world has to be set up before it. The
 * editing test puts a plain function in the dialog's place and gives the former one back
 * afterwards.
 */
#include "HeizungConfig.h"
#include "HzComponentTestSupport.h"
#include "HzKessel.h"
#include "HzNetFactory.h"
#include "HzTestBauteil.h"
#include "os/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Kessel;

class HzTestKessel : public Kessel {
 public:
  // The fields get their initial values here, so a block that is refused later leaves these
  // defaults behind.
  explicit HzTestKessel(const std::vector<uint8_t>& block = {})
      : Kessel("Kessel", "Hersteller", "", "", hzPipeList(block, "INSERT")) {
    initValues();
  }
};

// A network with its system, whose temperatures the boiler sets.
class HzBoilerWorld : public HzNetworkWorld {
 public:
  // The new system is both the last entry of the list and the current one; system() depends on the
  // second pointer being set.
  HzBoilerWorld() {
    mvkNetContainer& network = *getHzNetContainer();
    network.anlagen.push_back(new heating::mvkNetAnlage());
    network.currentAnlage = network.anlagen.back();
  }
  heating::mvkNetAnlage& system() { return *getHzNetContainer()->currentAnlage; }
};

// Copies the raw bytes, so the offset needs no alignment. Nothing checks the end of the block:
// offset plus the size of T must stay within it. The type of the value decides the width, which is
// why whole numbers are passed as int32_t.
template <typename T>
void hzPut(std::vector<uint8_t>& block, size_t offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// The current form with its fields at their offsets; `size` cuts it to an older form's length.
std::vector<uint8_t> hzBoilerBlock(size_t size, const std::u16string& comment = u"") {
  // The block is always filled at its full length and cut only at the end; filling a block already
  // cut would write past its end.
  std::vector<uint8_t> block(584, 0);
  hzPut(block, 0, 2.5);      // #LVE
  hzPut(block, 8, 0.75);     // #WIR
  hzPut(block, 16, 353.15);  // supply
  hzPut(block, 24, 328.15);  // return
  hzPut(block, 32, 1500.0);  // pressure loss
  hzPut(block, 40, 3.5);     // zeta
  // Four bytes are used here and the next field starts at 56. Bytes 52 to 55 stay zero, and the
  // round trip below compares them too.
  hzPut(block, 48, int32_t{1});
  hzPut(block, 56, 42.0);  // water content
  hzPut(block, 64, int32_t{7});
  // From offset 68 to 584 there are 516 bytes, room for 258 UTF-16 units. The length of the
  // comment is not checked against that.
  std::memcpy(block.data() + 68, comment.data(), comment.size() * 2);
  block.resize(size);
  return block;
}

TEST(HzKessel, StoredFormsByLength) {
  HzBoilerWorld world;
  // The oldest form has no return temperature: pressure loss, zeta and the flag each lie eight
  // bytes earlier, and the flag ends the block at 40 + 4 = 44 bytes. Reading it gives a return
  // temperature of 333.15 K, that is 60 °C.
  std::vector<uint8_t> oldest(44, 0);
  hzPut(oldest, 0, 2.5);
  hzPut(oldest, 8, 0.75);
  hzPut(oldest, 16, 353.15);
  hzPut(oldest, 24, 1500.0);
  hzPut(oldest, 32, 3.5);
  hzPut(oldest, 40, int32_t{1});
  // Each shorter form loses the fields behind its end. With 72 bytes only four are left after
  // offset 68 and no comment is taken from them; 64 bytes end before the option, 56 before the
  // water content. With 43 bytes, one less than the oldest form, the block is refused and both
  // temperatures keep 273.15 K.
  struct Case {
    std::vector<uint8_t> block;
    bool read;
    double supply, ret, water;
    int32_t option;
    std::string comment;
  } cases[] = {
      {hzBoilerBlock(584, u"Kessel Süd"), true, 353.15, 328.15, 42, 7, "Kessel Süd"},
      {hzBoilerBlock(72, u"Kessel Süd"), true, 353.15, 328.15, 42, 7, ""},
      {hzBoilerBlock(64), true, 353.15, 328.15, 42, 0, ""},
      {hzBoilerBlock(56), true, 353.15, 328.15, 0, 0, ""},
      {oldest, true, 353.15, 333.15, 0, 0, ""},
      {hzBoilerBlock(43), false, 273.15, 273.15, 0, 0, ""},
  };
  for (const Case& c : cases) {
    HzTestKessel boiler(c.block);
    // A successful read has to replace this text even when the block brings no comment.
    boiler.comment = "vorher";
    // Zeroed for each case, so that the temperatures of the case before cannot satisfy the checks
    // on the system.
    world.system().supplyTemperature = world.system().returnTemperature = 0;
    EXPECT_EQ(boiler.readXData(), c.read) << c.block.size();
    EXPECT_DOUBLE_EQ(boiler.supplyTemperature, c.supply) << c.block.size();
    EXPECT_DOUBLE_EQ(boiler.returnTemperature, c.ret) << c.block.size();
    EXPECT_DOUBLE_EQ(boiler.waterContent, c.water) << c.block.size();
    EXPECT_EQ(boiler.temperatureOption, c.option) << c.block.size();
    // After a refused read only the return value, the temperatures, the water content and the
    // option are checked.
    if (!c.read) continue;
    EXPECT_EQ(boiler.comment, c.comment) << c.block.size();
    EXPECT_DOUBLE_EQ(boiler.lveValue, 2.5);
    EXPECT_DOUBLE_EQ(boiler.wirValue, 0.75);
    EXPECT_DOUBLE_EQ(boiler.pressureLoss, 1500);
    EXPECT_DOUBLE_EQ(boiler.zeta, 3.5);
    EXPECT_EQ(boiler.pressureLossGiven, 1);
    EXPECT_FLOAT_EQ(world.system().supplyTemperature, static_cast<float>(c.supply));
    EXPECT_FLOAT_EQ(world.system().returnTemperature, static_cast<float>(c.ret));
  }
}

TEST(HzKessel, CurrentFormRoundTripsAndNamesTheSystem) {
  HzBoilerWorld world;
  // The last character lies outside the basic plane and takes two UTF-16 units, so the round trip
  // covers surrogate pairs as well.
  const std::vector<uint8_t> block = hzBoilerBlock(584, u"Heizzentrale \U0001F525");
  HzTestKessel boiler(block);
  ASSERT_TRUE(boiler.readXData());
  ASSERT_TRUE(boiler.storeData());
  EXPECT_EQ(hzStoredBlock(boiler), block);

  // The system's name goes into the comment, cut to 255 UTF-16 units without splitting a pair.
  std::string name(254, 'a');
  // 254 units plus a pair make 256. A cut at 255 would leave half a pair, so the whole character
  // goes and 254 letters stay.
  name += "\U0001F525";
  ASSERT_TRUE(boiler.setSourceComment(name));
  EXPECT_EQ(boiler.comment, std::string(254, 'a'));
  boiler.setSourceComment("Kessel Nord");
  std::string text;
  ASSERT_TRUE(boiler.getSourceComment(text));
  EXPECT_EQ(text, "Kessel Nord");
  world.system().quelle = &boiler;
  EXPECT_EQ(world.system().getSourceName(), "Kessel Nord");
  // The boiler is destroyed before the world, so the system must let go of its pointer first.
  world.system().quelle = nullptr;
}

TEST(HzKessel, MasterDataUnlessStored) {
  HzBoilerWorld world;
  const HzStammdatensatz record = hzRecord(
      {{"#LVE", "3"}, {"#ZTA", "2.5"}, {"#WIR", "0.9"}, {"#dpp", "1200"}, {"#WAI", "15"}}, "Gaskessel");
  // Without a block the record's values count. With one, the stored 3.5, 1500 and 42 win, until
  // applyMasterData is 1 and the record's 2.5, 1200 and 15 replace them.
  struct Case {
    std::vector<uint8_t> block;
    int applyMasterData;
    double zeta, loss, water;
    int32_t given;
  } cases[] = {
      {{}, 0, 2.5, 1200, 15, 1},
      {hzBoilerBlock(584), 0, 3.5, 1500, 42, 1},
      {hzBoilerBlock(584), 1, 2.5, 1200, 15, 1},
  };
  for (const Case& c : cases) {
    world.config.applyMasterData = c.applyMasterData;
    Kessel boiler("", "", "", "", hzPipeList(c.block, "INSERT"));
    boiler.initValues();
    EXPECT_TRUE(boiler.applyStammdaten(&record));
    EXPECT_DOUBLE_EQ(boiler.zeta, c.zeta);
    EXPECT_DOUBLE_EQ(boiler.pressureLoss, c.loss);
    EXPECT_DOUBLE_EQ(boiler.waterContent, c.water);
    EXPECT_EQ(boiler.pressureLossGiven, c.given);
    // The type name comes from the record in all three cases, even where the stored values are
    // kept.
    EXPECT_EQ(boiler.getTypeName(), "Gaskessel");
  }
  // A later "#ZTA" gives zeta again.
  HzTestKessel boiler;
  // The order of the attributes decides which resistance counts: above, the pressure loss followed
  // zeta and set the flag; here zeta comes last and clears it.
  const HzStammdatensatz zetaLast = hzRecord({{"#DPP", "1200"}, {"#ZTA", "2.5"}});
  boiler.applyStammdaten(&zetaLast);
  EXPECT_EQ(boiler.pressureLossGiven, 0);
}

TEST(HzKessel, MassFlowBalance) {
  // Flows are in kg/s and the message is in kg/h. A difference of 1 kg/h is still accepted, while
  // 1.05 is reported as 1.1 and 2.25 as 2.3. Equal flows give no message.
  struct Case {
    float in, out;  // kg/s
    const char* shown;
  } cases[] = {{0, 1.0f / 3600, nullptr},
               {0, 1.05f / 3600, "1.1"},
               {0.5f, 0.5f, nullptr},
               {0.5f + 2.25f / 3600, 0.5f, "2.3"}};
  for (const Case& c : cases) {
    // A world for each case starts with an empty report list, so the counts below belong to this
    // case alone.
    HzBoilerWorld world;
    HzTestKessel boiler;
    // The number is counted from zero inside and from one in messages: 4 appears as "Nr. 5".
    boiler.componentNumber = 4;
    HzTestBauteil in(heating::kHzRohr), out(heating::kHzRohr);
    in.calcValues->massFlow = c.in;
    out.calcValues->massFlow = c.out;
    boiler.neighbours[0] = &in;
    boiler.neighbours[1] = &out;
    boiler.calculate();
    mvkReportUtil& messages = *world.system().getReportList();
    if (!c.shown) {
      EXPECT_EQ(messages.getCount(), 0u) << c.out;
      continue;
    }
    ASSERT_EQ(messages.getCount(), 1u);
    EXPECT_EQ(messages.getAt(0).text,
              std::string("Fehler Massenstrom:\nDer ein- und austretende Massenstrom am Bauteil Kessel Nr. 5 "
                          "weist eine Differenz von ") +
                  c.shown + " kg/h auf.\nDas deutet auf einen Kurzschluss zwischen Vor- und Rücklauf hin.");
  }
}

TEST(HzKessel, ResistanceAndValues) {
  HzBoilerWorld world;
  HzTestKessel boiler;
  // Both resistances are set, yet only zeta counts at first: dpApparatus stays 0 until
  // pressureLossGiven is 1, and then becomes 900.
  boiler.zeta = 2;
  boiler.pressureLoss = 900;
  boiler.supplySide = 1;
  boiler.calculate();
  EXPECT_FLOAT_EQ(boiler.calcValues->zeta, 2.0f);
  EXPECT_FLOAT_EQ(boiler.calcValues->dpApparatus, 0.0f);
  EXPECT_EQ(boiler.calcValues->side, 1);
  boiler.pressureLossGiven = 1;
  boiler.calculate();
  EXPECT_FLOAT_EQ(boiler.calcValues->dpApparatus, 900.0f);

  // Codes 66 and 67 write the supply and return temperature in kelvin, 68 and 69 read them back.
  // The option is written with 161 and read with 160, and the pointer must then be to an int32_t,
  // not a double.
  double kelvin = 343.15;
  EXPECT_EQ(boiler.accessValue(66, &kelvin, 0), 1);
  kelvin = 323.15;
  EXPECT_EQ(boiler.accessValue(67, &kelvin, 0), 1);
  boiler.waterContent = 12;
  int32_t option = 3;
  EXPECT_EQ(boiler.accessValue(161, &option, 0), 1);
  struct Get {
    int code;
    double expected;
  } gets[] = {{68, 343.15}, {69, 323.15}, {70, 12}};
  for (const Get& g : gets) {
    double value = 0;
    EXPECT_EQ(boiler.accessValue(g.code, &value, 0), 1) << g.code;
    EXPECT_DOUBLE_EQ(value, g.expected) << g.code;
  }
  // Cleared first, so that the 3 can only come from the boiler.
  option = 0;
  EXPECT_EQ(boiler.accessValue(160, &option, 0), 1);
  EXPECT_EQ(option, 3);
  EXPECT_EQ(boiler.accessValue(71, &kelvin, 0), 0);

  // Labels show Celsius with one decimal, 343.15 K as 70.0, and zeta with two, 2.345 as 2.35.
  boiler.zeta = 2.345;
  std::string text;
  for (auto [tag, expected] : {std::pair{"VL", "70.0"}, {"RL", "50.0"}, {"DP", "900"}, {"ZETA", "2.35"}}) {
    ASSERT_TRUE(boiler.getLabelValue(tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
  ASSERT_TRUE(boiler.getLabelValue("VL+", text));
  // Only the number and the blank after it are compared; what follows is left open.
  EXPECT_EQ(text.substr(0, 5), "70.0 ");
  EXPECT_EQ(boiler.getBlockName(), "Heizung_Kessel");
}

TEST(HzKessel, Dimensions) {
  HzNetworkWorld world;
  HzTestKessel boiler;
  HzTestRohr in, out;
  in.takeDn(20);
  out.takeDn(25);
  boiler.neighbours[0] = &in;
  // With just one neighbour the dimensions cannot be adopted and the answer is -4; the second
  // neighbour makes it 0.
  EXPECT_EQ(boiler.adoptDimension(), -4);
  boiler.neighbours[1] = &out;
  EXPECT_EQ(boiler.adoptDimension(), 0);
  std::string text;
  // The return value is the diameter of the first connection, while the text names both.
  EXPECT_EQ(boiler.getDimensionText(text), 20);
  EXPECT_EQ(text, "20/25");
  EXPECT_EQ(boiler.getConnectionRecord(&out), &boiler.connectionDims[1]);
  // A diameter of 0 drops out of the text together with its slash.
  boiler.connectionDims[1].dn = 0;
  boiler.getDimensionText(text);
  EXPECT_EQ(text, "20");
}

// The editor is a plain function without captures, so the test reaches the shown values through
// this pointer. It must be set before edit is called.
heating::HzBoilerDialogValues* hzShownBoiler = nullptr;
int hzAcceptBoiler(Kessel&, heating::HzBoilerDialogValues& values, ui::CWnd*) {
  *hzShownBoiler = values;
  // Shown values were copied first; from here on the function acts like a user who changes them
  // and accepts with 1.
  values.supplyTemperature = 70;
  values.returnTemperature = 50.004;
  values.mode = 1;
  values.pressureLoss = 800;
  values.comment = "Kessel West";
  return 1;
}

TEST(HzKessel, EditStoresTheDialogsValues) {
  HzBoilerWorld world;
  heating::HzBoilerDialogValues shown;
  hzShownBoiler = &shown;
  const heating::HzBoilerEditor saved = heating::setHzBoilerEditor(&hzAcceptBoiler);
  HzTestKessel boiler;
  boiler.supplyTemperature = 353.156;
  EXPECT_EQ(boiler.edit(nullptr), 1);
  // Restored before the checks, so that a failing one cannot leave the replacement in place.
  heating::setHzBoilerEditor(saved);
  hzShownBoiler = nullptr;
  EXPECT_DOUBLE_EQ(shown.supplyTemperature, 80.01);
  EXPECT_DOUBLE_EQ(boiler.supplyTemperature, static_cast<float>(343.15));
  // Values are rounded to two decimals for display only: 50.004 °C comes back as 323.154 K,
  // narrowed to float but not rounded.
  EXPECT_DOUBLE_EQ(boiler.returnTemperature, static_cast<float>(50.004 + 273.15));
  EXPECT_EQ(boiler.pressureLossGiven, 1);
  EXPECT_EQ(boiler.comment, "Kessel West");
  EXPECT_FLOAT_EQ(world.system().supplyTemperature, 343.15f);
  HzTestKessel reread(hzStoredBlock(boiler));
  ASSERT_TRUE(reread.readXData());
  EXPECT_EQ(reread.comment, "Kessel West");
  EXPECT_DOUBLE_EQ(reread.pressureLoss, 800);
  EXPECT_EQ(HzTestKessel().edit(nullptr), 2) << "without a dialog nothing is shown";
}

TEST(HzKessel, FactoryRowMakesBoilers) {
  HzNetworkWorld world;
  // No stored data is passed, and the row must still yield a Kessel that counts as the start of a
  // network.
  std::unique_ptr<heating::mvkNetBauteil> made =
      getHzNetFactory().create(heating::kHzKessel, "Kessel", "", "", "", nullptr);
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<Kessel*>(made.get()), nullptr);
  EXPECT_TRUE(made->isNetworkStart());
}

}  // namespace

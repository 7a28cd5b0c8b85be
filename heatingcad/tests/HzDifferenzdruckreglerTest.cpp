/*
 * Checks a differential-pressure controller: reading stored blocks of several lengths, comparing
 * the setpoint with the demand, picking a presetting from the catalogue, and the values given to
 * labels, queries and the bill of materials. The fixture loads a catalogue with a single entry and
 * prepares one master record for a controller and one for a sensor; the record the component
 * points to decides how it behaves. choose() enters the catalogue texts and has to run before a
 * balance or store that depends on them. Messages collect in the world, so tests clear them before
 * counting anew.
 */
#include "HzDifferenzdruckregler.h"
#include "HzStammdaten.h"
#include "HzValveTestSupport.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Differenzdruckregler;

// A controller of maker Alpha with setpoints 5000, 10000 and 20000 Pa and kvs 6.3.
const char* const kControllers =
    "#HER Alpha\n#ABS ASTRV\n#TYP Regler\n#DIM 20\n#BSN R20\n#AFÜ Flansch\n#DPW 50;100;200\n#DPE a;b;c\n"
    "#KVS 6.3\n#EAB ASTRV\n";

class HzPressureController : public ::testing::Test {
 protected:
  void SetUp() override {
    world.loadValves(kControllers);
    controllerRecord.description = "Differenzdruckregler DN 20";
    sensorRecord.description = "Differenzdruckgeber";
    sensorRecord.variantFlag = 1;
    controller.initValues();
    // The component is given a bare pointer. The fixture declares both records before the
    // controller, so they are destroyed after it.
    controller.stammdaten = &controllerRecord;
    // 0.5 kg/s is 1800 kg/h, or 1.8 m³/h at 1000 kg/m³, the flow behind the kv figures in the
    // tests; 343.15 K is 70 °C.
    controller.calcValues->massFlow = 0.5f;
    controller.calcValues->temperature = 343.15f;
  }
  // The three texts match #HER, #TYP and #AFÜ of kControllers. A maker without an entry, such as
  // Gamma in the balancing test, ends in a message.
  void choose() {
    setVentilText(controller.valve.manufacturer, "Alpha");
    setVentilText(controller.valve.type, "Regler");
    setVentilText(controller.valve.version, "Flansch");
  }
  static std::vector<uint8_t> blockOf(const Differenzdruckregler& component) {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(component.getXData(), block);
    return block;
  }
  HzValveWorld world;
  HzStammdatensatz controllerRecord, sensorRecord;
  Differenzdruckregler controller{"Regler", "", "", "", hzPipeList({}, "INSERT")};
};

TEST_F(HzPressureController, StoredFormsByLength) {
  choose();
  controller.setpoint = 12000;
  controller.setpointOffset = -500;
  controller.kvs = 6.3f;
  ASSERT_TRUE(controller.storeBlock());
  ASSERT_EQ(blockOf(controller).size(), 504u);
  Differenzdruckregler again("Regler", "", "", "", hzPipeList(blockOf(controller), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(ventilText(again.valve.version), "Flansch");
  EXPECT_FLOAT_EQ(again.setpoint, 12000);
  EXPECT_FLOAT_EQ(again.setpointOffset, -500);
  EXPECT_FLOAT_EQ(again.kvs, 6.3f);

  // The 260-byte form has the maker at 0, the type at 11 and three floats at the end: 248 + 3 * 4
  // = 260. The ü is stored as the single byte 0xFC and has to come back as the text Müller.
  std::vector<uint8_t> old(260, 0);
  std::memcpy(old.data(), "M\xfcller", 7);
  std::memcpy(old.data() + 11, "Regler", 6);
  const float values[3] = {8000, 1000, 2.5f};
  std::memcpy(old.data() + 248, values, sizeof values);
  // The 12-byte form is the same three floats without texts, so the maker stays empty.
  std::vector<uint8_t> twelve(12);
  std::memcpy(twelve.data(), values, sizeof values);
  // The 16-byte form begins with the setpoint as a double, not a float; offset and kvs come out as
  // 0.
  std::vector<uint8_t> sixteen(16, 0);
  const double setpoint = 7000;
  std::memcpy(sixteen.data(), &setpoint, sizeof setpoint);
  struct Case {
    std::vector<uint8_t> block;
    bool read;
    float setpoint, offset, kvs;
    const char* maker;
  };
  // The length alone tells the forms apart. 20 bytes fit none of them, so the read is refused and
  // the values stay 0.
  const Case cases[] = {{old, true, 8000, 1000, 2.5f, "Müller"},
                        {twelve, true, 8000, 1000, 2.5f, ""},
                        {sixteen, true, 7000, 0, 0, ""},
                        {std::vector<uint8_t>(20, 1), false, 0, 0, 0, ""}};
  for (const Case& c : cases) {
    Differenzdruckregler stored("Regler", "", "", "", hzPipeList(c.block, "INSERT"));
    EXPECT_EQ(stored.readXData(), c.read) << c.block.size();
    EXPECT_FLOAT_EQ(stored.setpoint, c.setpoint) << c.block.size();
    EXPECT_FLOAT_EQ(stored.setpointOffset, c.offset) << c.block.size();
    EXPECT_FLOAT_EQ(stored.kvs, c.kvs) << c.block.size();
    EXPECT_EQ(ventilText(stored.valve.manufacturer), c.maker) << c.block.size();
  }
}

TEST_F(HzPressureController, SetpointCheck) {
  float offset = 2000;
  controller.setpointOffset = offset;
  // The variable's type belongs to the query number: 102 is given a double, 104 a float and 64 a
  // string. Keep them together when changing a call.
  double demand = 12000;
  ASSERT_EQ(controller.accessValue(102, &demand, 0), 1);
  EXPECT_FLOAT_EQ(controller.setpoint, 10000) << "a setpoint of 0 takes the demand less the offset";
  EXPECT_EQ(world.systemMessages().getCount(), 0u) << "10000 + 2000 + 1 is not below 12000";

  demand = 12001.5;
  // 10000 + 2000 + 1 = 12001 is below 12001.5, so this demand is reported, rounded to 12002 in the
  // text.
  controller.accessValue(102, &demand, 0);
  ASSERT_EQ(world.systemMessages().getCount(), 1u);
  EXPECT_EQ(
      world.systemMessages().getAt(0).text,
      "Fehler Abgleich:\nDifferenzdruckregler (Bauteil 1): Unzureichender Sollwert ! Mindestens 12002 Pa "
      "sind nötig.");
  EXPECT_DOUBLE_EQ(controller.designDp, 12001.5);

  // Below the setpoint: the setpoint stays, the block is written with its texts.
  choose();
  float lower = 500;
  ASSERT_EQ(controller.accessValue(104, &lower, 0), 1);
  EXPECT_FLOAT_EQ(controller.setpoint, 10000);
  Differenzdruckregler again("Regler", "", "", "", hzPipeList(blockOf(controller), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(ventilText(again.valve.type), "Regler");
  EXPECT_FLOAT_EQ(again.setpoint, 10000);
}

TEST_F(HzPressureController, PresettingAndLossInTheBalancing) {
  world.config.balancingPhase = 1;
  controller.componentNumber = 3;
  choose();
  // 15000 lies 5000 away from both 10000 and 20000. Index 1 is 10000, and its name in #DPE is b,
  // but the setpoint takes the demand itself and not the catalogue value.
  controller.designDp = 15000;
  EXPECT_EQ(controller.balance(), heating::kHzOk);
  EXPECT_FLOAT_EQ(controller.kvs, 6.3f);
  EXPECT_EQ(controller.settingIndex, 1) << "the lower of a tie";
  EXPECT_FLOAT_EQ(controller.setpoint, 15000);
  EXPECT_EQ(controller.presettingName(), "b");
  EXPECT_EQ(world.systemMessages().getCount(), 0u);

  // Beyond the largest catalogue setpoint the setpoint stops at 20000, and a message says that no
  // setting fits.
  controller.designDp = 30000;
  controller.balance();
  EXPECT_FLOAT_EQ(controller.setpoint, 20000);
  EXPECT_NE(world.allSystemTexts().find("Es konnte keine geeignete Einstellung"), std::string::npos);

  // (1.8 / 6.3)² = 0.081633 bar, which is 8163.3 Pa.
  controller.calculate();
  // 1.8 m³/h through kvs 6.3.
  EXPECT_NEAR(controller.controllerDp, 8163.3, 0.5);
  controller.kvs = 0;
  controller.calculate();
  EXPECT_EQ(controller.controllerDp, 0.0) << "no kv, no loss";

  setVentilText(controller.valve.manufacturer, "Gamma");
  world.systemMessages().clear();
  controller.balance();
  // The text counts from one: componentNumber 3 appears as Bauteil 4.
  EXPECT_NE(world.allSystemTexts().find("Differenzdruckregler (Bauteil 4): Hersteller oder Typ"),
            std::string::npos);
  world.systemMessages().clear();
  controller.componentNumber = 0;
  controller.balance();
  EXPECT_EQ(world.systemMessages().getCount(), 0u) << "the first component is not named";
}

TEST_F(HzPressureController, AFreshControllersActualKvIsZero) {
  choose();
  ASSERT_EQ(controller.balance(), heating::kHzOk);
  std::string text;
  // The setpoint is still 0, and the flow cannot be divided by the root of 0, so the label gives
  // 0.00.
  ASSERT_TRUE(controller.getLabelValue("KVIST", text));
  EXPECT_EQ(text, "0.00");
  ASSERT_EQ(controller.accessValue(64, &text, 0), 1);
  EXPECT_EQ(text, "Alpha, Regler, Flansch DN 20\n0 Pa, kv-Soll: 0.0 m3/h, kv-Ist: 0.0 m3/h, VE: ");
  controller.setpoint = 10000;  // 0.1 bar: 1.8 m³/h / √0.1
  ASSERT_TRUE(controller.getLabelValue("KVIST", text));
  EXPECT_EQ(text, "5.69");
  double design = -1;
  controller.requiredDp = 9000;
  // Query 150 hands out requiredDp and also stores it in designDp, so asking changes the
  // component.
  ASSERT_EQ(controller.accessValue(150, &design, 0), 1);
  EXPECT_EQ(design, 9000.0);
  EXPECT_EQ(controller.designDp, 9000.0);
}

TEST_F(HzPressureController, ASensorHasNoProductLossBlockOrMaterial) {
  controller.stammdaten = &sensorRecord;
  std::string text = "x";
  EXPECT_EQ(controller.accessValue(35, &text, 0), 0);
  EXPECT_EQ(controller.accessValue(64, &text, 0), 0);
  EXPECT_EQ(controller.getBlockName(), "");
  // The kvs, the valve loss and the controller loss are given values other than 0 to show that a
  // sensor still reports no loss.
  controller.kvs = 5;
  controller.calcValues->dpValve = 100;
  controller.calculate();
  EXPECT_EQ(controller.calcValues->dpValve, 0.0f);
  double loss = -1;
  controller.controllerDp = 50;
  controller.accessValue(105, &loss, 0);
  EXPECT_EQ(loss, 0.0);
  controller.determineMaterial();
  EXPECT_EQ(world.systemMessages().getCount(), 0u) << "no material, so no missing pipe system either";

  heating::HzReglerWerte values;
  EXPECT_EQ(controller.linkedControllerValues(values), -1) << "no handle";
}

TEST_F(HzPressureController, BillOfMaterialsWithAndWithoutProduct) {
  controllerRecord.groupName = "Heizung";
  controllerRecord.number = "DDR1";
  controller.setpoint = 10000;
  controller.kvRequired = 2.5f;
  StLList list;
  // Without catalogue texts the entry relies on the master record: its number DDR1 and no maker.
  controller.addBillOfMaterials(list, 2.0);
  ASSERT_EQ(list.GetSize(), 1u);
  const StLEntry& plain = *list.GetAt(0);
  EXPECT_EQ(plain.sortKey, "ZZ09%05") << "the stored bills' literal key";
  EXPECT_EQ(plain.manufacturer, "");
  EXPECT_EQ(plain.articleNumber, "DDR1");
  EXPECT_EQ(plain.quantity, 2.0f);
  EXPECT_NE(plain.text.find("\nSollwert 10000 Pa\nkv-erforderlich 2.5 m3/h"), std::string::npos)
      << plain.text;
  choose();
  setVentilText(controller.valve.articleNumber, "R20");
  // The reference plain points at an entry of this list, so do not use it after the list is
  // emptied.
  list.RemoveAll();
  controller.addBillOfMaterials(list, 1.0);
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetAt(0)->manufacturer, "Alpha");
  EXPECT_EQ(list.GetAt(0)->articleNumber, "R20");
  controller.stammdaten = &sensorRecord;
  list.RemoveAll();
  controller.addBillOfMaterials(list, 1.0);
  EXPECT_EQ(list.GetSize(), 0u) << "a sensor has no material";
}

}  // namespace

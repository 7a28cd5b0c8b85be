/*
 * Checks a three-way mixing valve part: sizing its kv value, handing results to a linked branch
 * part, judging entered temperatures, and storing and showing its data. The tests set temperatures
 * in kelvin, flow and pressure directly on a valve, call its calculation and read the results back
 * from the same object. Master data decides how a part behaves, so a record is assigned before
 * calculating. Where two parts are involved, both belong to the global network capture, through
 * which they outlive the local pointers to them.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "EntityUtil.h"
#include "HzMischventil.h"
#include "HzStammdaten.h"
#include "HzValveTestSupport.h"
#include "NetCapture.h"
#include "StLList.h"

#include <gtest/gtest.h>

namespace {

using heating::HzMischventilWerte;
using heating::Mischventil;

class HzMixingValve : public CadTestDrawing {
 protected:
  // The two records differ in variantFlag, and the one with 1 turns a part into the branch side.
  // Parts keep plain pointers to them, so the records live in the fixture.
  void SetUp() override {
    CadTestDrawing::SetUp();
    mainRecord.description = "Mischventil 3-Wege";
    branchRecord.description = "Mischventil";
    branchRecord.variantFlag = 1;
  }
  // The global capture owns parts that refer to drawing entities, so it is dropped while the
  // drawing still exists.
  void TearDown() override {
    setHzNetErfassung(nullptr);
    CadTestDrawing::TearDown();
  }
  HzValveWorld world;
  HzStammdatensatz mainRecord, branchRecord;
};

TEST_F(HzMixingValve, KvFromTheAuthorityAndBack) {
  Mischventil valve("Mischer", "", "", "", hzPipeList({}, "INSERT"));
  valve.initValues();
  valve.stammdaten = &mainRecord;
  valve.secondarySupply = 333.15;
  valve.secondaryReturn = 323.15;
  valve.secondaryMassFlow = 0.5;
  valve.dpVariable = 7000;
  // With kvGiven unset the kv follows from the authority, a default of 0.3 here: 0.3 / 0.7 * 7000
  // = 3000 Pa. The flow of 0.5 kg/s is 1.8 m³/h, and 1.8 / sqrt(0.03 bar) = 10.39, rounded to two
  // decimals.
  valve.calculateKv();
  EXPECT_NEAR(valve.dpValve, 3000.0, 1e-9);
  EXPECT_DOUBLE_EQ(valve.kv, 10.39);
  // From here the kv is the input, and pressure loss and authority are derived from it.
  valve.kvGiven = 1;
  valve.kv = 12;
  valve.calculateKv();
  // 1.8 m³/h through kv 12: 2250 Pa; 2250 / 9250.
  EXPECT_NEAR(valve.dpValve, 2250.0, 0.01);
  EXPECT_DOUBLE_EQ(valve.authority, 0.24);
  valve.calculate();
  EXPECT_FLOAT_EQ(valve.calcValues->dpValve, 2250.0f);
  valve.stammdaten = &branchRecord;
  valve.calculate();
  EXPECT_EQ(valve.calcValues->dpValve, 0.0f) << "the branch part has no loss";
  std::string text;
  EXPECT_EQ(valve.accessValue(64, &text, 0), 0);
  EXPECT_EQ(valve.getBlockName(), "");
  EXPECT_EQ(valve.edit(nullptr), 2) << "nor a dialog";
}

TEST_F(HzMixingValve, TheLinkedPartTakesTheValuesOnlyInTheSameFlowPath) {
  const std::string ownHandle = handleStringFromObjId(line("HZ"));
  const std::string branchHandle = handleStringFromObjId(line("HZ"));
  auto capture = std::make_unique<mvkNetErfassung>();
  auto ownedBranch = std::make_unique<Mischventil>("Abzweig", "", "", branchHandle, hzPipeList({}, "INSERT"));
  auto ownedValve =
      std::make_unique<Mischventil>("Mischer", "", "", ownHandle, hzListWithLink(ownHandle, branchHandle));
  // The pointers are taken before ownership moves into the capture, since the unique_ptrs are
  // empty afterwards.
  Mischventil* branch = ownedBranch.get();
  Mischventil* valve = ownedValve.get();
  capture->add(std::move(ownedBranch));
  capture->add(std::move(ownedValve));
  setHzNetErfassung(std::move(capture));
  branch->initValues();
  valve->initValues();
  valve->stammdaten = &mainRecord;
  valve->primarySupply = 343.15;
  valve->secondaryMassFlow = 0.5;
  valve->dpVariable = 7000;
  // At this point no flow path holds either part, and that does not stop the values from being
  // handed on.
  valve->calculateKv();
  EXPECT_DOUBLE_EQ(branch->primarySupply, 343.15);
  EXPECT_DOUBLE_EQ(branch->kv, 10.39);
  EXPECT_NEAR(branch->dpValve, 3000.0, 1e-9);

  // The branch part in a flow path the valve is not in.
  mvkNetContainer& network = *getHzNetContainer();
  network.fliesswege.push_back(new heating::mvkNetFliessweg());  // the segment register
  auto* path = new heating::mvkNetFliessweg();
  network.fliesswege.push_back(path);
  path->addTeilstrecke(network.currentAnlage->createTeilstrecke({branch}));
  // Doubling the variable loss would give 6000 Pa and a kv of about 7.35, so a branch that was
  // still updated could not keep 10.39.
  valve->dpVariable = 14000;
  valve->calculateKv();
  EXPECT_DOUBLE_EQ(branch->kv, 10.39) << "unchanged";
}

TEST_F(HzMixingValve, PrimaryFlowAndPlausibility) {
  struct Case {
    double primarySupply, primaryReturn, secondarySupply, secondaryReturn;
    int focus;
  };
  // The last number is the returned code, 0 for plausible input. A secondary spread of one degree
  // gives 1392 with primary 70/50 but 1391 with 6/12, where the supply is the colder side. Equal
  // primary temperatures pass even with 20/80.
  const Case cases[] = {
      {70, 50, 60, 50, 0},   {70, 50, 60, 59, 1392}, {70, 50, 75, 50, 1391}, {6, 12, 16, 18, 0},
      {6, 12, 16, 17, 1391}, {18, 20, 16, 22, 1391}, {70, 70, 20, 80, 0},
  };
  for (const Case& c : cases) {
    HzMischventilWerte v;
    v.primarySupply = c.primarySupply;
    v.primaryReturn = c.primaryReturn;
    v.secondarySupply = c.secondarySupply;
    v.secondaryReturn = c.secondaryReturn;
    EXPECT_EQ(heating::hzMixingImplausible(v), c.focus)
        << c.primarySupply << "/" << c.primaryReturn << " " << c.secondarySupply << "/" << c.secondaryReturn;
  }
  HzMischventilWerte v;
  v.primarySupply = 70;
  v.primaryReturn = 50;
  v.secondarySupply = 60;
  v.secondaryReturn = 50;
  v.secondaryFlow = 1000.4;
  // 1000 * (60 - 50) / (70 - 50) = 500, and the secondary flow itself is rounded in place from
  // 1000.4 to 1000.
  heating::hzMixingPrimaryFlow(v);
  EXPECT_EQ(v.primaryFlow, 500.0) << "half the secondary flow at twice the spread";
  EXPECT_EQ(v.secondaryFlow, 1000.0);
  // The primary spread is now zero, so the flow must become 0 instead of a division by zero.
  v.primaryReturn = 70;
  heating::hzMixingPrimaryFlow(v);
  EXPECT_EQ(v.primaryFlow, 0.0) << "equal primary temperatures";
  struct Authority {
    double value;
    bool accepted;
  };
  // Both limits, 0.01 and 0.99, are still accepted.
  for (const Authority& a :
       {Authority{0.995, false}, Authority{0.99, true}, Authority{0.01, true}, Authority{0.0, false}})
    EXPECT_EQ(heating::hzMixingAuthorityAccepted(a.value), a.accepted) << a.value;
}

TEST_F(HzMixingValve, BlockDialogValuesLabelsAndKey) {
  Mischventil valve("Mischer", "", "", "", hzPipeList({}, "INSERT"));
  valve.initValues();
  valve.stammdaten = &mainRecord;
  valve.secondarySupply = 273.15;
  valve.secondaryReturn = 273.15;
  valve.primarySupply = 343.15;
  valve.primaryReturn = 323.15;
  valve.kv = 4.5;
  valve.kvGiven = 1;
  ASSERT_TRUE(valve.storeBlock());
  // The lambda checks with EXPECT because ASSERT returns without a value, which a lambda returning
  // a list does not allow.
  Mischventil again("Mischer", "", "", "", [&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(valve.getXData(), block);
    EXPECT_EQ(block.size(), 40u);
    return hzPipeList(block, "INSERT");
  }());
  ASSERT_TRUE(again.readXData());
  EXPECT_DOUBLE_EQ(again.kv, 4.5);
  EXPECT_EQ(again.kvGiven, 1);
  const HzMischventilWerte shown = valve.dialogValues();
  EXPECT_DOUBLE_EQ(shown.secondarySupply, 70.0) << "0 °C shows the primary supply";
  EXPECT_DOUBLE_EQ(shown.secondaryReturn, 50.0);
  EXPECT_EQ(shown.mode, 1);
  std::string text;
  ASSERT_TRUE(valve.getLabelValue("KV", text));
  EXPECT_EQ(text, "4.50");
  // The label keeps the stored 273.15 K as 0.0, although the dialog replaces it by the primary
  // supply.
  ASSERT_TRUE(valve.getLabelValue("VL", text));
  EXPECT_EQ(text, "0.0");
  valve.componentNumber = 12;
  StLList list;
  valve.addBillOfMaterials(list, 1.0);
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list.GetAt(0)->sortKey, "ZZ1000012");
}

}  // namespace

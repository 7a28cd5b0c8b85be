/*
 * Checks the outlet component without its dialog, from the stored bytes to the linked calculation.
 * A raw block or a drawing entity goes into an outlet; readXData or applyStammdaten turns it into
 * fields, calculate completes them, and storing gives a block that a second outlet can read again.
 * The temperatures have to be in the calculation record before calculate, which derives heat
 * output and mass flow from each other. Tests that need real entities use the HzOutlet fixture
 * with a drawing of its own; the others manage with a network or component world.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "FlaechenModulDaten.h"
#include "HzComponentTestSupport.h"
#include "HzNetFactory.h"
#include "HzStrangausgang.h"
#include "HzStrangeingang.h"
#include "HzValveParts.h"
#include "NetCapture.h"
#include "StLList.h"
#include "modelcore/ConnectedObject.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Heizungsstrangausgang;
using heating::Heizungsstrangeingang;

// The type of the argument sets how many bytes are written, 8 for 1.5 and 4 for int32_t{4}, so a
// wrong literal type would spill into the next field. The range is not checked: offset plus size
// must stay within the block. Copying bytes avoids treating the buffer as a double.
template <typename T>
void hzOutletPut(std::vector<uint8_t>& block, size_t offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// The block is built at its full 224 bytes and then cut, so each shorter form is the beginning of
// the longest one. A size of 44 ends right after the flags, and 80 cuts the short name at offset
// 77 down to "HKV".
std::vector<uint8_t> hzOutletBlock(size_t size, double heat, double mass, uint32_t flags,
                                   double water = 2.5) {
  std::vector<uint8_t> block(224, 0);
  hzOutletPut(block, 0, heat);
  hzOutletPut(block, 8, mass);
  hzOutletPut(block, 16, 1.5);    // zeta
  hzOutletPut(block, 24, 800.0);  // pressure loss
  hzOutletPut(block, 40, flags);
  // Texts are copied without a terminator; the zeros the block was filled with end them.
  std::memcpy(block.data() + 44, "2F1", 3);
  std::memcpy(block.data() + 77, "HKV-01", 6);
  std::memcpy(block.data() + 97, "Verteiler Nord", 14);
  hzOutletPut(block, 200, water);
  hzOutletPut(block, 208, int32_t{4});
  block.resize(size);
  return block;
}

// The "Marvek" data the entity of a handle holds.
std::unique_ptr<RESBUFCLASS> hzOutletEntityList(const std::string& handle) {
  cad::ObjectPointer<cad::Entity> entity(handleToObjectId(handle), cad::OpenMode::kForRead);
  auto list = std::make_unique<RESBUFCLASS>();
  // Group -3 introduces extended data, so the entity's own data must follow it. If the entity
  // cannot be opened, the list keeps just this head and a reader finds no stored block.
  list->Append(cad::chainFromItems({{0, std::string("INSERT")}, {-3, {}}}));
  if (entity) list->Append(entity->xData("Marvek"));
  return list;
}

class HzTestOutlet : public Heizungsstrangausgang {
 public:
  // Gives the outlet its default values but does not read the block yet; that happens in readXData
  // or applyStammdaten.
  explicit HzTestOutlet(const std::vector<uint8_t>& block = {}, const std::string& handle = "")
      : Heizungsstrangausgang("Strangausgang", "Hersteller", "", handle,
                              hzPipeList(block, "INSERT", handle)) {
    initValues();
  }
};

// The outlets on a drawing of their own, with the module's water.
class HzOutlet : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    // Extended data can be attached only under a registered application name, so this precedes any
    // storing on an entity.
    addRegApp("Marvek");
  }
  void TearDown() override {
    // The installed capture owns components that refer to entities of this drawing, so it is
    // released before the drawing goes.
    setHzNetErfassung(nullptr);
    CadTestDrawing::TearDown();
  }
  // A plain line serves as the entity, since a handle that exists in the drawing is all the outlet
  // needs.
  std::string entity() { return handleStringFromObjId(line("HZ")); }
  HzComponentWorld world;
};

TEST(HzStrangausgang, StoredFormsAndTheirFlags) {
  HzNetworkWorld network;
  // If neither flag 2 nor flag 4 is stored, reading adds one: 4 when there is a heat output,
  // otherwise 2. So 300 with flag 1 becomes 5, and a block with both values at zero gets 2. A
  // stored 4 stays as it is even with a mass flow beside it. Fields beyond the end of a short
  // block stay empty, and a water content of 0.005 or NaN becomes 0.
  struct Case {
    std::vector<uint8_t> block;
    std::string link, shortName;
    uint32_t flags;
    double water;
  } cases[] = {
      {hzOutletBlock(224, 300, 0, 1), "2F1", "HKV-01", 5, 2.5},
      {hzOutletBlock(80, 300, 0, 0), "2F1", "HKV", 4, 0},
      {hzOutletBlock(44, 0, 12, 0), "", "", 2, 0},
      {hzOutletBlock(224, 0, 0, 0, 0.005), "2F1", "HKV-01", 2, 0},
      {hzOutletBlock(224, 300, 5, 4, std::nan("")), "2F1", "HKV-01", 4, 0},
  };
  for (const Case& c : cases) {
    HzTestOutlet outlet(c.block);
    ASSERT_TRUE(outlet.readXData()) << c.block.size();
    EXPECT_EQ(outlet.linkHandle, c.link) << c.block.size();
    EXPECT_EQ(outlet.shortName, c.shortName) << c.block.size();
    EXPECT_EQ(outlet.inputFlags, c.flags) << c.block.size();
    EXPECT_EQ(outlet.waterContent, c.water) << c.block.size();
  }
  // The flags occupy bytes 40 to 43, so 43 bytes cannot hold them and the block is refused.
  HzTestOutlet shortBlock(hzOutletBlock(43, 1, 1, 1));
  EXPECT_FALSE(shortBlock.readXData());

  // Flags 5 already contain a 4, so reading adds nothing and storing must give back the identical
  // bytes.
  const std::vector<uint8_t> block = hzOutletBlock(224, 300, 0, 5);
  HzTestOutlet outlet(block);
  ASSERT_TRUE(outlet.readXData());
  EXPECT_EQ(outlet.description, "Verteiler Nord");
  ASSERT_TRUE(outlet.storeXData());
  EXPECT_EQ(hzStoredBlock(outlet), block);
  // An 80-character description fills its field without terminator and reads back whole.
  outlet.setDescriptionText(std::string(90, 'x'));
  EXPECT_EQ(outlet.description.size(), 80u);
  ASSERT_TRUE(outlet.storeXData());
  HzTestOutlet reread(hzStoredBlock(outlet));
  ASSERT_TRUE(reread.readXData());
  EXPECT_EQ(reread.description, std::string(80, 'x'));
}

TEST(HzStrangausgang, KindsFromTheMasterData) {
  HzNetworkWorld network;
  // "#STP" names the kind without regard to case, and an unknown word such as "Pumpe" gives 0.
  // Without the tag the description decides, where the two floor heating texts lead to different
  // kinds, 6 and 3.
  struct Case {
    std::vector<std::pair<std::string, std::string>> tags;
    std::string description;
    int32_t kind;
  } cases[] = {
      {{{"#STP", "Linkage"}}, "Strangausgang", 0},
      {{{"#STP", "Pumpe"}}, "Strangausgang", 0},
      {{{"#STP", "manifold"}}, "Strangausgang", 6},
      {{{"#STP", "WaterHeater"}}, "Strangausgang", 1},
      {{}, "Fußbodenheizungs-Verteiler 8fach", 6},
      {{}, "Fußbodenheizkreisverteiler", 3},
      {{}, "Wärmeverbraucher", 2},
      {{}, "Warmwasserbereiter 300 l", 1},
      {{}, "Strangausgang", 0},
  };
  for (const Case& c : cases) {
    const HzStammdatensatz record = hzRecord(c.tags, c.description);
    HzTestOutlet outlet;
    ASSERT_TRUE(outlet.applyStammdaten(&record));
    EXPECT_EQ(outlet.outletKind, c.kind) << c.description;
  }
  // Without a stored block the values are taken; "#DPP" also gives flag 1.
  const HzStammdatensatz record = hzRecord({{"#QPU", "-1500"},
                                            {"#MPU", "-60"},
                                            {"#DPP", "2000"},
                                            {"#WAI", "3.5"},
                                            {"#HOE", "2.5"},
                                            {"#STL", "7"}});
  HzTestOutlet outlet;
  outlet.applyStammdaten(&record);
  // The master data carry negative signs here; the outlet keeps the magnitudes.
  EXPECT_EQ(outlet.heatOutput, 1500);
  EXPECT_EQ(outlet.massFlow, 60);
  EXPECT_EQ(outlet.pressureLoss, 2000);
  EXPECT_EQ(outlet.inputFlags, 1u);
  EXPECT_EQ(outlet.waterContent, 3.5);
  EXPECT_EQ(outlet.heightValue, 2.5);
  EXPECT_EQ(outlet.inBillOfMaterials, 7);
  // A stored block keeps its values unless the settings let master data override them.
  HzTestOutlet stored(hzOutletBlock(224, 300, 0, 5));
  stored.applyStammdaten(&record);
  // The stored 300 wins over the 1500 of the master data, but the bill of materials setting is
  // still taken from "#STL".
  EXPECT_EQ(stored.heatOutput, 300);
  EXPECT_EQ(stored.linkHandle, "") << "a handle not in the drawing is dropped";
  EXPECT_EQ(stored.inBillOfMaterials, 7);
}

// The circuit formulas, each with its edge.
TEST(HzStrangausgang, PanelFormulas) {
  HzComponentWorld world;
  // 323.15 K is the mean of 328.15 and 318.15, the temperature at which the formulas take the heat
  // capacity.
  const double cp = heating::hzHeatCapacityAt(323.15);
  // Equal temperatures give 0 instead of a division by zero.
  EXPECT_EQ(heating::massFlowFromHeatOutput(1000, 323.15, 323.15), 0);
  // Watts divided by J/(kg K) and kelvins give kg/s, and the factor 3600 turns them into kg/h:
  // 1000 W over 10 K need about 86 kg/h.
  EXPECT_NEAR(heating::massFlowFromHeatOutput(1000, 328.15, 318.15), 1000 / (cp * 10) * 3600, 0.05);
  EXPECT_EQ(heating::heatOutputFromMassFlow(86, 328.15, 318.15), std::round(86 / 3600.0 * cp * 10));
  // Without a mass flow the spread is simply supply minus return; with one it follows from the
  // heat output and the flow.
  EXPECT_EQ(heating::spreadFromFlow(1000, 0, 328.15, 318.15), 10);
  EXPECT_NEAR(heating::spreadFromFlow(1000, 86, 328.15, 318.15), 10.0, 0.05);
  EXPECT_EQ(heating::circuitPressureLoss(100, 328.15, 318.15, 16, 0, 100), 0) << "roughness 0";

  HzTestOutlet outlet;
  EXPECT_EQ(outlet.specificOutput(1000), 0) << "module factor 0";
  EXPECT_EQ(outlet.moduleHeatOutput(50), 0);
  outlet.moduleFactor = 12.5;
  // 1000 / 12.5 = 80, and the way back gives 80 * 12.5 = 1000. With factor 0 both directions
  // return 0.
  EXPECT_EQ(outlet.specificOutput(1000), 80);
  EXPECT_EQ(outlet.moduleHeatOutput(80), 1000);

  // Laminar below Re 2320, Colebrook from there: the loss follows λ of each.
  const double density = world.water.density(50);
  const double viscosity = getHzPipeMedium()->GetViscosity(323.15);
  const double d = 16, k = 0.007, length = 100;
  // Works backwards from the wanted Reynolds number to the mass flow the function expects. 2319
  // and 2321 lie on either side of the change of formula, so a shifted limit would show.
  for (double reynolds : {2319.0, 2321.0, 50000.0}) {
    const double velocity = reynolds * viscosity / (d * 0.001);
    // d is in millimetres, so 0.25e-6 turns its square into a quarter of square metres, and 3600
    // turns kg/s into kg/h.
    const double massFlow = velocity * 3.14159265358979 * d * d * 0.25e-6 * density * 3600;
    const double lambda = reynolds < 2320 ? 64 / reynolds : hzFrictionFactor(reynolds, k, d);
    // Darcy's formula with d in metres. At 2319 the laminar λ is 64 / 2319, about 0.0276.
    const double expected = lambda * density * velocity * velocity / (2 * d * 0.001) * length;
    EXPECT_NEAR(heating::circuitPressureLoss(massFlow, 328.15, 318.15, d, k, length), expected,
                0.5 + expected * 1e-9)
        << reynolds;
  }
}

TEST(HzStrangausgang, FlowDerivedFromTheHeatOutput) {
  HzComponentWorld world;
  HzTestOutlet outlet(hzOutletBlock(224, 1000, 0, 4));
  // Reads the stored block as well, so the heat output of 1000 and flag 4 are in place without a
  // separate readXData.
  outlet.applyStammdaten(nullptr);
  ASSERT_EQ(outlet.outletKind, 0);
  outlet.calcValues->supplyTemperature = 343.15f;
  outlet.calcValues->returnTemperature = 323.15f;
  outlet.calculate();
  // The heat capacity belongs to the mean of 343.15 and 323.15. With the spread of 20 K, 1000 W
  // need about 43.06 kg/h.
  const double cp = heating::hzHeatCapacityAt(333.15);
  EXPECT_NEAR(outlet.massFlow, 1000 / (cp * 20) * 3600, 1e-3);
  EXPECT_NEAR(outlet.massFlow, 43.06, 0.05);
  EXPECT_FLOAT_EQ(outlet.calcValues->heatFlow, 1000);
  // Built from the bytes the calculation left behind, which shows that calculate writes the block
  // back by itself.
  HzTestOutlet reread(hzStoredBlock(outlet));
  ASSERT_TRUE(reread.readXData());
  EXPECT_EQ(reread.massFlow, outlet.massFlow) << "the derived flow is stored";
  // Flag 1 hands the pressure loss over, else the coefficient.
  EXPECT_FLOAT_EQ(outlet.calcValues->zeta, 1.5f);
  EXPECT_EQ(outlet.calcValues->dpApparatus, 0);

  // Mass flow given: the heat output from it.
  HzTestOutlet byFlow(hzOutletBlock(224, 0, 43.06, 3));
  byFlow.readXData();
  byFlow.calcValues->supplyTemperature = 343.15f;
  byFlow.calcValues->returnTemperature = 323.15f;
  byFlow.calculate();
  EXPECT_NEAR(byFlow.heatOutput, 1000, 1.0);
  EXPECT_FLOAT_EQ(byFlow.calcValues->dpApparatus, 800);
  EXPECT_EQ(byFlow.calcValues->zeta, 0);
}

TEST(HzStrangausgang, LabelsBlocksAndValues) {
  HzNetworkWorld network;
  HzTestOutlet outlet(hzOutletBlock(224, 1234, 43.06, 5));
  outlet.readXData();
  // The pressure label adds both parts, 345 + 2000 = 2345; in mbar that is 23.45, shown as 23.
  outlet.calcValues->dpSingle = 345;
  outlet.calcValues->dpApparatus = 2000;
  std::string text;
  for (auto [tag, expected] : {std::pair{"MS", "43.1"},
                               {"QNORM", "1234"},
                               {"DP", "2345"},
                               {"DP_mbar", "23"},
                               {"WI", "2.5"},
                               {"NAME", "Verteiler Nord"}}) {
    ASSERT_TRUE(outlet.getLabelValue(tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
  EXPECT_FALSE(outlet.getLabelValue("VE_NR", text)) << "manifolds only";
  // The number label depends on the kind: the same outlet refuses it as a linkage and answers with
  // its short name as a manifold.
  outlet.outletKind = Heizungsstrangausgang::kManifold;
  ASSERT_TRUE(outlet.getLabelValue("VE_NR", text));
  EXPECT_EQ(text, "HKV-01");
  EXPECT_EQ(outlet.getBlockName(), "Heizung_FBH-Verteiler");

  // The link handle from the stored block is still set, which is why the block name is that of a
  // link. Emptying it through code 78 changes the name.
  outlet.outletKind = Heizungsstrangausgang::kLinkage;
  EXPECT_EQ(outlet.getBlockName(), "Heizung_Link");
  std::string empty;
  // An empty description is labelled "<Unbenannt>" while the outlet is linked. After the link is
  // gone, the same empty description gives "Strangausgang".
  EXPECT_EQ(outlet.accessValue(75, &empty, 0), 1);
  ASSERT_TRUE(outlet.getLabelValue("BEZ", text));
  EXPECT_EQ(text, "<Unbenannt>");
  EXPECT_EQ(outlet.accessValue(78, &empty, 0), 1);
  EXPECT_EQ(outlet.getBlockName(), "Heizung_Ausgang");
  ASSERT_TRUE(outlet.getLabelValue("BEZ", text));
  EXPECT_EQ(text, "Strangausgang");
  HzTestOutlet reread(hzStoredBlock(outlet));
  reread.readXData();
  EXPECT_EQ(reread.linkHandle, "") << "codes 75 and 78 store the block";

  int32_t zero = 1;
  EXPECT_EQ(outlet.accessValue(161, &zero, 0), 1);
  // Code 56 with a null value answers 1 while the mass flow is 43.06 and 0 once it is zero.
  EXPECT_EQ(outlet.accessValue(56, nullptr, 0), 1);
  outlet.massFlow = 0;
  EXPECT_EQ(outlet.accessValue(56, nullptr, 0), 0);
  EXPECT_EQ(outlet.accessValue(57, nullptr, 0), 0);
}

TEST(HzStrangausgang, PositionsByKindAndLink) {
  HzNetworkWorld network;
  const HzStammdatensatz record = hzRecord({}, "Warmwasserbereiter");
  struct Case {
    int32_t kind;
    int32_t inBill;
    std::string link;
    size_t positions;
  } cases[] = {{1, 0, "", 1}, {2, 0, "", 1}, {-1, 0, "", 1}, {0, 0, "", 0}, {0, 1, "", 1}, {0, 1, "2F1", 0}};
  for (const Case& c : cases) {
    HzTestOutlet outlet;
    // The outlet just points to the record, which therefore has to outlive it.
    outlet.stammdaten = &record;
    outlet.outletKind = c.kind;
    outlet.inBillOfMaterials = c.inBill;
    outlet.linkHandle = c.link;
    StLList list;
    outlet.addBillOfMaterials(list, 1.0);
    ASSERT_EQ(list.GetSize(), c.positions) << c.kind;
    // An empty list has no first entry to look at.
    if (c.positions) {
      EXPECT_EQ(list.GetAt(0)->sortKey, "ZZ11000000");
    }
  }
}

TEST_F(HzOutlet, ManifoldEntityValuesByNetworkKind) {
  // The same entity values are read twice with different temperatures. A supply below the return,
  // 289.15 against 293.15, marks cooling and selects value 500 instead of value 200.
  for (const bool cooling : {false, true}) {
    auto object = std::make_unique<mvkDbConnectedObject>();
    object->setValue(1, std::string("HKV 2"));
    object->setValue(2, std::string("OG"));
    object->setValue(200, 4000.0);
    object->setValue(500, 2500.0);
    object->setValue(201, 170.0);
    object->setValue(202, 9000.0);
    // Six circuits and two radiators make the 8 connections, and both numbers appear in the
    // circuits text.
    object->setValue(401, int32_t{6});
    object->setValue(400, int32_t{2});
    const std::string handle = handleStringFromObjId(append(std::move(object)));
    std::unique_ptr<heating::mvkNetBauteil> made = hzRecognizeEntity(getHzNetFactory(), handle);
    auto* outlet = dynamic_cast<Heizungsstrangausgang*>(made.get());
    ASSERT_NE(outlet, nullptr);
    // Has to be set before applyStammdaten, which chooses between the heating and the cooling
    // output.
    outlet->calcValues->supplyTemperature = cooling ? 289.15f : 343.15f;
    outlet->calcValues->returnTemperature = cooling ? 293.15f : 323.15f;
    ASSERT_TRUE(outlet->applyStammdaten(nullptr));
    EXPECT_EQ(outlet->heatOutput, cooling ? 2500 : 4000);
    EXPECT_EQ(outlet->outletKind, Heizungsstrangausgang::kPanelManifold);
    EXPECT_EQ(outlet->connectionCount, 8);
    EXPECT_EQ(outlet->circuitsText, "6 Heizkreis(e)+ 2 Heizkörper");
    EXPECT_EQ(outlet->description, "HKV 2 OG");
    EXPECT_EQ(outlet->inputFlags, 3u);
  }
}

TEST_F(HzOutlet, ConcreteCoreModuleFromItsBlock) {
  mvkFlaechenModulDaten& modules = *mvkFlaechenModulDaten::getInstance();
  // The module table is a single shared instance; it is emptied before and after so that no other
  // test sees these modules.
  modules.reset();
  // "VARx150" gives the width 1.5, and 3000 mm match the 3.0 of variant A. Without that part of
  // the name the width is 2.1: 3000 then finds nothing, while 2500 matches variant B with its 2.5.
  struct Case {
    std::string block;
    double distance;
    int32_t kind;
  } cases[] = {
      {"BK_VARx150_BKT_EM17_15x_A", 3000, 5},
      {"BK_BKT_EM17_15x_A", 3000, -1},  // width 2.1 has no variant
      {"BK_BKT_EM17_15x_A", 2500, 5},
  };
  modules.readText(
      "BKT-Module\r\nMODELL:EM17_15x:1:0.007:16\r\nA:1.5:3.0:7.5:60:1\r\nB:2.1:2.5:9.0:70:2\r\n"
      "ENDE_MODELL:\r\n");
  for (const Case& c : cases) {
    // The index of the case goes into the name, so each round gets a block definition of its own.
    const cad::ObjectId id = insert(block("BK" + std::to_string(&c - cases), {}));
    {
      // The inner braces close the reference again before the outlet opens the same entity to
      // recognise it.
      cad::ObjectPointer<cad::BlockReference> ref(id, cad::OpenMode::kForWrite);
      ASSERT_EQ(cad::setDynamicBlockData(*ref.get(), c.block, {{"Abstand", {40, c.distance}}}), cad::eOk);
    }
    const HzStammdatensatz record = hzRecord({{"#QPU", "55"}, {"#HOE", "3"}, {"#STP", "Linkage"}});
    Heizungsstrangausgang outlet("BK", "", "", handleStringFromObjId(id), hzPipeList({}, "INSERT"));
    outlet.initValues();
    outlet.recognizeConcreteCore();
    EXPECT_EQ(outlet.outletKind, c.kind) << c.block;
    // Back to the defaults, so that applyStammdaten has to recognise the module by itself. The
    // "Linkage" in the record must not replace the recognised kind 5.
    outlet.initValues();
    outlet.applyStammdaten(&record);
    if (c.kind != 5) {
      EXPECT_EQ(outlet.pipeLength, 0) << "no variant: no pipe data";
      continue;
    }
    EXPECT_EQ(outlet.outletKind, 5);
    // "#QPU" is an output per area here and goes into heightValue in place of the 3 of "#HOE"; the
    // heat output stays 0.
    EXPECT_EQ(outlet.heightValue, 55) << "the specific output, not the height";
    EXPECT_EQ(outlet.heatOutput, 0);
    EXPECT_GT(outlet.moduleFactor, 0);
    // Cross-section times length in cubic metres, times 1000 for litres. A 16 mm pipe holds about
    // 0.201 l per metre.
    EXPECT_NEAR(outlet.waterContent, 0.016 * 0.016 * 3.14159265358979 / 4 * outlet.pipeLength * 1000, 1e-9);
  }
  modules.reset();
}

TEST_F(HzOutlet, LinkedOutletTakesTheInletsLoadAndUnlinksBothSides) {
  // Both ends need real entities, because a link is kept as a handle and a handle not in the
  // drawing is dropped.
  const std::string inletHandle = entity();
  const std::string outletHandle = entity();
  auto capture = std::make_unique<mvkNetErfassung>();
  auto ownedInlet = std::make_unique<Heizungsstrangeingang>("E", "", "", inletHandle,
                                                            hzPipeList({}, "INSERT", inletHandle));
  auto ownedOutlet = std::make_unique<Heizungsstrangausgang>("A", "", "", outletHandle,
                                                             hzPipeList({}, "INSERT", outletHandle));
  // Plain pointers are taken before ownership moves into the capture; they stay valid as long as
  // the capture is installed.
  Heizungsstrangeingang* inlet = ownedInlet.get();
  Heizungsstrangausgang* outlet = ownedOutlet.get();
  capture->add(std::move(ownedInlet));
  capture->add(std::move(ownedOutlet));
  setHzNetErfassung(std::move(capture));
  inlet->initValues();
  outlet->initValues();
  std::string link = inletHandle;
  // Each side stores the handle of the other, so both have to be set for a complete link.
  outlet->accessValue(78, &link, 0);
  link = outletHandle;
  inlet->accessValue(78, &link, 0);
  outlet->applyStammdaten(nullptr);
  ASSERT_TRUE(outlet->isLinkActive());
  std::string name = "Verteiler West";
  outlet->accessValue(75, &name, 0);
  EXPECT_EQ(inlet->getOutletName(), "Verteiler West") << "the captured outlet answers its description";

  // The inlet's segment on the container's first flow path; the outlet in a segment of its own.
  heating::mvkNetTeilstrecke inletSegment, outletSegment;
  inletSegment.bauteile.push_back(inlet);
  // The load the outlet has to take over. The record holds kg/s and the outlet's field kg/h, so
  // 0.1 becomes 0.1 * 3600 = 360.
  inletSegment.calcValues.heatFlow = 5000;
  inletSegment.calcValues.massFlow = 0.1f;
  inletSegment.calcValues.dpApparatus = 2345;
  heating::mvkNetFliessweg path;
  path.teilstrecken.push_back(&inletSegment);
  // The outlet finds its inlet's segment through the flow paths of the container.
  getHzNetContainer()->fliesswege.push_back(&path);
  outlet->segment = &outletSegment;
  outlet->resetCalcValues();
  outlet->calculate();
  // The path and its segments are locals, so the container has to let go of them before they end.
  // Doing it ahead of the checks leaves nothing behind if one fails.
  getHzNetContainer()->fliesswege.clear();
  path.teilstrecken.clear();
  EXPECT_EQ(outlet->heatOutput, 5000);
  EXPECT_NEAR(outlet->massFlow, 360, 1e-3) << "kg/h in the field";
  EXPECT_NEAR(outlet->calcValues->massFlow, 0.1f, 1e-7) << "kg/s in the record";
  EXPECT_FLOAT_EQ(outlet->calcValues->dpApparatus, 2345);
  std::string text;
  outlet->getLabelValue("MS", text);
  EXPECT_EQ(text, "360.0");
  StLList list;
  outlet->addBillOfMaterials(list, 1);
  // An active link keeps the outlet out of the bill of materials.
  EXPECT_EQ(list.GetSize(), 0u);

  // Asks for the inlet's handle to be cleared along with the outlet's own; the load taken over
  // from the inlet is dropped as well.
  outlet->unlinkPartner = 1;
  outlet->unlinkInlet();
  EXPECT_EQ(outlet->linkHandle, "");
  EXPECT_FALSE(outlet->isLinkActive());
  EXPECT_EQ(outlet->heatOutput, 0);
  EXPECT_EQ(inlet->outletHandle, "") << "the inlet's side too";
  EXPECT_EQ(inlet->getBlockName(), "Heizung_Eingang");
  // Both entities hold the emptied link.
  Heizungsstrangeingang inletAgain("E", "", "", inletHandle, hzOutletEntityList(inletHandle));
  ASSERT_TRUE(inletAgain.readXData());
  EXPECT_EQ(inletAgain.outletHandle, "");
}

}  // namespace

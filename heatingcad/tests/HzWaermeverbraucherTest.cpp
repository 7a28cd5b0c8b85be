// The heat consumer: its stored record in every form, the connection-set record, the valve choice and
// presetting, the flow it derives, the decentral pump.
#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/os/tests/TestSupport.h"
#include "ArticleDb.h"
#include "ArticleDbImport.h"
#include "EntityUtil.h"
#include "HzNetworkTestSupport.h"
#include "HzStammdaten.h"
#include "HzSubsystem12.h"
#include "HzWaermeverbraucher.h"
#include "HzWvSetDialogDouble.h"
#include "MarvekVars.h"
#include "MatArtikelSet.h"
#include "MatRecordList.h"
#include "MatTextDatabase.h"
#include "NameRegistry.h"
#include "PipeMedium.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "VentilDatenbank.h"
#include "XDataFiler.h"
#include "cad/Entities.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <tuple>

namespace {

using heating::Waermeverbraucher;

// Water of 1000 kg/m³ and 4180 J/(kg K) at every temperature.
constexpr char kHzWvMedium[] =
    "[FLUIDDATEN]\nVERSION:1\nDISPLAYNAME:Testwasser\n[FLUIDDATA]\n"
    "[DATA]\nTEMP:0\nRHO:1000\nCP:4.18\nNY:0.000001\n[ENDE_DATA]\n"
    "[DATA]\nTEMP:100\nRHO:1000\nCP:4.18\nNY:0.000001\n[ENDE_DATA]\n[ENDE_FLUIDDATA]\n[ENDE_FLUIDDATEN]\n";

// Thermostatic valves "T" (kv 0.2 to 0.8), "S" (0.5, 1.0) and "U" (a damaged table: a kv below 0);
// return fittings "R" (0.5 to 1.5) and "Q" (0.5, 1.0).
constexpr char kHzWvValves[] =
    "#HER Hz\n#ABS HK2R\n#TYP T\n#DIM 0\n#BSN t\n#KVW 0.2;0.4;0.6;0.8\n#KVE 1;2;3;4\n"
    "#TYP S\n#DIM 0\n#BSN s\n#KVW 0.5;1.0\n#KVE 1;2\n"
    "#TYP U\n#DIM 0\n#BSN u\n#KVW -0.5;0.3;0.8\n#KVE 1;2;3\n#EAB HK2R\n"
    "#HER Hz\n#ABS RLV\n#TYP R\n#DIM 0\n#BSN r\n#KVW 0.5;1.0;1.5\n#KVE a;b;c\n"
    "#TYP Q\n#DIM 0\n#BSN q\n#KVW 0.5;1.0\n#KVE a;b\n#EAB RLV\n";

// Tests the heat consumer without its dialog: reading and writing its record, choosing and
// presetting fittings, deriving flows, the decentral pump, labels, bill of materials and
// connection material. For each test SetUp builds a network world with a current system, a
// constant medium and a small valve data base. The helper consumer() makes a component on a
// drawing entity from an optional stored block, and balanced() adds the data a balancing run
// needs. Tests then change the settings in world->config, call one operation and check the fields,
// the stored block and the messages of the current system.
class HzWaermeverbraucherTest : public CadTestDrawing {
 protected:
  // The two files are written once for the whole suite, since the tests just read them; SetUp
  // loads fresh objects from them for each test.
  static void SetUpTestSuite() {
    dir_ = new ostest::TempDir("heat-consumer");
    ostest::Touch(*dir_ / "Testwasser.mdd", kHzWvMedium);
    ostest::Touch(*dir_ / "Ventile.pvf", std::string("\xef\xbb\xbf") + kHzWvValves);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    CadTestDrawing::SetUp();
    // A new world for each test, so changes to its config do not carry over to the next one.
    world.emplace();
    // The name under which the connection-set record is kept in the extended data; the tests read
    // the record back with the same name.
    world->config.stockList = "MHEIZSTL";
    auto medium = std::make_unique<CPipeMedium>();
    ASSERT_NE(medium->LoadMediumFile(*dir_ / "Testwasser.mdd"), 0);
    savedMedium_ = exchangeHzPipeMedium(std::move(medium));
    auto valves = std::make_unique<VentilDatenbank>();
    ASSERT_GT(valves->LoadFile(*dir_ / "Ventile.pvf"), 0);
    savedValves_ = setHzVentilDatenbank(std::move(valves));
    getHzNetContainer()->anlagen.push_back(new heating::mvkNetAnlage());
    // Messages go to the report list of the current system, so messages() and the balancing checks
    // need one to be set.
    getHzNetContainer()->currentAnlage = getHzNetContainer()->anlagen.back();
    vars_ = std::make_unique<MARVEKVARS>();
    setMarvekVars(vars_.get());
  }
  // Undoes SetUp from the end: the variables are unregistered before they are deleted, and the
  // former valves and medium return before the world is destroyed.
  void TearDown() override {
    setMarvekVars(nullptr);
    vars_.reset();
    setHzVentilDatenbank(std::move(savedValves_));
    exchangeHzPipeMedium(std::move(savedMedium_));
    world.reset();
    CadTestDrawing::TearDown();
  }
  // Returns copies of the texts, so the result stays usable when the report list is cleared or
  // grows.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    mvkReportUtil& list = *getHzNetContainer()->currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) texts.push_back(list.getAt(i).text);
    return texts;
  }
  // A consumer on an entity of the drawing, its record (if any) stored.
  std::unique_ptr<Waermeverbraucher> consumer(const std::vector<uint8_t>& block = {},
                                              std::string handle = {}) {
    // Without a handle a new line is drawn to carry the component. Passing the handle of an
    // earlier consumer gives a second component on the same entity, which shows what was stored
    // there.
    if (handle.empty()) handle = objectIdToHandle(line("0"));
    auto made = std::make_unique<Waermeverbraucher>("Heizkörper", "", "", handle,
                                                    hzPipeList(block, "INSERT", handle));
    // Sets the start values; the block handed in is not evaluated until a test calls readXData.
    made->initValues();
    return made;
  }
  // A consumer in the balancing: flow 100 kg/h at 70 °C, the valves named.
  std::unique_ptr<Waermeverbraucher> balanced(const char* valveType, const char* returnType, float required) {
    auto made = consumer();
    // Counted from 0: the messages name this component as "Bauteilnummer 5".
    made->componentNumber = 4;
    made->roomNumber = "12";
    made->roomName = "Bad";
    made->massFlow = 100;
    made->calcValues->temperature = 343.15f;
    setVentilText(made->valve.manufacturer, "Hz");
    setVentilText(made->valve.type, valveType);
    setVentilText(made->returnFitting.manufacturer, "Hz");
    setVentilText(made->returnFitting.type, returnType);
    // Both fittings count as fixed by the user and there is no pump, so balancing has to use the
    // named types.
    made->fittingFlags = Waermeverbraucher::kValveFixed | Waermeverbraucher::kHasReturnFitting |
                         Waermeverbraucher::kReturnFittingFixed;
    made->kvRequired = required;
    // The same 100 kg/h in kg/s, the unit of the calculated values.
    made->calcValues->massFlow = 100.0f / 3600.0f;
    return made;
  }

  // Optional, so that the world can be created in SetUp and destroyed in TearDown at a chosen
  // moment and not with the fixture.
  std::optional<HzNetworkWorld> world;
  std::unique_ptr<MARVEKVARS> vars_;
  std::unique_ptr<CPipeMedium> savedMedium_;
  std::unique_ptr<VentilDatenbank> savedValves_;
  static ostest::TempDir* dir_;
};

ostest::TempDir* HzWaermeverbraucherTest::dir_ = nullptr;

// Copies byte by byte because the offsets need not be aligned, such as a double at 123. The caller
// must keep the offset plus the value's size within the block.
template <typename T>
void hzWvPut(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

// Copies no terminating zero; the text ends properly because the blocks are filled with zeros
// beforehand.
void hzWvPutText(std::vector<uint8_t>& bytes, size_t at, const char* text) {
  std::memcpy(bytes.data() + at, text, std::strlen(text));
}

TEST_F(HzWaermeverbraucherTest, TheFullRecordRoundTrips) {
  auto original = consumer();
  original->roomNumber = "R 1.07";
  original->roomName = "Büro Süd";
  original->heatOutput = 1250;
  original->designation = "Flachheizkörper";
  original->modelName = "Typ 22";
  original->length = 1200;
  original->massFlow = 53.75;
  original->connectionCode = "CD";
  setVentilText(original->valve.type, "Thermostatventil mit Voreinstellung");
  original->valve.nominalSize = 15;
  setVentilText(original->returnFitting.version, "Eckform");
  original->zeta = 4.5;
  original->inputFlags = Waermeverbraucher::kHeatOutputGiven;
  original->fittingFlags = 6;
  const std::vector<uint8_t> record = original->buildRecord();
  ASSERT_EQ(record.size(), 1634u);
  EXPECT_EQ(record[32], 'B') << "texts are UTF-16";
  // The room name starts at byte 32 with two bytes for each unit, so the second letter is at 34,
  // low byte first.
  EXPECT_EQ(record[34], 0xFC) << "ü as one unit";

  auto read = consumer(record);
  EXPECT_TRUE(read->readXData());
  EXPECT_EQ(read->roomName, "Büro Süd");
  EXPECT_EQ(read->designation, "Flachheizkörper");
  // Reading also takes the system key from the stored designation.
  EXPECT_EQ(read->systemKey, "Flachheizkörper");
  EXPECT_EQ(read->length, 1200);
  EXPECT_EQ(read->massFlow, 53.75);
  EXPECT_EQ(ventilText(read->valve.type), "Thermostatventil mit Voreinstellung");
  EXPECT_EQ(read->valve.nominalSize, 15);
  EXPECT_EQ(ventilText(read->returnFitting.version), "Eckform");
  EXPECT_EQ(read->zeta, 4.5);
  EXPECT_EQ(read->fittingFlags, 6u);
  // Building the record again and comparing all bytes also covers the fields not checked one by
  // one above.
  EXPECT_EQ(read->buildRecord(), record);
}

TEST_F(HzWaermeverbraucherTest, OlderFormsAreToldByTheirLength) {
  struct Case {
    size_t size;
    // What readXData returns: of the lengths listed here just 746 gives true, although the others
    // still deliver the values they contain.
    bool result;
    const char* roomName;
    const char* valveType;
    uint32_t fittingFlags;
  };
  // Room name "Küche" (code page 1252) in each form's room block; valve type "Alt"; flags 0 stored.
  const Case cases[] = {
      {746, true, "Küche", "Alt", 0},  {450, false, "Küche", "Alt", 7}, {226, false, "Küche", "", 7},
      {663, false, "Küche", "Alt", 0}, {415, false, "Küche", "", 0},    {143, false, "Küche", "", 0},
      {626, false, "", "", 7},         {100, false, "", "", 7},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(c.size, 0);
    const bool wide = c.size == 626;
    // These three lengths share a shorter room block: the name stands at 7 instead of 10, the flow
    // at 123 instead of 198, and the valve block begins at 143 instead of 226.
    const bool small = c.size == 663 || c.size == 415 || c.size == 143;
    if (c.size >= 143 && !wide) {
      // The literal is split because "c" is a hexadecimal digit: written in one piece, "\xfcche"
      // would be read as a longer escape.
      hzWvPutText(bytes, small ? 7 : 10,
                  "K\xfc"
                  "che");
      hzWvPut<double>(bytes, small ? 123 : 198, 12.5);
    }
    if (c.size == 746) hzWvPutText(bytes, 226 + 11, "Alt");
    if (c.size == 450) hzWvPutText(bytes, 226 + 11, "Alt");
    if (c.size == 663) hzWvPutText(bytes, 143 + 11, "Alt");
    auto read = consumer(bytes);
    // Set before reading to tell two cases apart: a form that holds flags overwrites the 7 with
    // the stored 0, one without them leaves the 7.
    read->fittingFlags = 7;
    EXPECT_EQ(read->readXData(), c.result) << c.size;
    EXPECT_EQ(read->roomName, c.roomName) << c.size;
    EXPECT_EQ(ventilText(read->valve.type), c.valveType) << c.size;
    EXPECT_EQ(read->fittingFlags, c.fittingFlags) << c.size;
    if (c.size >= 143 && !wide) {
      EXPECT_EQ(read->massFlow, 12.5) << c.size;
    }
  }
}

TEST_F(HzWaermeverbraucherTest, ReadingMendsTheFlowQuantities) {
  struct Case {
    double massFlow;
    int32_t heatOutput;
    uint32_t inputFlags;
    double readMassFlow;
    uint32_t readFlags;
  };
  // Stored flags of 0 are worked out on reading: a heat output without a usable flow gives 4, the
  // other rows 2. In the first row the infinite flow is reset to 0, so just the output of 500
  // counts. Flags already set, as the 3 in the last row, stay.
  const Case cases[] = {
      {INFINITY, 500, 0, 0, 4}, {0, 0, 0, 0, 2}, {20, 500, 0, 20, 2}, {0, 500, 0, 0, 4}, {0, 500, 3, 0, 3}};
  for (const Case& c : cases) {
    auto original = consumer();
    original->massFlow = c.massFlow;
    original->heatOutput = c.heatOutput;
    original->inputFlags = c.inputFlags;
    // The values pass through buildRecord unchanged, so any correction seen below was made by
    // readXData.
    auto read = consumer(original->buildRecord());
    read->readXData();
    EXPECT_EQ(read->massFlow, c.readMassFlow) << c.massFlow << " " << c.heatOutput;
    EXPECT_EQ(read->inputFlags, c.readFlags) << c.massFlow << " " << c.heatOutput;
  }
}

TEST_F(HzWaermeverbraucherTest, ConnectionSetRecordAndKeys) {
  for (const char* tag : {"#AB", ""}) {
    auto original = consumer();
    original->articleGroupTag = tag;
    original->storeConnectionSetRecord();
    std::string text;
    ASSERT_TRUE(readXDataString(original->getXData(), &text, "MHEIZSTL", true));
    // The record holds set index, side and count. The side loses its "#A", and an empty side is
    // written as a blank so that the field is not empty; -1 stands for no set.
    EXPECT_EQ(text, *tag ? "-1;B;1" : "-1; ;1");
    auto read = consumer();
    original->getXData()->Find(0);
    read->getXData()->Clear();
    // The items are copied into a chain of their own, so that both components keep separate lists.
    read->getXData()->Append(cad::chainFromItems(cad::itemsFromChain(original->getXData()->Get())));
    read->readConnectionSetRecord();
    EXPECT_EQ(read->articleGroupTag, tag);
    EXPECT_EQ(read->connectionSetIndex, -1);
    EXPECT_EQ(read->articleCount, 1);
  }
  // In these rows "#R01" is the same throughout; the connection code decides the group in front
  // and the number after the C.
  const std::pair<const char*, const char*> keys[] = {{"MN", "#VHK#R01#C"},
                                                      {"AZ", "#SHK#R01#C"},
                                                      {"HG", "#SHK#R01#C4"},
                                                      {"CD", "#VHK#R01#C14"},
                                                      {"IL", "#SHK#R01#C0"}};
  for (const auto& [code, key] : keys) EXPECT_EQ(Waermeverbraucher::connectionSetKey(code), key) << code;

  auto plain = consumer();
  EXPECT_EQ(plain->getBlockName(), "Heizung_Heizkoerper3");
  EXPECT_FALSE(plain->isAutoScale());
  const std::string label = "Heizung_HK_autoscale";
  // The answer depends on a variable of the drawing and not on the consumer: the same object
  // changes from false to true.
  vars_->addString("HK_LAST_USED_LABEL", &label, kVarsDrawing);
  EXPECT_TRUE(plain->isAutoScale());
}

TEST_F(HzWaermeverbraucherTest, PumpDataFollowThePerObjectValues) {
  auto hk = consumer();
  EXPECT_FALSE(hk->hasRtPump());
  // The flag is set although nothing is stored for this entity, and loading has to clear it again.
  hk->fittingFlags |= Waermeverbraucher::kHasPump;
  hk->loadPumpData();
  EXPECT_FALSE(hk->hasDecentralPump()) << "an empty value: no pump";
  EXPECT_EQ(hk->fittingFlags & Waermeverbraucher::kHasPump, 0u);

  mvkPumpenKatalog source;
  mvkPumpe* pump =
      source.manufacturers.emplace_back(std::make_unique<mvkPumpenHersteller>())->addSerie("Mini")->addPump();
  source.manufacturers.back()->name = "Hz";
  pump->name = "P1";
  // "RT" counts when it stands behind the first character: "RT-7" is not such a pump, "X-RT"
  // further down is.
  pump->orderNumber = "RT-7";
  pump->addCurve()->flows = "0;100";
  pump->curves.back()->heads = "30;10";
  hk->takePump(pump);
  // Compares the state before and after takePump: 1 for a pump newly there, 0 for one removed, -1
  // when there was one both times.
  EXPECT_EQ(hk->getRedrawPump(), 1);
  EXPECT_TRUE(hk->hasDecentralPump());
  EXPECT_FALSE(hk->hasRtPump()) << "\"RT\" at the start does not count";
  // A second component on the same entity has nothing in memory, so the pump it finds must have
  // been stored with the object.
  auto again = consumer({}, hk->getHandle());
  again->loadPumpData();
  ASSERT_TRUE(again->hasDecentralPump());
  EXPECT_EQ(again->pumpData.getFirstPump()->name, "P1");
  hk->takePump(nullptr);
  EXPECT_EQ(hk->getRedrawPump(), 0);
  EXPECT_FALSE(hk->hasDecentralPump());
  pump->orderNumber = "X-RT";
  hk->takePump(pump);
  EXPECT_TRUE(hk->hasRtPump());
  EXPECT_EQ(hk->getRedrawPump(), 1);
  hk->takePump(pump);
  EXPECT_EQ(hk->getRedrawPump(), -1) << "a pump before and after";
}

// The balancing phase is not switched on, so the required kv of 0.5 is ignored and both fittings
// get their last setting: index 3 (kv 0.8) for "T" and index 2 (kv 1.5) for "R".
TEST_F(HzWaermeverbraucherTest, FittingsStayOpenOutsideTheBalancingPhase) {
  auto hk = balanced("T", "R", 0.5f);
  hk->balance();
  EXPECT_EQ(hk->valveSetting, 3);
  EXPECT_EQ(hk->returnFittingSetting, 2);
  EXPECT_FLOAT_EQ(hk->kvValve, 0.8f);
  EXPECT_FLOAT_EQ(hk->kvReturnFitting, 1.5f);
  EXPECT_TRUE(messages().empty());
}

// Valve first, for 0.5: with "R" open at 1.5, valve kv 0.4 gives 0.387 in series and 0.6 gives
// 0.557, so 0.6 is taken. Then "R" at 0.5 gives 0.384 and at 1.0 gives 0.514, so 1.0 is taken:
// indices 2 and 1. Starting with the return fitting leads to the same pair here.
TEST_F(HzWaermeverbraucherTest, PresettingsForTheRequiredKv) {
  world->config.balancingPhase = 1;
  // The kv of two fittings in series. The result is a float like kvRequired, because two rows
  // depend on the required value being exactly equal to a reachable one.
  auto seriesKv = [](double a, double b) {
    return static_cast<float>(1.0 / std::sqrt(1.0 / (a * a) + 1.0 / (b * b)));
  };
  struct Case {
    const char* what;
    const char* valve;
    const char* returnFitting;
    int rlvOpen;
    int searchCombination;
    float required;
    int valveSetting;
    int returnSetting;
  };
  // The two equal-kv rows ask for the series kv of 0.8 and 1.0. Valve first, the equal value ends
  // the search and the setting above it is used (index 2); return first, the search goes on to 0.5
  // and ends at index 1. In the row of equal pairs, 0.5 with 1.0 and 1.0 with 0.5 both give 0.447,
  // and the pair found first stays.
  const Case cases[] = {
      {"no required kv: open", "T", "R", 0, 0, 0.0f, 3, 2},
      {"valve first", "T", "R", 0, 0, 0.5f, 2, 1},
      {"return fitting first", "T", "R", 1, 0, 0.5f, 2, 1},
      {"combination", "T", "R", 0, 1, 0.5f, 2, 1},
      {"an equal kv taken: one above", "T", "R", 0, 0, seriesKv(0.8f, 1.0f), 3, 2},
      {"an equal kv skipped return first", "T", "R", 1, 0, seriesKv(0.8f, 1.0f), 3, 1},
      {"the first of equal pairs", "S", "Q", 0, 1, 0.44f, 0, 1},
      // From the top, 0.3 (with the fitting 0.294) is the first below 0.45: one above it; the kv below
      // 0 (0.474 with the fitting) would stop a search by halving at once.
      {"a damaged table is walked from the top", "U", "R", 0, 0, 0.45f, 2, 1},
  };
  for (const Case& c : cases) {
    // Both switches are written in each round, so no row depends on the one before it.
    world->config.rlvOpen = c.rlvOpen;
    world->config.searchCombination = c.searchCombination;
    auto hk = balanced(c.valve, c.returnFitting, c.required);
    hk->balance();
    EXPECT_EQ(hk->valveSetting, c.valveSetting) << c.what;
    EXPECT_EQ(hk->returnFittingSetting, c.returnSetting) << c.what;
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(HzWaermeverbraucherTest, FixedFittingsThatCannotBeUsed) {
  world->config.balancingPhase = 1;
  // With this setting the valve comes from the preselection even though the user fixed one. The
  // list is empty, so the valve is dropped, and without a message.
  world->config.thkvAll = 1;
  auto dropped = balanced("T", "R", 0.5f);
  dropped->balance();
  EXPECT_EQ(ventilText(dropped->valve.type), "") << "all from an empty preselection";
  EXPECT_TRUE(messages().empty());

  world->config.thkvAll = 0;
  world->config.thkvPreselection = {"Hz;S;"};
  // A type that the valve data base does not contain: balancing falls back to "S" from the
  // preselection, clears the fixed flag and reports it.
  auto missing = balanced("Unbekannt", "R", 0.5f);
  setVentilText(missing->valve.version, "Gerade");
  missing->balance();
  EXPECT_EQ(ventilText(missing->valve.type), "S") << "taken from the preselection";
  EXPECT_EQ(missing->fittingFlags & Waermeverbraucher::kValveFixed, 0u);
  // Counts the messages of the whole test, so it relies on the first consumer having left none.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            "Fehler Abgleich:\nHeizkörper (Bauteilnummer 5) in Raum-Nr.: 12 (Bad)\nFest gewähltes "
            "HK-Ventil:\nHz, Unbekannt, "
            "Gerade\nkonnte nicht verwendet werden.\nEs wurde auf ein HK-Ventil aus der Vorauswahl "
            "ausgewichen.\n");
  EXPECT_EQ(getHzNetContainer()->currentAnlage->getReportList()->getAt(0).level, 4);
}

TEST_F(HzWaermeverbraucherTest, TheFlowIsDerivedAndStoredOnce) {
  auto hk = consumer();
  hk->fittingFlags = 0;
  hk->heatOutput = 1000;
  hk->inputFlags = Waermeverbraucher::kHeatOutputGiven;
  hk->calcValues->supplyTemperature = 343.15f;
  hk->calcValues->returnTemperature = 323.15f;
  hk->calculate();
  // 1000 W / (4180 J/(kg K) * 20 K) = 0.01196 kg/s, which is 43.06 kg/h in the consumer's own
  // field.
  EXPECT_NEAR(hk->calcValues->massFlow, 1000.0 / (4180.0 * 20.0), 1e-7);
  EXPECT_NEAR(hk->massFlow, 43.06, 0.005);
  std::vector<uint8_t> block;
  ASSERT_TRUE(heating::hzReadStoredBlock(hk->getXData(), block));
  ASSERT_EQ(block.size(), 1634u);
  double storedFlow = 0;
  // Reads the mass flow straight from its place in the full record, a double at byte 568,
  // independently of readXData.
  std::memcpy(&storedFlow, block.data() + 568, sizeof storedFlow);
  EXPECT_NEAR(storedFlow, 43.06, 0.005);

  // A record that has its flow: neither derived nor stored.
  hk->heatOutput = 2000;
  hk->calculate();
  EXPECT_NEAR(hk->massFlow, 43.06, 0.005);
  ASSERT_TRUE(heating::hzReadStoredBlock(hk->getXData(), block));
  int32_t storedOutput = 0;
  std::memcpy(&storedOutput, block.data() + 164, sizeof storedOutput);
  // The 2000 set above is not in the block: the flow was already there, so calculate did not store
  // the record a second time.
  EXPECT_EQ(storedOutput, 1000);

  // Mode 2: the heat output from the mass flow, positive.
  world->config.temperatureChoice = 2;
  // Cleared so that the flow of the first calculation cannot serve as input; 43 / 3600 * 4180 * 20
  // = 998.6 W, rounded to 999.
  hk->calcValues->massFlow = 0;
  hk->massFlow = 43.0;
  hk->calculate();
  EXPECT_NEAR(hk->calcValues->heatFlow, 43.0 / 3600 * 4180 * 20, 0.01);
  EXPECT_EQ(hk->heatOutput, 999);
}

TEST_F(HzWaermeverbraucherTest, TheMaximumPressureHintNeedsItsMode) {
  world->config.balancingPhase = 1;
  world->config.thkvDpMax = 100;
  for (int mode : {0, 1}) {
    world->config.thkvMode = mode;
    auto hk = balanced("T", "R", 0.5f);
    // Without the return fitting the valve alone has to take up the target pressure.
    hk->fittingFlags &= ~Waermeverbraucher::kHasReturnFitting;
    double target = 5000;
    // Value 106 hands in the target pressure before balancing; value 105 gives the loss
    // afterwards.
    hk->accessValue(106, &target, 0);
    hk->balance();
    double loss = 0;
    EXPECT_EQ(hk->accessValue(105, &loss, 0), 1);
    EXPECT_NEAR(loss, 5000, 0.5) << "the valve takes the target";
    // The list is not cleared between the rounds. Mode 0 adds nothing and mode 1 adds one hint, so
    // the total equals the mode.
    EXPECT_EQ(messages().size(), static_cast<size_t>(mode)) << mode;
  }
  EXPECT_EQ(messages().back(),
            "Hinweis Abgleich:\nHeizkörper (Bauteilnummer 5) in Raum-Nr.: 12 (Bad) Thermostatventil "
            "überschreitet Maximaldruck");
}

// A decentral pump of two curves (at 100 l/h: 2000 and 3000 Pa) for 10 to 70 °C.
mvkPumpe* hzWvPump(mvkPumpenKatalog& catalogue, const char* article) {
  // The catalogue owns the manufacturer and with it the pump that is returned, so it must live as
  // long as the pump is used.
  auto& maker = catalogue.manufacturers.emplace_back(std::make_unique<mvkPumpenHersteller>());
  maker->name = "Hz";
  mvkPumpe* pump = maker->addSerie("Mini")->addPump();
  pump->name = "P";
  pump->orderNumber = article;
  pump->controlMode = mvkPumpe::kCurve;
  pump->decentral = 1;
  pump->tempMin = 10;
  pump->tempMax = 70;
  // 100 l/h lies halfway between 0 and 200, so the heads there are 20 and 30; the test expects
  // 2000 and 3000 Pa for them.
  for (const char* heads : {"25;15", "35;25"}) {
    mvkPumpenKennlinie* curve = pump->addCurve();
    curve->flows = "0;200";
    curve->heads = heads;
  }
  return pump;
}

// 2500 Pa needs the second curve, as the first gives just 2000; 1000 Pa is met by the first. 9000
// Pa and DBL_MAX exceed both, and the highest curve is used. 343.15 K is exactly the limit of 70
// °C and gives no hint, 344.15 K is above it and gives one.
TEST_F(HzWaermeverbraucherTest, TheDecentralPumpTakesTheValvesPlace) {
  struct Case {
    const char* article;
    float kelvin;
    double required;
    int curve;
    bool returnKept;
    size_t hints;
  };
  const Case cases[] = {
      {"Standard", 343.15f, 2500, 1, true, 0},  {"Standard", 344.15f, 1000, 0, true, 1},
      {"Standard", 343.15f, 9000, 1, true, 0},  {"Standard", 343.15f, DBL_MAX, 1, true, 0},
      {"x h-block", 343.15f, -1, -1, false, 1},
  };
  for (const Case& c : cases) {
    // The hints are counted for each row, so the list has to be emptied first.
    getHzNetContainer()->currentAnlage->getReportList()->clear();
    mvkPumpenKatalog catalogue;
    auto hk = balanced("T", "R", 0.5f);
    hk->pumpData.assignPump(hzWvPump(catalogue, c.article));
    hk->fittingFlags |= Waermeverbraucher::kHasPump;
    hk->calcValues->temperature = c.kelvin;
    hk->operatePump(c.required);
    EXPECT_EQ(hk->pumpCurve, c.curve) << c.article << c.required;
    // In each row the thermostatic valve is removed, since the pump takes over its work; the
    // return fitting goes in the last row alone.
    EXPECT_EQ(ventilText(hk->valve.type), "") << c.article;
    EXPECT_EQ(ventilText(hk->returnFitting.type), c.returnKept ? "R" : "") << c.article;
    EXPECT_EQ(messages().size(), c.hints) << c.article << c.kelvin;
    if (c.curve >= 0) {
      EXPECT_NEAR(hk->calcValues->value21, c.curve == 0 ? 2000 : 3000, 1) << c.required;
    }
    double loss = -1;
    hk->accessValue(105, &loss, 0);
    // With the pump the consumer no longer reports a pressure loss of its own.
    EXPECT_EQ(loss, 0);
  }
}

}  // namespace

namespace {

TEST_F(HzWaermeverbraucherTest, LabelValues) {
  auto hk = consumer();
  hk->modelText = "Plan";
  hk->designation = "Hersteller";
  hk->height = 600;
  hk->length = 1000;
  hk->depth = 100;
  // The fittings keep a pointer to this table, so it must exist as long as labels are read.
  VoreinstellTabelle table;
  table.count = 2;
  table.values[0] = 0.5f;
  table.values[1] = 1.0f;
  setVentilText(table.names[0], "a");
  setVentilText(table.names[1], "b");
  hk->returnFitting.presettings = &table;
  hk->returnFittingSetting = 1;
  struct Case {
    const char* tag;
    const char* text;
  };
  for (const Case& c : {Case{"TYPMOD", "Plan-600/1000"}, Case{"VENTIL", "VE: b"}, Case{"HER", "Hersteller"},
                        Case{"ABMESSUNGEN", "600/1000/100"}, Case{"HERSTELLER_1", ""}, Case{"RLV_VE", "b"}}) {
    // The start value shows that even an empty label was really written and not left untouched.
    std::string text = "?";
    EXPECT_TRUE(hk->getLabelValue(c.tag, text)) << c.tag;
    EXPECT_EQ(text, c.text) << c.tag;
  }
  // With a section count and the manufacturer's text switched off below, "TYPMOD" becomes
  // sections/height/depth, here 12/600/100. The manufacturer label turns empty, and with both
  // settings known "VENTIL" joins them as "a/b".
  hk->sections = 12;
  hk->valve.presettings = &table;
  hk->valveSetting = 0;
  const int without = 0;
  vars_->addInt("HK_TEXTMITHERSTELLER", &without, kVarsDrawing);
  for (const Case& c : {Case{"TYPMOD", "12/600/100"}, Case{"VENTIL", "VE: a/b"}, Case{"HER", ""}}) {
    std::string text = "?";
    EXPECT_TRUE(hk->getLabelValue(c.tag, text)) << c.tag;
    EXPECT_EQ(text, c.text) << c.tag;
  }
}

TEST_F(HzWaermeverbraucherTest, EveryPositionTakesTheConsumersQuantity) {
  HzStammdatensatz record;
  record.groupName = "heizung";
  auto hk = consumer();
  hk->stammdaten = &record;
  hk->pieceCount = 3;
  setVentilText(hk->valve.manufacturer, "Hz");
  setVentilText(hk->returnFitting.manufacturer, "Hz");
  hk->returnFitting.nominalSize = 15;
  StLList list;
  // The factor 2.0 is multiplied by the consumer's 3 pieces, which gives the 6 expected for each
  // position.
  hk->addBillOfMaterials(list, 2.0);
  std::vector<std::pair<std::string, float>> positions;
  for (StLEntry* entry = list.GetFirst(); entry; entry = list.GetNext())
    positions.emplace_back(entry->articleNumber, entry->quantity);
  const std::vector<std::pair<std::string, float>> expected = {
      {"ZZ06000", 6.0f}, {"ZZ07000", 6.0f}, {"ZZ05000", 6.0f}};
  EXPECT_EQ(positions, expected);
  hk->stammdaten = nullptr;
}

}  // namespace

namespace {

// The count may come damaged from a file, so it must not be trusted as a limit. With 1000 the
// search still ends at the last slot of the table and finds 2.5, index 500 gives an empty name,
// and a negative count behaves like an empty table.
TEST(HzWaermeverbraucherTable, ADamagedCountStaysWithinTheTable) {
  VoreinstellTabelle table;
  table.count = 1000;
  table.values[VoreinstellTabelle::kMaxSettings - 1] = 2.5f;
  setVentilText(table.names[5], "6");
  VentilDaten fitting;
  fitting.presettings = &table;
  EXPECT_FLOAT_EQ(Waermeverbraucher::largestKv(fitting), 2.5f);
  EXPECT_EQ(Waermeverbraucher::presettingName(fitting, 5), "6");
  EXPECT_EQ(Waermeverbraucher::presettingName(fitting, 500), "");
  table.count = -3;
  EXPECT_EQ(Waermeverbraucher::largestKv(fitting), 0.0f);
}

}  // namespace

namespace {

TEST_F(HzWaermeverbraucherTest, TheRadiatorsConnectionSetIsChosenWithAPipeSystemOnly) {
  auto hk = consumer();
  hk->connectionCode = "MN";
  // Without a pipe system the call stops with a message and returns 2, before any dialog is asked
  // for.
  EXPECT_EQ(hk->editConnections(nullptr), 2);
  ASSERT_EQ(world->ui.messages.size(), 1u);
  EXPECT_EQ(world->ui.messages[0].first, "Kein Rohrsystem gefunden !");

  auto dialog = std::make_unique<HzWvSetDialog>();
  // Kept to see what the dialog was shown; valid until the saved services are put back.
  HzWvSetDialog& answered = *dialog;
  auto saved = setHzDialogServices(std::move(dialog));
  CRohrNetzSystem system("Heizung");
  hk->pipeSystem = &system;
  world->config.calcState = 3;
  EXPECT_EQ(hk->editConnections(nullptr), 1);
  EXPECT_EQ(answered.shown.title, "Heizkörper-Anschlüsse");
  EXPECT_EQ(answered.shown.connectionCode, "MN");
  // Accepting a connection set sets the calculation state back from 3 to 1.
  EXPECT_EQ(world->config.calcState, 1);
  EXPECT_EQ(hk->connectionCode, "HGX");
  EXPECT_EQ(hk->connectionSetName(), "Kit.A.Flach#x#y#z#Rechts");
  EXPECT_EQ(Waermeverbraucher::connectionSetInfo(hk->connectionSetName()), "Flach Rechts");
  std::string record;
  ASSERT_TRUE(readXDataString(hk->getXData(), &record, "MHEIZSTL", true));
  EXPECT_EQ(record, std::to_string(hk->connectionSetIndex) + "; ;1") << "the dialog's side is the material's";
  // The pipe system was declared after the consumer and is destroyed before it, so the pointer is
  // cleared first.
  hk->pipeSystem = nullptr;
  setHzDialogServices(std::move(saved));
  getHzConnectionSystemRegistry().clear();
}

}  // namespace

namespace {

// A consumer whose connections the test places.
class HzWvPlaced : public Waermeverbraucher {
 public:
  // Places two connections 10 to the left and 10 to the right of x on the x axis, the left one
  // first.
  explicit HzWvPlaced(double x) : Waermeverbraucher("Heizkörper", "", "", "", hzPipeList({}, "INSERT")) {
    initValues();
    for (double at : {x - 10, x + 10}) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = {at, 0, 0};
    }
  }
};

// A pipe of a size between two points.
std::unique_ptr<HzTestRohr> hzWvPipe(const mvkBasePoint3d& a, const mvkBasePoint3d& b, uint32_t size) {
  // Sets just the ends and the size; the links to the neighbours have to be made by the test.
  auto pipe = std::make_unique<HzTestRohr>();
  pipe->at(a, b);
  pipe->dimension.sizeKey = size;
  return pipe;
}

TEST_F(HzWaermeverbraucherTest, TheSideFollowsTheDirectionToTheConnectionPipe) {
  CRohrNetzSystem system("Heizung");
  // The shift shows that the direction counts and not the sign of the coordinate: at 10000 the
  // left pipe runs from 9500 to 9900 and still gives "#AL".
  for (double shift : {0.0, 10000.0}) {
    for (const auto& [from, to, side] :
         {std::tuple{-500.0, -100.0, "#AL"}, std::tuple{100.0, 500.0, "#AR"}}) {
      HzWvPlaced hk(shift);
      auto pipe = hzWvPipe({shift + from, 0, 0}, {shift + to, 0, 0}, 0);
      // The link is set on both sides, since each component keeps its own list of neighbours.
      hk.neighbours[0] = pipe.get();
      pipe->neighbours[0] = &hk;
      hk.pipeSystem = &system;
      hk.determineMaterial();
      EXPECT_EQ(hk.articleGroupTag, side) << shift << " " << from;
    }
  }
  HzWvPlaced alone(0);
  alone.determineMaterial();
  // One message in all, so the four runs with a pipe system have reported nothing.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            "Fehler Materialermittlung:\nBauteil 1: Kein Rohrsystem gefunden. Material kann nicht ermittelt "
            "werden.");
}

TEST_F(HzWaermeverbraucherTest, ARisingFittingIsSteppedOver) {
  CRohrNetzSystem system("Heizung");
  auto dialog = std::make_unique<HzWvSetDialog>();
  HzWvSetDialog& sets = *dialog;
  auto saved = setHzDialogServices(std::move(dialog));
  struct Case {
    double rise;
    bool ownFitting;
    uint32_t size;
    int32_t fittingResult;  // 1: the flexible pipe beyond is the connection pipe; 77: kept
  };
  // The chain is consumer, bend, riser, upper fitting, flexible pipe. A rise of 150 is stepped
  // over and one of 250 is not, unless the set brings its own fitting; a riser with size 0 is not
  // stepped over even at 150.
  for (const Case& c :
       {Case{150, false, 15, 1}, Case{250, false, 15, 77}, Case{250, true, 15, 1}, Case{150, false, 0, 77}}) {
    sets.fitting = c.ownFitting ? 9 : 0;
    HzWvPlaced hk(0);
    // The consumer refers to its set by index, so the name must be in the registry before the
    // material is determined.
    hk.connectionSetIndex = getHzConnectionSystemRegistry().findOrAdd("Kit.A.Flach#x#y#z#Rechts");
    HzPlacedBauteil bend(heating::kHzFormstueck, {{10, 0, 0}, {20, 0, 0}});
    HzPlacedBauteil upper(heating::kHzFormstueck, {{20, 0, c.rise}, {30, 0, c.rise}});
    auto riser = hzWvPipe({20, 0, 0}, {20, 0, c.rise}, c.size);
    auto beyond = hzWvPipe({30, 0, c.rise}, {500, 0, c.rise}, c.size);
    beyond->isFlexible = 1;
    hk.neighbours[0] = &bend;
    bend.neighbours[0] = &hk;
    bend.neighbours[1] = riser.get();
    riser->neighbours[0] = &bend;
    riser->neighbours[1] = &upper;
    upper.neighbours[0] = riser.get();
    upper.neighbours[1] = beyond.get();
    beyond->neighbours[0] = &upper;
    // A marker: if determineMaterial does not treat the bend as part of the connection, the 77 is
    // still there afterwards.
    bend.materialResult = 77;
    hk.pipeSystem = &system;
    hk.determineMaterial();
    EXPECT_EQ(bend.materialResult, c.fittingResult) << c.rise << " " << c.ownFitting << " " << c.size;
    EXPECT_EQ(matdb::MatSet_GetHeadPosition(hk.connectionArticles->get()), nullptr);
  }
  setHzDialogServices(std::move(saved));
  getHzConnectionSystemRegistry().clear();
}

}  // namespace

namespace {

TEST_F(HzWaermeverbraucherTest, TheDecentralPumpIsAPositionOfItsManufacturersRecord) {
  // The material data base is shared by the whole process, so it is emptied before the test and
  // again at its end.
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("HZP", "Pumpen", nullptr), 0);
  const std::string text = *dir_ / "pumps.txt";
  ostest::Touch(text,
                "\xEF\xBB\xBF[MMD1]\n[MMTB]\n(*KurzText*)(**)S,1\n(*P-4711*) Kleinpumpe\n[Ende_MMTB]\n");
  ASSERT_EQ(MatImportTextFileFrom(0, text.c_str()), 1);
  HzStammdatensatz record;
  record.groupName = "heizung";
  auto hk = consumer();
  hk->stammdaten = &record;
  hk->pieceCount = 3;
  mvkPumpenKatalog catalogue;
  mvkPumpe* pump = hzWvPump(catalogue, "P-4711");
  // Links the pump's manufacturer to the record created above; through this key the article
  // "P-4711" is found there.
  pump->serie->manufacturer->mmdKey = "HZP";
  hk->pumpData.assignPump(pump);
  hk->fittingFlags |= Waermeverbraucher::kHasPump;
  StLList list;
  hk->addBillOfMaterials(list, 2.0);
  std::vector<std::pair<std::string, float>> positions;
  for (StLEntry* entry = list.GetFirst(); entry; entry = list.GetNext())
    positions.emplace_back(entry->articleNumber, entry->quantity);
  // The pump is listed with 3 * 2.0 = 6 pieces. No fitting has a manufacturer here, so the two
  // positions "ZZ06000" and "ZZ07000" of the earlier bill of materials test do not appear.
  const std::vector<std::pair<std::string, float>> expected = {{"P-4711", 6.0f}, {"ZZ05000", 6.0f}};
  EXPECT_EQ(positions, expected) << "a size not given (-1) keeps the consumer's";
  // The valve below has size 15 and a table, so the 20 in the result can come from the pump alone.
  hk->pumpData.getFirstPump()->dn = 20;
  VoreinstellTabelle table;
  table.count = 1;
  hk->valve.presettings = &table;
  hk->valve.nominalSize = 15;
  std::string dimensionText;
  EXPECT_EQ(hk->getDimensionText(dimensionText), 20) << "the pump's size wins";
  hk->stammdaten = nullptr;
  MatReleaseAll();
}

}  // namespace

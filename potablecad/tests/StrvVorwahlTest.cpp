/*
 * Checks two steps around riser valves: how the valve types stored in drawing entities become the
 * two preselections, and how circulation flows rise by the reserve of their valves. The first
 * fixture writes a small catalogue into a temporary folder, builds valves from hand-made records
 * and runs initValvePreselection; the results are read from the preselection containers, the
 * valves and the drawing settings. The second builds flow paths of one segment each and compares
 * the mass flows after adjustCirculationFlows. Both work on program-wide containers or settings,
 * so their teardown has to clear or restore these for the next test.
 */
#include "../../cadframework/tests/CadTestDrawing.h"
#include "../../platform/os/tests/TestSupport.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "MarvekVars.h"
#include "NetTestSupport.h"
#include "RiserValveCatalogue.h"
#include "Strangventil.h"
#include "StrvVorwahl.h"
#include "WaterProperties.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"
#include "modelcore/CatalogManager.h"
#include "mvkArmaturenContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stored valve-type record: names at 0, 11 and 113 (code page 1252), the DN at 247.
std::vector<unsigned char> strvVorwahlRecord(const std::string& manufacturer, const std::string& model,
                                             const std::string& version, int16_t dn, size_t size = 259) {
  // The zero fill ends each name that is shorter than its field.
  std::vector<unsigned char> bytes(size, 0);
  auto put = [&](size_t offset, const std::string& text) {
    // The copy is cut at the end of the record: with 116 bytes only the first three letters of the
    // version, at 113 to 115, still fit. The offset must not be greater than the size, as the
    // difference is unsigned.
    std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), size - offset));
  };
  put(0, manufacturer);
  put(11, model);
  put(113, version);
  // Low byte first: 15 is stored as 0F 00 and -1 as FF FF. A record of 258 bytes still holds both
  // bytes, one of 116 bytes holds neither.
  if (size > 248) {
    bytes[247] = static_cast<unsigned char>(dn & 0xFF);
    bytes[248] = static_cast<unsigned char>((dn >> 8) & 0xFF);
  }
  return bytes;
}

// Entity data holding the bytes in chunks of the given sizes (127 each by default); a size of 0 puts an
// item that is no chunk between two chunks.
std::unique_ptr<RESBUFCLASS> strvVorwahlEntity(const std::vector<unsigned char>& bytes,
                                               std::vector<size_t> pieces = {}) {
  // A record of 259 bytes becomes chunks of 127, 127 and 5.
  if (pieces.empty())
    for (size_t done = 0; done < bytes.size(); done += 127)
      pieces.push_back(std::min<size_t>(127, bytes.size() - done));
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_Z");
  data->Add(1001, kTypeXDataApp);
  size_t done = 0;
  for (size_t piece : pieces) {
    // The string item uses up no bytes, so {127, 127, 0, 5} still delivers the whole record, only
    // not in one run of chunks.
    if (piece == 0) {
      data->Add(1000, std::string("x"));
      continue;
    }
    // The sizes may add up to less than the bytes given, which cuts the record, but never to more,
    // as the range would then run past the end.
    data->Add(1004, cad::Bytes(bytes.begin() + static_cast<long>(done),
                               bytes.begin() + static_cast<long>(done + piece)));
    done += piece;
  }
  return data;
}

// Fixture with a drawing, its settings and a catalogue on disk. Valves are made through valve()
// first; initValvePreselection then works on those listed in installation_.
class StrvVorwahlTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setMarvekVars(&vars_);
    // One catalogue: a regulating series of "Neutral" and a thermostatic one of an 11-byte name with
    // a byte above 127.
    ostest::Touch(dir_ / "Marvek/desktop.info",
                  "[DESKTOP_INFO]\n[KATALOG]\nID:A\nPFAD:A\nARTEN:PVF2\nPVF2:neutral.txt\nPVF2:thermo.txt\n"
                  "[ENDE_KATALOG]\n[ENDE_DESKTOP_INFO]\n");
    // The catalogue files are in code page 1252, so the letters above 127 are written as single
    // bytes: DC in the field name here and E4 in the manufacturer of the second file. The tests
    // compare with the UTF-8 names.
    ostest::Touch(
        dir_ / "Marvek/A/neutral.txt",
        "#HER Neutral\n#ABS TWZ\n#TYP Strang\n#DIM 15\n#BSN N15\n#AF\xDC Rotguss\n#KVW 1;2\n#KVE 1;2\n"
        "#EAB\n");
    ostest::Touch(dir_ / "Marvek/A/thermo.txt",
                  "#HER G\xE4rtnerwerk\n#ABS TWT\n#TYP Thermo\n#DIM 20\n#BSN T20\n#AF\xDC Messing\n#TSE 55\n"
                  "#KVW 1;0.1\n#TZW 40;60\n#EAB\n");
    ASSERT_TRUE(mvkCatalogManager::getInstance()->init("desktop.info", "", {}));
  }
  // The preselections and the catalogue outlive the test, so they are emptied here; otherwise the
  // next test would find the valves of this one. The settings pointer is taken back because it
  // points to a member of this fixture.
  void TearDown() override {
    mvkCatalogManager::getInstance()->close();
    getStrvVorwahl().clear();
    getTstrvVorwahl().clear();
    getArmaturenKatalog().clear();
    setMarvekVars(nullptr);
    CadTestDrawing::TearDown();
  }

  // The factory returns the base type, so the pointer is released and taken over as a
  // Strangventil. valves_ owns the valve; installation_ and the caller only hold its address.
  Strangventil* valve(std::unique_ptr<RESBUFCLASS> data) {
    std::unique_ptr<mvkNetBauteil> made = createStrangventil("Strangventil", "1988", "", "", std::move(data));
    valves_.emplace_back(static_cast<Strangventil*>(made.release()));
    installation_.strangventile.push_back(valves_.back().get());
    return valves_.back().get();
  }
  std::string stored(const char* key) { return vars_.getStringValue(key, kVarsDrawing); }

  ostest::TempDir dir_{"strvvorwahl"};
  // Leads the search for the common program files to the temporary folder. It needs the path of
  // dir_ and therefore has to be declared after it.
  ostest::EnvVar common_{"MVK_PROGRAM_FILES_COMMON", dir_.path().c_str()};
  MARVEKVARS vars_{&db};
  mvkZirkAnlage installation_;
  std::vector<std::unique_ptr<Strangventil>> valves_;
};

// Covers the whole way for both valve kinds: the record is matched with the catalogue, the match
// goes into the preselection of its kind, and the valve itself takes over the type. Kind 0 is the
// regulating valve, kind 1 the thermostatic one.
TEST_F(StrvVorwahlTest, StoredValveTypesBecomeThePreselections) {
  Strangventil* regulating = valve(strvVorwahlEntity(strvVorwahlRecord("Neutral", "Strang", "Rotguss", 15)));
  // The manufacturer fills its field without a zero byte; the name ends at the field.
  Strangventil* thermostatic =
      valve(strvVorwahlEntity(strvVorwahlRecord("G\xE4rtnerwerk", "Thermo", "Messing", 0)));
  initValvePreselection(&installation_);

  EXPECT_NE(getStrvVorwahl().findArmatur("Neutral", "Strang", "Rotguss"), nullptr);
  EXPECT_NE(getTstrvVorwahl().findArmatur("Gärtnerwerk", "Thermo", "Messing"), nullptr);
  EXPECT_EQ(getStrvVorwahl().hersteller.size(), 1u);
  EXPECT_EQ(getTstrvVorwahl().hersteller.size(), 1u);
  EXPECT_TRUE(regulating->data.isValveSelectionComplete());
  EXPECT_EQ(regulating->data.kind, 0);
  // The stored DN 15 fixes the size of this valve; the DN 0 of the thermostatic one leaves its
  // size open.
  EXPECT_TRUE(regulating->valveSize.fixed);
  EXPECT_EQ(regulating->valveSize.dn, 15);
  EXPECT_EQ(thermostatic->data.manufacturer, "Gärtnerwerk");
  EXPECT_EQ(thermostatic->data.series, "Thermo");
  EXPECT_EQ(thermostatic->data.kind, 1);
  EXPECT_FALSE(thermostatic->valveSize.fixed);

  // Loading into a container of its own shows that both preselections were written to the settings
  // and are not only held in memory.
  mvkArmaturenContainer back;
  ASSERT_TRUE(back.loadFromSetting(&vars_, "TW_STRV"));
  EXPECT_NE(back.findArmatur("Neutral", "Strang", "Rotguss"), nullptr);
  ASSERT_TRUE(back.loadFromSetting(&vars_, "TW_TSTRV"));
  EXPECT_NE(back.findArmatur("Gärtnerwerk", "Thermo", "Messing"), nullptr);
  EXPECT_TRUE(getArmaturenKatalog().hersteller.empty());
}

// The manufacturer of this record is not in the catalogue, but a series with the same model and
// version exists under "Neutral". The preselection gets the neutral entry, while the valve keeps
// the name from its record. The DN -1 fixes no size, just like 0.
TEST_F(StrvVorwahlTest, KemperMissingInTheCatalogueIsFoundUnderNeutralAndKeepsItsName) {
  Strangventil* kemper = valve(strvVorwahlEntity(strvVorwahlRecord("Kemper", "Strang", "Rotguss", -1)));
  initValvePreselection(&installation_);
  EXPECT_NE(getStrvVorwahl().findArmatur("Neutral", "Strang", "Rotguss"), nullptr);
  EXPECT_EQ(kemper->data.manufacturer, "Kemper");
  EXPECT_TRUE(kemper->data.valveChosen);
  EXPECT_FALSE(kemper->valveSize.fixed);
}

TEST_F(StrvVorwahlTest, AnExistingPreselectionIsKeptAndTheCatalogueStillEmptied) {
  mvkArmaturenContainer chosen;
  addRiserValveVersions(chosen, 0);
  // Has to be saved before initValvePreselection runs, as the stored setting is what keeps the
  // records of the drawing from being used.
  ASSERT_TRUE(chosen.saveToSetting(&vars_, "TW_STRV"));
  const std::string before = stored("TW_STRV");
  Strangventil* placed = valve(strvVorwahlEntity(strvVorwahlRecord("Neutral", "Strang", "Rotguss", 15)));
  initValvePreselection(&installation_);
  EXPECT_FALSE(placed->data.valveChosen);
  EXPECT_EQ(getStrvVorwahl().findArmatur("Neutral", "Strang", "Rotguss"), nullptr);
  EXPECT_EQ(stored("TW_STRV"), before);
  EXPECT_TRUE(getArmaturenKatalog().hersteller.empty());
}

// Only a record of exactly 259 bytes in one unbroken run of chunks is taken. The cases miss this
// by length (258, 300, 116, and 260 through the last chunk of 6), by an item between the chunks,
// or by having no data at all.
TEST_F(StrvVorwahlTest, RecordsOfAnotherFormAreReadNoFurtherThanTheyGo) {
  const std::vector<unsigned char> good = strvVorwahlRecord("Neutral", "Strang", "Rotguss", 15);
  std::vector<unsigned char> longer = good;
  longer.resize(300, 'x');
  struct Case {
    const char* name;
    std::unique_ptr<RESBUFCLASS> data;
  } cases[] = {
      {"truncated", strvVorwahlEntity(strvVorwahlRecord("Neutral", "Strang", "Rotguss", 15, 258))},
      {"oversized", strvVorwahlEntity(longer)},
      {"older form", strvVorwahlEntity(strvVorwahlRecord("Neutral", "Strang", "Rotguss", 15, 116))},
      {"chunks interrupted", strvVorwahlEntity(good, {127, 127, 0, 5})},
      {"last chunk longer", strvVorwahlEntity(longer, {127, 127, 6})},
      {"no record", nullptr},
  };
  for (Case& c : cases) {
    // Each run must see only its own valve. The earlier ones stay alive in valves_.
    installation_.strangventile.clear();
    Strangventil* placed = valve(std::move(c.data));
    initValvePreselection(&installation_);
    EXPECT_FALSE(placed->data.valveChosen) << c.name;
    EXPECT_TRUE(getStrvVorwahl().hersteller.empty()) << c.name;
    // An empty setting also matters for the next run: a stored preselection would be kept, and
    // that case would pass without its record being looked at.
    EXPECT_EQ(stored("TW_STRV"), "") << c.name;
  }
  // Names without zero bytes, bytes above 127 everywhere: read, not found, passed over.
  installation_.strangventile.clear();
  // The length is right, so the record is read here; what fails is the search for its names in the
  // catalogue.
  Strangventil* garbage = valve(strvVorwahlEntity(std::vector<unsigned char>(259, 0x81)));
  initValvePreselection(&installation_);
  EXPECT_FALSE(garbage->data.valveChosen);
}

// Riser valves on the own segment of each flow path; the regulating catalogue series has the kv 1.
class StrvReserveTest : public ::testing::Test {
 protected:
  // The settings are copied before a test can change them, and the destructor writes the copy
  // back. The regulating preselection is filled here because the reserve is measured against the
  // kv of the catalogue series.
  StrvReserveTest() : saved_(getC1988Config()) { addRiserValveVersions(getStrvVorwahl(), 0); }
  ~StrvReserveTest() override {
    getStrvVorwahl().clear();
    getC1988Config() = saved_;
  }

  // A path whose valve is set to the kv and carries the flow; its segment may carry the flow up to
  // the capacity (kg/s) at the allowed velocity.
  mvkNetFliessweg* path(double setting, double flow, double capacity = 1.0) {
    std::unique_ptr<mvkNetBauteil> made = createStrangventil("Strangventil", "1988", "", "", nullptr);
    auto* valve = static_cast<Strangventil*>(made.release());
    valves_.emplace_back(valve);
    valve->data.kind = 0;
    valve->setSetting(setting);
    valve->zirkRecord = std::make_unique<ZirkDaten>();
    const double hot = getC1988Config().tempHotWater;
    // Inlet and outlet have the same temperature, the one whose density flowForReserve uses, so
    // that both calculate with the same water.
    valve->zirkRecord->betrieb = ZirkWerte{.massenstrom = flow, .tEin = hot, .tAus = hot};
    segments_.push_back(makeNetTestSegment({valve}, kTwZirkulation, static_cast<int32_t>(segments_.size())));
    mvkNetTeilstrecke* segment = segments_.back().get();
    segment->zirkRecord = std::make_unique<ZirkDaten>();
    segment->zirkRecord->betrieb.massenstrom = flow;
    const double velocity = segment->getMaxZirkVelocity();
    // Works back from the capacity to the diameter: area = capacity / (velocity * density),
    // diameter = sqrt(4 * area / pi). With 1 kg/s, 0.5 m/s and 1000 kg/m³ this gives 0.002 m² and
    // about 50 mm.
    const double area = capacity / (velocity * waterDensity(hot));
    segment->dimension.innerDiameter = std::sqrt(4 * area / M_PI);
    paths_.push_back(std::make_unique<mvkNetFliessweg>());
    mvkNetFliessweg* flowPath = paths_.back().get();
    flowPath->addTeilstrecke(segment);
    // The flow now stands in the valve, the segment and the path; the three must agree at the
    // start.
    flowPath->getCalcRecord()->betrieb.massenstrom = flow;
    installation_.zirkFliesswege.push_back(flowPath);
    return flowPath;
  }
  // The flow through a valve set to half its catalogue kv that leaves it the reserve r.
  static double flowForReserve(double r) {
    // Solves the reserve for the flow. Opening the valve from half to the full kv lets through 2 *
    // sqrt(density / 1000) times the flow, and nine tenths of the gain count as reserve. At a
    // density of 1000, a reserve of 0.004 needs a flow of 0.00444: 0.9 * (0.00889 - 0.00444) =
    // 0.004.
    const double density = waterDensity(getC1988Config().tempHotWater);
    return r / (0.9 * (2 * std::sqrt(density / 1000) - 1));
  }

  C1988Config saved_;
  mvkZirkAnlage installation_;
  std::vector<std::unique_ptr<Strangventil>> valves_;
  std::vector<std::unique_ptr<mvkNetTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkNetFliessweg>> paths_;
};

// The reserves 0.004 and 0.002 have the mean 0.003. The first path is cut to the mean and gets
// half of it, 0.0015; the second lies below the mean and gets half of its own reserve, 0.001. The
// segments must be raised together with their paths.
TEST_F(StrvReserveTest, PathsGetHalfOfTheirReserveUpToTheMean) {
  const double first = flowForReserve(0.004);
  const double second = flowForReserve(0.002);
  mvkNetFliessweg* a = path(0.5, first);
  mvkNetFliessweg* b = path(0.5, second);
  ASSERT_TRUE(adjustCirculationFlows(&installation_));
  EXPECT_NEAR(a->getZirkRecord()->betrieb.massenstrom, first + 0.0015, 1e-12);
  EXPECT_NEAR(b->getZirkRecord()->betrieb.massenstrom, second + 0.001, 1e-12);
  EXPECT_NEAR(a->teilstrecken[0]->zirkRecord->betrieb.massenstrom, first + 0.0015, 1e-12);
  EXPECT_NEAR(b->teilstrecken[0]->zirkRecord->betrieb.massenstrom, second + 0.001, 1e-12);
}

// The valve would leave 0.004, but the segment can carry only 0.001 more at the allowed velocity.
// Half of that, 0.0005, is added. The capacity takes the detour over the diameter, so the
// tolerance is wider here.
TEST_F(StrvReserveTest, TheAllowedVelocityCapsTheReserve) {
  const double flow = flowForReserve(0.004);
  mvkNetFliessweg* capped = path(0.5, flow, flow + 0.001);
  ASSERT_TRUE(adjustCirculationFlows(&installation_));
  EXPECT_NEAR(capped->getZirkRecord()->betrieb.massenstrom, flow + 0.0005, 1e-9);
}

// A setting of 1.0 already equals the catalogue kv, so there is nothing left to open, and without
// flow there is nothing to scale. When no path can be raised the function returns false and leaves
// the flows exactly as they were; a null installation gives false as well.
TEST_F(StrvReserveTest, AFullyOpenValveOrOneWithoutFlowNeverLimits) {
  mvkNetFliessweg* open = path(1.0, 0.01);
  mvkNetFliessweg* still = path(0.5, 0.0);
  // A path without riser valve has nothing to raise.
  segments_.push_back(makeNetTestSegment({}, kTwZirkulation));
  paths_.push_back(std::make_unique<mvkNetFliessweg>());
  paths_.back()->addTeilstrecke(segments_.back().get());
  installation_.zirkFliesswege.push_back(paths_.back().get());
  EXPECT_FALSE(adjustCirculationFlows(&installation_));
  EXPECT_EQ(open->getZirkRecord()->betrieb.massenstrom, 0.01);
  EXPECT_EQ(still->getZirkRecord()->betrieb.massenstrom, 0.0);
  EXPECT_FALSE(adjustCirculationFlows(nullptr));
}

}  // namespace

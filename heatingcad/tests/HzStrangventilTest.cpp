/*
 * Checks the balancing valve from its stored block through the choice of valve and presetting to
 * pressure loss, texts and dimension. The fixture loads a small valve data base and puts a DN 15
 * pipe in front of the valve. balance() decides from the user's fixing, the preselection and the
 * required kv which valve and setting apply. calculate() then works with the kv found, so
 * balance() has to run first. The world's configuration, above all the balancing phase, decides
 * whether the target pressure is an input or a result.
 */
#include "HzStrangventil.h"
#include "HzValveTestSupport.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using heating::Strangventil;

// Maker Alpha, series "Serie" in sizes 15 and 20, settings 1-4 at kv 0.5, 1, 2, 4; maker Beta, series
// "Fein" whose range lies below what the presetting look-up resolves.
const char* const kBalancingValves =
    "#HER Alpha\n#ABS STRV\n#TYP Serie\n#DIM 15\n#BSN A15\n#AFÜ Gerade\n#KVW 0.5;1;2;4\n#KVE 1;2;3;4\n"
    "#DIM 20\n#BSN A20\n#AFÜ Gerade\n#KVW 0.5;1;2;4\n#KVE 1;2;3;4\n#EAB STRV\n"
    "#HER Beta\n#ABS STRV\n#TYP Fein\n#DIM 15\n#BSN B15\n#AFÜ Eck\n#KVW 0.0001;0.001\n#KVE x;y\n#EAB STRV\n";

// Rebuilds the chain from its items, so that a second valve can own a list of its own while the
// first keeps the original. The const_cast is there to call Get() on a const list.
std::unique_ptr<RESBUFCLASS> copyOf(const RESBUFCLASS* list) {
  auto copy = std::make_unique<RESBUFCLASS>();
  copy->Append(cad::chainFromItems(cad::itemsFromChain(const_cast<RESBUFCLASS*>(list)->Get())));
  return copy;
}

class HzBalancingValve : public ::testing::Test {
 protected:
  void SetUp() override {
    world.loadValves(kBalancingValves);
    valve.initValues();
    pipe.takeDn(15);
    pipe.calcValues->dn2 = 15;
    valve.neighbours[0] = &pipe;
    // 0.1 kg/s is about 0.36 m³/h of water, the flow behind the kv and pressure figures in the
    // tests below.
    valve.calcValues->massFlow = 0.1f;
    valve.calcValues->temperature = 343.15f;
  }
  void fix(const char* maker, const char* type) {
    setVentilText(valve.valve.manufacturer, maker);
    setVentilText(valve.valve.type, type);
    // Assigned, not combined with the former flags, so later checks can compare the flags with a
    // single value.
    valve.valveFlags = Strangventil::kFixedByUser;
  }
  // The order of these members matters: they are destroyed in reverse, so the valve goes before
  // the pipe its neighbour pointer refers to, and both go before the world.
  HzValveWorld world;
  HzTestRohr pipe;
  Strangventil valve{"Strangventil", "", "", "", hzPipeList({}, "INSERT")};
};

TEST_F(HzBalancingValve, TheBlockRoundTripsWithItsFixedSize) {
  fix("Alpha", "Serie");
  setVentilText(valve.valve.version, "Gerade");
  // An arbitrary pattern; it must come back unchanged although nothing here interprets it.
  valve.reserved = 0x1234;
  // Differs from the pipe's 15, so the A20 expected below can come just from the stored size and
  // not from the neighbour.
  valve.fixedDn = 20;
  ASSERT_TRUE(valve.storeBlock());
  std::vector<uint8_t> block;
  ASSERT_TRUE(heating::hzReadStoredBlock(valve.getXData(), block));
  EXPECT_EQ(block.size(), 498u);
  // Has no neighbours and no values set by hand, so what it shows comes from the copied block and
  // the data base.
  Strangventil again("Strangventil", "", "", "", copyOf(valve.getXData()));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(ventilText(again.valve.manufacturer), "Alpha");
  EXPECT_EQ(ventilText(again.valve.version), "Gerade");
  EXPECT_EQ(ventilText(again.valve.articleNumber), "A20") << "completed from the data base";
  EXPECT_EQ(again.fixedDn, 20);
  EXPECT_EQ(again.valve.nominalSize, 20);
  EXPECT_EQ(again.reserved, 0x1234);
  EXPECT_EQ(again.valveFlags, Strangventil::kFixedByUser);
}

TEST_F(HzBalancingValve, OlderBlocksReadTheir8BitTextsWithinTheirFields) {
  // Describes one older layout: type, version, dn and tail are byte offsets, versionSize is the
  // width of the version field. At tail stand two reserved bytes followed by four bytes of flags,
  // which end the block: 248 + 6 = 254 and 100 + 6 = 106.
  struct Case {
    size_t size, type, article, version, versionSize, dn, tail;
    const char* maker;
    const char* version_;
    int32_t flags;
    const char* wantVersion;
  };
  // Fills the 36-byte version field of the short layout to its last byte, leaving no terminator.
  // The next field starts at 58 + 36 = 94, so a reader looking for a zero would run on into the
  // size.
  const std::string full106(36, 'v');
  const Case cases[] = {
      {254, 11, 92, 113, 129, 242, 248, "Alpha", "Gerade", 1, "Gerade"},
      {106, 11, 37, 58, 36, 94, 100, "G\xe4mma", full106.c_str(), 1, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block(c.size, 0);
    std::memcpy(block.data(), c.maker, std::strlen(c.maker));
    std::memcpy(block.data() + c.type, "Serie", 5);
    // Limited to the field's width, so that a longer text cannot overwrite the size behind it.
    std::memcpy(block.data() + c.version, c.version_, std::min(std::strlen(c.version_), c.versionSize));
    const int16_t dn = 15;
    std::memcpy(block.data() + c.dn, &dn, 2);
    const uint16_t reserved = 7;
    std::memcpy(block.data() + c.tail, &reserved, 2);
    std::memcpy(block.data() + c.tail + 2, &c.flags, 4);
    Strangventil old("Strangventil", "", "", "", hzPipeList(block, "INSERT"));
    ASSERT_TRUE(old.readXData()) << c.size;
    EXPECT_EQ(old.reserved, 7) << c.size;
    EXPECT_EQ(ventilText(old.valve.type), "Serie") << c.size;
    // A missing expected version marks the case whose maker is not in the data base. Such a valve
    // keeps its texts but loses the fixing.
    if (c.wantVersion) {
      EXPECT_EQ(old.valveFlags, 1) << "a known valve stays fixed";
      EXPECT_EQ(ventilText(old.valve.version), c.wantVersion);
    } else {
      EXPECT_EQ(ventilText(old.valve.manufacturer), "Gämma") << "code page 1252";
      EXPECT_EQ(ventilText(old.valve.version), full106) << "ends with its field";
      EXPECT_EQ(old.valveFlags, 0) << "an unknown valve is released";
    }
  }
  // 300 bytes match none of the known lengths. The block is filled with ones so that the zero in
  // the manufacturer shows that nothing was copied before the refusal.
  Strangventil other("Strangventil", "", "", "", hzPipeList(std::vector<uint8_t>(300, 1), "INSERT"));
  EXPECT_FALSE(other.readXData());
  EXPECT_EQ(other.valve.manufacturer[0], 0);
}

TEST_F(HzBalancingValve, AFixedValveIsKeptReleasedOrRefused) {
  fix("Alpha", "Serie");
  EXPECT_EQ(valve.balance(), heating::kHzOk);
  // The index counts from 0, so 3 is the fourth setting, with kv 4.
  EXPECT_EQ(valve.settingIndex, 3) << "outside the balancing the largest setting";
  EXPECT_FLOAT_EQ(valve.kvValve, 4.0f);
  EXPECT_EQ(ventilText(valve.valve.articleNumber), "A15");

  // The release needs this switch together with a preselection. Entries have the form maker;type;
  // and Beta replaces the fixed Alpha valve here.
  world.config.strvAll = 1;
  world.config.strvPreselection = {"Beta;Fein;"};
  EXPECT_EQ(valve.balance(), heating::kHzOk);
  EXPECT_EQ(valve.valveFlags, 0) << "HZ_STRVALL with a preselection releases a fixed valve";
  EXPECT_EQ(ventilText(valve.valve.manufacturer), "Beta");

  world.config.strvAll = 0;
  world.config.strvPreselection.clear();
  // This maker is not in the data base, and with the preselection emptied there is no replacement
  // either, so balancing fails with a message to the user.
  fix("Gamma", "Unbekannt");
  EXPECT_EQ(valve.balance(), heating::kHzFailed);
  EXPECT_NE(world.allSystemTexts().find("Strangventil (Bauteilnummer 1)\nEin Strangregulierventil kann nicht "
                                        "automatisch eingesetzt werden,\nda in der Ventilvorauswahl keine "
                                        "Strangregulierventile gewählt wurden.\n"),
            std::string::npos)
      << world.allSystemTexts();
}

TEST_F(HzBalancingValve, PresettingInTheBalancingPhase) {
  world.config.strvPreselection = {"Alpha;Serie;"};
  world.config.balancingPhase = 1;
  struct Case {
    float required;
    int index;
    float kv;
  };
  // The smallest setting whose kv reaches the required one is taken: 1.5 passes over 0.5 and 1 and
  // gets 2. An exact match is enough, so 1.0 gets 1. A required kv of 0 means no demand and gives
  // the largest setting.
  for (const Case& c : {Case{1.5f, 2, 2.0f}, Case{1.0f, 1, 1.0f}, Case{0.0f, 3, 4.0f}}) {
    valve.kvRequired = c.required;
    EXPECT_EQ(valve.balance(), heating::kHzOk) << c.required;
    EXPECT_EQ(valve.settingIndex, c.index) << c.required;
    EXPECT_FLOAT_EQ(valve.kvValve, c.kv) << c.required;
    EXPECT_FLOAT_EQ(valve.calcValues->kv, c.kv) << c.required;
  }
  EXPECT_EQ(world.systemMessages().getCount(), 0u);

  // Too little to throttle: the smallest setting and the missing pressure as a hint.
  valve.kvRequired = 0.3f;
  // At kv 0.5 the flow of 0.36 m³/h loses (0.36 / 0.5)² = 0.5184 bar, or 51840 Pa. Of the 60000 Pa
  // wanted, 8160 Pa are missing, the figure in the hint below.
  valve.dpTarget = 60000;
  EXPECT_EQ(valve.balance(), heating::kHzOk);
  EXPECT_EQ(valve.settingIndex, 0);
  EXPECT_EQ(valve.presettingName(), "1");
  ASSERT_EQ(world.systemMessages().getCount(), 1u);
  EXPECT_GT(world.systemMessages().getAt(0).level, 1000) << "a hint";
  EXPECT_NE(world.allSystemTexts().find("es fehlen 8160 Pa\nkvSoll = 0.30 m³/h, kvIst = 0.50 Bitte prüfen!"),
            std::string::npos)
      << world.allSystemTexts();

  // A preselected valve that covers the kv while its presetting never resolves it: the search ends.
  world.config.strvPreselection = {"Beta;Fein;"};
  valve.kvRequired = 0.0004f;
  EXPECT_EQ(valve.balance(), heating::kHzOk);
  // The index -1 stands for no setting found. The result is still OK, so a caller has to look at
  // the index before using it.
  EXPECT_EQ(valve.settingIndex, -1);
}

TEST_F(HzBalancingValve, LossOutsideTheBalancingIsTheLargestSettings) {
  world.config.strvPreselection = {"Alpha;Serie;"};
  // Supplies the valve's kv of 4, on which the loss in calculate() depends.
  ASSERT_EQ(valve.balance(), heating::kHzOk);
  valve.calculate();
  // 0.36 m³/h through kv 4: (0.09)² bar.
  EXPECT_NEAR(valve.dpTarget, 810.0, 0.1);
  EXPECT_FLOAT_EQ(valve.calcValues->dpValve, static_cast<float>(valve.dpTarget));
  world.config.balancingPhase = 1;
  // Chosen away from the 810 Pa above: had calculate() worked out the target again in the
  // balancing phase, the 5000 would be lost.
  valve.dpTarget = 5000;
  valve.calculate();
  EXPECT_FLOAT_EQ(valve.calcValues->dpValve, 5000.0f) << "the calculation's target stands";
}

TEST_F(HzBalancingValve, ValuesTextsAndLabels) {
  std::string text;
  ASSERT_EQ(valve.accessValue(27, &text, 0), 1);
  EXPECT_EQ(text, "ohne Ventil");
  // With almost no pressure the formula would give 0.36 / sqrt(0.0000005), a kv of about 509. Zero
  // is expected instead, and kv starts at -1 to prove that it is written.
  valve.dpTarget = 0.05;
  float kv = -1;
  ASSERT_EQ(valve.accessValue(119, &kv, 0), 1);
  EXPECT_EQ(kv, 0.0f);
  valve.dpTarget = 100000;  // 1 bar
  ASSERT_EQ(valve.accessValue(119, &kv, 0), 1);
  EXPECT_NEAR(kv, 0.36f, 1e-5);
  EXPECT_EQ(valve.accessValue(999, &kv, 0), 0);

  fix("Alpha", "Serie");
  setVentilText(valve.valve.version, "Gerade");
  valve.fixedDn = 20;
  valve.valve.nominalSize = 20;
  ASSERT_EQ(valve.accessValue(27, &text, 0), 1);
  // The star marks a valve fixed by the user; the long text of code 32 goes without it.
  EXPECT_EQ(text, "* Serie DN 20");
  ASSERT_EQ(valve.accessValue(32, &text, 0), 1);
  EXPECT_EQ(text, "Alpha, Serie, Gerade DN 20");
  valve.dimension.dn = 20;
  EXPECT_EQ(valve.getDimensionText(text), 20);
  EXPECT_EQ(text, "*DN 20");
  valve.kvValve = 2.5f;
  ASSERT_TRUE(valve.getLabelValue("KV", text));
  EXPECT_EQ(text, "2.500");
  ASSERT_TRUE(valve.getLabelValue("MS", text));
  // Mass flow times 3600: 0.1 * 3600 = 360.0.
  EXPECT_EQ(text, "360.0");
}

TEST_F(HzBalancingValve, DimensionFromTheNeighbours) {
  HzTestRohr other;
  other.takeDn(20);
  valve.neighbours[1] = &other;
  world.config.strvPreselection = {"Alpha;Serie;"};
  // The neighbours have 15 and 20. Where both differ from the valve's own size, the later one
  // stands.
  EXPECT_EQ(valve.adoptDimension(), 20) << "the second neighbour's differs last";
  EXPECT_EQ(valve.calcValues->dn2, 20);
  valve.neighbours[1] = nullptr;
  // With one neighbour left and no fixed size the result is a negative code, not a dimension.
  EXPECT_EQ(valve.adoptDimension(), -4);
  valve.fixedDn = 25;
  // The fixed size is looked up in the pipe's series, so the pipe needs one. It then holds even
  // with the second neighbour still missing.
  pipe.series = world.series;
  EXPECT_EQ(valve.adoptDimension(), 25) << "the fixed size of the pipe's series";
}

// The windows' valve choice as a double: records the kinds asked for and names a valve.
std::vector<int> gStrvChoiceKinds;
// Installed by its address as a plain function, so it has no object to keep its calls in and
// records them in the global list. It fills in maker and type alone, which leaves the article
// number for the data base to complete.
int StrvChoiceDouble(VentilDatenbank&, VentilDaten& record, int kind, ui::CWnd*) {
  gStrvChoiceKinds.push_back(kind);
  setVentilText(record.manufacturer, "Alpha");
  setVentilText(record.type, "Serie");
  return 1;
}

TEST_F(HzBalancingValve, TheValveChoiceGoesThroughTheWindowsDialog) {
  VentilDaten record;
  record.nominalSize = 20;
  EXPECT_EQ(getHzVentilDatenbank()->AutoAuswahl(&record, kVentilStrang), 2) << "no dialog installed";
  // The list outlives a test, so entries from an earlier run have to go first.
  gStrvChoiceKinds.clear();
  setHzVentilWahlDialog(&StrvChoiceDouble);
  EXPECT_EQ(getHzVentilDatenbank()->AutoAuswahl(&record, kVentilStrang), 1);
  EXPECT_EQ(ventilText(record.articleNumber), "A20") << "completed from the data base";
  // A kind without loaded valves is answered with 2 and a message before the dialog is reached, so
  // the double records one call.
  EXPECT_EQ(getHzVentilDatenbank()->AutoAuswahl(&record, kVentilStrangAuto), 2);
  EXPECT_EQ(gStrvChoiceKinds, std::vector<int>{kVentilStrang}) << "no dialog for a kind without valves";
  // Just one message: the first call, made with no dialog installed, returned 2 silently.
  ASSERT_EQ(world.ui.messages.size(), 1u);
  EXPECT_EQ(world.ui.messages[0].first, "Keine automatischen Strangregulierventile geladen.");
  // The dialog is installed globally; left in place, it would answer the valve choices of later
  // tests.
  setHzVentilWahlDialog(nullptr);
}

}  // namespace

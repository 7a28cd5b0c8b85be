/*
 * Checks the terminal fittings and the two that are sized: the safety valve and the expansion
 * vessel. Master data choose the kind and create the sub-object in sub, stored data take
 * precedence over the master size and texts, and Calculate then fills in pressures, volumes and
 * nominal sizes. The sizing tests work on the sub-objects directly, without a terminal around
 * them. Hints reach the user by two ways, message boxes or the report list of the current system,
 * and HzTerminalWorld reads back both. Pressures are in bar, volumes in litres, outputs in kW and
 * temperatures in °C.
 */
#include "HzComponentTestSupport.h"
#include "HzEndbauteil.h"
#include "StLList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using heating::CSubAusdehnungsgefaess;
using heating::CSubSicherheitsventil;
using heating::Endbauteil;

// A terminal that can start from a stored block. A test that passes one still calls
// applyStammdaten, which creates the sub-object the stored values belong to.
class HzTestEndbauteil : public Endbauteil {
 public:
  explicit HzTestEndbauteil(const std::vector<uint8_t>& block = {}, const std::string& systemKey = "")
      : Endbauteil("Zubehör", systemKey, "", "", hzPipeList(block, "INSERT", "", systemKey)) {
    initValues();
  }
};

// Widens each byte to a little-endian 16-bit unit by adding a zero byte. This is right for ASCII
// only; an umlaut in UTF-8 would become two wrong characters.
std::vector<uint8_t> hzUtf16(const std::string& text) {
  std::vector<uint8_t> bytes;
  for (char c : text) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// A system whose messages the sizing fills.
class HzTerminalWorld : public HzComponentWorld {
 public:
  // The report list belongs to a system, so one must exist and be the current one before a sizing
  // can leave a hint there.
  HzTerminalWorld() {
    getHzNetContainer()->anlagen.push_back(new heating::mvkNetAnlage());
    getHzNetContainer()->currentAnlage = getHzNetContainer()->anlagen.back();
  }
  std::vector<std::string> hints() {
    std::vector<std::string> texts;
    mvkReportUtil& list = *getHzNetContainer()->currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) texts.push_back(list.getAt(i).text);
    return texts;
  }
  // The boxes the network's test interface has recorded, in the order shown; the message type is
  // ignored.
  std::vector<std::string> boxes() {
    std::vector<std::string> texts;
    for (const auto& [text, type] : network.ui.messages) texts.push_back(text);
    return texts;
  }
};

TEST(HzEndbauteil, TheMasterDataNameTheKind) {
  HzNetworkWorld world;
  struct Case {
    const char* stp;
    int kind;
    bool valve, vessel;
  } cases[] = {{"sicherheitsventilentspng", 2, true, false},
               {"Sicherheitsventil", 1, true, false},
               {"AUSDEHNUNGSGEFAESS", 3, false, true},
               {"Thermometer", 5, false, false},
               {"Wassermangelsicherung", 8, false, false},
               {"Heizkörper", 0, false, false},
               {nullptr, 0, false, false}};
  for (const Case& c : cases) {
    HzTestEndbauteil terminal;
    // With no sub-object yet, the size falls back to 8 instead of following a null pointer.
    EXPECT_EQ(terminal.getBomDn(), 8);  // nothing held before the master data
    // The empty first #STP must be passed over; if it were taken, the kinds expected below would
    // all come out as 0.
    const HzStammdatensatz record =
        c.stp ? hzRecord({{"#STP", ""}, {"#STP", c.stp}}, "Armatur") : hzRecord({}, "Armatur");
    // Upper and lower case do not matter, and the whole name counts: the first two cases share
    // their beginning but give kinds 2 and 1. An unknown or absent name still creates a plain
    // sub-object of kind 0.
    EXPECT_TRUE(terminal.applyStammdaten(&record));
    EXPECT_EQ(terminal.kind, c.kind) << (c.stp ? c.stp : "none");
    ASSERT_NE(terminal.sub, nullptr);
    EXPECT_EQ(terminal.safetyValve() != nullptr, c.valve);
    EXPECT_EQ(terminal.vessel() != nullptr, c.vessel);
    EXPECT_EQ(terminal.getTypeName(), "Armatur");
  }
}

TEST(HzEndbauteil, TheMasterSizeAndTextsUnlessStoredDataExist) {
  HzNetworkWorld world;
  // A #BDN that is zero, negative or not a number gives 10, while a missing tag leaves the initial
  // 12.
  struct Case {
    const char* bdn;
    int dn;
  } cases[] = {{"0", 10}, {"abc", 10}, {"-4", 10}, {"25", 25}, {nullptr, 12}};
  for (const Case& c : cases) {
    HzTestEndbauteil terminal;
    std::vector<std::pair<std::string, std::string>> tags = {{"#HER", "Hersteller"}, {"#BSN", "Typ 7"}};
    if (c.bdn) tags.emplace_back("#BDN", c.bdn);
    const HzStammdatensatz record = hzRecord(tags);
    terminal.applyStammdaten(&record);
    EXPECT_EQ(terminal.sub->dn, c.dn) << (c.bdn ? c.bdn : "none");
    EXPECT_EQ(terminal.systemKey, "Hersteller");
    EXPECT_EQ(terminal.thirdText, "Typ 7");
  }
  // Stored data win: the stored size stays, the master texts are not taken.
  HzTestEndbauteil edited;
  const HzStammdatensatz record = hzRecord({{"#BDN", "25"}, {"#HER", "Hersteller"}});
  edited.applyStammdaten(&record);
  // Differs from the master's 25, so the final check can tell which of the two was used.
  edited.sub->dn = 32;
  edited.setSystemKey("Eigener");
  edited.writeToEntity();
  HzTestEndbauteil captured(hzStoredBlock(edited), "Eigener");
  captured.applyStammdaten(&record);
  EXPECT_EQ(captured.sub->dn, 32);
  EXPECT_EQ(captured.systemKey, "Eigener");
}

TEST(HzEndbauteil, TheStoredTextIsAUtf16Tree) {
  HzNetworkWorld world;
  HzTestEndbauteil terminal;
  const HzStammdatensatz record = hzRecord({});
  terminal.applyStammdaten(&record);
  const std::string text = terminal.getSubText();
  // In the END line, 12 is the initial nominal size; the two values after it are still zero.
  EXPECT_EQ(text, "[X]\r\nVER:1\r\nEND:12:0.000000:0.000000\r\n[ENDE_X]\r\n");
  terminal.writeToEntity();
  EXPECT_EQ(hzStoredBlock(terminal), hzUtf16(text));
  // Odd byte counts and texts that are no tree are refused; the master data then apply.
  std::vector<uint8_t> odd = hzUtf16(text);
  // Half a character is left at the end, so the block can no longer be read as 16-bit text.
  odd.pop_back();
  for (const std::vector<uint8_t>& bad : {odd, hzUtf16("kein Baum ]]")}) {
    HzTestEndbauteil damaged(bad);
    // The sub-object is set by hand, because readXData is called here before master data could
    // create one.
    damaged.sub = std::make_unique<heating::CSubAbschluss>(&damaged);
    EXPECT_FALSE(damaged.readXData());
    const HzStammdatensatz master = hzRecord({{"#BDN", "40"}});
    damaged.applyStammdaten(&master);
    EXPECT_EQ(damaged.sub->dn, 40);
  }
}

TEST(HzEndbauteil, LabelsAndPosition) {
  HzNetworkWorld world;
  HzTestEndbauteil terminal;
  const HzStammdatensatz record = hzRecord({{"#STP", "Sicherheitsventil"}, {"#HER", "Hersteller"}}, "SV");
  terminal.applyStammdaten(&record);
  terminal.safetyValve()->responsePressure = 2.5;
  terminal.sub->heatOutput = 40;
  terminal.sub->dn = 15;
  std::string text;
  const std::pair<const char*, const char*> labels[] = {{"TEXT1", "SV, Hersteller"},
                                                        {"TEXT2", "Abblasdruck: 2.5 bar"},
                                                        {"TEXT3", "Leistung: 40.0 kW"},
                                                        {"TEXT4", "DN 15"},
                                                        {"TEXT7", ""}};
  for (const auto& [tag, expected] : labels) {
    // Filled beforehand so that TEXT7 proves the label is emptied and not merely left alone.
    text = "x";
    EXPECT_TRUE(terminal.getLabelValue(tag, text)) << tag;
    EXPECT_EQ(text, expected) << tag;
  }
  EXPECT_TRUE(terminal.getLabelValue("NAME", text));
  EXPECT_EQ(text.substr(0, 3), "SV\n");
  // The key is ZZ16 with the size in three digits. Sizes below 9 are listed as 8, so 6 gives
  // ZZ16008 and 15 gives ZZ16015.
  for (auto [dn, key] : {std::pair{6, "ZZ16008"}, {15, "ZZ16015"}}) {
    StLList list;
    terminal.sub->dn = dn;
    terminal.addBillOfMaterials(list, 1.0);
    ASSERT_EQ(list.GetSize(), 1u);
    EXPECT_EQ(list.GetAt(0)->articleNumber, key);
    EXPECT_EQ(list.GetAt(0)->nominalSize, dn < 9 ? 8 : dn);
  }
}

TEST(HzEndbauteil, TheCalculationsUnitsArriveConverted) {
  HzNetworkWorld world;
  HzTestEndbauteil terminal;
  const HzStammdatensatz record = hzRecord({{"#STP", "Ausdehnungsgefaess"}});
  terminal.applyStammdaten(&record);
  // Kelvin, m³ and W come in; °C, litres and kW are kept: 343.15 - 273.15 = 70, 0.4 * 1000 = 400
  // and 40000 / 1000 = 40. A negative height or volume becomes 0.
  terminal.setSubTemperature(343.15);
  terminal.setSubSystemVolume(0.4);
  terminal.setSubHeatOutput(40000);
  terminal.setSubStaticHeight(-2);
  const CSubAusdehnungsgefaess& vessel = *terminal.vessel();
  EXPECT_NEAR(vessel.temperature, 70.0, 1e-9);
  EXPECT_NEAR(vessel.systemVolume, 400.0, 1e-9);
  EXPECT_NEAR(vessel.heatOutput, 40.0, 1e-9);
  EXPECT_EQ(vessel.staticHeight, 0.0);
  terminal.setSubSystemVolume(-1);
  EXPECT_EQ(vessel.systemVolume, 0.0);
}

TEST(HzSicherheitsventil, SizesFromTheTables) {
  // A size of 0 means that the tables offer none. The pressure matters as much as the output: 2000
  // kW needs DN 65 at 2.5 bar but has no entry at 2.0 bar.
  struct Case {
    double output, pressure;
    int dn;
  } cases[] = {{40, 2.5, 15},   {900, 2.5, 50},  {900.1, 2.5, 50}, {900.1, 1.0, 65}, {2000, 2.5, 65},
               {2000, 3.0, 65}, {2000, 2.0, 0},  {6000, 2.5, 65},  {6200, 2.5, 0},   {1000, 3.0, 50},
               {1000, 3.2, 40}, {1000, 6.0, 40}, {2800, 6.0, 0},   {351, 2.5, 40}};
  for (const Case& c : cases)
    EXPECT_EQ(heating::hzSafetyValveDn(c.output, c.pressure), c.dn)
        << c.output << " kW " << c.pressure << " bar";
  // The result lies strictly above the input, so 1.5 goes on to 2.0 while 1.48 stops at 1.5.
  for (auto [x, v] : {std::pair{1.2, 1.5}, {1.5, 2.0}, {1.48, 1.5}, {3.3, 3.5}})
    EXPECT_EQ(heating::hzNextHalfBar(x), v) << x;
}

TEST(HzSicherheitsventil, ResponsePressureAndSizeWithTheirHints) {
  HzTerminalWorld world;
  CSubSicherheitsventil valve;
  valve.temperature = 70;
  // A negative output is taken by its amount, so this sizes like 40 kW, which needs DN 15 at 2.5
  // bar.
  valve.heatOutput = -40;
  valve.Calculate(true);
  EXPECT_EQ(valve.heatOutput, 40.0);
  EXPECT_EQ(valve.responsePressure, 2.5);
  EXPECT_EQ(valve.dn, 15);
  EXPECT_TRUE(world.hints().empty());
  // Fixed values are only checked; hints go to a box or to the list.
  valve.fixedPressure = valve.fixedDn = 1;
  valve.responsePressure = 2.0;
  valve.dn = 10;
  // With false the hints come as boxes, first the pressure and then the size; the typed values
  // stay although both are too small.
  valve.Calculate(false);
  EXPECT_EQ(valve.responsePressure, 2.0);
  EXPECT_EQ(valve.dn, 10);
  EXPECT_EQ(world.boxes(),
            (std::vector<std::string>{
                "Der vorgegebene Abblasdruck reicht nicht aus. Es werden mindestens 2.5 bar benötigt.",
                "Die Nennweite des Sicherheitsventils wurde zu klein gewählt.\n Es wird mindestens DN 15 "
                "benötigt."}));
  valve.heatOutput = 2000;
  valve.responsePressure = 2.0;
  // Releasing the size makes Calculate look it up again. At 2000 kW and the still fixed 2.0 bar
  // the tables have no entry, so dn becomes 0.
  valve.fixedDn = 0;
  valve.Calculate(true);
  EXPECT_EQ(valve.dn, 0);
  ASSERT_EQ(world.hints().size(), 1u);
  EXPECT_NE(world.hints()[0].find("Hinweis Sicherheitsventil"), std::string::npos);
  EXPECT_NE(world.hints()[0].find("Die Leistung der Anlage liegt außerhalb der Bemessungstabellen für "
                                  "Sicherheitsventile."),
            std::string::npos);
}

TEST(HzAusdehnungsgefaess, TheVesselFormulas) {
  // (28.5 + 5) * (2.0 + 1) / (2.0 - 1.2) = 33.5 * 3 / 0.8 = 125.625.
  EXPECT_DOUBLE_EQ(heating::hzVesselNominalVolume(28.5, 5, 1.2, 2.0), 125.625);
  double lowest = 0, highest = 0;
  ASSERT_TRUE(heating::hzVesselInitialPressures(28.5, 5, 1.2, 2.0, 125.625, lowest, highest));
  // At exactly the required volume the permitted range of the initial pressure shrinks to one
  // point; a larger vessel widens it.
  EXPECT_NEAR(lowest, highest, 1e-9);
  // Equal final and pre-pressure would make the divisor 0, so the function returns 0.
  EXPECT_EQ(heating::hzVesselNominalVolume(28.5, 5, 2.0, 2.0), 0.0);
  // A vessel no larger than its water seal of 5 has no room left for expansion; the call fails and
  // resets the pressure from the call before.
  EXPECT_FALSE(heating::hzVesselInitialPressures(28.5, 5, 1.2, 2.0, 5, lowest, highest));
  EXPECT_EQ(lowest, 0.0);
  // The limits are inclusive: 350 kW still gets DN 20 and 350.5 already DN 25. Above the last
  // limit it stays at DN 100.
  for (auto [output, dn] : {std::pair{350.0, 20}, {350.5, 25}, {13000.0, 80}, {20000.0, 100}, {25000.0, 100}})
    EXPECT_EQ(heating::hzExpansionLineDn(output), dn) << output;
}

TEST(HzAusdehnungsgefaess, SizesTheSmallestVessel) {
  HzTerminalWorld world;
  // The seal is 0.5 % of the system volume but at least 3: 400 gives 2 and so 3, 1000 gives 5. The
  // closing difference is 0.5 bar up to 3 bar and 0.4 at 4 bar; the final pressure is the response
  // pressure less this difference, such as 4.0 - 0.4 = 3.6.
  struct Case {
    double volume, psv, seal, difference, finalPressure;
  } cases[] = {{400, 2.5, 3, 0.5, 2.0}, {1000, 4.0, 5, 0.4, 3.6}, {1000, 3.0, 5, 0.5, 2.5}};
  for (const Case& c : cases) {
    CSubAusdehnungsgefaess vessel;
    vessel.systemVolume = c.volume;
    vessel.responsePressure = c.psv;
    // The highest output that still gets an expansion line without a hint; 20000.5 further down is
    // just past it.
    vessel.heatOutput = 20000;
    vessel.Calculate(true);
    EXPECT_EQ(vessel.dn, 100);
    EXPECT_DOUBLE_EQ(vessel.waterSeal, c.seal);
    EXPECT_DOUBLE_EQ(vessel.responsePressure, c.psv);
    EXPECT_NEAR(vessel.closingDifference, c.difference, 1e-12);
    EXPECT_NEAR(vessel.finalPressure, c.finalPressure, 1e-12);
    // p0: the static pressure of 10 m and the vapour pressure of 105 °C above 1 bar.
    EXPECT_NEAR(vessel.prePressure, vessel.staticPressure + 0.2229, 1e-4);
    EXPECT_GT(vessel.expansionVolume, 0);
    EXPECT_NEAR(vessel.initialPressureMin, vessel.initialPressureMax, 1e-9);
    EXPECT_NEAR(
        vessel.nominalVolume,
        heating::hzVesselNominalVolume(vessel.expansionVolume, c.seal, vessel.prePressure, c.finalPressure),
        1e-9);
  }
  EXPECT_TRUE(world.hints().empty());
  CSubAusdehnungsgefaess beyond;
  beyond.heatOutput = 20000.5;
  // This hint goes to the report list even with false, unlike the pressure messages in the next
  // test.
  beyond.Calculate(false);
  ASSERT_EQ(world.hints().size(), 1u);
  EXPECT_NE(world.hints()[0].find("Hinweis Ausdehnungsgefäß"), std::string::npos);
  EXPECT_NE(world.hints()[0].find("Bemessung von Sicherheitsleitungen"), std::string::npos);
}

TEST(HzAusdehnungsgefaess, StopsOnPressuresThatDoNotFit) {
  HzTerminalWorld world;
  CSubAusdehnungsgefaess vessel;
  // A typed pre-pressure below the minimum is reset (a box while the dialog calculates).
  vessel.prePressureByUser = 1;
  vessel.prePressureUser = 0.5;
  vessel.Calculate(false);
  EXPECT_DOUBLE_EQ(vessel.prePressureUser, vessel.prePressure);
  // The calculation ends at the reset, so no volume is given until the user calculates again.
  EXPECT_EQ(vessel.nominalVolume, 0.0);
  ASSERT_EQ(world.boxes().size(), 1u);
  EXPECT_EQ(world.boxes()[0], vessel.message);
  EXPECT_NE(vessel.message.find("zurückgesetzt"), std::string::npos);
  // Accepted when equal at two decimals.
  vessel.Calculate(false);
  EXPECT_EQ(world.boxes().size(), 1u);
  EXPECT_GT(vessel.nominalVolume, 0);
  // A final pressure not above the pre-pressure: text B, no volume, no division.
  vessel.prePressureUser = 2.0;
  // With true the same kind of message goes to the report list, so the number of boxes does not
  // grow.
  vessel.Calculate(true);
  EXPECT_EQ(vessel.nominalVolume, 0.0);
  EXPECT_EQ(vessel.message,
            "Der Enddruck muss größer sein als der Vordruck!\nAbhilfe: Auswahl eines Sicherheitsventils mit "
            "höherem "
            "Ansprechdruck.");
  ASSERT_EQ(world.hints().size(), 1u);
}

TEST(HzAusdehnungsgefaess, ChecksAChosenNominalVolume) {
  HzTerminalWorld world;
  CSubAusdehnungsgefaess vessel;
  vessel.systemVolume = 1000;
  // With this flag set, Calculate judges the given nominal volume and does not replace it with its
  // own result.
  vessel.checkNominalVolume = 1;
  // The seal for 1000 litres is 1000 * 0.005 = 5, the whole of this vessel.
  vessel.nominalVolume = 5;  // the water seal: no pressures, no verdict
  // A marker text: finding it unchanged afterwards shows that no verdict was written.
  vessel.message = "vorher";
  vessel.Calculate(true);
  EXPECT_EQ(vessel.initialPressureMin, 0.0);
  EXPECT_EQ(vessel.message, "vorher");
  vessel.nominalVolume = 8;
  vessel.Calculate(true);
  EXPECT_EQ(vessel.message,
            "Das ausgewählte Nennvolumen ist zu klein.\nAbhilfe: Auswahl eines größeren Nennvolumens.");
  EXPECT_EQ(vessel.initialPressureMax, 0.0);
  EXPECT_EQ(world.hints().size(), 1u);
  vessel.nominalVolume = 5000;
  vessel.Calculate(true);
  EXPECT_EQ(vessel.message, "Das gewählte Nennvolumen ist hinreichend.");
  // A sufficient vessel leaves more than 0.2 bar between the lowest and the highest initial
  // pressure.
  EXPECT_LT(vessel.initialPressureMin + 0.2, vessel.initialPressureMax);
}

TEST(HzAusdehnungsgefaess, ReadBackWithoutTheSelectionFlags) {
  HzNetworkWorld world;
  HzTestEndbauteil terminal;
  const HzStammdatensatz record = hzRecord({{"#STP", "Ausdehnungsgefaess"}});
  terminal.applyStammdaten(&record);
  CSubAusdehnungsgefaess& vessel = *terminal.vessel();
  vessel.volumeByUser = vessel.heightByUser = vessel.temperatureByUser = vessel.prePressureByUser = 1;
  vessel.systemVolumeUser = 750;
  vessel.staticHeightUser = 17.5;
  vessel.temperatureUser = 55;
  vessel.prePressureUser = 1.75;
  vessel.checkNominalVolume = 1;
  vessel.nominalVolume = 200;
  terminal.writeToEntity();
  HzTestEndbauteil again(hzStoredBlock(terminal));
  again.applyStammdaten(&record);
  const CSubAusdehnungsgefaess& read = *again.vessel();
  // The user's values survive storing but the four flags do not, so a reopened vessel uses
  // calculated inputs until they are set again. The sum is 0 only if none of them came back as 1.
  EXPECT_EQ(read.volumeByUser + read.heightByUser + read.temperatureByUser + read.prePressureByUser, 0);
  EXPECT_EQ(read.systemVolumeUser, 750);
  EXPECT_EQ(read.staticHeightUser, 17.5);
  EXPECT_EQ(read.temperatureUser, 55);
  EXPECT_EQ(read.prePressureUser, 1.75);
  EXPECT_EQ(read.checkNominalVolume, 1);
  EXPECT_EQ(read.nominalVolume, 200);
}

}  // namespace

namespace {

// Zero, negative and huge inputs must not lead to a division by zero or a root of a negative
// number showing up as infinity or NaN. The cases with check 1 also try a given nominal volume of
// 0 and one of 3.
TEST(HzAusdehnungsgefaess, BadInputsGiveFiniteResults) {
  HzTerminalWorld world;
  struct Case {
    double volume, height, output;
    int check;
    double nominal;
  } cases[] = {{0, 10, 0, 0, 0},       {-50, 10, -300, 0, 0}, {400, 0, 10, 0, 0}, {400, -150, 10, 0, 0},
               {400, -150, 10, 1, 50}, {400, 10, 1e9, 1, 0},  {400, 10, 10, 1, 3}};
  for (const Case& c : cases) {
    CSubAusdehnungsgefaess vessel;
    vessel.systemVolume = c.volume;
    vessel.staticHeight = c.height;
    vessel.heatOutput = c.output;
    vessel.checkNominalVolume = c.check;
    vessel.nominalVolume = c.nominal;
    vessel.Calculate(true);
    for (double value : {vessel.nominalVolume, vessel.initialPressureMin, vessel.initialPressureMax,
                         vessel.expansionVolume, vessel.waterSeal, vessel.finalPressure, vessel.prePressure})
      EXPECT_TRUE(std::isfinite(value)) << c.volume << " " << c.height << " " << c.output;
    CSubSicherheitsventil valve;
    valve.staticHeight = c.height;
    valve.heatOutput = c.output;
    valve.Calculate(true);
    EXPECT_TRUE(std::isfinite(valve.responsePressure));
    // Even a height of -150 m must not push the response pressure below 1 bar.
    EXPECT_GE(valve.responsePressure, 1.0);
  }
}

}  // namespace

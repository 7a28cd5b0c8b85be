/*
 * Checks a water heater: the output flow worked out from its heating power, the conversion of
 * master data, labels, connection sizes and the stored records. Most tests set fields directly and
 * call one method; the temperatures and the pressure unit come from the configuration that the
 * fixture installs. The record test writes one heater and reads it into a second one under the
 * same handle, and it needs the global program variables as well.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekVars.h"
#include "NetTestSupport.h"
#include "Wassererwaermer.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<Wassererwaermer> makeWassererwaermer(const std::string& handle = {}) {
  auto part = makeComponent<Wassererwaermer>(kTwWassererwaermer, handle, {});
  // The guard leaves a failed creation to the caller, which can then report it instead of crashing
  // here.
  if (part) part->typeName = "Wassererwaermer";
  return part;
}

class WassererwaermerConfig : public ::testing::Test {
 protected:
  void SetUp() override { setC1988ConfigPtr(&config_); }
  void TearDown() override { setC1988ConfigPtr(nullptr); }
  C1988Config config_;
};

}  // namespace

TEST_F(WassererwaermerConfig, OutputFlowFromTheHeatingPower) {
  config_.tempHotWater = 333.15;
  config_.tempColdWater = 283.15;
  auto heater = makeWassererwaermer();
  ASSERT_TRUE(heater);
  EXPECT_EQ(heater->dimensionFlag, 1);
  // The flow is the power divided by the heat that a cubic metre of water takes up between the two
  // temperatures. With 20000 W and 333.15 - 283.15 = 50 K that is about 0.097 l/s.
  heater->heatingPower = 20000;
  heater->secondFlow = -1;
  heater->applyCalcResult(BerechnungsWerte());
  EXPECT_NEAR(heater->outputFlow, 0.000097, 0.0000005);
  EXPECT_FLOAT_EQ(heater->secondFlow, 0);
  // Without power the given flow stays; a negative one becomes 0; equal temperatures give no flow.
  heater->heatingPower = 0;
  heater->outputFlow = 0.0002f;
  heater->applyCalcResult(BerechnungsWerte());
  EXPECT_FLOAT_EQ(heater->outputFlow, 0.0002f);
  heater->outputFlow = -0.0002f;
  heater->applyCalcResult(BerechnungsWerte());
  EXPECT_FLOAT_EQ(heater->outputFlow, 0);
  // Equal temperatures would make the divisor 0, so this case has to end in a flow of 0 and not in
  // infinity.
  config_.tempColdWater = config_.tempHotWater;
  heater->heatingPower = 20000;
  heater->applyCalcResult(BerechnungsWerte());
  EXPECT_FLOAT_EQ(heater->outputFlow, 0);
}

TEST_F(WassererwaermerConfig, MasterDataAndDisplayName) {
  BauteilStammdatensatz record;
  record.designation = "Speicher 300";
  // The values are converted to base units: 150 mbar to 15000 Pa and 300 l to 0.3 m³. The power is
  // already in watts.
  record.addAttribute("#DPP", "150");
  record.addAttribute("#VOL", "300");
  record.addAttribute("#LEI", "24000");
  record.addAttribute("#VDM", "0,5");
  auto heater = makeWassererwaermer();
  // An old storage volume must not outlive new master data; applying the record resets it to 0.
  heater->storageVolume = 12;
  EXPECT_EQ(heater->applyStammdaten(&record), 1);
  EXPECT_FLOAT_EQ(heater->pressureLoss, 15000);
  EXPECT_FLOAT_EQ(heater->nominalVolume, 0.3f);
  EXPECT_FLOAT_EQ(heater->heatingPower, 24000);
  EXPECT_TRUE(heater->valuesGiven);
  EXPECT_DOUBLE_EQ(heater->storageVolume, 0);
  const std::string plain = heater->getDisplayName();
  std::string value = "alt";
  // Without a storage volume the heater leaves this label to its base class. Both the answer and
  // the text are compared with the base, so the test doesn't depend on what the base returns.
  const bool baseAnswers = heater->mvkNetBauteil::getAttributeValue("VOL+", value);
  std::string own = "alt";
  EXPECT_EQ(heater->getAttributeValue("VOL+", own), baseAnswers);
  EXPECT_EQ(own, value);
  heater->storageVolume = 300;
  EXPECT_EQ(heater->getDisplayName(), plain + "\r\nSpeichervolumen: 300 l");
  EXPECT_TRUE(heater->getAttributeValue("VOL+", value));
  EXPECT_EQ(value, "300 l");
  EXPECT_EQ(heater->applyStammdaten(nullptr), 0);
}

TEST_F(WassererwaermerConfig, AttributesOfFlowPowerAndLoss) {
  config_.pressureUnit = 1;  // mbar
  auto heater = makeWassererwaermer();
  heater->outputFlow = 0.000097f;
  heater->secondFlow = 0.0005f;
  // Chosen to show rounding: the power is printed without decimals, so 19999.6 becomes 20000, and
  // 0.097 l/s becomes 0.10.
  heater->heatingPower = 19999.6f;
  heater->pressureLoss = 15000;
  struct Case {
    const char* tag;
    const char* value;
  };
  for (const Case& c :
       {Case{"QMAX", "0.10"}, Case{"QMAX+", "0.10 l/s"}, Case{"QDMAX", "0.50"}, Case{"Q", "20000"},
        Case{"Q+", "20000 W"}, Case{"QS", "0.00"}, Case{"DP", "150.0"}, Case{"DP+", "150.0 mbar"}}) {
    std::string value;
    EXPECT_TRUE(heater->getAttributeValue(c.tag, value)) << c.tag;
    EXPECT_EQ(value, c.value) << c.tag;
  }
}

TEST_F(WassererwaermerConfig, SizesFromItsNeighbours) {
  auto heater = makeWassererwaermer();
  addComponentConnection(*heater);
  addComponentConnection(*heater);
  NetTestBauteil lost(kTwRohr);
  heater->setAnschlussObject(0, &lost);  // offers no connection data
  // The neighbour is there but has no connection to take a size from, which is reported as -4.
  EXPECT_EQ(heater->getDnText(), -4);
  std::string text;
  heater->anschluss[0].dn = 25;
  heater->anschluss[1].dn = 20;
  EXPECT_EQ(heater->getDimensionText(text), 25);
  EXPECT_EQ(text, "DN25/DN20");
  // The connection is found by the neighbour it points to. A part that isn't attached gives null,
  // which callers have to expect.
  EXPECT_EQ(heater->getAnschlussData(&lost), &heater->anschluss[0]);
  NetTestBauteil stranger(kTwRohr);
  EXPECT_EQ(heater->getAnschlussData(&stranger), nullptr);
}

namespace {
class WassererwaermerRecords : public ComponentRecords {};
}  // namespace

TEST_F(WassererwaermerRecords, RecordsAndSizingDataReadBack) {
  MARVEKVARS vars;
  // The variables live on this test's stack, so the global pointer must be cleared before the end.
  setMarvekVars(&vars);
  auto written = makeWassererwaermer(handle_);
  written->pressureLoss = 15000;
  written->outputFlow = 0.0001f;
  written->heatingPower = 20000;
  written->fourthValue = 7;
  written->secondFlow = 0.0003f;
  written->nominalVolume = 0.3f;
  written->valuesGiven = true;
  written->note = "Keller";
  written->storageVolume = 280;
  written->sizingData = "<TWE><Personen>4</Personen></TWE>";
  auto read = makeWassererwaermer(handle_);
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_FLOAT_EQ(read->pressureLoss, 15000);
  EXPECT_FLOAT_EQ(read->outputFlow, 0.0001f);
  EXPECT_FLOAT_EQ(read->heatingPower, 20000);
  EXPECT_FLOAT_EQ(read->fourthValue, 0);  // stored as 0 and dropped
  EXPECT_FLOAT_EQ(read->secondFlow, 0.0003f);
  EXPECT_FLOAT_EQ(read->nominalVolume, 0.3f);
  EXPECT_TRUE(read->valuesGiven);
  EXPECT_EQ(read->note, "Keller");
  EXPECT_DOUBLE_EQ(read->storageVolume, 280);
  EXPECT_EQ(read->sizingData, "<TWE><Personen>4</Personen></TWE>");
  // Written again, the value is replaced.
  written->sizingData = "<TWE/>";
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_EQ(read->sizingData, "<TWE/>");
  setMarvekVars(nullptr);
}

/*
 * Checks the house connection: its defaults, the reading of its type-data block, the values it
 * takes from a master data record, its answers to queries and neighbours, and its record in a
 * drawing entity. Parts come from makeHausanschluss, and the type-data blocks are built from plain
 * float lists. The record tests write one part and read the entity back into a second part with
 * the same handle. The global configuration and the capture height mode outlive a test, so a test
 * that changes one sets it again at its end.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Hausanschluss.h"
#include "HausanschlussTestSupport.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A type-data block of the values.
std::unique_ptr<RESBUFCLASS> hausanschlussBlock(const std::vector<float>& values) {
  // The second argument is the length in bytes, so five values give the 20-byte block, four the
  // 16-byte one and three a 12-byte one that the part refuses.
  return componentTypeBlock(values, values.size() * sizeof(float));
}

class HausanschlussRecords : public ComponentRecords {};

}  // namespace

TEST(Hausanschluss, CreatedForItsCodeWithTheDefaults) {
  auto part = makeHausanschluss();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getType(), kTwHausanschluss);
  EXPECT_TRUE(part->isNetworkStart());
  EXPECT_FLOAT_EQ(part->firstDeduction, 20000);
  EXPECT_FLOAT_EQ(part->secondDeduction, 65000);
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Hausanschluss");
  EXPECT_EQ(part->setStartDimension(), kTwOk);
  // Asked without a neighbour, the part hands out its own connection record.
  EXPECT_EQ(part->getAnschlussData(nullptr), &part->anschluss);
}

TEST(Hausanschluss, TypeDataBlockOfTwentyOrSixteenBytes) {
  int32_t choice = 1;
  float asFloat = 0;
  // The block holds this field as a 32-bit integer among floats. Copying the bits puts the integer
  // 1 into the block, whereas a plain 1.0f would be read back as a large number.
  std::memcpy(&asFloat, &choice, 4);
  auto full = makeHausanschluss("", hausanschlussBlock({300000, 1.5f, 2000, asFloat, 4.5f}));
  EXPECT_EQ(full->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(full->supplyPressure, 300000);
  EXPECT_FLOAT_EQ(full->zeta, 1.5f);
  EXPECT_FLOAT_EQ(full->pressureLoss, 2000);
  EXPECT_EQ(full->lossAsPressure, 1);
  EXPECT_FLOAT_EQ(full->height, 4.5f);

  auto shorter = makeHausanschluss("", hausanschlussBlock({300000, 1.5f, 2000, asFloat}));
  // Preset to show that the 16-byte block, which has no height, sets the height to 0 and does not
  // leave the old value.
  shorter->height = 9;
  EXPECT_EQ(shorter->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(shorter->supplyPressure, 300000);
  EXPECT_FLOAT_EQ(shorter->height, 0);

  auto other = makeHausanschluss("", hausanschlussBlock({300000, 1.5f, 2000}));
  // The 12-byte block is refused as a whole: the call returns 0 and this 5 survives although the
  // block starts with a pressure.
  other->supplyPressure = 5;
  EXPECT_EQ(other->readTypeXData(), 0);
  EXPECT_FLOAT_EQ(other->supplyPressure, 5);
}

TEST(Hausanschluss, MasterDataKeysInTheirOrder) {
  C1988Config saved = getC1988Config();
  // The texts below depend on this unit: with 0 the supply pressure is printed in Pa.
  getC1988Config().pressureUnit = 0;
  // The part keeps the address of this record, so it is declared before the part and destroyed
  // after it.
  BauteilStammdatensatz record;
  record.designation = "HA 1";
  // The keys carry their own units: "#PVS" 4 becomes 400000 Pa (factor 100000) and "#DPP" 250
  // becomes 25000 Pa (factor 100). "#DPP" also switches the loss to a given pressure.
  record.addAttribute("#PVS", "4");
  record.addAttribute("#DPP", "250");
  record.addAttribute("#STP", "HAE");
  auto part = makeHausanschluss();
  // Emptied so that the name found afterwards can only come from the record's designation.
  part->typeName = "";
  EXPECT_EQ(part->applyStammdaten(&record), 1);
  EXPECT_FLOAT_EQ(part->supplyPressure, 400000);
  EXPECT_FLOAT_EQ(part->pressureLoss, 25000);
  EXPECT_EQ(part->lossAsPressure, 1);
  EXPECT_EQ(part->connectionUnit, 1);
  EXPECT_EQ(part->typeName, "HA 1");
  EXPECT_EQ(part->stammdaten, &record);
  std::string value;
  // Both default deductions are taken off: 400000 - 20000 - 65000 = 315000.
  ASSERT_TRUE(part->getAttributeValue("PVERS", value));
  EXPECT_EQ(value, "315000");
  ASSERT_TRUE(part->getAttributeValue("PVERS+", value));
  EXPECT_EQ(value, "315000 Pa");
  // With the deductions off, the effective pressure is the full 400000 again.
  part->deductionsOff = 1;
  EXPECT_FLOAT_EQ(part->getEffectiveSupplyPressure(), 400000);

  // A later "#ZTA" switches back to the loss coefficient; a value that does not parse reads as 0.
  record.addAttribute("#ZTA", "1.5");
  record.addAttribute("#HOE", "x2");
  // Preset so that the 0 below is known to come from the unreadable "x2" and not from the default.
  part->height = 7;
  part->applyStammdaten(&record);
  EXPECT_EQ(part->lossAsPressure, 0);
  EXPECT_FLOAT_EQ(part->zeta, 1.5f);
  EXPECT_FLOAT_EQ(part->height, 0);
  // Applying a record also clears the switch that was set above.
  EXPECT_EQ(part->deductionsOff, 0);
  EXPECT_EQ(part->applyStammdaten(nullptr), 0);
  getC1988Config() = saved;
}

TEST(Hausanschluss, MasterDataKeepTheTypeDataOfATypedBlockUnlessAllowed) {
  C1988Config saved = getC1988Config();
  BauteilStammdatensatz record;
  record.addAttribute("#PVS", "4");
  record.addAttribute("#STP", "HAE");
  for (bool allowed : {false, true}) {
    getC1988Config().stammdatenOverTyped = allowed;
    // The block gives 300000 and the record 400000, so the pressure left at the end tells which
    // source won.
    auto part = makeHausanschluss("", hausanschlussBlock({300000, 1, 0, 0, 0}));
    part->applyStammdaten(&record);
    EXPECT_FLOAT_EQ(part->supplyPressure, allowed ? 400000 : 300000) << allowed;
    EXPECT_EQ(part->connectionUnit, 1) << allowed;  // the unit flag applies always
  }
  getC1988Config() = saved;
}

TEST(Hausanschluss, SupplyPressureQueriesAndDimension) {
  auto part = makeHausanschluss();
  float pressure = 350000;
  // The caller's buffer must have the type that belongs to the query code: 104 takes a float in,
  // 105 writes a double and 5 writes a float.
  EXPECT_EQ(part->queryConnection(104, &pressure, nullptr), 1);
  double answer = 0;
  EXPECT_EQ(part->queryConnection(105, &answer, nullptr), 1);
  EXPECT_DOUBLE_EQ(answer, 350000.0);
  part->height = 2.5f;
  float height = 0;
  EXPECT_EQ(part->queryConnection(5, &height, nullptr), 1);
  EXPECT_FLOAT_EQ(height, 2.5f);

  // Without a neighbour record -4 and the dimension stays.
  addComponentConnection(*part);
  NetTestBauteil pipe(kTwRohr);
  part->setAnschlussObject(0, &pipe);
  part->dimension.dn = 7;
  EXPECT_EQ(part->getDnText(), -4);
  EXPECT_EQ(part->dimension.dn, 7);
  std::string text;
  // The kept nominal size of 7 yields no text here; the result is 0 and an empty string.
  EXPECT_EQ(part->getDimensionText(text), 0);
  EXPECT_EQ(text, "");
}

TEST(Hausanschluss, HeightFlagFollowsTheCaptureHeightMode) {
  auto part = makeHausanschluss();
  addComponentConnection(*part);
  NetTestBauteil drawOff(kTwVerbraucher);
  part->setAnschlussObject(0, &drawOff);
  for (int mode : {0, 1, 3}) {
    setCaptureHeightMode(mode);
    // Set again on each round, because checkConnections clears it in modes 0 and 3 and the next
    // mode has to start from true.
    part->heightAlongZ = true;
    part->checkConnections();
    EXPECT_EQ(part->heightAlongZ, mode == 1) << mode;  // the draw-off point has no height of its own
  }
  setCaptureHeightMode(0);
}

TEST_F(HausanschlussRecords, RecordsReadBackAndTheExchangedDeductionsAreRepaired) {
  struct Case {
    float first;
    float second;
    float readFirst;
    float readSecond;
  };
  // Only the exact exchanged pair 65000/20000 is turned round on reading. 30000/20000 stays as
  // written although its first value is the larger one too, so the repair does not go by size
  // alone.
  for (const Case& c : {Case{65000, 20000, 20000, 65000}, Case{30000, 20000, 30000, 20000},
                        Case{20000, 65000, 20000, 65000}}) {
    auto written = makeHausanschluss(handle_);
    written->supplyPressure = 420000;
    written->zeta = 2.5f;
    written->pressureLoss = 1500;
    written->lossAsPressure = 1;
    written->height = 3.25f;
    written->firstDeduction = c.first;
    written->secondDeduction = c.second;
    written->deductionsOff = 1;
    written->dimension.dn = 32;
    auto read = makeHausanschluss(handle_);
    EXPECT_EQ(roundTrip(*written, *read), 0);
    EXPECT_FLOAT_EQ(read->supplyPressure, 420000);
    EXPECT_FLOAT_EQ(read->zeta, 2.5f);
    EXPECT_FLOAT_EQ(read->pressureLoss, 1500);
    EXPECT_EQ(read->lossAsPressure, 1);
    EXPECT_FLOAT_EQ(read->height, 3.25f);
    EXPECT_FLOAT_EQ(read->firstDeduction, c.readFirst);
    EXPECT_FLOAT_EQ(read->secondDeduction, c.readSecond);
    EXPECT_EQ(read->deductionsOff, 1);
    EXPECT_EQ(read->dimension.dn, 32);
  }
}

TEST_F(HausanschlussRecords, AnOlderRecordLeavesTheMissingFieldsAtTheirDefaults) {
  // A plain test component writes the type code and the common fields but none of the house
  // connection's own, which gives a record that ends early.
  NetTestBauteil older(kTwHausanschluss, handle_);
  ASSERT_EQ(older.writeToEntity(&db, {}), 0);
  auto read = makeHausanschluss(handle_);
  // Preset to show that a failed read leaves the field as it was.
  read->supplyPressure = 123;
  EXPECT_EQ(read->readFromEntity(&db, {2}), kFilerFailed);
  EXPECT_FLOAT_EQ(read->supplyPressure, 123);
  EXPECT_FLOAT_EQ(read->firstDeduction, 20000);
  EXPECT_FLOAT_EQ(read->secondDeduction, 65000);
}

TEST_F(HausanschlussRecords, AForeignItemKeepsItsFieldAndThoseBehindIt) {
  auto written = makeHausanschluss(handle_);
  written->supplyPressure = 420000;
  written->zeta = 2.5f;
  written->height = 3;
  ASSERT_EQ(written->writeToEntity(&db, {}), 0);
  {
    // The loss coefficient's item becomes a text.
    cad::ObjectPointer<cad::Entity> entity(entity_, cad::OpenMode::kForWrite);
    cad::ResBufPtr chain = entity->xData("MVK_TW_BT");
    ASSERT_NE(chain, nullptr);
    int reals = 0;
    // 1040 is the extended-data code of a real and 1000 that of a string. The supply pressure is
    // the first real in the chain and the loss coefficient the second, so the count stops the
    // change at exactly that item.
    for (cad::ResBuf* item = chain.get(); item; item = item->next())
      if (item->restype == 1040 && ++reals == 2) {
        item->restype = 1000;
        item->value = std::string("x");
      }
    ASSERT_EQ(entity->setXData(chain.get()), cad::eOk);
  }
  auto read = makeHausanschluss(handle_);
  // Reading runs in record order and stops at the first item of a wrong type: the pressure before
  // it arrives, this 9 stays, and the height behind it keeps its default 0 although 3 was written.
  read->zeta = 9;
  EXPECT_EQ(read->readFromEntity(&db, {2}), kFilerFailed);
  EXPECT_FLOAT_EQ(read->supplyPressure, 420000);
  EXPECT_FLOAT_EQ(read->zeta, 9);
  EXPECT_FLOAT_EQ(read->height, 0);
}

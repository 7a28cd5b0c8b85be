/*
 * Checks the hydrant: how its own values rank against those of its fixture, how type-data blocks
 * of different lengths are read, which flow parts and pressures the calculation mode yields, and
 * what it prints and exchanges with neighbours. Blocks are packed byte by byte in hydrantBlock, so
 * a test can cut one short. The tests run in a fixture that saves the global configuration before
 * each one and restores it afterwards, so they may change method and units freely.
 */
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "Hydrant.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ui/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The hydrant's type-data block of the values, cut to the length.
std::unique_ptr<RESBUFCLASS> hydrantBlock(float pressure, float flow, uint8_t mode, int16_t dn,
                                          size_t length) {
  // Pressure sits at byte 0, flow at 4, the mode at 14, the lump-sum flag at 15 and the nominal
  // size at 16; the remaining bytes stay zero. A length of 16 therefore cuts off just the nominal
  // size.
  unsigned char packed[20] = {};
  std::memcpy(packed, &pressure, 4);
  std::memcpy(packed + 4, &flow, 4);
  packed[14] = mode;
  packed[15] = 1;
  std::memcpy(packed + 16, &dn, 2);
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  data->Add(1001, kTypeXDataApp);
  // The length must not exceed the 20 bytes of the array, since the range is built from it
  // unchecked.
  data->Add(1004, cad::Bytes(packed, packed + length));
  return data;
}

class HydrantTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = getC1988Config(); }
  void TearDown() override { getC1988Config() = saved; }
  C1988Config saved;
};

TEST_F(HydrantTest, OwnValuesWinOverTheFixtureFromZeroOn) {
  auto hydrant = makeComponent<Hydrant>(kTwHydrant);
  ASSERT_NE(hydrant, nullptr);
  EXPECT_TRUE(hydrant->isNetworkEnd());
  EXPECT_EQ(hydrant->getStammdatenCategory(), "Trinkwasser_Hydrant");
  hydrant->fixture.qkd = 0.0004f;
  hydrant->fixture.minFlowPressure = 250000;
  // Zero is a real own value and wins over the fixture; the fixture's flow is used only once the
  // own one is negative.
  hydrant->ownFlow = 0;
  EXPECT_EQ(hydrant->getFlow(), 0);
  hydrant->ownFlow = -1;
  EXPECT_FLOAT_EQ(hydrant->getFlow(), 0.0004f);
  EXPECT_FLOAT_EQ(hydrant->getMinFlowPressure(), 250000);
  EXPECT_EQ(hydrant->getNominalSize(), 0);
  EXPECT_EQ(hydrant->queryConnection(106, nullptr, nullptr), 0);
}

TEST_F(HydrantTest, TypeBlocksOfTwentyAndSixteenBytes) {
  auto full = makeComponent<Hydrant>(kTwHydrant, {}, hydrantBlock(200000, 0.0003f, 0, 40, 20));
  EXPECT_EQ(full->readTypeXData(), 1);
  EXPECT_FLOAT_EQ(full->ownMinFlowPressure, 200000);
  EXPECT_FLOAT_EQ(full->ownFlow, 0.0003f);
  EXPECT_EQ(full->calcMode, 0);
  EXPECT_EQ(full->lumpSum, 1);
  EXPECT_EQ(full->ownDn, 40);
  EXPECT_EQ(full->queryConnection(9, nullptr, nullptr), 1);

  auto older = makeComponent<Hydrant>(kTwHydrant, {}, hydrantBlock(200000, 0.0003f, 2, 40, 16));
  EXPECT_EQ(older->readTypeXData(), 1);
  // A 16-byte block has no nominal size, and the reader then sets 50. The 40 passed in was cut
  // off.
  EXPECT_EQ(older->ownDn, 50);
  EXPECT_EQ(older->calcMode, 2);

  auto odd = makeComponent<Hydrant>(kTwHydrant, {}, hydrantBlock(200000, 0.0003f, 2, 40, 12));
  EXPECT_EQ(odd->readTypeXData(), 0);
  // A 12-byte block is refused, so the values from construction stay: -1 for the size and 1 for
  // the mode.
  EXPECT_EQ(odd->ownDn, -1);
  EXPECT_EQ(odd->calcMode, 1);
}

TEST_F(HydrantTest, CalculationModeDecidesFlowAndPressure) {
  auto hydrant = makeComponent<Hydrant>(kTwHydrant);
  hydrant->fixture.qkd = 0.0004f;
  hydrant->fixture.minFlowPressure = 250000;
  getC1988Config().useHeights = 0;
  // Mode 1 adds one flow part under methods 0, 1, 3 and 4 but none under method 2. Modes 0 and 2
  // add none even under method 3, and mode 2 also drops the minimum flow pressure to 0.
  struct Case {
    int method;
    uint8_t mode;
    int parts;
    float pressure;
  } cases[] = {{0, 1, 1, 250000}, {1, 1, 1, 250000}, {3, 1, 1, 250000}, {4, 1, 1, 250000},
               {2, 1, 0, 250000}, {3, 0, 0, 250000}, {3, 2, 0, 0}};
  for (const Case& c : cases) {
    getC1988Config().method = c.method;
    hydrant->calcMode = c.mode;
    // A new container for each case, so the count shows this call's parts alone.
    FluxContainer flux;
    hydrant->addFlowParts(flux);
    ASSERT_EQ(flux.GetCount(), c.parts) << c.method << "/" << int(c.mode);
    if (c.parts) {
      EXPECT_EQ(flux.GetAt(0)->flags, PartialFlux::kCold | PartialFlux::kContinuous | PartialFlux::kCounted);
      EXPECT_NEAR(flux.GetAt(0)->summedFlow, 0.0004, 1e-9);
    }
    // Besides its return value, checkDesign fills calcRecord, so it has to run before the pressure
    // is compared.
    EXPECT_EQ(hydrant->checkDesign(), 99);
    EXPECT_FLOAT_EQ(hydrant->calcRecord->minFlowPressure, c.pressure) << int(c.mode);
  }
  // With this height mode the given height reaches the calculation record even though useHeights
  // is 0.
  hydrant->heightMode = 1;
  hydrant->givenHeight = 1.5f;
  hydrant->checkDesign();
  EXPECT_FLOAT_EQ(hydrant->calcRecord->height, 1.5f);
}

TEST_F(HydrantTest, LabelsAndConnectionRecord) {
  getC1988Config().pressureUnit = 2;  // bar
  auto hydrant = makeComponent<Hydrant>(kTwHydrant);
  // Flows are kept in m³/s: 0.00024 is 0.24 l/s, and at 0.1 l/s per loading unit that prints as
  // 2.4.
  hydrant->ownFlow = 0.00024f;
  // 125000 Pa is 1.25 bar, printed with four decimals.
  hydrant->ownMinFlowPressure = 125000;
  hydrant->fixture.dn = 25;
  struct Case {
    const char* tag;
    std::string text;
  } cases[] = {{"LU", "2.4"},
               {"QKW", "0.24"},
               {"QKW+", std::string("0.24 ") + getUnitText("l/s")},
               {"PMIN", "1.2500"},
               {"DN", "25"}};
  for (const Case& c : cases) {
    std::string value;
    ASSERT_TRUE(hydrant->getAttributeValue(c.tag, value));
    EXPECT_EQ(value, c.text) << c.tag;
  }
  // Sizes come from the neighbour at connection 0; one that offers no record leaves them.
  auto other = makeComponent<Hydrant>(kTwHydrant);
  addComponentConnection(*hydrant);
  addComponentConnection(*other);
  other->anschluss.dn = other->anschluss.filledDn = 32;
  // Connection records hold millimetres while the dimension holds metres, so 28 arrives as 0.028.
  other->anschluss.innerDiameter = 28;
  hydrant->setAnschlussObject(0, other.get());
  // Linked from both sides, because a hydrant hands its record to an asker only if that asker is
  // its neighbour at connection 0, as the end of this test shows.
  other->setAnschlussObject(0, hydrant.get());
  EXPECT_EQ(hydrant->getDnText(), 32);
  EXPECT_DOUBLE_EQ(hydrant->dimension.innerDiameter, 0.028);
  std::string text;
  EXPECT_EQ(hydrant->getDimensionText(text), 32);
  EXPECT_EQ(text, "DN32");
  NetTestBauteil silent(kTwRohr);
  hydrant->setAnschlussObject(0, &silent);
  // A neighbour without a record gives -4, and the size taken over before stays at 32.
  EXPECT_EQ(hydrant->getDnText(), -4);
  EXPECT_EQ(hydrant->anschluss.dn, 32);

  NetTestBauteil first(kTwRohr), second(kTwRohr);
  // Adds a second connection; the neighbour there gets no record.
  addComponentConnection(*hydrant);
  hydrant->setAnschlussObject(0, &first);
  hydrant->setAnschlussObject(1, &second);
  EXPECT_EQ(hydrant->getAnschlussData(&first), &hydrant->anschluss);
  EXPECT_EQ(hydrant->getAnschlussData(&second), nullptr);
}

}  // namespace

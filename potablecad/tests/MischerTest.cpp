/*
 * Checks how a Mischer gets its mixing temperature and its two coefficients from defaults, master
 * data or a typed block, and how its connections shape the result. Temperatures are held in kelvin
 * and shown in degrees Celsius. The connections have to be checked before the design, because the
 * summed coefficient depends on which sides are supplied.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "Mischer.h"
#include "MischerTestSupport.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Mischer, DefaultsMasterDataAndLabels) {
  auto part = makeMischer();
  part->initType();
  EXPECT_FLOAT_EQ(part->mischTemperatur, 308.2f);
  BauteilStammdatensatz empty;
  EXPECT_EQ(part->applyStammdaten(&empty), 1);
  // Applying even an empty record replaces the 308.2 from initType with 308.15, which is shown as
  // 308.15 - 273.15 = 35.
  EXPECT_FLOAT_EQ(part->mischTemperatur, 308.15f);
  std::string value;
  ASSERT_TRUE(part->getAttributeValue("TEMP+", value));
  EXPECT_EQ(value, std::string("35 ") + getUnitText("°C"));
  ASSERT_TRUE(part->getAttributeValue("TEMP", value));
  EXPECT_EQ(value, "35");

  BauteilStammdatensatz record;
  record.addAttribute("#TMP", "45");
  record.addAttribute("#ZTK", "2.5");
  record.addAttribute("#ZTW", "bad");
  // Set to 3 beforehand so that the 0 expected below proves that the unreadable "bad" overwrites
  // the old value.
  part->zetaWarm = 3;
  part->applyStammdaten(&record);
  EXPECT_FLOAT_EQ(part->mischTemperatur, 318.15f);
  EXPECT_FLOAT_EQ(part->zetaKalt, 2.5f);
  EXPECT_FLOAT_EQ(part->zetaWarm, 0);
  ASSERT_TRUE(part->getAttributeValue("ZETAK", value));
  EXPECT_EQ(value, "2.50");
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Mischer");

  // A typed block keeps its values unless master data may overwrite them.
  auto typed = makeMischer("", componentTypeBlock({313.15f, 1, 2}, 12));
  typed->applyStammdaten(&record);
  EXPECT_FLOAT_EQ(typed->mischTemperatur, 313.15f);
  EXPECT_FLOAT_EQ(typed->zetaKalt, 2);
  EXPECT_FLOAT_EQ(typed->zetaWarm, 1);
}

TEST(Mischer, CoefficientOfTheSuppliedSides) {
  NetTestParts parts;
  auto part = makeMischer();
  for (int i = 0; i < 3; ++i) addComponentConnection(*part, i);
  NetTestBauteil* cold = parts.make(kTwRohr, 1, kTwKalt);
  NetTestBauteil* warm = parts.make(kTwRohr, 1, kTwWarm);
  part->zetaKalt = 2;
  part->zetaWarm = 4;
  NetTestParts::link(part.get(), 0, cold, 0);
  part->checkConnections();
  part->checkDesign();
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 2);
  NetTestParts::link(part.get(), 1, warm, 0);
  part->checkConnections();
  EXPECT_EQ(part->anzahlKalt, 1);
  EXPECT_EQ(part->anzahlWarm, 1);
  part->checkDesign();
  // With only the cold side linked the sum was zetaKalt, 2; with both sides it is the mean, (2 +
  // 4) / 2 = 3.
  EXPECT_FLOAT_EQ(part->calcRecord->zetaSum, 3);
}

TEST(Mischer, SizesAndDimensionText) {
  struct SizedPart : NetTestBauteil {
    using NetTestBauteil::NetTestBauteil;
    AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return offer ? &record : nullptr; }
    AnschlussDaten record;
    bool offer = true;
  };
  auto part = makeMischer();
  for (int i = 0; i < 3; ++i) addComponentConnection(*part, i);
  SizedPart a(kTwRohr), b(kTwRohr), c(kTwRohr);
  for (auto [n, dn] : {std::pair{&a, 20}, {&b, 20}, {&c, 15}}) {
    n->record.dn = n->record.filledDn = static_cast<int16_t>(dn);
    n->record.innerDiameter = static_cast<float>(dn);
  }
  part->setAnschlussObject(0, &a);
  part->setAnschlussObject(1, &b);
  part->setAnschlussObject(2, &c);
  EXPECT_EQ(part->getDnText(), 0);
  // The neighbour's record gives 20 and the part stores 0.02, so the diameter is divided by 1000
  // on the way.
  EXPECT_DOUBLE_EQ(part->dimension.innerDiameter, 0.02);
  std::string text;
  EXPECT_EQ(part->getDimensionText(text), 20);
  EXPECT_EQ(text, "DN20/20/15");
  EXPECT_EQ(part->anschluss[2].dimensionText, "DN15");
  EXPECT_EQ(part->getAnschlussData(&c), &part->anschluss[2]);
  c.offer = false;
  // The 9 matches no neighbour, so finding it afterwards shows that a connection without data
  // stops the call before the size is written.
  part->dimension.dn = 9;
  EXPECT_EQ(part->getDnText(), -4);
  EXPECT_EQ(part->dimension.dn, 9);
}

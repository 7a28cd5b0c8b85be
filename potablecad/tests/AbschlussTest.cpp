/*
 * Follows the component Abschluss from its master data to its results. Most tests fill a
 * BauteilStammdatensatz with "#ANS", "#BSN" or "#HOE" attributes, apply it to a closure and check
 * the parsed lists, the stock list on the drawing entity, the height or the bill of materials. The
 * AbschlussDrawing tests pass the fixture's handle_ to makeAbschluss, while the plain tests build
 * a closure without one.
 */
#include "Abschluss.h"
#include "AbschlussTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "StLList.h"
#include "cad/Objects.h"

#include <gtest/gtest.h>

TEST(Abschluss, AnEndWithoutLabelsOrCategory) {
  auto closure = makeAbschluss();
  ASSERT_NE(closure, nullptr);
  EXPECT_TRUE(closure->isNetworkEnd());
  // The preset text shows that a refused attribute leaves the caller's string untouched.
  std::string text = "bleibt";
  for (const char* tag : {"NAME", "NUM", "FL", "BEZ", "QKW", ""})
    EXPECT_FALSE(closure->getAttributeValue(tag, text));
  EXPECT_EQ(text, "bleibt");
  EXPECT_EQ(closure->getStammdatenCategory(), "");
  EXPECT_EQ(closure->queryConnection(36, nullptr, nullptr), 0);
  EXPECT_EQ(closure->increaseDimension(), kTwOk);
}

TEST_F(AbschlussDrawing, TheConnectionTextOfItsSizeGoesToTheStockList) {
  BauteilStammdatensatz record;
  record.addAttribute("#ANS", "15:Stopfen R1/2");
  record.addAttribute("#ANS", "20:Stopfen R3/4");
  // This and the next two values must be dropped: size 0, no colon, and no text after the colon.
  // Only 15 and 20 remain in textSizes.
  record.addAttribute("#ANS", "0:ohne Größe");
  record.addAttribute("#ANS", "ohne Doppelpunkt");
  record.addAttribute("#ANS", "25:");
  // The order of the sizes matters. Both closures use the same entity, so size 25 runs against the
  // text that size 20 has already written.
  for (int dn : {20, 25}) {
    auto closure = makeAbschluss(handle_);
    closure->applyStammdaten(&record);
    EXPECT_EQ(closure->textSizes, (std::vector<int16_t>{15, 20}));
    closure->anschluss.dn = static_cast<int16_t>(dn);
    EXPECT_EQ(closure->checkDesign(), 99);
    if (dn == 20) {
      EXPECT_EQ(stockListItems(), (std::vector<cad::ResItem>{{1001, getC1988Config().stockList},
                                                             {1000, std::string("Stopfen R3/4")}}));
      // A second calculation leaves the one text.
      closure->checkDesign();
      EXPECT_EQ(stockListItems().size(), 2u);
    }
  }
  // Size 25 wrote nothing more: the entity still carries the text of size 20 only.
  EXPECT_EQ(stockListItems().size(), 2u);
}

TEST_F(AbschlussDrawing, HeightKeyOnlyAlongY) {
  BauteilStammdatensatz record;
  record.addAttribute("#HOE", "1.75");
  for (int drawingType : {0, 1}) {
    // The same "#HOE" value is applied under both settings: type 0 ignores it and leaves mode and
    // height at 0, type 1 takes 1.75 as the given height.
    getC1988Config().drawingType = drawingType;  // 0: heights along Z
    auto closure = makeAbschluss(handle_);
    closure->applyStammdaten(&record);
    EXPECT_EQ(closure->heightMode, drawingType == 1 ? 1 : 0);
    EXPECT_FLOAT_EQ(closure->givenHeight, drawingType == 1 ? 1.75f : 0.0f);
    EXPECT_EQ(closure->queryConnection(6, nullptr, nullptr), drawingType == 1 ? 1 : 0);
    closure->checkDesign();
    EXPECT_FLOAT_EQ(closure->calcRecord->height, drawingType == 1 ? 1.75f : 0.0f);
  }
}

TEST(Abschluss, ArticleNumberOfItsSizeOrTheSystemKey) {
  BauteilStammdatensatz record;
  record.addAttribute("#BSN", "20:4711");
  auto closure = makeAbschluss();
  closure->applyStammdaten(&record);
  closure->setNumber(6);
  // Size 20 matches the prefix of "20:4711", so the entry carries the article number 4711, and its
  // sort key ends in the closure's number 6.
  closure->anschluss.dn = 20;
  StLList list, articles;
  EXPECT_TRUE(closure->addBillOfMaterials(list, articles, 2));
  StLEntry* entry = list.GetFirst();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->articleNumber, "4711");
  EXPECT_EQ(entry->sortKey, "ZZ1600006");
  EXPECT_FLOAT_EQ(entry->quantity, 2);
  EXPECT_EQ(entry->manufacturer, "1988");

  // No "#BSN" value exists for size 25, so the sort key now ends in the size instead of the
  // number.
  closure->anschluss.dn = 25;
  closure->setSystemKey("HERSTELLER");
  // Without an article number of its size: the generic position of the base.
  StLList other;
  // The marker is 2 while the call below passes 1, and the expected quantity is 2.
  closure->walkMarker = 2;
  EXPECT_TRUE(closure->addBillOfMaterials(other, articles, 1));
  // The system key set above does not survive the call; it reads "1988" again afterwards.
  EXPECT_EQ(closure->getSystemKey(), "1988");
  ASSERT_EQ(other.GetSize(), 1u);
  EXPECT_EQ(other.GetAt(0)->sortKey, "ZZ16000025");
  EXPECT_FLOAT_EQ(other.GetAt(0)->quantity, 2);
}

TEST(Abschluss, ListsStopAtThirtyTwoEntries) {
  BauteilStammdatensatz record;
  // Offers 40 valid entries to each list. The first 32 are kept in order and the rest dropped, so
  // the last article number is A32 and not A40.
  for (int size = 1; size <= 40; ++size) {
    record.addAttribute("#BSN", std::to_string(size) + ":A" + std::to_string(size));
    record.addAttribute("#ANS", std::to_string(size) + ":T" + std::to_string(size));
  }
  auto closure = makeAbschluss();
  closure->applyStammdaten(&record);
  EXPECT_EQ(closure->articleSizes.size(), Abschluss::kMaxEntries);
  EXPECT_EQ(closure->connectionTexts.size(), Abschluss::kMaxEntries);
  EXPECT_EQ(closure->articleNumbers.back(), "A32");
}

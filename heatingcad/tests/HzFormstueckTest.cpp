/*
 * Tests how a pipe fitting takes its size from its two neighbours and how it clears its material
 * lists. One flag in the fixture turns the bend into a reducer: a bend carries one size through, a
 * reducer keeps both.
 */
#include "ArticleDbImport.h"
#include "HzFormstueck.h"
#include "HzNetworkTestSupport.h"
#include "MatArtikelSet.h"
#include "RohrNetzSystem.h"

#include <gtest/gtest.h>

namespace {

using heating::Formstueck;

class HzFittingCase {
 public:
  explicit HzFittingCase(bool reducer) : fitting("Bogen", "", "", "", nullptr) {
    fitting.initValues();
    fitting.valuesSet = reducer ? 1 : 0;
    small.takeDn(20);
    large.takeDn(25);
    fitting.neighbours[0] = &small;
    fitting.neighbours[1] = &large;
  }
  // The fitting keeps pointers to both pipes, so they are declared first and destroyed after it.
  HzTestRohr small, large;
  Formstueck fitting;
};

TEST(HzFormstueck, ABendTakesItsFirstPipesRecordOnBothSides) {
  HzNetworkWorld world;
  HzFittingCase bend(false);
  // The first pipe's size wins, so both sides refer to the record for 20 even though the second
  // pipe has 25.
  EXPECT_EQ(bend.fitting.adoptDimension(), 20);
  EXPECT_EQ(bend.fitting.dimensionA, &bend.small.dimension);
  EXPECT_EQ(bend.fitting.dimensionB, &bend.small.dimension);
  EXPECT_EQ(bend.fitting.calcValues->dn, 20);
  std::string text;
  EXPECT_EQ(bend.fitting.getDimensionText(text), 20);
  EXPECT_EQ(text, "20x1");
  // Passed through: each side gets what the other side's pipe gives.
  EXPECT_EQ(bend.fitting.getConnectionRecord(&bend.large), &bend.small.dimension);
  EXPECT_EQ(bend.fitting.getConnectionRecord(&bend.small), &bend.large.dimension);
}

TEST(HzFormstueck, AReducerJoinsBothSizes) {
  HzNetworkWorld world;
  HzFittingCase reducer(true);
  // Two different sizes leave no single one to adopt, so the result and dn are 0. The text still
  // returns the first size, 20.
  EXPECT_EQ(reducer.fitting.adoptDimension(), 0);
  EXPECT_EQ(reducer.fitting.calcValues->dn, 0);
  std::string text;
  EXPECT_EQ(reducer.fitting.getDimensionText(text), 20);
  EXPECT_EQ(text, "DN 20xDN 25");
  EXPECT_EQ(reducer.fitting.getConnectionRecord(&reducer.large), &reducer.large.dimension);
  reducer.fitting.neighbours[1] = nullptr;
  EXPECT_EQ(reducer.fitting.adoptDimension(), -4);
}

TEST(HzFormstueck, ASetMaterialResultLeavesBothArticleSetsEmpty) {
  HzNetworkWorld world;
  HzFittingCase bend(false);
  CRohrNetzSystem system("Heizung");
  bend.fitting.pipeSystem = &system;
  // A result already set makes determineMaterial empty both sets, including the article just
  // added.
  bend.fitting.materialResult = 1;
  matdb::MatSet_AddArticle(bend.fitting.articles->get(), 1.0f, 7, 0);
  bend.fitting.determineMaterial();
  EXPECT_EQ(matdb::MatSet_GetHeadPosition(bend.fitting.articles->get()), nullptr);
  EXPECT_EQ(matdb::MatSet_GetHeadPosition(bend.fitting.connectionArticles->get()), nullptr);
  bend.fitting.resetCalcValues();
  EXPECT_EQ(bend.fitting.materialResult, 0);
  // The system is destroyed before the bend, so the pointer to it must not remain.
  bend.fitting.pipeSystem = nullptr;
}

}  // namespace

/*
 * Checks how a Dose determines its loss coefficients and its sizes. The fixture puts a box with
 * three connections into a captured network; its tests pick a method in the shared configuration,
 * call checkDesign and read the outcome from the box's own values, its calcRecord and the
 * continuing segment. The remaining tests need no network: there the neighbours offer connection
 * records that getDnText turns into sizes, or a master data record fills the user values.
 */
#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DoseTestSupport.h"
#include "DrawingData.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "NetTestSupport.h"
#include "ZetaReferenz.h"

#include <gtest/gtest.h>

namespace {

// A component that offers a connection record of a size.
struct DoseTestNeighbour : NetTestBauteil {
  // The nominal sizes and the inner diameter all get the same number, so the size the box takes
  // over does not depend on which of them it reads.
  DoseTestNeighbour(uint16_t type, int dn) : NetTestBauteil(type) {
    record.dn = record.filledDn = static_cast<int16_t>(dn);
    record.innerDiameter = static_cast<float>(dn);
  }
  // The record stays owned by the neighbour; with offer off it returns null, as a neighbour
  // without a size does.
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return offer ? &record : nullptr; }
  int16_t getDnText() override {
    ++dnCalls;
    return 0;
  }
  AnschlussDaten record;
  bool offer = true;
  int dnCalls = 0;
};

// A double box between two pipes and a third one in a captured network: the pipe at connection 0
// and the box in one segment, the pipe at connection 1 in the continuing one (DN 15).
class DoseNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getC1988Config();
    box_ = makeDose();
    box_->initType();
    for (int i = 0; i < 3; ++i) addComponentConnection(*box_, i);
    for (int i = 0; i < 3; ++i) {
      pipes_[i] = parts_.make(kTwRohr, 1);
      // Each pipe is joined by its connection 0 to the box connection of the same index; pipe 2 is
      // linked but stays outside both segments.
      NetTestParts::link(box_.get(), i, pipes_[i], 0);
    }
    box_->dimension.dn = 20;
    // The collector path owns the network's segments.
    own_ = makeNetTestSegment({pipes_[0], box_.get()}).release();
    own_->dimension.dn = 20;
    continuing_ = makeNetTestSegment({pipes_[1]}).release();
    continuing_->dimension.dn = 15;
    // The raw pointers pass to the collector path here, so own_ and continuing_ are only borrowed
    // from now on.
    installComponentTestNetwork({own_, continuing_});
  }
  void TearDown() override {
    // Drops the network while the box and pipes its segments refer to still exist; the fixture's
    // members are destroyed only after TearDown.
    setNetContainer(nullptr);
    getC1988Config() = saved_;
  }
  C1988Config saved_;
  NetTestParts parts_;
  std::unique_ptr<Dose> box_;
  NetTestBauteil* pipes_[3] = {};
  mvkNetTeilstrecke* own_ = nullptr;
  mvkNetTeilstrecke* continuing_ = nullptr;
};

}  // namespace

TEST_F(DoseNetwork, DoubleBoxStandardValuesUnderDin1988_3) {
  getC1988Config().method = C1988Config::kDin1988_3;
  // A stale value: checkDesign has to overwrite it with 0, not leave it or add to it.
  continuing_->additionalZeta = 9;
  EXPECT_EQ(box_->checkDesign(), 99);
  EXPECT_DOUBLE_EQ(box_->zetaA.effective(), 4.5);
  EXPECT_EQ(box_->zetaA.source, 0);
  EXPECT_DOUBLE_EQ(box_->zetaD.effective(), 0);
  EXPECT_EQ(box_->zetaD.source, 0);
  EXPECT_FLOAT_EQ(box_->calcRecord->zetaSum, 4.5f);
  EXPECT_FLOAT_EQ(continuing_->additionalZeta, 0);
  // The user may override both.
  box_->zetaA.setUser(2);
  // The through value goes to the continuing segment and not into the box's own sum: 2 and 1 give
  // 2 here and 1 there, not 3.
  box_->zetaD.setUser(1);
  box_->checkDesign();
  EXPECT_FLOAT_EQ(box_->calcRecord->zetaSum, 2);
  EXPECT_FLOAT_EQ(continuing_->additionalZeta, 1);
}

TEST_F(DoseNetwork, ReferenceTablesUnderDin1988_300) {
  getC1988Config().method = C1988Config::kDin1988_300;
  box_->checkDesign();
  ZetaResult branch;
  ZetaResult through;
  // The expected numbers come from the same tables, the branch at the box's DN 20 and the through
  // way at the continuing segment's DN 15.
  ASSERT_TRUE(CZetaReferenz::GetInstance().LookupZeta(nullptr, "RefZeta_Metall", "WSA", 20, branch));
  ASSERT_TRUE(CZetaReferenz::GetInstance().LookupZeta(nullptr, "RefZeta_Metall", "WSD", 15, through));
  EXPECT_DOUBLE_EQ(box_->zetaA.determined, branch.zeta);
  EXPECT_DOUBLE_EQ(box_->zetaD.determined, through.zeta);
  EXPECT_FLOAT_EQ(continuing_->additionalZeta, static_cast<float>(through.zeta));

  // A single box looks "WS" up.
  auto single = makeDose();
  single->initType();
  for (int i = 0; i < 2; ++i) addComponentConnection(*single, i);
  NetTestParts::link(single.get(), 0, pipes_[2], 0);
  // Only the neighbouring pipe joins the segment; the single box itself is not in it.
  own_->addBauteil(pipes_[2]);
  single->dimension.dn = 20;
  single->checkDesign();
  ZetaResult box;
  ASSERT_TRUE(CZetaReferenz::GetInstance().LookupZeta(nullptr, "RefZeta_Metall", "WS", 20, box));
  EXPECT_DOUBLE_EQ(single->zetaA.determined, box.zeta);
  // Method 2: nothing is determined.
  getC1988Config().method = C1988Config::kNone;
  // The box still holds the result of the run before, which must not survive the change of method.
  single->checkDesign();
  EXPECT_EQ(single->zetaA.source, -1);
  EXPECT_FLOAT_EQ(single->calcRecord->zetaSum, 0);
}

TEST(Dose, SizesFromTheNeighbours) {
  auto box = makeDose();
  box->initType();
  for (int i = 0; i < 3; ++i) addComponentConnection(*box, i);
  DoseTestNeighbour a(kTwRohr, 20);
  DoseTestNeighbour b(kTwRohr, 15);
  DoseTestNeighbour drawOff(kTwVerbraucher, 0);
  box->setAnschlussObject(0, &a);
  box->setAnschlussObject(1, &b);
  box->setAnschlussObject(2, &drawOff);
  EXPECT_EQ(box->getDnText(), 0);
  EXPECT_EQ(box->anschluss[2].dn, 15);  // the draw-off point takes the main (smallest) size
  EXPECT_EQ(drawOff.dnCalls, 1);
  // Compared by address: the asking neighbour gets the box's own record of the connection it is
  // attached to.
  EXPECT_EQ(box->getAnschlussData(&drawOff), &box->anschluss[2]);
  std::string text;
  EXPECT_EQ(box->getDimensionText(text), 20);
  EXPECT_EQ(text, "20x15x15");

  // A single box of DN 20 and DN 15.
  auto single = makeDose();
  single->initType();
  for (int i = 0; i < 2; ++i) addComponentConnection(*single, i);
  single->setAnschlussObject(0, &a);
  single->setAnschlussObject(1, &b);
  EXPECT_EQ(single->getDnText(), 0);
  EXPECT_EQ(single->dimension.dn, 0);
  EXPECT_EQ(single->getDimensionText(text), 20);
  EXPECT_EQ(text, "20x15");
  EXPECT_EQ(single->anschluss[1].dimensionText, "DN15");

  // Without a record from one neighbour the call fails with -4, and the preset 7 shows that the
  // dimension is left alone.
  b.offer = false;
  single->dimension.dn = 7;
  EXPECT_EQ(single->getDnText(), -4);
  EXPECT_EQ(single->dimension.dn, 7);
  std::string value;
  EXPECT_FALSE(single->getAttributeValue("NAME", value));
}

TEST(Dose, MasterDataZetaKeys) {
  BauteilStammdatensatz record;
  record.designation = "Doppeldose";
  record.addAttribute("#ZDA", "3");
  record.addAttribute("#ZDA", "5");
  // A zero text does not become a user value: zetaD.user stays at -1.
  record.addAttribute("#ZDD", "0");
  auto box = makeDose();
  EXPECT_EQ(box->applyStammdaten(&record), 1);
  EXPECT_DOUBLE_EQ(box->zetaA.user, 3);  // the first attribute of the key
  EXPECT_DOUBLE_EQ(box->zetaD.user, -1);
  EXPECT_EQ(box->typeName, "Doppeldose");
  EXPECT_EQ(box->applyStammdaten(nullptr), 0);
}

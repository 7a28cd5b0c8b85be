/*
 * Checks a manifold with one inlet and three outlets: where its loss coefficients go, which size
 * it reports, what it takes from master data and which neighbours it accepts. The fixture builds
 * the small network by hand, linking the manifold to one pipe per connection and each pipe to its
 * segment. The tests then change the configuration, the coefficients or a neighbour and run the
 * checks again on the same manifold.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "RohrTestSupport.h"
#include "Verteiler.h"

#include <gtest/gtest.h>

namespace {

// A manifold fed at connection 0 from its own segment, with three outlets each in a segment of its own.
class VerteilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The components use the configuration through a global pointer, so it is set before they are
    // made. TearDown has to drop it again because config_ dies with the fixture.
    setC1988ConfigPtr(&config_);
    config_.method = C1988Config::kDin1988_3;
    network_ = installTestNetworkWithAnlage();
    manifold_ = makeComponent<Verteiler>(kTwVerteiler);
    const int sizes[4] = {32, 20, 20, 16};
    for (int i = 0; i < 4; ++i) {
      addComponentConnection(*manifold_);
      pipes_[i] = makeTestRohr(sizes[i]);
      addComponentConnection(*pipes_[i]);
      NetTestParts::link(manifold_.get(), i, pipes_[i].get(), 0);
      segments_[i] = makeNetTestSegment({pipes_[i].get()}, 1, i);
      pipes_[i]->owningSegment = segments_[i].get();
      segments_[i]->dimension.dn = sizes[i];
    }
    // Belonging to segment 0 is what makes connection 0 the inlet side; the segments 1 to 3 are
    // then the outgoing ones.
    segments_[0]->addBauteil(manifold_.get());
    manifold_->owningSegment = segments_[0].get();
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setC1988ConfigPtr(nullptr);
  }

  C1988Config config_;
  mvkNetContainer* network_ = nullptr;
  std::unique_ptr<Verteiler> manifold_;
  std::unique_ptr<Rohr> pipes_[4];
  std::unique_ptr<mvkNetTeilstrecke> segments_[4];
};

}  // namespace

TEST_F(VerteilerTest, OutletCoefficientIntoEveryOutgoingSegment) {
  ASSERT_TRUE(manifold_);
  EXPECT_EQ(manifold_->checkDesign(), 99);
  EXPECT_FLOAT_EQ(segments_[0]->additionalZeta, 0);
  for (int i = 1; i < 4; ++i) EXPECT_FLOAT_EQ(segments_[i]->additionalZeta, 0.5f) << i;
  EXPECT_FLOAT_EQ(manifold_->calcRecord->zetaSum, 0);

  manifold_->zetaEin.setUser(1.2);
  manifold_->zetaAus.setUser(0.8);
  manifold_->checkDesign();
  // The inlet coefficient counts in the manifold's own record, the outlet coefficient in the
  // segments behind it. The default 0.5 is replaced by the user's 0.8, not added to it.
  EXPECT_FLOAT_EQ(manifold_->calcRecord->zetaSum, 1.2f);
  EXPECT_FLOAT_EQ(segments_[2]->additionalZeta, 0.8f);
  // Method 2 determines nothing: without a user value nothing is counted.
  config_.method = C1988Config::kNone;
  manifold_->zetaAus.setUser(0);
  manifold_->checkDesign();
  // The 0.8 of the previous check must be gone: the value is written anew even when it is 0.
  EXPECT_FLOAT_EQ(segments_[3]->additionalZeta, 0);
}

TEST_F(VerteilerTest, SizesAndTheMainConnection) {
  EXPECT_EQ(manifold_->getDnText(), 0);  // the outlets are smaller than the inlet
  std::string text;
  EXPECT_EQ(manifold_->getDimensionText(text), 32);  // no leading connection: the largest
  EXPECT_EQ(text, "DN32");
  EXPECT_NEAR(manifold_->dimension.innerDiameter, 0.032, 1e-9);
  manifold_->inflowConnection = 1;
  // Called for its side effect: it takes the inner diameter from the leading connection, here the
  // 20 mm outlet instead of the 32 mm inlet.
  manifold_->getDnText();
  EXPECT_NEAR(manifold_->dimension.innerDiameter, 0.020, 1e-9);
  EXPECT_EQ(manifold_->getDimensionText(text), 20);
  manifold_->inflowConnection = 40;  // never outside the records
  EXPECT_EQ(manifold_->getDimensionText(text), 32);
}

TEST_F(VerteilerTest, MasterDataAndThePipeOnlyCheck) {
  BauteilStammdatensatz record;
  record.addAttribute("#ZVE", "1.2");
  // A zero in the master data means no value and is stored as -1, so the coefficient remains open.
  record.addAttribute("#ZVA", "0");
  record.addAttribute("#HER", "ABCD");
  EXPECT_EQ(manifold_->applyStammdaten(&record), 1);
  EXPECT_DOUBLE_EQ(manifold_->zetaEin.user, 1.2);
  EXPECT_DOUBLE_EQ(manifold_->zetaAus.user, -1);
  EXPECT_EQ(manifold_->systemKey, "ABCD");
  EXPECT_EQ(manifold_->materialText2, "USER");

  EXPECT_EQ(manifold_->checkConnections(), 0);
  mvkReportUtil* messages = network_->currentAnlage->getReportList();
  EXPECT_EQ(messages->getCount(), 0u);
  // A valve takes the place of the pipe at the last outlet. With four pipes the check was silent,
  // so the single message comes from this neighbour.
  NetTestBauteil valve(kTwVentil);
  manifold_->setAnschlussObject(3, &valve);
  manifold_->checkConnections();
  ASSERT_EQ(messages->getCount(), 1u);
  EXPECT_EQ(messages->getAt(0).level, 22);
}

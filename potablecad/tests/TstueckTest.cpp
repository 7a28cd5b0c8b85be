#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MatRecordList.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "RohrTestSupport.h"
#include "Tstueck.h"
#include "ZetaTabellen.h"

#include <gtest/gtest.h>

namespace {

// A tee with a pipe at each connection, each pipe in a segment of its own, in a captured network with
// a current installation.
class TstueckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setC1988ConfigPtr(&config_);
    config_.method = C1988Config::kDin1988_3;
    network_ = installTestNetworkWithAnlage();
    tee_ = makeComponent<Tstueck>(kTwTstueck);
    for (int i = 0; i < 3; ++i) addComponentConnection(*tee_);
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setC1988ConfigPtr(nullptr);
  }
  void attach(int dn0, int dn1, int dn2) {
    const int sizes[3] = {dn0, dn1, dn2};
    for (int i = 0; i < 3; ++i) {
      pipes_[i] = makeTestRohr(sizes[i]);
      addComponentConnection(*pipes_[i]);
      NetTestParts::link(tee_.get(), i, pipes_[i].get(), 0);
      segments_[i] = makeNetTestSegment({pipes_[i].get()}, 1, i);
      pipes_[i]->owningSegment = segments_[i].get();
    }
  }
  float written(int connection) const { return segments_[connection]->additionalZeta; }

  C1988Config config_;
  mvkNetContainer* network_ = nullptr;
  std::unique_ptr<Tstueck> tee_;
  std::unique_ptr<Rohr> pipes_[3];
  std::unique_ptr<mvkNetTeilstrecke> segments_[3];
};

}  // namespace

TEST_F(TstueckTest, SizesTextAndNumber) {
  ASSERT_TRUE(tee_);
  attach(25, 25, 25);
  EXPECT_EQ(tee_->getDnText(), 25);
  std::string text;
  EXPECT_EQ(tee_->getDimensionText(text), 2775);
  EXPECT_EQ(text, "DN25");
  EXPECT_NEAR(tee_->dimension.innerDiameter, 0.025, 1e-9);

  attach(32, 25, 20);
  EXPECT_EQ(tee_->getDnText(), 0);
  EXPECT_EQ(tee_->getDimensionText(text), 3470);
  EXPECT_EQ(text, "DN32/25/20");
  EXPECT_NEAR(tee_->dimension.innerDiameter, 0.032, 1e-9);  // the larger run end leads

  NetTestBauteil mute(kTwRohr);  // offers no connection data
  tee_->setAnschlussObject(1, &mute);
  EXPECT_EQ(tee_->getDnText(), -4);
  EXPECT_EQ(tee_->anschluss[0].dn, 32);
}

TEST_F(TstueckTest, StandardOrUserValueIntoTheSegmentsByFlow) {
  attach(25, 25, 25);
  struct Case {
    int32_t f0, f1, f2;
    float zeta0, zeta1, zeta2;  // -1: nothing written
  };
  const Case cases[] = {
      {1, 0, 1, 1.5f, -1, 1.5f},  // in at the branch, out at both run ends
      {0, 1, 0, 3.0f, -1, 3.0f},  // in at both run ends
      {0, 1, 1, -1, 2.0f, 0.3f},  // division: the branch (user value) and the run end leaving
      {1, 0, 0, -1, 0.9f, 0.3f},  // merging: the branch and the run end entering
      {-1, 1, -1, -1, 2.0f, -1},  // division without a run end leaving
      {-1, -1, -1, -1, -1, -1},   // undetermined
  };
  tee_->zeta[Tstueck::kBranchDivision].setUser(2.0);
  for (const Case& c : cases) {
    for (auto& segment : segments_) segment->additionalZeta = -1;
    tee_->flowFlags[0] = c.f0;
    tee_->flowFlags[1] = c.f1;
    tee_->flowFlags[2] = c.f2;
    tee_->determineZetas();
    EXPECT_FLOAT_EQ(written(0), c.zeta0) << c.f0 << c.f1 << c.f2;
    EXPECT_FLOAT_EQ(written(1), c.zeta1) << c.f0 << c.f1 << c.f2;
    EXPECT_FLOAT_EQ(written(2), c.zeta2) << c.f0 << c.f1 << c.f2;
  }
  // The user value cleared, the standard value; method 2 determines nothing.
  tee_->zeta[Tstueck::kBranchDivision].setUser(0);
  tee_->flowFlags[0] = 0;
  tee_->flowFlags[1] = 1;
  tee_->flowFlags[2] = 1;
  tee_->determineZetas();
  EXPECT_FLOAT_EQ(written(1), 1.3f);
  config_.method = C1988Config::kNone;
  tee_->determineZetas();
  EXPECT_FLOAT_EQ(written(1), 0.0f);
}

TEST_F(TstueckTest, TheManufacturersBranchValueWinsOverTheUsers) {
  MatReleaseAll();
  ASSERT_EQ(MatCreateRecord("ZETA", "Zeta GmbH", nullptr), 0);
  CMatTableBody* table = MatCreateTable(nullptr, "Sys", MAT_VOID, 1);
  CMatTableBody* zetas = MatCreateTable(table, "Zeta", MAT_VOID, 1);
  CMatTableBody* branches = MatCreateTable(zetas, "Abzweige", MAT_STRUCT, 1);
  const uint32_t definition[] = {12,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT,
                                 MAT_COL_FLOAT};
  MatSetStructDef(branches, definition);
  MatCreateTable(zetas, "Formteile", MAT_FLOAT, 2);
  const MATHANDLE teeArticle = MatAddString("T25");
  ASSERT_EQ(MatSetValueFloat(1.1, branches, teeArticle, 0, 0), MAT_OK);  // branch at division only
  CRohrNetzSystem system("Netz");
  system.Load(table);
  // The pipes name no connection kinds: the entry of three empty kinds, as read for the tee's article.
  ASSERT_NE(system.AddZetaAbzweig(0, 0, 0, teeArticle, 0, 0, false), nullptr);
  attach(25, 25, 25);
  tee_->pipeSystem = &system;
  CZetaTabellen& tables = CZetaTabellen::GetInstance();
  const int mode = tables.mode();
  tables.setMode(CZetaTabellen::kVariantA);
  tee_->zeta[Tstueck::kBranchDivision].setUser(2.0);
  tee_->flowFlags[0] = 0;
  tee_->flowFlags[1] = 1;
  tee_->flowFlags[2] = 1;
  tee_->determineZetas();
  EXPECT_FLOAT_EQ(written(1), 1.1f);
  EXPECT_EQ(tee_->zeta[Tstueck::kBranchDivision].source, 1);
  EXPECT_FLOAT_EQ(written(2), 0.3f);  // no manufacturer value: the standard one

  tables.setMode(CZetaTabellen::kNoTables);  // the tables off: the user's value again
  tee_->determineZetas();
  EXPECT_FLOAT_EQ(written(1), 2.0f);
  tables.setMode(mode);
  tables.LoadForSystem(nullptr);
  tee_->pipeSystem = nullptr;
  MatReleaseAll();
}

TEST_F(TstueckTest, FlowFlagsFromThePathPassing) {
  attach(25, 25, 25);
  tee_->clearSegmentLinks(segments_[1].get(), segments_[2].get());
  EXPECT_EQ(tee_->flowFlags[0], -1);
  EXPECT_EQ(tee_->flowFlags[1], 0);
  EXPECT_EQ(tee_->flowFlags[2], 1);
}

TEST_F(TstueckTest, EachFlowPathTellsTheTeeEndingASegmentItSharesWithThePathBefore) {
  attach(25, 25, 25);
  // The tee ends the segment at its connection 0, behind a first segment both paths share.
  segments_[0]->addBauteil(tee_.get());
  NetTestBauteil startPipe(kTwRohr);
  const auto start = makeNetTestSegment({&startPipe});
  network_->createSupplyList(std::make_unique<mvkNetFliessweg>());
  for (int branch : {1, 2}) {
    auto* path = new mvkNetFliessweg();
    path->teilstrecken = {start.get(), segments_[0].get(), segments_[branch].get()};
    network_->addFliessweg(path);
  }
  network_->assignFittingRoles(0);
  EXPECT_EQ(tee_->flowFlags[0], 0);
  EXPECT_EQ(tee_->flowFlags[1], 1);
  EXPECT_EQ(tee_->flowFlags[2], 1);  // from the second path, whose first two segments are the first's
  setNetContainer(nullptr);
}

TEST_F(TstueckTest, OnlyPipesMayBeAttached) {
  attach(25, 25, 25);
  EXPECT_EQ(tee_->checkConnections(), 0);
  mvkReportUtil* messages = network_->currentAnlage->getReportList();
  EXPECT_EQ(messages->getCount(), 0u);
  NetTestBauteil valve(kTwVentil);
  tee_->setNumber(6);
  tee_->setAnschlussObject(2, &valve);
  tee_->checkConnections();
  ASSERT_EQ(messages->getCount(), 1u);
  EXPECT_EQ(messages->getAt(0).level, 22);
  EXPECT_EQ(messages->getAt(0).text,
            "Fehler Materialermittlung:\nBauteil 7 darf nur an Rohre angeschlossen werden.");
  EXPECT_EQ(messages->getAt(0).object, tee_.get());
}

TEST_F(TstueckTest, MasterDataAndRecords) {
  BauteilStammdatensatz record;
  record.addAttribute("#AAT", "2.5");
  record.addAttribute("#gavx", "4");
  record.addAttribute("#KEN", "IZXY");
  EXPECT_EQ(tee_->applyStammdaten(&record), 1);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kBranchDivision].user, 2.5);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kCounterMerging].user, 4);
  EXPECT_STREQ(tee_->stammdatenCode, "IZXY");
  EXPECT_EQ(tee_->applyStammdaten(nullptr), 0);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kBranchDivision].user, -1);
}

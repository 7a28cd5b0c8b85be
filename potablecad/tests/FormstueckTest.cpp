/*
 * Checks how a pipe fitting finds its pressure loss and passes it on: as a coefficient from the
 * standard values or the user, as a constant loss, or as a contribution to the circulation record.
 * The fixture places the fitting between two pipes in two segments, since a reducer and the size
 * texts depend on the neighbours on both sides. checkDesign fills the calculation record and
 * determinePressureLoss the circulation values; further tests cover master data, type data and
 * storage in the entity. Network and configuration are global and are restored after each test.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Formstueck.h"
#include "FormstueckTestSupport.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A fitting between two pipes in a captured network: the first pipe and the fitting in one segment,
// the second pipe in another.
class FormstueckNetwork : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = getC1988Config();
    fitting_ = makeFormstueck();
    fitting_->initType();
    addComponentConnection(*fitting_);
    addComponentConnection(*fitting_, 1);
    before_ = parts_.make(kTwRohr, 2);
    after_ = parts_.make(kTwRohr, 2);
    // Connection 0 of the fitting faces before_ and connection 1 faces after_; the size test
    // relies on this order for its neighbour records.
    NetTestParts::link(before_, 1, fitting_.get(), 0);
    NetTestParts::link(fitting_.get(), 1, after_, 0);
    // The collector path owns the network's segments.
    own_ = makeNetTestSegment({before_, fitting_.get()}).release();
    // DN 20 meets DN 15 at the fitting, which belongs to the larger segment.
    own_->dimension.dn = 20;
    other_ = makeNetTestSegment({after_}).release();
    other_->dimension.dn = 15;
    installComponentTestNetwork({own_, other_});
    mvkNetContainer* network = getNetContainer();
    network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
    // Messages are filed in the report list of the current Anlage, so the circulation test needs
    // one to be set.
    network->currentAnlage = network->anlagen.back().get();
  }
  void TearDown() override {
    // Frees the network while the pipes and the fitting its segments point to still exist; those
    // are members and go later.
    setNetContainer(nullptr);
    getC1988Config() = saved_;
  }

  C1988Config saved_;
  NetTestParts parts_;
  std::unique_ptr<Formstueck> fitting_;
  NetTestBauteil* before_ = nullptr;
  NetTestBauteil* after_ = nullptr;
  mvkNetTeilstrecke* own_ = nullptr;
  mvkNetTeilstrecke* other_ = nullptr;
};

}  // namespace

TEST_F(FormstueckNetwork, StandardValuesByKindAndMethod) {
  struct Case {
    int method;
    const char* kind;
    float zeta;
    int32_t source;
  };
  // W90, W45 and K have a standard value, marked by source 0. A T-piece has none in this table,
  // and without a method even W90 gets none; both end with coefficient 0 and source -1.
  // checkDesign returns 99 either way.
  for (const Case& c :
       {Case{C1988Config::kDin1988_3, "W90", 0.7f, 0}, Case{C1988Config::kVewin, "W45", 0.3f, 0},
        Case{C1988Config::kDin1988_3, "K", 0.4f, 0}, Case{C1988Config::kDin1988_3, "T", 0, -1},
        Case{C1988Config::kNone, "W90", 0, -1}}) {
    getC1988Config().method = c.method;
    fitting_->fittingKind = c.kind;
    EXPECT_EQ(fitting_->checkDesign(), 99);
    EXPECT_FLOAT_EQ(fitting_->calcRecord->zetaSum, c.zeta) << c.kind << " " << c.method;
    EXPECT_EQ(fitting_->zeta.source, c.source) << c.kind << " " << c.method;
  }
  // The user's value wins over a standard value.
  getC1988Config().method = C1988Config::kDin1988_3;
  fitting_->fittingKind = "W90";
  // W90 alone would give 0.7, so a result of 1.2 can come from the user's value alone.
  fitting_->zeta.setUser(1.2);
  fitting_->checkDesign();
  EXPECT_FLOAT_EQ(fitting_->calcRecord->zetaSum, 1.2f);
  // A constant pressure loss instead of the coefficient.
  fitting_->lossFlags = 1;
  fitting_->pressureLoss = 800;
  fitting_->checkDesign();
  EXPECT_FLOAT_EQ(fitting_->calcRecord->zetaSum, 0);
  EXPECT_FLOAT_EQ(fitting_->calcRecord->constantLoss, 800);
  EXPECT_EQ(fitting_->queryConnection(61, nullptr, nullptr), 1);
}

TEST_F(FormstueckNetwork, AReducerHandsItsCoefficientToTheOtherSegment) {
  getC1988Config().method = C1988Config::kDin1988_3;
  fitting_->fittingKind = "RED";
  // A stale value, to show that the coefficient replaces it: the result is 0.4 and not 9.4.
  other_->additionalZeta = 9;
  fitting_->checkDesign();
  EXPECT_FLOAT_EQ(other_->additionalZeta, 0.4f);
  EXPECT_FLOAT_EQ(own_->additionalZeta, 0);
  // The coefficient now counts in the other segment, so the fitting's own record and its own
  // segment must stay at 0.
  EXPECT_FLOAT_EQ(fitting_->calcRecord->zetaSum, 0);
}

TEST_F(FormstueckNetwork, AConstantLossInsideACirculationIsReportedOnce) {
  // Having this record is what makes the fitting part of a circulation.
  fitting_->zirkRecord = std::make_unique<ZirkDaten>();
  fitting_->lossFlags = 1;
  // Numbers are held from 0 and shown from 1, which is why the message below says Nr. 5.
  fitting_->setNumber(4);
  fitting_->checkDesign();
  fitting_->determinePressureLoss();
  mvkReportUtil* messages = getNetContainer()->currentAnlage->getReportList();
  ASSERT_EQ(messages->getCount(), 1u);
  EXPECT_EQ(messages->getAt(0).level, 12);
  EXPECT_NE(
      messages->getAt(0).text.find("Formstück Nr. 5 (Formstück) kann innerhalb von Zirkulationskreisen"),
      std::string::npos);
  // Equal messages merge: a second pass files none.
  fitting_->determinePressureLoss();
  EXPECT_EQ(messages->getCount(), 1u);
  // The constant loss is reported and not added to the circulation.
  EXPECT_DOUBLE_EQ(fitting_->zirkRecord->betrieb.dpEinzelwiderstaende, 0);
}

TEST_F(FormstueckNetwork, CirculationLossesFromTheCoefficient) {
  getC1988Config().method = C1988Config::kDin1988_3;
  fitting_->fittingKind = "W90";
  fitting_->dimension.innerDiameter = 0.02;
  fitting_->zirkRecord = std::make_unique<ZirkDaten>();
  fitting_->zirkRecord->betrieb.massenstrom = 0.1;
  // 333.15 K is 60 °C, at the inlet and the outlet.
  fitting_->zirkRecord->betrieb.tEin = fitting_->zirkRecord->betrieb.tAus = 333.15;
  // checkDesign was not called before, so the loss comes from this call alone.
  fitting_->determinePressureLoss();
  EXPECT_GT(fitting_->zirkRecord->betrieb.dpEinzelwiderstaende, 0);
  // Operation and disinfection are calculated apart, and the disinfection record was given no mass
  // flow.
  EXPECT_DOUBLE_EQ(fitting_->zirkRecord->desinfektion.dpEinzelwiderstaende, 0);  // no flow
}

TEST_F(FormstueckNetwork, SizesFromTheNeighbours) {
  // Pipes of the test offer no records: -6, the size stays.
  fitting_->dimension.dn = 3;
  EXPECT_EQ(fitting_->getDnText(), -6);
  // Filled beforehand, to show that the text is cleared when no size is known.
  std::string text = "x";
  EXPECT_EQ(fitting_->getDimensionText(text), 0);
  EXPECT_EQ(text, "");

  // A reducer keeps one record per side and gives each neighbour its own.
  AnschlussDaten twenty, fifteen;
  twenty.dn = 20;
  twenty.innerDiameter = 20;
  fifteen.dn = 15;
  fifteen.innerDiameter = 16;
  fitting_->dimensionFlag = 1;
  fitting_->neighbourRecords[0] = &twenty;
  fitting_->neighbourRecords[1] = &fifteen;
  EXPECT_EQ(fitting_->getAnschlussData(before_), &twenty);
  EXPECT_EQ(fitting_->getAnschlussData(after_), &fifteen);
  // The fitting is not its own neighbour, so no record matches.
  EXPECT_EQ(fitting_->getAnschlussData(fitting_.get()), nullptr);
  // The return value is the DN of the first side, while the text names both sides in connection
  // order.
  EXPECT_EQ(fitting_->getDimensionText(text), 20);
  EXPECT_EQ(text, "DN20xDN15");
}

TEST(Formstueck, MasterDataTypeDataAndBillOfMaterials) {
  // This test runs without the fixture, so it restores the configuration itself. Its checks are
  // EXPECT ones, which do not leave the function early; an ASSERT could skip the restore.
  C1988Config saved = getC1988Config();
  BauteilStammdatensatz record;
  record.designation = "Bogen";
  for (auto [key, value] : {std::pair{"#ZTA", "0.9"},
                            {"#DPP", "2.5"},
                            {"#DMW", "1"},
                            {"#KEN", "IZAB"},
                            {"#PBV", "1"},
                            {"#MAT", "0"},
                            {"#STP", "W90"}})
    record.addAttribute(key, value);
  auto part = makeFormstueck();
  part->applyStammdaten(&record);
  EXPECT_DOUBLE_EQ(part->zeta.user, 0.9);
  EXPECT_EQ(part->lossFlags, 1);
  // The attribute value 2.5 is stored multiplied by 100.
  EXPECT_FLOAT_EQ(part->pressureLoss, 250);
  EXPECT_TRUE(part->isReducer());
  EXPECT_STREQ(part->stammdatenCode, "IZAB");
  EXPECT_TRUE(part->samplingValve);
  EXPECT_EQ(part->materialKind, 0);
  EXPECT_EQ(part->fittingKind, "W90");
  EXPECT_EQ(part->getStammdatenCategory(), "Trinkwasser_Formstueck");
  StLList list, articles;
  // False means that the fitting did not settle its own entry; the lists stay empty in this case
  // and in the next, so the return value alone tells them apart.
  EXPECT_FALSE(part->addBillOfMaterials(list, articles, 1));
  EXPECT_EQ(list.GetFirst(), nullptr);

  // An inliner fitting without articles adds nothing while inliner circulation is on.
  std::strcpy(part->stammdatenCode, "iz");
  part->materialKind = 1;
  getC1988Config().inlinerZirkulation = 1;
  EXPECT_TRUE(part->addBillOfMaterials(list, articles, 1));
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(articles.GetFirst(), nullptr);
  getC1988Config() = saved;

  // The 12-byte block, else the 4-byte one.
  for (int length : {12, 4, 8}) {
    auto typed = makeFormstueck("", componentTypeBlock({0.5f, 300, 0}, static_cast<size_t>(length)));
    // A start value other than 0 separates the three outcomes: 12 bytes set the loss to 300, 4
    // bytes hold just the coefficient and reset it to 0, and 8 bytes match neither block, so the
    // call returns 0 and the 7 stays.
    typed->pressureLoss = 7;
    EXPECT_EQ(typed->readTypeXData(), length == 8 ? 0 : 1) << length;
    EXPECT_FLOAT_EQ(typed->typeZeta, length == 8 ? 0 : 0.5f) << length;
    EXPECT_FLOAT_EQ(typed->pressureLoss, length == 12 ? 300 : length == 4 ? 0 : 7) << length;
    std::string value;
    EXPECT_TRUE(typed->getAttributeValue("ZETA", value));
    EXPECT_EQ(value, length == 8 ? "0.00" : "0.50");
  }
}
// Writer and reader share one handle, so the values can reach the second fitting through the
// entity alone. They differ from the defaults, so a field that was not stored would show.
TEST_F(FormstueckRecords, RecordsReadBack) {
  auto written = makeFormstueck(handle_);
  written->zeta.user = 1.75;
  written->pressureLoss = 350;
  written->lossFlags = 1;
  auto read = makeFormstueck(handle_);
  read->initType();
  EXPECT_EQ(roundTrip(*written, *read), 0);
  EXPECT_DOUBLE_EQ(read->zeta.user, 1.75);
  EXPECT_FLOAT_EQ(read->pressureLoss, 350);
  EXPECT_EQ(read->lossFlags, 1);
}

/*
 * Drives the tee's dialog against a small network and checks the markers, the fonts and locks of
 * the value fields, and what OK, Cancel and reset leave in the tee. The fixture links a pipe to
 * each connection and gives each pipe its own segment, so the effect of a loss coefficient can be
 * read from one segment. Tests set the flow flags and values first, then pass steps to
 * runComponentEdit, which act on the open dialog. The tee and its segments are examined after it
 * has closed.
 */
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"
#include "RohrTestSupport.h"
#include "TStueckDlg.h"
#include "Teilstrecke.h"
#include "Tstueck.h"
#include "ui/Gdi.h"

#include <gtest/gtest.h>

namespace {

// A tee on a drawing entity with a pipe in a segment of its own at each connection, in a captured
// network with a current installation.
class TStueckDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    // The configuration is registered by address, so it is a member and the pointer is cleared in
    // TearDown before the member goes away.
    setC1988ConfigPtr(&config_);
    config_.method = C1988Config::kDin1988_3;
    installTestNetworkWithAnlage();
    tee_ = makeComponent<Tstueck>(kTwTstueck, handle_);
    ASSERT_TRUE(tee_);
    // Connection i of the tee meets connection 0 of pipe i, which lies in segment i. One index
    // therefore leads from a connection to its segment.
    for (int i = 0; i < 3; ++i) {
      addComponentConnection(*tee_);
      pipes_[i] = makeTestRohr(25);
      addComponentConnection(*pipes_[i]);
      NetTestParts::link(tee_.get(), i, pipes_[i].get(), 0);
      segments_[i] = makeNetTestSegment({pipes_[i].get()}, 1, i);
      pipes_[i]->owningSegment = segments_[i].get();
    }
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setC1988ConfigPtr(nullptr);
    ComponentRecords::TearDown();
  }
  // Index 1 is the branch, 0 and 2 are the ends of the run. A flag of 0 means flow into the tee, 1
  // flow out of it and -1 undetermined, so 0, 1, 1 enters at one run end and leaves at the branch
  // and the other end.
  void SetFlow(int32_t f0, int32_t f1, int32_t f2) {
    tee_->flowFlags[0] = f0;
    tee_->flowFlags[1] = f1;
    tee_->flowFlags[2] = f2;
  }
  // Asks the control for the font it really uses, because bold type is how the dialog marks a
  // user's value. A control without a font counts as not bold.
  static bool Bold(ui::HWND d, int id) {
    auto font = reinterpret_cast<ui::HFONT>(ui::SendMessage(ui::GetDlgItem(d, id), ui::WM_GETFONT, 0, 0));
    gfx::LOGFONT log{};
    return font && ui::GetObject(font, log) && log.lfWeight == 700;
  }
  static bool ReadOnly(ui::HWND d, int id) {
    return (ui::GetWindowLong(ui::GetDlgItem(d, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
  }
  // Cancel only receives the focus here and is not pressed. Moving the focus away makes the edit
  // field lose it, as it would when a user tabs on after typing.
  static void Leave(ui::HWND d, int id, const std::string& text) {
    componentDlgType(d, id, text);
    ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
  }

  C1988Config config_;
  std::unique_ptr<Tstueck> tee_;
  std::unique_ptr<Rohr> pipes_[3];
  std::unique_ptr<mvkNetTeilstrecke> segments_[3];
  ui::ScriptedHost host_;
};

}  // namespace

TEST_F(TStueckDialog, MarkersFollowTheFlowThroughTheTee) {
  struct Case {
    int32_t f0, f1, f2;
    bool marked[6];  // in the order of the records
  };
  const Case cases[] = {
      {1, 0, 1, {false, false, false, false, true, false}},  // in at the branch, out at both run ends
      {0, 1, 0, {false, false, false, false, false, true}},  // in at both run ends
      {0, 1, 1, {true, false, true, false, false, false}},   // division
      {1, 0, 0, {false, true, false, true, false, false}},   // merging
      {-1, -1, -1, {true, true, true, true, true, true}},    // undetermined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.f0 << c.f1 << c.f2);
    SetFlow(c.f0, c.f1, c.f2);
    EXPECT_EQ(runComponentEdit(
                  host_, *tee_, {[&](ui::HWND d) {
                    // The enabled state of a marker window is the mark. With the flags 0, 1, 1 the
                    // markers 0 and 2 are enabled and the other four are not.
                    for (int i = 0; i < Tstueck::kCaseCount; ++i)
                      EXPECT_EQ(ui::IsWindowEnabled(ui::GetDlgItem(d, CTStueckDlg::kMarkers[i])), c.marked[i])
                          << i;
                    // No inliner link: no temperature profile.
                    EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21013)));
                    EXPECT_EQ(componentDlgText(d, 30037), "");
                  }},
                  ui::IDCANCEL),
              ui::IDCANCEL);
  }
}

TEST_F(TStueckDialog, UserValuesBoldManufacturerValuesReadOnlyAndOkRedistributes) {
  SetFlow(0, 1, 1);
  // Sets up the three kinds of value: 2.5 from the user, 1.1 locked as the manufacturer's, and 3.0
  // as a plain default that can be overtyped. A first member of -1 means that there is no user
  // value.
  tee_->zeta[Tstueck::kBranchMerging].setUser(2.5);
  tee_->zeta[Tstueck::kRunDivision] = ZetaWert{-1, 1.1, 1};
  tee_->zeta[Tstueck::kCounterMerging] = ZetaWert{-1, 3.0, 0};
  EXPECT_EQ(runComponentEdit(host_, *tee_,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 21093), "2.5");
                                EXPECT_TRUE(Bold(d, 21093));
                                EXPECT_FALSE(ReadOnly(d, 21093));
                                EXPECT_EQ(componentDlgText(d, 21096), "1.1");
                                EXPECT_TRUE(ReadOnly(d, 21096));
                                EXPECT_FALSE(Bold(d, 21096));
                                EXPECT_EQ(componentDlgText(d, 21094), "3");
                                EXPECT_FALSE(Bold(d, 21094));
                                // The reset button is enabled only while some user value exists;
                                // at this point that is the 2.5.
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                // Retyping the shown value changes nothing; 0 clears the user's value.
                                Leave(d, 21094, "3");
                                Leave(d, 21093, "0");
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(Bold(d, 21094));
                                EXPECT_FALSE(Bold(d, 21093));
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                // The one value entered before OK. It enables the reset button
                                // again and must arrive in the branch division record.
                                Leave(d, 21221, "2");
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(Bold(d, 21221));
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kBranchDivision].user, 2.0);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kBranchMerging].user, -1);
  EXPECT_DOUBLE_EQ(tee_->zeta[Tstueck::kCounterMerging].user, -1);
  // The loss coefficients were determined anew: the user's branch and the standard run value.
  EXPECT_FLOAT_EQ(segments_[1]->additionalZeta, 2.0f);
  EXPECT_FLOAT_EQ(segments_[2]->additionalZeta, 0.3f);
  // A second tee on the same entity reads the stored records, which proves that OK wrote to the
  // drawing and not just to the object in memory.
  auto read = makeComponent<Tstueck>(kTwTstueck, handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->zeta[Tstueck::kBranchDivision].user, 2.0);
}

TEST_F(TStueckDialog, ResetClearsEveryUserValueAndCancelKeepsThem) {
  for (ZetaWert& value : tee_->zeta) value.setUser(4.0);
  // Reset empties the fields at once but touches only what the dialog holds. After Cancel each
  // value in the tee is still 4.0.
  EXPECT_EQ(runComponentEdit(host_, *tee_,
                             {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 21255)); },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                for (int id : CTStueckDlg::kFields) EXPECT_FALSE(Bold(d, id)) << id;
                              }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  for (const ZetaWert& value : tee_->zeta) EXPECT_DOUBLE_EQ(value.user, 4.0);
  // The same click followed by OK carries the reset into the tee, where -1 again stands for no
  // user value.
  EXPECT_EQ(
      runComponentEdit(host_, *tee_, {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 21255)); }}, ui::IDOK),
      ui::IDOK);
  for (const ZetaWert& value : tee_->zeta) EXPECT_DOUBLE_EQ(value.user, -1);
}

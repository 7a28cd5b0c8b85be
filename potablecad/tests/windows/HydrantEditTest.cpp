/*
 * Checks when a value in the hydrant's dialog counts as its own and when it stays that of the
 * fixture. An own value of -1 means that none is set, and the dialog then shows the fixture's. The
 * tests type into fields, move the focus so that the dialog evaluates them, and look at the reset
 * button, the bold font and finally the hydrant's members after OK.
 */
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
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

// Whether the control shows the bold copy of the dialog font (a value set by hand).
bool hydrantDlgBold(ui::HWND d, int id) {
  // WM_GETFONT gives null for a control that was never sent a font; this counts as not bold.
  auto font = reinterpret_cast<ui::HFONT>(ui::SendMessage(ui::GetDlgItem(d, id), ui::WM_GETFONT, 0, 0));
  gfx::LOGFONT log{};
  return font && ui::GetObject(font, log) && log.lfWeight == 700;
}

class HydrantDialog : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    // Global configuration, put back in TearDown.
    saved = getC1988Config();
    getC1988Config().pressureUnit = 1;  // mbar
  }
  void TearDown() override {
    getC1988Config() = saved;
    ComponentRecords::TearDown();
  }
  std::unique_ptr<Hydrant> hydrant() {
    // In the dialog's units these appear as 1500 mbar, 0.4 (the stored flow times 1000) and 50.
    auto h = makeComponent<Hydrant>(kTwHydrant, handle_);
    h->fixture.minFlowPressure = 150000;
    h->fixture.qkd = 0.0004f;
    h->fixture.dn = 50;
    return h;
  }
  C1988Config saved;
};

TEST_F(HydrantDialog, FixtureValuesShownUnchangedStayTheFixtures) {
  auto h = hydrant();
  // 0 is no own diameter either: the field shows the fixture's 50, and OK turns the 0 into -1.
  h->ownDn = 0;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *h, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, 21092), "1500");
                               EXPECT_EQ(componentDlgText(d, 21135), "0.4");
                               EXPECT_EQ(componentDlgText(d, 30020), "50");
                               EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                               EXPECT_NE(componentDlgText(d, 21090), "");  // no network captured
                             }},
                             ui::IDOK),
            ui::IDOK);
  // OK compares the fields with the fixture instead of copying them, so values that were only
  // displayed do not become own ones.
  EXPECT_EQ(h->ownMinFlowPressure, -1);
  EXPECT_EQ(h->ownFlow, -1);
  EXPECT_EQ(h->ownDn, -1);
  EXPECT_EQ(h->calcMode, 1);
}

TEST_F(HydrantDialog, TypedValuesBecomeOwnAndTheResetClearsThem) {
  auto h = hydrant();
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *h,
                             {[&](ui::HWND d) {
                                componentDlgType(d, 21135, "0.5");
                                // Leaving the field makes 0.5 an own value; the button and the
                                // bold font show it in the next step.
                                ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                EXPECT_TRUE(hydrantDlgBold(d, 21135));
                                // The reset brings back 0.4 in the normal font and disables its
                                // own button, as no own value is left.
                                ui::Click(ui::GetDlgItem(d, 21255));
                              },
                              [&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 21135), "0.4");
                                EXPECT_FALSE(hydrantDlgBold(d, 21135));
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                componentDlgType(d, 21092, "1800");
                                // Leads to calcMode 0 after OK; in the untouched dialog of the
                                // test before it ends as 1.
                                ui::Click(ui::GetDlgItem(d, 21146));
                              },
                              [&](ui::HWND d) {
                                // Leaving the height field selects the given height.
                                componentDlgType(d, 21098, "2.5");
                                ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
                              },
                              [&](ui::HWND d) {
                                EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21099), ui::BM_GETCHECK, 0, 0),
                                          ui::BST_CHECKED);
                              }},
                             ui::IDOK),
            ui::IDOK);
  // 1800 mbar typed, stored as 180000 Pa.
  EXPECT_FLOAT_EQ(h->ownMinFlowPressure, 180000);
  // The 0.5 typed first was dropped by the reset and does not come back with OK.
  EXPECT_EQ(h->ownFlow, -1);
  EXPECT_EQ(h->calcMode, 0);
  EXPECT_EQ(h->heightMode, 1);
  EXPECT_FLOAT_EQ(h->givenHeight, 2.5f);
}

}  // namespace

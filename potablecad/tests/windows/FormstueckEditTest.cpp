/*
 * Edits a fitting through its dialog in four scripted steps, then checks the part and what a
 * second part reads from the same entity. The steps first tell a rounding difference from a real
 * change of the coefficient, then switch to a loss given as pressure. Each typed value is
 * evaluated when the focus leaves its field, so its effect is checked one step later.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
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

TEST_F(FormstueckRecords, DialogTakesAChangedCoefficientOnly) {
  initLanguage(0, "de");
  C1988Config saved = getC1988Config();
  // Unit 1 is mbar: the 500 Pa below are shown as 5, and the typed 7.5 comes back as 750 Pa.
  getC1988Config().pressureUnit = 1;
  auto part = makeFormstueck(handle_);
  part->initType();
  part->zeta.determined = 0.7;
  part->zeta.source = 0;
  part->pressureLoss = 500;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *part,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 21185), "0.7");
                                EXPECT_EQ(componentDlgText(d, 21189), "5");
                                EXPECT_EQ(componentDlgText(d, 30042), "mbar");
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21189)));
                                // 0.0005 away from the shown 0.7, which is too little to count as
                                // a change, so the reset button 21255 stays disabled.
                                componentDlgType(d, 21185, "0.7005");
                                ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                componentDlgType(d, 21185, "2");
                                ui::SetFocus(ui::GetDlgItem(d, ui::IDCANCEL));
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21255)));
                                // This click unlocks the loss field, which was disabled in the
                                // first step, and leads to lossFlags 1.
                                ui::Click(ui::GetDlgItem(d, 21188));
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21189)));
                                componentDlgType(d, 21189, "7.5");
                              }},
                             ui::IDOK),
            ui::IDOK);
  // The coefficient typed earlier is kept although the loss is now given as pressure.
  EXPECT_DOUBLE_EQ(part->zeta.user, 2);
  EXPECT_EQ(part->lossFlags, 1);
  EXPECT_FLOAT_EQ(part->pressureLoss, 750);
  auto read = makeFormstueck(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->zeta.user, 2);
  getC1988Config() = saved;
}

/*
 * Plays through the pump's edit dialog with a scripted host. runComponentEdit() opens the dialog,
 * runs the given steps in turn on the open window and closes it with the button named last. The
 * tests compare what the controls show with the pump's fields, then check what OK stores in the
 * pump and its drawing entity and what Cancel leaves alone.
 */
#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "Pumpe.h"
#include "PumpeTestSupport.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

// Asks for something other than componentDlgReadOnly(): the dialog disables the loss field that is
// not in use, but makes the head and flow fields read-only.
bool pumpeDlgEnabled(ui::HWND dialog, int id) {
  return ui::IsWindowEnabled(ui::GetDlgItem(dialog, id));
}
}  // namespace

TEST_F(PumpeRecords, DialogSwitchesTheLossKindAndStoresIt) {
  initLanguage(0, "de");
  // The configuration is global, so the test keeps a copy and writes it back at its end; otherwise
  // later tests would run with the changed pressure unit.
  C1988Config saved = getC1988Config();
  getC1988Config().pressureUnit = 1;  // mbar
  auto pump = makePumpe(handle_);
  // The fields show converted values: the head 12.345 is rounded to 12.35, the flow of 0.001 per
  // second becomes 3.6 per hour (times 3600), and the loss of 500 Pa becomes 5 mbar.
  pump->head = 12.345;
  pump->flow = 0.001;
  pump->pressureLoss = 500;
  pump->flags = Pumpe::kFixedPressureLoss;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *pump,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(ui::GetWindowText(d), componentDialogTitle(pump->getDisplayName()));
                                EXPECT_EQ(componentDlgText(d, 21112), "12.35");
                                EXPECT_EQ(componentDlgText(d, 21113), "3.6");
                                EXPECT_EQ(componentDlgText(d, 21189), "5");
                                EXPECT_EQ(componentDlgText(d, 30042), getPressureUnitText(-1));
                                // This box appears for circulation pumps, as the next test shows;
                                // here it stays hidden and both fields can be typed into.
                                EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, 21114)));
                                EXPECT_FALSE(componentDlgReadOnly(d, 21112));
                                EXPECT_FALSE(componentDlgReadOnly(d, 21113));
                                EXPECT_FALSE(pumpeDlgEnabled(d, 21185));
                                EXPECT_TRUE(pumpeDlgEnabled(d, 21189));
                                // Switches from the fixed loss to the zeta value. The next step
                                // checks the effect: 21185 opens and 21189 closes.
                                ui::Click(ui::GetDlgItem(d, 21184));
                              },
                              [&](ui::HWND d) {
                                EXPECT_TRUE(pumpeDlgEnabled(d, 21185));
                                EXPECT_FALSE(pumpeDlgEnabled(d, 21189));
                                componentDlgType(d, 21185, "2.5");
                                componentDlgType(d, 21112, "7");
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(pump->head, 7);
  EXPECT_DOUBLE_EQ(pump->zeta, 2.5);
  // Choosing the zeta value has cleared kFixedPressureLoss, the one flag that was set.
  EXPECT_EQ(pump->flags, 0);
  // A fresh pump on the same handle knows nothing of the edit, so the values it reads must have
  // been written to the entity by OK.
  auto read = makePumpe(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->head, 7);
  EXPECT_DOUBLE_EQ(read->zeta, 2.5);
  EXPECT_EQ(read->flags, 0);

  // Back to the pressure loss, then Cancel: the pump stays as it was.
  EXPECT_EQ(runComponentEdit(host, *pump, {[&](ui::HWND d) {
                               // Both the switch back to the fixed loss and the typed 9 must be
                               // lost on Cancel, so the head stays 7 and the flags stay 0.
                               ui::Click(ui::GetDlgItem(d, 21188));
                               componentDlgType(d, 21112, "9");
                             }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  EXPECT_DOUBLE_EQ(pump->head, 7);
  EXPECT_EQ(pump->flags, 0);
  getC1988Config() = saved;
}

TEST_F(PumpeRecords, DialogOfACirculationPumpEntersTheHeadWhenUnticked) {
  initLanguage(0, "de");
  auto pump = makePumpe(handle_);
  // The medium makes this a circulation pump, which brings up the box 21114.
  pump->medium = kTwZirkulation;
  pump->head = 2.5;
  pump->pressureLoss = 300;
  // kHeadEntered is the reverse of the box: while the flag is missing the box is ticked, and once
  // it is set the box opens unticked.
  pump->flags = Pumpe::kFixedPressureLoss;
  ui::ScriptedHost host;
  // Ticked, the head field cannot be typed into and the head is not taken.
  EXPECT_EQ(runComponentEdit(host, *pump, {[&](ui::HWND d) {
                               EXPECT_TRUE(ui::IsWindowVisible(ui::GetDlgItem(d, 21114)));
                               EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21114), ui::BM_GETCHECK, 0, 0),
                                         ui::BST_CHECKED);
                               EXPECT_TRUE(componentDlgReadOnly(d, 21112));
                               EXPECT_TRUE(componentDlgReadOnly(d, 21113));
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(pump->head, 2.5);
  EXPECT_EQ(pump->flags, Pumpe::kFixedPressureLoss);

  EXPECT_EQ(runComponentEdit(host, *pump,
                             {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 21114)); },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(componentDlgReadOnly(d, 21112));
                                // Unticking frees the head alone; the flow stays read-only.
                                EXPECT_TRUE(componentDlgReadOnly(d, 21113));
                                componentDlgType(d, 21112, "4.25");
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(pump->head, 4.25);
  // kHeadEntered is added beside the loss flag, so the way the head is set and the kind of loss
  // are independent of each other.
  EXPECT_EQ(pump->flags, Pumpe::kFixedPressureLoss | Pumpe::kHeadEntered);
  EXPECT_FLOAT_EQ(static_cast<float>(pump->pressureLoss), 300);

  // Opened again, the box shows the entered head unticked.
  EXPECT_EQ(runComponentEdit(host, *pump, {[&](ui::HWND d) {
                               EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21114), ui::BM_GETCHECK, 0, 0), 0);
                               EXPECT_FALSE(componentDlgReadOnly(d, 21112));
                               EXPECT_EQ(componentDlgText(d, 21112), "4.25");
                             }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
}

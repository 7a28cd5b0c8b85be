/*
 * Runs the edit dialog of a meter against a scripted host and follows one change from the screen
 * to the stored record. The test sets the pressure unit, presets a meter, checks what the dialog
 * shows, picks another size and types a new pressure loss. The results are then checked on the
 * edited object and on a second one read back from the database.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "Zaehler.h"
#include "ZaehlerTestSupport.h"

#include <gtest/gtest.h>

TEST_F(ComponentRecords, ZaehlerRecordsAndDialog) {
  initLanguage(0, "de");
  C1988Config saved = getC1988Config();
  getC1988Config().pressureUnit = 1;  // mbar
  auto meter = makeZaehler(kTwZaehler, handle_);
  meter->applyStammdaten(nullptr);
  meter->maxPressureLoss = 60000;
  meter->sizeFlow = static_cast<float>(5 / 3600.0);
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *meter, {[&](ui::HWND d) {
                               ui::HWND list = ui::GetDlgItem(d, 21256);
                               EXPECT_EQ(ui::SendMessage(list, ui::LB_GETCOUNT), 13);
                               EXPECT_EQ(ui::SendMessage(list, ui::LB_GETCURSEL), 3);
                               // With mbar set, the stored 60000 is divided by 100 for display,
                               // and the typed 500 comes back as 50000.
                               EXPECT_EQ(componentDlgText(d, 21189), "600");
                               EXPECT_EQ(componentDlgText(d, 209), "");
                               EXPECT_NE(ui::SendMessage(ui::GetDlgItem(d, 21142), ui::BM_GETCHECK),
                                         ui::BST_CHECKED);
                               ui::SendMessage(list, ui::LB_SETCURSEL, 6);
                               // LB_SETCURSEL raises no LBN_SELCHANGE by itself, so the
                               // notification is sent by hand.
                               ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(21256, ui::LBN_SELCHANGE),
                                               reinterpret_cast<ui::LPARAM>(list));
                               componentDlgType(d, 21189, "500");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(meter->sizeFixed, 1);
  EXPECT_NEAR(perHour(meter->sizeFlow), 20, 1e-4);
  EXPECT_FLOAT_EQ(meter->maxPressureLoss, 50000);
  // A fresh object proves that the values were written, not just changed in memory.
  auto read = makeZaehler(kTwZaehler, handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->sizeFixed, 1);
  EXPECT_FLOAT_EQ(read->maxPressureLoss, 50000);
  EXPECT_NEAR(perHour(read->sizeFlow), 20, 1e-4);
  // The configuration is global; failed EXPECT checks do not return, so it is still restored.
  getC1988Config() = saved;
}

/*
 * Takes one expansion vessel through master data, its dialog and its stored records. The order of
 * the steps is the point of the test: master values apply while the entity has no records, OK in
 * the dialog stores the vessel, and further objects on the same handle then find those records.
 * After that the stored values win over the master data.
 */
#include "Ausdehnungsgefaess.h"
#include "AusdehnungsgefaessDlg.h"
#include "AusdehnungsgefaessTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Wassererwaermer.h"
#include "WaterProperties.h"

#include <gtest/gtest.h>

TEST_F(ComponentRecords, GefaessRecordsMasterDataAndDialog) {
  initLanguage(0, "de");
  auto vessel = makeGefaess(handle_);
  BauteilStammdatensatz record;
  record.addAttribute("#ZTA", "0.7");
  record.addAttribute("#HER", "Hersteller G");
  // Without stored records the master values apply.
  EXPECT_EQ(vessel->applyStammdaten(&record), 1);
  EXPECT_DOUBLE_EQ(vessel->zeta, 0.7);
  EXPECT_EQ(vessel->systemKey, "Hersteller G");
  vessel->responsePressure = 8;
  vessel->pressure = 4;
  vessel->storageVolume = 300;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *vessel,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(componentDlgText(d, 8528), "8");
                                // The vessel still sizes itself, so the volume list is filled but
                                // locked, and the result text speaks of a minimum volume.
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 8575)));
                                EXPECT_EQ(componentDlgText(d, 209),
                                          "Ergebnis: Mindest-Nennvolumen des Ausdehnungsgefäßes.");
                                ui::HWND list = ui::GetDlgItem(d, 8575);
                                EXPECT_EQ(ui::SendMessage(list, ui::CB_GETCOUNT), 21);
                                ui::SendMessage(list, ui::CB_SETCURSEL, 12);  // 300 l
                                // Setting the selection by message sends the parent no
                                // notification, so the test sends the one a user's choice would
                                // cause.
                                ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(8575, ui::CBN_SELCHANGE),
                                                reinterpret_cast<ui::LPARAM>(list));
                              },
                              [&](ui::HWND d) {
                                // The choice has ended automatic sizing: the list is unlocked and
                                // the result text now speaks of the selected volume.
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 8575)));
                                EXPECT_EQ(componentDlgText(d, 8575), "300");
                                EXPECT_EQ(componentDlgText(d, 209).rfind("Das ausgewählte Nennvolumen", 0),
                                          0u);
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(vessel->automatic, 0);
  EXPECT_DOUBLE_EQ(vessel->nominalVolume, 300);
  // A new object on the same handle shows that the values come from the drawing's records and not
  // from the edited object.
  auto read = makeGefaess(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_DOUBLE_EQ(read->nominalVolume, 300);
  EXPECT_DOUBLE_EQ(read->responsePressure, 8);
  EXPECT_DOUBLE_EQ(read->zeta, 0.7);
  EXPECT_EQ(read->automatic, 0);

  // With stored records the master zeta no longer applies.
  auto again = makeGefaess(handle_);
  record.addAttribute("#ZTA", "0.9");
  // No explicit read comes first: applyStammdaten itself finds the records, as the volume of 300
  // shows.
  again->applyStammdaten(&record);
  EXPECT_DOUBLE_EQ(again->zeta, 0.7);
  EXPECT_DOUBLE_EQ(again->nominalVolume, 300);
}

/*
 * Drives the edit dialog of the Venturi component through a scripted host and checks which of its
 * two coefficients can be edited, what reaches the component and what can be read back from its
 * entity. A run hands its steps and a closing button to runComponentEdit(), whose result must be
 * that button's id. The first test has both coefficients open; the second uses a master data entry
 * keyed by size, which locks the passage coefficient.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "CalcRecords.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "VenturiDuese.h"
#include "VenturiDueseTestSupport.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

TEST_F(ComponentRecords, VenturiDialogTakesBothCoefficientsOfANozzle) {
  initLanguage(0, "de");
  auto divider = makeVenturi(handle_);
  divider->applyStammdaten(nullptr);
  ASSERT_TRUE(divider->hasManufacturerData(0));
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *divider, {[&](ui::HWND d) {
                               EXPECT_EQ(ui::GetWindowText(d),
                                         componentDialogTitle(divider->getDisplayName()));
                               EXPECT_EQ(componentDlgText(d, 30120), "Venturidüse");
                               EXPECT_EQ(componentDlgText(d, 21221), "1.3");
                               EXPECT_EQ(componentDlgText(d, 21097), "5");
                               EXPECT_FALSE(componentDlgReadOnly(d, 21097));
                               componentDlgType(d, 21221, "2.5");
                               componentDlgType(d, 21097, "6.75");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_FLOAT_EQ(divider->zetaAbzweig, 2.5f);
  EXPECT_FLOAT_EQ(divider->zetaDurchgang, 6.75f);
  // A second component on the same handle proves that OK wrote the values to the entity and not
  // just to the object in memory.
  auto read = makeVenturi(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_FLOAT_EQ(read->zetaAbzweig, 2.5f);
  EXPECT_FLOAT_EQ(read->zetaDurchgang, 6.75f);

  // A coefficient above 100 keeps the dialog open; Cancel leaves the divider as it was.
  os::RecordingMessageBoxHost boxes;
  EXPECT_EQ(runComponentEdit(host, *divider,
                             {[&](ui::HWND d) {
                                componentDlgType(d, 21221, "150");
                                // The step presses OK itself so that the refusal can be observed;
                                // the button given to runComponentEdit() comes after the last step
                                // and closes the dialog.
                                ui::Click(ui::GetDlgItem(d, ui::IDOK));
                              },
                              [&](ui::HWND) { EXPECT_EQ(boxes.boxes.size(), 1u); }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  EXPECT_FLOAT_EQ(divider->zetaAbzweig, 2.5f);
}

TEST_F(ComponentRecords, VenturiDialogShowsTheEntryOfAFlowDivider) {
  initLanguage(0, "de");
  // The config is global, so a copy is kept and put back at the end; otherwise the mbar setting
  // would carry over into other tests.
  C1988Config saved = getC1988Config();
  getC1988Config().pressureUnit = 1;  // mbar
  auto divider = makeVenturi(handle_);
  BauteilStammdatensatz record;
  // Both entries have the form size:value. With dn 20 the dialog finds 4.5 and 50, shown with two
  // decimals and with one.
  record.addAttribute("#KVD", "20:4.5");
  record.addAttribute("#POD", "20:50");
  divider->applyStammdaten(&record);
  ASSERT_FALSE(divider->hasManufacturerData(0));
  ASSERT_TRUE(divider->hasManufacturerData(2));
  divider->dimension.dn = 20;
  divider->calcRecord = std::make_unique<BerechnungsWerte>();
  // The passage field is read-only here, so the 9 typed below must be dropped and this earlier
  // value is expected after OK.
  const float passage = divider->zetaDurchgang;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *divider, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, 21098), "4.50");
                               EXPECT_EQ(componentDlgText(d, 21099), "50.0");
                               EXPECT_EQ(componentDlgText(d, 30042), "mbar");
                               EXPECT_TRUE(componentDlgReadOnly(d, 21097));
                               componentDlgType(d, 21221, "1.5");
                               componentDlgType(d, 21097, "9");
                             }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_FLOAT_EQ(divider->zetaAbzweig, 1.5f);
  EXPECT_FLOAT_EQ(divider->zetaDurchgang, passage);

  // Without a size the entry is missing: both show 0.
  divider->dimension.dn = 0;
  EXPECT_EQ(runComponentEdit(host, *divider, {[&](ui::HWND d) {
                               EXPECT_EQ(componentDlgText(d, 21098), "0.00");
                               EXPECT_EQ(componentDlgText(d, 21099), "0.0");
                             }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  getC1988Config() = saved;
}

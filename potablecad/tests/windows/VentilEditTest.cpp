/*
 * Edits a valve through its dialog and checks that the chosen loss mode decides which inputs are
 * open and what is stored in the valve and its drawing entity. The test starts in table mode,
 * switches to a given pressure loss, confirms, reads the entity back and finally cancels a second
 * edit. The helpers read the state of the dialog's fields and list directly from the windows.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentPattern.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Ventil.h"
#include "VentilTestSupport.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

#include <gtest/gtest.h>

namespace {

class VentilRecords : public ComponentRecords {};

bool ventilDlgReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

// The index must name an existing line, because the buffer is sized by the length the list reports
// for it.
std::string ventilDlgListLine(ui::HWND dialog, int index) {
  ui::HWND list = ui::GetDlgItem(dialog, 21110);
  std::string text(static_cast<size_t>(ui::SendMessage(list, ui::LB_GETTEXTLEN, index)), '\0');
  ui::SendMessage(list, ui::LB_GETTEXT, index, reinterpret_cast<ui::LPARAM>(text.data()));
  return text;
}

}  // namespace

TEST_F(VentilRecords, DialogShowsTableAndStoresTheChosenMode) {
  initLanguage(0, "de");
  // The pressure unit belongs to the shared configuration, so a copy is kept and put back at the
  // end for later tests.
  C1988Config saved = getC1988Config();
  getC1988Config().pressureUnit = 1;  // mbar
  auto valve = makeVentil(handle_);
  fillVentilTable(*valve);
  // Shows up as the third column of the second line, while the first line has none.
  valve->tableThirdValues[1] = 3;
  valve->lossMode = Ventil::kZetaFromTable;
  ui::ScriptedHost host;
  EXPECT_EQ(runComponentEdit(host, *valve,
                             {[&](ui::HWND d) {
                                EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(d, 21110), ui::LB_GETCOUNT), 3);
                                // Without a captured network the first entry is the valve's.
                                EXPECT_EQ(ventilDlgListLine(d, 0), "DN 15\t 4.00 <");
                                EXPECT_EQ(ventilDlgListLine(d, 1), "DN 20\t 3.00\t3");
                                EXPECT_EQ(componentDlgText(d, 21185), "4");
                                EXPECT_EQ(componentDlgText(d, 21188), "Druckverlust");
                                EXPECT_TRUE(ventilDlgReadOnly(d, 21185));
                                EXPECT_TRUE(ventilDlgReadOnly(d, 21189));
                                EXPECT_TRUE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21110)));
                                // Switching to a given pressure loss opens field 21189 and in
                                // return locks the zeta field and the table.
                                ui::Click(ui::GetDlgItem(d, 21188));
                              },
                              [&](ui::HWND d) {
                                EXPECT_FALSE(ventilDlgReadOnly(d, 21189));
                                EXPECT_TRUE(ventilDlgReadOnly(d, 21185));
                                EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(d, 21110)));
                                componentDlgType(d, 21189, "7.5");
                              }},
                             ui::IDOK),
            ui::IDOK);
  EXPECT_EQ(valve->lossMode, Ventil::kGivenPressureLoss);
  // The entry is in mbar but the valve stores Pa: 7.5 * 100 = 750.
  EXPECT_FLOAT_EQ(valve->pressureLoss, 750);
  EXPECT_FLOAT_EQ(valve->zeta, 0);
  // Reading into a fresh valve shows that mode and pressure loss were stored with the entity.
  auto read = makeVentil(handle_);
  EXPECT_EQ(read->readFromEntity(&db, {2}), 0);
  EXPECT_EQ(read->lossMode, Ventil::kGivenPressureLoss);
  EXPECT_FLOAT_EQ(read->pressureLoss, 750);

  // Cancel keeps the valve as it was.
  EXPECT_EQ(runComponentEdit(host, *valve, {[&](ui::HWND d) { ui::Click(ui::GetDlgItem(d, 21184)); }},
                             ui::IDCANCEL),
            ui::IDCANCEL);
  EXPECT_EQ(valve->lossMode, Ventil::kGivenPressureLoss);
  getC1988Config() = saved;
}

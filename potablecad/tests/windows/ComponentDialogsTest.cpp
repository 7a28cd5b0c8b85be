/*
 * Opens the dialog of every class in the type-code table, and of the pipe, through `edit` and
 * compares the window's run-time class with the expected one. The script is queued before the call
 * because `edit` is modal and comes back only after the queued step has clicked Cancel. Two
 * smaller tests cover how a display name is folded into a one-line title and in which direction
 * the pressure unit passes between the configuration and a dialog.
 */
#include "AbschlussDlg.h"
#include "AbsperrVentilDlg.h"
#include "AusdehnungsgefaessDlg.h"
#include "BauteilTypen.h"
#include "ComponentDialogTestSupport.h"
#include "ComponentDialogs.h"
#include "Config1988.h"
#include "DoseDlg.h"
#include "DruckmindererDlg.h"
#include "FilterDlg.h"
#include "FormstueckDlg.h"
#include "HausanschlussDlg.h"
#include "HydrantDlg.h"
#include "MischerDlg.h"
#include "PumpeDlg.h"
#include "Rohr.h"
#include "RohrDlg.h"
#include "RueckflussverhindererDlg.h"
#include "StrangausgangDlg.h"
#include "StrangeingangDlg.h"
#include "StrangventilDlg.h"
#include "TStueckDlg.h"
#include "VentilDlg.h"
#include "VenturiDueseDlg.h"
#include "VerbraucherDlg.h"
#include "VerteilerDlg.h"
#include "WassererwaermerDlg.h"
#include "ZaehlerDlg.h"
#include "os/DebugOutput.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <typeindex>

namespace {

// The module's windows give every class of the type-code table, and the pipe, its own dialog behind
// `edit`.
TEST_F(ComponentRecords, EveryComponentClassEditsInItsOwnDialog) {
  initLanguage(0, "de");
  // Not one to one: kTwZaehler, kTwEnthaertung and kTwDosierung share CZaehlerDlg. The pipe has no
  // entry and is compared apart from the map, so a new type code needs a line here.
  const std::map<int32_t, std::type_index> dialogs = {
      {kTwHausanschluss, typeid(CHausanschlussDlg)},
      {kTwDruckminderer, typeid(CDruckmindererDlg)},
      {kTwVentil, typeid(CVentilDlg)},
      {kTwStrangventil, typeid(CZStrangventilDlg)},
      {kTwPumpe, typeid(CPumpeDlg)},
      {kTwFormstueck, typeid(CFormstueckDlg)},
      {kTwTstueck, typeid(CTStueckDlg)},
      {kTwVerteiler, typeid(CVerteilerDlg)},
      {kTwVerbraucher, typeid(CVerbraucherDlg)},
      {kTwStrangeingang, typeid(CStrangeingangDlg)},
      {kTwStrangausgang, typeid(CStrangausgangDlg)},
      {kTwWassererwaermer, typeid(CWassererwaermerDlg)},
      {kTwAbschluss, typeid(CAbschlussDlg)},
      {kTwZaehler, typeid(CZaehlerDlg)},
      {kTwDose, typeid(CDoseDlg)},
      {kTwFilter, typeid(CFilterDlg)},
      {kTwEnthaertung, typeid(CZaehlerDlg)},
      {kTwDosierung, typeid(CZaehlerDlg)},
      {kTwMischer, typeid(CMischerDlg)},
      {kTwHydrant, typeid(CHydrantDlg)},
      {kTwSystemTrenner, typeid(CSystemTrennerDlg)},
      {kTwRueckflussverhinderer, typeid(CRueckflussverhindererDlg)},
      {kTwAbsperrventil, typeid(CAbsperrVentilDlg)},
      {kTwAusdehnungsgefaess, typeid(CAusdehnungsgefaessDlg)},
      {kTwVenturiDuese, typeid(CVenturiDueseDlg)},
  };
  std::vector<std::unique_ptr<mvkNetBauteil>> parts;
  for (const BauteilTypEintrag& entry : getBauteilTypTabelle())
    parts.push_back(createBauteil(entry.typeCode, "Bauteil", "1988", "", handle_, nullptr));
  parts.push_back(std::make_unique<Rohr>("Rohr", "1988", "", handle_, nullptr));
  for (const std::unique_ptr<mvkNetBauteil>& part : parts) {
    ASSERT_TRUE(part);
    const int32_t code = part->getType();
    // Stops at a code without an entry, because dialogs.at(code) further down would throw on it.
    ASSERT_TRUE(dialogs.count(code) || code == kTwRohr) << code;
    ui::ScriptedHost host;
    // No dialog has the type void, so the comparison also fails when the step never ran or the
    // handle had no window object.
    std::type_index shown = typeid(void);
    host.Then([&shown](ui::HWND modal) {
      // typeid of the dereferenced pointer gives the class of the object itself, not CWnd.
      if (ui::CWnd* dialog = ui::CWnd::FromHandlePermanent(modal)) shown = typeid(*dialog);
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    // Built anew for each part, so a "no window" message is reported with the part whose dialog
    // caused it.
    os::DebugOutputCapture debug;
    EXPECT_EQ(part->edit(nullptr), ui::IDCANCEL) << code;
    EXPECT_EQ(shown, code == kTwRohr ? std::type_index(typeid(CRohrDlg)) : dialogs.at(code)) << code;
    EXPECT_EQ(debug.text().find("no window"), std::string::npos) << debug.text();
  }
}

// "\r\n" gives one space, not two, and a lone "\n" or "\r" gives one as well.
TEST(ComponentDialogs, TitleOfADisplayNameOverLines) {
  EXPECT_EQ(componentDialogTitle("Dose\r\nDN 20\nx\ry"), "Dose DN 20 x y");
}

TEST(ComponentDialogs, PressureUnitIntoADialogWhenItLoads) {
  // The configuration is global; the copy is written back at the end so that later tests see the
  // old method and unit.
  const C1988Config saved = getC1988Config();
  getC1988Config().method = C1988Config::kSvgw;
  getC1988Config().pressureUnit = 4;
  ui::CWnd dialog;
  ASSERT_TRUE(dialog.CreateEx(0, "Frame", "Dialog", ui::WS_OVERLAPPED, ui::RECT{0, 0, 300, 200}, nullptr, 0));
  ASSERT_NE(ui::CreateWindowEx(0, "Edit", "alt", ui::WS_CHILD, 5, 5, 80, 20, dialog.m_hWnd, 30042), nullptr);
  ui::CDataExchange saving(&dialog, ui::TRUE);
  // In the saving direction (TRUE) the field is left alone, so "alt" stays; only loading (FALSE)
  // writes the unit text.
  DDX_PressureUnitText(&saving, 30042);
  EXPECT_EQ(dialog.GetDlgItemText(30042), "alt");
  ui::CDataExchange loading(&dialog, ui::FALSE);
  DDX_PressureUnitText(&loading, 30042);
  EXPECT_EQ(dialog.GetDlgItemText(30042), "kPa");
  dialog.DestroyWindow();
  getC1988Config() = saved;
}

}  // namespace

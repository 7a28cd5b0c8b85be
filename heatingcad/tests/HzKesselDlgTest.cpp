/*
 * Opens the boiler's edit dialog on a scripted host and checks the values in both directions. The
 * script reads what the dialog shows, enters new values and presses OK while boiler.edit is still
 * running, so the expectations stand after that call. At the end the edited boiler is stored and
 * read back into a second one.
 */
#include "HzComponentTestSupport.h"
#include "HzDialogTestSupport.h"
#include "HzKessel.h"
#include "HzKesselDlg.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

bool hzBoilerEditReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

TEST_F(HzComponentDialog, TheBoilerDialogStoresKelvinAndTheResistanceMode) {
  heating::Kessel boiler("Kessel\r\nEG", "", "", "", hzPipeList({}, "INSERT"));
  boiler.initValues();
  // 353.156 K less 273.15 is 80.006 °C, which the dialog shows with two decimals as 80.01.
  boiler.supplyTemperature = 353.156;
  boiler.returnTemperature = 333.15;
  boiler.zeta = 2.5;
  boiler.comment = "Heizzentrale";
  ui::ScriptedHost host;
  std::string title, supplyShown, commentShown;
  // Each flag starts at the opposite of its expected value, so a script step that does not run
  // fails the test.
  bool zetaReadOnly = true, lossReadOnly = false, zetaAfter = false, lossAfter = true;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    supplyShown = ui::GetWindowText(ui::GetDlgItem(modal, CKesselDlg::kSupply));
    commentShown = ui::GetWindowText(ui::GetDlgItem(modal, CKesselDlg::kComment));
    zetaReadOnly = hzBoilerEditReadOnly(modal, CKesselDlg::kZeta);
    lossReadOnly = hzBoilerEditReadOnly(modal, CKesselDlg::kPressureLoss);
    ui::SetWindowText(ui::GetDlgItem(modal, CKesselDlg::kSupply), "70");
    ui::Click(ui::GetDlgItem(modal, CKesselDlg::kModePressureLoss));
    ui::PumpMessages();
    zetaAfter = hzBoilerEditReadOnly(modal, CKesselDlg::kZeta);
    lossAfter = hzBoilerEditReadOnly(modal, CKesselDlg::kPressureLoss);
    ui::SetWindowText(ui::GetDlgItem(modal, CKesselDlg::kPressureLoss), "1200");
    ui::SetWindowText(ui::GetDlgItem(modal, CKesselDlg::kComment), "Kessel Süd");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(boiler.edit(nullptr), ui::IDOK);
  // The line break in the boiler's first text becomes one blank in the title.
  EXPECT_EQ(title, "Kessel EG");
  EXPECT_EQ(std::stod(supplyShown), 80.01);
  EXPECT_EQ(commentShown, "Heizzentrale");
  EXPECT_FALSE(zetaReadOnly);
  EXPECT_TRUE(lossReadOnly);
  EXPECT_TRUE(zetaAfter);
  EXPECT_FALSE(lossAfter);
  // The entered 70 °C comes back as 343.15 K narrowed to float, so the exact comparison needs the
  // same cast.
  EXPECT_EQ(boiler.supplyTemperature, static_cast<double>(static_cast<float>(343.15)));
  EXPECT_EQ(boiler.pressureLossGiven, 1);
  EXPECT_EQ(boiler.pressureLoss, 1200.0);
  EXPECT_EQ(boiler.comment, "Kessel Süd");
  heating::Kessel again("Kessel", "", "", "", hzPipeList(hzStoredBlock(boiler), "INSERT"));
  ASSERT_TRUE(again.readXData());
  EXPECT_EQ(again.comment, "Kessel Süd");
  EXPECT_EQ(again.pressureLoss, 1200.0);
}

}  // namespace

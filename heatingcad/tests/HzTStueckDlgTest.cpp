// The coefficient dialogs of the tee and the cross tee as a user meets them.
#include "HzDialogTestSupport.h"
#include "HzNetworkTestSupport.h"
#include "HzTStueckDlg.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

namespace {

// Reads the style of the live control, so it gives a meaningful answer only inside a scripted
// step, while the dialog is open.
bool hzZetaReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

// Both steps are queued before edit() runs. The first enters a value out of range and presses OK;
// the second finds the dialog still open, enters a valid one and closes it.
TEST_F(HzComponentDialog, ACounterDividingTeeTakesOnlyItsCoefficientAndChecksTheRange) {
  heating::TStueck tee("T-Stück\r\nDN 20", "", "", "", hzPipeList({}, "INSERT"));
  tee.initValues();
  tee.applyStammdaten(nullptr);
  tee.flowCase = 1;
  // The order of these ids is the order of the flags compared below: index 4, the counter-dividing
  // field, is the one expected to be editable for flow case 1.
  const int ids[] = {CTStueckDlg::kBranchDividing,  CTStueckDlg::kBranchCombining,
                     CTStueckDlg::kThroughDividing, CTStueckDlg::kThroughCombining,
                     CTStueckDlg::kCounterDividing, CTStueckDlg::kCounterCombining};
  std::vector<bool> readOnly;
  std::string title;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    title = ui::GetWindowText(modal);
    for (int id : ids) readOnly.push_back(hzZetaReadOnly(modal, id));
    // A decimal comma is accepted here, while the cross test below types a decimal point.
    ui::SetWindowText(ui::GetDlgItem(modal, CTStueckDlg::kCounterDividing), "1000,5");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CTStueckDlg::kCounterDividing), "4,5");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(tee.edit(nullptr), ui::IDOK);
  // The line break in the name becomes a single space in the title.
  EXPECT_EQ(title, "T-Stück DN 20");
  EXPECT_EQ(readOnly, (std::vector<bool>{true, true, true, true, false, true}));
  EXPECT_EQ(boxes_.boxes.size(), 1u);  // 1000.5 refused, the dialog stayed open
  EXPECT_EQ(tee.zetaCounterDividing, 4.5);
  EXPECT_EQ(tee.zetaBranchDividing, 1.5);
  std::vector<uint8_t> block;
  ASSERT_TRUE(heating::hzReadStoredBlock(tee.getXData(), block));
  // Six coefficients of eight bytes each.
  EXPECT_EQ(block.size(), 48u);
}

TEST_F(HzComponentDialog, ADividingCrossLeavesTheCombiningValuesReadOnly) {
  heating::TStueckKreuz cross("Kreuz", "", "", "", hzPipeList({}, "INSERT"));
  cross.initValues();
  cross.applyStammdaten(nullptr);
  cross.flowCase = 0;
  // Both flags start opposite to the expected result, so the test fails if the scripted step never
  // runs.
  bool combiningReadOnly = false, dividingReadOnly = true;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    combiningReadOnly = hzZetaReadOnly(modal, CTStueckDlg::kBranchCombining) &&
                        hzZetaReadOnly(modal, CTStueckDlg::kThroughCombining);
    dividingReadOnly = hzZetaReadOnly(modal, CTStueckDlg::kThroughDividing);
    ui::SetWindowText(ui::GetDlgItem(modal, CTStueckDlg::kThroughDividing), "0.75");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(cross.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(combiningReadOnly);
  EXPECT_FALSE(dividingReadOnly);
  EXPECT_EQ(cross.zetaThroughDividing, 0.75);
  std::vector<uint8_t> block;
  ASSERT_TRUE(heating::hzReadStoredBlock(cross.getXData(), block));
  // A cross stores four doubles, not the tee's six.
  EXPECT_EQ(block.size(), 32u);
}

}  // namespace

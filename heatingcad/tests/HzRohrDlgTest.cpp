/*
 * Drives the edit dialogs of a pipe and of a fitting from code and checks what they leave in the
 * objects. A test queues its steps with Then before it calls edit(), and each step gets the open
 * dialog and ends by clicking a button. The results are read from the edited object and, where
 * storing matters, from a second object built from the first one's extended data.
 */
#include "HzDialogTestSupport.h"
#include "HzFormstueck.h"
#include "HzFormstueckDlg.h"
#include "HzNetworkTestSupport.h"
#include "HzRohrDlg.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

TEST_F(HzComponentDialog, RefusesAZeroLengthAndAHeightAboveTheLength) {
  HzTestRohr pipe(HzPipeHeader{0, 0, 0, 2, 2, ""}.bytes(26));
  pipe.readXData();
  ui::ScriptedHost host;
  bool focusOnLength = false;
  // OK with length 0 has to keep the dialog open: the next step works on it and finds the focus in
  // the length field.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  host.Then([&](ui::HWND modal) {
    focusOnLength = ui::GetFocus() == ui::GetDlgItem(modal, CRohrDlg::kLength);
    ui::SetWindowText(ui::GetDlgItem(modal, CRohrDlg::kLength), "3");
    ui::SetWindowText(ui::GetDlgItem(modal, CRohrDlg::kHeight), "3.1");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  // Over a length of 3 a height of 3.1 is refused but 3.004 passes, so the check leaves room for a
  // small rounding difference.
  host.Then([&](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CRohrDlg::kHeight), "3.004");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(pipe.edit(nullptr), ui::IDOK);
  EXPECT_TRUE(focusOnLength);
  // One box for two refusals, and its text is about the height: the zero length is answered by the
  // focus alone.
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_NE(boxes_.boxes[0].text.find("Höhendifferenz"), std::string::npos);
  EXPECT_FLOAT_EQ(pipe.manualLength, 3.0f);
  EXPECT_FLOAT_EQ(pipe.manualHeight, 3.004f);
  EXPECT_EQ(pipe.lengthMode, 2);
  // Stored in the header of the block.
  HzTestRohr again([&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(pipe.getXData(), block);
    return block;
  }());
  ASSERT_TRUE(again.readXData());
  EXPECT_FLOAT_EQ(again.manualLength, 3.0f);
}

TEST_F(HzComponentDialog, ACalculatedNetworkShowsLengthsAndHeightsOnly) {
  setHzNetContainer(std::make_unique<mvkNetContainer>());
  HzTestRohr pipe(HzPipeHeader{4, 1, 0, 2, 2, ""}.bytes(26));
  pipe.readXData();
  mvkNetContainer& network = *getHzNetContainer();
  network.anlagen.push_back(new heating::mvkNetAnlage());
  heating::mvkNetTeilstrecke* segment = network.anlagen[0]->createTeilstrecke({&pipe});
  ASSERT_NE(segment, nullptr);
  std::vector<bool> enabled;
  ui::ScriptedHost host;
  // Runs once per edit() call, hence the clear(), and leaves by Cancel.
  auto look = [&](ui::HWND modal) {
    enabled.clear();
    for (int id : {1173, 1174, 1175, 1176, 1177, 1178, 1179, 1180})
      enabled.push_back(ui::IsWindowEnabled(ui::GetDlgItem(modal, id)));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  };
  host.Then(look);
  EXPECT_EQ(pipe.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(enabled, std::vector<bool>(8, true));
  // The override is all that changes between the two runs, and it turns all eight controls from
  // enabled to disabled.
  segment->pipeRecord.lengthOverride = 4.0f;  // the network's results
  host.Then(look);
  EXPECT_EQ(pipe.edit(nullptr), ui::IDCANCEL);
  EXPECT_EQ(enabled, std::vector<bool>(8, false));
  EXPECT_FLOAT_EQ(pipe.manualLength, 4.0f);
}

TEST_F(HzComponentDialog, TheFittingsLossCoefficientIsStoredOnOk) {
  // The line break in the name has to appear as a single space in the window title.
  heating::Formstueck fitting("Bogen\r\n90", "", "", "", hzPipeList({}));
  fitting.initValues();
  fitting.zetaValue = 0.5;
  ui::ScriptedHost host;
  std::string shown, title;
  host.Then([&](ui::HWND modal) {
    shown = ui::GetWindowText(ui::GetDlgItem(modal, CFormstueckDlg::kZeta));
    title = ui::GetWindowText(modal);
    ui::SetWindowText(ui::GetDlgItem(modal, CFormstueckDlg::kZeta), "1.7");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  EXPECT_EQ(fitting.edit(nullptr), ui::IDOK);
  EXPECT_EQ(title, "Bogen 90");
  // Compares three characters, which leaves the number of decimals open.
  EXPECT_EQ(shown.substr(0, 3), "0.5");
  EXPECT_DOUBLE_EQ(fitting.zetaValue, 1.7);
  heating::Formstueck again("Bogen", "", "", "", [&] {
    std::vector<uint8_t> block;
    heating::hzReadStoredBlock(fitting.getXData(), block);
    return hzPipeList(block);
  }());
  ASSERT_TRUE(again.readXData());
  EXPECT_DOUBLE_EQ(again.zetaValue, 1.7);
}

}  // namespace

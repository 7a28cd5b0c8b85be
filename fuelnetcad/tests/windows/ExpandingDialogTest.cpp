/*
 * Runs the component and configuration dialogs on a new drawing and checks how their sections
 * open, close, resize the dialog and remember their state. A test queues its step with host_.Then,
 * and DoModal runs it while the dialog is open; the step finishes by sending IDOK or IDCANCEL.
 * Open and closed states pass from one dialog to the next through the drawing's EXPAND_ variables,
 * or through WHAT_TO_EXPAND when the pin is off. The remembered window position and the monitor
 * list outlast a dialog, so TearDown resets both.
 */
#include "../GasTestDrawing.h"
#include "ExpandingDialog.h"
#include "GasDialogUtils.h"
#include "GasKonfigExDialog.h"

#include "MarvekLib.h"
#include "gfx/Objects.h"
#include "ui/Host.h"
#include "ui/Paint.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace fuelnet {
namespace {

// The dialogs on a new drawing, their templates from the language module.
class ExpandingDialogs : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    // The language is fixed to German because the tests compare window texts such as
    // Konfiguration.
    forgetCurrentLanguage();
    initLanguage(0, "de");
  }
  void TearDown() override {
    CExpandingDialog::rememberedRect() = {-1, -1, 0, 0};
    ui::SetMonitors({});
    GasTestDrawing::TearDown();
  }
  // Both variable sets get the value, so it holds whichever of them the dialog reads.
  void setPin(int pin) {
    vars_.addInt("EXDIALOG_PIN", &pin, kVarsConfig);
    ASSERT_TRUE(vars_.setInt("EXDIALOG_PIN", &pin, kVarsConfig));
    vars_.addInt("EXDIALOG_PIN", &pin, kVarsDrawing);
    ASSERT_TRUE(vars_.setInt("EXDIALOG_PIN", &pin, kVarsDrawing));
  }
  int stored(const char* key) {
    // -1 is neither closed (0) nor open (1), so a key that getInt leaves alone fails the
    // comparison.
    int value = -1;
    vars_.getInt(key, &value, kVarsDrawing);
    return value;
  }
  static ui::RECT windowRect(ui::HWND hwnd) {
    ui::RECT r;
    ui::GetWindowRect(hwnd, r);
    return r;
  }
  // Runs the component dialog with the calculation and material pages; step acts while it is open.
  void runComponentDialog(std::function<void(mvkBauteilExDialog&, ui::HWND)> step, bool ok = true) {
    mvkBauteilExDialog dialog;
    // The sections take the pages in order: 0 calculation, 1 none, 2 material. Section 1 serves
    // the tests of a section without page.
    dialog.setPages(&calculation_, nullptr, &material_);
    host_.Then([&](ui::HWND d) {
      step(dialog, d);
      ui::SendMessage(d, ui::WM_COMMAND, ok ? ui::IDOK : ui::IDCANCEL, 0);
    });
    dialog.DoModal();
  }

  ui::ScriptedHost host_;
  // The pages are members so that they outlive the dialogs and can be shown by a second one.
  mvkBauteilSubDialog calculation_{30016, nullptr};
  mvkBauteilSubDialog material_{30022, nullptr};
};

// The first dialog shows closed sections but has already stored 1 for the calculation, so the
// second dialog opens that section even though the first was cancelled.
TEST_F(ExpandingDialogs, ANewDrawingOpensClosedAndTheCalculationSectionNextTime) {
  runComponentDialog(
      [&](mvkBauteilExDialog& dialog, ui::HWND) {
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(dialog.getSection(i).isOpen()) << i;
        EXPECT_EQ(stored("EXPAND_BERECHNUNG"), 1);
        EXPECT_EQ(stored("EXPAND_ANSCHLUESSE"), 0);
        EXPECT_EQ(stored("EXPAND_MATERIAL"), 0);
        // A section without page cannot be opened.
        EXPECT_FALSE(dialog.getSection(1).IsWindowEnabled());
      },
      false);
  runComponentDialog([&](mvkBauteilExDialog& dialog, ui::HWND) {
    EXPECT_TRUE(dialog.getSection(0).isOpen());
    EXPECT_FALSE(dialog.getSection(2).isOpen());
    ASSERT_NE(calculation_.m_hWnd, nullptr);
    EXPECT_TRUE(ui::IsWindowVisible(calculation_.m_hWnd));
  });
  // Closing the dialog ends the page window; the page object stays.
  EXPECT_EQ(calculation_.m_hWnd, nullptr);
  EXPECT_EQ(stored("EXPAND_BERECHNUNG"), 1);
}

// All three keys start at 1. Section 1 has no page, so it stays shut and its key keeps the 1;
// section 2 is closed by message and its key ends at 0.
TEST_F(ExpandingDialogs, ASectionWithoutPageIsNeitherOpenedNorStored) {
  const int open = 1;
  for (const char* key : {"EXPAND_BERECHNUNG", "EXPAND_ANSCHLUESSE", "EXPAND_MATERIAL"})
    vars_.addInt(key, &open, kVarsDrawing);
  runComponentDialog([&](mvkBauteilExDialog& dialog, ui::HWND) {
    EXPECT_TRUE(dialog.getSection(0).isOpen());
    EXPECT_FALSE(dialog.getSection(1).isOpen());
    EXPECT_TRUE(dialog.getSection(2).isOpen());
    ui::SendMessage(dialog.getSection(2).m_hWnd, WM_ROLLDLG_CLOSE, 0, 0);
  });
  EXPECT_EQ(stored("EXPAND_BERECHNUNG"), 1);
  EXPECT_EQ(stored("EXPAND_ANSCHLUESSE"), 1);
  EXPECT_EQ(stored("EXPAND_MATERIAL"), 0);
}

// Section 0 opens although its key is 0, because WHAT_TO_EXPAND names it. Opening section 2 then
// shuts section 0, and after OK the stored name and both keys match the new state.
TEST_F(ExpandingDialogs, WithoutPinOpeningOneSectionClosesTheOthersAndIsRememberedAlone) {
  setPin(0);
  // Without pin the section the last OK named opens, whatever its key held.
  const int closed = 0;
  vars_.addInt("EXPAND_BERECHNUNG", &closed, kVarsDrawing);
  const std::string what = "EXPAND_BERECHNUNG";
  vars_.addString("WHAT_TO_EXPAND", &what, kVarsDrawing);
  runComponentDialog([&](mvkBauteilExDialog& dialog, ui::HWND d) {
    ASSERT_TRUE(dialog.getSection(0).isOpen());
    const ui::RECT before = windowRect(d);
    ui::SendMessage(dialog.getSection(2).m_hWnd, WM_ROLLDLG_OPEN, 0, 0);
    EXPECT_FALSE(dialog.getSection(0).isOpen());
    EXPECT_TRUE(dialog.getSection(2).isOpen());
    const ui::RECT after = windowRect(d);
    // One section shrinks and the other grows, so the dialog changes by the difference of their
    // extra heights.
    EXPECT_EQ(after.Height() - before.Height(),
              dialog.getSection(2).extraHeight - dialog.getSection(0).extraHeight);
  });
  std::string next;
  vars_.getString("WHAT_TO_EXPAND", &next, kVarsDrawing);
  EXPECT_EQ(next, "EXPAND_MATERIAL");
  EXPECT_EQ(stored("EXPAND_BERECHNUNG"), 0);
  EXPECT_EQ(stored("EXPAND_MATERIAL"), 1);
}

TEST_F(ExpandingDialogs, ASectionRollsOpenAndShutInOneStepMovingTheControlsBelow) {
  runComponentDialog(
      [&](mvkBauteilExDialog& dialog, ui::HWND d) {
        CRollDlgButton& section = dialog.getSection(0);
        const ui::RECT button = windowRect(section.m_hWnd);
        const ui::RECT below = windowRect(dialog.getSection(1).m_hWnd);
        ASSERT_TRUE(section.rollOpen());
        EXPECT_GT(section.extraHeight, 0);
        // The button grows by one pixel less than extraHeight, while the controls below move down
        // by all of it: an extraHeight of 100 makes the button 99 taller and moves section 1 by
        // 100.
        EXPECT_EQ(windowRect(section.m_hWnd).Height(), button.Height() + section.extraHeight - 1);
        EXPECT_EQ(windowRect(dialog.getSection(1).m_hWnd).top, below.top + section.extraHeight);
        ASSERT_TRUE(section.rollClose());
        EXPECT_EQ(windowRect(section.m_hWnd).Height(), button.Height());
        EXPECT_EQ(windowRect(dialog.getSection(1).m_hWnd).top, below.top);
        // Rolling shut also ends the page window, so a later opening has to create it anew.
        EXPECT_EQ(calculation_.m_hWnd, nullptr);
        (void)d;
      },
      false);
}

// PreTranslateMessage rewrites Return to Tab in the message itself, so the key acts as a move to
// the next control. In a multi-line edit Return must stay, as it starts a new line there.
TEST_F(ExpandingDialogs, ReturnMovesOnInAPageButNotInAMultiLineEdit) {
  const int open = 1;
  vars_.addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
  runComponentDialog(
      [&](mvkBauteilExDialog&, ui::HWND) {
        ASSERT_NE(calculation_.m_hWnd, nullptr);
        ui::HWND edit = ui::GetDlgItem(calculation_.m_hWnd, 21176);
        ui::SetFocus(edit);
        ui::MSG msg;
        msg.hwnd = edit;
        msg.message = ui::WM_KEYDOWN;
        msg.wParam = ui::VK_RETURN;
        calculation_.PreTranslateMessage(&msg);
        EXPECT_EQ(msg.wParam, ui::VK_TAB);
        ui::CWnd notes;
        ASSERT_TRUE(
            notes.Create("Edit", "", ui::WS_CHILD | ui::ES_MULTILINE, {0, 0, 50, 30}, &calculation_, 1099));
        ui::SetFocus(notes.m_hWnd);
        msg.hwnd = notes.m_hWnd;
        // Set again, because the first call changed it to Tab.
        msg.wParam = ui::VK_RETURN;
        calculation_.PreTranslateMessage(&msg);
        EXPECT_EQ(msg.wParam, ui::VK_RETURN);
        notes.DestroyWindow();
      },
      false);
}

// The dialog would start at 200 on a screen 300 high and run off the bottom, so it is centred
// vertically and keeps its left edge. At a height of 200, for example, the top becomes 150 - 100 =
// 50.
TEST_F(ExpandingDialogs, GrowingPastTheScreenBottomCentresVertically) {
  ui::SetMonitors({{0, 0, 1200, 300}});
  CExpandingDialog::rememberedRect() = {10, 200, 0, 0};
  const int open = 1;
  vars_.addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
  runComponentDialog(
      [&](mvkBauteilExDialog&, ui::HWND d) {
        const ui::RECT r = windowRect(d);
        ASSERT_LT(r.Height(), 300);
        EXPECT_EQ(r.top, 300 / 2 - r.Height() / 2);
        EXPECT_EQ(r.left, 10);
      },
      false);
}

// A null control is turned down and leaves the list unchanged, so just the section's entry is
// there.
TEST_F(ExpandingDialogs, AControlIsRegisteredWithTheTooltipControl) {
  runComponentDialog(
      [&](mvkBauteilExDialog& dialog, ui::HWND) {
        ui::CToolTipCtrl tips;
        ASSERT_TRUE(tips.Create(&dialog));
        EXPECT_TRUE(addToolTip(&tips, &dialog.getSection(0), nullptr, "Berechnung"));
        EXPECT_FALSE(addToolTip(&tips, nullptr, nullptr, "keiner"));
        ASSERT_EQ(tips.Tools().size(), 1u);
        EXPECT_EQ(tips.Tools()[0].hwnd, dialog.getSection(0).m_hWnd);
        EXPECT_EQ(tips.Tools()[0].text, "Berechnung");
        tips.DestroyWindow();
      },
      false);
}

// Whether a painted window shows a black pixel (the arrow) in the right third of its top rows.
bool showsArrow(ui::HWND button, const std::string& path, int headerHeight) {
  if (!ui::PaintWindowToPng(button, path)) return false;
  gfx::Bitmap painted;
  if (!painted.LoadFile(path)) return false;
  // The search ends at headerHeight, so black pixels of an open page further down do not count. In
  // a window 300 wide it covers x from 200 to 299.
  for (int y = 0; y < headerHeight && y < painted.Height(); ++y)
    for (int x = painted.Width() * 2 / 3; x < painted.Width(); ++x)
      if (painted.GetPixel(x, y) == gfx::RGB(0, 0, 0)) return true;
  return false;
}

TEST_F(ExpandingDialogs, AnEnabledSectionShowsItsArrowADisabledOneNone) {
  runComponentDialog(
      [&](mvkBauteilExDialog& dialog, ui::HWND) {
        const std::string folder = folder_.path() + "/";
        EXPECT_TRUE(showsArrow(dialog.getSection(0).m_hWnd, folder + "closed.png",
                               dialog.getSection(0).headerHeight));
        ASSERT_TRUE(dialog.getSection(0).rollOpen());
        EXPECT_TRUE(
            showsArrow(dialog.getSection(0).m_hWnd, folder + "open.png", dialog.getSection(0).headerHeight));
        EXPECT_FALSE(
            showsArrow(dialog.getSection(1).m_hWnd, folder + "none.png", dialog.getSection(1).headerHeight));
      },
      false);
}

// An open section shows its page whole: every shown control of the page inside the page, the page
// inside its section, and what follows the section (next section, OK) below it.
void expectPageShownWhole(CRollDlgButton& section, CRollDlg& page, int id) {
  // A failed ASSERT leaves this helper and not its caller, which then still closes the dialog.
  ASSERT_TRUE(section.isOpen()) << id;
  ASSERT_NE(page.m_hWnd, nullptr) << id;
  ui::RECT shown, pageRect;
  ui::GetWindowRect(section.m_hWnd, shown);
  ui::GetWindowRect(page.m_hWnd, pageRect);
  EXPECT_LE(pageRect.bottom, shown.bottom) << id;
  // The walk follows the window order after the section, where the later sections and the buttons
  // come.
  for (ui::HWND next = ui::GetWindow(section.m_hWnd, ui::GW_HWNDNEXT); next;
       next = ui::GetWindow(next, ui::GW_HWNDNEXT)) {
    ui::RECT r;
    ui::GetWindowRect(next, r);
    if (ui::IsWindowVisible(next)) {
      EXPECT_GE(r.top, shown.bottom) << id << " " << ui::GetDlgCtrlID(next);
    }
  }
  for (ui::HWND child = ui::GetWindow(page.m_hWnd, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
    if (!ui::IsWindowVisible(child)) continue;
    ui::RECT r;
    ui::GetWindowRect(child, r);
    // A combo box's rectangle takes in its list.
    const int bottom = ui::GetClassName(child) == "ComboBox" ? r.top + 1 : r.bottom;
    EXPECT_LE(bottom, pageRect.bottom) << id << " " << ui::GetDlgCtrlID(child);
    EXPECT_LE(r.right, pageRect.right) << id << " " << ui::GetDlgCtrlID(child);
  }
}

// The stored 1 opens section 0 in each round, and cancelling leaves it in place. The page is
// declared before the dialog, so it outlives the dialog that points to it.
TEST_F(ExpandingDialogs, EveryGasCalculationPageShowsAllItsRowsInItsOpenSection) {
  const int open = 1;
  vars_.addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
  for (int id : {27242, 27244, 27261, 30014, 30016, 30017, 30019, 30022, 30023, 30024,
                 30025, 30026, 30027, 30028, 30030, 30031, 30032, 30033, 30039, 30044}) {
    mvkBauteilSubDialog page{static_cast<ui::UINT>(id), nullptr};
    mvkBauteilExDialog dialog;
    dialog.setPages(&page, nullptr, &material_);
    host_.Then([&](ui::HWND d) {
      expectPageShownWhole(dialog.getSection(0), page, id);
      ui::SendMessage(d, ui::WM_COMMAND, ui::IDCANCEL, 0);
    });
    dialog.DoModal();
  }
}

// No key is set here, since this dialog opens both sections on a new drawing. The 27250 passed
// below just labels failures.
TEST_F(ExpandingDialogs, TheConfigurationPageShowsAllItsRowsAboveTheButtons) {
  mvkBauteilSubDialog capture{30016, nullptr};
  GasKonfigBerechnungDialog calculation{nullptr};
  mvkKonfigExDialog dialog;
  dialog.setPages(&capture, &calculation);
  host_.Then([&](ui::HWND d) {
    expectPageShownWhole(dialog.getSection(1), calculation, 27250);
    ui::SendMessage(d, ui::WM_COMMAND, ui::IDCANCEL, 0);
  });
  dialog.DoModal();
}

// No template has the id 4711, so there is nothing to measure; setPage still accepts the page, and
// the section would add no height for it.
TEST_F(ExpandingDialogs, ThePagesOfAMissingTemplateMeasureNothing) {
  mvkBauteilSubDialog missing(4711, nullptr);
  CRollDlgButton section;
  ASSERT_TRUE(section.setPage(&missing));
  EXPECT_EQ(section.pageWidth, 0);
  EXPECT_EQ(section.extraHeight, 0);
}

TEST_F(ExpandingDialogs, TheConfigurationDialogOpensBothSectionsOnANewDrawing) {
  mvkBauteilSubDialog capture{30016, nullptr};
  mvkBauteilSubDialog calculation{30022, nullptr};
  mvkKonfigExDialog dialog;
  dialog.setPages(&capture, &calculation);
  host_.Then([&](ui::HWND d) {
    EXPECT_TRUE(dialog.getSection(0).isOpen());
    EXPECT_TRUE(dialog.getSection(1).isOpen());
    EXPECT_EQ(ui::GetWindowText(d), "Konfiguration");
    ui::SendMessage(dialog.getSection(0).m_hWnd, WM_ROLLDLG_CLOSE, 0, 0);
    ui::SendMessage(d, ui::WM_COMMAND, ui::IDOK, 0);
  });
  dialog.DoModal();
  // Keys match by exact spelling, double U included. Closing section 0 stores 0 for it and leaves
  // section 1 at 1.
  EXPECT_EQ(stored("EXPAND_KONFIGERFASSUUNG"), 0);
  EXPECT_EQ(stored("EXPAND_KONFIGBERECHNUNG"), 1);
}

}  // namespace
}  // namespace fuelnet

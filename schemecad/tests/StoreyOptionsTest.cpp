/*
 * Drives the option dialogs for storeys and risers without a user and checks what reaches the
 * scheme or the riser record. Modal dialogs are operated by steps queued in a ScriptedHost before
 * DoModal; modeless and docked ones get their clicks and messages directly. Refusals show up as
 * recorded message boxes, and writes as changed fields and, for the storey form, as the scheme's
 * modified flag. Both fixtures need the language set before the resource scope is opened, and
 * close that scope before the base fixture is torn down.
 */
#include "DlgStoreyOptions.h"
#include "DlgStrangOptions.h"
#include "MarvekLib.h"
#include "RiserValveTexts.h"
#include "SchemeFixture.h"
#include "SchemeProvider.h"
#include "VxUiInterface.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/Host.h"
#include "ui/Menu.h"

#include <memory>
#include <optional>

using namespace SchemaData;
using schemetest::ProvidedScheme;

namespace {

// The first two are edit fields, the four others buttons whose state is read by BM_GETCHECK.
constexpr int kFloor = 2667;
constexpr int kCeiling = 2666;
constexpr int kBelow = 2670;
constexpr int kAbove = 2669;
constexpr int kOverCover = 2671;
constexpr int kUnderCover = 2672;

void SetItem(ui::HWND dialog, int id, const char* text) {
  ui::SetWindowText(ui::GetDlgItem(dialog, id), text);
}

std::string ItemText(ui::HWND dialog, int id) {
  return ui::GetWindowText(ui::GetDlgItem(dialog, id));
}

int StoreyCheck(ui::HWND dialog, int id) {
  return static_cast<int>(ui::SendMessage(ui::GetDlgItem(dialog, id), ui::BM_GETCHECK));
}

// Messages are pumped after the click so that whatever it posted is handled before the caller
// reads the form.
void StoreyClick(ui::HWND dialog, int id) {
  ui::Click(ui::GetDlgItem(dialog, id));
  ui::PumpMessages();
}

// Two storeys by two risers; storey 1 has a cell for riser 0 only.
class StoreyOptions : public schemetest::SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
    p_.provider.Grid(p_.scheme, 2, 2);
    // GetStrang extends a storey's cell list up to the riser asked for, so storey 0 surely has two
    // cells, while storey 1 is then cut to one.
    p_.scheme.GetStrang(0, 1);
    p_.scheme.GetStorey(1).Cells.SetSize(1);
    p_.scheme.GetStorey(0).Height = 2800;
    // Cleared last, so that the preparation does not count as a change in the tests.
    p_.scheme.Modified = 0;
  }
  void TearDown() override {
    resources_.reset();
    SchemeTest::TearDown();
  }
  ProvidedScheme p_{CStrangSchema::kHeating};
  // Optional, because it can be opened only after initLanguage and must be closed before the base
  // teardown; a plain member would live too long on both ends.
  std::optional<CLangResourceScope> resources_;
  os::RecordingMessageBoxHost boxes_;
};

// The limit is the absolute storey height: at -2800 the value 2800 still fits and 2801 is refused,
// as is -1. A height of 0 switches the check off, so even 99999 and -5 pass.
TEST_F(StoreyOptions, FloorAndCeilingStayWithinTheStoreyHeight) {
  const struct {
    int height;
    const char* value;
    bool accepted;
  } cases[] = {{-2800, "2800", true}, {-2800, "2801", false}, {-2800, "-1", false},
               {2800, "0", true},     {0, "99999", true},     {0, "-5", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " in " + std::to_string(c.height));
    p_.scheme.GetStorey(0).Height = c.height;
    // The recorder belongs to the fixture and would otherwise carry the box of one case into the
    // next.
    boxes_.boxes.clear();
    CDlgStoreyOptions dialog(p_.scheme, nullptr);
    dialog.Pos.storey = 0;
    dialog.Pos.riser = 0;
    ui::ScriptedHost host;
    bool stayedOpen = false;
    host.Then([&](ui::HWND modal) {
      SetItem(modal, kCeiling, c.value);
      ui::SendMessage(modal, ui::WM_COMMAND, ui::IDOK, 0);
    });
    // Runs only if OK was refused and the dialog is still open; without this step a refused case
    // would have nothing to end the modal loop. After an accepted OK it stays unused and
    // stayedOpen remains false.
    host.Then([&](ui::HWND modal) {
      stayedOpen = true;
      ui::SendMessage(modal, ui::WM_COMMAND, ui::IDCANCEL, 0);
    });
    EXPECT_EQ(dialog.DoModal(), c.accepted ? ui::IDOK : ui::IDCANCEL);
    EXPECT_EQ(stayedOpen, !c.accepted);
    ASSERT_EQ(boxes_.boxes.size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      // Both refused cases have a height of -2800, so the message has to name the limit and not
      // just the rejected value.
      EXPECT_NE(boxes_.boxes[0].text.find("2800"), std::string::npos);
    } else {
      EXPECT_EQ(p_.scheme.GetStorey(0).Abhangdecke, std::atoi(c.value));
    }
  }
}

TEST_F(StoreyOptions, PipesBelowRunOverTheCoverAboveUnderIt) {
  CDlgStoreyOptions dialog(p_.scheme, nullptr);
  dialog.Pos.storey = 0;
  dialog.Pos.riser = 1;
  ASSERT_TRUE(dialog.Create(CDlgStoreyOptions::IDD));
  const ui::HWND w = dialog.m_hWnd;
  EXPECT_FALSE(ui::IsWindowEnabled(ui::GetDlgItem(w, 2668)));
  EXPECT_EQ(StoreyCheck(w, kBelow), 1);
  EXPECT_EQ(StoreyCheck(w, kOverCover), 1);
  // The pipe choice drags the cover choice along: above selects under the cover, below selects
  // over it. The dependency runs one way only.
  StoreyClick(w, kAbove);
  EXPECT_EQ(StoreyCheck(w, kBelow), 0);
  EXPECT_EQ(StoreyCheck(w, kUnderCover), 1);
  // The cover alone leaves the pipes where they are.
  StoreyClick(w, kOverCover);
  EXPECT_EQ(StoreyCheck(w, kAbove), 1);
  StoreyClick(w, kBelow);
  EXPECT_EQ(StoreyCheck(w, kOverCover), 1);
  StoreyClick(w, kAbove);
  ASSERT_TRUE(dialog.Apply());
  // Above and under the cover are both stored as 1, the state left by the last click; the clicks
  // before it leave no trace.
  EXPECT_EQ(p_.scheme.GetStrang(0, 1).PipesPos, 1);
  EXPECT_EQ(p_.scheme.GetStrang(0, 1).PipesPosRelativeCover, 1);
  EXPECT_EQ(p_.scheme.IsModified(), 1);
  dialog.DestroyWindow();
}

TEST_F(StoreyOptions, ApplyWritesOnlyAChangeAndNothingForInvalidIndices) {
  CDlgStoreyOptions dialog(p_.scheme, nullptr);
  dialog.Pos.storey = 0;
  dialog.Pos.riser = 0;
  ASSERT_TRUE(dialog.Create(CDlgStoreyOptions::IDD));
  // True means that no value was refused, not that something was written: the form still equals
  // the record here and the scheme stays unmodified.
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(p_.scheme.IsModified(), 0);
  SetItem(dialog.m_hWnd, kFloor, "120");
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(p_.scheme.GetStorey(0).Bodenaufbau, 120);
  EXPECT_EQ(p_.scheme.IsModified(), 1);
  p_.scheme.Modified = 0;
  // In a scheme of two by two, index 2 is one past the end for storey and riser, and -1 lies
  // before the start. LoadData reports the failure, while Apply still answers true and drops the
  // 300, so storey 0 keeps its 120.
  for (tSymbolPos pos : {tSymbolPos(2, 0, 0, 0), tSymbolPos(0, 2, 0, 0), tSymbolPos(-1, 0, 0, 0)}) {
    dialog.Pos = pos;
    EXPECT_FALSE(dialog.LoadData());
    SetItem(dialog.m_hWnd, kFloor, "300");
    EXPECT_TRUE(dialog.Apply());
  }
  EXPECT_EQ(p_.scheme.IsModified(), 0);
  EXPECT_EQ(p_.scheme.GetStorey(0).Bodenaufbau, 120);
  dialog.DestroyWindow();
}

TEST_F(StoreyOptions, TransferReachesOnlyExistingCells) {
  // Entry 1 reaches the same riser in the storeys, entry 2 the risers of the same storey, entry 3
  // the whole scheme. Started at (0,1), entry 1 changes that cell alone because (1,1) does not
  // exist; started at (1,0), it changes (0,0) and (1,0). Choice 0 closes the menu without picking
  // an entry.
  const struct {
    int choice;  // menu entry, from 1
    int storey;
    int riser;
    int changed[4];  // cells (0,0), (0,1), (1,0), (1,1)
  } cases[] = {{1, 0, 1, {0, 1, 0, 0}},
               {1, 1, 0, {1, 0, 1, 0}},
               {2, 0, 0, {1, 1, 0, 0}},
               {3, 0, 0, {1, 1, 1, 0}},
               {0, 0, 0, {0, 0, 0, 0}}};
  ui::CWinApp app;  // the menu belongs to the main window
  ui::CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED | ui::WS_VISIBLE, ui::RECT{0, 0, 800, 600},
                            nullptr, 0));
  app.m_pMainWnd = &main;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    // The cases share one scheme, so the cells go back to 0 first; otherwise an earlier transfer
    // would pass for a change of this one.
    for (int s = 0; s < 2; ++s)
      for (tStrang& cell : p_.scheme.GetStorey(s).Cells) cell.PipesPos = cell.PipesPosRelativeCover = 0;
    p_.scheme.Modified = 0;
    CDlgStoreyOptions dialog(p_.scheme, &main);
    dialog.Pos.storey = c.storey;
    dialog.Pos.riser = c.riser;
    ASSERT_TRUE(dialog.Create(CDlgStoreyOptions::IDD, &main));
    // Changes the form alone. The case with choice 0 proves that the dialog's own cell is not
    // written either unless an entry is picked.
    StoreyClick(dialog.m_hWnd, kAbove);
    ui::ScriptedHost host;
    // Stands in for the user at the popup menu. Choices count from 1 and menu positions from 0, so
    // choice 3 returns the id at position 2; an id of 0 means nothing was chosen.
    host.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
      return c.choice ? ui::GetMenuItemID(request.menu, c.choice - 1) : 0u;
    };
    ui::SendMessage(dialog.m_hWnd, ui::WM_COMMAND, ui::MAKEWPARAM(2678, ui::BN_CLICKED), 0);
    ASSERT_EQ(host.menuRequests.size(), 1u);
    // A transfer must skip the missing cell and not create it.
    EXPECT_EQ(p_.scheme.GetStorey(1).Cells.GetSize(), 1);
    // Read from Cells directly, as GetStrang would add the missing cell (1,1); the fixed 0 takes
    // its place.
    int changed[4] = {p_.scheme.GetStorey(0).Cells[0].PipesPos, p_.scheme.GetStorey(0).Cells[1].PipesPos,
                      p_.scheme.GetStorey(1).Cells[0].PipesPos, 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(changed[i], c.changed[i]) << i;
    EXPECT_EQ(p_.scheme.GetStorey(0).Cells[1].PipesPosRelativeCover, c.changed[1]);
    EXPECT_EQ(p_.scheme.IsModified(), c.choice ? 1 : 0);
    dialog.DestroyWindow();
  }
  main.DestroyWindow();
}

// The docked form as the desktop's storey view uses it: 2357 loads the storey on the current riser,
// 2361 applies and answers 0 when a value is refused.
TEST_F(StoreyOptions, DockedFormLoadsBy2357AndAppliesBy2361) {
  ui::CWnd view;
  ASSERT_TRUE(view.CreateEx(0, "Frame", "Geschosse", ui::WS_OVERLAPPED | ui::WS_VISIBLE,
                            ui::RECT{0, 0, 500, 300}, nullptr, 0));
  // The message names only the storey; the riser comes from this setting. Riser 1 is the one with
  // PipesPos 1, so the checked button below shows that the right cell was loaded.
  p_.scheme.Settings.ActualStrangInd = 1;
  p_.scheme.GetStorey(0).Bodenaufbau = 80;
  p_.scheme.GetStrang(0, 1).PipesPos = 1;
  // The caller owns the returned form and deletes it through this pointer, after its window has
  // been destroyed below.
  std::unique_ptr<ui::CDialogUtils> docked(CVxUiInterface::GetImplPtr()->OpenStoreyOptions(p_.scheme, &view));
  ASSERT_TRUE(docked);
  const ui::HWND w = docked->m_hWnd;
  EXPECT_TRUE(ui::GetWindowLong(w, ui::GWL_STYLE) & ui::WS_CHILD);
  // A docked form has no OK button, which is why applying goes through a message.
  EXPECT_EQ(ui::GetDlgItem(w, ui::IDOK), nullptr);
  EXPECT_EQ(ui::SendMessage(w, kMsgShowStorey, 0, 0), 0);
  EXPECT_EQ(ItemText(w, kFloor), "80");
  EXPECT_EQ(StoreyCheck(w, kAbove), 1);
  // 3000 exceeds the storey height of 2800: one message box, the answer 0 and an untouched scheme.
  SetItem(w, kFloor, "3000");
  EXPECT_EQ(ui::SendMessage(w, kMsgApplyStoreyOptions, 0, 0), 0);
  EXPECT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(p_.scheme.IsModified(), 0);
  SetItem(w, kFloor, "150");
  EXPECT_EQ(ui::SendMessage(w, kMsgApplyStoreyOptions, 0, 0), 1);
  EXPECT_EQ(p_.scheme.GetStorey(0).Bodenaufbau, 150);
  EXPECT_EQ(p_.scheme.IsModified(), 1);
  // Another storey that does not exist loads nothing; its apply changes nothing.
  p_.scheme.Modified = 0;
  ui::SendMessage(w, kMsgShowStorey, 7, 0);
  SetItem(w, kFloor, "10");
  EXPECT_EQ(ui::SendMessage(w, kMsgApplyStoreyOptions, 0, 0), 1);
  EXPECT_EQ(p_.scheme.GetStorey(0).Bodenaufbau, 150);
  EXPECT_EQ(p_.scheme.IsModified(), 0);
  // The child goes first, since destroying the parent window would take its child windows along.
  docked->DestroyWindow();
  view.DestroyWindow();
}

// One value indexes four lists of different length. Anything before the start or past the end
// gives an empty text: 3 is still a valve type but already too large for control valves and pumps.
// Value 0 has a text for the valve but no block name, as there is nothing to draw.
TEST(RiserValveTexts, ListsAndTheirEnds) {
  const struct {
    int value;
    const char *valve, *block, *control, *pump;
  } cases[] = {{-1, "", "", "", ""},
               {0, "kein Ventil", "", "kein Ventil", "keine Pumpe"},
               {1, "Statisches Regulierventil", "H_STRV_Vert", "3-Wege-Ventil", "Vorlaufleitung"},
               {2, "Differenzdruckregler", "DIFFREG_Vert", "Durchgangsventil", "Rücklaufleitung"},
               {3, "Absperrarmatur", "H_701_Vert", "", ""},
               {4, "", "", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ValveTypeText(c.value), c.valve);
    EXPECT_EQ(ValveTypeBlockName(c.value), c.block);
    EXPECT_EQ(ControlValveTypeText(c.value), c.control);
    EXPECT_EQ(PumpMediumText(c.value), c.pump);
  }
}

// The same language setup as for the storey form, but without a scheme: these dialogs edit a
// single riser record.
class RiserOptions : public schemetest::SchemeTest {
 protected:
  void SetUp() override {
    SchemeTest::SetUp();
    initLanguage(0, "de");
    resources_.emplace();
  }
  void TearDown() override {
    resources_.reset();
    SchemeTest::TearDown();
  }
  std::optional<CLangResourceScope> resources_;
};

TEST_F(RiserOptions, HeatingOptionsShowTheRiserAndStoreTheCombosSelections) {
  tStrangData riser;
  // Outside the list of four entries, so the combo box opens without a selection. OK then stores
  // that as -1, and the former 5 is lost although nobody touched the box.
  riser.ValveType = 5;
  riser.ControlValveType = 2;
  riser.PumpMedium = 0;
  riser.VLTemp = 70;
  riser.RLTemp = 55;
  // Cancel comes first, while the record still has its starting values; the same edits are made in
  // both rounds and must be dropped in this one.
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok);
    CDlgStrangOptionsHeating dialog(riser, nullptr);
    ui::ScriptedHost host;
    host.Then([&](ui::HWND modal) {
      EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(modal, 2701), ui::CB_GETCURSEL), -1);
      EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(modal, 2701), ui::CB_GETCOUNT), 4);
      EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(modal, 2703), ui::CB_GETCURSEL), 2);
      EXPECT_EQ(ItemText(modal, 2699), "70");
      SetItem(modal, 2698, "50");
      ui::SendMessage(ui::GetDlgItem(modal, 2704), ui::BM_SETCHECK, 1);
      ui::SendMessage(ui::GetDlgItem(modal, 2702), ui::CB_SETCURSEL, 2);
      ui::SendMessage(modal, ui::WM_COMMAND, ok ? ui::IDOK : ui::IDCANCEL, 0);
    });
    dialog.DoModal();
    EXPECT_EQ(riser.ValveType, ok ? -1 : 5);
    EXPECT_EQ(riser.RLTemp, ok ? 50 : 55);
    EXPECT_EQ(riser.Filter, ok ? 1 : 0);
    EXPECT_EQ(riser.PumpMedium, ok ? 2 : 0);
    EXPECT_EQ(riser.ControlValveType, 2);
  }
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, "Dialogs", "DlgStrangOptions_WndPos"));
}

TEST_F(RiserOptions, DrinkingWaterOptionsCopyTheVentAndTheValveFlags) {
  tStrangData riser;
  riser.VentBlockName = "BELUEFTER";
  riser.Valves[1] = 0;
  CDlgStrangOptionsSanitary dialog(riser, nullptr);
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    EXPECT_EQ(ui::SendMessage(ui::GetDlgItem(modal, 2708), ui::BM_GETCHECK), 0);
    ui::SendMessage(ui::GetDlgItem(modal, 2707), ui::BM_SETCHECK, 0);
    ui::SendMessage(ui::GetDlgItem(modal, 2708), ui::BM_SETCHECK, 1);
    // The dialog took its copy of the name before this assignment, and OK writes that copy back
    // over it.
    riser.VentBlockName = "changed meanwhile";
    ui::SendMessage(modal, ui::WM_COMMAND, ui::IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(riser.Valves[0], 0);
  EXPECT_EQ(riser.Valves[1], 1);
  // Its box was not touched, so the flag comes back as it was.
  EXPECT_EQ(riser.Valves[2], 1);
  EXPECT_EQ(riser.VentBlockName, "BELUEFTER");
  EXPECT_TRUE(os::RegGetValue(os::HKEY_CURRENT_USER, "Dialogs", "DlgStrangOptions_WndPos"));
}

}  // namespace

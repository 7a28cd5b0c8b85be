// The radiator's connection-set dialog as the module's dialog services open it: the stored choice
// shown, positions marked by the mouse, the installation position and the set quantity chosen.
#include "../../platform/os/tests/TestSupport.h"
#include "ArticleDbImport.h"
#include "HzAnschlussSetDlg.h"
#include "HzDialogServices.h"
#include "HzDialogTestSupport.h"
#include "MatTextDatabase.h"
#include "gfx/DC.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

namespace {

// The trade "Heizung": installation positions "Unten" (row 0) and "Seitlich" (row 1); pipe systems PX
// and QX; in PX the consumer sets SHKO (kind 4 H-G: SET-HG in row 0, SET-S1 in row 1; kind 12 A-B:
// SET-AB) and the V-set VK (kind 8 M-N: SET-MN).
constexpr char kHzAnschlussSets[] =
    "\xEF\xBB\xBF[MMD1]\n"
    "[MMTB]\n(*Heizung*)(**)V,1\n"
    "[MMTB]\n(*Texte*)(*Heizung*)C,1\n(*Einbauart0*) (*Unten*)\n(*Einbauart1*) (*Seitlich*)\n[Ende_MMTB]\n"
    "[MMTB]\n(*ArtikelSetGruppen*)(*Heizung*)S,1\nStrucDef=3,F,H,I\n"
    "(*SET-HG*) {\n 1 (*TV*) 0\n 1 (*EV*) 0x400\n 1 (*DV*) 0x800\n}\n(*SET-S1*) {\n 1 (*SV*) 0\n}\n"
    "(*SET-AB*) {\n 1 (*AV*) 0\n}\n(*SET-MN*) {\n 1 (*MV*) 0\n}\n[Ende_MMTB]\n"
    "[MMTB]\n(*Systeme*)(*Heizung*)V,1\nDefaultitem(*PX*)\n(*PX*)\n(*QX*)\n"
    "[MMTB]\n(*PX*)(*Systeme*)V,1\n"
    "[MMTB]\n(*VerbraucherSets*)(*PX*)S,1\nStrucDef=2,H,H\n"
    "(*SHKO*) {\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (*SET-HG*) (*SET-S1*)\n (**) (**)\n"
    " (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (*SET-AB*) (**)\n}\n"
    "(*VK*) {\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n (**) (**)\n"
    " (**) (**)\n (*SET-MN*) (**)\n}\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n"
    "[MMTB]\n(*QX*)(*Systeme*)V,1\n[Ende_MMTB]\n"
    "[Ende_MMTB]\n[Ende_MMTB]\n";

// The parts are the pipe system's table path, the consumer set, the row, the kind and the name of
// the installation position. Row 0 and kind 4 lead to SET-HG in the catalogue above.
constexpr char kStoredSet[] = "Heizung.Systeme.PX#SHKO#R00#C04#Unten";

// Loads the catalogue anew for each test and drives the modal dialog by a script. The script is
// queued with host.Then() before run(), because run() returns after the script has closed the
// dialog.
class HzAnschlussSetDialog : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    // Drops material data still loaded, so the lookups see the catalogue imported below. A failed
    // ASSERT in SetUp keeps the test body from running on a half-filled database.
    matdb::MatReleaseAll();
    ASSERT_EQ(MatCreateRecord("QUIL", "Quillon", nullptr), 0);
    ostest::Touch(dir_.path() + "/sets.txt", kHzAnschlussSets);
    ASSERT_EQ(MatImportTextFileFrom(0, (dir_.path() + "/sets.txt").c_str()), 1);
  }
  void TearDown() override {
    // The material data goes first, before the base class takes down what it set up.
    matdb::MatReleaseAll();
    HzComponentDialog::TearDown();
  }
  // The cast is unchecked: the window must be the connection-set dialog, and it must still be
  // open, so this belongs inside a script.
  static CAnschlussSetDlg& dialogOf(ui::HWND modal) {
    return *static_cast<CAnschlussSetDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  // A release of the mouse button over a position, as the screen delivers it to the button.
  static void clickPosition(ui::HWND modal, char position, bool left) {
    ui::HWND button = ui::GetDlgItem(modal, CAnschlussSetDlg::positionControl(position));
    ui::PostMessage(button, left ? ui::WM_LBUTTONDOWN : ui::WM_RBUTTONDOWN, 0, ui::MAKELPARAM(2, 2));
    ui::PostMessage(button, left ? ui::WM_LBUTTONUP : ui::WM_RBUTTONUP, 0, ui::MAKELPARAM(2, 2));
    ui::PumpMessages();
  }
  // The colour the dialog paints a position with.
  static ui::COLORREF colourOf(ui::HWND modal, char position) {
    ui::HWND button = ui::GetDlgItem(modal, CAnschlussSetDlg::positionControl(position));
    // The image is filled with a colour that no test expects, so a button that paints nothing
    // cannot pass for a painted one.
    auto image = gfx::DC::CreateImage(8, 8, ui::RGB(1, 2, 3));
    ui::PaintWindow(button, *image);
    // The mask drops the byte above the three colour channels; the system colours compared with it
    // are masked the same way.
    return image->GetPixel(4, 4) & 0xFFFFFF;
  }
  // The articles of the set the dialog works on.
  static std::vector<std::string> items(CMatArtikelSet* set) {
    std::vector<std::string> names;
    for (MATLISTPOS pos = set ? set->GetHeadPosition() : nullptr; pos;) {
      // GetNext() also moves pos forward, which is what ends the loop.
      const CArtikelSetItem* item = set->GetNext(pos);
      const char* text = matdb::MatHandleToString(item->article);
      names.push_back(std::string(text ? text : "-") + (item->flags & kSetItemNotApplicable ? "-" : ""));
    }
    return names;
  }
  static bool checked(ui::HWND modal, int id) {
    return ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  // The index in the list is the row of the set table: 0 is "Unten", 1 is "Seitlich".
  static void choosePosition(ui::HWND modal, int at) {
    ui::HWND combo = ui::GetDlgItem(modal, CAnschlussSetDlg::kPositionCombo);
    ui::SendMessage(combo, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(at), 0);
    // CB_SETCURSEL does not notify the parent, so the notification a user's choice would cause is
    // sent by hand. Without it the dialog would keep the old row.
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(CAnschlussSetDlg::kPositionCombo, ui::CBN_SELENDOK),
                    reinterpret_cast<ui::LPARAM>(combo));
  }
  // Blocks until the dialog closes. The result is the closing button's id, 1 for OK and 2 for
  // Cancel.
  int run(HzAnschlussSetRequest& request) { return getHzDialogServices()->runAnschlussSetDialog(request); }

  ostest::TempDir dir_{"hz-anschluss-set"};
  // The caller's own article set, which the request points to; the tests look here for what the
  // dialog hands back.
  matdb::ArtikelSet consumerSet;
  ui::ScriptedHost host;
};

TEST_F(HzAnschlussSetDialog, TheStoredSetIsShownAndOkGivesTheChoiceBackWithItsSet) {
  HzAnschlussSetRequest request;
  request.title = "Heizkörper-Anschlüsse";
  // The stored name carries the side as a suffix. The name that comes back has no suffix, while
  // request.side keeps it.
  request.setName = std::string(kStoredSet) + "#AR";
  request.side = "#AR";
  request.connectionCode = "HGU";
  request.count = 1;
  request.articles = consumerSet.get();
  // The quantity is taken from the caller's set, so it has to be there before the dialog opens; 2
  // ticks the box for the double set.
  consumerSet->amount = 2;
  std::string caption, system, consumer;
  std::vector<std::string> positions, shown;
  bool twin = false, fitting = false;
  // The script copies what it needs into locals of the test, because the dialog and its controls
  // are gone once run() returns.
  host.Then([&](ui::HWND modal) {
    caption = ui::GetWindowText(modal);
    ui::HWND systems = ui::GetDlgItem(modal, CAnschlussSetDlg::kSystemCombo);
    const int at = static_cast<int>(ui::SendMessage(systems, ui::CB_GETCURSEL, 0, 0));
    system = dialogOf(modal).systems.GetLBText(at);
    consumer = dialogOf(modal).consumerSetName;
    positions = {dialogOf(modal).installKinds.GetLBText(0), dialogOf(modal).installKinds.GetLBText(1)};
    twin = checked(modal, CAnschlussSetDlg::kDoubleSet);
    fitting = checked(modal, CAnschlussSetDlg::kFittingBox);
    shown = items(dialogOf(modal).GetCurrentSet());
    // Row 1 of kind 4, then OK (the changes saved).
    choosePosition(modal, 1);
    // OK after a change brings up the question "Änderungen speichern?", which the test finds in
    // shownTexts() afterwards.
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  ASSERT_EQ(run(request), 1);
  EXPECT_EQ(caption, "Heizkörper-Anschlüsse");
  EXPECT_EQ(system, "PX");
  EXPECT_EQ(consumer, "SHKO");
  EXPECT_EQ(positions, (std::vector<std::string>{"Unten", "Seitlich"}));
  EXPECT_TRUE(twin) << "the set's quantity 2";
  EXPECT_TRUE(fitting) << "bit 0 of the flag word";
  EXPECT_EQ(shown, (std::vector<std::string>{"TV", "EV-", "DV"})) << "the double set's items";
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"Änderungen speichern?"});
  EXPECT_EQ(request.setName, "Heizung.Systeme.PX#SHKO#R01#C04#Seitlich");
  EXPECT_EQ(request.connectionCode, "HGO") << "a set named SHKO: O";
  EXPECT_EQ(request.count, 1);
  EXPECT_EQ(request.side, "#AR");
  // Row 1 with kind 4 is SET-S1, whose one article is SV; the three articles of the set shown
  // first must have been replaced.
  EXPECT_EQ(items(consumerSet.get()), std::vector<std::string>{"SV"});
  EXPECT_EQ(consumerSet->amount, 2.0f);
}

// Changes a position, the row and the quantity before cancelling. The caller's set must stay empty
// with amount 0, so the dialog may not write to it before OK, and no question is asked.
TEST_F(HzAnschlussSetDialog, CancelLeavesTheRequestAndTheConsumersSet) {
  HzAnschlussSetRequest request;
  request.setName = kStoredSet;
  request.connectionCode = "HGU";
  request.articles = consumerSet.get();
  host.Then([&](ui::HWND modal) {
    clickPosition(modal, 'A', true);
    choosePosition(modal, 1);
    ui::SendMessage(ui::GetDlgItem(modal, CAnschlussSetDlg::kSingleSet), ui::BM_SETCHECK, ui::BST_CHECKED, 0);
    // BM_SETCHECK changes the box without a notification, so the click is reported to the dialog
    // separately.
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(CAnschlussSetDlg::kSingleSet, ui::BN_CLICKED), 0);
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  EXPECT_EQ(run(request), 2);
  EXPECT_EQ(request.setName, kStoredSet);
  EXPECT_EQ(request.connectionCode, "HGU");
  EXPECT_TRUE(items(consumerSet.get()).empty());
  EXPECT_EQ(consumerSet->amount, 0.0f);
  EXPECT_TRUE(shownTexts().empty());
}

// The clicks build on one another, starting from the stored pair H-G, so the order of the rows
// matters. Of the kinds reached here just 12 has a set in row 0, which is why the other steps show
// no articles.
TEST_F(HzAnschlussSetDialog, LeftClicksMarkTheFlowAndRightClicksTheReturn) {
  // Each click with the pair, the kind in the identifier, the code and the set it brings.
  const struct {
    char position;
    bool left;
    const char* pair;
    // A pair without a kind is written as C-1 and brings an empty set.
    const char* identifier;
    const char* code;
    std::vector<std::string> set;
  } clicks[] = {
      {'B', false, "HB", "Heizung.Systeme.PX#SHKO#R00#C10#Unten", "HBO", {}},
      {'A', true, "AB", "Heizung.Systeme.PX#SHKO#R00#C12#Unten", "ABO", {"AV"}},
      {'A', true, "AB", "Heizung.Systeme.PX#SHKO#R00#C12#Unten", "ABO", {"AV"}},  // cleared: the default
      {'B', true, "BG", "Heizung.Systeme.PX#SHKO#R00#C05#Unten", "BGO", {}},  // the return moves, then B-G
      {'D', false, "CD", "Heizung.Systeme.PX#SHKO#R00#C17#Unten", "CDO", {}},
      {'J', true, "JD", "Heizung.Systeme.PX#SHKO#R00#C-1#Unten", "JDO", {}},
      {'H', false, "AH", "Heizung.Systeme.PX#SHKO#R00#C03#Unten", "AHO", {}},
  };
  HzAnschlussSetRequest request;
  request.setName = kStoredSet;
  request.articles = consumerSet.get();
  std::vector<std::string> pairs, identifiers, codes;
  std::vector<std::vector<std::string>> sets;
  std::vector<std::pair<ui::COLORREF, ui::COLORREF>> colours;
  ui::COLORREF idle = 0;
  host.Then([&](ui::HWND modal) {
    CAnschlussSetDlg& dialog = dialogOf(modal);
    for (const auto& click : clicks) {
      clickPosition(modal, click.position, click.left);
      pairs.push_back(std::string{dialog.layout.flow, dialog.layout.ret});
      identifiers.push_back(dialog.setIdentifier);
      codes.push_back(dialog.connectionCode);
      sets.push_back(items(dialog.GetCurrentSet()));
      // The positions are read from the layout after the click, so a position that the correction
      // moved is checked where it ended up.
      colours.emplace_back(colourOf(modal, dialog.layout.flow), colourOf(modal, dialog.layout.ret));
    }
    idle = colourOf(modal, 'P');
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  run(request);
  // Stops before the indexing below if the script did not run through.
  ASSERT_EQ(pairs.size(), std::size(clicks));
  for (size_t i = 0; i < std::size(clicks); ++i) {
    EXPECT_EQ(pairs[i], clicks[i].pair) << i;
    EXPECT_EQ(identifiers[i], clicks[i].identifier) << i;
    EXPECT_EQ(codes[i], clicks[i].code) << i;
    EXPECT_EQ(sets[i], clicks[i].set) << i;
    EXPECT_EQ(colours[i].first, ui::RGB(255, 0, 0)) << i;
    EXPECT_EQ(colours[i].second, ui::RGB(0, 0, 255)) << i;
  }
  EXPECT_EQ(idle, ui::GetSysColor(ui::COLOR_BTNSHADOW) & 0xFFFFFF) << "no set of row 0 joins at P";
}

// The positions of the pair shown are left out of the lists: they are painted red and blue and say
// nothing about shading.
TEST_F(HzAnschlussSetDialog, PositionsNoSetOfTheRowUsesAreShaded) {
  // The consumer set and row chosen; per position whether it is drawn as one a set uses.
  const struct {
    const char* setName;
    int row;
    std::vector<std::pair<char, bool>> positions;
  } cases[] = {
      // Row 0 of SHKO: kinds 4 (H-G, the pair shown) and 12 (A-B).
      {kStoredSet, 0, {{'A', true}, {'B', true}, {'C', false}, {'P', false}}},
      // Row 1: only kind 4.
      {kStoredSet, 1, {{'A', false}, {'B', false}, {'C', false}}},
      // The V-set VK: only kind 8 (M-N, the pair shown).
      {"Heizung.Systeme.PX#VK#R00#C08#Unten", 0, {{'C', false}, {'E', false}, {'F', false}}},
  };
  const ui::COLORREF face = ui::GetSysColor(ui::COLOR_BTNFACE) & 0xFFFFFF;
  const ui::COLORREF shade = ui::GetSysColor(ui::COLOR_BTNSHADOW) & 0xFFFFFF;
  for (const auto& c : cases) {
    HzAnschlussSetRequest request;
    request.setName = c.setName;
    request.articles = consumerSet.get();
    std::vector<ui::COLORREF> shown;
    // Capturing c by reference works because the script runs inside the run() call of the same
    // pass.
    host.Then([&](ui::HWND modal) {
      // The row is changed before the colours are read, since the shading depends on the row's
      // sets. Row 0 is already chosen by the stored name.
      if (c.row != 0) choosePosition(modal, c.row);
      for (const auto& [position, withSet] : c.positions) shown.push_back(colourOf(modal, position));
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    run(request);
    ASSERT_EQ(shown.size(), c.positions.size()) << c.setName;
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_EQ(shown[i], c.positions[i].second ? face : shade)
          << c.setName << " row " << c.row << " position " << c.positions[i].first;
  }
}

// Without a set name the code decides: GB gives G-B, and the unknown ZZ falls back to I-L. For the
// V-set, neither kind 12 nor the code ABU holds, and M-N is shown.
TEST_F(HzAnschlussSetDialog, TheCodeOrTheVSetGivesThePairShown) {
  const struct {
    const char *setName, *code, *pair;
    bool aShown;
  } cases[] = {
      {"", "GB", "GB", true},
      {"", "ZZ", "IL", true},
      {"Heizung.Systeme.PX#VK#R00#C12#Unten", "ABU", "MN", false},
  };
  for (const auto& c : cases) {
    HzAnschlussSetRequest request;
    request.setName = c.setName;
    request.connectionCode = c.code;
    request.articles = consumerSet.get();
    std::string pair;
    bool aShown = false;
    host.Then([&](ui::HWND modal) {
      pair = {dialogOf(modal).layout.flow, dialogOf(modal).layout.ret};
      // Must be asked while the dialog is open, because a closed window is not visible either.
      aShown = ui::IsWindowVisible(ui::GetDlgItem(modal, CAnschlussSetDlg::positionControl('A')));
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    run(request);
    EXPECT_EQ(pair, c.pair) << c.code;
    EXPECT_EQ(aShown, c.aShown) << c.code;
  }
}

// The steps build on one another. Single gives 1, double 2 and neither 3; ticking the fitting box
// sets bit 0 of the flag word, and clearing it brings the double set back.
TEST_F(HzAnschlussSetDialog, TheBoxesGiveTheSetQuantityAndTheFlagWord) {
  // Box clicked -> single, double, fitting ticked afterwards; the quantity; the flag word.
  const struct {
    int box;
    bool on;
    bool single, twin, fitting;
    float quantity;
    uint32_t flags;
  } steps[] = {
      {CAnschlussSetDlg::kSingleSet, true, true, false, false, 1, 0},
      {CAnschlussSetDlg::kDoubleSet, true, false, true, false, 2, 0},
      {CAnschlussSetDlg::kDoubleSet, false, false, false, false, 3, 0},
      {CAnschlussSetDlg::kFittingBox, true, false, false, true, 3, 1},
      {CAnschlussSetDlg::kFittingBox, false, false, true, false, 2, 0},
  };
  HzAnschlussSetRequest request;
  request.setName = kStoredSet;
  request.articles = consumerSet.get();
  std::vector<std::string> seen;
  host.Then([&](ui::HWND modal) {
    CAnschlussSetDlg& dialog = dialogOf(modal);
    for (const auto& step : steps) {
      switchBox(modal, step.box, step.on);
      // Packs the state of a step into one text, so the second step reads "010 2 0": double
      // ticked, quantity 2, flag word 0.
      seen.push_back(std::to_string(checked(modal, CAnschlussSetDlg::kSingleSet)) +
                     std::to_string(checked(modal, CAnschlussSetDlg::kDoubleSet)) +
                     std::to_string(checked(modal, CAnschlussSetDlg::kFittingBox)) + " " +
                     std::to_string(static_cast<int>(dialog.GetCurrentSet()->amount)) + " " +
                     std::to_string(dialog.flagWord));
    }
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  ASSERT_EQ(run(request), 1);
  ASSERT_EQ(seen.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    EXPECT_EQ(seen[i], std::to_string(s.single) + std::to_string(s.twin) + std::to_string(s.fitting) + " " +
                           std::to_string(static_cast<int>(s.quantity)) + " " + std::to_string(s.flags))
        << i;
  }
  // The request's count takes over the flag word of the last step, where the fitting box is clear.
  EXPECT_EQ(request.count, 0);
  EXPECT_EQ(consumerSet->amount, 2.0f);
  // The double set: its single-set item does not apply.
  EXPECT_EQ(items(consumerSet.get()), (std::vector<std::string>{"TV", "EV-", "DV"}));
}

// SetArtikelSet() looks up the articles by the identifier alone. A kind of -1 and an unknown pipe
// system both leave the set empty.
TEST_F(HzAnschlussSetDialog, AnIdentifierFillsASetWithoutTheDialog) {
  const struct {
    const char* identifier;
    std::vector<std::string> items;
  } cases[] = {
      {"Heizung.Systeme.PX#SHKO#R01#C04#Seitlich", {"SV"}},
      {"Heizung.Systeme.PX#SHKO#R00#C-1#Unten", {}},
      {"Heizung.Systeme.ZX#SHKO#R00#C04#", {}},
  };
  for (const auto& c : cases) {
    // Declared before the dialog, which keeps a pointer to it, so the set is destroyed after the
    // dialog.
    matdb::ArtikelSet set;
    CAnschlussSetDlg dialog;
    dialog.SetArtikelSet(set.get(), c.identifier);
    EXPECT_EQ(items(set.get()), c.items) << c.identifier;
    // The caller's set is kept even when the identifier finds no articles.
    EXPECT_EQ(dialog.callerSet, set.get());
  }
}

}  // namespace

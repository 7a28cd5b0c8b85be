// The valve preselection, choice and information of the heating valve catalogue.
#include "../../platform/os/tests/TestSupport.h"
#include "HzAbgleichDlg.h"
#include "HzArmaturAuswahlDlg.h"
#include "HzArmaturWahlDlg.h"
#include "HzArmaturen.h"
#include "HzDialogTestSupport.h"
#include "HzValvePreselection.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "modelcore/CatalogManager.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

using heating::CArmaturAuswahlDlg;
using heating::CArmaturInfoDlg;
using heating::CArmaturWahlDlg;

// Alpha: radiator valve bodies with one Xp group, strand valves in two sizes; Omega: automatic
// strand valves of one size.
const char* const kAlphaFile =
    "#HER Alpha\n#ABS HK2R\n#TYP Thermo\n#DIM 10\n#AFÜ Eck\n#BSN T10\n#TXP 2\n#KVW 0.1;0.2\n#KVE 1;2\n"
    "#EAB HK2R\n#ABS STRV\n#TYP Serie\n#DIM 15\n#AFÜ Gerade\n#BSN A15\n#KVW 0.5;1\n#KVE 1;2\n#KVS 2\n"
    "#DIM 20\n#AFÜ Gerade\n#BSN A20\n#KVW 1;2\n#KVE 1;2\n#KVS 4\n#EAB STRV\n";
// The #DPW pressures and #DPE names pair by position: 50 goes with a and 100 with b, the two lines
// the information dialog must show. With one #DIM the size list has nothing to choose from.
const char* const kOmegaFile =
    "#HER Omega\n#ABS ASTRV\n#TYP Regler\n#DIM 15\n#AFÜ Flansch\n#BSN R15\n#DPW 50;100\n#DPE a;b\n#KVS 4\n"
    "#EAB ASTRV\n";

// Reads both files into the shared catalogue, so in the manufacturer list Alpha is entry 0 and
// Omega entry 1, the indices the scripts pass to chooseListItem. A test that needs other data
// clears the catalogue itself first.
class HzArmaturDialog : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    for (auto [name, content] : {std::pair{"Alpha.pvf", kAlphaFile}, {"Omega.pvf", kOmegaFile}}) {
      const std::string path = dir_.path() + "/" + name;
      ostest::Touch(path, std::string("\xef\xbb\xbf") + content);  // UTF-8
      // A failed read ends SetUp as a fatal failure. gtest then leaves out the test body but still
      // runs TearDown.
      ASSERT_TRUE(heating::getArmaturenKatalog().readPvfFile(path));
    }
  }
  void TearDown() override {
    // Catalogue, preselections and captured network outlive a single test, so they are emptied
    // here. Without that, valves added in one test would show up as rows or preselections in the
    // next.
    heating::getArmaturenKatalog().clear();
    // The list holds the accessor functions themselves, and each is called in the loop to get at
    // its container.
    for (auto* vorwahl : {&heating::getVorwahlSTRV, &heating::getVorwahlASTRV, &heating::getVorwahlTHKV,
                          &heating::getVorwahlRLV})
      vorwahl().clear();
    setHzNetErfassung(nullptr);
    HzComponentDialog::TearDown();
  }
  // Gives the live settings, not a copy: what a test writes here the dialogs see, and what they
  // write back can be read at once.
  static CHeizungConfig& config() { return *getHeizungConfig(); }
  static heating::mvkArmaturenAusf* version(const char* maker, const char* type, const char* name) {
    return heating::getArmaturenKatalog().findArmatur(maker, type, name);
  }
  // Passes zero for both message parameters, so it suits queries such as LB_GETCOUNT and
  // CB_GETCOUNT that need none.
  static int count(ui::HWND modal, int id, ui::UINT message) {
    return static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, id), message, 0, 0));
  }
  static std::string text(ui::HWND modal, int id) { return ui::GetWindowText(ui::GetDlgItem(modal, id)); }
  static bool enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(modal, id)); }
  // The cast is unchecked, so call it just in steps where the modal window is the preselection
  // dialog, not while the choice or balancing dialog is on top.
  static CArmaturAuswahlDlg& auswahl(ui::HWND modal) {
    return *static_cast<CArmaturAuswahlDlg*>(ui::CWnd::FromHandlePermanent(modal));
  }
  ostest::TempDir dir_{"hzarmatur"};
};

// Each Then step serves the next modal state in order, so the script must follow the nesting of
// the dialogs: preselection, choice on top of it, preselection again. A step too many or too few
// shifts all that follow.
TEST_F(HzArmaturDialog, AVersionAddedTwiceIsOneRowAndRemovingItClearsTheReplaceFlag) {
  // Starts at 1 so that the drop to 0 after the removal can be told from a flag that was never
  // set.
  config().strvAll = 1;
  ui::ScriptedHost host;
  std::vector<int> rows;
  for (int round = 0; round < 2; ++round) {
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CArmaturAuswahlDlg::kControls[2].add)); });
    host.Then([](ui::HWND choice) {
      chooseListItem(choice, CArmaturWahlDlg::kManufacturers,
                     0);  // Alpha: its strand valve type and version follow
      ui::Click(ui::GetDlgItem(choice, ui::IDOK));
    });
    // Counts after the choice has closed. The second round adds the same version again, so the
    // count must still be 1.
    host.Then([&](ui::HWND modal) { rows.push_back(auswahl(modal).grids[2].RowCount()); });
  }
  int flagAfterEmptyRemove = -1;
  bool removeEnabled = true;
  host.Then([&](ui::HWND modal) {
    CArmaturAuswahlDlg& dialog = auswahl(modal);
    removeEnabled = enabled(modal, CArmaturAuswahlDlg::kControls[2].remove);
    // Calls the method directly because the button is disabled without a selection. The row stays,
    // yet strvAll still goes to 0.
    dialog.remove(2);  // no row selected
    flagAfterEmptyRemove = config().strvAll;
    rows.push_back(dialog.grids[2].RowCount());
    dialog.grids[2].SelectRow(0);
    // The key goes to the focused window, so without this line Delete would not reach the grid of
    // the strand valves.
    ui::SetFocus(dialog.grids[2].m_hWnd);
    ui::PressKey(ui::VK_DELETE);  // the Delete key removes the focused grid's row
  });
  // The count after Delete is read in a step of its own, and then OK closes the dialog.
  host.Then([&](ui::HWND modal) {
    rows.push_back(auswahl(modal).grids[2].RowCount());
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  CArmaturAuswahlDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  // One row after the first add, one after the second, one after the removal without a selection,
  // none after the Delete key.
  EXPECT_EQ(rows, (std::vector<int>{1, 1, 1, 0}));
  EXPECT_FALSE(removeEnabled) << "no row selected";
  EXPECT_EQ(flagAfterEmptyRemove, 0);
  EXPECT_TRUE(dialog.containers[2].hersteller.empty()) << "the manufacturer went with its last version";
}

// The balancing dialog opens on top of the preselection, so its step stands between two steps of
// the outer dialog.
TEST_F(HzArmaturDialog, TheBalancingButtonRunsTheBalancingParameters) {
  ui::ScriptedHost host;
  bool balancingDialog = false;
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CArmaturAuswahlDlg::kBalancing)); });
  host.Then([&](ui::HWND modal) {
    // The dynamic cast yields null for any other dialog class, so the flag proves which dialog the
    // button opened.
    balancingDialog = dynamic_cast<CAbgleichDlg*>(ui::CWnd::FromHandlePermanent(modal)) != nullptr;
    ui::SetWindowText(ui::GetDlgItem(modal, CAbgleichDlg::kStrvDpMax), "30000");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  // The outer dialog is cancelled on purpose: the value confirmed in the inner dialog must survive
  // that.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  CArmaturAuswahlDlg dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(balancingDialog);
  EXPECT_EQ(config().strvDpMax, 30000) << "taken by the balancing dialog's own OK";
}

// Runs the same question once with Yes and once with No. Yes removes the foreign strand valve and
// leaves the box cleared; No keeps both valves and ticks the box again.
TEST_F(HzArmaturDialog, ClearingAllValvesWithAForeignKindAsks) {
  for (const int answer : {os::IDYES, os::IDNO}) {
    // Emptied in each round, since the comparison below expects exactly one text. The answer is
    // queued before DoModal because the question comes up while the script step is still running.
    boxes_.boxes.clear();
    boxes_.Answer(answer);
    CArmaturAuswahlDlg dialog(nullptr);
    dialog.allValves = 1;
    // Container 0 holds the radiator valves, so this entry is the foreign one and the next is of
    // the right kind. Both are put in before DoModal, so the dialog opens with a mixed list.
    dialog.containers[0].addAusfuehrung(
        version("Alpha", "Serie", "Gerade"));  // a strand valve as radiator valve
    dialog.containers[0].addAusfuehrung(version("Alpha", "Thermo", "Eck"));
    ui::ScriptedHost host;
    bool ticked = false;
    host.Then([&](ui::HWND modal) {
      switchBox(modal, CArmaturAuswahlDlg::kAllValves, false);
      ticked = ui::SendMessage(ui::GetDlgItem(modal, CArmaturAuswahlDlg::kAllValves), ui::BM_GETCHECK, 0,
                               0) == ui::BST_CHECKED;
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    dialog.DoModal();
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"Unpassende Armaturenauswahl !\n\nSollen die nicht zur "
                                       "Verfügung stehenden Ventiltypen\naus der Auswahl entfernt "
                                       "werden ?"});
    // With No the box is ticked again, allValves stays 1 and the container stays mixed; with Yes
    // all three turn round.
    EXPECT_EQ(ticked, answer == os::IDNO);
    EXPECT_EQ(dialog.allValves, answer == os::IDNO ? 1 : 0);
    EXPECT_EQ(dialog.containers[0].hasOnlyKind(0), answer == os::IDYES);
    EXPECT_NE(dialog.containers[0].findArmatur("Alpha", "Thermo", "Eck"), nullptr) << "its own kind stays";
  }
}

// The order of the states matters: the round without a captured network comes first and must leave
// the manufacturer in place, because the captured round then empties it for good.
TEST_F(HzArmaturDialog, ReplacingExistingValvesNeedsACapturedNetworkAndResetsTheConsumers) {
  auto capture = std::make_unique<mvkNetErfassung>();
  auto consumer =
      std::make_unique<heating::Waermeverbraucher>("Heizkörper", "", "", "", hzPipeList({}, "INSERT"));
  // The same manufacturer goes into the valve and the return fitting, so a reset that reaches too
  // far would show in the second one.
  setVentilText(consumer->valve.manufacturer, "Alpha");
  setVentilText(consumer->returnFitting.manufacturer, "Alpha");
  // Taken before the ownership moves on. Moving the pointer leaves the object where it is, so the
  // reference holds as long as the network keeps the consumer.
  heating::Waermeverbraucher& captured = *consumer;
  capture->add(std::move(consumer));
  setHzNetErfassung(std::move(capture));
  for (const int state : {CHeizungConfig::kNothing, CHeizungConfig::kCaptured}) {
    config().calcState = state;
    config().thkvAll = 0;
    boxes_.boxes.clear();
    boxes_.Answer(os::IDYES);
    ui::ScriptedHost host;
    bool boxEnabled = true;
    host.Then([&](ui::HWND modal) {
      boxEnabled = enabled(modal, CArmaturAuswahlDlg::kControls[0].replace);
      // Switched in both rounds, even while the box is disabled. Each round then shows one
      // message, and its opening words tell the refusal from the other case.
      switchBox(modal, CArmaturAuswahlDlg::kControls[0].replace, true);
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    CArmaturAuswahlDlg dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
    const bool capturedNetwork = state == CHeizungConfig::kCaptured;
    EXPECT_EQ(boxEnabled, capturedNetwork);
    // The flag is written when the box is switched, not on OK, so leaving with Cancel does not
    // take it back.
    EXPECT_EQ(config().thkvAll, capturedNetwork ? 1 : 0) << "kept on Cancel";
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(shownTexts()[0].rfind("Vorhandene Ventile", 0) == 0, !capturedNetwork) << shownTexts()[0];
    // A zero first character means an empty text: the captured round has cleared the consumer's
    // valve manufacturer.
    EXPECT_EQ(captured.valve.manufacturer[0] == 0, capturedNetwork);
    EXPECT_NE(captured.returnFitting.manufacturer[0], 0) << "the return fitting is another kind";
  }
}

// Alpha has no automatic strand valve, so its type list stays empty. Omega has one type with one
// version, and choosing the manufacturer alone fills the whole selection.
TEST_F(HzArmaturDialog, TheChoiceOfAutomaticValvesListsOnlyTheirKind) {
  ui::ScriptedHost host;
  int alphaTypes = -1, omegaTypes = -1;
  std::string selection;
  bool infoWithoutVersion = true;
  host.Then([&](ui::HWND choice) {
    chooseListItem(choice, CArmaturWahlDlg::kManufacturers, 0);
    alphaTypes = count(choice, CArmaturWahlDlg::kTypes, ui::LB_GETCOUNT);
    infoWithoutVersion = enabled(choice, CArmaturWahlDlg::kInformation);
    // The command goes straight to the dialog, since the button is disabled. The handler must
    // itself notice that no version is chosen and show the message checked below.
    ui::SendMessage(choice, ui::WM_COMMAND, ui::MAKEWPARAM(CArmaturWahlDlg::kInformation, ui::BN_CLICKED), 0);
    chooseListItem(choice, CArmaturWahlDlg::kManufacturers, 1);
    omegaTypes = count(choice, CArmaturWahlDlg::kTypes, ui::LB_GETCOUNT);
    selection = text(choice, CArmaturWahlDlg::kSelection);
    ui::Click(ui::GetDlgItem(choice, ui::IDOK));
  });
  std::string maker, type, name;
  heating::mvkArmaturenAusf* chosen = nullptr;
  // The result is 1 after OK and 2 after Cancel, as the next test shows. The last argument is the
  // kind, here 3 for automatic strand valves.
  EXPECT_EQ(heating::selectArmatur(nullptr, 1, maker, type, name, chosen, 3), 1);
  EXPECT_EQ(alphaTypes, 0) << "all valves never offer other kinds for kind 3";
  EXPECT_FALSE(infoWithoutVersion);
  EXPECT_EQ(shownTexts(), std::vector<std::string>{"Keine gültige Ausführung gewählt!"});
  EXPECT_EQ(omegaTypes, 1);
  EXPECT_EQ(selection, "Omega; Regler; Flansch");
  EXPECT_EQ(maker + "|" + type + "|" + name, "Omega|Regler|Flansch");
  // Compares pointers, so the choice must hand out the catalogue's own version and not a copy of
  // it.
  EXPECT_EQ(chosen, version("Omega", "Regler", "Flansch"));
}

TEST_F(HzArmaturDialog, ThePresetNamesAreFoundAndCancelChangesNothing) {
  ui::ScriptedHost host;
  std::string selection;
  host.Then([&](ui::HWND choice) {
    selection = text(choice, CArmaturWahlDlg::kSelection);
    ui::Click(ui::GetDlgItem(choice, ui::IDCANCEL));
  });
  // The manufacturer is spelt in capitals on purpose: the search ignores case and the dialog shows
  // the catalogue's spelling, while on Cancel the caller's text stays as it was.
  std::string maker = "ALPHA", type = "Serie", name = "Gerade";
  heating::mvkArmaturenAusf* chosen = nullptr;
  EXPECT_EQ(heating::selectArmatur(nullptr, 0, maker, type, name, chosen, 2), 2);
  EXPECT_EQ(selection, "Alpha; Serie; Gerade");
  EXPECT_EQ(maker, "ALPHA");
  EXPECT_EQ(chosen, nullptr);
}

// Covers one version of three kinds. Strand valves list kv values, automatic ones pressures, and
// the radiator valve adds the Xp of its group to each line.
TEST_F(HzArmaturDialog, TheInformationShowsSizesXpAndPresettingsPerKind) {
  const struct {
    const char* maker;
    const char* type;
    const char* name;
    // True just for Serie, the one version here with two sizes, 15 and 20.
    bool sizesEnabled;
    int xpEntries;  // -1: hidden
    std::vector<std::string> lines;
    const char* title;
    const char* unit;
  } cases[] = {
      {"Omega", "Regler", "Flansch", false, -1, {"\t    50\t\ta", "\t   100\t\tb"}, "Druck", "[mbar]"},
      {"Alpha",
       "Thermo",
       "Eck",
       false,
       1,
       {"\t 0.100\t\t1\tXp = 2.0 K", "\t 0.200\t\t2\tXp = 2.0 K"},
       "kv",
       "[m³/h]"},
      {"Alpha", "Serie", "Gerade", true, -1, {"\t 0.500\t\t1", "\t 1.000\t\t2"}, "kv", "[m³/h]"}};
  for (const auto& c : cases) {
    CArmaturInfoDlg info(nullptr);
    info.ausfuehrung = version(c.maker, c.type, c.name);
    ASSERT_NE(info.ausfuehrung, nullptr) << c.type;
    ui::ScriptedHost host;
    std::vector<std::string> lines;
    bool sizesEnabled = false, xpEnabled = true;
    // Starts at -2, a value no case expects, so a step that never ran cannot pass for a hidden
    // list, which is -1.
    int xpEntries = -2;
    std::string xpText, title, unit, order;
    host.Then([&](ui::HWND modal) {
      ui::CListBox* list = static_cast<ui::CListBox*>(
          ui::CWnd::FromHandle(ui::GetDlgItem(modal, CArmaturInfoDlg::kPresettings)));
      for (int i = 0; i < list->GetCount(); ++i) lines.push_back(list->GetText(i));
      sizesEnabled = enabled(modal, CArmaturInfoDlg::kSizes);
      const bool xpShown = ui::IsWindowVisible(ui::GetDlgItem(modal, CArmaturInfoDlg::kXp));
      xpEntries = xpShown ? count(modal, CArmaturInfoDlg::kXp, ui::CB_GETCOUNT) : -1;
      xpEnabled = enabled(modal, CArmaturInfoDlg::kXp);
      xpText = text(modal, CArmaturInfoDlg::kXp);
      title = text(modal, CArmaturInfoDlg::kValueTitle);
      unit = text(modal, CArmaturInfoDlg::kValueUnit);
      order = text(modal, CArmaturInfoDlg::kOrderNumber);
      ui::Click(ui::GetDlgItem(modal, ui::IDOK));
    });
    info.DoModal();
    EXPECT_EQ(lines, c.lines) << c.type;
    EXPECT_EQ(sizesEnabled, c.sizesEnabled) << c.type;
    EXPECT_EQ(xpEntries, c.xpEntries) << c.type;
    // A single Xp group leaves nothing to choose: the list is shown with its text but disabled.
    // The 2 after #TXP reads as 2.0 K.
    if (c.xpEntries == 1) {
      EXPECT_FALSE(xpEnabled);
      EXPECT_EQ(xpText, "Xp = 2.0 K");
    }
    EXPECT_EQ(title, c.title) << c.type;
    EXPECT_EQ(unit, c.unit) << c.type;
    EXPECT_FALSE(order.empty()) << c.type;
  }
  // Without a version the dialog returns Cancel by itself, so no script step is set up for it.
  CArmaturInfoDlg none(nullptr);
  EXPECT_EQ(none.DoModal(), ui::IDCANCEL);
}

// Runs the whole command: load the catalogue, add one strand valve, confirm, and store in the
// drawing. Both replace flags start at 1, but just the strand valves get a preselection, so the
// two must part on OK.
TEST_F(HzArmaturDialog, ThePreselectionCommandTakesTheListsAndFlagsOnOk) {
  heating::getArmaturenKatalog().clear();  // the command loads the shipped catalogue itself
  ostest::EnvVar common("MVK_PROGRAM_FILES_COMMON", MVK_DATA_DIR "/Common Files");
  mvkCatalogManager& manager = *mvkCatalogManager::getInstance();
  ASSERT_TRUE(manager.init("desktop.info", "", {}));
  ASSERT_TRUE(config().Load());
  // Starts at a different state so that the change on OK shows: the new preselection sets the
  // calculation state to kCaptured.
  config().calcState = CHeizungConfig::kMaterials;
  config().strvAll = 1;
  config().thkvAll = 1;
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CArmaturAuswahlDlg::kControls[2].add)); });
  host.Then([](ui::HWND choice) {
    chooseListItem(choice, CArmaturWahlDlg::kManufacturers, 0);
    ui::Click(ui::GetDlgItem(choice, ui::IDOK));
  });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  openValvePreselection(nullptr);
  // The manager is closed before the checks, so the preselection has to stand on its own data.
  manager.close();
  const heating::mvkArmaturenAusf* taken = heating::getVorwahlSTRV().getArmaturAt(0);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->getHerstellerName(), "Heizungsventile");
  std::string stored;
  // The preselection must also be in the drawing's variables, not just in memory, to survive
  // saving.
  ASSERT_TRUE(getMarvekVars()->getString("HEIZUNG_STRV", &stored, kVarsDrawing));
  EXPECT_NE(stored.find("Heizungsventile"), std::string::npos);
  EXPECT_EQ(config().strvAll, 1);
  EXPECT_EQ(config().thkvAll, 0) << "no radiator valves preselected";
  EXPECT_EQ(vars().getIntValue("HZ_THKVALL", kVarsDrawing), 0);
  EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured);
  EXPECT_TRUE(heating::getArmaturenKatalog().hersteller.empty()) << "emptied again";
  // The result stays set after the command returns, so the test clears it at the end to keep it
  // from the next one.
  EXPECT_EQ(getHzValvePreselectionResult(), 1) << "the desktop reads the catalogue side's OK too";
  clearHzValvePreselectionResult();
}

TEST_F(HzArmaturDialog, WithoutValveDataThePreselectionSaysSoAndStillOpens) {
  heating::getArmaturenKatalog().clear();  // and no catalogue installed
  // No radiator valve is preselected here, a state in which OK would set the flag to 0, as the
  // test before shows. Cancel must leave it at 1.
  config().thkvAll = 1;
  std::string opened;
  ui::ScriptedHost host;
  host.Then([&](ui::HWND modal) {
    opened = ui::GetWindowText(modal);
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  openValvePreselection(nullptr);
  EXPECT_EQ(shownTexts(), (std::vector<std::string>{
                              "Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten "
                              "installieren."}));
  EXPECT_FALSE(opened.empty());
  EXPECT_EQ(config().thkvAll, 1) << "Cancel writes nothing back";
  // 2 stands for Cancel, against 1 for OK in the test before.
  EXPECT_EQ(getHzValvePreselectionResult(), 2);
  EXPECT_TRUE(heating::getArmaturenKatalog().hersteller.empty());
  clearHzValvePreselectionResult();
}

}  // namespace

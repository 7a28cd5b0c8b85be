// The valve preselection of the data base as the running module shows it.
#include "HzDialogTestSupport.h"
#include "HzValveTestSupport.h"
#include "NetCapture.h"
#include "VdiTestSource.h"
#include "VentilInfoDialog.h"
#include "VentilVorwahlDialog.h"
#include "VentilWahlDialog.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// One strand valve and one radiator valve. Entries that name anything else are unknown to the data
// base, which several tests rely on.
const char* const kVorwahlValves =
    "#HER Alpha\n#ABS STRV\n#TYP Serie\n#DIM 15\n#BSN A15\n#AFÜ Gerade\n#KVW 0.5;1\n#KVE 1;2\n#EAB STRV\n"
    "#HER Beta\n#ABS HK2R\n#TYP Thermo\n#DIM 10\n#BSN T10\n#AFÜ Eck\n#KVW 0.1;0.2\n#KVE 1;2\n#EAB HK2R\n";

// Runs the preselection dialog on a small data base and a known set of lists; the tests drive it
// through scripted steps and then compare the configuration.
class HzVentilVorwahl : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    hzInstallValves(dir_.path(), kVorwahlValves);
    // The second entry has no valve in the data: it is the one that can be removed as unknown and
    // whose information cannot be shown.
    config().strvPreselection = {"Alpha;Serie;Gerade", "Alt;Typ;V"};
    config().thkvPreselection = {"Beta;Thermo;Eck"};
    config().rlvPreselection = {"R;S;T"};
  }
  // The capture and the data base are global, so they are released here before the base class
  // cleans up; otherwise the next test would start with them.
  void TearDown() override {
    setHzNetErfassung(nullptr);
    setHzVentilDatenbank(nullptr);
    HzComponentDialog::TearDown();
  }
  static CHeizungConfig& config() { return *getHeizungConfig(); }
  // The lists are read through window messages, so the tests see what the user sees and not the
  // dialog's own data.
  static int count(ui::HWND modal, int id) {
    return static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, id), ui::LB_GETCOUNT, 0, 0));
  }
  static bool checked(ui::HWND modal, int id) {
    return ui::SendMessage(ui::GetDlgItem(modal, id), ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED;
  }
  ostest::TempDir dir_{"hzvorwahl"};
};

TEST_F(HzVentilVorwahl, DeleteInTheStrandListClearsTheReplaceFlagWhichCancelKeeps) {
  config().strvAll = 1;
  ui::ScriptedHost host;
  std::string first;
  bool deleteBefore = true, deleteSelected = false;
  int left = -1;
  // Each step handles one modal dialog state in the order given; the results go into locals and
  // are compared after DoModal returns.
  host.Then([&](ui::HWND modal) {
    ui::CListBox* list = static_cast<ui::CListBox*>(
        ui::CWnd::FromHandle(ui::GetDlgItem(modal, CVentilVorwahlDialog::kStrvList)));
    first = list->GetText(0);
    deleteBefore = ui::IsWindowEnabled(ui::GetDlgItem(modal, CVentilVorwahlDialog::kDeleteStrv));
    chooseListItem(modal, CVentilVorwahlDialog::kStrvList, 1);
    deleteSelected = ui::IsWindowEnabled(ui::GetDlgItem(modal, CVentilVorwahlDialog::kDeleteStrv));
    // A key goes to the window with the focus, so the list needs it before Delete is pressed.
    ui::SetFocus(ui::GetDlgItem(modal, CVentilVorwahlDialog::kStrvList));
    ui::PressKey(ui::VK_DELETE);
  });
  // The count is taken in a step of its own, after the key has had its effect.
  host.Then([&](ui::HWND modal) {
    left = count(modal, CVentilVorwahlDialog::kStrvList);
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  CVentilVorwahlDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  // The list shows the parts of an entry in tab columns, while the configuration separates them
  // with semicolons.
  EXPECT_EQ(first, "Alpha\tSerie\tGerade");
  EXPECT_FALSE(deleteBefore);
  EXPECT_TRUE(deleteSelected);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(config().strvAll, 0) << "at once, kept on Cancel";
  EXPECT_EQ(config().strvPreselection.size(), 2u) << "the list only on OK";
}

TEST_F(HzVentilVorwahl, OkInTheStrandLayoutWritesTheStrandListOnlyAndAddsAValveOnce) {
  // A state beyond kCaptured, so that the fall back to kCaptured after OK can be noticed.
  config().calcState = CHeizungConfig::kMaterials;
  config().strvPreselection = {};
  config().strvAll = 1;
  ui::ScriptedHost host;
  std::vector<int> counts;
  // The same valve is added twice through the nested choice dialog: open it, pick the maker, come
  // back and count. The second round must leave the count at 1.
  for (int round = 0; round < 2; ++round) {
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CVentilVorwahlDialog::kAddStrv)); });
    host.Then([](ui::HWND choice) {
      // One click on the maker is enough: its single type and version are chosen with it, which
      // enables OK.
      chooseListItem(choice, CVentilWahlDialog::kManufacturers, 0);
      ui::Click(ui::GetDlgItem(choice, ui::IDOK));
    });
    host.Then([&](ui::HWND modal) { counts.push_back(count(modal, CVentilVorwahlDialog::kStrvList)); });
  }
  host.Then([](ui::HWND modal) {
    ui::SetWindowText(ui::GetDlgItem(modal, CVentilVorwahlDialog::kStrvDpMin), "700");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  CVentilVorwahlDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(counts, (std::vector<int>{1, 1})) << "an entry already there is not added";
  EXPECT_EQ(config().strvPreselection, std::vector<std::string>{"Alpha;Serie;Gerade"});
  // These two lists are not shown in this layout; writing them back from empty boxes would wipe
  // them.
  EXPECT_EQ(config().thkvPreselection, std::vector<std::string>{"Beta;Thermo;Eck"});
  EXPECT_EQ(config().rlvPreselection, std::vector<std::string>{"R;S;T"});
  EXPECT_EQ(config().strvDpMin, 700);
  EXPECT_EQ(config().strvAll, 1);
  EXPECT_EQ(config().calcState, CHeizungConfig::kCaptured) << "old results are not offered";
}

TEST_F(HzVentilVorwahl, AnAuthorityOfOneIsRefused) {
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) {
    // The decimal comma is the dialog's input form. The value 1 itself is already outside the
    // allowed range.
    ui::SetWindowText(ui::GetDlgItem(modal, CVentilVorwahlDialog::kStrvAuthorityMin), "1,0");
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  bool stillOpen = false;
  // OK was refused, so the dialog is still running and needs a second step to close it; without
  // one DoModal would have nothing to end it.
  host.Then([&](ui::HWND modal) {
    stillOpen = ui::GetDlgItem(modal, CVentilVorwahlDialog::kStrvList) != nullptr;
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  CVentilVorwahlDialog dialog(nullptr);
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(boxes_.boxes.size(), 1u) << "the range message";
}

TEST_F(HzVentilVorwahl, ClearingAllValvesOffersToRemoveUnknownEntries) {
  for (const int answer : {os::IDYES, os::IDNO}) {
    // Set again in each round, because the round before leaves it at 0.
    config().useAllValves = 1;
    boxes_.boxes.clear();
    boxes_.Answer(answer);
    ui::ScriptedHost host;
    // The start values cannot come from a real list, so a step that did not run is noticed.
    int strand = -1, radiator = -1;
    bool ticked = false;
    host.Then([&](ui::HWND modal) {
      switchBox(modal, CVentilVorwahlDialog::kAllValves, false);
      strand = count(modal, CVentilVorwahlDialog::kStrvList);
      radiator = count(modal, CVentilVorwahlDialog::kThkvList);
      ticked = checked(modal, CVentilVorwahlDialog::kAllValves);
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    CVentilVorwahlDialog dialog(nullptr);
    // The switch for all valves and the radiator list are used here, so the full layout is asked
    // for instead of the default strand layout.
    dialog.templateId = CVentilVorwahlDialog::kFullLayout;
    dialog.DoModal();
    ASSERT_EQ(shownTexts().size(), 1u) << answer;
    EXPECT_EQ(shownTexts()[0].substr(0, 26), "Unpassende Ventilauswahl !") << answer;
    // Yes removes "Alt;Typ;V", which the data base does not know, and leaves one of the two
    // entries; No keeps both and ticks the switch again.
    EXPECT_EQ(strand, answer == os::IDYES ? 1 : 2) << "the unknown \"Alt\" goes";
    EXPECT_EQ(radiator, 1) << "a known entry stays";
    EXPECT_EQ(ticked, answer == os::IDNO);
    EXPECT_EQ(config().useAllValves, 0) << "stored 0 until confirmed";
  }
}

TEST_F(HzVentilVorwahl, TheReplaceSwitchResetsTheCapturedStrandValvesOnlyWhenConfirmed) {
  // Before anything is captured the switch is refused with a message, even with Yes prepared as
  // the answer. Once captured, No leaves everything as it was, and Yes sets the flag and clears
  // the valve data.
  const struct {
    int calcState;
    int answer;
    int flag;
    bool reset;
    const char* message;  // the first word of the box shown
  } cases[] = {{CHeizungConfig::kNothing, os::IDYES, 0, false, "Vorhandene"},
               {CHeizungConfig::kCaptured, os::IDNO, 0, false, ""},
               {CHeizungConfig::kCaptured, os::IDYES, 1, true, ""}};
  for (const auto& c : cases) {
    auto capture = std::make_unique<mvkNetErfassung>();
    auto valve =
        std::make_unique<heating::Strangventil>("Strangventil", "", "", "", hzPipeList({}, "INSERT"));
    setVentilText(valve->valve.manufacturer, "Alpha");
    // The reference is taken before the pointer is moved. Moving hands over ownership and leaves
    // the object where it is, so it stays usable as long as the capture is installed.
    heating::Strangventil& captured = *valve;
    capture->add(std::move(valve));
    setHzNetErfassung(std::move(capture));
    config().calcState = c.calcState;
    config().strvAll = 0;
    boxes_.boxes.clear();
    boxes_.Answer(c.answer);
    ui::ScriptedHost host;
    bool ticked = true;
    host.Then([&](ui::HWND modal) {
      switchBox(modal, CVentilVorwahlDialog::kStrvAll, true);
      ticked = checked(modal, CVentilVorwahlDialog::kStrvAll);
      ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
    });
    CVentilVorwahlDialog dialog(nullptr);
    dialog.templateId = CVentilVorwahlDialog::kFullLayout;
    dialog.DoModal();
    // The flag is compared after Cancel: a confirmed switch is stored at once.
    EXPECT_EQ(config().strvAll, c.flag) << c.calcState << c.answer;
    EXPECT_EQ(ticked, c.flag == 1);
    // An empty manufacturer text marks the valve as reset.
    EXPECT_EQ(captured.valve.manufacturer[0] == 0, c.reset);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    // An empty expected word matches at the start of any text, so for the two captured cases only
    // the number of boxes counts.
    EXPECT_EQ(shownTexts()[0].rfind(c.message, 0), 0u) << shownTexts()[0];
  }
}

TEST_F(HzVentilVorwahl, AnImportWhoseDataDoNotReloadIsTold) {
  VdiTestSource source(false);
  source.dataSet("D");
  source.group(2);
  source.article(1, "Serie");
  source.valve(1, 4, "15", "1.5");
  source.variant({}, 1, "ST-1", "A");
  const std::string sourcePath = dir_.path() + "/Quelle/Neu.tga";
  ostest::Touch(sourcePath, source.text());
  std::filesystem::create_directories(dir_.path() + "/Ziel/MMD");
  // The import asks for two files, first the source and then the target; the answers are used up
  // in that order, and a further question would be cancelled.
  std::vector<std::string> answers = {sourcePath, dir_.path() + "/Ziel/MMD/Neu.pvf"};
  // The answerer is global and refers to the local list of answers, so the previous one must be
  // put back before this test returns.
  const ui::FileDialogAnswerer previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog&, std::string& path) {
    if (answers.empty()) return static_cast<int>(ui::IDCANCEL);
    path = answers.front();
    answers.erase(answers.begin());
    return static_cast<int>(ui::IDOK);
  });
  ostest::TempDir temp("vorwahl-log");
  // Points the temporary folder at one of the test's own, so files written there do not land in
  // the system's.
  ostest::EnvVar tempVar("TMPDIR", temp.path().c_str());
  ui::ScriptedHost host;
  // Three steps for two dialogs: open the import, confirm it, then close the preselection after
  // the message.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CVentilVorwahlDialog::kImport)); });
  host.Then([](ui::HWND import) { ui::Click(ui::GetDlgItem(import, ui::IDOK)); });
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  CVentilVorwahlDialog dialog(nullptr);
  dialog.DoModal();
  ui::SetFileDialogAnswerer(previous);
  ASSERT_EQ(shownTexts().size(), 1u);
  EXPECT_EQ(shownTexts()[0].rfind("Die Ventildaten konnten nicht neu geladen werden.", 0), 0u)
      << shownTexts()[0];
  // The valves installed in SetUp are gone too: after the failed reload the data base is empty,
  // not the old one.
  EXPECT_FALSE(getHzVentilDatenbank()->HasData()) << "the data base was made anew";
}

TEST_F(HzVentilVorwahl, InformationShowsAKnownValveAndNamesAMissingOne) {
  ui::ScriptedHost host;
  std::string order;
  host.Then([](ui::HWND modal) {
    chooseListItem(modal, CVentilVorwahlDialog::kStrvList, 0);
    ui::Click(ui::GetDlgItem(modal, CVentilVorwahlDialog::kInfoStrv));
  });
  host.Then([&](ui::HWND info) {
    order = ui::GetWindowText(ui::GetDlgItem(info, CVentilInfoDialog::kOrderNumber));
    ui::Click(ui::GetDlgItem(info, ui::IDOK));
  });
  // For the unknown valve a message appears in place of the information dialog, so the same step
  // can go on and close the preselection.
  host.Then([](ui::HWND modal) {
    chooseListItem(modal, CVentilVorwahlDialog::kStrvList, 1);
    ui::Click(ui::GetDlgItem(modal, CVentilVorwahlDialog::kInfoStrv));
    ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL));
  });
  CVentilVorwahlDialog dialog(nullptr);
  dialog.DoModal();
  EXPECT_EQ(order, "A15");
  // The message takes type and maker from the list entry "Alt;Typ;V", as there is no data record
  // to take them from.
  EXPECT_EQ(shownTexts(),
            std::vector<std::string>{"Die Daten des Ventiltyps \"Typ\"\ndes Herstellers \"Alt\" konnten "
                                     "nicht gefunden werden.\nBitte neu zuweisen."});
}

}  // namespace

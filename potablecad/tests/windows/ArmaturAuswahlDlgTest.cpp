/*
 * Drives the dialogs for choosing a valve, showing its data and preselecting valve series, and the
 * command that opens the preselection. A test queues its steps on a scripted host and then makes
 * the modal call; the steps run against the open window, so they must be queued before that call.
 * Message boxes are recorded, and their answers are queued in the same way. The network, the valve
 * catalogue and the two preselections are global: TearDown empties the first two, and the tests
 * that fill the preselections clear those themselves.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "ArmaturAuswahlDlg.h"
#include "ArmaturInfoDlg.h"
#include "ArmaturWahlDlg.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleObjects.h"
#include "ModuleSettingsForTest.h"
#include "NetContainer.h"
#include "PotableWindowsTestSupport.h"
#include "RiserValveCatalogue.h"
#include "Strangventil.h"
#include "ZirkAnlage.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class ValveDialogs : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    initLanguage(0, "de");
  }
  // Runs before the fixture's members are destroyed, so the network, which holds raw pointers to
  // the riser valves, goes before the valves that this fixture owns.
  void TearDown() override {
    setNetContainer(nullptr);
    getArmaturenKatalog().clear();
    CadTestDrawing::TearDown();
  }
  // Steps run in the order queued, and a step gets the dialog that is open at its turn. After a
  // click that opens a second dialog, the next step therefore receives that second one.
  void Then(std::function<void(ui::HWND)> step) { host.Then(std::move(step)); }
  static std::string Text(ui::HWND d, int id) { return ui::GetWindowText(ui::GetDlgItem(d, id)); }
  static bool Enabled(ui::HWND d, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(d, id)); }
  static int Count(ui::HWND d, int id, ui::UINT message) {
    return static_cast<int>(ui::SendMessage(ui::GetDlgItem(d, id), message, 0, 0));
  }
  static void SelectItem(ui::HWND d, int id, int item) {
    // Setting the selection by message does not make a list box notify its parent, so the
    // notification is sent by hand. Without it the dialog would not update the lists that depend
    // on this one.
    ui::SendMessage(ui::GetDlgItem(d, id), ui::LB_SETCURSEL, static_cast<ui::WPARAM>(item), 0);
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(d, id)));
  }
  static void Click(ui::HWND d, int id) { ui::Click(ui::GetDlgItem(d, id)); }
  // A riser valve of the kind in a circulation system of a new captured network.
  void addNetworkValve(int kind, bool fixedSeries) {
    // The first call creates the network with one system and later calls add to it, until a test
    // sets the container to null. The system gets a raw pointer; the valve itself is kept in
    // valves.
    if (!getNetContainer()) {
      setNetContainer(std::make_unique<mvkNetContainer>());
      getNetContainer()->zirkAnlagen.push_back(std::make_unique<mvkZirkAnlage>());
    }
    std::unique_ptr<mvkNetBauteil> part =
        createBauteil(kTwStrangventil, "Strangventil", "1988", "", "", nullptr);
    auto* valve = dynamic_cast<Strangventil*>(part.get());
    valve->data.kind = kind;
    valve->data.valveChosen = fixedSeries;
    getNetContainer()->zirkAnlagen.front()->strangventile.push_back(valve);
    valves.push_back(std::move(part));
  }

  // The command with the drawing settings it reads and writes, empty.
  void installPreselectionCommand() {
    installValvePreselectionCommand();
    // The settings are registered by address, so the command writes straight into these members.
    // This is why the strings and storedMode are declared ahead of settings: members are destroyed
    // in reverse order, and the targets have to outlive it.
    vars.addString("TW_STRV", &storedRegulating, kVarsDrawing);
    vars.addString("TW_TSTRV", &storedThermostatic, kVarsDrawing);
    vars.addInt("TW_VERFAHREN", &config.method, kVarsDrawing);
    vars.addInt("TW_STRVMODE", &storedMode, kVarsDrawing);
  }

  // Before the settings that point at them.
  std::string storedRegulating, storedThermostatic;
  int storedMode = 0;
  ModuleSettingsForTest settings;
  MARVEKVARS& vars = settings.vars;
  C1988Config& config = settings.config;
  ui::ScriptedHost host;
  os::RecordingMessageBoxHost boxes;
  std::vector<std::unique_ptr<mvkNetBauteil>> valves;
};

int choose(mvkArmaturenContainer& katalog, int kind, std::string& manufacturer, mvkArmaturenAusf*& chosen) {
  std::string model, version;
  return chooseArmatur(&katalog, nullptr, manufacturer, model, version, chosen, kind);
}

}  // namespace

TEST_F(ValveDialogs, ChoiceOffersTheModelsOfTheKind) {
  mvkArmaturenContainer katalog;
  addRiserValveVersions(katalog, 0, "Alpha");
  mvkArmaturenAusf* beta = addRiserValveVersions(katalog, 1, "Beta");
  Then([&](ui::HWND d) {
    EXPECT_EQ(ui::GetWindowText(d), "Armatur wählen");
    // Alpha holds no thermostatic model: nothing to choose.
    EXPECT_EQ(Count(d, CArmaturWahlDlg::kModels, ui::LB_GETCOUNT), 0);
    EXPECT_FALSE(Enabled(d, ui::IDOK));
    // Sent straight to the dialog because a disabled button cannot be clicked. The dialog has to
    // check the selection itself and stay open.
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);  // does nothing
    EXPECT_TRUE(ui::IsWindow(d));
    // Choosing the manufacturer also selects its first matching model and version, which is what
    // enables OK without further input.
    SelectItem(d, CArmaturWahlDlg::kManufacturers, 1);
    EXPECT_EQ(Count(d, CArmaturWahlDlg::kModels, ui::LB_GETCURSEL), 0);
    EXPECT_EQ(Count(d, CArmaturWahlDlg::kVersions, ui::LB_GETCURSEL), 0);
    EXPECT_EQ(Text(d, CArmaturWahlDlg::kSelection), "Beta; Thermo; T");
    EXPECT_TRUE(Enabled(d, ui::IDOK));
    ostest::TempDir folder{"valve-choice"};
    EXPECT_TRUE(ui::PaintWindowToPng(d, folder / "valve-choice.png"));
    Click(d, ui::IDOK);
  });
  std::string manufacturer = "a";  // Alpha by its beginning
  mvkArmaturenAusf* chosen = nullptr;
  EXPECT_EQ(choose(katalog, 1, manufacturer, chosen), 1);
  EXPECT_EQ(chosen, beta);
  EXPECT_EQ(manufacturer, "Beta");
}

TEST_F(ValveDialogs, ChoicePresetNamesSelectTheFirstEntryBeginningWithThem) {
  mvkArmaturenContainer katalog;
  addRiserValveVersions(katalog, 0, "Betamax");
  // "bETA" fits both names without regard to case. Betamax stands first and wins, although Beta
  // would match in full, and on OK the given beginnings are replaced by the complete names.
  mvkArmaturenAusf* first = katalog.hersteller[0]->modelle[0]->ausfuehrungen[0].get();
  addRiserValveVersions(katalog, 0, "Beta");
  Then([&](ui::HWND d) {
    EXPECT_EQ(Count(d, CArmaturWahlDlg::kManufacturers, ui::LB_GETCURSEL), 0);
    EXPECT_TRUE(Enabled(d, ui::IDOK));
    Click(d, ui::IDOK);
  });
  std::string manufacturer = "bETA", model = "regul", version = "r";
  mvkArmaturenAusf* chosen = nullptr;
  EXPECT_EQ(chooseArmatur(&katalog, nullptr, manufacturer, model, version, chosen, 0), 1);
  EXPECT_EQ(chosen, first);
  EXPECT_EQ(manufacturer, "Betamax");
  EXPECT_EQ(model, "Regulier");
  EXPECT_EQ(version, "R");
}

TEST_F(ValveDialogs, ChoiceOnAnEmptyCatalogueEndsOnlyByCancel) {
  mvkArmaturenContainer katalog;
  Then([&](ui::HWND d) {
    EXPECT_EQ(ui::GetWindowText(d), "Armatur wählen <Es sind noch keine Armaturen hinzugefügt!>");
    EXPECT_FALSE(Enabled(d, CArmaturWahlDlg::kInformation));  // the command sent by hand
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(CArmaturWahlDlg::kInformation, ui::BN_CLICKED), 0);
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(ui::IDOK, ui::BN_CLICKED), 0);
    EXPECT_TRUE(ui::IsWindow(d));
    Click(d, ui::IDCANCEL);
  });
  std::string manufacturer;
  // Starts as a pointer that is not null, so the check after the call proves that cancelling
  // resets it.
  mvkArmaturenAusf* chosen = reinterpret_cast<mvkArmaturenAusf*>(&katalog);
  EXPECT_EQ(choose(katalog, 0, manufacturer, chosen), 2);
  EXPECT_EQ(chosen, nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Keine gültige Ausführung gewählt!");
}

TEST_F(ValveDialogs, InformationShowsSizesPresettingsAndDisinfection) {
  mvkArmaturenContainer katalog;
  mvkArmaturenAusf* version = addRiserValveVersions(katalog, 1);
  // With a single size left there is nothing to pick, so the size list is expected to be filled
  // with 15 and disabled.
  version->armaturen.pop_back();  // DN 15 only
  ostest::TempDir folder{"valve-info"};
  Then([&](ui::HWND d) {
    EXPECT_FALSE(Enabled(d, CArmaturInfoDlg::kDnList));
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kDnList), "15");
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kPresettings), "alle");
    EXPECT_EQ(Count(d, CArmaturInfoDlg::kPresettings, ui::CB_GETCOUNT), 3);
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kManufacturer), "Alpha");
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kDisinfection), "mit th. Desinfektion (kv = 1.500 m³/h)");
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kArticle), "A15");
    EXPECT_EQ(chartTextInfo(), "Hersteller: AlphaModell: ThermoAusführung: T");
    EXPECT_TRUE(ui::PaintWindowToPng(d, folder / "valve-info.png"));
    Click(d, ui::IDOK);
  });
  CArmaturInfoDlg dialog(nullptr);
  dialog.ausfuehrung = version;
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);

  // A version without owner or valves.
  mvkArmaturenAusf loose;
  loose.name = "L";
  Then([&](ui::HWND d) {
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kManufacturer), "Unbekannt");
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kModel), "Unbekannt");
    EXPECT_EQ(Text(d, CArmaturInfoDlg::kDisinfection), "");
    EXPECT_EQ(Count(d, CArmaturInfoDlg::kPresettings, ui::CB_GETCOUNT), 0);
    Click(d, ui::IDOK);
  });
  CArmaturInfoDlg looseDialog(nullptr);
  looseDialog.ausfuehrung = &loose;
  EXPECT_EQ(looseDialog.DoModal(), ui::IDOK);

  // No step is queued here: without a version the dialog has to end by itself with IDCANCEL.
  CArmaturInfoDlg none(nullptr);
  EXPECT_EQ(none.DoModal(), ui::IDCANCEL);
}

TEST_F(ValveDialogs, PreselectionKindFollowsTheDrawingsRiserValves) {
  // At a valve, kind 1 is thermostatic; in the dialog, globalKind 1 is regulating and 2
  // thermostatic. Two thermostatic valves without a fixed series show 2. One valve of the other
  // kind, or one with a fixed series, shows 0 for no common kind, and OK turns that into 1.
  struct Case {
    std::vector<std::pair<int, bool>> valves;  // kind, series fixed at the valve
    int shown;
    int returned;
  } cases[] = {
      {{{1, false}, {1, false}}, 2, 2},
      {{{1, false}, {0, false}}, 0, 1},
      {{{1, false}, {1, true}}, 0, 1},
  };
  for (const Case& c : cases) {
    setNetContainer(nullptr);
    for (auto [kind, fixed] : c.valves) addNetworkValve(kind, fixed);
    CArmaturAuswahlDlg dialog(nullptr);
    Then([&](ui::HWND d) {
      EXPECT_EQ(dialog.globalKind, c.shown);
      EXPECT_FALSE(ui::IsWindowVisible(ui::GetDlgItem(d, CArmaturAuswahlDlg::kThermostaticKind)));
      Click(d, ui::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), ui::IDOK);
    EXPECT_EQ(dialog.globalKind, c.returned);
  }
}

TEST_F(ValveDialogs, PreselectionDeletesOnlyWhenConfirmed) {
  CArmaturAuswahlDlg dialog(nullptr);
  addRiserValveVersions(dialog.regulating, 0);
  dialog.globalKind = 1;
  ostest::TempDir folder{"preselection"};
  Then([&](ui::HWND d) {
    EXPECT_EQ(dialog.regulatingGrid.RowCount(), 1);
    EXPECT_FALSE(Enabled(d, CArmaturAuswahlDlg::kDeleteRegulating));
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(CArmaturAuswahlDlg::kInfoRegulating, ui::BN_CLICKED),
                    0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Die Daten konnten nicht gefunden werden.\nBitte neu zuweisen.");
    // The selection is the last action of this step, and its effect on the delete button is
    // checked in the next one.
    dialog.regulatingGrid.SelectRow(0);
  });
  Then([&](ui::HWND d) {
    EXPECT_TRUE(Enabled(d, CArmaturAuswahlDlg::kDeleteRegulating));
    EXPECT_TRUE(ui::PaintWindowToPng(d, folder / "preselection.png"));
    // The answer has to be queued before the click, since the question appears while the click is
    // being handled.
    boxes.Answer(os::IDNO);
    Click(d, CArmaturAuswahlDlg::kDeleteRegulating);
  });
  Then([&](ui::HWND d) {
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "Soll die Armaturenreihe wirklich gelöscht werden?");
    EXPECT_EQ(dialog.regulating.hersteller.size(), 1u);
    EXPECT_EQ(dialog.globalKind, 1);
    boxes.Answer(os::IDYES);
    Click(d, CArmaturAuswahlDlg::kDeleteRegulating);
  });
  Then([&](ui::HWND d) {
    EXPECT_TRUE(dialog.regulating.hersteller.empty());
    // Deleting the last regulating series also takes back the kind that relied on it, from 1 to 0.
    EXPECT_EQ(dialog.globalKind, 0);
    EXPECT_EQ(dialog.regulatingGrid.RowCount(), 0);
    Click(d, ui::IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(dialog.globalKind, 1);  // without a network OK takes 1 again
}

TEST_F(ValveDialogs, PreselectionAddsAVersionOnce) {
  addRiserValveVersions(getArmaturenKatalog(), 1);
  CArmaturAuswahlDlg dialog(nullptr);
  // Each round needs two steps: the first opens the choice from the preselection dialog, the
  // second confirms the preset version there. The second round picks the same version again, which
  // must not add another row.
  for (int round = 0; round < 2; ++round) {
    Then([&](ui::HWND d) { Click(d, CArmaturAuswahlDlg::kAddThermostatic); });
    Then([&](ui::HWND choice) { Click(choice, ui::IDOK); });
  }
  Then([&](ui::HWND d) {
    EXPECT_EQ(dialog.thermostaticGrid.RowCount(), 1);
    Click(d, ui::IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDCANCEL);
  ASSERT_EQ(dialog.thermostatic.hersteller.size(), 1u);
  EXPECT_EQ(dialog.thermostatic.hersteller[0]->modelle[0]->ausfuehrungen.size(), 1u);
}

TEST_F(ValveDialogs, PreselectionCommandStoresBothPreselections) {
  installPreselectionCommand();
  config.calcLevel = C1988Config::kSized;
  // No valve files: the message, then the dialog on the drawing's (empty) preselections.
  Then([&](ui::HWND d) {
    CArmaturAuswahlDlg& dialog = *static_cast<CArmaturAuswahlDlg*>(ui::CWnd::FromHandlePermanent(d));
    addRiserValveVersions(dialog.thermostatic, 1);
    dialog.globalKind = 2;
    // Copies globalKind from the member to the controls. OK reads the controls back, so without
    // this the value set here would be lost.
    dialog.UpdateData(ui::FALSE);
    Click(d, ui::IDOK);
  });
  getPotableCommands().runValvePreselectionDialog();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Es konnten keine Ventildaten geladen werden.\nBitte Hersteller-Produktdaten installieren.");
  EXPECT_EQ(config.strvMode, 2);
  EXPECT_EQ(config.calcLevel, C1988Config::kPeakFlows);
  std::string stored;
  ASSERT_TRUE(vars.getString("TW_TSTRV", &stored, kVarsDrawing));
  // Reading the stored text into an empty container shows that the setting alone is enough to
  // rebuild the preselection.
  mvkArmaturenContainer back;
  ASSERT_TRUE(back.fromText(stored));
  EXPECT_NE(back.findArmatur("Alpha", "Thermo", "T"), nullptr);
  EXPECT_NE(getTstrvVorwahl().findArmatur("Alpha", "Thermo", "T"), nullptr);
  getTstrvVorwahl().clear();
  restorePotableWindows();
}

// The mode follows the chosen kind only when that kind's list holds a valve; confirming lowers a sized
// drawing to stage 2 and leaves a lower one; the catalogue the dialog showed is emptied again.
TEST_F(ValveDialogs, PreselectionCommandTakesTheModeOfAFilledListOnly) {
  installPreselectionCommand();
  struct Case {
    const char* what;
    int stage;
    int modeBefore;
    int globalKind;
    int expectedMode;
    int expectedStage;
  };
  // In the first case the chosen thermostatic list is empty, so the mode falls from 2 to 0
  // although the regulating list holds a valve. In the second the regulating list is filled and
  // the mode becomes 1. The stage goes from kSized to kPeakFlows, while kCaptured stays.
  const Case cases[] = {
      {"thermostatic chosen, its list empty", C1988Config::kSized, 2, 2, 0, C1988Config::kPeakFlows},
      {"regulating chosen with one manufacturer", C1988Config::kCaptured, 2, 1, 1, C1988Config::kCaptured},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.boxes.clear();
    config.calcLevel = c.stage;
    config.strvMode = c.modeBefore;
    Then([&](ui::HWND d) {
      CArmaturAuswahlDlg& dialog = *static_cast<CArmaturAuswahlDlg*>(ui::CWnd::FromHandlePermanent(d));
      // The dialog opens on the current preselections, which the previous case has filled, so both
      // lists are emptied before this case's valve is added.
      dialog.regulating.clear();
      dialog.thermostatic.clear();
      addRiserValveVersions(dialog.regulating, 0);
      addRiserValveVersions(getArmaturenKatalog(), 0);  // as if loaded from the valve files
      dialog.globalKind = c.globalKind;
      dialog.UpdateData(ui::FALSE);
      Click(d, ui::IDOK);
    });
    getPotableCommands().runValvePreselectionDialog();
    EXPECT_EQ(config.strvMode, c.expectedMode);
    EXPECT_EQ(config.calcLevel, c.expectedStage);
    EXPECT_TRUE(getArmaturenKatalog().hersteller.empty());
    // The regulating list is kept in both cases, also where the mode became 0.
    EXPECT_EQ(getStrvVorwahl().hersteller.size(), 1u);
  }
  getStrvVorwahl().clear();
  getTstrvVorwahl().clear();
  restorePotableWindows();
}

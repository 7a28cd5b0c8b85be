// The gas module's exports object on a drawing with the user catalogue and three pipe series: the
// desktop's settings, the pipe-system management, the calculation of a network that cannot be
// captured and the house entry's pressure.
#include "ArticleDb.h"
#include "CatalogList.h"
#include "GasFuelNetDesk.h"
#include "GasKonfigExDialog.h"
#include "GasModulInit.h"
#include "GasTestDrawing.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "PipeTableSettings.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"

#include "modelcore/CatalogManager.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesDialog.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/Controls.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The control of that id anywhere below the window (a page lies inside its section).
ui::HWND gasDeskItem(ui::HWND window, int id) {
  // Goes depth first. A direct child with the id wins over a deeper one, and null comes back when
  // no window below carries it.
  if (ui::HWND direct = ui::GetDlgItem(window, id)) return direct;
  for (ui::HWND child = ui::GetWindow(window, ui::GW_CHILD); child;
       child = ui::GetWindow(child, ui::GW_HWNDNEXT))
    if (ui::HWND inner = gasDeskItem(child, id)) return inner;
  return nullptr;
}

// Each test gets desk_ and container_ from static accessors and does not own them, so nothing here
// deletes them. What a test needs switched off or chosen it sets on them directly or through a
// scripted dialog.
class GasDesk : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    // Tables and catalogue come before ReloadSettings, because the container is expected to have
    // its pipe tables right after that call.
    writeGasPipeTables(common_.path());
    // A fatal assertion inside a helper leaves only the helper. The wrapper makes SetUp stop as
    // well instead of going on without a catalogue.
    ASSERT_NO_FATAL_FAILURE(openGasUserCatalogue(common_.path()));
    desk_ = CVxFuelNetDesk::GetImplPtr();
    ASSERT_TRUE(desk_->ReloadSettings());
    container_ = fuelnet::getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
    ASSERT_NE(container_->getPipeTables(), nullptr);
  }
  // Reports, manufacturer data and the catalogue are not members of the fixture, so its destructor
  // would not release them. They go before the base class takes the drawing down.
  void TearDown() override {
    desk_->ClearReports();
    fuelnet::GasHerstellerdatenFreigeben();
    fuelnet::GasUnregisterReports();
    mvkCatalogManager::getInstance()->close();
    MatReleaseAll();
    GasTestDrawing::TearDown();
  }
  std::string drawingText(const char* key) {
    // If getString leaves the value alone, this preset comes back, which tells an absent variable
    // from an empty one.
    std::string value = "(keiner)";
    vars_.getString(key, &value, kVarsDrawing);
    return value;
  }
  // The key text of a series of the tables.
  std::string keyText(const char* seriesKey, bool flexible) {
    // An unknown series gives an empty text, so a test that joins key texts should first assert
    // that they are not empty.
    pt::CPipeSeries* series = container_->findSeries(seriesKey, flexible);
    return series ? container_->getPipeTables()->GetSeriesKeyText(*series) : std::string();
  }
  // Selecting an entry by message does not raise the notification a user's click would, so it is
  // sent by hand: id in the low word, code in the high word, the control itself as the last
  // parameter.
  static void notify(ui::HWND dialog, int id, int code) {
    ui::SendMessage(dialog, ui::WM_COMMAND, ui::MAKEWPARAM(id, code),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(dialog, id)));
  }
  // Shows the first series (steel) in the pipe-table dialog and switches its second size off.
  static void steelSecondSizeOff(ui::HWND d) {
    ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kSeriesList), ui::LB_SETCURSEL, 0, 0);
    notify(d, pt::CPipeTablesDialog::kSeriesList, ui::LBN_SELCHANGE);
    // LB_SETSEL takes the state first and the index second: 0 and 1 deselect the second size. In
    // the deactivated list this becomes the middle 0 of "ST#ST10255:1:0:1;".
    ui::SendMessage(ui::GetDlgItem(d, pt::CPipeTablesDialog::kDimensionList), ui::LB_SETSEL, 0, 1);
    notify(d, pt::CPipeTablesDialog::kDimensionList, ui::LBN_SELCHANGE);
  }

  // Must stay declared before commonVar_, whose initialiser reads its path. Destruction runs the
  // other way round, so the variable goes before the folder.
  ostest::TempDir common_{"fuelnetcad-desk"};
  ostest::EnvVar commonVar_{"MVK_PROGRAM_FILES_COMMON", common_.path().c_str()};
  os::RecordingMessageBoxHost boxes_;
  CVxFuelNetDesk* desk_ = nullptr;
  fuelnet::mvkGasNetContainer* container_ = nullptr;
};

// Both accessors must hand out the same object, and its dynamic type must be the gas module's own
// class.
TEST_F(GasDesk, TheOneObjectIsTheGasModulesExports) {
  EXPECT_EQ(CVxFuelNetDesk::GetImplPtr(), desk_);
  EXPECT_NE(dynamic_cast<fuelnet::GasFuelNetDesk*>(desk_), nullptr);
  EXPECT_EQ(CVxRnModuleExports::GetModuleInstance(), desk_);
}

TEST_F(GasDesk, LabelBlocksCatalogueAndMethod) {
  desk_->SetLabelBlocks("X");
  EXPECT_EQ(drawingText("GAS_LABEL_BLOCKL"), "X_L");
  EXPECT_EQ(drawingText("GAS_LABEL_BLOCKR"), "X_R");
  // A second name has to overwrite the stored one.
  desk_->SetLabelBlocks("Y");
  EXPECT_EQ(drawingText("GAS_LABEL_BLOCKR"), "Y_R");

  // The current catalogue changes nothing and stores nothing.
  const std::string current = container_->herstellerKatalog;
  ASSERT_FALSE(current.empty());
  std::string stored = "anders";
  // A marker goes into the variable first. Storing the current key again would otherwise look the
  // same as storing nothing.
  vars_.setString("GAS_HERSTELLER_KATALOG", &stored, kVarsDrawing, 0);
  EXPECT_FALSE(desk_->SetCatalog(current, "Name"));
  EXPECT_FALSE(desk_->SetCatalog("", "Name"));
  EXPECT_EQ(drawingText("GAS_HERSTELLER_KATALOG"), "anders");
  EXPECT_EQ(container_->herstellerKatalog, current);
  // A new key reaches three places: the key and the name in the drawing, and the key in the
  // container.
  EXPECT_TRUE(desk_->SetCatalog("NEU", "Neuer Katalog"));
  EXPECT_EQ(drawingText("GAS_HERSTELLER_KATALOG"), "NEU");
  EXPECT_EQ(drawingText("GAS_HERSTELLER"), "Neuer Katalog");
  EXPECT_EQ(container_->herstellerKatalog, "NEU");

  EXPECT_FALSE(desk_->IsMethodOvgw());
  // The method is set in the record directly, with no reload, so the answer has to follow the
  // record at the time of the call.
  container_->getEinstellungen().verfahren = fuelnet::kGasOevgw;
  EXPECT_TRUE(desk_->IsMethodOvgw());
}

TEST_F(GasDesk, CalcSettingsOfTheDesktop) {
  // Starts at 0 so that the 1 set through SetCalcSettings shows.
  container_->drawingType = 0;
  desk_->SetCalcSettings("0:0:1:1:2,5:2:1:1");
  EXPECT_EQ(container_->drawingType, 1);
  // Held by reference, so the comparison after the second call sees the live record and not a copy
  // of the first result.
  const fuelnet::GasEinstellungen& settings = container_->getEinstellungen();
  // The decimal comma of "2,5" is read and comes back as a point. Eight fields were given; the
  // ninth, 300, comes from the record.
  EXPECT_EQ(fuelnet::gasDesktopText(settings), "0:0:1:1:2.5:2:1:1:300");
  // An empty text puts the record back to its defaults, compared here through the text form with a
  // newly constructed record.
  desk_->SetCalcSettings("");
  EXPECT_EQ(fuelnet::gasDesktopText(settings), fuelnet::gasDesktopText(fuelnet::GasEinstellungen()));
}

// The desktop's series list, its defaults and the sizes it may choose.
TEST_F(GasDesk, TheSeriesListDefaultsAndDeactivatedSizes) {
  const std::string steel = keyText("ST10255", false), copper = keyText("EN1057", false),
                    corrugated = keyText("WELL", true);
  ASSERT_FALSE(steel.empty());
  // The order of this list gives the indices used below: steel 0, corrugated 1, copper 2. Rigid
  // and flexible series share one numbering, so corrugated between the two rigid ones shows up any
  // separate counting.
  desk_->SetDeactivatedPipes(steel + "|" + corrugated + "|" + copper, "ST#ST10255:1:0:1;");
  EXPECT_EQ(container_->additionalPipeSystems, (std::vector<std::string>{steel, corrugated, copper}));
  EXPECT_EQ(drawingText("GAS_HERSTELLER_ADDITIONALROHRSYSTEME"), steel + "|" + corrugated + "|" + copper);
  EXPECT_EQ(drawingText("GAS_DEAKTIVIERTE_ROHRE"), "ST#ST10255:1:0:1;");
  EXPECT_EQ(container_->GasDeaktivierteRohre(), "ST#ST10255:1:0:1;");
  CArrayEx<std::string> sizes;
  EXPECT_TRUE(desk_->GetPipeSeriesDimensions("ST", 0, sizes));
  // The flags 1:0:1 take the second size away, so two of three remain.
  ASSERT_EQ(sizes.GetSize(), 2);
  EXPECT_EQ(sizes[0], "DN15");
  EXPECT_EQ(sizes[1], "DN20b");
  std::string name;
  EXPECT_TRUE(desk_->GetPipeSeriesName("CU", 2, name));
  EXPECT_EQ(name, "Kupfer");
  // The index must lie inside the list: 5 is beyond its three entries, and -1 below is refused
  // too.
  EXPECT_FALSE(desk_->GetPipeSeriesName("CU", 5, name));
  EXPECT_FALSE(desk_->GetPipeSeriesDimensions("CU", -1, sizes));

  // Both kinds keep the desktop's choice in memory; a negative index changes nothing.
  desk_->SetDefaultPipeSeries(true, 2);
  desk_->SetDefaultPipeSeries(false, 1);
  desk_->SetDefaultPipeSeries(false, -1);
  EXPECT_EQ(container_->getRohrDefaultStarr(), copper);
  EXPECT_EQ(container_->getRohrDefaultFlexibel(), corrugated);
  // Compares pointers: the stored key text must lead back to the very series object in the tables.
  EXPECT_EQ(container_->getDefaultSeries(false), container_->findSeries("EN1057", false));
}

// The pipe-system management: what the user switched off is the deactivated list (only series with a
// size off), the defaults' places come back, and the resistance tables are offered under ÖVGW G11
// alone.
TEST_F(GasDesk, PipeSystemsOkKeepsTheDialogsChanges) {
  // What each method should give: the number of entries in the reference list and the text kept in
  // zetaToSystem after OK.
  struct Case {
    int method;
    int referenceEntries;
    const char* zetaToSystem;
  } cases[] = {{fuelnet::kGasTrgi, 0, ""}, {fuelnet::kGasOevgw, 8, "ST;ST10255;RefZeta_Inox#"}};
  for (const Case& c : cases) {
    container_->getEinstellungen().verfahren = c.method;
    // Both rounds use the same container, so the lists are emptied first. Otherwise the second
    // round could pass on what the first one left.
    container_->deaktivierteRohre.clear();
    container_->zetaToSystem.clear();
    container_->additionalPipeSystems.clear();
    // Differs from both expected counts, so a step that did not run cannot pass for an empty list.
    int references = -1;
    ui::ScriptedHost host;
    // Has to be queued before UpdatePipeSettings, since that call returns only when the dialog is
    // closed and the step must act while it is open.
    host.Then([&](ui::HWND d) {
      steelSecondSizeOff(d);
      ui::HWND combo = ui::GetDlgItem(d, pt::CPipeTablesDialog::kReferenceCombo);
      references = static_cast<int>(ui::SendMessage(combo, ui::CB_GETCOUNT, 0, 0));
      // Sent under both methods. Under TRGI the list is empty, there is no entry 4 and
      // zetaToSystem stays empty; under ÖVGW it is the fifth of eight and yields RefZeta_Inox.
      ui::SendMessage(combo, ui::CB_SETCURSEL, 4, 0);
      notify(d, pt::CPipeTablesDialog::kReferenceCombo, ui::CBN_SELCHANGE);
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    });
    // -5 is no valid index, so the results below can only have been written by the call.
    int rigid = -5, flexible = -5;
    std::string names, deactivated;
    EXPECT_EQ(desk_->UpdatePipeSettings(nullptr, rigid, flexible, names, deactivated), 1);
    EXPECT_EQ(references, c.referenceEntries) << c.method;
    EXPECT_EQ(deactivated, "ST#ST10255:1:0:1;");
    EXPECT_EQ(drawingText("GAS_DEAKTIVIERTE_ROHRE"), "ST#ST10255:1:0:1;");
    EXPECT_EQ(container_->zetaToSystem, c.zetaToSystem) << c.method;
    EXPECT_EQ(rigid, 0);
    EXPECT_EQ(flexible, 1);
    // The returned list holds just the two defaults, rigid first, which is why their indices are 0
    // and 1 although the series list was emptied before.
    EXPECT_EQ(names, container_->getRohrDefaultStarr() + "|" + container_->getRohrDefaultFlexibel());
    EXPECT_EQ(container_->getRohrDefaultFlexibel(), keyText("WELL", true));
  }
}

TEST_F(GasDesk, PipeSystemsCancelKeepsNothingOfTheDialog) {
  // Set in the container only, so the call has to bring it to the tables before the dialog changes
  // the steel series.
  container_->deaktivierteRohre = "CU#EN1057:0;";
  ui::ScriptedHost host;
  host.Then([](ui::HWND d) {
    steelSecondSizeOff(d);
    ui::Click(ui::GetDlgItem(d, ui::IDCANCEL));
  });
  int rigid = -5, flexible = -5;
  std::string names, deactivated;
  // Cancel returns 1 just as OK does, so the result does not tell the two apart; the deactivated
  // text does.
  EXPECT_EQ(desk_->UpdatePipeSettings(nullptr, rigid, flexible, names, deactivated), 1);
  EXPECT_EQ(deactivated, "CU#EN1057:0;");
  // Rebuilt from the tables themselves: the steel size switched off in the dialog must be on again
  // there, not merely absent from the returned text, and the tables must not count as changed.
  EXPECT_EQ(buildDeactivatedPipes(container_->getPipeTables(), pt::kDimensionAvailable), "CU#EN1057:0;");
  EXPECT_EQ(PipeTables_IsChanged(container_->getPipeTables()), 0);
}

TEST_F(GasDesk, ChoosingASeriesAppendsItToTheList) {
  const std::string steel = keyText("ST10255", false), copper = keyText("EN1057", false);
  // With steel alone in the list, the chosen copper lands behind it at index 1.
  container_->additionalPipeSystems = {steel};
  int index = 0;
  std::string names;
  ui::ScriptedHost host;
  host.Then([](ui::HWND) {
    ui::PressKey(ui::VK_DOWN);
    ui::PressKey(ui::VK_RETURN);
  });
  // Serves the second call: Escape makes it return false and leave the index at 1.
  host.Then([](ui::HWND) { ui::PressKey(ui::VK_ESCAPE); });
  ASSERT_TRUE(desk_->ChoosePipeSeries(nullptr, true, index, &names));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(names, steel + "|" + copper);
  EXPECT_FALSE(desk_->ChoosePipeSeries(nullptr, true, index, &names));
  EXPECT_EQ(index, 1);
}

// An empty drawing cannot be captured: the user is told, and the desktop gets no success.
TEST_F(GasDesk, ANetworkThatCannotBeCapturedIsNoCalculation) {
  // Preset to 1 so that the 0 afterwards proves Calculate has reset it.
  desk_->calculated = 1;
  desk_->Calculate();
  EXPECT_EQ(desk_->calculated, 0);
  ASSERT_FALSE(boxes_.boxes.empty());
  EXPECT_EQ(boxes_.boxes.back().text, "Fehler bei der Erfassung!");
  EXPECT_EQ(boxes_.boxes.back().Icon(), unsigned(os::MB_ICONINFORMATION));
  // Labels need a captured network.
  boxes_.boxes.clear();
  // The result is true although only the message appears, so it does not say that labels were
  // edited.
  EXPECT_TRUE(desk_->EditLabelSettings());
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Das Netz muss vorher erfasst werden!");
}

TEST_F(GasDesk, TheHouseEntrysPressureInMbarIsStoredInPa) {
  loadTec(gasTecElement("1", "G_HAE", "mvkGasHAE", "Hausanschluss"));
  const cad::ObjectId entry = insert(connectorBlock("G_HAE", {{0, 0, 0}, {10, 0, 0}}), {0, 0, 0}, "GAS");
  // Begins at (10, 0, 0), where the entry's connector ends, and serves as an entity that is no
  // house entry.
  const cad::ObjectId pipe = line("GAS", {10, 0, 0}, {20, 0, 0});
  // The result is 0 for the entry, for the pipe and for a null id alike. Whether a pressure was
  // stored is seen only by reading it back.
  EXPECT_EQ(desk_->SetHouseEntryPressure(entry, 23), 0);
  EXPECT_EQ(desk_->SetHouseEntryPressure(pipe, 23), 0);
  EXPECT_EQ(desk_->SetHouseEntryPressure(cad::ObjectId(), 23), 0);
  // Builds the component anew from the entity, so the pressure is read from the drawing: 23 mbar
  // times 100 gives 2300 Pa.
  std::unique_ptr<fuelnet::mvkNetBauteil> read =
      container_->createComponentFromEntity(objectIdToHandle(entry), {2, 8, 9});
  auto* houseEntry = dynamic_cast<fuelnet::mvkGasHAE*>(read.get());
  ASSERT_NE(houseEntry, nullptr);
  EXPECT_DOUBLE_EQ(houseEntry->getAnschlussdruck(0), 2300.0);
  // A dummy address that belongs to no object and must not be dereferenced. The null id has to be
  // answered with false.
  void* tree = reinterpret_cast<void*>(1);
  EXPECT_FALSE(desk_->EditComponent(cad::ObjectId(), &tree, 0));
}

// The configuration dialog edits what the desktop handed over; the text comes back replaced only when
// a value changed ("6,0" and "6" are one value).
TEST_F(GasDesk, EditCalcSettingsReplacesTheTextOnlyOnAChange) {
  forgetCurrentLanguage();
  initLanguage(0, "de");
  // The "6,0" is deliberate. A rewritten text has a decimal point, as the 4.5 below shows, so the
  // surviving comma proves that the caller's text was left alone.
  const std::string given = "1:1:1:1:6,0:0:0:0:300";
  const struct {
    const char* what;
    const char* velocity;  // typed into the dialog, or nothing
    int button;
    const char* expected;
  } cases[] = {
      {"unchanged OK", nullptr, ui::IDOK, "1:1:1:1:6,0:0:0:0:300"},
      {"velocity limit", "4,5", ui::IDOK, "1:1:1:1:4.5:0:0:0:300"},
      {"cancelled", "4,5", ui::IDCANCEL, "1:1:1:1:6,0:0:0:0:300"},
  };
  for (const auto& c : cases) {
    ui::ScriptedHost host;
    // The velocity field lies in a page inside a section and needs the deep search; the buttons
    // are direct children of the dialog.
    host.Then([&c](ui::HWND modal) {
      if (c.velocity)
        ui::SetWindowText(gasDeskItem(modal, fuelnet::GasKonfigBerechnungDialog::kWmax), c.velocity);
      ui::Click(ui::GetDlgItem(modal, c.button));
    });
    std::string settings = given;
    desk_->EditCalcSettings(settings);
    EXPECT_EQ(settings, c.expected) << c.what;
  }
  // Fewer fields than the record holds: the record's full text comes back.
  ui::ScriptedHost host;
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDOK)); });
  // The two given fields stay in front, the next six come back as 0 and the ninth as 300, without
  // any entry in the dialog.
  std::string settings = "0:1";
  desk_->EditCalcSettings(settings);
  EXPECT_EQ(settings, "0:1:0:0:0:0:0:0:300");
  // The text after << is evaluated only on a failure, when there is a first box to read.
  EXPECT_TRUE(boxes_.boxes.empty()) << boxes_.boxes[0].text;
}

}  // namespace

// The valve choice and information of the preselection data base as the running module shows them.
#include "HzDialogTestSupport.h"
#include "HzValveTestSupport.h"
#include "VentilInfoDialog.h"
#include "VentilWahlDialog.h"
#include "ui/Dialog.h"
#include "ui/Host.h"

#include <gtest/gtest.h>

namespace {

// Two files of one maker in the strand valves (the second's type is never offered), a maker of
// automatic strand valves only, radiator valves with two versions.
const char* const kWahlValves =
    "#HER Alpha\n#ABS STRV\n#TYP Serie\n#DIM 15\n#BSN A15\n#AFÜ Gerade\n#KVW 0.5;1\n#KVE 1;2\n#KVS 2\n"
    "#DIM 20\n#BSN A20\n#AFÜ Gerade\n#KVW 1;2\n#KVE 1;2\n#KVS 4\n#EAB STRV\n"
    "#HER ALPHA\n#ABS STRV\n#TYP Zweite\n#DIM 15\n#BSN Z15\n#AFÜ Eck\n#EAB STRV\n"
    "#HER Omega\n#ABS ASTRV\n#TYP Regler\n#DIM 0\n#BSN R0\n#AFÜ Flansch\n#DPW 100;50\n#DPE b;a\n#KVS 4\n"
    "#EAB ASTRV\n"
    "#HER Beta\n#ABS HK2R\n#TYP Thermo\n#DIM 10\n#BSN T10\n#AFÜ Gerade\n#AFÜ Eck\n#EAB HK2R\n";

// Opens the choice through AutoAuswahl, as a caller would, and reads the controls of the choice
// and information dialogs from scripted steps.
class HzVentilWahl : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    hzInstallValves(dir_.path(), kWahlValves);
  }
  // The data base is global and is taken away before the base class cleans up, so the next test
  // does not find it.
  void TearDown() override {
    setHzVentilDatenbank(nullptr);
    HzComponentDialog::TearDown();
  }
  static std::string text(ui::HWND modal, int id) { return ui::GetWindowText(ui::GetDlgItem(modal, id)); }
  static bool enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(modal, id)); }
  // The message is passed in because list boxes and combo boxes are counted with different ones.
  static int count(ui::HWND modal, int id, ui::UINT message) {
    return static_cast<int>(ui::SendMessage(ui::GetDlgItem(modal, id), message, 0, 0));
  }
  static std::string item(ui::HWND modal, int id, int at) {
    ui::CListBox* list = static_cast<ui::CListBox*>(ui::CWnd::FromHandle(ui::GetDlgItem(modal, id)));
    return list->GetText(at);
  }
  // Asks for the global data base anew on each call, since some tests replace it; a kept reference
  // would point to the one released.
  VentilDatenbank& data() { return *getHzVentilDatenbank(); }
  ostest::TempDir dir_{"hzwahl"};
};

TEST_F(HzVentilWahl, AKindWithoutValvesIsToldAndAnUnknownKindIsNot) {
  // Replaces the valves of SetUp with an empty data base, so each kind is without valves.
  setHzVentilDatenbank(std::make_unique<VentilDatenbank>());
  const struct {
    int kind;
    const char* message;  // null: none
  } cases[] = {{kVentilThermostat, "Keine Heizkörperventile geladen."},
               {kVentilRuecklauf, "Keine Rücklaufverschraubungen geladen."},
               {kVentilStrang, "Keine Strangregulierventile geladen."},
               {kVentilStrangAuto, "Keine automatischen Strangregulierventile geladen."},
               {kVentilAlle, "Keine Ventildaten geladen."},
               {5, nullptr}};
  for (const auto& c : cases) {
    boxes_.boxes.clear();
    VentilDaten record;
    setVentilText(record.type, "bleibt");
    // 2 means that nothing was chosen. No step is scripted, as the choice must not open when there
    // is nothing to offer.
    EXPECT_EQ(data().AutoAuswahl(&record, c.kind), 2) << c.kind;
    EXPECT_EQ(shownTexts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.kind;
    // The record had a type before the call; a choice that does not take place must not clear it.
    EXPECT_EQ(ventilText(record.type), "bleibt");
  }
}

TEST_F(HzVentilWahl, AllKindsWithOnlyAutomaticValvesOfferNoManufacturerAndSayNothing) {
  // Filled and checked before it is handed over: after the move below this pointer is empty.
  auto only = std::make_unique<VentilDatenbank>();
  const std::string path = dir_.path() + "/Regler.pvf";
  ostest::Touch(path, "#HER Omega\n#ABS ASTRV\n#TYP Regler\n#DIM 0\n#BSN R0\n#AFÜ F\n#EAB ASTRV\n");
  ASSERT_EQ(only->LoadFile(path), 1);
  setHzVentilDatenbank(std::move(only));
  ui::ScriptedHost host;
  // Starts at -1, so the 0 expected below can only come from the opened dialog.
  int offered = -1;
  host.Then([&](ui::HWND choice) {
    offered = count(choice, CVentilWahlDialog::kManufacturers, ui::LB_GETCOUNT);
    ui::Click(ui::GetDlgItem(choice, ui::IDOK));
  });
  VentilDaten record;
  // The data base is not empty, so the dialog opens without a message, but the automatic valve's
  // maker is not among those offered for all kinds.
  EXPECT_EQ(data().AutoAuswahl(&record, kVentilAlle), 2) << "OK without a choice cancels";
  EXPECT_EQ(offered, 0);
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(HzVentilWahl, AManufacturerOfTwoFilesShowsOnceAndASingleVersionIsChosenByItself) {
  ui::ScriptedHost host;
  std::vector<std::string> makers;
  std::string selection;
  bool okBefore = true, okAfter = false;
  host.Then([&](ui::HWND choice) {
    // The data name the maker as "Alpha" and as "ALPHA"; the loop collects each row to show that
    // the two are merged under the first spelling.
    for (int i = 0; i < count(choice, CVentilWahlDialog::kManufacturers, ui::LB_GETCOUNT); ++i)
      makers.push_back(item(choice, CVentilWahlDialog::kManufacturers, i));
    okBefore = enabled(choice, ui::IDOK);
    // This single click completes the choice, because the type and its version are the only ones
    // on offer; until then OK is disabled.
    chooseListItem(choice, CVentilWahlDialog::kManufacturers, 0);
    selection = text(choice, CVentilWahlDialog::kSelection);
    okAfter = enabled(choice, ui::IDOK) && enabled(choice, CVentilWahlDialog::kInformation);
    ui::Click(ui::GetDlgItem(choice, ui::IDOK));
  });
  VentilDaten record;
  // The dialog chooses maker, type and version but no size. The size of the request decides
  // between A15 and A20 afterwards.
  record.nominalSize = 20;
  EXPECT_EQ(data().AutoAuswahl(&record, kVentilStrang), 1);
  EXPECT_EQ(makers, std::vector<std::string>{"Alpha"});
  EXPECT_FALSE(okBefore);
  EXPECT_EQ(selection, "Alpha;Serie;Gerade");
  EXPECT_TRUE(okAfter);
  EXPECT_EQ(ventilText(record.version), "Gerade");
  EXPECT_EQ(ventilText(record.articleNumber), "A20") << "found again for its size";
}

TEST_F(HzVentilWahl, TheRecordPresetsTheChoiceAndCancelKeepsIt) {
  ui::ScriptedHost host;
  std::string selection;
  int versions = 0;
  bool ok = false;
  host.Then([&](ui::HWND choice) {
    selection = text(choice, CVentilWahlDialog::kSelection);
    versions = count(choice, CVentilWahlDialog::kVersions, ui::LB_GETCOUNT);
    ok = enabled(choice, ui::IDOK);
    ui::Click(ui::GetDlgItem(choice, ui::IDCANCEL));
  });
  VentilDaten record;
  // Written in small letters, while the dialog shows the data's "Beta": the maker is found without
  // regard to case.
  setVentilText(record.manufacturer, "beta");
  setVentilText(record.type, "Thermo");
  setVentilText(record.version, "Eck");
  EXPECT_EQ(data().AutoAuswahl(&record, kVentilAlle), 2);
  // A choice preset from the record is shown with a blank after each semicolon, one made by
  // clicking without.
  EXPECT_EQ(selection, "Beta; Thermo; Eck");
  // Both versions of the one article are offered, and the preset "Eck" makes the choice complete,
  // so OK is enabled without a click.
  EXPECT_EQ(versions, 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ventilText(record.manufacturer), "beta") << "cancelled: unchanged";
}

TEST_F(HzVentilWahl, TheInformationShowsTheTableOfTheChosenValve) {
  ui::ScriptedHost host;
  std::vector<std::string> lines;
  std::string title, unit, kvs, order;
  // The start values are the opposite of what is expected, so the checks fail if the information
  // dialog never opens.
  bool sizesEnabled = true;
  int sizes = -1;
  // The information opens on top of the choice: the first step starts it, the second reads and
  // closes it, and the third is back in the choice.
  host.Then([&](ui::HWND choice) {
    chooseListItem(choice, CVentilWahlDialog::kManufacturers, 0);
    ui::Click(ui::GetDlgItem(choice, CVentilWahlDialog::kInformation));
  });
  host.Then([&](ui::HWND info) {
    for (int i = 0; i < count(info, CVentilInfoDialog::kPresettings, ui::LB_GETCOUNT); ++i)
      lines.push_back(item(info, CVentilInfoDialog::kPresettings, i));
    title = text(info, CVentilInfoDialog::kValueTitle);
    unit = text(info, CVentilInfoDialog::kValueUnit);
    kvs = text(info, CVentilInfoDialog::kKvs);
    order = text(info, CVentilInfoDialog::kOrderNumber);
    sizes = count(info, CVentilInfoDialog::kSizes, ui::CB_GETCOUNT);
    sizesEnabled = enabled(info, CVentilInfoDialog::kSizes);
    ui::Click(ui::GetDlgItem(info, ui::IDOK));
  });
  // Looking at the information does not choose the valve; Cancel here still gives 2.
  host.Then([](ui::HWND choice) { ui::Click(ui::GetDlgItem(choice, ui::IDCANCEL)); });
  VentilDaten record;
  EXPECT_EQ(data().AutoAuswahl(&record, kVentilStrangAuto), 2);
  // The data list 100;50 with the names b;a. The table is sorted by value and each name goes with
  // its own, so 50 stands with a.
  EXPECT_EQ(lines, (std::vector<std::string>{"\t    50\ta", "\t   100\tb"})) << "rising";
  // The points come from a #DPW line, so the heading and unit are those of a pressure; a valve
  // with #KVW shows "kv" instead.
  EXPECT_EQ(title, "Druck");
  EXPECT_EQ(unit, "[mbar]");
  EXPECT_EQ(kvs, "4.000");
  EXPECT_EQ(order, "R0");
  EXPECT_EQ(sizes, 0) << "DN 0: an empty size box";
  EXPECT_FALSE(sizesEnabled);
}

TEST_F(HzVentilWahl, ChoosingASizeShowsThatSizesValve) {
  VentilDaten record;
  setVentilText(record.manufacturer, "Alpha");
  setVentilText(record.type, "Serie");
  setVentilText(record.version, "Gerade");
  // The size the box must show first; the data also hold DN 20 of the same type and version, so
  // there is something to change to.
  record.nominalSize = 15;
  // Fills the record from the data base first, as the dialog is opened directly here and not
  // through the choice.
  ASSERT_EQ(data().FindVentil(record, kVentilStrang), kVentilGefunden);
  CVentilInfoDialog info(nullptr);
  // The dialog works on the caller's record through this pointer, so the record must outlive it
  // and takes over the change.
  info.record = &record;
  ui::ScriptedHost host;
  std::string before, after, kvs, title;
  bool sizesEnabled = false;
  host.Then([&](ui::HWND modal) {
    before = text(modal, CVentilInfoDialog::kSizes);
    sizesEnabled = enabled(modal, CVentilInfoDialog::kSizes);
    title = text(modal, CVentilInfoDialog::kValueTitle);
    ui::HWND combo = ui::GetDlgItem(modal, CVentilInfoDialog::kSizes);
    // Setting the selection by message does not notify the parent. The notification a user's
    // choice would cause is therefore sent by hand, or the dialog would keep showing DN 15.
    ui::SendMessage(combo, ui::CB_SETCURSEL, 1, 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(CVentilInfoDialog::kSizes, ui::CBN_SELENDOK),
                    reinterpret_cast<ui::LPARAM>(combo));
    // SendMessage returns after the dialog has handled the notification, so the new texts can be
    // read in the same step.
    after = text(modal, CVentilInfoDialog::kOrderNumber);
    kvs = text(modal, CVentilInfoDialog::kKvs);
    ui::Click(ui::GetDlgItem(modal, ui::IDOK));
  });
  info.DoModal();
  EXPECT_EQ(before, "15");
  EXPECT_TRUE(sizesEnabled);
  EXPECT_EQ(title, "kv");
  EXPECT_EQ(after, "A20");
  EXPECT_EQ(kvs, "4.000");
  EXPECT_EQ(record.nominalSize, 20) << "the record takes the size";
  CVentilInfoDialog none(nullptr);
  // Without a record the dialog ends by itself; no step is left in the script to close it.
  EXPECT_EQ(none.DoModal(), ui::IDCANCEL) << "no record";
}

}  // namespace

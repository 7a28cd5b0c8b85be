/*
 * Drives the gas configuration dialog, a component dialog and the substance table as a user would.
 * A test prepares the settings record, queues steps on the scripted host and then opens the
 * dialog; that call returns only after a step has closed it, so steps must be queued first.
 * Afterwards the test checks the record, the drawing variables, the files and the recorded message
 * boxes. The table tests build on the same fixture, whose redirected standards folder keeps their
 * file apart from the user's own.
 */
#include "../../../gridkit/tests/GridTyping.h"
#include "../GasTestDrawing.h"
#include "GasKonfigExDialog.h"
#include "GasStoffwerteDlg.h"
#include "mvkGasNetContainer.h"

#include "MarvekLib.h"
#include "ModulePaths.h"
#include "ProNode.h"
#include "os/MessageBox.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace fuelnet {
namespace {

using Page = GasKonfigBerechnungDialog;

// The dialogs on a new drawing in German, the module's user standards in a folder of the test.
class GasKonfigDialogs : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    // Drops the language in use before German is chosen, since the tests compare German texts and
    // type decimal commas.
    forgetCurrentLanguage();
    initLanguage(0, "de");
    // The folder belongs to the module and not to the fixture, so the old value is kept here and
    // TearDown puts it back.
    savedStandards_ = getModulePaths().userStandardsFolder;
    // The closing slash is needed: file names such as "Stoffwerte.fld" are appended directly.
    getModulePaths().userStandardsFolder = folder_.path() + "/User-Standards/";
  }
  void TearDown() override {
    getModulePaths().userStandardsFolder = savedStandards_;
    // The remembered window rectangle is static. Without the reset, one test's dialog would hand
    // its place to the next.
    CExpandingDialog::rememberedRect() = {-1, -1, 0, 0};
    GasTestDrawing::TearDown();
  }

  // The control of that id anywhere below the window (the page lies inside its section).
  static ui::HWND item(ui::HWND window, int id) {
    // Null also tells that a page has no window at the moment; the test of the closed section
    // relies on this.
    if (ui::HWND direct = ui::GetDlgItem(window, id)) return direct;
    for (ui::HWND child = ui::GetWindow(window, ui::GW_CHILD); child;
         child = ui::GetWindow(child, ui::GW_HWNDNEXT)) {
      if (ui::HWND inner = item(child, id)) return inner;
    }
    return nullptr;
  }
  static std::string shown(ui::HWND modal, int id) { return ui::GetWindowText(item(modal, id)); }
  static bool enabled(ui::HWND modal, int id) { return ui::IsWindowEnabled(item(modal, id)) != 0; }
  // Read-only and disabled are different states: a read-only field still counts as enabled, so the
  // gas values are checked here and the buttons with enabled().
  static bool readOnly(ui::HWND modal, int id) {
    return (ui::GetWindowLong(item(modal, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
  }
  // Only replaces the text. A test that needs the dialog to react as when the user leaves the
  // field calls leave() afterwards.
  static void type(ui::HWND modal, int id, const char* text) { ui::SetWindowText(item(modal, id), text); }
  // The user leaves an edited number field.
  static void leave(ui::HWND modal, int id) {
    ui::HWND edit = item(modal, id);
    // Goes to the field's parent, which is the page inside the section and not the dialog window.
    ui::SendMessage(ui::GetParent(edit), ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::EN_KILLFOCUS),
                    reinterpret_cast<ui::LPARAM>(edit));
  }
  static void click(ui::HWND modal, int id) { ui::Click(item(modal, id)); }
  // Picks the entry of a combo box whose text is given, as the user does.
  static void choose(ui::HWND modal, int id, const std::string& text) {
    ui::HWND combo = item(modal, id);
    // The start index -1 searches the whole list from its first entry.
    const int index =
        static_cast<int>(ui::SendMessage(combo, ui::CB_FINDSTRINGEXACT, static_cast<ui::WPARAM>(-1),
                                         reinterpret_cast<ui::LPARAM>(text.c_str())));
    // Leaves only this helper when the text is missing; the calling step goes on and still closes
    // the dialog.
    ASSERT_GE(index, 0) << text;
    ui::SendMessage(combo, ui::CB_SETCURSEL, static_cast<ui::WPARAM>(index));
    // Setting the selection by message raises no notification, so the change is reported to the
    // page by hand.
    ui::SendMessage(ui::GetParent(combo), ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(combo));
  }

  // A container of the region's record with the given method.
  void useMethod(int method, const char* region = "DEU") {
    // The whole record is replaced first, so nothing of an earlier case remains. A negative method
    // applies no presets and keeps what the region brings: "OES" with -1 shows ÖVGW G11.
    container_.getEinstellungen() = GasEinstellungen(region);
    if (method >= 0) container_.getEinstellungen().applyMethodPresets(method);
  }

  mvkGasNetContainer container_;
  ui::ScriptedHost host_;
  os::RecordingMessageBoxHost boxes_;
  std::string savedStandards_;
};

TEST_F(GasKonfigDialogs, TheMethodDecidesWhatIsShownAndWhatCanBeEdited) {
  const struct {
    int method;
    const char* region;
    const char* methodText;
    const char* density;
    const char* viscosity;
    const char* heating;
    const char* densityLabel;
    const char* heatingLabel;
    const char* viscosityUnit;
    const char* altitudeLabel;
    // gasEditable covers the four gas fields and the button of the substance table; each of the
    // others stands for one control.
    bool gasEditable, altitude, lambda, balancing, pressureTerms;
  } cases[] = {
      {kGasTrgi, "DEU", "Bemessung nach TRGI (Technische Regeln Gasinstallation)", "0.784", "14.9", "8.6",
       "Betriebsdichte", "Betriebsheizwert", "10^(-6) m²/s", "Höhe über NN", false, false, false, true,
       false},
      {-1, "OES", "Bemessung nach ÖVGW G11", "0.783", "10.88", "11.2", "Normdichte", "Normbrennwert",
       "10^(-6) Pa s", "Höhe über Adria", false, true, false, false, false},
      {kGasTrf, "DEU", "Bemessung nach TRF (Technische Regeln Flüssiggas)", "2.011", "4.4", "25.866",
       "Normdichte", "Normheizwert", "10^(-6) m²/s", "Höhe über NN", true, false, true, false, false},
      {kGasAllgemein, "DEU", "Bemessung nach allgemeinem Verfahren", "0.829", "15.7", "8.819", "Normdichte",
       "Normheizwert", "10^(-6) m²/s", "Höhe über NN", true, false, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.methodText);
    useMethod(c.method, c.region);
    // TRGI shows what it calculates with, whatever the record holds.
    if (c.method == kGasTrgi) {
      // These differ from the expected 0.784 and 8.6, so a dialog that showed the record's values
      // would fail.
      container_.getEinstellungen().normDichte = 1.5;
      container_.getEinstellungen().normHeizwert = 20;
    }
    host_.Then([&](ui::HWND modal) {
      EXPECT_EQ(shown(modal, Page::kVerfahren), c.methodText);
      EXPECT_EQ(shown(modal, Page::kDichte), c.density);
      EXPECT_EQ(shown(modal, Page::kViskositaet), c.viscosity);
      EXPECT_EQ(shown(modal, Page::kHeizwert), c.heating);
      EXPECT_EQ(shown(modal, Page::kDichteText), c.densityLabel);
      EXPECT_EQ(shown(modal, Page::kHeizwertText), c.heatingLabel);
      EXPECT_EQ(shown(modal, Page::kViskositaetEinheit), c.viscosityUnit);
      EXPECT_EQ(shown(modal, Page::kHoehenlageText), c.altitudeLabel);
      for (int id : {Page::kDichte, Page::kViskositaet, Page::kHeizwert, Page::kFluid})
        EXPECT_EQ(readOnly(modal, id), !c.gasEditable) << id;
      EXPECT_EQ(enabled(modal, Page::kStoffwerte), c.gasEditable);
      EXPECT_EQ(enabled(modal, Page::kHoehenlage), c.altitude);
      EXPECT_EQ(enabled(modal, Page::kLambda0 + 1), c.lambda);
      EXPECT_EQ(enabled(modal, Page::kGsAbgleich), c.balancing);
      EXPECT_EQ(enabled(modal, Page::kKinDruck), c.pressureTerms);
      // Hidden under all four methods, hence no column for it in the table.
      EXPECT_FALSE(ui::IsWindowVisible(item(modal, Page::kPfeil)));
      // Closes with Cancel, so what is compared is only the display and no case writes its values
      // back.
      click(modal, ui::IDCANCEL);
    });
    EXPECT_EQ(runGasKonfigDialog(container_, nullptr), ui::IDCANCEL);
  }
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(GasKonfigDialogs, ChoosingTrfAppliesItsValuesOverWhatWasTyped) {
  useMethod(kGasAllgemein);
  // Stored as 0 beforehand, so the 2.011 read at the end must have been written by the dialog's
  // OK.
  const double unset = 0;
  vars_.addDouble("GAS_NORMDICHTE", &unset, kVarsDrawing);
  std::string unitShown;
  host_.Then([&](ui::HWND modal) {
    type(modal, Page::kDichte, "5,5");
    // Leaving the field hands 5,5 to the page before the method changes. The TRF values therefore
    // have to replace an entry already accepted and not just a text in the field.
    leave(modal, Page::kDichte);
    type(modal, Page::kFluid, "Stadtgas");
    choose(modal, Page::kVerfahren, "Bemessung nach TRF (Technische Regeln Flüssiggas)");
    // Read while the dialog is open, since the control is gone once it has closed. The "kg/h"
    // belongs to the value 2 of leistungAnzeige.
    unitShown = shown(modal, Page::kLeistungAnzeige);
    click(modal, ui::IDOK);
  });
  ASSERT_EQ(runGasKonfigDialog(container_, nullptr), ui::IDOK);
  const GasEinstellungen& s = container_.getEinstellungen();
  EXPECT_EQ(unitShown, "kg/h");
  EXPECT_EQ(s.verfahren, kGasTrf);
  EXPECT_EQ(s.leistungAnzeige, 2);
  EXPECT_EQ(s.zulDruckverlust, 250.0);
  EXPECT_EQ(s.fluidBezeichnung, "Propan");
  EXPECT_EQ(s.normDichte, 2.011);
  EXPECT_EQ(s.normHeizwert, 25.866);
  // The field works in 10^(-6) m²/s, the record in m²/s: 4.4 shown is 4.4e-6 stored.
  EXPECT_EQ(s.viskositaet, 4.4e-6);
  EXPECT_EQ(vars_.getDoubleValue("GAS_NORMDICHTE", kVarsDrawing), 2.011);
}

TEST_F(GasKonfigDialogs, OnlyAChangedSettingSendsACalculatedNetworkBackToItsCapture) {
  const struct {
    const char* what;
    const char* velocity;  // null: nothing typed
    int button;
    int state;
    double wmax;
  } cases[] = {
      {"unchanged OK", nullptr, ui::IDOK, 10, 6.0},
      {"velocity limit", "4,5", ui::IDOK, 6, 4.5},
      {"cancelled", "4,5", ui::IDCANCEL, 10, 6.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useMethod(kGasAllgemein);
    // A viscosity the field shows rounded must survive an unchanged OK.
    container_.getEinstellungen().viskositaet = 1.23456789e-5;
    // Both values are set anew for each case. The state should drop from 10 to 6 only when OK
    // brings a changed setting.
    container_.calcState = 10;
    container_.lengthFactor = 2.0;
    host_.Then([&](ui::HWND modal) {
      if (c.velocity) type(modal, Page::kWmax, c.velocity);
      // The length factor belongs to the container, not to the settings record. Changing it must
      // leave the state at 10 on an otherwise unchanged OK, OK must keep the 3.0, and Cancel must
      // bring back the 2.0.
      container_.lengthFactor = 3.0;  // what a capture page would change
      click(modal, c.button);
    });
    EXPECT_EQ(runGasKonfigDialog(container_, nullptr), c.button);
    EXPECT_EQ(container_.calcState, c.state);
    EXPECT_EQ(container_.getEinstellungen().wmax, c.wmax);
    // Compared exactly: reading the rounded field back into the record would lose digits and count
    // as a change.
    EXPECT_EQ(container_.getEinstellungen().viskositaet, 1.23456789e-5);
    EXPECT_EQ(container_.lengthFactor, c.button == ui::IDOK ? 3.0 : 2.0);
  }
}

TEST_F(GasKonfigDialogs, AVelocityOutOfRangeKeepsTheDialogOpen) {
  useMethod(kGasTrgi);
  // 16 lies above the limit, so OK raises the box and the dialog stays. The second step then works
  // on the same dialog, and its 15 shows that the upper limit itself is allowed.
  host_.Then([](ui::HWND modal) {
    type(modal, Page::kWmax, "16");
    click(modal, ui::IDOK);
  });
  host_.Then([](ui::HWND modal) {
    type(modal, Page::kWmax, "15");
    click(modal, ui::IDOK);
  });
  EXPECT_EQ(runGasKonfigDialog(container_, nullptr), ui::IDOK);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Geben Sie eine Zahl zwischen 0 und 15 ein.");
  EXPECT_EQ(container_.getEinstellungen().wmax, 15.0);
}

TEST_F(GasKonfigDialogs, AClosedSectionKeepsWhatWasEnteredInIt) {
  useMethod(kGasTrgi);
  bool closed = false;
  host_.Then([&](ui::HWND modal) {
    type(modal, Page::kZulDruckverlust, "275");
    // Closing the section removes its page and the field with it, so 275 must be taken over before
    // the window goes. The later OK finds no field to read.
    ui::SendMessage(ui::GetDlgItem(modal, 30138), WM_ROLLDLG_CLOSE, 0, 0);
    closed = item(modal, Page::kZulDruckverlust) == nullptr;
    click(modal, ui::IDOK);
  });
  ASSERT_EQ(runGasKonfigDialog(container_, nullptr), ui::IDOK);
  EXPECT_TRUE(closed);
  EXPECT_EQ(container_.getEinstellungen().zulDruckverlust, 275.0);
}

// A length page of the component dialog (template 30016, the length in field 21176).
class LengthPage : public mvkBauteilSubDialog {
 public:
  LengthPage() : mvkBauteilSubDialog(30016, nullptr) {}
  // The exchange works both ways, as dx decides: it fills the field from length when the page
  // opens and reads it back on OK.
  void DoDataExchange(ui::CDataExchange* dx) override {
    mvkBauteilSubDialog::DoDataExchange(dx);
    ui::DDX_Text(dx, 21176, length);
  }
  // Differs from the 2.5 typed in the test, so an entry that was not taken over shows.
  double length = 1.0;
};

TEST_F(GasKonfigDialogs, TheComponentDialogsOkTakesItsOpenPagesEntries) {
  // Opens the section from the start. Field 21176 can be typed into only while its page has a
  // window.
  const int open = 1;
  vars_.addInt("EXPAND_BERECHNUNG", &open, kVarsDrawing);
  // Declared before the dialog, which is handed its address, so that it outlives the dialog.
  LengthPage page;
  mvkBauteilExDialog dialog;
  dialog.setPages(&page, nullptr, nullptr);
  host_.Then([](ui::HWND modal) {
    type(modal, 21176, "2.5");
    click(modal, ui::IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), ui::IDOK);
  EXPECT_EQ(page.length, 2.5);
}

TEST_F(GasKonfigDialogs, TheVelocitySwitchEnablesItsField) {
  useMethod(kGasTrgi);
  // Each starts with the opposite of what is expected, so a step that did not run fails the test.
  bool before = false, after = true;
  host_.Then([&](ui::HWND modal) {
    before = enabled(modal, Page::kWmax);
    // Clicks in one step and looks in the next, so the dialog has handled the switch before the
    // field is checked.
    click(modal, Page::kWmaxPruefen);
  });
  host_.Then([&](ui::HWND modal) {
    after = enabled(modal, Page::kWmax);
    click(modal, ui::IDOK);
  });
  runGasKonfigDialog(container_, nullptr);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
  EXPECT_EQ(container_.getEinstellungen().wmaxPruefen, 0);
}

TEST_F(GasKonfigDialogs, AGasChosenInTheTableBecomesTheSettingsGas) {
  useMethod(kGasAllgemein);
  std::string fluid;
  // The click opens the table on top of the configuration dialog. The three steps therefore meet
  // the configuration, the table and the configuration again, in that order.
  host_.Then([](ui::HWND modal) { click(modal, Page::kStoffwerte); });
  host_.Then([](ui::HWND table) {
    // A step receives only the window, so the grid is found among all grids by its parent. Rows
    // count from 0, which makes row 3 the fourth gas.
    for (CMvkGridCtrl* grid : AllGrids())
      if (ui::GetParent(grid->m_hWnd) == table) grid->SetCurCell(0, 3);  // n-Butan
    // Lets the grid report its new current row before OK chooses by it.
    ui::PumpMessages();
    click(table, ui::IDOK);
  });
  host_.Then([&](ui::HWND modal) {
    fluid = shown(modal, Page::kFluid);
    click(modal, ui::IDOK);
  });
  ASSERT_EQ(runGasKonfigDialog(container_, nullptr), ui::IDOK);
  EXPECT_EQ(fluid, "n-Butan");
  const GasEinstellungen& s = container_.getEinstellungen();
  EXPECT_EQ(s.fluidBezeichnung, "n-Butan");
  EXPECT_EQ(s.normHeizwert, 34.405);
  EXPECT_EQ(s.normDichte, 2.709);
  EXPECT_EQ(s.viskositaet, 3.0e-6);
  // OK in the table writes it to disk, and it must land in the redirected folder.
  EXPECT_TRUE(std::filesystem::exists(getModulePaths().userStandardsFolder + "Stoffwerte.fld"));
}

// The table alone on a file of the test.
class GasStoffwerteDialog : public GasKonfigDialogs {
 protected:
  // Runs the table; step acts while it is open, the last step presses what it likes.
  intptr_t run(std::vector<std::function<void(GasStoffwerteDlg&, ui::HWND)>> steps) {
    // Queues all steps before DoModal blocks. Each lambda holds its own copy of the step, and the
    // messages are pumped after it, so the next step meets a settled grid.
    for (auto& step : steps)
      host_.Then([&, step](ui::HWND modal) {
        step(dialog_, modal);
        ui::PumpMessages();
      });
    return dialog_.DoModal();
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes_.boxes) texts.push_back(box.text);
    return texts;
  }
  std::vector<GasStoffwert> file() const {
    std::vector<GasStoffwert> records;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. On a failure the caller gets whatever was read.
    EXPECT_TRUE(gasStoffwerteLesen(dialog_.datei, records));
    return records;
  }

  void SetUp() override {
    GasKonfigDialogs::SetUp();
    // Asked for only after the base class has redirected the standards folder.
    dialog_.datei = gasStoffwerteDatei();
  }

  GasStoffwerteDlg dialog_;
};

TEST_F(GasStoffwerteDialog, OkChoosesTheCurrentRowAndKeepsTheTable) {
  const intptr_t result = run({[](GasStoffwerteDlg& d, ui::HWND modal) {
    // No file exists yet, so the table opens with the seven built-in gases and its first row
    // current.
    EXPECT_EQ(d.grid.RowCount(), 7);
    EXPECT_EQ(d.aktuelleZeile, 0);
    // The arguments are column, then row. Typing makes row 2 current, and OK chooses that row. The
    // viscosity column counts in 10^(-6), so 4.5 becomes 4.5e-6.
    gridtest::TypeIntoCell(d.grid, 3, 2, "4.5");
    gridtest::TypeIntoCell(d.grid, 0, 2, "Propan 95");
    click(modal, ui::IDOK);
  }});
  ASSERT_EQ(result, ui::IDOK);
  ASSERT_NE(dialog_.gewaehlt, nullptr);
  EXPECT_EQ(dialog_.gewaehlt->name, "Propan 95");
  EXPECT_DOUBLE_EQ(dialog_.gewaehlt->viskositaet, 4.5e-6);
  const std::vector<GasStoffwert> kept = file();
  ASSERT_EQ(kept.size(), 7u);
  EXPECT_EQ(kept[2].name, "Propan 95");
  // The row above was not touched and keeps its density.
  EXPECT_EQ(kept[1].dichte, 1.171);
}

TEST_F(GasStoffwerteDialog, AValueNotAboveZeroIsRefusedWithItsColumnsMessage) {
  run({[](GasStoffwerteDlg& d, ui::HWND modal) {
    // Each refused entry is given up, as with Escape.
    for (int column : {1, 2, 3}) {
      // Columns 1 to 3 are heating value, density and viscosity. Zero is tried in the first and
      // last, a negative number in the middle one.
      gridtest::TypeIntoCell(d.grid, column, 0, column == 2 ? "-1" : "0");
      d.grid.CancelEdit();
    }
    click(modal, ui::IDCANCEL);
  }});
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Normheizwert größer/ gleich Null erforderlich",
                                                  "Dichte größer Null erforderlich",
                                                  "Viskositaet größer Null erforderlich"}));
  // A refused entry leaves the old value in memory, not just on the screen.
  EXPECT_EQ(dialog_.stoffwerte[0].heizwert, 2.995);
  EXPECT_EQ(dialog_.stoffwerte[0].dichte, 0.08989);
  EXPECT_FALSE(std::filesystem::exists(dialog_.datei)) << "only OK writes";
}

TEST_F(GasStoffwerteDialog, AnIncompleteRowIsWrittenButRefusedAndBlocksAnotherNewRow) {
  const intptr_t result = run({[](GasStoffwerteDlg& d, ui::HWND modal) {
                                 // Goes in behind the seven gases as "unbenannt" with a heating
                                 // value of 0. While it is incomplete, a further row is refused.
                                 EXPECT_TRUE(d.grid.InsertRow(7));
                                 EXPECT_FALSE(d.grid.InsertRow(0));
                                 click(modal, ui::IDOK);
                               },
                               [](GasStoffwerteDlg& d, ui::HWND modal) {
                                 // The refused OK has left the dialog open with the eighth row
                                 // still in memory. The file was written by that same OK, so the
                                 // Cancel here does not take it back.
                                 EXPECT_EQ(d.stoffwerte.size(), 8u);
                                 click(modal, ui::IDCANCEL);
                               }});
  EXPECT_EQ(result, ui::IDCANCEL);
  EXPECT_EQ(boxTexts(),
            (std::vector<std::string>{"Der Stoffwert \"unbenannt\" ist nicht vollständig ausgefüllt!"}));
  const std::vector<GasStoffwert> kept = file();
  ASSERT_EQ(kept.size(), 8u);
  EXPECT_EQ(kept[7].name, "unbenannt");
  EXPECT_EQ(kept[7].heizwert, 0.0);
}

TEST_F(GasStoffwerteDialog, AnEmptiedTableChoosesNothingAndOpensWithTheBuiltInGasesAgain) {
  run({[](GasStoffwerteDlg& d, ui::HWND modal) {
         // The loop ends on a refused deletion as well, since the row count would then stay above
         // zero for good.
         while (d.grid.RowCount() > 0)
           if (!d.grid.DeleteRow(0)) break;
         EXPECT_TRUE(d.stoffwerte.empty());
         // With no row to choose, OK only raises the message, and the second step has to close the
         // dialog.
         click(modal, ui::IDOK);
       },
       [](GasStoffwerteDlg&, ui::HWND modal) { click(modal, ui::IDCANCEL); }});
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Kein Stoffwert ausgewählt!"}));
  EXPECT_EQ(dialog_.gewaehlt, nullptr);
  ProNodePtr root = ProNodeLoadFile(dialog_.datei, false);
  ASSERT_TRUE(root);
  // OK has written the emptied table: the file holds a Stoffwert node without attributes.
  ASSERT_NE(root->FindNode("Stoffwert"), nullptr);
  EXPECT_EQ(root->FindNode("Stoffwert")->NrOfAtts(), 0);
  // Loading treats this empty table like a missing one and supplies the seven built-in gases
  // again, so an emptied table does not stay empty.
  EXPECT_EQ(gasStoffwerteLaden(dialog_.datei).size(), 7u);
}

}  // namespace
}  // namespace fuelnet

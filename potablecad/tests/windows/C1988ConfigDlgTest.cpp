/*
 * Drives the calculation settings dialog through scripted steps and checks what it stores. Run()
 * queues the steps, opens the dialog modally and returns after it closes, so checks inside a step
 * see the controls, and checks after Run() see the outcome. The settings exist twice, in config
 * and as drawing variables in vars, and some tests check both. Message boxes are recorded in
 * boxes, where steps and tests read their texts.
 */
#include "../../../cadframework/tests/CadTestDrawing.h"
#include "../../../platform/os/tests/TestSupport.h"
#include "C1988ConfigDlg.h"
#include "Config1988.h"
#include "EjectionTestSettings.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleSettingsForTest.h"
#include "PotableDesk.h"
#include "PotableWindowsTestSupport.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Paint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Prepares a drawing with loaded settings and offers helpers that act on a control of the open
// dialog by its id. The helpers need a live dialog handle, so they belong inside the steps given
// to Run().
class CalcSettingsDialog : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    // Messages and captions are compared as German text.
    initLanguage(0, "de");
    config.Load();  // the drawing holds every setting
    // A catalogue other than "USER" makes the dialog add catalogueName to the caption of its ζ
    // switch.
    config.catalogueId = "GEBERIT";
    config.catalogueName = "Acme";
    // Clears handlers that an earlier test installed, since the command table outlives a single
    // test.
    getPotableCommands() = PotableCommands{};
  }
  void TearDown() override {
    restorePotableWindows();
    CadTestDrawing::TearDown();
  }

  // Runs the settings command with each step on an idle turn of the dialog, then the button (none
  // for 0); the dialog's result.
  intptr_t Run(std::vector<std::function<void(ui::HWND)>> steps, int button = ui::IDOK) {
    ui::ScriptedHost host;
    size_t ran = 0;
    for (auto& step : steps)
      host.Then([step, &ran](ui::HWND modal) {
        // Counted before the step runs, so a step that an ASSERT ends early still counts as run.
        ++ran;
        step(modal);
      });
    // With 0 the closing turn does nothing; a step must then have closed the dialog itself, or it
    // would stay open.
    host.Then([button](ui::HWND modal) {
      if (button) ui::Click(ui::GetDlgItem(modal, button));
    });
    const intptr_t result = showCalcSettingsDialog(nullptr);
    // If the dialog closes too early or doesn't open, steps are left over. Their checks would then
    // be skipped without notice, so the count has to match.
    EXPECT_EQ(ran, steps.size());
    return result;
  }

  static std::string Text(ui::HWND d, int id) { return ui::GetWindowText(ui::GetDlgItem(d, id)); }
  static bool Enabled(ui::HWND d, int id) { return ui::IsWindowEnabled(ui::GetDlgItem(d, id)); }
  static bool Visible(ui::HWND d, int id) { return ui::IsWindowVisible(ui::GetDlgItem(d, id)); }
  // Sets the text and then moves the focus to a velocity field, so that the edit loses it as when
  // a user leaves it. For kVMax1 the target is kVMax2, since focusing the same field again would
  // not leave it.
  static void TypeAndLeave(ui::HWND d, int id, const std::string& text) {
    ui::HWND edit = ui::GetDlgItem(d, id);
    ui::SetFocus(edit);
    ui::SetWindowText(edit, text);
    ui::SetFocus(
        ui::GetDlgItem(d, C1988ConfigDlg::kVMax1 == id ? C1988ConfigDlg::kVMax2 : C1988ConfigDlg::kVMax1));
  }
  // Selects by zero-based list position and then sends the dialog the change notification, which
  // CB_SETCURSEL alone does not cause. Without it the dialog would not react to the choice.
  static void Choose(ui::HWND d, int id, int item) {
    ui::SendMessage(ui::GetDlgItem(d, id), ui::CB_SETCURSEL, static_cast<ui::WPARAM>(item), 0);
    ui::SendMessage(d, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::CBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(ui::GetDlgItem(d, id)));
  }
  // Gives the selected text, "" when nothing is selected and "?" when the control has no window
  // object behind it, so a failed comparison tells these cases apart.
  static std::string Chosen(ui::HWND d, int id) {
    ui::HWND combo = ui::GetDlgItem(d, id);
    const int item = static_cast<int>(ui::SendMessage(combo, ui::CB_GETCURSEL, 0, 0));
    if (item < 0) return "";
    ui::CComboBox* box = static_cast<ui::CComboBox*>(ui::CWnd::FromHandlePermanent(combo));
    return box ? box->GetLBText(item) : "?";
  }

  // Must stay the first of these members: vars and config are references into it and are bound in
  // order of declaration.
  ModuleSettingsForTest settings;
  MARVEKVARS& vars = settings.vars;
  C1988Config& config = settings.config;
  os::RecordingMessageBoxHost boxes;
};

}  // namespace

TEST_F(CalcSettingsDialog, MethodChangeAdjustsTheDependentSettings) {
  config.method = C1988Config::kDin1988_3;
  config.calcLevel = C1988Config::kSized;
  // Starts at 0 so that the 1 expected later can only come from the change of method.
  config.manufacturerZeta = 0;
  ostest::TempDir folder{"settings-dialog"};
  EXPECT_EQ(
      Run({[&](ui::HWND d) {
        EXPECT_EQ(ui::GetWindowText(d), "Berechnungseinstellungen");
        EXPECT_TRUE(Visible(d, C1988ConfigDlg::kEjectionCheck));
        EXPECT_TRUE(Enabled(d, C1988ConfigDlg::kSurcharge));
        // Position 3 in the method list is the one stored as kSvgw. The box with the list of
        // adjustments comes at once, not on OK.
        Choose(d, C1988ConfigDlg::kMethod, 3);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text,
                  "Bei der Umstellung des Verfahrens werden angepasst:\n- Gebäudetyp und Druckeinheit\n"
                  "- Gleichzeitigkeitsansätze\n- Geschwindigkeiten\n- pauschaler Druckverlustzuschlag");
        // The mask keeps only the icon bits of the style, so the buttons of the box don't matter.
        EXPECT_EQ(boxes.boxes[0].style & 0xF0u, unsigned(os::MB_ICONINFORMATION));
        EXPECT_EQ(Chosen(d, C1988ConfigDlg::kBuildingType), "SVGW W3 Diagramm 1");
        EXPECT_FALSE(Enabled(d, C1988ConfigDlg::kBuildingType));  // the only type of the method
        // The unit label follows the new method at once and agrees with the pressureUnit of 4
        // checked after OK.
        EXPECT_EQ(Text(d, 30042), "kPa");
        const char* velocities[] = {"2", "3", "2", "3", "4"};
        int ids[] = {C1988ConfigDlg::kVMax1, C1988ConfigDlg::kVMax2, C1988ConfigDlg::kVMax3,
                     C1988ConfigDlg::kVMaxD, C1988ConfigDlg::kVMaxFlex};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(d, ids[i]), velocities[i]) << i;
        EXPECT_EQ(Text(d, 30174), "Ausstoßleitung");
        EXPECT_EQ(
            ui::SendMessage(ui::GetDlgItem(d, C1988ConfigDlg::kManufacturerZeta), ui::BM_GETCHECK, 0, 0), 1);
        for (int id :
             std::initializer_list<int>{C1988ConfigDlg::kMaxWithoutZirk, C1988ConfigDlg::kMaxVolumeCold,
                                        C1988ConfigDlg::kConsiderNe, C1988ConfigDlg::kSurcharge})
          EXPECT_FALSE(Enabled(d, id)) << id;
        for (int id : std::initializer_list<int>{C1988ConfigDlg::kEjectionCheck,
                                                 C1988ConfigDlg::kTestTemperature, C1988ConfigDlg::kTestTime})
          EXPECT_FALSE(Visible(d, id)) << id;
        EXPECT_TRUE(ui::PaintWindowToPng(d, folder / "settings.png"));
        EXPECT_EQ(config.method, C1988Config::kDin1988_3);  // nothing stored before OK
      }}),
      ui::IDOK);
  EXPECT_EQ(config.method, C1988Config::kSvgw);
  // A change of method drops the stage from kSized all the way to kNothing, whereas OK with the
  // method unchanged lowers it to kCaptured, as the ζ test shows.
  EXPECT_EQ(config.calcLevel, C1988Config::kNothing);
  // The stored type is a number of its own, not the position in the list.
  EXPECT_EQ(config.buildingType, 10);
  EXPECT_EQ(config.pressureUnit, 4);
  EXPECT_EQ(config.manufacturerZeta, 1);
  EXPECT_DOUBLE_EQ(config.vMaxFlex, 4);
  int stored = 0;
  // Read from the drawing's variables, to show that OK writes there as well as to config.
  EXPECT_TRUE(vars.getInt("TW_VERFAHREN", &stored, kVarsDrawing));
  EXPECT_EQ(stored, C1988Config::kSvgw);
}

TEST_F(CalcSettingsDialog, PressuresShowInTheDisplayUnitAndAreStoredInPa) {
  config.pressureUnit = 5;  // hPa
  config.pMinTol = 50000;
  EXPECT_EQ(Run({[&](ui::HWND d) {
              // 1 hPa is 100 Pa: the stored 50000 shows as 500, and the typed 600 comes back as
              // 60000.
              EXPECT_EQ(Text(d, C1988ConfigDlg::kPMinTol), "500");
              EXPECT_EQ(Text(d, 30048), "hPa");
              TypeAndLeave(d, C1988ConfigDlg::kPMinTol, "600");
            }}),
            ui::IDOK);
  EXPECT_DOUBLE_EQ(config.pMinTol, 60000);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CalcSettingsDialog, ColdWaterStaysBelowTheHotWater) {
  // Temperatures are stored in kelvin and typed in °C. The upper limit is the hot water
  // temperature: 333.15 K allows up to 60 °C and 328.15 K up to 55 °C, while the lower limit stays
  // at 5 °C. A valid 12 is stored as 285.15; in the other cases the 283.15 set before each run
  // must remain.
  struct Case {
    double hot;
    const char* typed;
    double stored;
    const char* message;
  } cases[] = {
      {333.15, "12", 285.15, nullptr},
      {328.15, "60", 283.15, "Geben Sie eine Zahl zwischen 5 und 55 ein."},
      {333.15, "4", 283.15, "Geben Sie eine Zahl zwischen 5 und 60 ein."},
      {333.15, "warm", 283.15, "Geben Sie eine Zahl ein."},
  };
  for (const Case& c : cases) {
    config.tempHotWater = c.hot;
    config.tempColdWater = 283.15;
    // The recorder is shared by all cases, so a message of the previous one would spoil the check
    // for no messages.
    boxes.boxes.clear();
    std::vector<std::function<void(ui::HWND)>> steps = {[&](ui::HWND d) {
      EXPECT_EQ(Text(d, C1988ConfigDlg::kColdWater), "10");
      ui::SetWindowText(ui::GetDlgItem(d, C1988ConfigDlg::kColdWater), c.typed);
      // OK is pressed inside the step. A valid value closes the dialog here, so Run() gets no
      // button; a rejected one leaves it open, and Run() ends it with Cancel.
      ui::Click(ui::GetDlgItem(d, ui::IDOK));
    }};
    // After a range message the dialog stays open with the focus on the field.
    if (c.message)
      steps.push_back(
          [](ui::HWND d) { EXPECT_EQ(ui::GetFocus(), ui::GetDlgItem(d, C1988ConfigDlg::kColdWater)); });
    const intptr_t result = Run(steps, c.message ? ui::IDCANCEL : 0);
    EXPECT_EQ(result, c.message ? ui::IDCANCEL : ui::IDOK) << c.typed;
    EXPECT_DOUBLE_EQ(config.tempColdWater, c.stored) << c.typed;
    if (c.message) {
      ASSERT_FALSE(boxes.boxes.empty()) << c.typed;
      // Looks at the last box only, so the case holds even if more than one was recorded.
      EXPECT_EQ(boxes.boxes.back().text, c.message);
    } else {
      EXPECT_TRUE(boxes.boxes.empty()) << c.typed;
    }
  }
}

TEST_F(CalcSettingsDialog, ZetaSwitchesFollowTheCatalogue) {
  for (const char* catalogue : {"GEBERIT", "USER"}) {
    config.catalogueId = catalogue;
    config.manufacturerZeta = 1;
    config.compareZeta = 1;
    config.calcLevel = C1988Config::kSized;
    const bool user = std::string(catalogue) == "USER";
    EXPECT_EQ(Run({[&](ui::HWND d) {
                EXPECT_EQ(Text(d, C1988ConfigDlg::kManufacturerZeta),
                          user ? "ζ-Werte" : "ζ-Werte (Hersteller: Acme)");
                EXPECT_EQ(Enabled(d, C1988ConfigDlg::kManufacturerZeta), !user);
                // For "USER" the switch is locked, so there is nothing to click and both settings
                // stay at 1. The stage falls in both cases, with or without a click.
                if (!user) ui::Click(ui::GetDlgItem(d, C1988ConfigDlg::kManufacturerZeta));
              }}),
              ui::IDOK);
    // Switching manufacturer values off switches the comparison off; OK lowers the stage to 1.
    EXPECT_EQ(config.manufacturerZeta, user ? 1 : 0) << catalogue;
    EXPECT_EQ(config.compareZeta, user ? 1 : 0) << catalogue;
    EXPECT_EQ(config.calcLevel, C1988Config::kCaptured) << catalogue;
  }
}

TEST_F(CalcSettingsDialog, MarkingOffErasesTheResultMarks) {
  const cad::ObjectId mark = line("REPORT_DRUCK");
  const cad::ObjectId pipe = line("TWK");
  int on = 1, off = 0;
  // The drawing has marking on and the configuration has it off. OK without any other step carries
  // the 0 into the drawing and erases the "REPORT_DRUCK" line, while the "TWK" line must survive.
  vars.addInt("MARKIEREN_1988", &on, kVarsDrawing);
  vars.addInt("MARKIEREN_1988", &off, kVarsConfig);
  Run({});
  EXPECT_TRUE(mark.isErased());
  EXPECT_FALSE(pipe.isErased());
  // Starts at 1 so that the 0 can only come from the variable read.
  int stored = 1;
  EXPECT_TRUE(vars.getInt("MARKIEREN_1988", &stored, kVarsDrawing));
  EXPECT_EQ(stored, 0);
}

TEST_F(CalcSettingsDialog, CancelStoresNothingAndTheDeskCommandRunsTheDialog) {
  installCalcSettingsCommand();
  getPotableCommands().initManufacturerData = [] { return true; };
  config.buildingType = 2;
  EXPECT_EQ(Run({[&](ui::HWND d) { Choose(d, C1988ConfigDlg::kBuildingType, 0); }}, ui::IDCANCEL),
            ui::IDCANCEL);
  EXPECT_EQ(config.buildingType, 2);

  // The desk command opens the dialog itself, so this part needs its own host and can't go through
  // Run().
  ui::ScriptedHost host;
  host.Then([](ui::HWND d) {
    Choose(d, C1988ConfigDlg::kBuildingType, 0);
    ui::Click(ui::GetDlgItem(d, ui::IDOK));
  });
  std::string text = config.WriteSettingsText();
  CVxPotableDesk::GetImplPtr()->EditCalcSettings(text);
  // Position 0 in the building type list is stored as 1.
  EXPECT_EQ(config.buildingType, 1);
  // The text went in with the settings before the edit and must come back matching the changed
  // config, so the command has to rewrite its argument.
  EXPECT_EQ(text, config.WriteSettingsText());
}

// The help button and F1 ask the program for its help (its context help, command 9 to the main
// window); the dialog stays open.
TEST_F(CalcSettingsDialog, HelpButtonAndF1AskTheProgramsHelp) {
  // Plays the program's main window: it notes the id from the low word of each WM_COMMAND and
  // passes the message on as usual.
  struct Frame : ui::CWnd {
    ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
      if (message == ui::WM_COMMAND) commands.push_back(ui::LOWORD(wParam));
      return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> commands;
  } frame;
  ASSERT_TRUE(frame.CreateEx(0, "Frame", "Dirur", ui::WS_OVERLAPPED, ui::RECT{0, 0, 400, 300}, nullptr, 0));
  ui::CWinApp app;
  // The dialog reaches the frame through the application object, so this has to be set before
  // Run().
  app.m_pMainWnd = &frame;
  EXPECT_EQ(Run({[](ui::HWND d) { ui::Click(ui::GetDlgItem(d, ui::IDHELP)); },
                 [](ui::HWND d) { ui::SendMessage(d, ui::WM_HELP, 0, 0); }},
                ui::IDCANCEL),
            ui::IDCANCEL);
  // Two entries, one for the button and one for F1, both with the same id.
  EXPECT_EQ(frame.commands, (std::vector<int>{ui::IDHELP, ui::IDHELP}));
  // Detached before the window is destroyed, so the application object doesn't keep pointing at a
  // dead window.
  app.m_pMainWnd = nullptr;
  frame.DestroyWindow();
}

TEST_F(CalcSettingsDialog, EjectionSettingsReadersDefineDefaultsAndWritersNeedTheSetting) {
  // The order matters: the getters further down create the settings with their defaults, so a
  // getter called before these writes would make them succeed.
  EXPECT_FALSE(setEjectionTestTime(20));  // never defined: nothing is made
  EXPECT_FALSE(setEjectionTestTemperature(50));
  EXPECT_FALSE(setEjectionCheckEnabled(0));
  double real = 0;
  EXPECT_FALSE(vars.getDouble("TW_PRUEFZEIT", &real, kVarsDrawing));
  // These reads return the defaults 45, 15 and 1 and also define the settings, which is why the
  // same writes succeed from here on.
  EXPECT_DOUBLE_EQ(getEjectionTestTemperature(), 45.0);
  EXPECT_DOUBLE_EQ(getEjectionTestTime(), 15.0);
  EXPECT_EQ(isEjectionCheckEnabled(), 1);
  EXPECT_TRUE(setEjectionTestTemperature(50));
  EXPECT_TRUE(setEjectionTestTime(20));
  EXPECT_TRUE(setEjectionCheckEnabled(0));
  EXPECT_DOUBLE_EQ(getEjectionTestTemperature(), 50.0);
  EXPECT_DOUBLE_EQ(getEjectionTestTime(), 20.0);
  EXPECT_EQ(isEjectionCheckEnabled(), 0);
  // Stored as 1 first, so the 0 read at the end can come only from the method and not from the
  // setting.
  EXPECT_TRUE(setEjectionCheckEnabled(1));
  config.method = C1988Config::kSvgw;  // no ejection check under this method
  EXPECT_EQ(isEjectionCheckEnabled(), 0);
}

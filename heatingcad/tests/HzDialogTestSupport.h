#pragma once
// The module's windows installed for a test of the component dialogs, the editors put back after it.

#include "HeatingTestSupport.h"
#include "HeatingWindows.h"
#include "HzAbsperrventil.h"
#include "HzAnbindeverteiler.h"
#include "HzDifferenzdruckregler.h"
#include "HzEndbauteil.h"
#include "HzEnthalpieuebertrager.h"
#include "HzFormstueck.h"
#include "HzKessel.h"
#include "HzMischventil.h"
#include "HzNetModel.h"
#include "HzPumpe.h"
#include "HzRohr.h"
#include "HzStrangausgang.h"
#include "HzStrangeingang.h"
#include "HzStrangventil.h"
#include "HzSubsystem12.h"
#include "HzTStueck.h"
#include "HzWaermeverbraucher.h"
#include "MarvekLib.h"
#include "PumpenKatalogDlg.h"
#include "VentilDatenbank.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>

// installHeatingWindows fills every component class's editor hook: a test that installs the windows
// takes them all out again.
inline void resetHzEditors() {
  heating::setHzPipeEditor(nullptr);
  heating::setHzFittingEditor(nullptr);
  heating::setHzPumpEditor(nullptr);
  heating::setHzBoilerEditor(nullptr);
  heating::setHzExchangerEditor(nullptr);
  heating::setHzManifoldEditor(nullptr);
  heating::setHzManifoldSetChooser(nullptr);
  heating::setHzTerminalEditors({});
  heating::setHzBalancingValveEditor(nullptr);
  heating::setHzPressureControllerEditor(nullptr);
  heating::setHzShutOffValveEditor(nullptr);
  heating::setHzMixingValveEditor(nullptr);
  heating::setHzConsumerEditor(nullptr);
  heating::setHzTeeEditor(nullptr);
  heating::setHzCrossEditor(nullptr);
  setHzDialogServices(nullptr);
  setPumpenKatalogDlgFactory(nullptr);
  setHzVentilWahlDialog(nullptr);
  heating::setHzInletEditor(nullptr);
  heating::setHzOutletEditor(nullptr);
}

class HzComponentDialog : public HeatingModuleTest {
 protected:
  void SetUp() override {
    HeatingModuleTest::SetUp();
    initLanguage(0, "de");
    installHeatingWindows();
  }
  void TearDown() override {
    resetHzEditors();
    setHzNetContainer(std::move(savedNetwork_));
    HeatingModuleTest::TearDown();
  }
  // A list item chosen by the user.
  static void chooseListItem(ui::HWND modal, int id, int at) {
    ui::HWND list = ui::GetDlgItem(modal, id);
    ui::SendMessage(list, ui::LB_SETCURSEL, static_cast<ui::WPARAM>(at), 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::LBN_SELCHANGE),
                    reinterpret_cast<ui::LPARAM>(list));
  }
  // A check box switched by the user (also one the dialog keeps disabled).
  static void switchBox(ui::HWND modal, int id, bool on) {
    ui::HWND box = ui::GetDlgItem(modal, id);
    ui::SendMessage(box, ui::BM_SETCHECK, on ? ui::BST_CHECKED : 0, 0);
    ui::SendMessage(modal, ui::WM_COMMAND, ui::MAKEWPARAM(id, ui::BN_CLICKED),
                    reinterpret_cast<ui::LPARAM>(box));
  }
  // The texts of the message boxes shown.
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> texts;
    for (const os::MessageBoxRequest& box : boxes_.boxes) texts.push_back(box.text);
    return texts;
  }
  os::RecordingMessageBoxHost boxes_;
  std::unique_ptr<mvkNetContainer> savedNetwork_ = setHzNetContainer(nullptr);
};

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
#include "HzStrangventil.h"
#include "HzSubsystem12.h"
#include "HzTStueck.h"
#include "HzWaermeverbraucher.h"
#include "MarvekLib.h"
#include "PumpenKatalogDlg.h"
#include "os/MessageBox.h"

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
  os::RecordingMessageBoxHost boxes_;
  std::unique_ptr<mvkNetContainer> savedNetwork_ = setHzNetContainer(nullptr);
};

/*
 * Carries out the heating module's commands. A command object forwards each call to a free
 * function, and the pipe-table and label commands are worked out here. The pipe-table command
 * lends the shared series tables to a dialog that edits them in place, then either stores the
 * outcome in the configuration and a drawing variable or puts the stored settings back onto the
 * tables. Both ways end with the captured pipes fetching their series again, so the tables and the
 * pipes stay in step.
 */
#include "HzCommands.h"

#include "HeatingDrawingSettings.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeatingWindows.h"
#include "HeizungConfig.h"
#include "HzCapture.h"
#include "HzInsulationList.h"
#include "HzKonfigDialog.h"
#include "HzLabel.h"
#include "HzNetBauteil.h"
#include "HzRohr.h"
#include "HzSubsystem12.h"
#include "HzValvePreselection.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetCapture.h"
#include "PipeTableSettings.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/App.h"

#include <memory>
#include <string>

namespace {

// The option set the heating module opens the pipe-table dialog with.
constexpr uint32_t kHzPipeDialogOptions = 1755;

// Every captured pipe takes its series from the tables again.
void RefreshCapturedPipes() {
  mvkNetErfassung* capture = getHzNetErfassung();
  if (!capture) return;
  HzModuleUi& ui = hzUi();
  ui.showWait(heating::hzLang("Daten der Rohre werden aktualisiert..."));
  ui.setWaitProgress(50);
  // Components that are not pipes fail the cast and are passed over. The series is resolved
  // against the tables as they stand now, so a caller finishes accepting changes and applying
  // defaults first.
  for (const auto& component : capture->components)
    if (auto* pipe = dynamic_cast<heating::Rohr*>(component.get())) pipe->series = pipe->resolveSeries();
  ui.setWaitProgress(100);
  ui.hideWait();
}

// The pipe-table dialog's marking of the network: the pipes coloured by their system, or by layer again.
void HzPipeTablesDrawing(int on) {
  applyPipeSystemColours(on != 0);
}

class HzCommandSet : public HzModuleCommands {
 public:
  void runCalcSettingsDialog(ui::CWnd* parent) override { runHzKonfigDialog(parent); }
  void runPipeTableCommand(ui::CWnd* parent) override { updatePipeData(parent); }
  void runValvePreselection(ui::CWnd* parent) override { openValvePreselection(parent); }
  void runCalculation(ui::CWnd*) override { calculateHeatingNetwork(); }
  void runLabelSettings(ui::CWnd* parent) override { openLabelSettings(parent); }
  void reloadInsulationTables() override { resetInsulationList(); }
};

}  // namespace

void updatePipeData(ui::CWnd* parent) {
  pt::CPipeTables* tables = getHzSeriesTables();
  CHeizungConfig* config = getHeizungConfig();
  if (!tables || !config) return;
  PipeTables_SetDialogOptions(tables, kHzPipeDialogOptions);
  PipeTables_SetDrawingCallback(tables, &HzPipeTablesDrawing);
  // An empty default is not handed over, so the dialog keeps whatever preselection the tables
  // already carry.
  if (!config->defaultRigidPipe.empty())
    PipeTables_SetDialogDefaultRigid(tables, config->defaultRigidPipe.c_str());
  if (!config->defaultFlexPipe.empty())
    PipeTables_SetDialogDefaultFlexible(tables, config->defaultFlexPipe.c_str());
  PipeTables_SetDialogStart(tables, 0);
  int result = 0;
  {
    // The inner block ends this scope as soon as the dialog closes, before the result is worked
    // on.
    CLangResourceScope resources;
    result = PipeTables_ShowDialog(tables, parent ? parent : ui::AfxGetMainWnd());
  }
  MARVEKVARS* vars = getMarvekVars();
  if (result == 1) {
    // The state is lowered, not raised: results beyond kCaptured no longer fit the new pipe data,
    // while a network that has not got that far keeps its state.
    if (config->calcState > CHeizungConfig::kCaptured) config->calcState = CHeizungConfig::kCaptured;
    config->saved = 0;
    // The defaults are fetched before they are applied below, since the calls that apply them read
    // the configuration and not the dialog.
    config->defaultRigidPipe = PipeTables_GetDialogDefaultRigid(tables);
    config->defaultFlexPipe = PipeTables_GetDialogDefaultFlexible(tables);
    if (PipeTables_IsChanged(tables)) PipeTables_AcceptChanges(tables);
    hzApplyDefaultPipe(*tables, config->defaultRigidPipe, true);
    hzApplyDefaultPipe(*tables, config->defaultFlexPipe, false);
    RefreshCapturedPipes();
    // The deactivated dimensions are written under the same variable name and kDimensionEnabled
    // flag that the other branch uses to restore them; change both together.
    const std::string deactivated = buildDeactivatedPipes(tables, pt::kDimensionEnabled);
    if (vars) vars->setString("DEAKTIVIERTE_ROHRE_HEIZUNG", &deactivated, kVarsDrawingFirst, 0);
    return;
  }
  // The dialog edited the tables in place: the defaults and the deactivation of the settings hold again.
  const bool edited = PipeTables_IsChanged(tables) != 0;
  hzApplyDefaultPipe(*tables, config->defaultRigidPipe, true);
  hzApplyDefaultPipe(*tables, config->defaultFlexPipe, false);
  if (edited) PipeTables_MarkUnchanged(tables);
  RefreshCapturedPipes();
  // Without the variables the text stays empty, and the call below then runs with an empty list.
  std::string deactivated;
  if (vars) vars->getString("DEAKTIVIERTE_ROHRE_HEIZUNG", &deactivated, kVarsDrawingFirst);
  findPipeTableKey(tables, deactivated, pt::kDimensionEnabled);
}

void openLabelSettings(ui::CWnd* parent) {
  mvkHzLabel* label = mvkHzLabel::getInstance();
  // The label object is a shared instance, so the stored settings are loaded before each edit; a
  // dialog result other than 1 saves nothing.
  label->loadSettings();
  int edited = 0;
  {
    CLangResourceScope resources;
    edited = label->editSettings(parent ? parent : ui::AfxGetMainWnd());
  }
  if (edited == 1) label->saveSettings();
}

void installHzModuleCommands() {
  setHzModuleCommands(std::make_unique<HzCommandSet>());
}

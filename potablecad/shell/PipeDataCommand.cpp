/*
 * Runs the pipe data dialog and carries its outcome into the configuration, the captured network
 * and the drawing. The dialog is first primed with the default pipes, reference texts and series
 * names from the configuration. A result of 1 takes the new choices over and saves them; otherwise
 * the configuration stays untouched and is used to put the tables' names and flags back.
 */
#include "ManufacturerData.h"

#include "ArmaturListe.h"
#include "Config1988.h"
#include "Format.h"
#include "ModuleHelpers.h"
#include "NetCapture.h"
#include "NetContainer.h"
#include "NetModelHooks.h"
#include "PipeTableObjects.h"
#include "PipeTableSettings.h"
#include "ReportUtil.h"
#include "WaitMessage.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/App.h"
#include "ui/Cursor.h"

#include <string>
#include <vector>

namespace {

std::string PipeDataRefZetaText(const std::string& key) {
  return getRefZetaText(key);
}

}  // namespace

int showPipeDataDialog(ui::CWnd* parent) {
  pt::CPipeTables* tables = getPipeSeriesTable();
  if (!tables) return 0;
  C1988Config& config = getC1988Config();
  PipeTables_SetDialogOptions(tables, 1755);
  PipeTables_SetDialogStart(tables, 0);
  if (!config.defaultRigidPipe.empty())
    PipeTables_SetDialogDefaultRigid(tables, config.defaultRigidPipe.c_str());
  if (!config.defaultFlexPipe.empty())
    PipeTables_SetDialogDefaultFlexible(tables, config.defaultFlexPipe.c_str());
  // Reference keys are offered for these two methods only. The list is static because its address
  // is handed over and must outlive the call.
  if (config.method == C1988Config::kDin1988_300 || config.method == C1988Config::kSvgw) {
    static const std::vector<std::string> references{"", "RefZeta_Metall", "RefZeta_Kunststoff",
                                                     "RefZeta_Kunststoff_Schweiss"};
    PipeTables_SetReferenceKeys(&references);
    PipeTables_SetReferenceText(PipeDataRefZetaText);
  } else {
    // Clears the text function, which may still be set from an earlier call under another method.
    PipeTables_SetReferenceText(nullptr);
  }
  assignPipeSeriesSetNames(tables, config.zetaToSystem);
  const int result = PipeTables_ShowDialog(tables, parent ? parent : ui::AfxGetMainWnd());
  mvkNetErfassung* capture = getNetErfassung();
  if (result == 1) {
    // Results calculated with the old pipes no longer apply, so the level falls back to captured;
    // a lower level stays.
    if (config.calcLevel > C1988Config::kCaptured) config.calcLevel = C1988Config::kCaptured;
    config.defaultRigidPipe = PipeTables_GetDialogDefaultRigid(tables);
    config.defaultFlexPipe = PipeTables_GetDialogDefaultFlexible(tables);
    if (PipeTables_IsChanged(tables)) PipeTables_AcceptChanges(tables);
    // Runs after the new defaults are stored in the configuration and before the network is
    // written out.
    applyDefaultPipeSeries();
    if (capture) {
      ui::CWaitCursor wait;
      capture->resetCalcValues();
      capture->writeAllToDrawing();
    }
    // Both values are read back from the tables after the changes were accepted, and must be in
    // the configuration before Save.
    config.zetaToSystem = buildPipeSeriesSetNames(tables);
    config.deactivatedPipes = buildDeactivatedPipes(tables, pt::kDimensionEnabled);
    config.Save();
    return result;
  }
  // Without a change there is nothing to put back, and the network is not rewritten.
  if (!PipeTables_IsChanged(tables)) return result;
  PipeTables_MarkUnchanged(tables);
  if (capture) {
    CWaitMessage* wait = mvkWaitMessageHolder::getInstance()->get();
    wait->SetText(langText("Daten der Rohre werden aktualisiert..."));
    wait->Show(ui::AfxGetMainWnd());
    wait->SetProzent(60);
    capture->resetCalcValues();
    capture->writeAllToDrawing();
    wait->SetProzent(100);
    mvkWaitMessageHolder::getInstance()->hide();
  }
  // The configuration still holds the values from before the dialog, so they restore the enabled
  // pipes and series names.
  setPipeDimensionFlags(tables, config.deactivatedPipes, pt::kDimensionEnabled);
  assignPipeSeriesSetNames(tables, config.zetaToSystem);
  return result;
}

void installPipeDataCommand() {
  getPotableCommands().refreshPipeSettings = [] { showPipeDataDialog(nullptr); };
}

/*
 * Runs the calculation, the label run and the two settings dialogs of the gas module on whatever
 * container is active at the time of the call. The GasCmd wrappers go through gasCmdRun, which
 * prepares the manufacturer data and then calls the command with a null parent. The pipe-system
 * command moves state both ways: from the container onto the pipe tables before the dialog, and
 * from the tables back into the container after OK. Without an active container the commands that
 * need one return without a message.
 */
#include "GasCommands.h"

#include "ArmaturListe.h"
#include "GasBerechnung.h"
#include "GasKonfigExDialog.h"
#include "GasModulEinstellungen.h"
#include "GasModulInit.h"
#include "GasModuleServices.h"
#include "GasSchemeLabels.h"
#include "MarvekLib.h"
#include "NetLabel.h"
#include "PipeTableSettings.h"
#include "ReportUtil.h"
#include "mvkGasNetContainer.h"
#include "os/MessageBox.h"
#include "pipetables/PipeTablesDialog.h"
#include "pipetables/PipeTablesExports.h"
#include "ui/App.h"

#include <string>
#include <vector>

namespace fuelnet {

namespace {

ui::CWnd* gasCommandParent(ui::CWnd* parent) {
  return parent ? parent : ui::AfxGetMainWnd();
}

// A plain function whose address can be given to the pipe tables as their text callback.
std::string gasCommandRefZetaText(const std::string& key) {
  return getRefZetaText(key);
}

// The stored deactivated sizes and resistance tables on the pipe tables again.
void gasApplyStoredPipeSettings(mvkGasNetContainer& c) {
  setPipeDimensionFlags(c.getPipeTables(), c.deaktivierteRohre, pt::kDimensionAvailable);
  assignPipeSeriesSetNames(c.getPipeTables(), c.zetaToSystem);
}

// The container's default series become the tables' defaults.
void gasApplyDefaultSeries(mvkGasNetContainer& c) {
  pt::CPipeTables* tables = c.getPipeTables();
  // Comes before the names are read, so that the tables receive them as they stand after the
  // update.
  c.updateDefaultSeries();
  // An empty name is not passed on and leaves the tables' default as it is.
  if (!c.getRohrDefaultStarr().empty())
    PipeTables_SetDialogDefaultRigid(tables, c.getRohrDefaultStarr().c_str());
  if (!c.getRohrDefaultFlexibel().empty())
    PipeTables_SetDialogDefaultFlexible(tables, c.getRohrDefaultFlexibel().c_str());
}

// The materials of a captured network follow the changed pipe data.
void gasRedetermineMaterials(const mvkGasNetContainer& c) {
  // A network at calcState 1 or below is skipped, even if it is captured.
  if (GasNetzErfasst() && c.calcState > 1) GasMaterialermittlung();
}

}  // namespace

void GasCalculateCommand(ui::CWnd*) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  gasUpdateZeichnungstyp(*container);
  // From state 6 on the present network is used as it is; only below that is it brought up to
  // date, and a failure there ends the command before anything is calculated.
  if (container->calcState < 6 && !GasNetzAktualisieren()) {
    mvkMessageBox(getLangText("Fehler bei der Erfassung!"), os::MB_ICONINFORMATION);
    return;
  }
  container->checkDesign();
  // The scheme's symbol labels show what the calculation gave their components.
  GasSchemeLabelsFuellen(*container);
}

void GasLabelSettingsCommand(ui::CWnd* parent) {
  mvkNetApplication* application = mvkNetApplication::getInstance();
  // A missing application, no active label and a label of another type all end up as null here and
  // lead to the same message as a network not yet captured.
  auto* label = application ? dynamic_cast<mvkNetLabel*>(application->getActiveLabel()) : nullptr;
  if (!GasNetzErfasst() || !label) {
    mvkMessageBox(getLangText("Das Netz muss vorher erfasst werden!"), os::MB_ICONINFORMATION);
    return;
  }
  CLangResourceScope resources;
  label->labelNetwork(gasCommandParent(parent));
}

void GasCalcSettingsCommand(ui::CWnd* parent) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  runGasKonfigDialog(*container, gasCommandParent(parent));
}

void GasPipeSystemsCommand(ui::CWnd* parent) {
  mvkGasNetContainer* container = getActiveGasContainer();
  pt::CPipeTables* tables = container ? container->getPipeTables() : nullptr;
  if (!tables) return;
  mvkGasNetContainer& c = *container;
  // The dialog works on the tables, so the container's stored state has to be on them before it
  // opens.
  gasApplyStoredPipeSettings(c);
  PipeTables_SetDialogOptions(tables, pt::kDialogGasPipeSystems);
  PipeTables_SetDialogStart(tables, 0);
  gasApplyDefaultSeries(c);
  // Resistance tables belong to ÖVGW G11 alone.
  static const std::vector<std::string> references{"",
                                                   "RefZeta_General",
                                                   "RefZeta_Kupfer_Loet",
                                                   "RefZeta_Kupfer_Press",
                                                   "RefZeta_Inox",
                                                   "RefZeta_Stahl_Schraub",
                                                   "RefZeta_Stahl_Schweiss",
                                                   "RefZeta_Stahl_Kunststoff"};
  const bool oevgw = c.getEinstellungen().verfahren == kGasOevgw;
  // Only the address of the list is handed over; being static, the list stays valid for as long as
  // the tables hold it.
  PipeTables_SetReferenceKeys(oevgw ? &references : nullptr);
  PipeTables_SetReferenceText(oevgw ? &gasCommandRefZetaText : nullptr);
  int result = 0;
  {
    // The block ends the resource scope as soon as the dialog has closed.
    CLangResourceScope resources;
    result = PipeTables_ShowDialog(tables, gasCommandParent(parent));
  }
  // The keys and the callback are taken back before the result is looked at, so neither stays set
  // after OK or after a cancel.
  PipeTables_SetReferenceKeys(nullptr);
  PipeTables_SetReferenceText(nullptr);
  // On OK the order matters: the chosen defaults go into the container, the table changes are
  // accepted, and only then are the set names and deactivated sizes read back from the tables.
  // Saving comes last, when the container holds all of it.
  if (result == 1) {
    c.setRohrDefaultStarr(PipeTables_GetDialogDefaultRigid(tables));
    c.setRohrDefaultFlexibel(PipeTables_GetDialogDefaultFlexible(tables));
    if (PipeTables_IsChanged(tables)) PipeTables_AcceptChanges(tables);
    // The names just taken over pass through updateDefaultSeries, and the outcome goes onto the
    // tables again.
    gasApplyDefaultSeries(c);
    c.zetaToSystem = buildPipeSeriesSetNames(tables);
    c.deaktivierteRohre = buildDeactivatedPipes(tables, pt::kDimensionAvailable);
    gasRedetermineMaterials(c);
    gasSaveSettings(c);
    return;
  }
  // Nothing of the dialog survives: the stored state goes back onto the tables.
  if (PipeTables_IsChanged(tables)) PipeTables_MarkUnchanged(tables);
  gasApplyStoredPipeSettings(c);
  gasApplyDefaultSeries(c);
  // Material determination runs on the restored tables here too; unlike the OK path, nothing is
  // saved.
  gasRedetermineMaterials(c);
}

namespace {

// The answer tells only whether the manufacturer data could be prepared. It is true even if the
// command itself stopped early, for example on a network that could not be captured.
bool gasCmdRun(void (*command)(ui::CWnd*)) {
  if (!GasInitHerstellerdaten()) return false;
  command(nullptr);
  return true;
}

}  // namespace

bool GasCmdCalculate() {
  return gasCmdRun(&GasCalculateCommand);
}

bool GasCmdEditCalcSettings() {
  return gasCmdRun(&GasCalcSettingsCommand);
}

bool GasCmdUpdatePipeSettings() {
  return gasCmdRun(&GasPipeSystemsCommand);
}

bool GasCmdEditLabelSettings() {
  return gasCmdRun(&GasLabelSettingsCommand);
}

}  // namespace fuelnet

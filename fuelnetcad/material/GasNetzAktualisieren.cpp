// The module's services around the captured network: the re-capture the configuration starts, the
// captured test and the release of the module's data when it unloads.
#include "GasBerechnung.h"
#include "GasModulEinstellungen.h"
#include "GasModulInit.h"
#include "GasModuleHooks.h"
#include "GasModuleServices.h"
#include "GasTecListe.h"
#include "mvkGasNetContainer.h"
#include "mvkNetBauteilGasExt.h"

#include "ArticleDbImport.h"
#include "DrawingFiles.h"
#include "MarvekLib.h"
#include "PipeTableSettings.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "os/MessageBox.h"

namespace fuelnet {

namespace {

bool gasRecaptureFailed() {
  if (gasWait().hide) gasWait().hide();
  return false;
}

}  // namespace

bool GasNetzErfasst() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->calcState >= 6;
}

bool GasNetzAktualisieren() {
  eraseReportEntities();
  mvkGasNetContainer* c = getActiveGasContainer();
  if (!c) return gasRecaptureFailed();
  c->clearFlagB();
  gasUpdateZeichnungstyp(*c);
  setPointTolerance(c->searchRadius * drawingUnitFactor());
  c->deleteObjects();

  c->refreshLayerGroups();
  if (!c->checkLayersUnique()) return gasRecaptureFailed();
  if (!c->collectEntities()) return gasRecaptureFailed();
  c->createComponents();

  if (!GasBauteilRohrdatenSetzen(*c, false)) return false;
  updatePipeSeriesFlags(c->getPipeTables(), c->zetaToSystem);

  c->linkComponents();
  if (!c->buildNetwork() || !c->buildFliesswege() || !c->buildAnlagen()) return gasRecaptureFailed();
  c->numberObjects();
  if (gasWait().hide) gasWait().hide();
  c->setFlagB();
  return true;
}

bool GasModulDatenFreigeben() {
  // Asks per changed article file (the user may decline).
  matdb::MatSaveModified(false);
  mvkNetApplication::releaseInstance();
  releaseTecListe();
  clearArtikelSets(0);
  GasHerstellerdatenFreigeben();
  return true;
}

}  // namespace fuelnet

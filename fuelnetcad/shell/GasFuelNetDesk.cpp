/*
 * Answers the desktop's requests by translating between its plain values (entity ids, list
 * indexes, joined texts) and the active gas container, which is looked up anew in each call.
 * Component requests build a temporary component from the entity's records, change it and write it
 * back. Pipe series are exchanged as positions in the container's additionalPipeSystems, so an
 * index has a meaning only together with the list as it stands at that moment. Dialogs and the
 * calculation go through the GasCmd functions, and their results are then read from the container.
 */
#include "GasFuelNetDesk.h"

#include "EntityData.h"
#include "EntityUtil.h"
#include "GasBerechnung.h"
#include "GasCommands.h"
#include "GasModulEinstellungen.h"
#include "GasModulInit.h"
#include "GasModuleServices.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ReportUtil.h"
#include "cad/Database.h"
#include "mvkGasHAE.h"
#include "mvkGasNetContainer.h"
#include "pipetables/PipeSeriesDialog.h"
#include "ui/App.h"

#include <memory>
#include <vector>

namespace fuelnet {

namespace {

// The records a component's dialog reads and writes: component data, connections, material.
const std::vector<int> kGasDeskRecordKinds = {2, 8, 9};

// The component of an entity, made from its records by the active container; null for an entity
// that is none.
std::unique_ptr<mvkNetBauteil> gasDeskComponent(cad::ObjectId id) {
  // The component belongs to the caller and is separate from the drawing: a change to it reaches
  // the entity only through writeToEntity.
  mvkGasNetContainer* container = getActiveGasContainer();
  if (id.isNull() || !container) return nullptr;
  return container->createComponentFromEntity(objectIdToHandle(id), kGasDeskRecordKinds);
}

// The place of a series text in the list, appended when missing; -1 for none.
int gasDeskListIndex(std::vector<std::string>& list, const std::string& text) {
  return text.empty() ? -1 : GasListeIndex(list, text);
}

}  // namespace

bool GasFuelNetDesk::EditComponent(cad::ObjectId id, void** tree, int) {
  if (id.isNull()) return false;
  CLangResourceScope resources;
  // Cleared before the steps that can fail, so that a cancelled dialog or a failed write leaves
  // the caller with null and not an old pointer.
  if (tree) *tree = nullptr;
  std::unique_ptr<mvkNetBauteil> component = gasDeskComponent(id);
  if (!component || component->edit(ui::AfxGetMainWnd()) != 1) return false;
  // Any answer other than 0 counts as a failed write.
  if (component->writeToEntity(cad::workingDatabase(), kGasDeskRecordKinds) != 0) return false;
  // Read after the write, so the tree holds the edited values. On success it is released to the
  // caller, who then owns it.
  std::unique_ptr<CNode> data = readEntityXDataTree(id);
  // The entity has already been written at this point, so false does not mean that it is
  // unchanged; a caller passing no tree gets false as well.
  if (!data || !tree) return false;
  *tree = data.release();
  return true;
}

bool GasFuelNetDesk::ChoosePipeSeries(void*, bool rigid, int& seriesIndex, void* reserved) {
  mvkGasNetContainer* container = getActiveGasContainer();
  pt::CPipeTables* tables = container ? container->getPipeTables() : nullptr;
  if (!tables) return false;
  // The sizes the drawing keeps switched off are not offered.
  GasRohrgroessenMarkieren();
  std::vector<std::string>& list = container->additionalPipeSystems;
  // The kind and the "enabled only" bit are combined into one mode value.
  const int mode = (rigid ? pt::kSelectRigid : pt::kSelectFlexible) | pt::kSelectEnabledOnly;
  std::string chosen;
  // The dialog gets the series at the caller's index and the container's default of that kind. Any
  // result but 1 returns before seriesIndex or the names text is touched.
  if (pt::RunPipeSeriesSelection(
          *tables, mode, GasListeEintrag(list, seriesIndex),
          rigid ? container->getRohrDefaultStarr() : container->getRohrDefaultFlexibel(), chosen, nullptr,
          pt::kDimensionAvailable) != 1)
    return false;
  // This may append the chosen series to the list, so the joined text below has to be made
  // afterwards.
  seriesIndex = gasDeskListIndex(list, chosen);
  if (auto* names = static_cast<std::string*>(reserved)) *names = GasListeAlsText(list);
  return true;
}

int GasFuelNetDesk::UpdatePipeSettings(void*, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                                       std::string& deactivated) {
  // The answer is not used: the outputs are filled from the container whether the dialog was
  // confirmed or not. Without a container they keep the caller's values.
  GasCmdUpdatePipeSettings();
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return 1;
  std::vector<std::string>& list = container->additionalPipeSystems;
  // Both lookups may lengthen the list, which is why pipeNames is built after them. With A and B
  // in the list and C as the rigid default, C is appended first and so appears in the text too.
  rigidIndex = gasDeskListIndex(list, container->getRohrDefaultStarr());
  flexIndex = gasDeskListIndex(list, container->getRohrDefaultFlexibel());
  pipeNames = GasListeAlsText(list);
  deactivated = container->GasDeaktivierteRohre();
  return 1;
}

bool GasFuelNetDesk::GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                                             CArrayEx<std::string>& dimensions) {
  // The marks on the tables have to be current before the base class reads the sizes.
  GasRohrgroessenMarkieren();
  return CVxRnModuleExports::GetPipeSeriesDimensions(materialKey, seriesIndex, dimensions);
}

void GasFuelNetDesk::SetDefaultPipeSeries(bool rigid, int seriesIndex) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container || seriesIndex < 0) return;
  const std::string text = GasListeEintrag(container->additionalPipeSystems, seriesIndex);
  // A position without an entry leaves the present default alone.
  if (text.empty()) return;
  rigid ? container->setRohrDefaultStarr(text) : container->setRohrDefaultFlexibel(text);
  container->updateDefaultSeries();
}

void GasFuelNetDesk::SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  // The list is filled from the text before anything else, because the desktop's indexes refer to
  // this new order from now on.
  GasListeAusText(pipeNames, container->additionalPipeSystems);
  container->deaktivierteRohre = deactivated;
  // This key is not among those GetSettingKeys gives to the base class; the list text is stored
  // here directly.
  StoreSetting("GAS_HERSTELLER_ADDITIONALROHRSYSTEME", pipeNames);
  CVxRnModuleExports::SetDeactivatedPipes(pipeNames, deactivated);
}

bool GasFuelNetDesk::SetCatalog(const std::string& id, const std::string& name) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container || id.empty() || id == container->herstellerKatalog) return false;
  container->herstellerKatalog = id;
  container->hersteller = name;
  // Saving comes before loading: the drawing must already hold the new catalogue, or the read
  // would bring the former one back into the container.
  gasSaveSettings(*container);
  gasLoadSettings(*container);
  return true;
}

// The drawing's settings first: the initialisation gives a drawing without a catalogue the default
// one, which a later read would take back.
bool GasFuelNetDesk::ReloadSettings() {
  GasLoadSettings();
  return GasInitHerstellerdaten();
}

void GasFuelNetDesk::SetCalcSettings(const std::string& settings) {
  mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  // The container is marked with drawing type 1 before the text is read into its settings in
  // place.
  container->drawingType = 1;
  gasDesktopTextLesen(container->getEinstellungen(), settings);
}

void GasFuelNetDesk::EditCalcSettings(std::string& settings) {
  // The caller's text goes into the container first, the dialog then works on the container, and a
  // new text is made from what it holds afterwards.
  SetCalcSettings(settings);
  GasCmdEditCalcSettings();
  const mvkGasNetContainer* container = getActiveGasContainer();
  if (!container) return;
  const std::string text = gasDesktopText(container->getEinstellungen());
  if (!gasDesktopTextGleich(text, settings)) settings = text;
}

void GasFuelNetDesk::Calculate() {
  ClearReports();
  // Sets the state back so that GasCalculateCommand updates the network again; at 6 or more it
  // would calculate on the one it has.
  if (mvkGasNetContainer* container = getActiveGasContainer()) container->calcState = 1;
  GasCmdCalculate();
  const mvkGasNetContainer* container = getActiveGasContainer();
  // Success is read from the container's state, because the command's answer covers only the
  // manufacturer data. A run that stops at state 6 gives 0, one that reaches 10 gives 1.
  calculated = container && container->calcState >= 10 ? 1 : 0;
  mvkNetAnlage* installation = container ? container->currentInstallation : nullptr;
  // Without a current installation there are no messages to pass on, but calculated has been set
  // by then.
  if (!installation) return;
  const mvkReportUtil& list = installation->messages();
  for (size_t i = 0; i < list.getCount(); ++i) {
    const mvkReportUtil::report& entry = list.getAt(i);
    VxRnModule::tReport report;
    // The bound itself belongs to the lower kind: level 1000 becomes 1 and level 1001 becomes 2.
    report.kind = entry.level > 1000 ? 2 : 1;
    report.text = entry.text;
    // A message without an object keeps the report's default id.
    if (entry.object) report.objectId = handleToObjectId(entry.object->getHandle());
    reports.Add(std::move(report));
  }
}

bool GasFuelNetDesk::EditLabelSettings() {
  return GasCmdEditLabelSettings();
}

int GasFuelNetDesk::SetHouseEntryPressure(cad::ObjectId id, double pressure) {
  std::unique_ptr<mvkNetBauteil> component = gasDeskComponent(id);
  // The cast gives null for a missing component as well as for one of another class, so both are
  // passed over and the answer is 0 in every case.
  if (auto* houseEntry = dynamic_cast<mvkGasHAE*>(component.get())) {
    houseEntry->setAnschlussdruck(pressure, 1);
    // The component is dropped at the end of the call; without this write the new pressure would
    // be lost.
    houseEntry->writeToEntity(cad::workingDatabase(), kGasDeskRecordKinds);
  }
  return 0;
}

bool GasFuelNetDesk::IsMethodOvgw() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container && container->getEinstellungen().verfahren == kGasOevgw;
}

pt::CPipeTables* GasFuelNetDesk::GetPipeTables() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? container->getPipeTables() : nullptr;
}

std::string GasFuelNetDesk::GetSeriesRegistryName(int index) {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? GasListeEintrag(container->additionalPipeSystems, index) : std::string();
}

void GasFuelNetDesk::StoreSetting(const std::string& name, const std::string& value) {
  MARVEKVARS* vars = getMarvekVars();
  // setString follows only when addString answers 1; with any other answer the store ends there.
  if (vars && vars->addString(name, &value, kVarsDrawing) == 1)
    vars->setString(name, &value, kVarsDrawing, 0);
}

std::string GasFuelNetDesk::GetCurrentCatalogId() {
  const mvkGasNetContainer* container = getActiveGasContainer();
  return container ? container->herstellerKatalog : std::string();
}

ModuleExportsKeys GasFuelNetDesk::GetSettingKeys() const {
  // The keys are matched by position, so their order has to follow ModuleExportsKeys.
  return {"GAS_ROHR_DEFAULTSTARR", "GAS_ROHR_DEFAULTFLEXIBEL", "GAS_DEAKTIVIERTE_ROHRE", "GAS_LABEL_BLOCKL",
          "GAS_LABEL_BLOCKR"};
}

uint32_t GasFuelNetDesk::GetDimensionFlag() const {
  return pt::kDimensionAvailable;
}

}  // namespace fuelnet

// Gives the base class its one object. It is made at the first call, which gasDeskAtLoad below
// brings about while the module loads, and later calls return the same one. The definition stands
// outside the fuelnet namespace because CVxFuelNetDesk is a global class.
CVxFuelNetDesk* CVxFuelNetDesk::GetImplPtr() {
  static fuelnet::GasFuelNetDesk desk;  // lives as long as the module
  return &desk;
}

namespace {
// Made when the module loads.
[[maybe_unused]] const CVxFuelNetDesk* const gasDeskAtLoad = CVxFuelNetDesk::GetImplPtr();
}  // namespace

/*
 * Answers the desktop's requests on pipes, catalogue, calculation settings, valves, house
 * connection and usage units, using the shared configuration, the pipe name registry and the
 * drawing's variables. Dialogs and calculations run through the command table, mostly after the
 * manufacturer data has been initialised. Methods with reference parameters write back only what
 * differs, so the caller can tell a change. Series travel as registry positions, which is why the
 * registry is saved after names are added for the desktop.
 */
#include "PotableDesk.h"

#include "Config1988.h"
#include "EntityUtil.h"
#include "Hausanschluss.h"
#include "MarvekVars.h"
#include "NetContainer.h"
#include "NetModel.h"
#include "NetObject.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "PotableVars.h"
#include "PressureDisplay.h"
#include "ReportUtil.h"
#include "ZirkAnlage.h"
#include "cad/Database.h"
#include "mvkArmaturenContainer.h"
#include "pipetables/PipeSeriesDialog.h"

namespace {
MARVEKVARS& PotableDeskVars() {
  return getPotableVars();
}

bool PotableDeskManufacturerData() {
  const PotableCommands& commands = getPotableCommands();
  // A command that is not installed counts as failure, so the dependent command does not run.
  return commands.initManufacturerData && commands.initManufacturerData();
}

// The command entries of the desktop's requests: the manufacturer data first, then the command.
void PotableDeskRun(const std::function<void()>& command) {
  // The command is tested first, so a missing one does not start the lengthy initialisation.
  if (command && PotableDeskManufacturerData()) command();
}
void cmdCalcSettings() {
  PotableDeskRun(getPotableCommands().runCalcSettingsDialog);
}
void cmdPipeData() {
  PotableDeskRun(getPotableCommands().refreshPipeSettings);
}
void cmdValvePreselection() {
  PotableDeskRun(getPotableCommands().runValvePreselectionDialog);
}
void cmdCalculate() {
  PotableDeskRun(getPotableCommands().runCalculation);
}
// The label settings need no manufacturer data.
bool cmdLabelSettings() {
  const PotableCommands& commands = getPotableCommands();
  return commands.runLabelSettings && commands.runLabelSettings();
}
}  // namespace

CVxPotableDesk* CVxPotableDesk::GetImplPtr() {
  static CVxPotableDesk instance;  // never freed by its users
  return &instance;
}

// C linkage keeps the exported name plain, so a host can look it up by that name.
extern "C" CVxRnModuleExports* GetImplPtr() {
  return CVxPotableDesk::GetImplPtr();
}

namespace {
// Made when the module loads.
[[maybe_unused]] const CVxPotableDesk* const potableDeskAtLoad = CVxPotableDesk::GetImplPtr();
}  // namespace

// Returns an empty string for a missing variable too, so callers cannot tell it from an empty one.
std::string CVxPotableDesk::ReadSetting(const std::string& name) {
  std::string value;
  if (!PotableDeskVars().getString(name, &value, kVarsDrawing)) return {};
  return value;
}

void CVxPotableDesk::StoreSetting(const std::string& name, const std::string& value) {
  // A result of 1 from addString means the variable has to be written with setString.
  if (PotableDeskVars().addString(name, &value, kVarsDrawing) == 1)
    PotableDeskVars().setString(name, &value, kVarsDrawing, 0);
}

pt::CPipeTables* CVxPotableDesk::GetPipeTables() {
  return getPipeSeriesTable();
}

std::string CVxPotableDesk::GetSeriesRegistryName(int index) {
  return getPipeSystemRegistry().getAt(index);
}

std::string CVxPotableDesk::GetCurrentCatalogId() {
  return getC1988Config().catalogueId;
}

// Returns true only if a series was chosen; otherwise seriesIndex keeps its value. A position
// outside the registry passes an empty name as the current choice, with the configured default
// beside it.
bool CVxPotableDesk::ChoosePipeSeries(void*, bool rigid, int& seriesIndex, void*) {
  pt::CPipeTables* tables = GetPipeTables();
  if (!tables) return false;
  NameRegistry& registry = getPipeSystemRegistry();
  const C1988Config& config = getC1988Config();
  std::string chosen;
  const int mode = (rigid ? pt::kSelectRigid : pt::kSelectFlexible) | pt::kSelectEnabledOnly;
  if (pt::RunPipeSeriesSelection(*tables, mode, registry.getAt(seriesIndex),
                                 rigid ? config.defaultRigidPipe : config.defaultFlexPipe, chosen) != 1)
    return false;
  // A series not used before gets the next free position. Saving at once keeps that number valid
  // when the drawing's list is loaded again.
  seriesIndex = registry.findOrAdd(chosen);
  registry.save();
  return true;
}

// Runs the pipe dialog, then compares the resulting state with the caller's four values. If one
// differs, all four are written and the registry is saved. The return value is 0 either way, so
// callers must look at the parameters.
int CVxPotableDesk::UpdatePipeSettings(void*, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                                       std::string& deactivated) {
  cmdPipeData();
  NameRegistry& registry = getPipeSystemRegistry();
  const C1988Config& config = getC1988Config();
  // Looking up the defaults may append them, so the joined list has to be built after both calls.
  const int rigid = registry.findOrAdd(config.defaultRigidPipe);
  const int flex = registry.findOrAdd(config.defaultFlexPipe);
  const std::string names = registry.join();
  const std::string stored = ReadSetting("DEAKTIVIERTE_ROHRE_1988");
  if (rigid == rigidIndex && flex == flexIndex && names == pipeNames && stored == deactivated) return 0;
  rigidIndex = rigid;
  flexIndex = flex;
  pipeNames = names;
  deactivated = stored;
  registry.save();
  return 0;
}

void CVxPotableDesk::SetDefaultPipeSeries(bool rigid, int seriesIndex) {
  CVxRnModuleExports::SetDefaultPipeSeries(rigid, seriesIndex);
  const std::string name = getPipeSystemRegistry().getAt(seriesIndex);
  // An unknown position gives an empty name, and the configured default is then kept.
  if (name.empty()) return;
  C1988Config& config = getC1988Config();
  (rigid ? config.defaultRigidPipe : config.defaultFlexPipe) = name;
}

void CVxPotableDesk::SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) {
  NameRegistry& registry = getPipeSystemRegistry();
  // Adds the names before saving, so the drawing's list already holds them when the base class
  // handles the deactivated pipes.
  registry.addJoined(pipeNames);
  registry.save();
  // The record keeps it too, so its next save does not put the old list back.
  getC1988Config().deactivatedPipes = deactivated;
  CVxRnModuleExports::SetDeactivatedPipes(pipeNames, deactivated);
}

bool CVxPotableDesk::SetCatalog(const std::string& id, const std::string& name) {
  C1988Config& config = getC1988Config();
  // An empty or unchanged id returns false without saving or reloading; false therefore does not
  // always mean a failure.
  if (id.empty() || id == config.catalogueId) return false;
  config.catalogueId = id;
  config.catalogueName = name;
  // Saved before the manufacturer data is set up again, so that step finds the new catalogue
  // stored.
  config.Save();
  const PotableCommands& commands = getPotableCommands();
  return commands.reinitManufacturerData && commands.reinitManufacturerData();
}

bool CVxPotableDesk::ReloadSettings() {
  const PotableCommands& commands = getPotableCommands();
  // The settings are read first, because the manufacturer data set-up may depend on them; a
  // missing reader is simply skipped.
  if (commands.readModuleSettings) commands.readModuleSettings();
  return PotableDeskManufacturerData();
}

void CVxPotableDesk::SetCalcSettings(const std::string& settings) {
  getC1988Config().ReadSettingsText(settings);
}

// Loads the caller's text into the configuration, lets the user edit it and writes it out again.
// The parameter is assigned only if the text differs.
void CVxPotableDesk::EditCalcSettings(std::string& settings) {
  SetCalcSettings(settings);
  cmdCalcSettings();
  std::string text = getC1988Config().WriteSettingsText();
  if (text != settings) settings = text;
}

void CVxPotableDesk::Calculate() {
  ClearReports();
  C1988Config& config = getC1988Config();
  // Reset first, so a level left by an earlier run cannot pass for success. If the command does
  // not run, the level stays 0 and calculated becomes 0; level 2 or higher gives 1.
  config.calcLevel = 0;
  cmdCalculate();
  calculated = config.calcLevel >= 2 ? 1 : 0;
  // Messages are collected even after a failed calculation, since they may tell the reason.
  AppendMessages(reports, MessageLists(getNetContainer()));
}

// Gathers the network's own list, then those of the current and the first circulation system. When
// both are the same system its list is taken once, so its messages do not appear twice. Without a
// network the result is empty.
std::vector<const mvkReportUtil*> CVxPotableDesk::MessageLists(mvkNetContainer* network) {
  if (!network) return {};
  std::vector<const mvkReportUtil*> lists{network->getReportList()};
  mvkNetAnlage* current = network->currentAnlage;
  mvkNetAnlage* circulation = network->firstZirkAnlage;
  if (current) lists.push_back(current->getReportList());
  if (circulation && circulation != current) lists.push_back(circulation->getReportList());
  return lists;
}

bool CVxPotableDesk::EditLabelSettings() {
  return cmdLabelSettings();
}

void CVxPotableDesk::EditValvePreselection(std::string& strv, std::string& tstrv) {
  cmdValvePreselection();
  for (auto [key, target] : {std::pair{"TW_STRV", &strv}, {"TW_TSTRV", &tstrv}}) {
    std::string value = ReadSetting(key);
    // A text of 34 characters is dropped, one of 35 is kept.
    if (value.size() < 35) value.clear();  // too short to hold a preselection
    if (*target != value) *target = value;
  }
}

// Writes both texts to the drawing first, then loads the preselections from there. If no
// manufacturer is found even after loading the catalogues, the preselections in memory stay as
// they were, though the drawing has the new texts.
void CVxPotableDesk::SetValvePreselection(const std::string& strv, const std::string& tstrv) {
  StoreSetting("TW_STRV", strv);
  StoreSetting("TW_TSTRV", tstrv);
  mvkArmaturenContainer& katalog = getArmaturenKatalog();
  if (katalog.hersteller.empty()) katalog.loadKataloge();
  if (katalog.hersteller.empty()) return;
  getStrvVorwahl().loadFromSetting(&PotableDeskVars(), "TW_STRV");
  getTstrvVorwahl().loadFromSetting(&PotableDeskVars(), "TW_TSTRV");
}

// Rebuilds the house connection from its drawing block, sets the pressure, converted to pascal,
// and writes it back. The object is temporary and freed on return, so the change lives on in the
// drawing only. A block that is not a house connection is ignored.
void CVxPotableDesk::SaveHausanschluss(cad::ObjectId id, float pressure) {
  std::unique_ptr<mvkNetComponent> made = recognizeDrawingBlock(getNetFactory(), objectIdToHandle(id));
  auto* connection = dynamic_cast<Hausanschluss*>(made.get());
  if (!connection) return;
  float pascal = convertPressureToPa(pressure, -1);
  connection->queryConnection(104, &pascal, nullptr);
  connection->writeToEntity(cad::workingDatabase(), {});
}

// Adds the given entities as one unit, held by their handles. With clearFirst the existing units
// are dropped before; nothing reaches the drawing until SaveUsageUnits.
void CVxPotableDesk::AddUsageUnit(const std::vector<cad::ObjectId>& ids, bool clearFirst) {
  NutzungseinheitContainer& units = getC1988Config().usageUnits;
  if (clearFirst) units.removeAll();
  std::vector<std::string> handles;
  handles.reserve(ids.size());
  for (const cad::ObjectId& id : ids) handles.push_back(objectIdToHandle(id));
  units.addUnit(handles);
}

void CVxPotableDesk::SaveUsageUnits() {
  getC1988Config().usageUnits.save(PotableDeskVars());
}

bool CVxPotableDesk::IsMethodDin1988_300OrSvgw() {
  // Depends on the order of the enum: a method added after kDin1988_300 would count here as well.
  return getC1988Config().method >= C1988Config::kDin1988_300;
}

bool CVxPotableDesk::IsMethodSvgw() {
  return getC1988Config().method == C1988Config::kSvgw;
}

void CVxPotableDesk::AppendMessages(CArrayEx<VxRnModule::tReport>& reports,
                                    const std::vector<const mvkReportUtil*>& lists) {
  for (const mvkReportUtil* list : lists) {
    if (!list) continue;
    for (std::size_t i = 0; i < list->getCount(); ++i) {
      const mvkReportUtil::report& entry = list->getAt(i);
      VxRnModule::tReport r;
      // Level 1000 gives kind 1, and level 1001 gives kind 2.
      r.kind = entry.level < 1001 ? 1 : 2;
      r.text = entry.text;
      // Messages without an object keep the default id.
      if (entry.object) r.objectId = handleToObjectId(entry.object->getHandle());
      reports.Add(std::move(r));
    }
  }
}

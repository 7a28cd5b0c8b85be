/*
 * Lets a desktop program drive the heating module: it opens the module's dialogs, runs the
 * calculation and passes results back as texts, indexes and reports. One static object serves the
 * callers, while the data lies in shared objects: the heating config, the drawing variables, the
 * pipe system registry and the captured network. Pipe series travel as registry indexes, so names
 * are registered before an index goes out. Calculate drops the old reports, runs the calculation
 * command and turns the network's messages into new ones, whose pipe id lists live here until
 * ClearReports.
 */
#include "HzHeatingDesk.h"

#include "CadHelpers.h"
#include "DrawingFiles.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "HeatingCadApp.h"
#include "HeatingServices.h"
#include "HeizungConfig.h"
#include "HzKessel.h"
#include "HzNetFactory.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzValvePreselection.h"
#include "HzWaermeverbraucher.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NameRegistry.h"
#include "NetCapture.h"
#include "ReportUtil.h"
#include "VentilDaten.h"
#include "XDataFiler.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "pipetables/PipeSeriesDialog.h"
#include "sketchport/Sketchport.h"
#include "ui/App.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// The entities of the segments' pipes the reports point at, kept until the reports are cleared.
std::deque<std::vector<cad::ObjectId>>& HzDeskPipeIds() {
  // A deque leaves its elements in place when emplace_back adds another, so the data() pointers
  // already stored in reports stay valid. A vector of vectors would not promise that for its own
  // elements.
  static std::deque<std::vector<cad::ObjectId>> ids;
  return ids;
}

// True when the desktop's text carries the rebuilt text's values field by field, however spelt ("0,5"
// and "0.5" are one value); another field count, or a field that is no number, is a difference.
bool HzDeskSameValues(const std::string& text, const std::string& rebuilt) {
  const std::vector<std::string> given = splitDesktopFields(text), built = splitDesktopFields(rebuilt);
  if (given.size() != built.size()) return false;
  for (size_t i = 0; i < given.size(); ++i) {
    std::string field = given[i];
    std::replace(field.begin(), field.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(field.c_str(), &end);
    // Text left behind the number, as in "12x", counts as a difference, and so do inf and nan;
    // EditCalcSettings then replaces the desktop's text with the rebuilt one.
    if (field.empty() || *end != '\0' || !std::isfinite(value)) return false;
    if (desktopFieldReal(given, i) != desktopFieldReal(built, i)) return false;
  }
  return true;
}

// Gives an empty string when there are no drawing variables.
std::string HzDeskDrawingText(const std::string& name, int scope) {
  std::string value;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getString(name, &value, scope);
  return value;
}

// A value written as the module writes one: created, else overwritten.
void HzDeskStoreInt(MARVEKVARS& vars, const char* name, int value) {
  // A result of 1 from addInt is taken to mean that the name exists already; only then is the
  // value set.
  if (vars.addInt(name, &value, kVarsDrawing) == 1) vars.setInt(name, &value, kVarsDrawing);
}
void HzDeskStoreReal(MARVEKVARS& vars, const char* name, double value) {
  if (vars.addDouble(name, &value, kVarsDrawing) == 1) vars.setDouble(name, &value, kVarsDrawing);
}

// The heat consumer's stored block: its base record, the two valve records, the tail.
constexpr size_t kHzConsumerBase = 626;
// Behind the base lie 1634 - 626 = 1008 bytes. The tail takes 24 of them (two doubles, two int32),
// which leaves 984 for the two valve records, so a stored record must not exceed 492 bytes.
constexpr size_t kHzConsumerBlock = 1634;
constexpr char kHzConsumerApplication[] = "Marvek";
// Where the room block keeps the heat output (W, int32) and the mass flow (kg/h, double).
constexpr size_t kHzConsumerHeatOutput = 164;
constexpr size_t kHzConsumerMassFlow = 568;

// Manufacturer, type and version of a ':'-separated valve text into a record.
VentilDaten HzDeskValveRecord(const std::vector<std::string>& fields) {
  // A text with fewer than three fields is allowed: what is absent becomes an empty string instead
  // of an index past the end.
  VentilDaten record;
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  setVentilText(record.manufacturer, field(0));
  setVentilText(record.type, field(1));
  setVentilText(record.version, field(2));
  return record;
}

}  // namespace

// The object is built at the first call, whichever static initialiser gets here first, so no
// caller depends on the order in which source files are initialised.
CVxHeatingDesk* CVxHeatingDesk::GetImplPtr() {
  static HzHeatingDesk desk;  // lives as long as the module
  return &desk;
}

namespace {
// Made when the module loads.
[[maybe_unused]] const CVxHeatingDesk* const hzDeskAtLoad = CVxHeatingDesk::GetImplPtr();
}  // namespace

// Edits one drawing entity in the component's own dialog, stores it and returns its data as a
// tree. True comes only with *tree set. A null id or a cancelled dialog gives false without a
// report; failures to recognise, write or read the component add one.
bool HzHeatingDesk::EditComponent(cad::ObjectId id, void** tree, int) {
  if (id.isNull()) return false;
  CLangResourceScope resources;
  if (tree) *tree = nullptr;
  const std::string handle = objectIdToHandle(id);
  heating::mvkNetBauteil* component = nullptr;
  if (mvkNetErfassung* capture = getHzNetErfassung())
    component = dynamic_cast<heating::mvkNetBauteil*>(capture->findByHandle(handle));
  // Owns the component only when the captured network does not have it. The raw pointer then
  // points in here, so this must outlive the edit and the write.
  std::unique_ptr<heating::mvkNetBauteil> temporary;
  if (!component) {
    temporary = hzRecognizeEntity(getHzNetFactory(), handle);
    component = temporary.get();
  }
  // The desktop calculates only after this: what cannot be read is said in its log, with the symbol.
  auto unreadable = [&](const char* why) {
    VxRnModule::tReport report;
    report.kind = 1;
    report.text = heating::hzLang("Fehler Berechnung") + ":\n" + heating::hzFormatLang(why, handle.c_str()) +
                  "\n" + heating::hzLang("Die Berechnung wurde nicht ausgeführt.");
    report.objectId = id;
    reports.Add(std::move(report));
    return false;
  };
  if (!component)
    return unreadable("Das Symbol (Handle %s) konnte nicht als Bauteil der Heizung gelesen werden.");
  // The desktop's main window is the dialog's parent; the component's own write (its stored block).
  if (component->edit(ui::AfxGetMainWnd()) != 1) return false;
  // The write must come before the tree is read, because the tree is built from the entity's
  // extended data and not from the component in memory.
  if (!component->writeToEntity())
    return unreadable(
        "Die Daten des Bauteils (Handle %s) konnten nicht in die Zeichnung geschrieben werden.");
  // Held by the unique_ptr until the checks have passed; release() then hands the tree to the
  // caller, who has to free it.
  std::unique_ptr<CNode> data = readEntityXDataTree(id);
  if (!tree) return false;
  if (!data) return unreadable("Die Daten des Bauteils (Handle %s) konnten nicht gelesen werden.");
  *tree = data.release();
  return true;
}

bool HzHeatingDesk::GetPipeSeriesDimensions(const std::string& materialKey, int seriesIndex,
                                            CArrayEx<std::string>& dimensions) {
  return CVxRnModuleExports::GetPipeSeriesDimensions(materialKey, seriesIndex, dimensions);
}

// Takes the current series as a registry index and replaces it by the chosen one; when nothing is
// chosen the index stays as it was. If reserved is not null it must point to a std::string, since
// it is cast to one and receives the joined registry names.
bool HzHeatingDesk::ChoosePipeSeries(void*, bool rigid, int& seriesIndex, void* reserved) {
  pt::CPipeTables* tables = GetPipeTables();
  const CHeizungConfig* config = getHeizungConfig();
  if (!tables || !config) return false;
  NameRegistry& registry = getHzPipeSystemRegistry();
  std::string chosen;
  const int mode = (rigid ? pt::kSelectRigid : pt::kSelectFlexible) | pt::kSelectEnabledOnly;
  if (pt::RunPipeSeriesSelection(*tables, mode, registry.getAt(seriesIndex),
                                 rigid ? config->defaultRigidPipe : config->defaultFlexPipe, chosen) != 1)
    return false;
  // A series chosen for the first time is added to the registry here, so joining and saving must
  // follow this line.
  seriesIndex = registry.findOrAdd(chosen);
  if (auto* keys = static_cast<std::string*>(reserved)) *keys = registry.join();
  registry.save();
  return true;
}

// Runs the pipe table command first and reads the outcome afterwards from config, registry and
// drawing. Without a config the two indexes keep the caller's values.
int HzHeatingDesk::UpdatePipeSettings(void*, int& rigidIndex, int& flexIndex, std::string& pipeNames,
                                      std::string& deactivated) {
  runHeatingEntry(HzEntry::kPipeTables);
  NameRegistry& registry = getHzPipeSystemRegistry();
  if (const CHeizungConfig* config = getHeizungConfig()) {
    rigidIndex = registry.findOrAdd(config->defaultRigidPipe);
    flexIndex = registry.findOrAdd(config->defaultFlexPipe);
  }
  // Joined after both findOrAdd calls, which may extend the registry; joined earlier, the list
  // could lack the names the two indexes refer to.
  pipeNames = registry.join();
  deactivated = HzDeskDrawingText(GetSettingKeys().deactivatedPipes, kVarsDrawingFirst);
  registry.save();
  return 1;
}

// The module's config keeps the default as a name, not an index, so the index is translated
// through the registry. An index without a name leaves the config's default alone.
void HzHeatingDesk::SetDefaultPipeSeries(bool rigid, int seriesIndex) {
  CVxRnModuleExports::SetDefaultPipeSeries(rigid, seriesIndex);
  const std::string name = GetSeriesRegistryName(seriesIndex);
  CHeizungConfig* config = getHeizungConfig();
  if (!name.empty() && config) (rigid ? config->defaultRigidPipe : config->defaultFlexPipe) = name;
}

void HzHeatingDesk::SetDeactivatedPipes(const std::string& pipeNames, const std::string& deactivated) {
  NameRegistry& registry = getHzPipeSystemRegistry();
  registry.addJoined(pipeNames);
  registry.save();
  CVxRnModuleExports::SetDeactivatedPipes(pipeNames, deactivated);
}

// The reports go first, because their extraIds point into the vectors that are freed next.
void HzHeatingDesk::ClearReports() {
  CVxRnModuleExports::ClearReports();
  HzDeskPipeIds().clear();
}

bool HzHeatingDesk::ReloadSettings() {
  // Extended data can be attached to an entity only under an application name registered in the
  // drawing, so the names are registered before anything is written.
  for (const char* application : {"Marvek", "LSE", "MVK_HEIZUNG_BT"}) addRegApp(application);
  if (HeatingCadApp* app = getHeatingCadApp()) app->readDrawingSettings(app->vars());
  return ensureManufacturerData();
}

void HzHeatingDesk::SetCalcSettings(const std::string& settings) {
  CHeizungConfig* config = getHeizungConfig();
  if (!config) return;
  config->drawingType = 1;
  config->ReadCalcSettingsText(settings);
}

// A round trip: the desktop's text goes into the config, the command works on the config, and the
// config is written out as text again. Without a config the text stays as given.
void HzHeatingDesk::EditCalcSettings(std::string& settings) {
  SetCalcSettings(settings);
  runHeatingEntry(HzEntry::kCalcSettings);
  const CHeizungConfig* config = getHeizungConfig();
  if (!config) return;
  // "0,5" read back is written "0.5": only another value is a change the desktop must store.
  const std::string text = config->WriteCalcSettingsText();
  if (!HzDeskSameValues(settings, text)) settings = text;
}

void HzHeatingDesk::Calculate() {
  ClearReports();
  // Reset before the run, so that a state of kDimensioned or more afterwards can only come from
  // this run and not from an earlier one.
  if (CHeizungConfig* config = getHeizungConfig()) config->calcState = CHeizungConfig::kNothing;
  getHzConnectionSystemRegistry().load();
  runHeatingEntry(HzEntry::kCalculation);
  const CHeizungConfig* config = getHeizungConfig();
  // The states are compared by order, so one ranked above kDimensioned counts as calculated too.
  calculated = config && config->calcState >= CHeizungConfig::kDimensioned ? 1 : 0;
  mvkNetContainer* network = getHzNetContainer();
  if (!network) return;
  CollectReports(network->getReportList(), nullptr);
  if (heating::mvkNetAnlage* current = network->currentAnlage)
    CollectReports(current->getReportList(), current);
}

// Turns the messages of one list into desktop reports. With a system, segment numbers are looked
// up in that system alone; with null, the network's systems are searched in turn and the first
// match is taken.
void HzHeatingDesk::CollectReports(const mvkReportUtil* list, const heating::mvkNetAnlage* system) {
  if (!list) return;
  mvkNetContainer* network = getHzNetContainer();
  for (size_t i = 0; i < list->getCount(); ++i) {
    const mvkReportUtil::report& entry = list->getAt(i);
    VxRnModule::tReport report;
    // The limit itself still belongs to kind 1: level 1000 gives 1, level 1001 gives 2.
    report.kind = entry.level > 1000 ? 2 : 1;
    report.text = entry.text;
    if (entry.object) report.objectId = handleToObjectId(entry.object->getHandle());
    heating::mvkNetTeilstrecke* segment = nullptr;
    // The message counts segments from 1 and the search from 0: number2 = 3 looks for segment 2.
    // Zero or less means that no segment is named.
    if (entry.number2 > 0) {
      if (system)
        system->findTeilstreckeByNumber(entry.number2 - 1, segment);
      else if (network)
        for (const heating::mvkNetAnlage* each : network->anlagen)
          if (each->findTeilstreckeByNumber(entry.number2 - 1, segment)) break;
    }
    if (segment) {
      std::vector<cad::ObjectId>& ids = HzDeskPipeIds().emplace_back();
      for (const heating::mvkNetBauteil* component : segment->bauteile)
        if (component && component->typeCode == heating::kHzRohr)
          ids.push_back(handleToObjectId(component->getHandle()));
      // Taken only after the last push_back, since a growing vector may move its buffer. The
      // report borrows this memory; HzDeskPipeIds owns it.
      report.extraIds = ids.empty() ? nullptr : ids.data();
      report.extraAllocated = report.extraCount = static_cast<int32_t>(ids.size());
    }
    reports.Add(std::move(report));
  }
}

// The result tells whether the manufacturer data is loaded, not whether a setting was changed.
bool HzHeatingDesk::EditLabelSettings() {
  runHeatingEntry(HzEntry::kLabelSettings);
  return isManufacturerDataLoaded();
}

bool HzHeatingDesk::EditValvePreselection(std::string& strvList, std::string& strvSettings) {
  // A result of an earlier preselection must not count when this one does not run.
  clearHzValvePreselectionResult();
  runHeatingEntry(HzEntry::kValvePreselection);
  const CHeizungConfig* config = getHeizungConfig();
  if (getHzValvePreselectionResult() != 1 || !config) return false;
  const std::string list = HzDeskDrawingText("HZ_GLOBAL_STRV", kVarsDrawing);
  const std::string settings = config->WriteStrandValveText();
  // True tells the desktop that at least one of its two texts was replaced. A confirmed dialog
  // that leaves both equal gives false.
  bool changed = false;
  for (auto [value, target] : {std::pair{&list, &strvList}, {&settings, &strvSettings}})
    if (*value != *target) {
      *target = *value;
      changed = true;
    }
  return changed;
}

// Stores the valve list as it came, but the single settings from the config after it has parsed
// the text, so the drawing variables hold the config's reading of that text.
void HzHeatingDesk::SetValvePreselection(const std::string& strvList, const std::string& strvSettings) {
  CHeizungConfig* config = getHeizungConfig();
  MARVEKVARS* vars = getMarvekVars();
  if (!config || !vars) return;
  config->ReadStrandValveText(strvSettings);
  StoreSetting("HZ_GLOBAL_STRV", strvList);
  HzDeskStoreInt(*vars, "HZ_STRVMODE", config->strvMode);
  HzDeskStoreReal(*vars, "HZ_STRVAUTMIN", config->strvAuthorityMin);
  HzDeskStoreReal(*vars, "HZ_STRVAUTMAX", config->strvAuthorityMax);
  HzDeskStoreInt(*vars, "HZ_STRVDPMIN", config->strvDpMin);
  HzDeskStoreInt(*vars, "HZ_STRVDPMAX", config->strvDpMax);
  // Last, so that the config loads from a drawing that already holds the values stored above.
  config->LoadDrawingSettings();
}

void HzHeatingDesk::SetSystemLists(const std::string& thkv, const std::string& rlv) {
  if (CHeizungConfig* config = getHeizungConfig()) config->SetValvePreselections(thkv, rlv);
}

// Returns 0 for a null id or an entity that is not recognised as a boiler. The component is a
// temporary made from the drawing, so a captured network's own object is not changed here.
int HzHeatingDesk::SaveKessel(cad::ObjectId id, double supply, double ret) {
  if (id.isNull()) return 0;
  std::unique_ptr<heating::mvkNetBauteil> made = hzRecognizeEntity(getHzNetFactory(), objectIdToHandle(id));
  auto* boiler = dynamic_cast<heating::Kessel*>(made.get());
  if (!boiler) return 0;
  // The desktop gives degrees Celsius and the component takes kelvin: 70 becomes 343.15.
  double kelvin = supply + 273.15;
  boiler->accessValue(66, &kelvin, 0);
  kelvin = ret + 273.15;
  boiler->accessValue(67, &kelvin, 0);
  boiler->storeData();
  boiler->writeToEntity();
  return 1;
}

// Writes valve and return fitting into a heat consumer's stored block without opening a dialog.
// The base part is kept as read and everything behind it is rebuilt. Returns 1 only when the
// entity has accepted the new data.
int HzHeatingDesk::WriteComponentData(cad::ObjectId* id, const std::string& thkv, const std::string& rlv) {
  const std::vector<std::string> valveFields = splitDesktopFields(thkv);
  const std::vector<std::string> returnFields = splitDesktopFields(rlv);
  // Field 3 must be 0 for a valve text to count, and a return text needs a nonzero field 4 as
  // well: "A:B:C:0" serves as a valve, "A:B:C:0:1" as a return fitting.
  const bool hasValve = !thkv.empty() && desktopFieldInt(valveFields, 3) == 0;
  const bool hasReturn =
      !rlv.empty() && desktopFieldInt(returnFields, 3) == 0 && desktopFieldInt(returnFields, 4) != 0;
  // With neither text usable the entity is not even opened. An id from a database other than the
  // working one is refused.
  if ((!hasValve && !hasReturn) || !id || id->isNull() || id->database() != cad::workingDatabase()) return 0;

  cad::ObjectPointer<cad::Entity> entity(*id, cad::OpenMode::kForWrite);
  if (!entity) return 0;
  // The block helpers read behind the first item: the marker of the entity's extended data first.
  std::vector<cad::ResItem> items{{-3, {}}};
  for (const cad::ResItem& item : cad::itemsFromChain(entity->xData(kHzConsumerApplication).get()))
    items.push_back(item);
  RESBUFCLASS list(cad::chainFromItems(items));
  std::vector<uint8_t> block(kHzConsumerBlock, 0);
  // Only the base is read, so a shorter stored block with at least 626 bytes will do and is
  // written back at full length. Anything smaller is left untouched.
  if (getXDataBinaryLength(&list, kHzConsumerApplication) < static_cast<int>(kHzConsumerBase) ||
      !readXDataBinary(&list, static_cast<int>(kHzConsumerBase), block.data(), kHzConsumerApplication, 0))
    return 0;
  // A side that is not given gets a default record, which replaces the valve stored there before.
  const VentilDaten valve = hasValve ? HzDeskValveRecord(valveFields) : VentilDaten();
  const VentilDaten returnFitting = hasReturn ? HzDeskValveRecord(returnFields) : VentilDaten();
  std::memcpy(block.data() + kHzConsumerBase, &valve, kVentilDatenStoredSize);
  std::memcpy(block.data() + kHzConsumerBase + kVentilDatenStoredSize, &returnFitting,
              kVentilDatenStoredSize);
  const double zeta = 2.5;
  const double apparatus = 0.0;
  // The valves come alone: what the scheme gave stays given. A consumer with only its heat output
  // keeps "heat output given" (its mass flow follows from it); one with a mass flow keeps that.
  double massFlow = 0;
  int32_t heatOutput = 0;
  std::memcpy(&massFlow, block.data() + kHzConsumerMassFlow, sizeof massFlow);
  std::memcpy(&heatOutput, block.data() + kHzConsumerHeatOutput, sizeof heatOutput);
  // With mass flow 0 and 1500 W the heat output counts as given; with 60 kg/h and 1500 W, or with
  // both 0, the mass flow does.
  const int32_t inputFlags = massFlow != 0 || heatOutput == 0 ? heating::Waermeverbraucher::kMassFlowGiven
                                                              : heating::Waermeverbraucher::kHeatOutputGiven;
  // A valve sets 1 and a return fitting sets 6, so both together give 7.
  const int32_t fittingFlags = (hasValve ? 1 : 0) | (hasReturn ? 6 : 0);
  size_t at = kHzConsumerBase + 2 * kVentilDatenStoredSize;
  // The order is the stored layout: two doubles, then two int32, 24 bytes in all. Copying value by
  // value keeps padding out of the block.
  for (auto [value, size] : {std::pair<const void*, size_t>{&zeta, sizeof zeta},
                             {&apparatus, sizeof apparatus},
                             {&inputFlags, sizeof inputFlags},
                             {&fittingFlags, sizeof fittingFlags}}) {
    std::memcpy(block.data() + at, value, size);
    at += size;
  }
  if (!heating::hzWriteStoredBlock(&list, block)) return 0;
  // next() steps over the -3 marker put in front for the block helpers; the entity takes the chain
  // from the application name on.
  return entity->setXData(list.Get()->next()) == cad::eOk ? 1 : 0;
}

void HzHeatingDesk::StoreSetting(const std::string& name, const std::string& value) {
  MARVEKVARS* vars = getMarvekVars();
  if (vars && vars->addString(name, &value, kVarsDrawing) == 1)
    vars->setString(name, &value, kVarsDrawing, 0);
}

pt::CPipeTables* HzHeatingDesk::GetPipeTables() {
  return getHzSeriesTables();
}

std::string HzHeatingDesk::GetSeriesRegistryName(int index) {
  return getHzPipeSystemRegistry().getAt(index);
}

std::string HzHeatingDesk::GetCurrentCatalogId() {
  const CHeizungConfig* config = getHeizungConfig();
  return config ? config->catalogueId : std::string();
}

// The values are matched to the struct's members by position, so their order must follow its
// declaration. UpdatePipeSettings reads the deactivated pipes under the third key.
ModuleExportsKeys HzHeatingDesk::GetSettingKeys() const {
  return {"HZ_DEFAULTSTARR", "HZ_DEFAULTFLEX", "DEAKTIVIERTE_ROHRE_HEIZUNG", "HZ_LABEL_BLOCKL",
          "HZ_LABEL_BLOCKR"};
}

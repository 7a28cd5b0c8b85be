// The gas network container's configuration: settings record, pipe tables and default series, layer
// groups; and the gas network application.
#include "mvkGasNetContainer.h"

#include "GasModulEinstellungen.h"
#include "GasModuleServices.h"
#include "GasTecListe.h"

#include "MarvekLib.h"
#include "NetModel.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"
#include "pipetables/PipeTablesExports.h"

#include <algorithm>

namespace fuelnet {

namespace {

// What one gas layer group is made of.
struct GasLayerGroupParts {
  const char* name;
  const char* key;
  // Empty for the three capture groups in the table below; GasLayerFilter then gets trade and part
  // together with the kind of the group. The text group brings both along.
  std::string trade;
  std::string part;
  std::string media;
};

// The three capture groups, then the text group.
std::vector<GasLayerGroupParts> gasLayerGroupParts() {
  const std::string media = mvkNetContainer::getMediumLayerList("MG_GAS", "G");
  std::vector<GasLayerGroupParts> groups = {
      {"Leitungen", "GAS_LAYER_G", {}, {}, media},
      {"SymboleEindeutig", "GAS_LAYER_SYM", {}, {}, media + ";$OHNE$"},
      {"SymboleKomponenten", "GAS_LAYER_SYM", {}, {}, media + ";$OHNE$"}};
  // Runs parallel to the groups above by index: kind 0 goes with "Leitungen", 1 with
  // "SymboleEindeutig" and 3 with "SymboleKomponenten". Whoever reorders one list must reorder the
  // other.
  const int kinds[] = {0, 1, 3};
  for (size_t i = 0; i < groups.size(); ++i) GasLayerFilter(groups[i].trade, groups[i].part, kinds[i]);
  mvkBaseLayerPartManager* trades = mvkGewerkeManager::instance();
  const std::string gas =
      mvkBaseLayerPartManager::getLayerkuerzel(trades->getAtDictkuerzel("G", cad::workingDatabase()));
  // Must stay the last entry: setupLayerGroups takes the first three by index and
  // setupTextLayerGroup takes back().
  groups.push_back({"Texte", "GAS_LAYER_TEXT", gas, "TEXTE", "$OHNE$"});
  return groups;
}

// Walks the series in table order and returns the first whose flexible flag matches, so the order
// in the catalogue decides. Null if there are no tables or none of that kind.
pt::CPipeSeries* firstGasSeries(pt::CPipeTables* tables, bool flexible) {
  if (!tables) return nullptr;
  pt::POSITION pos = tables->GetFirstSeriesPos();
  while (pt::CPipeSeries* series = tables->GetNextSeries(pos))
    if (series->flexible == flexible) return series;
  return nullptr;
}

}  // namespace

const mvkRuntimeClass mvkGasNetContainer::classMvkGasNetContainer = {
    "mvkGasNetContainer", sizeof(mvkGasNetContainer), &mvkGasNetContainer::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasNetContainer::CreateObject() {
  return std::make_unique<mvkGasNetContainer>(nullptr);
}

// The settings record is created here, so it exists before readData loads anything into it. The
// owner is only stored as the link and may be null, as CreateObject shows.
mvkGasNetContainer::mvkGasNetContainer(mvkNetObject* owner)
    : settings_(std::make_unique<GasEinstellungen>()) {
  link = owner;
}

mvkGasNetContainer::~mvkGasNetContainer() {
  // The captured objects may point into the pipe tables: they go first.
  deleteObjects();
}

// Counterpart to initPipeTables, which constructs the tables in raw storage from ::operator new.
// Destruction and release of the storage are therefore two separate steps, and a plain delete
// would not match.
void mvkGasNetContainer::PipeTablesDeleter::operator()(pt::CPipeTables* tables) const {
  PipeTables_Destroy(tables);
  ::operator delete(static_cast<void*>(tables));
}

// The settings are read after the base data, in the same order in which writeObjectData writes
// them. The returned status is that of the base class alone.
int mvkGasNetContainer::readData(mvkDbXDataFiler& filer) {
  const int status = mvkNetContainer::readData(filer);
  gasLoadSettings(*this);
  return status;
}

int mvkGasNetContainer::writeObjectData(mvkDbXDataFiler& filer) {
  const int status = mvkNetContainer::writeObjectData(filer);
  gasSaveSettings(*this);
  return status;
}

void mvkGasNetContainer::setupLayerGroups() {
  std::vector<GasLayerGroupParts> groups = gasLayerGroupParts();
  // Only the three capture groups; the fourth entry is the text group, which setupTextLayerGroup
  // adds on its own.
  for (size_t i = 0; i < 3; ++i)
    addLayerGruppe(groups[i].name, groups[i].media, groups[i].key, groups[i].trade, groups[i].part);
  addTeilstreckenGruppe("LEITUNGEN", "Leitungen;Symbole");
}

void mvkGasNetContainer::setupTextLayerGroup() {
  const GasLayerGroupParts text = gasLayerGroupParts().back();
  addLayerGruppe(text.name, text.media, text.key, text.trade, text.part);
}

// Works the parts out anew and writes them into the groups that already exist, found by name. A
// group that has not been set up is skipped, not created.
void mvkGasNetContainer::refreshLayerGroups() {
  for (const GasLayerGroupParts& parts : gasLayerGroupParts())
    if (mvkNetLayerGruppe* group = findLayerGruppe(parts.name))
      group->setParts(parts.trade, parts.part, parts.media);
}

void mvkGasNetContainer::collectLayerNames(std::list<std::string>& names) {
  mvkNetLayerGruppe* symbols = findLayerGruppe("SymboleEindeutig");
  if (mvkNetLayerGruppe* lines = findLayerGruppe("Leitungen")) lines->getLayerNames(names, false);
  if (symbols) symbols->getLayerNames(names, false);
  // The component symbols count only while the "SymboleEindeutig" group is enabled;
  // checkLayersUnique uses the same condition.
  if (symbols && symbols->enabled)
    if (mvkNetLayerGruppe* parts = findLayerGruppe("SymboleKomponenten")) parts->getLayerNames(names, false);
}

void mvkGasNetContainer::collectTextLayerNames(std::list<std::string>& names) {
  if (mvkNetLayerGruppe* texts = findLayerGruppe("Texte")) texts->getLayerNames(names, false);
}

// Gathers the layer names of the groups in one list and fails on the first name that occurs twice.
// With A, B, A the search starting behind the first A finds the third entry, so A is reported. The
// comparison is exact, including upper and lower case. The module's report list is emptied first,
// so earlier messages are lost.
bool mvkGasNetContainer::checkLayersUnique() {
  mvkReportUtil& list = getModuleReportList();
  list.clear();
  std::list<std::string> names;
  mvkNetLayerGruppe* symbols = findLayerGruppe("SymboleEindeutig");
  if (symbols) symbols->getLayerNames(names, false);
  if (symbols && symbols->enabled)
    if (mvkNetLayerGruppe* parts = findLayerGruppe("SymboleKomponenten")) parts->getLayerNames(names, false);
  for (const char* name : {"Leitungen", "Texte"})
    if (mvkNetLayerGruppe* group = findLayerGruppe(name)) group->getLayerNames(names, false);
  for (auto it = names.begin(); it != names.end(); ++it)
    if (std::find(std::next(it), names.end(), *it) != names.end()) {
      list.addError(1, getLangText("Erfassung"),
                    gasTextWithName("Layer \"%s\" mehrfach verwendet!\n Bitte die eingestellten Layer in der "
                                    "Konfiguration prüfen.",
                                    *it));
      return false;
    }
  return true;
}

// Replaces the tables with a freshly loaded catalogue and fills in default series texts where none
// are set. The default pointers stay null until updateDefaultSeries resolves the texts.
bool mvkGasNetContainer::initPipeTables() {
  // Both pointers lead into the tables about to be replaced and would dangle after the reset.
  defaultStarr_ = defaultFlexibel_ = nullptr;
  pipeTables_.reset(PipeTables_Construct(::operator new(sizeof(pt::CPipeTables))));
  pt::CPipeTables* tables = pipeTables_.get();
  PipeTables_SetSourceFolder(tables, "");
  // Set before the catalogue is loaded, so that the flag already holds during the load.
  tables->gasModule = true;
  PipeTables_LoadCatalogue(tables, herstellerKatalog.c_str());
  PipeTables_Finish(tables);
  PipeTables_MarkUnchanged(tables);
  // A text that is already configured is kept; only an empty one is filled from the first matching
  // series.
  if (pt::CPipeSeries* rigid = firstGasSeries(tables, false); rigid && getRohrDefaultStarr().empty())
    setRohrDefaultStarr(tables->GetSeriesKeyText(*rigid));
  if (pt::CPipeSeries* flexible = firstGasSeries(tables, true); flexible && getRohrDefaultFlexibel().empty())
    setRohrDefaultFlexibel(tables->GetSeriesKeyText(*flexible));
  return true;
}

pt::CPipeSeries* mvkGasNetContainer::findSeries(const std::string& key, bool flexible) const {
  if (!pipeTables_ || key.empty()) return nullptr;
  // The kind argument runs opposite to the flag: 0 asks for a flexible series, 1 for a rigid one.
  return PipeTables_FindSeries(pipeTables_.get(), key.c_str(), flexible ? 0 : 1);
}

// Resolves the two configured texts to series of the current tables, so it has to run again after
// initPipeTables. True if at least one was found; the other pointer may still be null.
bool mvkGasNetContainer::updateDefaultSeries() {
  if (!pipeTables_) return false;
  defaultStarr_ = defaultFlexibel_ = nullptr;
  bool found = false;
  for (bool flexible : {false, true}) {
    const std::string& text = flexible ? getRohrDefaultFlexibel() : getRohrDefaultStarr();
    if (text.empty()) continue;
    const std::string key = gasSeriesKey(text);
    // A text without a key falls back to the first series of its kind. A key that matches nothing
    // gives null, with no fallback.
    pt::CPipeSeries* series =
        key.empty() ? firstGasSeries(pipeTables_.get(), flexible) : findSeries(key, flexible);
    (flexible ? defaultFlexibel_ : defaultStarr_) = series;
    found = found || series;
  }
  return found;
}

// Copies the class names that createFormationObject is later given. Each of the three build steps
// calls this first, so a changed list takes effect with the next step.
void mvkGasNetContainer::takeClassNames() {
  segmentClass = getTecListText(kTecSegmentClass);
  flowPathClass = getTecListText(kTecFlowPathClass);
  installationClass = getTecListText(kTecInstallationClass);
  networkStartClass = getTecListText(kTecHouseEntryClass);
}

const mvkRuntimeClass mvkGasNetApplication::classMvkGasNetApplication = {
    "mvkGasNetApplication", sizeof(mvkGasNetApplication), &mvkGasNetApplication::CreateObject};

std::unique_ptr<mvkNetObject> mvkGasNetApplication::CreateObject() {
  return std::make_unique<mvkGasNetApplication>();
}

// Null both when no container is active and when the active one is not a gas container.
mvkGasNetContainer* getActiveGasContainer() {
  mvkNetContainer* container = getNetContainer();
  return container ? container->asGasContainer() : nullptr;
}

}  // namespace fuelnet

// The captured network of one drawing: its objects, settings pass, look-ups and installation names.
#include "GasNetContainer.h"
#include "GasTecListe.h"

#include "MarvekLib.h"
#include "MarvekVars.h"
#include "cad/Database.h"
#include "modelcore/LayerParts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace fuelnet {

// Owns what was captured from one drawing and answers look-ups on it. Components, segments, flow
// paths and installations each lie in a list of unique_ptr, and the levels refer to one another by
// plain pointers, so pointers handed out here are valid only until deleteObjects or the destructor
// runs. Handle look-ups find the component first and then climb its owners to the segment and the
// flow path. The settings pass opens a filer on the working database and lets the installations,
// drawing variables and layer groups read or store themselves.
mvkReportUtil& getModuleReportList() {
  static mvkReportUtil list;
  return list;
}

namespace {
std::unique_ptr<mvkNetObject> createNetContainer() {
  return std::make_unique<mvkNetContainer>();
}
}  // namespace

}  // namespace fuelnet

const mvkRuntimeClass mvkNetContainer::classMvkNetContainer = {"mvkNetContainer", sizeof(mvkNetContainer),
                                                               &fuelnet::createNetContainer};

// The point tolerance is set through a free function and is not a member, so creating a container
// sets it beyond this object.
mvkNetContainer::mvkNetContainer() : messages_(std::make_unique<mvkReportUtil>()) {
  fuelnet::setPointTolerance(1.0);
}

mvkNetContainer::~mvkNetContainer() {
  deleteObjects();
}

// The weakest installation decides: answers of 12 and 4 give 4, which is also kept in calcState.
// The search starts at 99, so no higher value can come out. Without installations the answer is 1
// and calcState is left as it is.
int mvkNetContainer::checkDesign() {
  if (installations.empty()) return 1;
  int smallest = 99;
  for (const auto& installation : installations) smallest = std::min(smallest, installation->checkDesign());
  calcState = smallest;
  return smallest;
}

// Of the filer only its database is used; the installations read their own entities from it. The
// layer groups are refreshed last, after the drawing variables have their values.
int mvkNetContainer::readData(mvkDbXDataFiler& filer) {
  int status = 0;
  for (const auto& installation : installations) status = installation->readFromEntity(filer.database(), {5});
  if (MARVEKVARS* vars = getMarvekVars()) {
    for (const auto& [name, fallback] : {std::pair{"ZEICHNUNGSEINHEIT", 1.0}, std::pair{"MASSSTAB", 50.0}}) {
      double value = fallback;
      // A variable the drawing lacks is added with its fallback, so a new drawing gets a unit of
      // 1.0 and a scale of 50.0, while an existing value is left untouched.
      if (!vars->getDouble(name, &value, kVarsDrawing)) vars->addDouble(name, &fallback, kVarsDrawing);
    }
  }
  for (const auto& group : layerGroups) group->refresh();
  return status;
}

// Counterpart of readData for the installations and layer groups. The two drawing variables are
// not written here, as readData adds them itself when they are missing.
int mvkNetContainer::writeObjectData(mvkDbXDataFiler& filer) {
  int status = 0;
  for (const auto& installation : installations) status = installation->writeToEntity(filer.database(), {5});
  for (const auto& group : layerGroups) group->store();
  return status;
}

// Works on the database that is the working one at the moment of the call, so the right drawing
// has to be current before calling.
void mvkNetContainer::readSettings() {
  cad::Database* db = cad::workingDatabase();
  mvkDbXDataFiler filer(db, 6, nullptr);
  readData(filer);
}

void mvkNetContainer::writeSettings() {
  cad::Database* db = cad::workingDatabase();
  mvkDbXDataFiler filer(db, 6, nullptr);
  writeObjectData(filer);
}

// Clears from the top down: installations point to flow paths, those to segments, those to
// components, so no holder outlives what it points to. currentInstallation is a plain pointer into
// the installations and has to go as well. Layer groups and segment groups stay. calcState returns
// to 1, the answer checkDesign gives for an empty container.
void mvkNetContainer::deleteObjects() {
  currentInstallation = nullptr;
  secondList.clear();
  installations.clear();
  flowPaths.clear();
  segments.clear();
  components.clear();
  calcState = 1;
  totalConnections = 0;
}

// Names are not checked for duplicates; findLayerGruppe returns the group added first. The
// returned pointer stays valid when the list grows, because the list moves only the unique_ptr and
// not the group.
mvkNetLayerGruppe* mvkNetContainer::addLayerGruppe(const std::string& name, const std::string& medium,
                                                   const std::string& key, const std::string& part1,
                                                   const std::string& part2) {
  auto group = std::make_unique<mvkNetLayerGruppe>();
  group->setNameAndParts(name, key, part1, part2, medium);
  group->collectLayers();
  layerGroups.push_back(std::move(group));
  return layerGroups.back().get();
}

// The layer groups must have been added before: names without a match are skipped, and groups
// added later do not join. The members follow the order of layerGroups, not that of groupNames,
// and are held as plain pointers.
fuelnet::mvkNetTeilstreckenGruppe* mvkNetContainer::addTeilstreckenGruppe(const std::string& name,
                                                                          const std::string& groupNames) {
  auto group = std::make_unique<fuelnet::mvkNetTeilstreckenGruppe>();
  group->name = name;
  std::vector<std::string> wanted;
  // Splits at semicolons. "A;B" gives "A" from start 0 and "B" from start 2, then start becomes 4
  // and passes the size of 3. The "<=" lets an empty text or a trailing semicolon yield one empty
  // name.
  for (size_t start = 0; start <= groupNames.size();) {
    size_t end = groupNames.find(';', start);
    if (end == std::string::npos) end = groupNames.size();
    wanted.push_back(groupNames.substr(start, end - start));
    start = end + 1;
  }
  for (const auto& layerGroup : layerGroups)
    if (std::find(wanted.begin(), wanted.end(), layerGroup->name) != wanted.end())
      group->layerGroups.push_back(layerGroup.get());
  segmentGroups.push_back(std::move(group));
  return segmentGroups.back().get();
}

mvkNetLayerGruppe* mvkNetContainer::findLayerGruppe(const std::string& name) const {
  for (const auto& group : layerGroups)
    if (group->name == name) return group.get();
  return nullptr;
}

fuelnet::mvkNetBauteil* mvkNetContainer::findBauteilByHandle(const std::string& text) const {
  for (const auto& component : components)
    if (component->getHandle() == text) return component.get();
  return nullptr;
}

// Null if no component has the handle, or if the component has no owner or one that is not a
// segment.
fuelnet::mvkNetTeilstrecke* mvkNetContainer::findTeilstreckeByHandle(const std::string& text) const {
  const fuelnet::mvkNetBauteil* component = findBauteilByHandle(text);
  return component ? dynamic_cast<fuelnet::mvkNetTeilstrecke*>(component->getOwner()) : nullptr;
}

// A segment may lie in several flow paths but names one owner, so this gives the owning path and
// not every path through the segment.
fuelnet::mvkNetFliessweg* mvkNetContainer::findFliesswegByHandle(const std::string& text) const {
  const fuelnet::mvkNetTeilstrecke* segment = findTeilstreckeByHandle(text);
  return segment ? dynamic_cast<fuelnet::mvkNetFliessweg*>(segment->getOwner()) : nullptr;
}

void mvkNetContainer::addBauteil(std::unique_ptr<fuelnet::mvkNetBauteil> component) {
  if (component) components.push_back(std::move(component));
}

fuelnet::mvkNetTeilstrecke* mvkNetContainer::addTeilstrecke(
    std::unique_ptr<fuelnet::mvkNetTeilstrecke> segment) {
  segments.push_back(std::move(segment));
  return segments.back().get();
}

fuelnet::mvkNetFliessweg* mvkNetContainer::addFliessweg(std::unique_ptr<fuelnet::mvkNetFliessweg> flowPath) {
  flowPaths.push_back(std::move(flowPath));
  return flowPaths.back().get();
}

// The installation must not be null: checkDesign, readData and numberObjects dereference the
// entries without a test.
fuelnet::mvkNetAnlage* mvkNetContainer::addAnlage(std::unique_ptr<fuelnet::mvkNetAnlage> installation) {
  installations.push_back(std::move(installation));
  return installations.back().get();
}

fuelnet::mvkNetAnlage* mvkNetContainer::getAnlage(size_t index) const {
  return index < installations.size() ? installations[index].get() : nullptr;
}

// Copies the stored box; nothing is measured here.
bool mvkNetContainer::getExtents(mvkBaseExtents& box) const {
  box = extents;
  return true;
}

// Gives unnamed installations a lasting name and returns the list index of the current one, or 0
// if it is not among them. The first pass finds the highest number in use, so new names do not
// collide: with untranslated texts, "Unbenannte Anlage 03" makes the next one "Unbenannte Anlage
// 04". The translations of the prefix and of the numbered text must agree, or existing numbers are
// not recognised.
int mvkNetContainer::fillAnlagenList(std::vector<std::pair<std::string, fuelnet::mvkNetAnlage*>>& entries) {
  const std::string prefix = std::string(getLangText("Unbenannte Anlage")) + " ";
  int n = 0;
  for (const auto& installation : installations)
    if (installation->name.rfind(prefix, 0) == 0)
      n = std::max(n, std::atoi(installation->name.c_str() + prefix.size()));
  ++n;
  entries.clear();
  int selected = 0;
  for (const auto& installation : installations) {
    if (installation->name.empty()) {
      char name[256];
      std::snprintf(name, sizeof name, getLangText("Unbenannte Anlage %02d"), n++);
      installation->name = name;
    }
    // Taken before the entry is appended, so the size is the index this installation is about to
    // get.
    if (installation.get() == currentInstallation) selected = static_cast<int>(entries.size());
    entries.emplace_back(installation->name, installation.get());
  }
  return selected;
}

// Joins the record names with semicolons, the form addTeilstreckenGruppe splits. Mediums without a
// readable record are left out and leave no empty item; an unknown group gives an empty text.
std::string mvkNetContainer::getMediumLayerList(const std::string& group, const std::string& subgroup) {
  std::vector<std::string> mediums;
  std::string list;
  if (!CMediumGroups::GetInstance()->GetMediums(group, subgroup, mediums)) return list;
  for (const std::string& medium : mediums) {
    const cad::ObjectId id = mvkMedienManager::instance()->getAtDictkuerzel(medium, cad::workingDatabase());
    std::unique_ptr<mvkMediumRecord> record = mvkMediumRecord::openForRead(id);
    if (!record) continue;
    if (!list.empty()) list += ";";
    list += record->getName();
  }
  return list;
}

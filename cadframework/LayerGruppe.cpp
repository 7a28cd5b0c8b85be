#include "LayerGruppe.h"

#include "MarvekVars.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/FrameworkManager.h"
#include "modelcore/LayerParts.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <vector>

std::vector<std::string> splitLayerFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    std::string field = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (field.empty()) break;
    fields.push_back(field);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return fields;
}

int listDrawingLayers(std::list<std::string>& names, bool includeAll) {
  names.clear();
  cad::Database* db = cad::workingDatabase();
  if (!db) return 0;
  cad::ObjectPointer<cad::SymbolTable> table(db->layerTableId(), cad::OpenMode::kForRead);
  if (!table) return 0;
  for (cad::ObjectId id : table->recordIds()) {
    if (id.isErased()) continue;
    cad::ObjectPointer<cad::LayerTableRecord> rec(id, cad::OpenMode::kForRead);
    if (!rec) continue;
    if (includeAll || (!rec->isFrozen() && !rec->isOff())) names.push_back(rec->getName());
  }
  return static_cast<int>(names.size());
}

void findMatchingLayers(const std::string& tradeParts, const std::string& componentParts,
                        const std::string& mediumParts, std::string& result) {
  result.clear();
  std::vector<cad::ObjectId> ids;
  cad::Database* db = cad::workingDatabase();
  for (const std::string& t : splitLayerFields(tradeParts))
    for (const std::string& k : splitLayerFields(componentParts))
      for (const std::string& m : splitLayerFields(mediumParts)) {
        std::string pattern = mvkFrameworkManager::composeLayername("", "", t, "", k, m, true);
        std::vector<cad::ObjectId> found = mvkLayerUtil::getAllMatchingLayers(pattern, db);
        ids.insert(ids.end(), found.begin(), found.end());
      }
  for (cad::ObjectId id : ids) {
    cad::ObjectPointer<cad::LayerTableRecord> rec(id, cad::OpenMode::kForRead);
    if (!rec) continue;
    if (!result.empty()) result += ';';
    result += rec->getName();
  }
}

void getMediumLayerNames(const std::string& mediumGroup, const std::string& attribute, std::string& result,
                         bool clearFirst) {
  if (clearFirst) result.clear();
  std::vector<std::string> mediums;
  if (CMediumGroups::GetInstance()->GetMediums(mediumGroup, attribute, mediums) != 1) return;
  for (const std::string& key : mediums) {
    if (!result.empty() && result.back() != ';') result += ';';
    std::unique_ptr<mvkMedienRecord> record = mvkMedienManager::getAtDictkuerzel(key, cad::workingDatabase());
    result += record ? record->getLayerKuerzel() : key;
  }
}

std::string composeLayerName(const std::string& tradeKey, const std::string& componentKey) {
  cad::Database* db = cad::workingDatabase();
  const mvkBaseLayerPartManager& trades = *mvkGewerkeManager::instance();
  const cad::ObjectId trade = trades.getAtDictkuerzel(tradeKey, db);
  const cad::ObjectId component = mvkKomponentenManager::instance()->getAtDictkuerzel(componentKey, db);
  return mvkFrameworkManager::getLayername(nullptr, nullptr, &trade, nullptr, &component, nullptr, true,
                                           false);
}

void createKomponenteRecord(const std::string& dictKey, const std::string& abbreviation,
                            const std::string& designation) {
  cad::Database* db = cad::workingDatabase();
  if (mvkKomponentenManager::getAtDictkuerzel(dictKey, db)) return;
  mvkKomponenteRecord record;
  record.designation = designation;
  record.abbreviation = abbreviation;
  record.colorIndex = 7;
  record.lineWeight = -3;
  mvkKomponentenManager::add(dictKey, record, db);
}

bool mvkNetLayerGruppe::setNameAndParts(const std::string& groupName, const std::string& key,
                                        const std::string& trade, const std::string& component,
                                        const std::string& medium) {
  layers.clear();
  name = groupName;
  settingsKey = key;
  return setParts(trade, component, medium);
}

bool mvkNetLayerGruppe::setParts(const std::string& trade, const std::string& component,
                                 const std::string& medium) {
  tradeParts = trade;
  componentParts = component;
  mediumParts = medium;
  return collectLayers() && !layers.empty();
}

bool mvkNetLayerGruppe::collectLayers() {
  layers.clear();
  MARVEKVARS* vars = getMarvekVars();
  std::string value;
  bool ok = false;
  if (vars) {
    ok = vars->getString(settingsKey, &value, kVarsDrawingFirst);
    if (!ok) {
      value.clear();
      const std::string empty;
      ok = vars->addString(settingsKey, &empty, kVarsDrawing) != 0;
    }
  }
  automatic = false;
  if (value.empty()) {
    automatic = true;
    findMatchingLayers(tradeParts, componentParts, mediumParts, value);
  }
  for (std::string& field : splitLayerFields(value)) layers.push_back(std::move(field));
  return ok;
}

bool mvkNetLayerGruppe::store() {
  std::string value;
  if (!automatic)
    for (const std::string& layer : layers) value += layer + ";";
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return false;
  if (vars->setString(settingsKey, &value, kVarsDrawingFirst, 0)) return true;
  return vars->addString(settingsKey, &value, kVarsDrawing) != 0;
}

void mvkNetLayerGruppe::refresh() {
  std::list<std::string> existing;
  listDrawingLayers(existing, true);
  layers.remove_if([&](const std::string& layer) {
    return std::find(existing.begin(), existing.end(), layer) == existing.end();
  });
  if (layers.empty() && !automatic) {
    automatic = true;
    store();
    // The text layer group is set up again from its parts (the container's only group).
    setParts(tradeParts, componentParts, mediumParts);
  }
}

bool mvkNetLayerGruppe::getLayerNames(std::list<std::string>& names, bool clearFirst) {
  if (clearFirst) names.clear();
  refresh();
  names.insert(names.end(), layers.begin(), layers.end());
  return !names.empty();
}

void mvkNetLayerGruppe::getLayerNamesForParts(std::list<std::string>& names, bool clearFirst) {
  if (clearFirst) names.clear();
  std::string value;
  findMatchingLayers(tradeParts, componentParts, mediumParts, value);
  for (std::string& field : splitLayerFields(value)) names.push_back(std::move(field));
}

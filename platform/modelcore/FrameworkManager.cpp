#include "modelcore/FrameworkManager.h"

#include "cad/Database.h"
#include "cad/Objects.h"
#include "modelcore/LayerParts.h"
#include "os/FileSystem.h"

namespace {
struct FrameworkLineTypes {
  std::string file;
  std::vector<std::string> names;
};
FrameworkLineTypes& TheFrameworkLineTypes() {
  static FrameworkLineTypes types;
  return types;
}
}  // namespace

bool mvkFrameworkManager::initialize(const std::string& lineTypeFile) {
  std::string text;
  if (lineTypeFile.empty() || !os::ReadFile(lineTypeFile, text)) return false;
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (text[start] == '*') {
      std::size_t comma = text.find_first_of(",\r", start);
      if (comma == std::string::npos || comma > end) comma = end;
      if (comma > start + 1) names.push_back(text.substr(start + 1, comma - start - 1));
    }
    start = end + 1;
  }
  TheFrameworkLineTypes() = {lineTypeFile, std::move(names)};
  return true;
}

const std::string& mvkFrameworkManager::getLineTypeFile() {
  return TheFrameworkLineTypes().file;
}

const std::vector<std::string>& mvkFrameworkManager::getLineTypeNames() {
  return TheFrameworkLineTypes().names;
}

std::string mvkFrameworkManager::composeLayername(const std::string& prefix, const std::string& project,
                                                  const std::string& trade, const std::string& floor,
                                                  const std::string& component, const std::string& medium,
                                                  bool pattern) {
  std::string name;
  for (const std::string* part : {&prefix, &project, &trade, &floor, &component, &medium}) {
    if (part->empty() || *part == "$OHNE$") continue;
    // A name has no wildcards: they are kept only in patterns.
    if (!pattern && part->find_first_of("*?") != std::string::npos) continue;
    if (!name.empty()) name += '_';
    name += *part;
  }
  return name;
}

std::string mvkFrameworkManager::getLayername(const cad::ObjectId* prefix, const cad::ObjectId* project,
                                              const cad::ObjectId* trade, const cad::ObjectId* floor,
                                              const cad::ObjectId* component, const cad::ObjectId* medium,
                                              bool skipMissing, bool pattern) {
  std::string parts[6];
  const cad::ObjectId* ids[6] = {prefix, project, trade, floor, component, medium};
  for (int i = 0; i < 6; ++i) {
    if (ids[i] && !ids[i]->isNull()) parts[i] = mvkBaseLayerPartManager::getLayerkuerzel(*ids[i]);
    if (ids[i] && parts[i].empty() && !skipMissing) return {};
  }
  return composeLayername(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], pattern);
}

cad::ObjectId FrameworkHelpers::GetLayerId(const std::string& trade, const std::string& role,
                                           const std::string& medium, bool create) {
  cad::Database* db = cad::workingDatabase();
  if (!db) return {};
  const std::string name = GetLayerNameFor(trade, role, medium, true);
  cad::ObjectPointer<cad::SymbolTable> layers(db->layerTableId(),
                                              create ? cad::OpenMode::kForWrite : cad::OpenMode::kForRead);
  if (!layers) return {};
  cad::ObjectId id;
  if (layers->getAt(name, id) == cad::eOk || !create) return id;
  auto layer = std::make_unique<cad::LayerTableRecord>();
  layer->setName(name);
  if (layers->add(id, std::move(layer)) != cad::eOk) return {};
  return id;
}

bool FrameworkHelpers::appendKomponente(const std::string& name, const std::string& key,
                                        const std::string& abbreviation, int colorIndex, int lineWeight) {
  cad::Database* db = cad::workingDatabase();
  if (!db || key.empty()) return false;
  if (mvkKomponentenManager::getAtDictkuerzel(key, db)) return true;
  mvkKomponenteRecord record;
  record.designation = name;
  record.abbreviation = abbreviation;
  record.colorIndex = static_cast<int16_t>(colorIndex);
  record.lineWeight = static_cast<int16_t>(lineWeight);
  return mvkKomponentenManager::add(key, record, db);
}

bool FrameworkHelpers::appendGewerk(const std::string& name, const std::string& key,
                                    const std::string& abbreviation, const std::string& description) {
  cad::Database* db = cad::workingDatabase();
  if (!db || key.empty()) return false;
  if (mvkGewerkeManager::instance()->getAtDictkuerzel(key, db)) return true;
  mvkGewerkRecord record;
  record.designation = name;
  record.abbreviation = abbreviation;
  record.description = description;
  return mvkGewerkeManager::instance()->add(key, record, db);
}

bool FrameworkHelpers::appendMedium(const std::string& name, const std::string& key,
                                    const std::string& abbreviation, int colorIndex, int lineWeight,
                                    const std::string& lineType) {
  cad::Database* db = cad::workingDatabase();
  if (!db || key.empty()) return false;
  if (mvkMedienManager::getAtDictkuerzel(key, db)) return true;
  mvkMedienRecord record;
  record.designation = name;
  record.layerAbbreviation = abbreviation;
  record.colorIndex = static_cast<int16_t>(colorIndex);
  record.lineWeight = static_cast<int16_t>(lineWeight);
  record.lineType = lineType;
  return mvkMedienManager::add(key, record, db);
}

std::string FrameworkHelpers::GetLayerNameFor(const std::string& trade, const std::string& component,
                                              const std::string& mediumAbbreviation, bool) {
  cad::Database* db = cad::workingDatabase();
  std::string tradePart = trade, componentPart = component;
  if (auto record = mvkGewerkeManager::instance()->getAtDictkuerzel(trade, db);
      record && !record->abbreviation.empty())
    tradePart = record->abbreviation;
  if (auto record = mvkKomponentenManager::getAtDictkuerzel(component, db);
      record && !record->abbreviation.empty())
    componentPart = record->abbreviation;
  return mvkFrameworkManager::composeLayername("", "", tradePart, "", componentPart, mediumAbbreviation,
                                               false);
}

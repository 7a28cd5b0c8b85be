// The factory table and the recognition of one drawing entity as a heating component.
#include "HzNetFactory.h"

#include "EntityData.h"
#include "EntityUtil.h"
#include "FittingCode.h"
#include "HeatingModuleUi.h"
#include "HeizungConfig.h"
#include "HzNetBauteil.h"
#include "HzStammdaten.h"
#include "NetLabelModel.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "os/CodePage.h"
#include "sketchport/Sketchport.h"

#include <algorithm>

namespace {

// Recognizes a drawing entity and creates the matching heating component. hzRecognizeEntity reads
// the entity's data and tries three ways in order: a type code in the data, a block matched to a
// master data record, and a line taken as a pipe. The factory then looks up the type code in its
// table and calls the creation function registered for it. Whatever fits none of these yields
// null. The shared factory is built on first use, and createComponent works on a copy with its own
// master data store.
constexpr uint16_t kHzFactoryCodes[16] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57};

// Returns a pointer into the chain, which stays with its owner; an empty chain gives null.
const cad::ResBuf* hzFactoryFirst(const cad::ResBuf* chain, int code) {
  for (const cad::ResBuf* item = chain; item; item = item->next())
    if (item->restype == code) return item;
  return nullptr;
}

// Items that hold a number or a point give an empty text, as does a missing item.
std::string hzFactoryText(const cad::ResBuf* item) {
  return item && std::holds_alternative<std::string>(item->value) ? item->asText() : std::string();
}

// The entity's list with the extended data of the module's applications ("Marvek", "LSE", the stock
// list); kinds without geometry of their own (network objects, proxies, old polylines) get the name
// and handle only. Null when the entity cannot be read.
cad::ResBufPtr hzFactoryEntityData(const std::string& handle) {
  const cad::ObjectId id = handleToObjectId(handle);
  RESBUFCLASS applications;
  applications.Add(1001, std::string("Marvek"));
  applications.Add(1001, std::string("LSE"));
  if (const CHeizungConfig* settings = getHeizungConfig(); settings && !settings->stockList.empty())
    applications.Add(1001, settings->stockList);
  // The normal case. What follows builds a reduced list for entities that yield no geometry data.
  if (cad::ResBufPtr data = getEntityGeometryData(id, applications.Get())) return data;
  cad::ObjectPointer<cad::DbObject> object(id, cad::OpenMode::kForRead);
  if (!object) return nullptr;
  RESBUFCLASS list;
  list.Add(0, std::string(object->dxfName()));
  list.Add(5, handle);
  bool marker = false;
  for (const cad::ResBuf* app = applications.Get(); app; app = app->next()) {
    cad::ResBufPtr data = object->xData(app->asText());
    if (!data) continue;
    // Group -3 goes in once, before the first application's data. hzFactoryStoredTexts starts its
    // search there and would find nothing without it.
    if (!marker) list.Append(cad::newRb(-3)), marker = true;
    list.Append(std::move(data));
  }
  return list.Detach();
}

// The three strings behind the "Marvek" application group; false when the entity has none.
bool hzFactoryStoredTexts(const cad::ResBuf* chain, std::string texts[3]) {
  const cad::ResBuf* item = hzFactoryFirst(chain, -3);
  for (; item; item = item->next())
    if (item->restype == 1001 && os::EqualNoCaseUtf8(hzFactoryText(item), "Marvek")) break;
  if (!item) return false;
  int taken = 0;
  // Reads up to the next application name and takes strings only. For "Marvek", "a", a number,
  // "b", "LSE" the result is "a", "b", and the third text stays as the caller passed it.
  for (item = item->next(); item && item->restype != 1001 && taken < 3; item = item->next())
    if (item->restype == 1000) texts[taken++] = hzFactoryText(item);
  return true;
}

// record may be null for components without master data. The component keeps the bare pointer, so
// the record's store must outlive it.
void hzFactoryFinish(heating::mvkNetBauteil& component, const HzStammdatensatz* record) {
  component.initValues();
  component.applyStammdaten(record);
  component.stammdaten = record;
}

}  // namespace

mvkNetFactory::mvkNetFactory() {
  // Pairs rows and codes by index, so rows must not be longer than the code table. The codes jump
  // from 53 to 56: 54 and 55 have no row and cannot be registered.
  for (size_t i = 0; i < rows.size(); ++i) rows[i].typeCode = kHzFactoryCodes[i];
}

bool mvkNetFactory::hasRow(uint16_t typeCode) const {
  return std::any_of(rows.begin(), rows.end(),
                     [typeCode](const HzFactoryRow& r) { return r.typeCode == typeCode; });
}

// Replaces a function registered earlier for the same code. False means the table has no row for
// it.
bool mvkNetFactory::setCreateFunction(uint16_t typeCode, HzCreateFunction create) {
  for (HzFactoryRow& row : rows)
    if (row.typeCode == typeCode) {
      row.create = create;
      return true;
    }
  return false;
}

// Null when the code has no row or its row has no function yet. The extended data are released in
// that case, since they were passed by value.
std::unique_ptr<heating::mvkNetBauteil> mvkNetFactory::create(uint16_t typeCode, const std::string& typeName,
                                                              const std::string& systemKey,
                                                              const std::string& thirdText,
                                                              const std::string& handle,
                                                              std::unique_ptr<RESBUFCLASS> xdata) const {
  for (const HzFactoryRow& row : rows)
    if (row.typeCode == typeCode)
      return row.create ? row.create(typeName, systemKey, thirdText, handle, std::move(xdata)) : nullptr;
  return nullptr;
}

mvkNetFactory& getHzNetFactory() {
  // The lambda registers the component classes before anyone can see the factory, and the static
  // makes this happen once.
  static mvkNetFactory factory = [] {
    mvkNetFactory made;
    hzRegisterComponentClasses(made);
    return made;
  }();
  return factory;
}

std::unique_ptr<heating::mvkNetBauteil> hzRecognizeEntity(const mvkNetFactory& factory,
                                                          const std::string& handle) {
  using heating::mvkNetBauteil;
  cad::ResBufPtr data = hzFactoryEntityData(handle);
  if (!data) return nullptr;
  // Must be read before the chain is moved into the list in the next step, which leaves data
  // empty.
  const std::string kind = hzFactoryText(hzFactoryFirst(data.get(), 0));
  auto list = std::make_unique<RESBUFCLASS>(std::move(data));

  // Comes before the tests of the entity kind, so an entity with a type code is recognized
  // whatever its kind. If the factory cannot create it, the other ways are not tried.
  if (const uint16_t code = mvkNetBauteil::getEntityTypeCode(*list); code != 0) {
    std::unique_ptr<mvkNetBauteil> component = factory.create(code, "", "", "", handle, std::move(list));
    if (!component) return nullptr;
    component->capturedByType = 1;
    hzFactoryFinish(*component, nullptr);
    component->kindCode = "VER";
    return component;
  }
  if (kind == "ACAD_PROXY_ENTITY") {
    hzUi().commandLine(heating::hzLang("\nProxy-Element kann nicht erfasst werden!\n"));
    return nullptr;
  }
  std::string texts[3];
  if (os::EqualNoCaseUtf8(kind, "INSERT")) {
    std::string blockName = hzFactoryText(hzFactoryFirst(list->Get(), 2));
    if (blockName.empty() || os::EqualNoCaseUtf8(blockName, "PROJEKTDATEN30")) return nullptr;
    // A dynamic block can go by another name in the drawing, so its own name is used for the
    // search if it can be found.
    if (hasDynBlockAbstand(handle)) {
      std::string dynamic;
      if (getDynBlockName(handle, dynamic) && !dynamic.empty()) blockName = dynamic;
    }
    if (const size_t iso = blockName.find("_ISO"); iso != std::string::npos) {
      // Cuts the name from "_ISO" on: "ABC_ISO2" is searched as "ABC". Other names go through
      // getFittingCode with the drawing type, or 1 without settings.
      blockName.erase(iso);
    } else {
      const CHeizungConfig* settings = getHeizungConfig();
      getFittingCode(settings ? settings->drawingType : 1, blockName);
    }
    HzStammdaten* store = factory.store ? factory.store : getHzStammdaten();
    if (!store) return nullptr;
    const HzStammdatensatz* record = nullptr;
    if (hzFactoryStoredTexts(list->Get(), texts)) {
      // A key that begins with "Standard" in any case, such as "STANDARD2", is searched under
      // "heizung" instead, and the first text is dropped.
      if (texts[1].size() >= 8 && os::EqualNoCaseUtf8(texts[1].substr(0, 8), "Standard")) {
        texts[1] = "heizung";
        texts[0].clear();
      }
      record = store->findRecord(texts[1], texts[2]);
    }
    // The block name is the second choice, used when the entity carries no stored texts or they
    // lead to no record.
    if (!record) record = store->findByBlockName(blockName);
    // The range alone does not suffice, because the factory's table has gaps; a record without a
    // row could not be created.
    if (!record || record->typeCode < HzStammdaten::kLowestTypeCode ||
        record->typeCode > HzStammdaten::kHighestTypeCode || !factory.hasRow(record->typeCode))
      return nullptr;
    std::unique_ptr<mvkNetBauteil> component =
        factory.create(record->typeCode, texts[0], texts[1], texts[2], handle, std::move(list));
    if (!component) return nullptr;
    hzFactoryFinish(*component, record);
    component->kindCode = record->kindCode.substr(0, 4);
    return component;
  }
  if (kind == "LINE" || kind == "POLYLINE" || kind == "LWPOLYLINE") {
    // The result is ignored on purpose of the same path for all lines: one without stored texts
    // becomes a pipe with three empty texts.
    hzFactoryStoredTexts(list->Get(), texts);
    std::unique_ptr<mvkNetBauteil> pipe =
        factory.create(heating::kHzRohr, texts[0], texts[1], texts[2], handle, std::move(list));
    if (!pipe) return nullptr;
    // Lines shorter than one drawing unit are not taken as pipes.
    if (pipe->getFirstConnectionPoint().distanceTo(pipe->getSecondConnectionPoint()) < getDrawingUnit(false))
      return nullptr;
    pipe->initValues();
    pipe->applyStammdaten(nullptr);
    return pipe;
  }
  return nullptr;
}

std::unique_ptr<heating::mvkNetBauteil> HzStammdaten::createComponent(const std::string& handle) {
  // A copy, so that setting the store here does not change the shared factory for other callers.
  mvkNetFactory factory = getHzNetFactory();
  factory.store = this;
  return hzRecognizeEntity(factory, handle);
}

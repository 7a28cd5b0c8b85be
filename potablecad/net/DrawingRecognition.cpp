/*
 * Turns a drawing entity, given by its handle, into a network component. Block inserts are matched
 * to a master-data record, first by the keys in their extended data and then by block name; lines
 * and polylines become pipes through a creation function passed in. Either way the new component
 * is initialised before the records on the entity are read into it. Null means the entity gave no
 * usable component.
 */
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "Config1988.h"
#include "EntityData.h"
#include "EntityUtil.h"
#include "FittingCode.h"
#include "MarvekVars.h"
#include "NetBauteil.h"
#include "NetFactory.h"
#include "NetModel.h"
#include "cad/Database.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

constexpr std::size_t kRecognitionTextLimit = 75;
constexpr int kRecognitionRecordKinds[] = {2, 8, 9, 3};

bool recognitionEqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast is needed because toupper is undefined for negative char values, which bytes
           // above 127 can be.
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

const cad::ResBuf* recognitionFirstItem(const cad::ResBuf* chain, int code) {
  for (const cad::ResBuf* item = chain; item; item = item->next())
    if (item->restype == code) return item;
  return nullptr;
}

bool recognitionIsText(const cad::ResBuf* item) {
  return std::holds_alternative<std::string>(item->value);
}

// The first three strings of the extended data in turn: type name, system key and number. Only a run
// of strings counts; each is taken when not empty, cut to the text limit. False without extended data.
bool recognitionXDataTexts(const cad::ResBuf* chain, std::string texts[3]) {
  const cad::ResBuf* marker = recognitionFirstItem(chain, -3);
  if (!marker) return false;
  int taken = 0;
  bool started = false;
  for (const cad::ResBuf* item = marker->next(); item && taken < 3; item = item->next()) {
    // Application names are skipped only up to the first string; a later one ends the run.
    if (item->restype == 1001 && !started) continue;
    if (item->restype != 1000 || !recognitionIsText(item)) break;
    started = true;
    const std::string& value = item->asText();
    if (!value.empty()) texts[taken] = std::string(stammdatenPrefix(value, kRecognitionTextLimit));
    // An empty string still uses up its place: an empty one followed by 1988 and 4711 leaves
    // texts[0] as it was and sets texts[1] and texts[2].
    ++taken;
  }
  return true;
}

bool recognitionHasFactoryEntry(uint16_t code) {
  const auto& table = getBauteilTypTabelle();
  auto [low, high] = std::minmax_element(
      table.begin(), table.end(), [](const auto& a, const auto& b) { return a.typeCode < b.typeCode; });
  // The table must have entries, as low and high are read without a test. Codes within the range
  // can still be missing from it, hence the exact search.
  if (code < low->typeCode || code > high->typeCode) return false;
  return std::any_of(table.begin(), table.end(), [code](const auto& e) { return e.typeCode == code; });
}

void recognitionReadRecords(mvkNetBauteil& component) {
  component.readFromEntity(cad::workingDatabase(), std::vector<int>(std::begin(kRecognitionRecordKinds),
                                                                    std::end(kRecognitionRecordKinds)));
}

}  // namespace

std::unique_ptr<mvkNetBauteil> BauteilStammdatenManager::recognizeDrawingBlock(
    const std::string& handle, BauteilRohrCreateFunction createRohr) {
  std::vector<std::string> names;
  mvkNetObject::getAllRecordNames(names);
  RESBUFCLASS applications;
  for (const std::string& name : names) applications.Add(1001, name);
  cad::ResBufPtr data = getEntityGeometryData(handleToObjectId(handle), applications.Get());
  if (!data) return nullptr;
  const cad::ResBuf* kindItem = recognitionFirstItem(data.get(), 0);
  if (!kindItem || !recognitionIsText(kindItem)) return nullptr;
  const std::string kind = kindItem->asText();
  std::string texts[3];

  if (recognitionEqualsNoCase(kind, "INSERT")) {
    const cad::ResBuf* nameItem = recognitionFirstItem(data.get(), 2);
    if (!nameItem || !recognitionIsText(nameItem) || nameItem->asText().empty()) return nullptr;
    std::string blockName = nameItem->asText();
    if (recognitionEqualsNoCase(blockName, "PROJEKTDATEN30")) return nullptr;
    if (hasDynBlockAbstand(handle)) {
      std::string effective;
      if (getDynBlockName(handle, effective) && !effective.empty()) blockName = effective;
    }
    // An isometric name is cut at the mark with all that follows: ABC_ISO2 becomes ABC. Only names
    // without the mark go through getFittingCode.
    if (std::size_t iso = blockName.find("_ISO"); iso != std::string::npos)
      blockName.erase(iso);
    else
      getFittingCode(getC1988Config().drawingType, blockName);

    BauteilStammdatensatz* record = nullptr;
    if (recognitionXDataTexts(data.get(), texts)) {
      // A key beginning with Standard, in upper or lower case, is looked up as 1988.
      if (texts[1].size() >= 8 &&
          recognitionEqualsNoCase(std::string_view(texts[1]).substr(0, 8), "Standard"))
        texts[1] = "1988";
      record = findRecord(texts[1], texts[2]);
    }
    if (!record) record = findByBlockName(blockName);
    if (!record || !recognitionHasFactoryEntry(record->typeCode)) return nullptr;
    // Moving data hands the chain over, so data, kindItem and nameItem must not be used below;
    // kind and blockName are copies.
    std::unique_ptr<mvkNetBauteil> component =
        createBauteil(record->typeCode, texts[0], texts[1], texts[2], handle,
                      std::make_unique<RESBUFCLASS>(std::move(data)));
    if (!component || component->getConnectionCount() == 0) return nullptr;
    component->initType();
    component->applyStammdaten(record);
    recognitionReadRecords(*component);
    // The records on the entity may name another master-data record than the block does.
    BauteilStammdatensatz* own = findRecord(component->getSystemKey(), component->articleName);
    if (own && own != record) {
      // Other master data is applied before a second reading, so that the entity's records are
      // again read last.
      record = own;
      component->applyStammdaten(record);
      recognitionReadRecords(*component);
    }
    component->stammdaten = record;
    std::snprintf(component->stammdatenCode, sizeof component->stammdatenCode, "%.4s", record->code.c_str());
    return component;
  }

  if (kind == "LINE" || kind == "POLYLINE" || kind == "LWPOLYLINE") {
    if (!createRohr) return nullptr;
    // The result is not needed: a line without extended data still goes to createRohr, with empty
    // texts.
    recognitionXDataTexts(data.get(), texts);
    std::unique_ptr<mvkNetBauteil> pipe =
        createRohr(texts[0], texts[1], texts[2], handle, std::make_unique<RESBUFCLASS>(std::move(data)));
    if (!pipe || pipe->getConnectionCount() < 2) return nullptr;
    // Pipes whose ends lie closer together than one drawing unit are dropped.
    if (pipe->getConnectionPoint0().distanceTo(pipe->getConnectionPoint1()) <
        getDrawingUnit(false, kVarsDrawing))
      return nullptr;
    pipe->initType();
    pipe->applyStammdaten(nullptr);
    recognitionReadRecords(*pipe);
    pipe->getPipeTable(true);
    return pipe;
  }
  return nullptr;
}

mvkNetFactory* getNetFactory() {
  static mvkNetFactory factory;
  return &factory;
}

// A factory without a store falls back to the global one, but its createRohr is used even when
// empty, and lines then give null. The global creation function serves only when no factory is
// passed.
std::unique_ptr<mvkNetComponent> recognizeDrawingBlock(mvkNetFactory* factory, const std::string& handle) {
  BauteilStammdatenManager* store =
      factory && factory->store ? factory->store : getBauteilStammdatenManager();
  if (!store) return nullptr;
  return store->recognizeDrawingBlock(handle, factory ? factory->createRohr : getRohrCreateFunction());
}

// The records of the drawn gas pipes that the gas network capture reads: the component record with
// the planned length and a link, the section record with dimension, bends and material.
#include "DrawingFiles.h"
#include "GasScheme.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/ResBuf.h"

#include <vector>

using namespace SchemaData;

namespace {

// Builds the items in a fixed order. The length item exists only when metres is given, and the
// 1005 item is the one LinkGasComponent later looks for to set the link.
std::vector<cad::ResItem> gasComponentRecord(const std::string& handle, const double* metres) {
  std::vector<cad::ResItem> items{{1001, std::string("MVK_GAS_BT")},
                                  {1071, int32_t{3}},
                                  {1071, int32_t{0}},
                                  {1071, int32_t{-1}},
                                  {1000, std::string()},
                                  {1000, std::string()},
                                  {1070, int16_t{0}},
                                  {1005, handle}};
  if (metres) items.push_back({1040, *metres});
  items.push_back({1000, std::string()});
  return items;
}

void storeGasRecord(cad::Entity& entity, const std::vector<cad::ResItem>& items) {
  const cad::ResBufPtr chain = cad::chainFromItems(items);
  entity.setXData(chain.get());
}

}  // namespace

// Extended data can only be attached under a registered application name, so this has to run
// before any record is written. The names must match the 1001 items of the two record kinds.
void RegisterGasRecordApps() {
  for (const char* app : {"MVK_GAS_BT", "MVK_GAS_TS"}) addRegApp(app);
}

// Lengths that are zero, negative or not a number write nothing. The record is built anew with an
// empty link, so write the length before calling LinkGasComponent, which keeps it.
void WriteGasPipeRecord(double length, cad::ObjectId line) {
  if (!(length > 0)) return;
  cad::ObjectPointer<cad::Entity> entity(line, cad::OpenMode::kForWrite);
  if (!entity) return;
  storeGasRecord(*entity.get(), gasComponentRecord(std::string(), &length));
}

void LinkGasComponent(cad::ObjectId entityId, cad::ObjectId other) {
  cad::ObjectPointer<cad::Entity> entity(entityId, cad::OpenMode::kForWrite);
  if (!entity) return;
  const std::string handle = other.isNull() ? std::string() : other.handle().text();
  // An existing record is edited rather than rebuilt so that its length survives. Only an entity
  // without one gets a new record, which then has no length. A null partner stores an empty
  // handle.
  std::vector<cad::ResItem> items = cad::itemsFromChain(entity->xData("MVK_GAS_BT").get());
  if (items.empty()) {
    items = gasComponentRecord(handle, nullptr);
  } else {
    for (cad::ResItem& item : items)
      if (item.restype == 1005) {
        item.value = handle;
        break;
      }
  }
  storeGasRecord(*entity.get(), items);
}

// Writes nothing when the section has no bends, no dimension and no material of its own. A stored
// material of -1 stands for the default.
void WriteGasSectionRecords(const tSection& section) {
  const bool ownMaterial = section.UseDefaultMat == 0 && section.MatInd >= 0;
  if (!(section.AddBend90Count > 0 || section.Dim[0] > 0 || ownMaterial)) return;
  const std::vector<cad::ResItem> items{{1001, std::string("MVK_GAS_TS")},
                                        {1071, int32_t{3}},
                                        {1071, int32_t{0}},
                                        {1071, int32_t{-1}},
                                        {1071, int32_t{section.Dim[0]}},
                                        {1071, int32_t{section.AddBend90Count}},
                                        {1071, int32_t{0}},
                                        {1071, int32_t{section.UseDefaultMat == 0 ? section.MatInd : -1}}};
  for (cad::ObjectId id : section.Values) {
    cad::ObjectPointer<cad::Entity> entity(id, cad::OpenMode::kForWrite);
    if (entity) storeGasRecord(*entity.get(), items);
  }
}

std::string GasMeterFileName(const tGasMeterData& record, bool vertical) {
  std::string name = record.MeterKind == 0 ? "EINROHR" : record.MeterKind == 1 ? "ZWEIROHR" : "";
  // An upright meter takes this suffix whatever its Form. Kind 1, form 1, safety device 2 and an
  // outlet cock give ZWEIROHR_DG_GS_2V.dwg, or ZWEIROHR_ECK_GS_2V_VERT.dwg when vertical.
  if (record.Form == 0 || vertical)
    name += "_ECK";
  else if (record.Form == 1)
    name += "_DG";
  if (record.SafetyDevice == 1)
    name += "_TAE";
  else if (record.SafetyDevice == 2)
    name += "_GS";
  if (record.OutletCock != 0) name += "_2V";
  if (vertical) name += "_VERT";
  return name + ".dwg";
}

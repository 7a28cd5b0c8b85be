/*
 * Provides selection sets, entity names, point creation and message output on top of the cad
 * database. Selection sets live in five shared slots; a set's name holds only its slot index, so
 * callers must free a set before its slot can be reused. Entity names carry the object's handle
 * split over two 32-bit words and are turned back into object ids through the working database.
 * Command strings are not run but collected, and printed text goes to the same document manager
 * object.
 */
#include "EditorSubstitutes.h"

#include "Format.h"
#include "Selection.h"
#include "cad/Entities.h"
#include "cad/Status.h"
#include "sketchport/Sketchport.h"

#include <array>
#include <cstdarg>

namespace schemecad {

namespace {
// Occupancy is kept apart from the contents, so a slot can be taken while its id list is still
// empty.
struct SelectionSlot {
  std::vector<cad::ObjectId> ids;
  bool free = true;
};
std::array<SelectionSlot, 5>& SelectionSlots() {
  static std::array<SelectionSlot, 5> slots;
  return slots;
}
}  // namespace

int selectEntitiesFiltered(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                           const cad::ResBuf* filter, std::vector<cad::ObjectId>& ids) {
  return selectEntitiesFilteredBy(FilterLayerMatch::kExact, mode, first, second, filter, ids);
}

// The -1 in the second word marks the name as a selection set; selectionSetSlot rejects names
// without it.
void makeSelectionSetName(int slot, ads_name& name) {
  name.word[0] = slot;
  name.word[1] = -1;
}

// Checks only the mark and the range, not whether the slot is occupied. A null name gives -1.
int selectionSetSlot(const ads_name* name) {
  if (!name || name->word[1] != -1) return -1;
  const int slot = name->word[0];
  return slot >= 0 && slot < static_cast<int>(SelectionSlots().size()) ? slot : -1;
}

// Returns the lowest free slot without reserving it; the caller has to clear the free flag itself.
// -1 means all five are taken.
int findFreeSelectionSlot() {
  for (size_t i = 0; i < SelectionSlots().size(); ++i)
    if (SelectionSlots()[i].free) return static_cast<int>(i);
  return -1;
}

void setSelectionSlotFree(int slot) {
  if (slot < 0 || slot >= static_cast<int>(SelectionSlots().size())) return;
  SelectionSlots()[slot].free = true;
}

// Names handed out earlier still decode to their slot afterwards, but find it empty and free.
void resetSelectionSets() {
  for (SelectionSlot& slot : SelectionSlots()) slot = SelectionSlot();
}

int selectEntities(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                   const cad::ResBuf* filter, ads_name& out) {
  const int slot = findFreeSelectionSlot();
  if (slot < 0) return cad::RTERROR;
  SelectionSlot& s = SelectionSlots()[slot];
  // The slot is marked as taken only after the selection succeeded. On failure partial results are
  // cleared, the slot stays free and the caller's name is not written.
  if (schemecad::selectEntitiesFiltered(mode, first, second, filter, s.ids) != cad::RTNORM) {
    s.ids.clear();
    return cad::RTERROR;
  }
  makeSelectionSetName(slot, out);
  s.free = false;
  return cad::RTNORM;
}

// Without a set a new one is started and its name written to out; with a set the entity is
// appended to that one and out is left untouched.
int addToSelectionSet(const ads_name* entity, const ads_name* set, ads_name& out) {
  if (!entity) return cad::RTERROR;
  int slot;
  if (!set) {
    slot = findFreeSelectionSlot();
    if (slot < 0) return cad::RTERROR;
    makeSelectionSetName(slot, out);
    SelectionSlots()[slot].free = false;
  } else {
    slot = selectionSetSlot(set);
    if (slot < 0) return cad::RTERROR;
  }
  cad::ObjectId id;
  acdbGetObjectId(id, *entity);
  SelectionSlots()[slot].ids.push_back(id);
  return cad::RTNORM;
}

int freeSelectionSet(const ads_name& set) {
  const int slot = selectionSetSlot(&set);
  // Freeing the same set a second time is reported as an error.
  if (slot < 0 || SelectionSlots()[slot].free) return cad::RTERROR;
  SelectionSlots()[slot].ids.clear();
  setSelectionSlotFree(slot);
  return cad::RTNORM;
}

int getSelectionSetLength(const ads_name& set, int32_t& length) {
  const int slot = selectionSetSlot(&set);
  if (slot < 0) return cad::RTERROR;
  length = static_cast<int32_t>(SelectionSlots()[slot].ids.size());
  // An empty set counts as an error, although length has already been set to 0.
  return length >= 1 ? cad::RTNORM : cad::RTERROR;
}

int getSelectionSetName(const ads_name& set, int32_t index, ads_name& entity) {
  const int slot = selectionSetSlot(&set);
  if (slot < 0) return cad::RTERROR;
  const auto& ids = SelectionSlots()[slot].ids;
  // The index is zero-based: a set of 3 accepts 0 to 2.
  if (index < 0 || index >= static_cast<int32_t>(ids.size())) return cad::RTERROR;
  return acdbGetAdsName(entity, ids[index]) == cad::eOk ? cad::RTNORM : cad::RTERROR;
}

int acdbGetAdsName(ads_name& name, cad::ObjectId id) {
  cad::ObjectPointer<cad::DbObject> object(id, cad::OpenMode::kForRead, true);
  if (!object) return cad::eNullObjectId;
  const uint64_t handle = object->handle().value;
  // The low half of the handle goes into the first word, the high half into the second. Handle
  // 0x10000002A becomes 0x2A and 1.
  name.word[0] = static_cast<int32_t>(handle & 0xFFFFFFFFu);
  name.word[1] = static_cast<int32_t>(handle >> 32);
  return cad::eOk;
}

int acdbGetObjectId(cad::ObjectId& id, const ads_name& name) {
  // Cleared first, so the caller holds a null id when there is no working database.
  id = cad::ObjectId();
  cad::Database* db = cad::workingDatabase();
  if (!db) return cad::eNotInDatabase;
  // Each word is made unsigned before widening; otherwise a low word with its top bit set would be
  // sign-extended and overwrite the high half.
  const uint64_t handle = static_cast<uint32_t>(name.word[0]) |
                          (static_cast<uint64_t>(static_cast<uint32_t>(name.word[1])) << 32);
  return db->getObjectId(id, cad::Handle(handle));
}

// Expects a list that starts with type 0 "POINT" and contains a layer (8) and a position (10). If
// one is repeated the first counts, and other groups are ignored.
int entMakePoint(const cad::ResBuf* definition) {
  if (!definition || definition->restype != 0 || definition->asText() != "POINT") return cad::RTERROR;
  const cad::ResBuf* layer = nullptr;
  const cad::ResBuf* position = nullptr;
  const cad::ResBuf* xdata = nullptr;
  for (const cad::ResBuf* rb = definition->next(); rb; rb = rb->next()) {
    if (rb->restype == 1001 && !xdata) xdata = rb;
    // Once 1001 has been met, later groups belong to the extended data, so an 8 or 10 there is not
    // taken for layer or position.
    if (xdata) continue;  // the extended data runs to the end
    if (rb->restype == 8 && !layer) layer = rb;
    if (rb->restype == 10 && !position) position = rb;
  }
  if (!layer || !position) return cad::RTERROR;
  auto point = std::make_unique<cad::Point>(position->asPoint());
  point->setLayer(mvkLayerUtil::getLayerId(layer->asText(), 7));
  // Attached before insertion, so a point whose extended data is refused is discarded and never
  // reaches the drawing.
  if (xdata && point->setXData(xdata) != cad::eOk) return cad::RTERROR;
  std::unique_ptr<cad::Entity> entity = std::move(point);
  return ObjektEinfuegen(entity, 0).isNull() ? cad::RTERROR : cad::RTNORM;
}

// The text is only recorded in dropped_ and nothing is executed, yet the caller gets 0.
int CDocumentManagerSubstitute::sendStringToExecute(void*, const std::string& text) {
  dropped_.push_back(text);
  return 0;
}

CDocumentManagerSubstitute& acDocManager() {
  static CDocumentManagerSubstitute manager;
  return manager;
}

void acutPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  acDocManager().print(toolshelf::FormatV(format, args));
  va_end(args);
}

}  // namespace schemecad

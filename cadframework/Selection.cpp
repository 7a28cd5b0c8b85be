#include "Selection.h"
#include "os/AsciiCase.h"

#include "EditorStubs.h"
#include "EntityUtil.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/WcMatch.h"
#include "os/CodePage.h"
#include "sketchport/Sketchport.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

using namespace cad;

namespace {

struct FilterItem {
  enum Kind { kSkip, kOpenOr, kOpenAnd, kCloseAnd, kCloseOr, kType, kLayer, kBlock, kAny } kind = kSkip;
  std::string text;
  std::unordered_map<const ObjectSlot*, bool> layerMatches;  // per layer, within one selection
};

std::vector<FilterItem> Compile(const ResBuf* filter) {
  std::vector<FilterItem> items;
  for (const ResBuf* rb = filter; rb; rb = rb->next()) {
    FilterItem item;
    const std::string& t = rb->asText();
    switch (rb->restype) {
      case -4:
        item.kind = t == "<OR"    ? FilterItem::kOpenOr
                    : t == "<AND" ? FilterItem::kOpenAnd
                    : t == "AND>" ? FilterItem::kCloseAnd
                    : t == "OR>"  ? FilterItem::kCloseOr
                                  : FilterItem::kSkip;
        break;
      case 0:
        item.kind = FilterItem::kType;
        break;
      case 8:
        item.kind = FilterItem::kLayer;
        break;
      case 2:
        item.kind = FilterItem::kBlock;
        break;
      case 10:
        item.kind = FilterItem::kAny;
        break;
      default:
        break;
    }
    item.text = t;
    items.push_back(std::move(item));
  }
  return items;
}

bool IsOpening(const FilterItem& i) {
  return i.kind == FilterItem::kOpenOr || i.kind == FilterItem::kOpenAnd;
}
bool IsClosing(const FilterItem& i) {
  return i.kind == FilterItem::kCloseOr || i.kind == FilterItem::kCloseAnd;
}

// The index after the closing marker of the group whose items start at from (nested groups skipped).
size_t SkipGroup(const std::vector<FilterItem>& items, size_t from) {
  int depth = 0;
  for (size_t i = from; i < items.size(); ++i) {
    if (IsOpening(items[i])) ++depth;
    if (IsClosing(items[i]) && depth-- == 0) return i + 1;
  }
  return items.size();
}

// A group decided by one of its items (an AND by a failure, an OR by a success) is skipped to its
// end and its result counts as one item of the enclosing group; the outermost level is an AND.
bool Accepts(std::vector<FilterItem>& items, Entity& entity, FilterLayerMatch match) {
  enum Mode { kAnd, kOr };
  std::vector<Mode> stack{kAnd};
  bool haveBlockName = false;
  std::string blockName;
  size_t i = 0;
  while (i < items.size()) {
    FilterItem& item = items[i++];
    bool result;
    switch (item.kind) {
      case FilterItem::kOpenOr:
        stack.push_back(kOr);
        continue;
      case FilterItem::kOpenAnd:
        stack.push_back(kAnd);
        continue;
      case FilterItem::kCloseAnd:
      case FilterItem::kCloseOr:
        if (stack.size() == 1) continue;  // a closing marker without its group is passed over
        stack.pop_back();
        result = item.kind == FilterItem::kCloseAnd;
        break;
      case FilterItem::kType:
        result = item.text == entity.dxfName();
        break;
      case FilterItem::kLayer: {
        const ObjectSlot* layer = entity.layerId().slot();
        auto it = item.layerMatches.find(layer);
        if (it == item.layerMatches.end())
          it = item.layerMatches
                   .emplace(layer, match == FilterLayerMatch::kExact
                                       ? entity.layer() == item.text
                                       : wcMatchNoCase(entity.layer(), item.text))
                   .first;
        result = it->second;
        break;
      }
      case FilterItem::kBlock: {
        auto* ref = dynamic_cast<BlockReference*>(&entity);
        if (ref && !haveBlockName) blockName = getBlockname(ref), haveBlockName = true;
        result = ref && blockName == item.text;
        break;
      }
      case FilterItem::kAny:
        result = true;
        break;
      default:
        continue;
    }
    // The result decides the current group or not; a decided inner group passes its result outwards.
    while (true) {
      Mode top = stack.back();
      bool decided = top == kAnd ? !result : result;
      if (!decided) break;
      if (stack.size() == 1) return false;  // an outermost failure rejects the entity
      i = SkipGroup(items, i);
      stack.pop_back();
    }
  }
  return true;
}

}  // namespace

bool wcMatchNoCase(const std::string& text, const std::string& pattern) {
  return wcMatch(os::ToUpperUtf8(text), os::ToUpperUtf8(pattern)) == RTNORM;
}

int keepEntitiesInBox(std::vector<ObjectId>& ids, const mvkBasePoint3d& first, const mvkBasePoint3d& second) {
  for (size_t n = ids.size(); n-- > 0;) {
    Entity* entity = nullptr;
    if (openObject(entity, ids[n], OpenMode::kForRead) != eOk) continue;  // stays
    auto* ref = dynamic_cast<BlockReference*>(entity);
    bool keep = false;
    if (ref) {
      Point3d p = ref->position();
      keep = IsPointInRect2d({p.x, p.y, p.z}, first, second);
    }
    entity->close();
    if (!keep) ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(n));
  }
  return static_cast<int>(ids.size());
}

int selectEntitiesFiltered(const std::string& mode, const mvkBasePoint3d* first, const mvkBasePoint3d* second,
                           const ResBuf* filter, std::vector<ObjectId>& ids) {
  return selectEntitiesFilteredBy(FilterLayerMatch::kWildcardNoCase, mode, first, second, filter, ids);
}

int selectEntitiesFilteredBy(FilterLayerMatch match, const std::string& mode, const mvkBasePoint3d* first,
                             const mvkBasePoint3d* second, const ResBuf* filter, std::vector<ObjectId>& ids) {
  ids.clear();
  if (mode == "_C") {
    if (!first || !second) return RTERROR;
    int status = selectEntitiesFilteredBy(match, "_X", nullptr, nullptr, filter, ids);
    keepEntitiesInBox(ids, *first, *second);
    return status;
  }
  if (mode != "_X" && mode != "X") return RTERROR;
  Database* db = workingDatabase();
  if (!db) return RTERROR;
  ObjectPointer<BlockTableRecord> space(db->modelSpaceId(), OpenMode::kForRead);
  if (!space) return RTERROR;
  std::vector<FilterItem> items = Compile(filter);
  for (ObjectId id : space->entityIds()) {
    if (ids.size() == ids.capacity()) ids.reserve(ids.size() + 1000);
    if (!filter) {
      ids.push_back(id);
      continue;
    }
    Entity* entity = nullptr;
    if (openObject(entity, id, OpenMode::kForRead) != eOk) continue;
    if (Accepts(items, *entity, match)) ids.push_back(id);
    entity->close();
  }
  return ids.empty() ? RTERROR : RTNORM;
}

int selectEntities(const std::string& mode, const mvkBasePoint3d*, const mvkBasePoint3d*,
                   const ResBuf* filter, std::vector<ObjectId>& ids, bool clear, int) {
  if (clear) ids.clear();
  if ((mode != "_X" && mode != "X") || !clear) return RTERROR;
  return selectEntitiesFiltered(mode, nullptr, nullptr, filter, ids);
}

bool selectHandles(const std::string& mode, std::vector<std::string>& handles, const ResBuf* filter) {
  handles.clear();
  std::vector<ObjectId> ids;
  if (selectEntities(mode, nullptr, nullptr, filter, ids, true) == RTNORM)
    for (ObjectId id : ids) handles.push_back(objectIdToHandle(id));
  return !handles.empty();
}

ResBufPtr buildLayerOrFilter(const std::vector<std::string>& layers) {
  if (layers.empty()) return nullptr;
  RESBUFCLASS rb;
  rb.Add(-4, "<OR");
  for (const std::string& layer : layers) rb.Add(8, layer);
  rb.Add(-4, "OR>");
  return rb.Detach();
}

bool selectHandlesOnLayersInteractive(const std::string& mode, std::vector<std::string>& handles,
                                      const std::vector<std::string>& layers) {
  ResBufPtr filter = buildLayerOrFilter(layers);
  return selectHandles(mode, handles, filter.get());
}

bool selectModelSpaceHandles(const ResBuf* filter, std::vector<std::string>& handles) {
  handles.clear();
  std::vector<ObjectId> ids;
  if (selectEntities("_X", nullptr, nullptr, filter, ids, true) != RTNORM) return false;
  Database* db = workingDatabase();
  ObjectId modelSpace = db ? db->modelSpaceId() : ObjectId();
  for (ObjectId id : ids) {
    ObjectPointer<Entity> entity(id, OpenMode::kForRead);
    if (entity && entity->ownerId() == modelSpace) handles.push_back(objectIdToHandle(id));
  }
  return !handles.empty();
}

bool selectHandlesOnLayers(const std::vector<std::string>& layers, std::vector<std::string>& handles) {
  ResBufPtr filter = buildLayerOrFilter(layers);
  return selectModelSpaceHandles(filter.get(), handles);
}

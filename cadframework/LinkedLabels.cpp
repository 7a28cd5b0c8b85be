#include "LinkedLabels.h"

#include "EntityUtil.h"
#include "cad/Database.h"
#include "cad/Entities.h"
#include "cad/Objects.h"

#include <vector>

namespace {

// The first handle of the entity's record under the application, empty when it has none.
std::string linkedHandle(const cad::Entity& entity, const std::string& application) {
  const cad::ResBufPtr data = entity.xData(application);
  bool inRecord = false;
  for (const cad::ResBuf* item = data.get(); item; item = item->next()) {
    if (item->restype == 1001) {
      if (inRecord) break;
      inRecord = item->asText() == application;
    } else if (inRecord && item->restype == 1005) {
      return item->asText();
    }
  }
  return {};
}

}  // namespace

int fillLinkedLabels(const std::string& application, const LinkedLabelAnswer& answer) {
  cad::Database* db = cad::workingDatabase();
  if (!db || !answer) return 0;
  std::vector<cad::ObjectId> ids;
  {
    cad::ObjectPointer<cad::BlockTableRecord> space(db->modelSpaceId(), cad::OpenMode::kForRead);
    if (!space) return 0;
    ids = space->entityIds();
  }
  int written = 0;
  for (cad::ObjectId id : ids) {
    std::string linked;
    std::vector<cad::ObjectId> attributes;
    {
      cad::ObjectPointer<cad::BlockReference> label(id, cad::OpenMode::kForRead);
      if (!label) continue;
      linked = linkedHandle(*label.get(), application);
      if (linked.empty() || !isValidHandle(linked)) continue;
      attributes = label->attributeIds();
    }
    for (cad::ObjectId attributeId : attributes) {
      cad::ObjectPointer<cad::Attribute> attribute(attributeId, cad::OpenMode::kForWrite);
      std::string text;
      if (!attribute || !answer(linked, attribute->tag(), text)) continue;
      attribute->setTextString(text);
      ++written;
    }
  }
  return written;
}

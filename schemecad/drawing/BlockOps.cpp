/*
 * Loads and inserts block files, writes extended data onto an entity from tree text, and erases
 * and brings back attribute definitions. For extended data the tree reader feeds XDataTextLeaves,
 * XDataItemOf turns a collected leaf into at most one typed item, and the items go to the entity
 * as one chain. The last two functions pair up through the caller's id list:
 * hideAttributeDefinitions fills it, and restoreErasedEntities needs it to undo the erasing.
 */
#include "BlockOps.h"

#include "DataTree.h"
#include "DrawingFiles.h"
#include "MvkSubStr.h"
#include "cad/Entities.h"
#include "cad/Objects.h"
#include "cad/ResBuf.h"
#include "sketchport/Sketchport.h"

#include <cstdlib>
#include <string_view>

namespace schemecad {

namespace {
// The leaves of the outermost node, in order, with their values split into fields.
class XDataTextLeaves : public CTreeTextEvents {
 public:
  struct LeafFields {
    std::string name;
    std::vector<std::string> fields;
  };
  std::vector<LeafFields> leaves;

  void NodeBegins(std::string_view) override { ++depth_; }
  void NodeEnds() override { --depth_; }
  void Leaf(std::string_view name, std::string_view rawValue) override {
    // Depth 1 is inside the outermost node; leaves outside it or in nested nodes are dropped.
    if (depth_ != 1) return;
    LeafFields leaf{std::string(name), {}};
    std::string raw(rawValue);
    CMvkSubStr reader;
    if (reader.GetInit(raw.c_str(), ':')) {
      std::string field;
      bool more = true;
      while (more) {
        more = reader.Get(field);
        leaf.fields.push_back(field);
        // The test follows the push, so up to four fields are kept, while XDataItemOf reads at
        // most the first three.
        if (leaf.fields.size() > 3) break;  // no item takes more than three values
      }
    }
    leaves.push_back(std::move(leaf));
  }

 private:
  int depth_ = 0;
};

int XDataHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A missing field counts as 0, so a 1011 leaf with the fields 1 and 2 gives the point (1, 2, 0).
double XDataReal(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? std::strtod(fields[i].c_str(), nullptr) : 0.0;
}

// The item of one leaf; false when its code adds nothing.
bool XDataItemOf(const XDataTextLeaves::LeafFields& leaf, cad::ResItem& item) {
  char* end = nullptr;
  const long code = std::strtol(leaf.name.c_str(), &end, 10);
  // The whole name has to be a number: "1000x" is refused. The empty name needs its own test,
  // because strtol stops at its terminator as well.
  if (leaf.name.empty() || *end != '\0') return false;
  const std::string first = leaf.fields.empty() ? std::string() : leaf.fields[0];
  item.restype = static_cast<int>(code);
  switch (code) {
    case 1000:
    case 1001:
    case 1002:
    case 1005:
      item.value = first;
      return true;
    // The fields "3" and "0A1B2" give the bytes 10 and 27: the lone last 2 has no partner. A
    // character that is no hex digit ends the run and keeps the bytes before it.
    case 1004: {
      // The bytes the digits hold, at most the count given; an odd last digit is dropped.
      const long count = std::strtol(first.c_str(), nullptr, 10);
      const std::string digits = leaf.fields.size() > 1 ? leaf.fields[1] : std::string();
      cad::Bytes bytes;
      for (size_t i = 0; i + 1 < digits.size() && static_cast<long>(bytes.size()) < count; i += 2) {
        const int high = XDataHexDigit(digits[i]), low = XDataHexDigit(digits[i + 1]);
        if (high < 0 || low < 0) break;
        bytes.push_back(static_cast<uint8_t>(high * 16 + low));
      }
      item.value = std::move(bytes);
      return true;
    }
    case 1011:
      item.value =
          cad::Point3d(XDataReal(leaf.fields, 0), XDataReal(leaf.fields, 1), XDataReal(leaf.fields, 2));
      return true;
    case 1040:
      item.value = XDataReal(leaf.fields, 0);
      return true;
    case 1070:
      item.value = static_cast<int16_t>(std::strtol(first.c_str(), nullptr, 10));
      return true;
    case 1071:
    case -3:
      item.value = static_cast<int32_t>(std::strtol(first.c_str(), nullptr, 10));
      return true;
    default:
      return false;
  }
}
}  // namespace

cad::ObjectId loadBlockDefinition(const std::string& path, const std::string& blockName) {
  // Stays null unless the global function called next fills it.
  cad::ObjectId id;
  ::loadBlockDefinition(id, path, blockName);
  return id;
}

cad::ObjectId insertBlockInSpace(const std::string& path, const std::string& layer,
                                 const mvkBasePoint3d& position, double rotation, const mvkBasePoint3d& scale,
                                 bool paperSpace) {
  cad::ObjectId id;
  insertBlockFromFile(id, path, mvkLayerUtil::getLayerId(layer, 7), position, rotation, scale, {0, 0, 1},
                      paperSpace ? "*Paper_Space" : "*Model_Space", nullptr);
  return id;
}

// The text is parsed before the entity is opened, so text the reader rejects leaves the entity
// untouched. Leaves with an unknown code are skipped without failing the call.
bool setXDataFromText(cad::ObjectId entity, const std::string& text) {
  if (text.empty()) return false;
  XDataTextLeaves leaves;
  try {
    const char* pos = text.c_str();
    ReadTreeText(pos, ':', leaves);
  } catch (const CExcRead&) {
    return false;
  }
  std::vector<cad::ResItem> items;
  for (const auto& leaf : leaves.leaves) {
    cad::ResItem item;
    if (XDataItemOf(leaf, item)) items.push_back(std::move(item));
  }
  cad::ResBufPtr chain = cad::chainFromItems(items);
  cad::ObjectPointer<cad::Entity> object(entity, cad::OpenMode::kForWrite);
  return object && object->setXData(chain.get()) == cad::eOk;
}

// Appends to ids without clearing it, so one list can collect the definitions of several blocks.
void hideAttributeDefinitions(cad::ObjectId blockId, std::vector<cad::ObjectId>& ids) {
  cad::ObjectPointer<cad::BlockTableRecord> block(blockId, cad::OpenMode::kForRead);
  if (!block) return;
  for (cad::ObjectId id : block->entityIds()) {
    cad::ObjectPointer<cad::AttributeDefinition> definition(id, cad::OpenMode::kForRead);
    if (!definition) continue;
    if (definition->upgradeOpen() == cad::eOk) definition->erase();
    ids.push_back(id);
  }
}

int restoreErasedEntities(const std::vector<cad::ObjectId>& ids) {
  for (cad::ObjectId id : ids) {
    // The third argument lets the pointer open objects that are erased, which these are;
    // erase(false) then brings them back.
    cad::ObjectPointer<cad::DbObject> object(id, cad::OpenMode::kForWrite, true);
    if (object) object->erase(false);
  }
  return static_cast<int>(ids.size());
}

}  // namespace schemecad

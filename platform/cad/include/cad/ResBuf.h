#pragma once

#include "cad/Api.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"
#include "cad/Status.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cad {

using Bytes = std::vector<uint8_t>;

// One typed value of a group code: none, 16/32/64-bit integer, real, text, point, bytes or object id.
using Value =
    std::variant<std::monostate, int16_t, int32_t, int64_t, double, std::string, Point3d, Bytes, ObjectId>;

// The kind of value a DXF group code (or a result type such as RTSHORT) carries.
enum class ValueKind { kNone, kInt16, kInt32, kInt64, kReal, kText, kPoint, kBytes, kObjectId, kHandleText };
CAD_API ValueKind valueKindOf(int groupCode);

// One item: group code (or result type) and value.
struct CAD_API ResItem {
  int restype = 0;
  Value value;
  bool operator==(const ResItem&) const = default;
};

// The platform's chain of typed items. Each node owns the rest of the chain.
struct CAD_API ResBuf {
  ResBuf() = default;
  ResBuf(int type, Value v) : restype(type), value(std::move(v)) {}
  ~ResBuf();  // releases the chain without recursion
  ResBuf(const ResBuf&) = delete;
  ResBuf& operator=(const ResBuf&) = delete;

  int restype = 0;
  Value value;
  std::unique_ptr<ResBuf> rbnext;

  ResBuf* next() const { return rbnext.get(); }
  // Typed reads; a default when the value holds another kind.
  int64_t asInt() const;
  double asReal() const;
  const std::string& asText() const;
  Point3d asPoint() const;
  const Bytes& asBytes() const;
  ObjectId asObjectId() const;
};
using ResBufPtr = std::unique_ptr<ResBuf>;

CAD_API ResBufPtr newRb(int type);
CAD_API void relRb(ResBufPtr& chain);
CAD_API ResBufPtr copyChain(const ResBuf* chain);
CAD_API ResBufPtr chainFromItems(const std::vector<ResItem>& items);
CAD_API std::vector<ResItem> itemsFromChain(const ResBuf* chain);
CAD_API size_t chainLength(const ResBuf* chain);
CAD_API ResBuf* lastOf(ResBuf* chain);

// A value of the kind that a group code expects: an integer item with a real, a text with a number and
// the like give false.
CAD_API bool valueFitsCode(int groupCode, const Value& value);

}  // namespace cad

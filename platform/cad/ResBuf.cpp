#include "cad/ResBuf.h"

namespace cad {

ValueKind valueKindOf(int c) {
  switch (c) {
    case RTSHORT:
      return ValueKind::kInt16;
    case RTLONG:
      return ValueKind::kInt32;
    case RTREAL:
    case RTANG:
    case RTORINT:
      return ValueKind::kReal;
    case RTSTR:
      return ValueKind::kText;
    case RTPOINT:
    case RT3DPOINT:
      return ValueKind::kPoint;
    case RTENAME:
    case RTPICKS:
      return ValueKind::kObjectId;
    default:
      break;
  }
  if (c == -1 || c == -2) return ValueKind::kObjectId;
  if (c == -3) return ValueKind::kNone;
  if (c == -4) return ValueKind::kText;
  if (c == 5 || c == 105) return ValueKind::kHandleText;
  if (c >= 0 && c <= 9) return ValueKind::kText;
  if (c >= 10 && c <= 18) return ValueKind::kPoint;
  if (c >= 19 && c <= 59) return ValueKind::kReal;
  if (c >= 60 && c <= 79) return ValueKind::kInt16;
  if (c >= 90 && c <= 99) return ValueKind::kInt32;
  if (c == 100 || c == 101 || c == 102) return ValueKind::kText;
  if (c >= 110 && c <= 112) return ValueKind::kPoint;
  if (c >= 113 && c <= 149) return ValueKind::kReal;
  if (c >= 160 && c <= 169) return ValueKind::kInt64;
  if (c >= 170 && c <= 179) return ValueKind::kInt16;
  if (c == 210) return ValueKind::kPoint;
  if (c >= 211 && c <= 239) return ValueKind::kReal;
  if (c >= 270 && c <= 299) return ValueKind::kInt16;
  if (c >= 300 && c <= 309) return ValueKind::kText;
  if (c >= 310 && c <= 319) return ValueKind::kBytes;
  if (c >= 320 && c <= 369) return ValueKind::kObjectId;
  if (c >= 370 && c <= 389) return ValueKind::kInt16;
  if (c >= 390 && c <= 399) return ValueKind::kObjectId;
  if (c >= 400 && c <= 409) return ValueKind::kInt16;
  if (c >= 410 && c <= 419) return ValueKind::kText;
  if (c >= 420 && c <= 429) return ValueKind::kInt32;
  if (c >= 430 && c <= 439) return ValueKind::kText;
  if (c >= 440 && c <= 459) return ValueKind::kInt32;
  if (c >= 460 && c <= 469) return ValueKind::kReal;
  if (c >= 470 && c <= 479) return ValueKind::kText;
  if (c >= 480 && c <= 481) return ValueKind::kObjectId;
  if (c == 999) return ValueKind::kText;
  if (c == 1004) return ValueKind::kBytes;
  if (c == 1005) return ValueKind::kHandleText;
  if (c >= 1000 && c <= 1009) return ValueKind::kText;
  if (c >= 1010 && c <= 1013) return ValueKind::kPoint;
  if (c >= 1014 && c <= 1059) return ValueKind::kReal;
  if (c >= 1060 && c <= 1070) return ValueKind::kInt16;
  if (c == 1071) return ValueKind::kInt32;
  return ValueKind::kNone;
}

bool valueFitsCode(int code, const Value& v) {
  switch (valueKindOf(code)) {
    case ValueKind::kNone:
      return std::holds_alternative<std::monostate>(v);
    case ValueKind::kInt16:
      return std::holds_alternative<int16_t>(v);
    case ValueKind::kInt32:
      return std::holds_alternative<int32_t>(v);
    case ValueKind::kInt64:
      return std::holds_alternative<int64_t>(v);
    case ValueKind::kReal:
      return std::holds_alternative<double>(v);
    case ValueKind::kText:
    case ValueKind::kHandleText:
      return std::holds_alternative<std::string>(v);
    case ValueKind::kPoint:
      return std::holds_alternative<Point3d>(v);
    case ValueKind::kBytes:
      return std::holds_alternative<Bytes>(v);
    case ValueKind::kObjectId:
      return std::holds_alternative<ObjectId>(v);
  }
  return false;
}

ResBuf::~ResBuf() {
  std::unique_ptr<ResBuf> rest = std::move(rbnext);
  while (rest) rest = std::move(rest->rbnext);
}

int64_t ResBuf::asInt() const {
  if (auto p = std::get_if<int16_t>(&value)) return *p;
  if (auto p = std::get_if<int32_t>(&value)) return *p;
  if (auto p = std::get_if<int64_t>(&value)) return *p;
  return 0;
}

double ResBuf::asReal() const {
  if (auto p = std::get_if<double>(&value)) return *p;
  return 0;
}

const std::string& ResBuf::asText() const {
  static const std::string empty;
  if (auto p = std::get_if<std::string>(&value)) return *p;
  return empty;
}

Point3d ResBuf::asPoint() const {
  if (auto p = std::get_if<Point3d>(&value)) return *p;
  return {};
}

const Bytes& ResBuf::asBytes() const {
  static const Bytes empty;
  if (auto p = std::get_if<Bytes>(&value)) return *p;
  return empty;
}

ObjectId ResBuf::asObjectId() const {
  if (auto p = std::get_if<ObjectId>(&value)) return *p;
  return {};
}

ResBufPtr newRb(int type) {
  return std::make_unique<ResBuf>(type, Value{});
}

void relRb(ResBufPtr& chain) {
  chain.reset();
}

ResBuf* lastOf(ResBuf* chain) {
  while (chain && chain->rbnext) chain = chain->rbnext.get();
  return chain;
}

size_t chainLength(const ResBuf* chain) {
  size_t n = 0;
  for (; chain; chain = chain->next()) ++n;
  return n;
}

ResBufPtr chainFromItems(const std::vector<ResItem>& items) {
  ResBufPtr head;
  ResBuf* tail = nullptr;
  for (const ResItem& item : items) {
    auto node = std::make_unique<ResBuf>(item.restype, item.value);
    ResBuf* raw = node.get();
    if (tail)
      tail->rbnext = std::move(node);
    else
      head = std::move(node);
    tail = raw;
  }
  return head;
}

std::vector<ResItem> itemsFromChain(const ResBuf* chain) {
  std::vector<ResItem> items;
  for (; chain; chain = chain->next()) items.push_back({chain->restype, chain->value});
  return items;
}

ResBufPtr copyChain(const ResBuf* chain) {
  return chainFromItems(itemsFromChain(chain));
}

}  // namespace cad

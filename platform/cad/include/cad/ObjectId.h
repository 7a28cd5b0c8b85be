#pragma once

#include "cad/Api.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace cad {

class Database;
class DbObject;
struct ObjectSlot;

// A persistent object's handle: unique within its database, kept across save and load.
struct CAD_API Handle {
  uint64_t value = 0;
  constexpr Handle() = default;
  constexpr explicit Handle(uint64_t v) : value(v) {}
  bool isNull() const { return value == 0; }
  // Upper-case hexadecimal without prefix; the null handle is "0".
  std::string text() const;
  // Hexadecimal text of 1 to 16 digits (either case); false for anything else.
  static bool parse(std::string_view text, Handle& out);
  auto operator<=>(const Handle&) const = default;
};

// Identifies one object of a database for the life of that database; survives erasing.
class CAD_API ObjectId {
 public:
  constexpr ObjectId() = default;
  explicit ObjectId(ObjectSlot* slot) : slot_(slot) {}
  static const ObjectId kNull;

  bool isNull() const { return slot_ == nullptr; }
  // Names an object that exists and is not erased.
  bool isValid() const;
  bool isErased() const;
  Handle handle() const;
  Database* database() const;
  ObjectSlot* slot() const { return slot_; }
  auto operator<=>(const ObjectId&) const = default;

 private:
  ObjectSlot* slot_ = nullptr;
};

}  // namespace cad

#pragma once
// Pipe types of connection points and the record of one connection point of a symbol block.

#include "CArrayEx.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

namespace ConnTypes {

// Bit flags; 1024 marks a type taken from an attribute's text (a through connection).
enum EPipeType : int {
  kNone = 0,
  kSupply = 1,
  kReturn = 2,
  kSupplyOrReturn = 3,
  kRing = 4,
  kCold = 8,
  kHot = 16,
  kCirculation = 32,
  kMixed = 64,
  kAnyWater = 127,
  kWaste = 128,
  kRain = 256,
  kSpecial = 512,
  kThrough = 1024,
  kPressure = 2048,
  kVentilation = 4096,
  kGas = 8192,
};

struct tAttrData {
  int Type = 0;
  cad::ObjectId Attribute;
  cad::Point3d Point;
  int Box = 0;
};

// The two records name the same attribute; type, point and box flag are not compared.
inline bool IsSameAttrObject(const tAttrData& a, const tAttrData& b) {
  return a.Attribute == b.Attribute;
}
// The lists' default comparison: 0 for the same attribute.
inline int CompareArrayElements(const tAttrData& element, const tAttrData& item) {
  return IsSameAttrObject(element, item) ? 0 : 1;
}

using AttrList = CArrayEx<tAttrData>;

}  // namespace ConnTypes

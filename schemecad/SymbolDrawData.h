#pragma once
// What the scheme drawing made for one symbol beyond its drawn reference: the entities of a symbol
// drawn as several blocks. Owned by the symbol's drawing record, created on first use.

#include "cad/ObjectId.h"

#include <vector>

class CSymbolDrawData {
 public:
  virtual ~CSymbolDrawData() = default;
  std::vector<cad::ObjectId> Ids;
};

namespace DrawScheme {
// A symbol drawn per pipe slot of its riser: one entry per slot from the start.
struct tManifold : CSymbolDrawData {
  tManifold() { Ids.resize(3); }
};
}  // namespace DrawScheme

#pragma once
// The data the scheme drawing keeps on a symbol it draws as more than one block.

#include "SchemeCadApi.h"
#include "cad/ObjectId.h"

#include <vector>

// What the drawing made for the symbol; the networks derive their own. The symbol's drawing record owns it.
class SCHEMECAD_API CSymbolDrawData {
 public:
  virtual ~CSymbolDrawData();
  std::vector<cad::ObjectId> Ids;
};

namespace DrawScheme {
// A connection type's parts: one id per pipe slot of the riser, by the medium slot of their kind.
struct tManifold : CSymbolDrawData {
  tManifold() { Ids.resize(3); }
};
// A water meter's two references, cold and hot water, by the drinking-water slot of their kind.
struct tWaterCounter : CSymbolDrawData {
  tWaterCounter() { Ids.resize(2); }
};
}  // namespace DrawScheme

// Which scheme symbol a drawn entity belongs to: a table built once per drawing.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"

#include "StrangSchema.h"

using namespace SchemaData;

namespace {

void buildSchemeEntityTable() {
  std::map<cad::ObjectId, tSymbolPos>& table = schemeEntityTable();
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = scheme->GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize(); ++r)
      for (int d : {kLeft, kRight})
        for (const tSymbol& symbol : cells[r].GetSide(d).Symbols)
          table[symbol.Drawing.BlockRefId] = tSymbolPos(s, r, d, symbol.Slot);
  }
  // The entities of a pipe section belong to the symbol its run starts from.
  for (const tSection& section : ctx.sections) {
    const auto start = table.find(section.LineId);
    if (section.LineId.isNull() || start == table.end()) continue;
    const tSymbolPos position = start->second;
    for (const cad::ObjectId& id : section.Values) table[id] = position;
  }
  table.erase(cad::ObjectId());
}

}  // namespace

bool CollectSchemeEntities(cad::ObjectId id, tSymbolPos& position) {
  if (schemeEntityTable().empty()) buildSchemeEntityTable();
  position.Clear();
  const auto it = schemeEntityTable().find(id);
  if (id.isNull() || it == schemeEntityTable().end()) return false;
  position = it->second;
  return true;
}

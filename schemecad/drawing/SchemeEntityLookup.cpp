// Which scheme symbol a drawn entity belongs to: a table built once per drawing.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"

#include "StrangSchema.h"

#include <algorithm>

using namespace SchemaData;

namespace {

// The ids that a symbol drawn as more than one block left instead of a reference.
void enterComposedSymbol(const tSymbol& symbol, const tSymbolPos& position,
                         std::map<cad::ObjectId, tSymbolPos>& table) {
  const CSymbolDrawData* data = symbol.Drawing.DrawData.get();
  if (!symbol.Drawing.BlockRefId.isNull() || !data) return;
  size_t count = 0;
  switch (symbol.GetType()) {
    case Symbol::kWaterHeater:
    case Symbol::kBoiler:
    case Symbol::kType50:
      count = data->Ids.size();
      break;
    case Symbol::kWaterMeter:  // its cold- and hot-water references
    case Symbol::kConnType:    // its first two parts
      count = std::min<size_t>(2, data->Ids.size());
      break;
    default:
      break;
  }
  for (size_t i = 0; i < count; ++i) table[data->Ids[i]] = position;
}

void buildSchemeEntityTable() {
  std::map<cad::ObjectId, tSymbolPos>& table = schemeEntityTable();
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme) return;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
    CArrayEx<tStrang>& cells = scheme->GetStorey(s).Cells;
    for (int r = 0; r < cells.GetSize(); ++r)
      for (int d : {kLeft, kRight})
        for (const tSymbol& symbol : cells[r].GetSide(d).Symbols) {
          const tSymbolPos position(s, r, d, symbol.Slot);
          table[symbol.Drawing.BlockRefId] = position;
          enterComposedSymbol(symbol, position, table);
        }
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

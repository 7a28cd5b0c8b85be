// Clearing and copying cells, sides and risers of a scheme.
#include "BqRnModuleExports.h"
#include "SchemeServices.h"
#include "StrangSchema.h"

using namespace SchemaData;

// Empties one side of a cell. The indices are not checked here, so ClearCell tests them first.
// Flags of pinned radiators are reset while the list still holds their pins.
void CStrangSchema::ClearSide(int storey, int riser, int side) {
  tStrangSide& target = GetStrangSide(tSymbolPos(storey, riser, side, 0));
  auto* heating = dynamic_cast<CBqHeatingDesk*>(RegisteredSchemeModule(NetType));
  if (heating)
    for (const tSymbol& symbol : target.Symbols)
      if (symbol.Type == Symbol::kRadiator && symbol.Pin > 0) heating->SetBuildingFlag(symbol.Pin, 0);
  for (tSymbol& symbol : target.Symbols) symbol.Clear();
  target.Symbols.RemoveAll();
}

void CStrangSchema::ClearCell(int storey, int riser) {
  if (!IsValidStoreyIndex(storey) || !IsValidStrangIndex(riser)) return;
  ClearSide(storey, riser, kLeft);
  ClearSide(storey, riser, kRight);
}

// The target side is cleared before the source is read, so both positions must name different
// sides; CopyCell returns early when a cell would be copied onto itself.
void CStrangSchema::CopySide(const tSymbolPos& from, const tSymbolPos& to) {
  ClearSide(to.storey, to.riser, to.side);
  // Copied first: the source may share the cell list the target grows.
  const CArrayEx<tSymbol> source = GetStrangSide(from).Symbols;
  for (const tSymbol& symbol : source) {
    if (!symbol.IsValid()) continue;
    tStrangSide& target = GetStrangSide(to);
    const int at = target.AppendSymbol(symbol);
    // A symbol without a pin needs no connection; at most its ConsumUnitId has to be replaced.
    if (symbol.Pin == 0) {
      if (symbol.ConsumUnitId == 0) continue;
      int unit = 0;
      for (const auto& [sourceUnit, newUnit] : copiedUnits_)
        if (sourceUnit == symbol.ConsumUnitId) unit = newUnit;
      // The first symbol of a unit creates the new unit and records the pair, so two symbols that
      // share unit 7 in the source share one new unit in the copy.
      if (!unit) {
        unit = AddConsumUnit("");
        copiedUnits_.emplace_back(symbol.ConsumUnitId, unit);
      }
      target.Symbols[at].ConsumUnitId = unit;
      continue;
    }
    const tSymbolPos fromPos(from.storey, from.riser, from.side, symbol.Slot);
    const tSymbolPos toPos(to.storey, to.riser, to.side, symbol.Slot);
    // A pinned symbol stays in the copy only if the provider connects it; without a provider it is
    // taken out again.
    if (!provider_ || !provider_->ConnectSymbols(fromPos, toPos)) GetStrangSide(to).Symbols.RemoveAt(at);
  }
}

void CStrangSchema::CopyCell(int fromStorey, int fromRiser, int toStorey, int toRiser) {
  if (fromStorey == toStorey && fromRiser == toRiser) return;
  // The unit pairs hold for one cell: its two sides share them, and the next cell starts with
  // none.
  copiedUnits_.clear();
  for (int side : {kLeft, kRight})
    CopySide(tSymbolPos(fromStorey, fromRiser, side, 0), tSymbolPos(toStorey, toRiser, side, 0));
  const tSection section = GetStrang(fromStorey, fromRiser).Section;
  GetStrang(toStorey, toRiser).Section = section;
}

void CStrangSchema::CopyStoreyCell(int storeyA, int storeyB, int riser) {
  if (IsValidStoreyIndex(storeyA) && IsValidStoreyIndex(storeyB)) CopyCell(storeyA, riser, storeyB, riser);
}

void CStrangSchema::MirrorSide(int storey, int riser, int side) {
  const int other = OtherSide(side);
  CopySide(tSymbolPos(storey, riser, side, 0), tSymbolPos(storey, riser, other, 0));
  // The copies still carry the modes of the source side, so each is turned round for the opposite
  // side.
  for (tSymbol& symbol : GetStrangSide(tSymbolPos(storey, riser, other, 0)).Symbols)
    symbol.SetConnMode(MirrorConnMode(symbol.ConnMode));
}

void CStrangSchema::CopyStrang(int from, int to) {
  if (!IsValidStrangIndex(from) || !IsValidStrangIndex(to)) return;
  const tStrangData data = GetStrangData(from);
  GetStrangData(to) = data;
  for (int s = 0; s < GetStoreyCount(); ++s) {
    CopyCell(s, from, s, to);
    const tStrang& source = GetStrang(s, from);
    // CopyCell takes over the sides and the section only, so the two pipe positions are carried
    // across here.
    const int pipesPos = source.PipesPos;
    const int relative = source.PipesPosRelativeCover;
    tStrang& target = GetStrang(s, to);
    target.PipesPos = pipesPos;
    target.PipesPosRelativeCover = relative;
  }
}

// The rules a gas scheme must keep before it is drawn: one main shut-off device, a multiple meter
// beside it, the outside-the-building marker in front of the meter and the main shut-off device.
#include "DrawContext.h"
#include "Format.h"
#include "GasScheme.h"
#include "MarvekLib.h"
#include "StrangSchema.h"

#include <exception>
#include <stdexcept>

using namespace SchemaData;

namespace {

// The broken rule of one symbol as an untranslated text, or null; the positions filled as they come.
const char* checkGasSymbol(const tStrangSide& side, int i, const tSymbolPos& at) {
  GasDrawState& state = gasDrawState();
  const tSymbol& symbol = side.Symbols[i];
  switch (symbol.Type) {
    case Symbol::kGasMeter:
      if (!IsMultiGasMeter(symbol)) return nullptr;
      if (!side.HasSymbolOfType(Symbol::kHouseEntryShutOff))
        return "Ein Mehrfachzähler muss in der Nähe einer Hauptabsperreinrichtung sein.";
      state.multiMeter = at;
      return nullptr;
    case Symbol::kHouseEntryShutOff:
      if (state.houseEntry.IsValid()) return "Es wird nur eine Hauptabsperreinrichtung unterstützt.";
      state.houseEntry = at;
      return nullptr;
    case Symbol::kOutsideBuilding: {
      if (state.outsideBuilding.IsValid()) return nullptr;
      const int m = side.FindSymbolOfType(Symbol::kGasMeter);
      const int h = side.FindSymbolOfType(Symbol::kHouseEntryShutOff);
      if (m < 0 || h < 0) return "HAE oder Gaszähler wurde nicht angegeben.";
      if (h < m || m < i || h > m + 1 || m > i + 1)
        return "Diese Symbolreihenfolge kann nicht gezeichnet werden.";
      if (IsMultiGasMeter(side.Symbols[m]))
        return "Ein Multi-Gaszähler wird in dieser Kombination nicht unterstüzt.";
      state.outsideBuilding = at;
      return nullptr;
    }
    default:
      return nullptr;
  }
}

// False at the first broken rule, with its message and position.
bool checkGasSymbols(CStrangSchema& scheme, std::string& message, tSymbolPos& position) {
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    const tStorey& storey = scheme.GetStorey(s);
    for (int r = 0; r < storey.Cells.GetSize(); ++r)
      for (int d : {kLeft, kRight}) {
        const tStrangSide& side = storey.Cells[r].GetSide(d);
        for (int i = 0; i < side.Symbols.GetSize(); ++i) {
          const tSymbolPos at(s, r, d, side.Symbols[i].Slot);
          if (const char* broken = checkGasSymbol(side, i, at)) {
            message = getLangText(broken);
            position = at;
            return false;
          }
        }
      }
  }
  return true;
}

}  // namespace

GasDrawState& gasDrawState() {
  static GasDrawState state;
  return state;
}

void ResetGasPositions() {
  gasDrawState() = GasDrawState();
}

int CheckGasScheme(std::string& message, tSymbolPos& position) {
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return 0;
  // A failure inside the scan is reported and counts as a refusal: a half-checked scheme is not drawn.
  try {
    if (!checkGasSymbols(*scheme, message, position)) return 0;
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeGas", __LINE__);
    return 0;
  }
  if (!gasDrawState().houseEntry.IsValid()) {
    message = getLangText("Es fehlt eine Hauptabsperreinrichtung (HAE).");
    return 0;
  }
  return 1;
}

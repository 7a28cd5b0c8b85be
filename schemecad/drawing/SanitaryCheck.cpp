// The rules a sanitary scheme must keep before it is drawn.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "MarvekLib.h"
#include "SanitaryScheme.h"
#include "StrangSchema.h"

#include <exception>
#include <stdexcept>

using namespace SchemaData;

namespace {

// Checks a sanitary scheme in two passes and stops at the first broken rule, handing back its
// message and, where one applies, a position. The first pass walks storeys, risers and sides,
// tests each symbol against its neighbours and collects water heaters and house connections in the
// shared draw state. The second pass tests rules for the whole plant and needs those lists
// complete, so it runs only after the first has succeeded. The drawing code later reads the same
// lists; they are added to here, not cleared.
constexpr int kMaxDrawOffPoints = 12;

bool riserHasMedium(CStrangSchema& scheme, int riser, const char* key) {
  for (const std::string& each : scheme.GetStrangData(riser).MediumKeys)
    if (each == key) return true;
  return false;
}

// The first broken rule of one symbol, or an empty text.
std::string checkSanitarySymbol(const tStrangSide& side, int i, const tSymbolPos& at, tSymbolPos& position) {
  const tSymbol& symbol = side.Symbols[i];
  const int count = side.Symbols.GetSize();
  switch (symbol.Type) {
    // The messages below treat this type as an instantaneous water heater, despite its name. Of
    // two on one side the later is reported, because only lower indices are searched.
    case Symbol::kWaterMeter11: {
      for (int k = 0; k < i; ++k)
        if (side.Symbols[k].Type == Symbol::kWaterMeter11) {
          position = at;
          return getLangText("Mehrere Durchlauferhitzer auf einer Etagenseite werden nicht unterstützt.");
        }
      // A T-piece on the side decides alone: it is at fault when its index is lower than the
      // heater's. Only without one is the side searched for the first symbol with ConnMode 0 or 2.
      const int tee = side.FindSymbolOfType(Symbol::kTPiece);
      int culprit = -1;
      if (tee >= 0) {
        if (tee < i) culprit = tee;
      } else {
        for (int k = 0; k < count && culprit < 0; ++k)
          if (side.Symbols[k].ConnMode == 0 || side.Symbols[k].ConnMode == 2) culprit = k;
      }
      if (culprit < 0) return {};
      position = at;
      // The position points at the branch, not at the heater, and takes the symbol's slot rather
      // than its array index.
      position.index = side.Symbols[culprit].Slot;
      return getLangText("Ein Abzweig vor dem Durchlauferhitzer wird nicht unterstützt.");
    }
    case Symbol::kWaterMeter:
      // Walks from index 0 up to the meter. A connection type, control valve or free-flow valve
      // met first ends the search and the meter is accepted; another valid symbol met first breaks
      // the rule.
      for (int k = 0; k < i; ++k) {
        const int type = side.Symbols[k].Type;
        if (type == Symbol::kConnType || type == Symbol::kControlValve || type == Symbol::kFreeFlowValve)
          break;
        if (side.Symbols[k].IsValid()) {
          position = at;
          return getLangText("Ein Volumenzähler muss in direkter Nähe zum Strang sein.");
        }
      }
      return {};
    case Symbol::kConnType: {
      // The limit applies only to block names that map to connection type 0.
      if (ConnTypeFromName(symbol.BlockName) != 0) return {};
      int fed = 0;
      // Counts the valid symbols behind this one: 12 pass, 13 are refused.
      for (int k = i + 1; k < count; ++k)
        if (side.Symbols[k].IsValid()) ++fed;
      if (fed <= kMaxDrawOffPoints) return {};
      position = at;
      return CStringFormat(
          getLangText(
              "Es dürfen maximal %d Einrichtungsgegenstände an einem Verteiler angeschlossen werden."),
          kMaxDrawOffPoints);
    }
    default:
      return {};
  }
}

bool checkSanitarySymbols(CStrangSchema& scheme, std::string& message, tSymbolPos& position) {
  SanitaryDrawState& state = sanitaryDrawState();
  for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
    const tStorey& storey = scheme.GetStorey(s);
    for (int r = 0; r < storey.Cells.GetSize(); ++r)
      for (int d : {kLeft, kRight}) {
        const tStrangSide& side = storey.Cells[r].GetSide(d);
        for (int i = 0; i < side.Symbols.GetSize(); ++i) {
          const tSymbolPos at(s, r, d, side.Symbols[i].Slot);
          const int type = side.Symbols[i].Type;
          // The lookup goes by riser, so a riser has at most one entry in each list, even with two
          // such symbols on it.
          if (type == Symbol::kWaterHeater && FindWaterHeaterEntry(r) < 0) state.waterHeaters.push_back(at);
          if (type == Symbol::kHouseConnection && FindHouseConnectionEntry(r) < 0)
            state.houseConnections.push_back(at);
          message = checkSanitarySymbol(side, i, at, position);
          if (!message.empty()) return false;
        }
      }
  }
  return true;
}

bool checkSanitaryPlant(CStrangSchema& scheme, std::string& message, tSymbolPos& position) {
  SanitaryDrawState& state = sanitaryDrawState();
  // Each heater needs both cold and hot water among the media of its own riser.
  for (const tSymbolPos& heater : state.waterHeaters)
    if (!riserHasMedium(scheme, heater.riser, "TWK") || !riserHasMedium(scheme, heater.riser, "TWW")) {
      message = getLangText("Warmwasserbereiter erfordert Kalt- und warmwasserleitungen.");
      position = heater;
      return false;
    }
  // Without a central heater, a hot-water riser is accepted as long as no symbol on it draws hot
  // water from the riser.
  if (state.waterHeaters.empty())
    for (int r = 0; r < scheme.GetStrangCount(); ++r) {
      if (!riserHasMedium(scheme, r, "TWW")) continue;
      for (int s = 0; s < scheme.GetStoreyCount(); ++s) {
        // A storey may have fewer cells than the scheme has risers.
        if (r >= scheme.GetStorey(s).Cells.GetSize()) continue;
        for (int d : {kLeft, kRight}) {
          const tStrangSide& side = scheme.GetStorey(s).Cells[r].GetSide(d);
          // An instantaneous heater covers the symbols of its own side and storey only.
          if (side.HasSymbolOfType(Symbol::kWaterMeter11)) continue;
          for (const tSymbol& symbol : side.Symbols)
            if ((GetSymbolProps(symbol).AttrTagBits & TWW) && SymbolTakesMedium(symbol, TWW)) {
              message = getLangText(
                  "Warmwasserleitung erfordert einen Warmwasserbereiter oder einen Durchlauferhitzer.");
              position = tSymbolPos(s, r, d, symbol.Slot);
              return false;
            }
        }
      }
    }
  if (state.houseConnections.empty())
    for (int r = 0; r < scheme.GetStrangCount(); ++r)
      if (riserHasMedium(scheme, r, "TWK")) {
        message = getLangText("Es fehlt ein Hausanschluß.");
        // There is no symbol to point at, so the position is cleared and names just the riser.
        position.Clear();
        position.riser = r;
        return false;
      }
  // The lists hold one entry per riser, so this counts risers with a house connection. The
  // position is left as it was, as in the heater rule below.
  if (state.houseConnections.size() > 1) {
    message = getLangText("Es wird nur ein Hausanschluß unterstützt.");
    return false;
  }
  if (state.waterHeaters.size() > 1) {
    message = getLangText("Es wird nur ein Warmwasserbereiter unterstützt.");
    return false;
  }
  return true;
}

}  // namespace

bool CheckSanitaryScheme(std::string& message, tSymbolPos& position) {
  message.clear();
  CStrangSchema* scheme = drawContext().scheme;
  // Without a scheme the result is false and the message stays empty, so a caller cannot rely on a
  // text after a failure.
  if (!scheme) return false;
  // A check that fails half-way leaves its lists half filled: nothing is drawn from them.
  try {
    return checkSanitarySymbols(*scheme, message, position) && checkSanitaryPlant(*scheme, message, position);
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeSanitary", __LINE__);
  } catch (...) {
    const std::runtime_error unknown("unknown exception");
    ReportException(&unknown, "DrawSchemeSanitary", __LINE__);
  }
  return false;
}

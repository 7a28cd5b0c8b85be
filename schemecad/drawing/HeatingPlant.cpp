// The plant of a heating scheme: one heat generator and at most one tank in its storey, the circuit
// groups of the drawn risers, and the side the main manifold grows to.
#include "DrawContext.h"
#include "DrawSchemeUtils.h"
#include "Format.h"
#include "HeatingScheme.h"
#include "MarvekLib.h"
#include "StrangSchema.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace SchemaData;

namespace {

// Scans a heating scheme for its plant symbols and derives from them what the main manifold needs.
// CheckHeatingScheme walks the storeys and fills the generator and tank lists of the one static
// HeatingDrawState; PrepareMainManifold later reads those lists to work out circuit groups,
// direction and step widths. The lists are only appended to, so ResetHeatingDrawState has to come
// before another check, or positions pile up. Filled groups also mark the manifold as prepared and
// stay until that reset.
struct PlantScan {
  tSymbolPos boiler, gasBoiler, tank;
};

// The first broken rule of one symbol, or an empty text; the lists take what passes.
std::string scanHeatingSymbol(const tSymbol& symbol, const tSymbolPos& at, PlantScan& scan,
                              HeatingDrawState& state) {
  // Boiler and kType50 exclude each other whichever is met first, so each case tests for the
  // other. A symbol that breaks a rule is not listed, but those accepted before it stay in the
  // lists.
  switch (symbol.Type) {
    case Symbol::kBoiler:
      if (scan.boiler.IsValid()) return getLangText("Es wird nur eine Kesselanlage unterstützt.");
      if (scan.gasBoiler.IsValid())
        return getLangText("Es wird entweder eine Kesselanlage oder eine Gastherme unterstützt.");
      scan.boiler = at;
      state.generators.push_back(at);
      return {};
    case Symbol::kHotWaterTank:
      if (scan.tank.IsValid()) return getLangText("Mehrere Warmwasserspeicher werden nicht unterstützt.");
      scan.tank = at;
      state.tanks.push_back(at);
      return {};
    case Symbol::kType50:
      if (scan.boiler.IsValid())
        return getLangText("Es wird entweder eine Kesselanlage oder eine Gastherme unterstützt.");
      if (scan.gasBoiler.IsValid()) return getLangText("Mehrere Gasthermen werden nicht unterstützt.");
      scan.gasBoiler = at;
      state.generators.push_back(at);
      return {};
    default:
      return {};
  }
}

// True when the tank stands to the right of the generator.
bool tankRightOf(const tSymbolPos& tank, const tSymbolPos& generator) {
  if (tank.riser != generator.riser) return tank.riser > generator.riser;
  if (tank.side != generator.side) return tank.side == kRight;
  // Slots count outwards from the riser, so on the left side the smaller slot lies further right.
  // Tank in slot 1 and generator in slot 3 gives true on the left side and false on the right.
  return tank.side == kLeft ? tank.index < generator.index : tank.index > generator.index;
}

}  // namespace

HeatingDrawState& heatingDrawState() {
  static HeatingDrawState state;
  return state;
}

tSymbol* HeatingSymbolAt(const tSymbolPos& at) {
  CStrangSchema* scheme = drawContext().scheme;
  // The order of the tests matters: the storey's cells may be asked for their size only once the
  // storey index is known to be valid.
  if (!scheme || !scheme->IsValidStoreyIndex(at.storey) || at.riser < 0 ||
      at.riser >= scheme->GetStorey(at.storey).Cells.GetSize() || (at.side != kLeft && at.side != kRight))
    return nullptr;
  tStrangSide& side = scheme->GetStorey(at.storey).Cells[at.riser].GetSide(at.side);
  // The index of a position is a slot, not a place in the array, so it has to be looked up. The
  // pointer returned leads into the scheme's own array.
  const int i = side.FindSymbol(at.index);
  return i < 0 ? nullptr : &side.Symbols[i];
}

// Returns 1 when the scheme can be drawn. A 0 with an empty message means there is no scheme or an
// exception was reported; position is set only when a certain symbol is to blame, not when the
// generator is missing.
int CheckHeatingScheme(std::string& message, tSymbolPos& position) {
  message.clear();
  CStrangSchema* scheme = drawContext().scheme;
  if (!scheme) return 0;
  HeatingDrawState& state = heatingDrawState();
  PlantScan scan;
  // A scan that throws leaves half-filled lists: nothing is drawn from them.
  try {
    for (int s = 0; s < scheme->GetStoreyCount(); ++s) {
      const tStorey& storey = scheme->GetStorey(s);
      for (int r = 0; r < storey.Cells.GetSize(); ++r)
        for (int d : {kLeft, kRight})
          for (const tSymbol& symbol : storey.Cells[r].GetSide(d).Symbols) {
            // Stores the symbol's slot, because HeatingSymbolAt finds it again by slot.
            const tSymbolPos at(s, r, d, symbol.Slot);
            message = scanHeatingSymbol(symbol, at, scan, state);
            if (!message.empty()) {
              position = at;
              return 0;
            }
          }
    }
  } catch (const std::exception& e) {
    ReportException(&e, "DrawSchemeHeating", __LINE__);
    return 0;
  } catch (...) {
    const std::runtime_error unknown("unknown exception");
    ReportException(&unknown, "DrawSchemeHeating", __LINE__);
    return 0;
  }
  if (state.generators.empty()) {
    message = getLangText("Es fehlt eine Kesselanlage oder eine Gastherme.");
    return 0;
  }
  // The storeys can be compared only after the whole scan, since the tank may be met before the
  // generator. At most one of boiler and gasBoiler is valid here.
  if (scan.tank.IsValid()) {
    if (scan.boiler.IsValid() && scan.boiler.storey != scan.tank.storey)
      message = getLangText("Warmwasserspeicher und Kessel müssen in demselben Geschoss sein.");
    else if (scan.gasBoiler.IsValid() && scan.gasBoiler.storey != scan.tank.storey)
      message = getLangText("Warmwasserspeicher und Gastherme müssen in demselben Geschoss sein.");
    if (!message.empty()) {
      position = scan.tank;
      return 0;
    }
  }
  return 1;
}

void ResetHeatingDrawState() {
  SaveConnectionSetNames();
  HeatingDrawState& state = heatingDrawState();
  // Direction and step widths keep their old values; the emptied groups make PrepareMainManifold
  // compute them anew.
  state.generators.clear();
  state.tanks.clear();
  state.groups.clear();
}

bool NeedsMainManifold() {
  const DrawContext& ctx = drawContext();
  CStrangSchema* scheme = ctx.scheme;
  if (!scheme || ctx.drawnRisers.empty() || scheme->GetNetType() != 1) return false;
  const tStrangData* before = nullptr;
  for (int r : ctx.drawnRisers) {
    const tStrangData& data = scheme->GetStrangData(r);
    if (data.SingleMixed) return true;
    // Comparing neighbours is enough, as risers that are not all alike must differ at some
    // neighbouring pair. With 70/50, 70/50 and 55/45 the third riser returns true.
    if (before && (data.VLTemp != before->VLTemp || data.RLTemp != before->RLTemp)) return true;
    before = &data;
  }
  // With equal temperatures throughout, only a listed tank still calls for a manifold.
  return !heatingDrawState().tanks.empty();
}

bool PrepareMainManifold() {
  if (!NeedsMainManifold()) return false;
  HeatingDrawState& state = heatingDrawState();
  // Later calls of the same drawing stop here, so all users see the same groups and direction.
  if (!state.groups.empty()) return true;
  if (state.generators.empty()) return false;
  const DrawContext& ctx = drawContext();
  CStrangSchema& scheme = *ctx.scheme;
  const tSymbolPos& generator = state.generators.front();
  const tSymbolPos* tank =
      !state.tanks.empty() && state.tanks.front().storey == generator.storey ? &state.tanks.front() : nullptr;
  const std::vector<int>& drawn = ctx.drawnRisers;
  for (size_t i = 0; i < drawn.size(); ++i) {
    // A riser opens a new group unless the previous pass already made it the end of the last one.
    // For drawn risers 0, 1, 2 where only 0 and 1 match, this yields (0,1) and (2,2). A
    // SingleMixed riser always stands alone.
    if (i == 0 || state.groups.back().second != drawn[i]) state.groups.emplace_back(drawn[i], drawn[i]);
    if (i + 1 == drawn.size()) break;
    const tStrangData& data = scheme.GetStrangData(drawn[i]);
    const tStrangData& next = scheme.GetStrangData(drawn[i + 1]);
    if (!data.SingleMixed && !next.SingleMixed && next.VLTemp == data.VLTemp && next.RLTemp == data.RLTemp)
      state.groups.back().second = drawn[i + 1];
  }
  if (tank) {
    state.direction = tankRightOf(*tank, generator) ? 1 : -1;
  } else {
    // Without a tank the manifold grows away from the edge of the group the generator stands at; a
    // group of one riser counts as first and gives 1. In between, the half of the scheme decides:
    // of 6 risers, riser 3 gives 1 and riser 4 gives -1.
    int first = 0, last = 0;
    GetRiserGroupRange(generator.riser, first, last);
    if (generator.riser == first)
      state.direction = 1;
    else if (generator.riser == last)
      state.direction = -1;
    else
      state.direction = generator.riser <= scheme.GetStrangCount() / 2 ? 1 : -1;
  }
  const double u = ctx.u;
  state.stepFirst = 800 * u;
  state.stepGroup = 500 * u;
  state.stepReturn = 200 * u;
  return true;
}

void GetRiserGroupRange(int riser, int& first, int& last) {
  if (!GetPlantRiserRange(heatingDrawState().generators, riser, first, last))
    throw std::invalid_argument("riser " + std::to_string(riser) + " is in no group of the heating scheme");
}

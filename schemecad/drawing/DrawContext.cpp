/*
 * Holds the one drawing context of the module and the entries by which each net type hooks into
 * the drawing. InitDrawContext empties the context, ties it to a scheme, derives scales and
 * distances from the drawing unit and starts the net type's entry; ValidateScheme then runs that
 * entry's check on the prepared context. The entry has to be set with SetSchemeNetEntry
 * beforehand, as both functions return false without one.
 */
#include "DrawContext.h"

#include "DrawSchemeUtils.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "SchemeConnector.h"
#include "SchemeFinishing.h"
#include "SchemeServices.h"
#include "StrangSchema.h"
#include "modelcore/FrameworkManager.h"

#include <array>
#include <optional>

namespace {

std::array<std::optional<SchemeNetEntry>, 3>& schemeNetEntries() {
  static std::array<std::optional<SchemeNetEntry>, 3> entries;
  return entries;
}

std::string tradeKeyOfNetType(int netType) {
  switch (netType) {
    case 0:
      return "S";
    case 1:
      return "H";
    case 2:
      return "G";
    default:
      return {};
  }
}

std::string netTypeFolderOf(int netType) {
  switch (netType) {
    case 0:
      return "Sanitaer";
    case 1:
      return "Heizung";
    case 2:
      return "Gas";
    default:
      return {};
  }
}

}  // namespace

DrawContext& drawContext() {
  static DrawContext context;
  return context;
}

SchemeDrawSteps& schemeDrawSteps() {
  static SchemeDrawSteps steps = DefaultSchemeDrawSteps();
  return steps;
}

// Stores a copy of the entry, so the caller's object may go away; null removes the entry of that
// net type.
void SetSchemeNetEntry(int netType, const SchemeNetEntry* entry) {
  if (netType < 0 || netType > 2) return;
  if (entry)
    schemeNetEntries()[netType] = *entry;
  else
    schemeNetEntries()[netType].reset();
}

// Points into the stored table: a later SetSchemeNetEntry for the same type changes or removes
// what the pointer refers to.
const SchemeNetEntry* GetSchemeNetEntry(int netType) {
  if (netType < 0 || netType > 2 || !schemeNetEntries()[netType]) return nullptr;
  return &*schemeNetEntries()[netType];
}

// Clears what a drawing run collects but leaves the unit and the scales alone. The reset hooks of
// the registered net types run whichever type is drawn next, so nothing stays behind from a run of
// another type.
void ResetDrawContext() {
  DrawContext& ctx = drawContext();
  ctx.scheme = nullptr;
  ctx.extents.Reset();
  const cad::Extents3d empty;
  ctx.extents.Min = empty.minPoint();
  ctx.extents.Max = empty.maxPoint();
  ctx.drawnRisers.clear();
  ctx.sections.clear();
  ctx.sections.reserve(200);
  ctx.fittingLines.clear();
  ctx.titleBlock = {};
  ctx.textLayer = {};
  ctx.gridExtents = cad::Extents3d();
  ctx.lineGroupOf.clear();
  ctx.lineGroups.clear();
  ctx.lineGroups.reserve(128);
  SchemeConnector::Instance()->Reset();
  // Drinking water, heating, gas: in this order.
  for (int netType : {0, 1, 2})
    if (const SchemeNetEntry* entry = GetSchemeNetEntry(netType); entry && entry->reset) entry->reset();
}

bool InitDrawContext(CStrangSchema* scheme) {
  if (!scheme || scheme->GetStoreyCount() <= 0 || scheme->GetStrangCount() <= 0) return false;
  scheme->ResetDrawingData();
  // Symbols not measured in this drawing count as unmeasured: an empty box.
  const cad::Extents3d unmeasured;
  for (int s = 0; s < scheme->GetStoreyCount(); ++s)
    for (SchemaData::tStrang& cell : scheme->GetStorey(s).Cells)
      for (int side : {SchemaData::kLeft, SchemaData::kRight})
        for (SchemaData::tSymbol& symbol : cell.GetSide(side).Symbols) {
          symbol.Drawing.ExtMin = unmeasured.minPoint();
          symbol.Drawing.ExtMax = unmeasured.maxPoint();
        }
  ResetDrawContext();
  DrawContext& ctx = drawContext();
  // Has to follow ResetDrawContext, which sets the scheme to null.
  ctx.scheme = scheme;
  MARVEKVARS* vars = getMarvekVars();
  // Without the variable, u keeps the value it had.
  if (vars) vars->getDouble("ZEICHNUNGSEINHEIT", &ctx.u, kVarsDrawingFirst);
  const double u = ctx.u;
  ctx.symbolScale = {u, u, u};
  ctx.labelScale = {50 * u, 50 * u, 50 * u};
  ctx.enlargedScale = ctx.labelScale * 0.5;
  // With u = 1 a drawing unit is 0.001 m, so a SymbolDist of 0.5 becomes a gap of 500 units; with
  // u = 0.001 it becomes 0.5.
  ctx.metresPerUnit = 0.001 / u;
  ctx.pointTol = cad::Tolerance{0.1 * u, cad::globalTolerance().equalVector};
  ctx.symbolGap = scheme->Settings.SymbolDist / ctx.metresPerUnit;
  ctx.symbolFolder = getModulePaths().supportFolder + "Symbol Toolbars/" +
                     netTypeFolderOf(scheme->GetNetType()) + "/Symbols/";
  ctx.tradeKey = tradeKeyOfNetType(scheme->GetNetType());
  double textHeight = 2.5;
  if (vars) vars->getDouble("RN_LABEL_TEXTHEIGHT", &textHeight, kVarsDrawing);
  // With the default height of 2.5 and u = 1 the text scale is 50 * 2.5 = 125.
  ctx.labelTextScale = ctx.labelScale * textHeight;
  ctx.textLayer = FrameworkHelpers::GetLayerId(ctx.tradeKey, "TEXTE", "$OHNE$", true);
  LinkRiserCells();
  const SchemeNetEntry* entry = GetSchemeNetEntry(scheme->GetNetType());
  if (!entry) return false;
  if (entry->start) entry->start();
  // Needs the trade key set above, by which it picks the symbol files.
  LoadSymbolProps();
  if (vars) {
    SchemaData::tSchemeExtents stored;
    if (vars->getContainer("SchemeExtents", &stored, kVarsDrawing) && stored.Valid) ctx.extents = stored;
    double scale = 0;
    // The value read is not used: the call finds out whether the variable exists, and only then is
    // it set to 50.
    if (vars->getDouble("MASSSTAB", &scale, kVarsDrawingFirst)) {
      const double fifty = 50.0;
      vars->setDouble("MASSSTAB", &fifty, kVarsDrawingFirst);
    }
  }
  return true;
}

bool ValidateScheme(SchemaData::tSymbolPos& errorPosition) {
  errorPosition.Clear();
  const DrawContext& ctx = drawContext();
  const SchemeNetEntry* entry = ctx.scheme ? GetSchemeNetEntry(ctx.scheme->GetNetType()) : nullptr;
  if (!entry) return false;
  // A net type without a check counts as valid.
  if (!entry->check) return true;
  std::string message;
  if (entry->check(message, errorPosition)) return true;
  // A check that failed by an error has reported it already: no empty warning after it.
  if (!message.empty()) ShowSchemeWarning(message);
  return false;
}

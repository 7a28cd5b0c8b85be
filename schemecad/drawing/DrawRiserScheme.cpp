// The scheme drawing driver: the fixed order of the drawing steps and the drawing's scheme state.
#include "DrawContext.h"

#include "EditorStubs.h"
#include "EditorSubstitutes.h"
#include "Format.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "SchemeServices.h"
#include "SchemeText.h"
#include "StrangSchema.h"
#include "VxPotableUsageUnits.h"
#include "VxRnModuleExports.h"
#include "sketchport/Sketchport.h"

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

// A step that is not set is skipped, so a drawing can run with some of its steps missing.
void runDrawStep(const std::function<void()>& step) {
  if (step) step();
}

// The container variable "SchemeExtents" (or a string variable) of the drawing, defined when missing.
template <class Add, class Set>
void storeDrawingVariable(Add add, Set set) {
  if (add() != 2) set();
}

}  // namespace

bool ClearSchemeDrawing() {
  std::vector<cad::ObjectId> ids;
  // Selects with no filter, so the whole drawing is emptied, not only what an earlier scheme run
  // drew.
  schemecad::selectEntitiesFiltered("_X", nullptr, nullptr, nullptr, ids);
  ElementeLoeschen(ids);
  DrawContext& ctx = drawContext();
  const cad::Extents3d empty;
  // Number and InsertPoint are not touched; only the box and the texts go, and the emptied state
  // is stored at once.
  ctx.extents.Min = empty.minPoint();
  ctx.extents.Max = empty.maxPoint();
  ctx.extents.Text.clear();
  if (MARVEKVARS* vars = getMarvekVars()) vars->setContainer("SchemeExtents", &ctx.extents, kVarsDrawing);
  return true;
}

// Number tells whether a point was picked: 1 with InsertPoint set, 0 when the user gave none, in
// which case InsertPoint keeps its old value.
void PickSchemePlacement() {
  mvkBasePoint3d point(0, 0, 0);
  DrawContext& ctx = drawContext();
  if (CadEditorCallStub(getLangText("\nPosition der linken unteren Ecke zeigen: "), &point) == cad::RTNORM) {
    ctx.extents.Number = 1;
    ctx.extents.InsertPoint = cad::Point3d(point.x, point.y, point.z);
  } else {
    ctx.extents.Number = 0;
  }
}

void HandOverConsumptionUnits() {
  CVxRnModuleExports* exports = RegisteredSchemeExports(0);
  // Gives null for a missing module as well as for one of another kind, so the hand-over then does
  // nothing.
  auto* potable = dynamic_cast<CVxPotableUsageUnits*>(exports);
  CStrangSchema* scheme = drawContext().scheme;
  if (!potable || !scheme) return;
  // Fills the Entities lists that the loop below reads, so it has to come first. The flag i == 0
  // marks the first unit of the hand-over.
  AssignConsumUnitEntities(*scheme);
  for (int i = 0; i < scheme->ConsumUnits.GetSize(); ++i) {
    const CArrayEx<cad::ObjectId>& entities = scheme->ConsumUnits[i].Entities;
    potable->AddUsageUnit(std::vector<cad::ObjectId>(entities.begin(), entities.end()), i == 0);
  }
  potable->SaveUsageUnits();
}

void StoreSchemeState() {
  MARVEKVARS* vars = getMarvekVars();
  const DrawContext& ctx = drawContext();
  if (!vars || !ctx.scheme) return;
  storeDrawingVariable([&] { return vars->addContainer("SchemeExtents", &ctx.extents, kVarsDrawing); },
                       [&] { vars->setContainer("SchemeExtents", &ctx.extents, kVarsDrawing); });
  static const char* const profiles[] = {"Schemaplanung Trinkwasser", "Schemaplanung Heizung",
                                         "Schemaplanung Gas"};
  const int netType = ctx.scheme->GetNetType();
  // A net type outside 0 to 2 stores an empty profile name.
  const std::string profile = netType >= 0 && netType < 3 ? profiles[netType] : "";
  storeDrawingVariable([&] { return vars->addString("MCDB_LAST_ASSISTENT_PROFILE", &profile, kVarsDrawing); },
                       [&] { vars->setString("MCDB_LAST_ASSISTENT_PROFILE", &profile, kVarsDrawing, 0); });
}

void ZoomToScheme() {
  const DrawContext& ctx = drawContext();
  // The margin widens the window in x and y only: with u = 1 a box from 0 to 5000 is shown from
  // -100 to 5100.
  const double m = 100 * ctx.u;
  const cad::Point3d& lo = ctx.extents.Min;
  const cad::Point3d& hi = ctx.extents.Max;
  char request[256];
  std::snprintf(request, sizeof request, "_ZOOM _W %.6f,%.6f,%.6f %.6f,%.6f,%.6f ", lo.x - m, lo.y - m, lo.z,
                hi.x + m, hi.y + m, hi.z);
  // The editor is absent: the request is dropped, its answer not looked at.
  schemecad::acDocManager().sendStringToExecute(nullptr, request);
}

bool DrawSingleSymbol(CStrangSchema* scheme, const SchemaData::tSymbolPos& position) {
  // InitDrawContext resets the drawing data of the whole scheme, so records of symbols drawn by an
  // earlier call are gone afterwards.
  if (!InitDrawContext(scheme) || !position.IsValid()) return false;
  SchemaData::tStrangSide& side = scheme->GetStrangSide(position);
  // FindSymbol answers with the place in Symbols, negative when the side has no such symbol.
  const int index = side.FindSymbol(position.index);
  const auto& preview = schemeDrawSteps().drawSymbolAtPreviewPoint;
  return index >= 0 && preview && preview(side.Symbols[index], position);
}

// Returns true only when the run reached its end. An exception from any step is reported and ends
// the run with false; what was drawn up to then is not taken back.
bool DrawRiserScheme(CStrangSchema* scheme, int labelSymbols, int askPlacement, int titleArgument) {
  CScopeTimer timer("DrawScheme");
  DrawContext& ctx = drawContext();
  try {
    if (!InitDrawContext(scheme)) return false;
    // Checked before the drawing is cleared, so a scheme that fails keeps the old drawing. The
    // position of the error stays in the context, where it can be read after the return.
    if (!ValidateScheme(ctx.errorPosition)) return false;
    // Also drops the box and texts that InitDrawContext may have taken over from the drawing, so
    // the steps below start from empty extents.
    ClearSchemeDrawing();
    if (askPlacement) PickSchemePlacement();
    SyncStoreyRecords();
    AssignRiserMediumSlots();
    LayoutSchemeGrid();
    const SchemeDrawSteps& steps = schemeDrawSteps();
    runDrawStep(steps.placeSymbols);
    // The net type's own drawing needs at least one drawn riser.
    if (!ctx.drawnRisers.empty())
      if (const SchemeNetEntry* entry = GetSchemeNetEntry(scheme->GetNetType()); entry && entry->drawMain)
        entry->drawMain();
    runDrawStep(steps.drawFittings);
    runDrawStep(steps.highlightSections);
    if (labelSymbols) runDrawStep(steps.drawSymbolLabels);
    DrawBaseStoreyCut();
    runDrawStep(steps.markOpenLineEnds);
    if (scheme->Settings.DrawSheetFormat && steps.drawTitleBlock) steps.drawTitleBlock(titleArgument);
    // The last three calls read what the steps above left behind: the entities and the final
    // extents.
    HandOverConsumptionUnits();
    StoreSchemeState();
    ZoomToScheme();
    return true;
  } catch (const std::exception& e) {
    ReportException(&e, __FILE__, __LINE__);
  } catch (...) {
    const std::runtime_error unknown("unknown exception");
    ReportException(&unknown, __FILE__, __LINE__);
  }
  return false;
}

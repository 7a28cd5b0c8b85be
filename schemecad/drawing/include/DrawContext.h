#pragma once
// The riser-scheme drawing: its process-wide context, the driver and the table through which the
// network drawings (drinking water 0, heating 1, gas 2) and the finishing passes join the fixed order
// of the drawing steps.

#include "SchemaData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CStrangSchema;

// The drawing context: reset and filled at the start of every drawing, read by every drawing routine
// until the next one.
struct DrawContext {
  CStrangSchema* scheme = nullptr;
  double u = 1.0;  // the drawing unit: lengths are mm times u
  double metresPerUnit = 0.001;
  double symbolGap = 0.0;
  cad::Vector3d symbolScale{1, 1, 1};
  cad::Vector3d labelScale{50, 50, 50};
  cad::Vector3d enlargedScale{25, 25, 25};
  cad::Vector3d labelTextScale{125, 125, 125};
  cad::Tolerance pointTol;
  std::string tradeKey;
  cad::ObjectId textLayer;
  std::string symbolFolder;
  SchemaData::tSchemeExtents extents;
  cad::Extents3d gridExtents;
  SchemaData::tSymbolPos errorPosition;
  std::vector<int> drawnRisers;
  std::vector<SchemaData::tSection> sections;
  std::map<cad::ObjectId, int> lineGroupOf;
  std::vector<std::vector<cad::ObjectId>> lineGroups;
  std::vector<cad::ObjectId> fittingLines;
  cad::ObjectId titleBlock;
};

DrawContext& drawContext();

// What a network brings to the drawing. A net type without an entry is not drawn.
struct SchemeNetEntry {
  // Non-zero when the scheme may be drawn; else the message and the offending symbol's position.
  std::function<int(std::string& message, SchemaData::tSymbolPos& position)> check;
  // Runs while the context is filled (before the symbol properties are loaded).
  std::function<void()> start;
  // Draws the network's pipework; only with drawn risers.
  std::function<void()> drawMain;
  // Empties the network's own drawing state.
  std::function<void()> reset;
  // Tags a drawn line with a section value of the medium.
  std::function<void(int flag, double value, cad::ObjectId line)> tagSectionValue;
  // Marks a collected pipe section in the drawing.
  std::function<void(SchemaData::tSection& section)> highlightSection;
  // Fills the attributes of an inserted label from the symbol's component.
  std::function<void(cad::ObjectId label, SchemaData::tSymbol& symbol)> fillLabel;
};
// Entries by net type 0 to 2; a null entry removes one. Other net types are ignored.
void SetSchemeNetEntry(int netType, const SchemeNetEntry* entry);
const SchemeNetEntry* GetSchemeNetEntry(int netType);

// The steps of the drawing that other parts of the module carry out; an empty step does nothing.
struct SchemeDrawSteps {
  std::function<void()> placeSymbols;                // 8
  std::function<void()> drawFittings;                // 10, with the riser sections
  std::function<void()> highlightSections;           // 11
  std::function<void()> drawSymbolLabels;            // 12
  std::function<void()> markOpenLineEnds;            // 14
  std::function<void(int argument)> drawTitleBlock;  // 15
  // The assistant's preview of one symbol; true when an entity was made.
  std::function<bool(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position)>
      drawSymbolAtPreviewPoint;
  // The routines of the symbol types that draw themselves (the connection type, the networks' symbols of
  // more than one block), by type: each draws the symbol at its insertion point. Placing and measuring
  // the symbols call them; a type without one is not drawn.
  std::map<int, std::function<void(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position)>>
      symbolRoutines;
  // A radiator symbol's block name, composed from its record, and its reference drawn at a point (null
  // when none was drawn).
  std::function<std::string(const SchemaData::tSymbol& symbol)> radiatorBlockName;
  std::function<cad::ObjectId(const SchemaData::tSymbol& symbol, const cad::Point3d& at)> drawRadiator;
};
SchemeDrawSteps& schemeDrawSteps();

// Draws the scheme into the working drawing; true when drawn. A failure inside a step is reported and
// gives false, the drawing kept as far as it got.
bool DrawRiserScheme(CStrangSchema* scheme, int labelSymbols, int askPlacement, int titleArgument);
// The assistant's symbol preview: a drawing context for the scheme, then the symbol at the position.
bool DrawSingleSymbol(CStrangSchema* scheme, const SchemaData::tSymbolPos& position);
// Erases model space and stores empty scheme extents (the placement stays); always true.
bool ClearSchemeDrawing();
bool InitDrawContext(CStrangSchema* scheme);
void ResetDrawContext();
bool ValidateScheme(SchemaData::tSymbolPos& errorPosition);
void PickSchemePlacement();
void HandOverConsumptionUnits();
void StoreSchemeState();
void ZoomToScheme();

// The drawing's variables and layer framework (once per drawing); the storey records and the risers'
// pipe slots (every drawing).
void PrepareDrawing();
void SyncStoreyRecords();
void AssignRiserMediumSlots();

// The grid of storeys by risers.
void LinkRiserCells();
void CollectDrawnRisers();
void LayoutSchemeGrid();
void DrawBaseStoreyCut();

// The object id, entity or line id to the symbol it was drawn for; false (position all -1) when none.
bool CollectSchemeEntities(cad::ObjectId id, SchemaData::tSymbolPos& position);

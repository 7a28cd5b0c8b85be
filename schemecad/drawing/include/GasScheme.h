#pragma once
// The gas scheme drawing (net type 2): the check of its house entry, the meters and the main shut-off
// device, the riser lines, the storey branches to the appliances and the records the gas network
// capture reads from the drawn pipes.

#include "SchemaData.h"
#include "SymbolDrawData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <string>

namespace DrawScheme {
// A gas meter's entities with its inlet and outlet points.
struct tGasMeter : CSymbolDrawData {
  cad::Point3d p1, p2;
};
// The main shut-off device's entities with the point where the house entry attaches.
struct tHAE : CSymbolDrawData {
  cad::Point3d pH;
};
}  // namespace DrawScheme

// The positions the check finds; they live for one drawing.
struct GasDrawState {
  SchemaData::tSymbolPos houseEntry;       // the one main shut-off device (52)
  SchemaData::tSymbolPos multiMeter;       // a multiple meter beside it
  SchemaData::tSymbolPos outsideBuilding;  // the first outside-the-building marker (55)
};
GasDrawState& gasDrawState();
void ResetGasPositions();

// 1 when the scheme may be drawn; 0 with the message and, where one symbol breaks the rule, its position.
int CheckGasScheme(std::string& message, SchemaData::tSymbolPos& position);

// The records of the drawn pipes.
void RegisterGasRecordApps();
// "MVK_GAS_BT" with the length in metres; nothing for a length of 0 or less.
void WriteGasPipeRecord(double length, cad::ObjectId line);
// The link of a component record to another object; a record already there keeps everything else.
void LinkGasComponent(cad::ObjectId entity, cad::ObjectId other);
// "MVK_GAS_TS" on every line of the section when it carries gas data.
void WriteGasSectionRecords(const SchemaData::tSection& section);

// The meter block's file name for a meter record ("EINROHR_ECK.dwg" ...).
std::string GasMeterFileName(const SchemaData::tGasMeterData& record, bool vertical);

// The meter and house-entry assemblies.
DrawScheme::tGasMeter* GetGasMeterDrawData(SchemaData::tSymbolDrawing& drawing);
DrawScheme::tHAE* GetHouseEntryDrawData(SchemaData::tSymbolDrawing& drawing);
// The meter block of a record from the support folder's "GasMeter/"; null when there is none.
cad::ObjectId GetGasMeterBlock(const SchemaData::tGasMeterData& record, bool vertical);
// A storey of negative height or whose number reads as a negative integer.
bool StoreyIsBelowGround(const SchemaData::tStorey& storey);
void DrawGasMeterSymbol(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void DrawHouseEntrySymbol(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
// The symbol's block fitted into the line; the piece behind it in nextLine. False when not drawn.
bool DrawSymbolIntoLine(SchemaData::tSymbol& symbol, cad::ObjectId line, cad::ObjectId& nextLine);

// The drawing of the pipes.
// The level of the connections between risers: the ceiling of storey 0 less 300.
double GetGasDistributionLevel();
// Where an appliance's shut-off valve sits on its drop: the middle of a drop up to 186 long, else 93
// from the appliance.
cad::Point3d GasValvePointOnDrop(const cad::Point3d& appliance, const cad::Point3d& dropEnd, double u);
// False for the appliances that bring their own shut-off ("SD_" from the second character).
bool TakesApplianceValve(const std::string& blockName);
cad::ObjectId InsertGasValveBlock(const cad::Point3d& point, double rotation, bool withE, bool withTAE,
                                  bool withGS, bool keepOrientation);
void DrawGasConsumerBranch(SchemaData::tStrangSide& side, const CArrayEx<SchemaData::tSymbolRef>& group,
                           const cad::Point3d& start, const SchemaData::tMediumLine& medium, bool crossTee,
                           cad::ObjectId& firstLine);
void OffsetGasRiserCrossings();
// One upright meter of the multiple meter at a point: 1 with its body's outlet and its connector "G_VB",
// 0 when it was not drawn.
int DrawVerticalGasMeter(SchemaData::tSymbol& multiMeter, const cad::Point3d& insertPoint,
                         cad::Point3d& outletPoint, cad::ObjectId& connectorId);
// The column of meters beside the main shut-off device in place of the per-riser drawing.
void DrawMultiGasMeters();
void DrawGasRisers();

// Enters the gas drawing for net type 2 (the module's start).
void RegisterGasDrawing();

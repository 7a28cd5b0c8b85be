#pragma once
// The heating symbols that draw themselves in a scheme: heat generators (exploded into their connection
// lines), gas boilers, floor-heating manifolds from their own drawing file, radiators, the consumer with
// named points, the heat exchanger and the supply-return piece; the radiator labels; the block tags of
// the heating sections.

#include "SchemaData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <string>
#include <vector>

void InsertHeatGenerator(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void InsertGasBoiler(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
// Widens extents (relative to the generator) by the main manifold's room in its direction.
void ReserveManifoldSpace(cad::Extents3d& extents);
struct SymbolConnections;
// Takes the pump block out of the generator's entities and joins the two lines it interrupted (the
// connection line kept where it was one of them).
void RemoveGeneratorPump(SymbolConnections& generator);
void InsertFloorHeatingManifold(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void InsertRadiator(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void InsertConsumerWithPoints(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void InsertSideSymbol(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);
void InsertSymbolRotated(SchemaData::tSymbol& symbol, const SchemaData::tSymbolPos& position);

// The radiator's block name and its reference drawn at a point (null when none was drawn).
std::string RadiatorSymbolBlockName(const SchemaData::tSymbol& symbol);
cad::ObjectId DrawRadiatorSymbol(const SchemaData::tSymbol& symbol, const cad::Point3d& at);

// The heating pipe tag of a section's entities.
struct BlockTag {
  std::vector<cad::ObjectId> ids;
  std::string element;
  bool hideElement = false;
  int value = 0;
  uint8_t kind = 0;
};
// The marker the heating module reads in the third value of the 44-byte pipe block (its bend counts).
inline constexpr uint32_t kBlockTagMarker = 0x55AA0000u;
void WriteBlockTag(const BlockTag& tag);

// Fills the label's attributes by tag from the radiator's record; false when the radiator has no
// readable record or either reference cannot be opened.
bool FillRadiatorLabel(cad::ObjectId radiator, cad::ObjectId label);
// Writes the manifold's heat output into the label's "WERT"; false when its record holds no data or
// no heat output, or the label cannot be opened.
bool FillManifoldLabel(const SchemaData::tSymbol& manifold, cad::ObjectId label);
void SetAttributeTextById(cad::ObjectId attribute, const std::string& text);

// Enters the routines and hooks above into the heating drawing (net type 1).
void RegisterHeatingSymbols();

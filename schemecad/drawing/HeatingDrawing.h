#pragma once
// The steps of the heating drawing and the state the riser loop hands to the side connections.

#include "SchemaData.h"
#include "SymbolConnectionGeometry.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

// Set by the riser loop before it draws the symbols of one side of a storey cell.
struct HeatingSideState {
  double step = 70;        // between chains and up to a tee's branch
  double offset = 0;       // the medium's vertical offset: 0 for the supply, the return's offset
  int mediumIndex = 0;     // 0 supply, 1 return
  bool connMode2 = false;  // the riser connection mode is 2
  cad::Point3d sideStart;  // where the side's connections leave the riser
};
HeatingSideState& heatingSideState();

void DrawSchemeHeating();

// The line that joins a side's symbols to the riser, per heating medium (supply and return share the
// side's chains but not this line).
cad::ObjectId& SideConnectionLine(SchemaData::tStrangSide& side, int kind);

// One chain of a side from p; `from` is the tee it branches off (-1 from the riser) and `mode` that tee's
// connection mode. The line that leaves the riser goes to riserLine.
void DrawSymbolChain(SchemaData::tStrangSide& side, const CArrayEx<SchemaData::tSymbolRef>& chain, int from,
                     int mode, cad::Point3d& p, const SchemaData::tMediumLine& medium,
                     cad::ObjectId& riserLine);
void DrawConsumerValves(SchemaData::tSymbol& consumer, cad::ObjectId line, int kind,
                        const SchemaData::tSection& section);
void DrawManifoldConnection(SchemaData::tStrangSide& side, const SchemaData::tMediumLine& medium,
                            double height);
void DrawMeterValves(SchemaData::tStrangSide& side);
void DrawAppliancePair(SchemaData::tStrangSide& side);

// The heat generator's drawing data: its exploded entities, connection lines and points by pipe kind.
SymbolConnections& GetHeaterConn(SchemaData::tSymbol& symbol);
// The riser of the group the generator's medium (0 supply, 1 return) is joined to; -1 for none.
int FindConnectionRiser(const SchemaData::tSymbolPos& generator, int first, int last, int medium);
void DrawHeaterConnection();
void DrawPassThroughSymbols();
// The scale of the manifold's fittings and spacings: 1, or less in a storey lower than 2400 mm.
double MainManifoldScale(int storeyHeight, int groupCount);
void DrawMainManifold();
void DrawRiserValves();

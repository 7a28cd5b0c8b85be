#pragma once
// Where pipes attach to a drawn symbol, read from its geometry by exploding it; reducers where a pipe
// changes material or size; opposite branches moved off the riser line.

#include "SymbolDrawData.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <functional>
#include <string>
#include <vector>

// What an exploded symbol left in the drawing and where its pipes attach, per medium index ("TWK" 0,
// "TWW" 1, "TWZ" 2, "VL" 3, "RL" 4, "GAS" 5). As a symbol's drawing data its ids are what the symbol
// left.
struct SymbolConnections : CSymbolDrawData {
  cad::ObjectId Lines[6];
  cad::Point3d Points[6];
  bool HasPoint[6] = {};
  cad::Point3d HouseEntry;
  cad::Point3d MeterPoints[2];
};

// Copies the entities of the reference's block, placed as the reference places them, into model space
// (the reference stays); the new ids are appended. False when the reference cannot be opened.
bool ExplodeSymbolReference(cad::ObjectId reference, std::vector<cad::ObjectId>& ids);

// Erases the attribute definitions among the ids and takes them out of the list; each one's tag and
// position are handed to the visitor first. True when there was one.
bool TakeAttributeDefinitions(std::vector<cad::ObjectId>& ids,
                              const std::function<void(const std::string&, const cad::Point3d&)>& visit);
void ReadSymbolConnections(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& attribute);
void ExplodeGasHouseEntry(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& nested);
void ExplodeGasMeter(cad::ObjectId reference, SymbolConnections& record, cad::ObjectId& nested);
// The reducer set into pipe B where A and B differ in material or size; null when none is needed.
cad::ObjectId InsertReducer(cad::ObjectId& reducer, cad::ObjectId pipeA, cad::ObjectId pipeB);
void OffsetDoubleBranchJunctions();

#pragma once
// Small free functions of the scheme drawing: pipe types, the trade of a medium key, entities moved
// onto framework layers, symbol layer parts, the direction of a line at a point and number texts.

#include "CArrayEx.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <string>
#include <utility>
#include <vector>

// The routing's pipe types by name ("VL" 1 ... "GAS" 8192), one module-wide table.
class PipeTypeTable {
 public:
  static const PipeTypeTable& Instance();
  // The bit of a name; 0 for none.
  int Find(const std::string& name) const;
  // The name of a bit value; empty for none.
  std::string NameOf(int type) const;

 private:
  PipeTypeTable();
  std::vector<std::pair<std::string, int>> entries_;
};

// A required set of pipe types may hold 1024 (any type, when allowed); TWR (4) may count as TWK (8).
bool IsPipeTypeCompatible(int type, int required, bool anyAllowed, bool twrAsTwk);
std::string PipeTypeName(int type);
// "S", "H", "K", "G" (or the drawing's active trade for "OB"); a medium group's trade first. Empty
// for a key of no trade.
std::string TradeOfMediumKey(const std::string& mediumKey);

// Puts the entities of the list that lie on layer "0" of the working drawing onto the layer.
void moveEntitiesOffLayer0(const std::vector<cad::ObjectId>& ids, cad::ObjectId layer);
// Moves the entities of the block onto the trade layers of their medium layers (role "SYMBOLE" for
// symbol references, else "ZEICHNEN"); layers emptied this way are collected in the list. The number
// of layers collected; 0 when the block cannot be opened.
int MoveBlockEntitiesToTradeLayers(const std::string& blockName, CArrayEx<cad::ObjectId>& layers);
// Makes the component layer part of that name in the working drawing from "SYMBOLE" when missing.
void ensureSymbolLayer(const std::string& name);

// The angle (0 to pi) of the one line crossing a window of one drawing unit about the point,
// measured from the X axis on the side it points to; false (angle unchanged) for no line or several.
bool FindLineAngleAt(const cad::Point3d& point, double& angle);
bool AnglesEqualModPi(double a, double b, double tolerance);
// "%f" without trailing zeros and point: 2.5, 3, 100, 0.
std::string FormatNumberTrimmed(double value);
double PerHourToPerSecond(double value);
double PerSecondToPerHour(double value);

#pragma once
// A radiator of a heating scheme drawn as a reference to a block generated from its record: size,
// connection code and the drawing's radiator options name the block, so radiators with equal data share
// one definition. The reference carries the record and the connection-set index as extended data.

#include "RadiatorRecord.h"
#include "cad/Geometry.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <string>

class CRadiatorSymbolDrawer {
 public:
  // A connection stub: from the letter's point in its direction.
  struct Stub {
    cad::Point3d start;
    cad::Vector3d direction;
    double length = 0;
    cad::Point3d end() const { return start + direction * length; }
  };

  CRadiatorSymbolDrawer();

  // Draws the radiator; id is the reference, or null when no block was built.
  void InsertSymbol(cad::ObjectId& id, const cad::Point3d& at, double rotation, const std::string& indexText);
  void GetBlockName(std::string& name) const;
  // 1 when the definition exists afterwards; 0 otherwise (a kind other than 1, a letter outside A to P,
  // a block table that refuses the record).
  int BuildBlock(const std::string& name);
  // The letter's index, A 0 to P 15; 0 for any other character.
  static int PointIndexOfLetter(char letter);
  // The planned stubs of a completed code for an outline of length by height; false for a letter
  // outside A to P.
  static bool PlanStubs(const std::string& code, double length, double height, Stub& supply, Stub& ret);

  int kind = 1;
  double unit = 1.0;
  RadiatorRecord record;
  std::string symbolLayer, supplyLayer, returnLayer;
  cad::ObjectId insertedId;
  int16_t supplyColour = 256;
  int16_t returnColour = 256;
  bool isometric = false;
  int drawValve = 0;
  int pump = 0;
  int fill = 0;
  int editCommand = 0;
  int fillColour = 7;

 private:
  bool CreateBlockRecord(const std::string& name, double length, double height, Stub supply, Stub ret);
  // Places the fitting of the file at the stub's start in the block; false when it cannot be had.
  bool InsertFittingBlock(cad::ObjectId block, const std::string& file, const Stub& stub, int16_t colour,
                          cad::Point3d& behind);
};

// The drawing file of a fitting by its setting ("HK_VALVE_BLOCK" ...), in the module's user standards.
std::string GetSymbolBlockFile(const char* key);
// The per-object "RedrawPump" of a reference.
void SetRadiatorPumpFlag(cad::ObjectId reference, int value);
// The block name's hash of a text: h × 33 + each UTF-16 unit, unsigned 32 bits.
uint32_t RadiatorNameHash(const std::string& text);

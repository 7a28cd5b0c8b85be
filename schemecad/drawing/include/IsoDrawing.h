#pragma once
// The drawing type of a scheme drawing (below 3 plan; 3 isometric with ISO30 symbol variants; 4 with
// an axis at 45° and ISO45 variants), the side of the view symbols face, and the isometric variants
// of symbol blocks.

#include <string>

bool isIsometricDrawing();
bool isoPlaneIsLeft();
// The side answer while the symbol drawing places one symbol; inactive otherwise. Restores what it
// found when it goes.
class CIsoSideOverride {
 public:
  explicit CIsoSideOverride(bool left);
  ~CIsoSideOverride();
  CIsoSideOverride(const CIsoSideOverride&) = delete;
  CIsoSideOverride& operator=(const CIsoSideOverride&) = delete;

 private:
  bool wasActive_;
  bool wasLeft_;
};
// The symbol's isometric variant: name and path (a block file) change when the variant's file
// exists beside it, or when no path is given.
void isoSymbolVariant(std::string& name, std::string& path);
// Turns the plan block definition of that name into the view of the drawing type.
void adaptBlockToIsometric(const std::string& blockName);
// True for a null pointer or an empty text.
bool isEmptyText(const char* text);

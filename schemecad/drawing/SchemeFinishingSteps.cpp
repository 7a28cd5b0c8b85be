/*
 * Fills the table of drawing steps with this module's passes; connection-type symbols get a
 * routine of their own, stored under their symbol type.
 */
#include "SchemeFinishing.h"

SchemeDrawSteps DefaultSchemeDrawSteps() {
  SchemeDrawSteps steps;
  steps.placeSymbols = PlaceSchemeSymbols;
  steps.drawFittings = DrawFittings;
  steps.highlightSections = HighlightSections;
  steps.drawSymbolLabels = DrawSymbolLabels;
  steps.markOpenLineEnds = MarkOpenLineEnds;
  steps.drawTitleBlock = DrawTitleBlock;
  steps.drawSymbolAtPreviewPoint = DrawSymbolAtPreviewPoint;
  steps.symbolRoutines[Symbol::kConnType] = DrawConnectionTypeSymbol;
  return steps;
}

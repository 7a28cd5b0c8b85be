#pragma once
// The storey cut beside a drawn riser scheme: the building's storeys as a narrow vertical section with
// floor, ceiling, floor build-up and suspended-ceiling lines, each storey labelled with its name and
// its clear height.

#include "cad/Geometry.h"

// Draws into model space of the working drawing from the lower left point; a negative width draws to
// the left of it. Nothing without an active storey of some height.
void drawStoreyCut(const cad::Point3d& lowerLeft, double width);

#pragma once
// Small helpers of the scheme module: the text of an integer and points moved and turned in place.

#include "cad/Geometry.h"

#include <string>

// The decimal text of the number ("%i").
std::string IntToString(int value);
void addToPoint(cad::Point3d& point, const cad::Vector3d& vector);
// Copies count points and moves each copy by the vector; a count below 1 leaves the destination.
void translatePoints(const cad::Point3d* source, int count, const cad::Vector3d& vector,
                     cad::Point3d* destination);
// Turns the point about the centre within one coordinate plane: selector 0 (z, y), 1 (x, z), 2 (x, y);
// any other selector leaves it. Angle in degrees.
void rotatePointInPlane(cad::Point3d& point, const cad::Point3d& centre, double angle, int plane);

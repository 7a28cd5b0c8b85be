#pragma once
// Fitting block names as the network modules compare them.

#include <string>

// Upper-cases the block name in place; in drawing types 3 and 4, where a drawn angle stands for a
// right angle, a fitting ("FIT...") of that angle becomes its right-angled fitting.
void getFittingCode(int drawingType, std::string& blockName);

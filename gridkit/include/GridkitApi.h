#pragma once

// Symbols Gridkit offers to the deliverables that link it directly (its tests, and the grid control
// built on these parts). Other deliverables bind it by ordinal.
#define GRIDKIT_API __attribute__((visibility("default")))

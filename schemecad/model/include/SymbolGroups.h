#pragma once
// The symbols of a riser side grouped into runs that one pipe connects, per medium: a group is a list
// of references (positions on the side, in drawing order); a reference at a T-piece carries the branch
// that leaves there as its sub-list.

#include "SchemaData.h"

#include <functional>

namespace SymbolGroups {

// Whether a symbol carries a medium, as the scheme drawing decides it.
using MediumTest = std::function<bool(const SchemaData::tSymbol& symbol, int medium)>;

// Rebuilds the side's group list of the medium (MediumFlagToIndex). With the mode flag on every
// symbol carries the medium; else the test decides (none given: every symbol carries it). Sets the
// net type and mode flag IsGroupable reads.
void BuildGroups(SchemaData::tStrangSide& side, int netType, int medium, int mode,
                 const MediumTest& carries = {});
// Whether the symbol takes part in grouping for the net type and mode flag of the last BuildGroups.
bool IsGroupable(const SchemaData::tSymbol& symbol);
// Raises maxDepth to the side's group count plus the deepest branch nesting (list 3 for medium 128,
// else list 0); never lowers it.
void ForEachGroup(const SchemaData::tStrangSide& side, int medium, int& maxDepth);

}  // namespace SymbolGroups

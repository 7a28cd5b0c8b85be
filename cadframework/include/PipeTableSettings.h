#pragma once
// The module's settings applied to the pipe tables: the enabled state of pipe dimensions from the
// deactivation list and the names of the pipe series' article sets.

#include <cstdint>
#include <string>

namespace pt {
class CPipeTables;
}

// Sets flag on every dimension of every series, then clears it on the dimensions the list marks "0":
// the ';'-field that holds "<material key>#<series key>:" (any field, the first included) carries one
// ':'-field per dimension of the series after the key, in the tables' order.
void setPipeDimensionFlags(pt::CPipeTables* tables, const std::string& deactivated, uint32_t flag);
// The list back from the tables: "<material key>#<series key>" with ":1" or ":0" per dimension (flag
// set or not) and ';', for every series with a dimension without the flag; empty when there is none.
std::string buildDeactivatedPipes(pt::CPipeTables* tables, uint32_t flag);
// Names every series after its article set: the set's own row text when its value is 0, else the
// last matching entry "<material key>;<series key>;<name>" of the '#'-separated list, else the row
// text.
void assignPipeSeriesSetNames(pt::CPipeTables* tables, const std::string& setNames);
// The list back from the tables: "<material key>;<series key>;<set name>#" for every series with a set
// name.
std::string buildPipeSeriesSetNames(pt::CPipeTables* tables);
// The two under the names the module shell calls them by: false when there are no pipe tables.
inline bool findPipeTableKey(pt::CPipeTables* tables, const std::string& deactivated, uint32_t flag) {
  setPipeDimensionFlags(tables, deactivated, flag);
  return tables != nullptr;
}
inline bool updatePipeSeriesFlags(pt::CPipeTables* tables, const std::string& setNames) {
  assignPipeSeriesSetNames(tables, setNames);
  return tables != nullptr;
}

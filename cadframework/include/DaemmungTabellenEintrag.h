#pragma once
// One entry of a network module's insulation list (settings "Daemmungen_<module word>_<n>", fields
// separated by '^'): the insulation code a pipe names, the pipe tables' insulation table of that name
// (found on first use) and the kind.

#include <cstdint>
#include <string>

namespace pt {
class CInsulationTable;
}

struct DaemmungTabellenEintrag {
  std::string code;
  std::string tableName;
  pt::CInsulationTable* table = nullptr;  // the module's pipe tables'; not owned
  int32_t kind = 0;
  std::string name;  // the name shown; entries of equal name are one
  int32_t number = 0;
  float value = 0.0f;
};

#pragma once
// The factory table of the heating components: sixteen rows of type code and create function in a fixed
// order (codes 40-53, 56, 57; 54 and 55 have none). A component class puts its create function into its
// row when it is built into the module (`setCreateFunction`); a row without one creates nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class HzStammdaten;
class RESBUFCLASS;
namespace heating {
class mvkNetBauteil;
}

// (type name, system key, third text, handle, the entity's data list) → a new component, or null.
using HzCreateFunction = std::unique_ptr<heating::mvkNetBauteil> (*)(const std::string& typeName,
                                                                     const std::string& systemKey,
                                                                     const std::string& thirdText,
                                                                     const std::string& handle,
                                                                     std::unique_ptr<RESBUFCLASS> xdata);

struct HzFactoryRow {
  uint16_t typeCode = 0;
  HzCreateFunction create = nullptr;
};

class mvkNetFactory {
 public:
  mvkNetFactory();
  // Whether the code has a row.
  bool hasRow(uint16_t typeCode) const;
  // False for a code without a row.
  bool setCreateFunction(uint16_t typeCode, HzCreateFunction create);
  // The component of the row's class; null for a code without a row or a row without a class.
  std::unique_ptr<heating::mvkNetBauteil> create(uint16_t typeCode, const std::string& typeName,
                                                 const std::string& systemKey, const std::string& thirdText,
                                                 const std::string& handle,
                                                 std::unique_ptr<RESBUFCLASS> xdata) const;
  uint16_t lowestCode() const { return rows.front().typeCode; }
  uint16_t highestCode() const { return rows.back().typeCode; }

  std::array<HzFactoryRow, 16> rows;
  // The master data searched; null: the module's.
  HzStammdaten* store = nullptr;
};

// The module's table, its rows filled by the classes built in.
mvkNetFactory& getHzNetFactory();
// Puts the create functions of the component classes built into the module into their rows
// (HzComponentClasses.cpp).
void hzRegisterComponentClasses(mvkNetFactory& factory);

// The component of a drawing entity (its master data found through the store or the block name); null
// for an entity that is no heating component. The factory's store, else the module's.
std::unique_ptr<heating::mvkNetBauteil> hzRecognizeEntity(const mvkNetFactory& factory,
                                                          const std::string& handle);

#pragma once
// The valve: a two-connection fitting whose loss is fixed, by a given loss coefficient, by a coefficient
// from a table by nominal size, or by a given pressure loss. Its manufacturer ("#HER") is the base's
// system key, its material-database key ("#MMD") the base's material text.

#include "NetBauteil.h"

#include <array>
#include <typeinfo>

class Ventil : public mvkNetBauteil {
 public:
  static constexpr int kTableSize = 32;
  enum : int32_t { kZetaFromTable = 0, kGivenZeta = 1, kGivenPressureLoss = 2 };

  Ventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
         const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override { return 0; }
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  void determinePressureLoss() override;
  bool zirkLossTerm(ZirkLossTerm& term) const override;
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Ventil); }
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Ventil"; }
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  void determineMaterial(int32_t* size) override;

  // The larger nominal size of the two connection records.
  int getNominalSize() const;
  // The table entry of the nominal size: the last one not above it, else the first; -1 for an empty table.
  int findTableEntry(int dn) const;
  int tableCount() const;
  // The loss coefficient the loss mode gives (0 for a given pressure loss).
  float getEffectiveZeta() const;
  // Whether the loss mode is the given pressure loss (mode bit 2).
  bool hasFixedPressureLoss() const { return lossMode != kZetaFromTable && (lossMode & 2) != 0; }
  // The dialog's list line of a table entry: "DN%3d\t%5.2f", with "\t%d" for a third value of 1 or more.
  std::string formatTableLine(int entry) const;

  int32_t lossMode = kGivenZeta;
  float zeta = 0;
  float pressureLoss = 0;  // Pa
  std::array<int16_t, kTableSize> tableSizes{};
  std::array<float, kTableSize> tableZetas{};
  std::array<int16_t, kTableSize> tableThirdValues{};
  std::array<int16_t, kTableSize> articleSizes{};
  std::array<std::string, kTableSize> articleNumbers;
  AnschlussDaten anschluss[2];
};

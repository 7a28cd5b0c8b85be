#pragma once
// The water meter and the apparatus built like it (softening, dosing and filter units): sized by steps
// of a table of maximum flows, with a maximum pressure loss at the size's maximum flow and the valve
// data of the apparatus.

#include "ArmaturListe.h"
#include "NetBauteil.h"

#include <array>

class StLList;

class Zaehler : public mvkNetBauteil {
 public:
  static constexpr int kSizeCount = 15;

  Zaehler(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
          const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  std::string getDisplayName() const override;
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
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Apparat"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  void determineMaterial(int32_t* size) override;

  // The positions of the apparatus; false without a material assignment.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  // The entries before the first 0.
  int sizeCount() const;
  // The last entry not above the flow, 0 when even the first is; -1 for an empty table or flow 0.
  int findSizeEntry(float flow) const;
  // The pressure loss at the flow (m³/s, signed) of a size with that maximum flow (Pa).
  double pressureLossAt(double flow, double sizeMaximum) const;
  void setDefaultSizes();

  float maxPressureLoss = 0;  // Pa at the size's maximum flow
  float sizeFlow = 0;         // m³/s
  uint8_t sizeFixed = 0;
  std::array<float, kSizeCount> sizes{};  // m³/s, ascending; 0 ends the table
  AnschlussDaten anschluss[2];
  CArmaturListe valves;
};

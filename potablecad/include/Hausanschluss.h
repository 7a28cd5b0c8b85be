#pragma once
// The house connection: the start of a network fed from the public main, with the supply pressure, its
// own loss (a loss coefficient or a fixed pressure loss), its height and, for a house-connection unit,
// two pressure deductions.

#include "NetBauteil.h"

class Hausanschluss : public mvkNetBauteil {
 public:
  Hausanschluss(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return &anschluss; }
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Hausanschluss"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  // The supply pressure less both deductions for a house-connection unit that applies them (Pa).
  float getEffectiveSupplyPressure() const;

  float supplyPressure = 0;  // Pa
  float zeta = 0;
  float pressureLoss = 0;      // Pa
  int32_t lossAsPressure = 0;  // 1: the pressure loss applies instead of the loss coefficient
  float height = 0;            // m
  AnschlussDaten anschluss;
  float firstDeduction = 20000;   // Pa
  float secondDeduction = 65000;  // Pa
  int32_t deductionsOff = 0;
  int32_t connectionUnit = 0;  // "#STP" "HAE"; never stored
};

// The view mode of the configured drawing type: 2 for types 0 and 2, else 1.
int getComponentViewMode();

#pragma once
// The expansion vessel in the cold-water supply of a water heater: after a calculation it finds the
// heater's storage volume and the pressure at its place and computes its minimum nominal volume or
// checks the one chosen.

#include "NetBauteil.h"

#include <string>

// The vessel's sizing on its values; the texts are the system's own.
struct GefaessBemessung {
  double responsePressure = 10;  // bar, of the heater's safety valve
  double nominalVolume = 0;      // l; set by automatic sizing
  double storageVolume = 0;      // l
  double pressure = 0;           // bar at the vessel
  int32_t automatic = 1;
  double expansion = 0;  // e

  double prePressure() const { return pressure - 0.2; }
  double endPressure() const { return 0.8 * responsePressure; }
  // True when the sizing passes; the text says why or what came out.
  bool run(std::string& text);
};

// e from the configured cold-water and hot-water temperatures.
double getExpansionCoefficient();

class Ausdehnungsgefaess : public mvkNetBauteil {
 public:
  Ausdehnungsgefaess(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                     const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  std::string getDisplayName() const override;
  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override { return 1; }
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
  std::string getStammdatenCategory() const override { return "Trinkwasser_Gefaess"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // Finds the storage volume of the heater downstream and the pressure at the vessel on its flow path;
  // false without a flow path (the values stay).
  bool findStorageAndPressure();
  GefaessBemessung sizing() const;

  AnschlussDaten anschluss[2];
  double responsePressure = 10;  // bar
  double nominalVolume = 0;      // l
  double storageVolume = 0;      // l
  double pressure = 0;           // bar
  int32_t automatic = 1;
  double zeta = 0;
};

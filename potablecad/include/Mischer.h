#pragma once
// The thermostatic mixer: joins a cold- and a warm-water line and delivers mixed water at its mixing
// temperature; its loss coefficient depends on the supply lines the calculation passes.

#include "NetBauteil.h"

class Mischer : public mvkNetBauteil {
 public:
  Mischer(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
          const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Mischer"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  float mischTemperatur = 308.15f;  // K
  float zetaWarm = 0;
  float zetaKalt = 0;
  AnschlussDaten anschluss[3];
  uint16_t anzahlKalt = 0;
  uint16_t anzahlWarm = 0;
};

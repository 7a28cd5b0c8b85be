#pragma once
// The wall hydrant: a network end that draws one cold flow and needs a minimum flow pressure. Its
// calculation mode decides whether the pressure (0), pressure and flow (1) or neither (2) counts.

#include "NetBauteil.h"
#include "Verbraucher.h"

class FluxContainer;

class Hydrant : public mvkNetBauteil {
 public:
  Hydrant(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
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
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Hydrant"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  float getMinFlowPressure() const;
  float getFlow() const;  // m³/s
  int getNominalSize() const;
  // The flow as a continuous cold part in mode 1 with the methods that size by flow parts.
  void addFlowParts(FluxContainer& parts) const;

  float ownMinFlowPressure = -1;  // Pa
  float ownFlow = -1;             // m³/s
  float givenHeight = 0;          // m
  int16_t heightMode = 0;
  uint8_t calcMode = 1;
  uint8_t lumpSum = 0;
  int16_t ownDn = -1;
  AnschlussDaten anschluss;
  FixtureData fixture;
};

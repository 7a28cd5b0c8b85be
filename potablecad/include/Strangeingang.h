#pragma once
// The riser inlet: the start of a sub-network fed from elsewhere, with an entered supply pressure or the
// one its sub-network requires, the summed flows of its riser and one height above the floor shared by
// all riser inlets of a capture.

#include "NetBauteil.h"

#include <optional>

class Strangeingang : public mvkNetBauteil {
 public:
  Strangeingang(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  // The requirement of one flow-path end.
  void applyCalcResult(const BerechnungsWerte& end) override;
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
  std::string getStammdatenCategory() const override { return "Trinkwasser_Eingang"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  // Fills an empty designation from the location text of the inlet's segment in the captured network;
  // a copy of the designation, none without network or segment.
  std::optional<std::string> getDefaultDesignation();
  // Sets the height above floor of every riser inlet of the capture but this one; how many there were.
  int shareHeightWithOtherInlets();

  float peakFlow = 0;        // m³/s
  float supplyPressure = 0;  // Pa
  float coldFlow = 0;        // m³/s
  float hotFlow = 0;
  float coldContinuousFlow = 0;
  float hotContinuousFlow = 0;
  uint8_t pressureFromCalculation = 1;
  std::string designation;     // at most 50 characters
  float heightAboveFloor = 0;  // m
  AnschlussDaten anschluss;
  // Floats: the height of the highest flow-path end seen (height), the required supply pressure
  // (minFlowPressure).
  BerechnungsWerte ownValues;
};

// The riser inlets of the capture (type 50), in capture order.
std::vector<Strangeingang*> getCapturedStrangeingaenge();

// A designation as the type-data block keeps it: its first 50 characters.
std::string strangeingangCut(const std::string& text);
// A flow (m³/s) in l/s rounded to 2 decimals.
double strangeingangLitres(float flow);

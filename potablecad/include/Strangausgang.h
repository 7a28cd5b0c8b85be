#pragma once
// The riser outlet: the end of a sub-network whose water runs on into another. Unlinked it carries the
// downstream demand itself; linked by handle to the riser inlet of the other sub-network it takes over
// that inlet's flow parts and supply pressure.

#include "NetBauteil.h"

class FluxContainer;
class Strangeingang;

class Strangausgang : public mvkNetBauteil {
 public:
  Strangausgang(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte& record) override { minFlowPressure = record.minFlowPressure; }
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return &anschluss; }
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  // values: 41 bytes of the result block.
  bool readResultXData(float* values, int count) override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Ausgang"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  // The outlet's flows for the peak-flow sizing, or the linked inlet's segment's flow parts.
  void addFlowParts(FluxContainer& parts);
  // After the sizing: the linked inlet's supply pressure and segment size; writes the records.
  void adoptLinkedInlet();
  void updateFromLinkedInlet() { adoptLinkedInlet(); }
  // The outlet's segment: its own, else the captured network's segment that contains it.
  mvkNetTeilstrecke* findSegment() const;
  // Sets the handle (at most 32 characters kept).
  void setInletHandle(const std::string& text);

  float minFlowPressure = 0;  // Pa
  float coldFlow = 0;         // m³/s, summation flows
  float warmFlow = 0;
  float coldContinuousFlow = 0;  // m³/s
  float warmContinuousFlow = 0;
  float givenHeight = 0;        // m
  int16_t heightMode = 0;       // 0 drawing when heights are on, 1 given, 2 drawing
  std::string inletHandle;      // at most 32 characters
  uint8_t continuousFlows = 1;  // 1: continuous flows apply, summation flows as kind 16
  float largestSingleFlow = 0;  // m³/s
  AnschlussDaten anschluss;
  int32_t linkValid = 0;
  Strangeingang* linkedInlet = nullptr;
  int32_t carriedA = 0;
  int32_t carriedB = 0;
  int32_t linkedSegmentSize = -1;
};

// The height of an outlet or end closure for the calculation record: the given height in mode 1, the
// drawing's height rounded to 2 decimals in mode 2 and, while heights are on, in mode 0.
float endComponentHeight(mvkNetBauteil& component, int heightMode, float givenHeight);
// Takes a neighbour's connection record over when it was filled for another size: both size fields,
// the inner diameter and the size's text.
void takeEndComponentSize(AnschlussDaten& own, const AnschlussDaten& other);

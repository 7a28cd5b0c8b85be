#pragma once
// The fitting: a bend, coupling or reducer between two pipes; its loss is a loss coefficient
// (determined, a standard value of its kind or the user's) or a constant pressure loss. A reducer
// passes each neighbour its own size and hands its coefficient to the segment on the other side.

#include "ComponentPattern.h"
#include "NetBauteil.h"

#include <typeinfo>

class StLList;

// The pipe-in-pipe system that starts or ends at the fitting.
class InlinerSystem;

class Formstueck : public mvkNetBauteil {
 public:
  Formstueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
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
  // -6 when a neighbour record is missing.
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  void determinePressureLoss() override;
  bool zirkLossTerm(ZirkLossTerm& term) const override;
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Formstueck); }
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Formstueck"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  void determineMaterial(int32_t* size) override;
  void determineInlinerPassage();

  // The positions of the fitting's articles; false for material kind 0 or without positions.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  bool isReducer() const { return dimensionFlag != 0; }
  // Determines the loss coefficient into the calculation record (and a reducer's other segment).
  void determineZeta();

  ZetaWert zeta;
  std::string fittingKind;  // "#STP": "W90", "W45", "K", "RED" or another
  float typeZeta = 0;
  float pressureLoss = 0;                                    // Pa
  int32_t lossFlags = 0;                                     // 1: the constant pressure loss applies
  AnschlussDaten* neighbourRecords[2] = {nullptr, nullptr};  // not owned
  int32_t materialKind = 1;
  InlinerSystem* inlinerSection = nullptr;  // not owned
};

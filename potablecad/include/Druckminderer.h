#pragma once
// The pressure reducer: lowers the pressure behind it by a set pressure loss. With a manufacturer's
// series it chooses its type by kvs (for the peak flow or a size chosen by hand) and checks the set loss
// against the type's loss; without one its loss is a loss coefficient or the set pressure loss.

#include "ArmaturListe.h"
#include "NetBauteil.h"

class Druckminderer : public mvkNetBauteil {
 public:
  Druckminderer(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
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
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Druckminderer"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // The type of the chosen size, else by the peak flow (200 mbar) from the larger connection size, else
  // the largest; null without entries, connection size or calculation record.
  CArmatur* chooseType(int chosenDn) const;

  // Without series the loss coefficient; with one the size chosen by hand (0 automatic), used truncated.
  float lossValue = 0;
  float setLoss = 0;      // Pa
  int32_t lossFlags = 0;  // 1: the set loss applies (always with a series)
  AnschlussDaten anschluss[2];
  mutable CArmaturListe armaturListe;
};

#pragma once
// The shut-off valve: its loss from the manufacturer's valve data (sized by the flow or a size chosen by
// hand), or from a kvs value or a loss coefficient given by hand. It fills its circulation record for
// both operating states.

#include "ArmaturListe.h"
#include "NetBauteil.h"

#include <typeinfo>

class Absperrventil : public mvkNetBauteil {
 public:
  Absperrventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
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
  std::string getDisplayName() const override;
  int checkDesign() override;
  void determinePressureLoss() override;
  bool zirkLossTerm(ZirkLossTerm& term) const override;
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Absperrventil); }
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Ventil"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // The entry of the chosen size, else by the flow (100 mbar) from the larger connection size, else the
  // largest; null without entries, connection size or calculation record.
  CArmatur* chooseArmatur(int chosenDn) const;

  float kvs = 0;  // m³/h, data mode 0
  float zeta = 0;
  int32_t nennweite = 0;  // chosen by hand; 0 sized automatically
  int32_t modus = 1;      // 0 kvs by hand, 1 valve data, 2 loss coefficient by hand
  AnschlussDaten anschluss[2];
  mutable CArmaturListe armaturListe;

 private:
  void addNoDataHint(mvkReportUtil* list);
  void addCapacityHint(mvkReportUtil* list, double loss);
};

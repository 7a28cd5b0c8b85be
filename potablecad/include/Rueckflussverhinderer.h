#pragma once
// The backflow preventer (and similar valves opening against a spring): an opening pressure and a flow
// loss from a manufacturer's series, a kv value or a loss coefficient typed by the user. It takes part
// in the supply calculation and fills its circulation record for both operating states.

#include "ArmaturListe.h"
#include "NetBauteil.h"

#include <typeinfo>

class Rueckflussverhinderer : public mvkNetBauteil {
 public:
  Rueckflussverhinderer(const std::string& typeName, const std::string& systemKey,
                        const std::string& thirdName, const std::string& handle,
                        std::unique_ptr<RESBUFCLASS> entityData);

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
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Rueckflussverhinderer); }
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Ventil"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // The series entry for the chosen size, else by the flow (200 mbar) from the component's own size,
  // else the largest; null without series, size or calculation record.
  CArmatur* chooseArmatur(int chosenDn) const;

  float dpOeffnung = 6000;  // Pa
  float kvWert = 0;         // m³/h
  float zeta = 0;
  int32_t nennweite = 0;
  int32_t modus = 1;  // 0 kv value, 1 series, 2 zeta
  AnschlussDaten anschluss[2];
  mutable CArmaturListe armaturListe;

 private:
  void addNoDataHint(mvkReportUtil* list);
  void addCapacityHint(mvkReportUtil* list, double loss);
};

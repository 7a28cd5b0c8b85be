#pragma once
// The drinking-water filter, and with it the system separator: a loss from a manufacturer's series
// sized by the flow or by hand, from a nominal pair (or kv value) typed by the user, or the lump sum of
// 200 mbar at the design flow.

#include "ArmaturListe.h"
#include "NetBauteil.h"

class Filter : public mvkNetBauteil {
 public:
  Filter(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
         const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData, uint16_t typeCode = kTwFilter);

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
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Apparat"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // The series entry that applies for the chosen size (see chooseArmaturEntry, 200 mbar), null without
  // a calculation record.
  CArmatur* chooseArmatur(int chosenDn) const;
  bool isSeparator() const { return getType() == kTwSystemTrenner; }

  float dpMax = 20000;  // Pa
  float vMax = 0;       // m³/s
  int32_t nennweite = 0;
  int32_t pauschal = 1;
  AnschlussDaten anschluss[2];
  mutable CArmaturListe armaturListe;
  int32_t kvEingabe = 0;  // the filter's only: the pair entered as a kv value
};

#pragma once
// The water heater: a fixed pressure loss, a heating power from which its hot-water output follows, a
// storage volume and its storage sizing data.

#include "NetBauteil.h"

#include <typeinfo>

class Wassererwaermer : public mvkNetBauteil {
 public:
  Wassererwaermer(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
                  const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int readTypeXData() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  // The output flow from the heating power at the module's hot- and cold-water temperatures.
  void applyCalcResult(const BerechnungsWerte& record) override;
  int checkDesign() override;
  // The base's losses: none.
  bool zirkLossTerm(ZirkLossTerm& term) const override {
    term.none = true;
    return typeid(*this) == typeid(Wassererwaermer);
  }
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Wassererwaermer); }
  int checkConnections() override { return 0; }
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  // The base name; with a storage volume a second line "Speichervolumen: ...".
  std::string getDisplayName() const override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Wassererwaermer"; }
  // What an expansion vessel before it sizes for (litres).
  double getStorageVolume() const override { return storageVolume; }
  // The flow limit the sizing applies at and below the heater (m³/s).
  bool hasFlowLimit() const { return flowLimitOn == 1 && flowLimit > 0; }
  float getFlowLimit() const { return flowLimit > 0 ? flowLimit : 0; }
  // The records, and with BT the sizing data ("TWE" of the entity's own settings).
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  void determineMaterial(int32_t* size) override;
  // The connection set, chosen in the component's material dialog.
  int chooseManifoldSet(ui::CWnd* parent) override;

  float pressureLoss = 0;    // Pa
  float outputFlow = 0;      // m³/s
  float heatingPower = 0;    // W
  float fourthValue = 0;     // carried only
  float secondFlow = 0;      // m³/s
  float nominalVolume = 0;   // m³
  bool valuesGiven = false;  // "#VRM", "#VDM" or "#LEI" applied
  AnschlussDaten anschluss[3];
  std::string note;
  double storageVolume = 0;  // litres
  std::string sizingData;    // the XML text of its storage sizing ("TWE")
  uint8_t flowLimitOn = 0;   // 1: the flow limit applies
  float flowLimit = 0;       // m³/s
  // As the material determination last found them at the wall outlets.
  int32_t installationKind = 0;
  int32_t outletKind = 0;
};

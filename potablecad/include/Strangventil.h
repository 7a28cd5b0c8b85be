#pragma once
// The riser valve of the circulation: thermostatic (kind 1) or regulating (kind 0). The balancing
// tells it the kv it must have; it picks valve, size and setting from the preselections ("TW_TSTRV",
// "TW_STRV") and gives its pressure loss for normal operation and thermal disinfection.

#include "NetBauteil.h"
#include "RohrDimension.h"

#include <string>
#include <typeinfo>

class mvkArmatur;
class mvkArmaturenContainer;
class mvkArmaturenAusf;

struct StrangventilWahl {
  int32_t kind = 1;  // 1 thermostatic, 0 regulating, -1 undetermined
  std::string manufacturer;
  std::string series;
  std::string valve;
  bool valveChosen = false;
  bool smallValve = false;
  double requiredKv = 0;           // m³/h
  double settingKv = 0;            // m³/h
  double userKv = -1;              // m³/h; -1 none
  double setTemperature = 0;       // °C
  double userSetTemperature = -1;  // °C; -1 none
  double waterTemperature = 0;     // °C

  bool isValveSelectionComplete() const {
    return valveChosen && !manufacturer.empty() && !series.empty() && !valve.empty();
  }
  double effectiveKv() const { return userKv > 0 ? userKv : settingKv > 0 ? settingKv : requiredKv; }
  // The set temperature the valve works at: the entered one when above 0, else the sized one.
  double effectiveSetTemperature() const {
    return userSetTemperature > 0 ? userSetTemperature : setTemperature;
  }
};

class Strangventil : public mvkNetBauteil {
 public:
  Strangventil(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override { return 0; }
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return nullptr; }
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override { return static_cast<int16_t>(valveSize.dn); }
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  void determinePressureLoss() override;
  bool zirkLossTerm(ZirkLossTerm& term) const override;
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Strangventil); }
  // Its losses come from its own record and setting; the catalogue lookups are quiet.
  bool zirkLossesRepeat() const override { return typeid(*this) == typeid(Strangventil); }
  bool zirkPassStaysLocal() const override { return typeid(*this) == typeid(Strangventil); }
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Regelventil"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  bool hasValveNames() const {
    return !data.manufacturer.empty() && !data.series.empty() && !data.valve.empty();
  }
  void clearValve();
  bool isThermostatic() const { return data.kind == 1; }
  // The series was fixed at this valve.
  bool hasPresetFlag() const { return data.valveChosen; }
  double getPresetValue() const { return data.kind == 0 ? data.effectiveKv() : 0; }
  void setSetting(double kv);
  double getSetting() const { return data.requiredKv; }
  int getSelectionIndex() const { return dimension.dn; }
  void resetValve(bool write);
  std::string getValveText() const;
  std::string getCatalogueValveName() const;
  // The material-database key of the valve's manufacturer in the preselection of its kind.
  std::string getManufacturerMmdKey() const;
  double getKvValue() const;
  // The largest kv of the catalogue valve of its kind (regulating: last presetting; thermostatic: first
  // curve at 0 °C), 0 when none is found; stores the mean regular-operation water temperature first.
  double getPressureLoss();
  void getValveNames(std::string& manufacturer, std::string& series, std::string& valve) const;
  double getThermostaticLoss(double temperature) const;
  // Sizes the valve: 5100 after a lookup, -5001 when skipped or an error was filed.
  int selectValves();

  // The lookups of the kinds on the data and size given; the valve version found, or null.
  mvkArmatur* findValve(bool quiet, StrangventilWahl& values, RohrDimension& size, int dn) const;
  mvkArmatur* findRegulatingValve(bool quiet, StrangventilWahl& values, RohrDimension& size, int dn) const;
  // The found valve of the kind on copies of the data (quiet, or reporting).
  mvkArmatur* lookupCurrent(bool quiet) const;

  // Whether a candidate with that kv replaces the best so far for the required kv.
  static bool replacesBest(bool haveBest, double bestKv, double candidateKv, double requiredKv);
  static mvkArmatur* chooseThermostaticValve(const mvkArmaturenContainer& preselection, int dn,
                                             double requiredKv, double waterTemperature, bool smallValve);
  static mvkArmatur* chooseRegulatingValve(const mvkArmaturenContainer& preselection, int dn,
                                           double requiredKv);

  StrangventilWahl data;
  RohrDimension valveSize;
  bool atPathEnd = false;  // less than 1.5 m below the end of its flow path
};

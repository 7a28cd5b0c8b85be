#pragma once
// The pump: a pressure-boost pump with a head, a flow and its own loss, or (medium 8) a circulation
// pump whose head follows from the curves of the catalogue pump kept with it.

#include "LinearInterpolation.h"
#include "NetBauteil.h"
#include "PumpenKatalog.h"

#include <typeinfo>

class mvkNetFliessweg;

// The operating setting of one state (normal operation or thermal disinfection).
struct PumpenEinstellung {
  int32_t controlled = 0;
  int32_t controlMode = 0;
  double setHead = -1;   // Pa
  double calcHead = -1;  // Pa; -1 none
  int32_t chosenCurve = -1;
  int32_t calcCurve = -1;
};

class Pumpe : public mvkNetBauteil {
 public:
  enum : int32_t { kFixedPressureLoss = 1, kHeadEntered = 2 };

  Pumpe(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
        const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte& record) override;
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  // The base's circulation losses and heat loss: its own record alone.
  bool zirkLossesRepeat() const override { return typeid(*this) == typeid(Pumpe); }
  bool zirkPassStaysLocal() const override { return typeid(*this) == typeid(Pumpe); }
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Pumpe"; }
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;

  bool isCirculationPump() const { return medium == kTwZirkulation; }
  bool isHeadEntered() const { return (flags & kHeadEntered) != 0; }
  // The one pump of the catalogue kept with the component; null without one.
  mvkPumpe* getCatalogPump() const { return catalogue.getFirstPump(); }
  bool hasCharacteristic(bool disinfection) const;
  void getCatalogNames(std::string& manufacturer, std::string& series, std::string& pump) const;
  bool takeCatalogSetting(bool disinfection);
  // Chooses the operating point for the required pressure (Pa) on the catalogue pump's curves.
  void calcOperatingPoint(double required, bool disinfection);
  // The head (Pa) at the mass flow (kg/s) and temperature (K); 0 for a pump outside the circulation.
  double getPumpHead(bool disinfection, double massFlow, double temperature, bool rebuild) const;

  PumpenEinstellung& setting(bool disinfection) { return disinfection ? disinfectionSetting : normalSetting; }
  double& stateHead(bool disinfection) { return disinfection ? disinfectionHead : head; }

  double head = 0;          // m
  double flow = 0;          // m³/s
  double pressureLoss = 0;  // Pa
  double zeta = 0;
  int32_t flags = 0;
  AnschlussDaten anschluss[2];
  double disinfectionFlow = 0;  // m³/s
  double disinfectionHead = 0;  // m
  mvkNetFliessweg* normalPath = nullptr;
  mvkNetFliessweg* disinfectionPath = nullptr;
  mutable CLinearInterpolation normalCurve;
  mutable CLinearInterpolation disinfectionCurve;
  mvkPumpenKatalog catalogue;
  PumpenEinstellung disinfectionSetting;
  PumpenEinstellung normalSetting;
};

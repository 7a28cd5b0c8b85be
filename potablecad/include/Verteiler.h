#pragma once
// The manifold: an inlet and up to fifteen outlets, sized by what is attached to it; its outlet loss
// coefficient goes into every outgoing segment, its inlet one into its own.

#include "ComponentPattern.h"
#include "NetBauteil.h"

class Verteiler : public mvkNetBauteil {
 public:
  static constexpr int kConnections = 16;

  Verteiler(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
            const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int readTypeXData() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  int checkDesign() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  // The size of the leading connection, else of the main one (the largest).
  int getDimensionText(std::string& text) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Verteiler"; }
  void determinePressureLoss() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;
  // The cabinet set, chosen in the set dialog; a warm manifold hands the choice to its cold partner.
  int chooseManifoldSet(ui::CWnd* parent) override;

  // The outlet coefficient into every outgoing segment, the inlet one into the calculation record.
  void determineZetas();

  float typeValues[3] = {};  // inlet and outlet coefficient, a third value
  int32_t setIndex = -1;     // in the module's name list
  AnschlussDaten anschluss[kConnections];
  uint32_t setPresets[2] = {};
  Verteiler* partner = nullptr;
  ZetaWert zetaAus;
  ZetaWert zetaEin;

  // The inflow connection index, 0 while it is unset.
  static int getInflowIndex(const Verteiler* manifold);
  int32_t coldOutletCount = 0;
  int32_t warmOutletCount = 0;
};

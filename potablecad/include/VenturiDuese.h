#pragma once
// The flow divider of a ring main: connections 0 and 1 are the passage of the main line, 2 and 3 the
// two ends of the ring. It adds loss coefficients to the segments leaving it so that part of the flow
// runs through the ring. Kind 0 venturi nozzle, kind 1 injection nozzle, kind 2 flow divider (dynamic
// with opening pressures, static without).

#include "ArmaturListe.h"
#include "NetBauteil.h"

class mvkNetTeilstrecke;

class VenturiDuese : public mvkNetBauteil {
 public:
  VenturiDuese(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
               const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int checkDesign() override;
  bool getAttributeValue(const std::string& tag, std::string& value) const override;
  std::string getStammdatenCategory() const override { return "Trinkwasser_Venturi"; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;
  // With a circulation record, the losses, outlet temperatures and heat losses of the ring it drives;
  // asked again from inside its own ring (a ring that leads back through it), no loss and the inlet
  // temperature passed on.
  void determinePressureLoss() override;
  void calcZirkHeatLoss() override;

  bool hasManufacturerData(int kind) const;
  // The entry of the nominal size, else the last; null without series, size or calculation record.
  CArmatur* chooseArmatur() const;
  // Sets the flow flag of each connection whose neighbour lies in the segment before (0) or after (1).
  void clearSegmentLinks(const mvkNetTeilstrecke* before, const mvkNetTeilstrecke* after);
  // Puts the passage and branch loss coefficients into the leaving segments.
  void applyZetaToSegments();
  // The size, circulation and pipe-system checks of the ring-main calculation.
  void checkRingMain();
  // The ring-main checks as the calculation's nozzle pass names them.
  void checkPlacement() { checkRingMain(); }
  // The dynamic divider's opening pressure against the ring's pressure loss (circulation calculation).
  void checkRingPressure();
  // The ring's pressure loss the ring-main calculation leaves in the circulation record (Pa).
  double getRingPressureLoss() const;

  float reserved = 0;
  float zetaAbzweig = 0;
  float zetaDurchgang = 0;
  AnschlussDaten anschluss[4];
  int32_t flussRichtung[4] = {-1, -1, -1, -1};
  CArmaturListe armaturListe;

 private:
  // The segment of the passage outlet (flags 0/1 or 1/0); null otherwise.
  mvkNetTeilstrecke* passageOutletSegment() const;
  std::string kindTitle() const;
  // Set while the nozzle works out its ring.
  bool ringPassRunning_ = false;
};

#pragma once
// The connection box: a wall-mounted fitting with two connections (single box) or three (double box
// with a through-way). Its loss coefficients are determined from the pipe system's data, standard
// values or the user's; its installation kind is written into its block as the attribute "TYP".

#include "ComponentPattern.h"
#include "NetBauteil.h"

class Dose : public mvkNetBauteil {
 public:
  Dose(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
       const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override { return readTypeXData(); }
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  void determinePressureLoss() override;
  // The box answers no block attribute.
  bool getAttributeValue(const std::string&, std::string&) const override { return false; }
  std::string getStammdatenCategory() const override { return {}; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // Determines both loss coefficients (and the through-way of the continuing segment).
  void determineZeta();
  // Makes the kind of the module's list at the index the box's and writes its code into the block's
  // attribute "TYP"; false for an index outside the list.
  bool applyInstallationKind(int index);

  float typeValues[2] = {0, 0};
  AnschlussDaten anschluss[3];
  ZetaWert zetaA;  // the box, or the branch of a double box
  ZetaWert zetaD;  // the through-way of a double box
  int32_t kindIndex = 0;
  std::string kind;  // the code of the installation kind
};

#pragma once
// The end closure: a cap or plug closing a pipe end, with its geodetic height, article numbers by
// nominal size for the bill of materials and the connection text of its size for the stock list.

#include "NetBauteil.h"

#include <vector>

class StLList;

class Abschluss : public mvkNetBauteil {
 public:
  static constexpr size_t kMaxEntries = 32;

  Abschluss(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
            const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  int readTypeXData() override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  int checkConnections() override;
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return &anschluss; }
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  int getDimensionText(std::string& text) const override;
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override;
  int checkDesign() override;
  bool getAttributeValue(const std::string&, std::string&) const override { return false; }
  std::string getStammdatenCategory() const override { return {}; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;

  // The closure's own position when an article number of its size exists (true); otherwise the system
  // key becomes "1988" and the positions of a component without articles apply (false).
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;

  float givenHeight = 0;  // m
  int16_t heightMode = 0;
  AnschlussDaten anschluss;
  std::vector<int16_t> articleSizes;
  std::vector<std::string> articleNumbers;
  std::vector<int16_t> textSizes;
  std::vector<std::string> connectionTexts;
};

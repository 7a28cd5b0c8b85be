#pragma once
// The tee: three connections (0 and 2 the run, 1 the branch), sized by the pipes attached to it, whose
// loss coefficients for the six ways the flow can pass go into the segments meeting at it.

#include "ComponentPattern.h"
#include "NetBauteil.h"

#include <typeinfo>

class InlinerSystem;

class Tstueck : public mvkNetBauteil {
 public:
  // The flow cases, in the order of the records.
  enum : int {
    kBranchDivision,
    kBranchMerging,
    kRunDivision,
    kRunMerging,
    kCounterDivision,
    kCounterMerging,
    kCaseCount
  };

  Tstueck(const std::string& typeName, const std::string& systemKey, const std::string& thirdName,
          const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData);

  void initType() override;
  int readTypeXData() override;
  int applyStammdaten(const BauteilStammdatensatz* record) override;
  void applyCalcResult(const BerechnungsWerte&) override {}
  // The loss coefficients, then the check that only pipes are attached.
  int checkConnections() override;
  int checkDesign() override;
  // Its coefficients go into the segments: no circulation losses of its own.
  bool zirkLossesFromSegment() const override { return typeid(*this) == typeid(Tstueck); }
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(Tstueck); }
  AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) override;
  int16_t setStartDimension() override { return kTwOk; }
  int16_t increaseDimension() override { return kTwOk; }
  int16_t decreaseDimension() override { return kTwOk; }
  int16_t selectDimension() override { return kTwOk; }
  int16_t getDnText() override;
  // One size, or the three; the number (size 0 × 10 + size 1) × 10 + size 2.
  int getDimensionText(std::string& text) const override;
  bool hasPipeWithConnection(std::vector<int32_t>& sizeHandles) override;
  bool getAttributeValue(const std::string&, std::string&) const override { return false; }
  std::string getStammdatenCategory() const override { return {}; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  // Bill of materials.
  bool addBillOfMaterials(StLList& components, StLList& articles, double factor) override;
  void determineMaterial(int32_t* size) override;

  // Where a flow path passes: the connection toward the segment before takes flag 0, toward the segment
  // after flag 1.
  void clearSegmentLinks(const mvkNetTeilstrecke* before, const mvkNetTeilstrecke* after);
  // Determined values anew (reference tables under methods 3 and 4, standard values under 0 and 1),
  // written into the segments by the way the flow passes.
  void determineZetas();
  // The pipe system's branch coefficients for the attached pipes (read on first use), as determined
  // values of the manufacturer; false when the system has none.
  bool applyManufacturerBranchData();

  ZetaWert zeta[kCaseCount];
  AnschlussDaten anschluss[3];
  int32_t flowFlags[3] = {-1, -1, -1};   // 0 in, 1 out, -1 undetermined
  InlinerSystem* inlinerLink = nullptr;  // not owned
};

// A tee or manifold may only be attached to pipes: the first other neighbour among the connections
// files "Bauteil %d darf nur an Rohre angeschlossen werden." with the current installation; false then.
bool checkPipesOnly(mvkNetBauteil& component, int count);

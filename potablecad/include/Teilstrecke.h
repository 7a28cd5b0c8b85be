#pragma once
// A pipe segment: a run of components between two branch points through which one flow passes, the
// unit of sizing (one nominal size for all its pipes) with its summed calculation record, its flow
// parts, child segments and the size choice from the pipe tables.

#include "CalcRecords.h"
#include "NetLabelModel.h"
#include "RohrDimension.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMatArtikelSet;
class FluxContainer;
class ZirkDaten;
class mvkNetBauteil;
class StLList;
namespace pt {
class CPipeSeries;
}
namespace matdb {
template <typename Set>
class BasicArtikelSet;
}

class mvkNetTeilstrecke : public mvkNetTeilstreckeBase {
 public:
  mvkNetTeilstrecke();
  ~mvkNetTeilstrecke() override;
  mvkNetTeilstrecke(const mvkNetTeilstrecke&) = delete;
  mvkNetTeilstrecke& operator=(const mvkNetTeilstrecke&) = delete;

  // The segment's positions (collectArticles); kind and number are not used by the segment.
  virtual bool addBillOfMaterials(int kind, StLList& list, int number);
  virtual void calcZirkPressureLoss();
  virtual void calcZirkEnthalpy();

  // Circulation values (TeilstreckeZirkulation.cpp): the records of a circulation segment and its
  // components, the heat losses and temperatures of both value sets, and the limits of its size.
  void createZirkDaten();
  void calcZirkTemperatures();
  int getMinZirkDn() const;
  double getMaxZirkVelocity() const;
  bool isZirkBranch() const;

  // The component walk: null past the end or for an empty segment.
  mvkNetBauteil* firstBauteil();
  mvkNetBauteil* nextBauteil();
  mvkNetBauteil* lastBauteil();
  int addBauteil(mvkNetBauteil* component);
  bool containsBauteil(const mvkNetBauteil* component) const;
  mvkNetBauteil* findBauteil(uint16_t typeCode) const;
  bool findBauteilByHandle(const std::string& handle, mvkNetBauteil*& found) const;
  mvkNetBauteil* findEndBauteil() const;
  mvkNetBauteil* findStartBauteil() const;
  void highlightAll();
  void addChildSegment(mvkNetTeilstrecke* child);
  bool hasFlag(uint16_t mask) const { return (calcRecord.mediumFlags & mask) != 0; }
  bool isMedium(uint16_t code) const { return calcRecord.mediumFlags == code; }
  uint16_t getMedium() const { return calcRecord.mediumFlags; }
  float getLength() const;
  float getDrawnLength() const;
  bool hasPipeWithEnteredLength() const;
  void getBendCounts(int& bends45, int& bends90) const;
  void getLineTypeText(std::string& text, bool localized) const;
  bool getLocationText(bool lineBreaks, std::string& text) const;
  // Any output may be null.
  bool getSizingLimits(int* minSize, int* maxSize, double* maxVelocity) const;
  bool getMaxVelocity(double& velocity) const;
  bool resetPipeSize();
  bool increasePipeSize();
  bool selectPipeSize();
  bool getDefaultPipeSize(int& size);
  bool getNextPipeSize(int& size) const;
  bool isPipeSizeAvailable(int size) const;
  bool setPipeSize(int size, bool check);
  int setPipeSizeAll(int16_t size);
  void unfixDimensions();
  void getZetaSource(std::string& name) const;
  // Material and positions (TeilstreckeMaterial.cpp): every component's material from the pipe's pipe
  // system, the bend articles, then the article positions and the generic bends still to be listed.
  void determineSegmentMaterial();
  void collectArticles(StLList& list);
  int copyLocationToBauteile();
  int readLocationFromBauteile();
  bool readLegacyValues();

  // What labels ask of a segment (TeilstreckeLabel.cpp). Its label belongs to one of its pipes: that
  // pipe's name holds the label handle.
  std::string getPipeLabelText() override;
  // The first pipe takes the handle, the others an empty name; false when it names no object.
  bool setPipeLabelText(const std::string& labelHandle) override;
  // Refreshes the labels of its components that are not pipes.
  void updateLabelAttributes() override;
  // The point of the pipe in the middle (or the component there); rotation 0.
  bool getLabelPoint(mvkBasePoint3d& point, double& rotation, bool centre) override;
  void getBauteile(std::vector<mvkNetComponent*>& components) const override;

  // Segment calculation, length distribution, bends and the size choice by friction gradient
  // (TeilstreckeBerechnung.cpp).
  int calculate();
  void distributeBauteilValue(float total);
  float getBendZeta();
  // Sizes from the start size up to the largest (0 or less: none) for the target gradient (Pa/m);
  // true when a size within the segment's maximum velocity was set.
  bool sizeByGradient(int32_t startSize, int32_t largestSize, double targetGradient, bool keepLarger);

  mvkNetBauteil* firstPipe() const;
  // The pipe table of the segment's first pipe; null when it has none.
  const pt::CPipeSeries* getPipeTable() const;
  const std::vector<mvkNetBauteil*>& getBauteile() const { return bauteile; }
  const std::vector<mvkNetTeilstrecke*>& getChildren() const { return children; }
  CMatArtikelSet* getArticleSet() const;
  FluxContainer& getFlowParts() const { return *flowParts; }

  int32_t cursor = 0;
  std::vector<mvkNetBauteil*> bauteile;
  int32_t number = 0;
  BerechnungsWerte calcRecord;
  ZusatzRecord location;
  bool sized = false;
  std::unique_ptr<ZirkDaten> zirkRecord;
  uint16_t subNetLevel = 0;
  float additionalZeta = 0;
  float additionalLoss = 0;
  double workDouble = 0;
  uint8_t workFlag = 0;
  RohrDimension dimension;
  std::unique_ptr<FluxContainer> flowParts;
  int32_t workIndex = -1;
  std::vector<mvkNetTeilstrecke*> children;
  int32_t workValue = 0;
  mvkNetTeilstrecke* parent = nullptr;
  bool zirkPassed = false;
  int32_t branchMarker = 0;
  int32_t elbows90 = 0;
  int32_t elbows135 = 0;
  bool forceZirkRecord = false;              // a circulation record whatever the medium
  mvkNetTeilstrecke* ringPartner = nullptr;  // set for segments in ring mains
  float maxZirkVelocity = 0;                 // m/s, the segment's own limit (0: none)
  float zirkZetaSum = 0;                     // as the circulation pressure losses left it
  // A linked riser outlet's segment: the segment of its riser inlet.
  mvkNetTeilstrecke* linkedSegment = nullptr;

  // Usage units and the flows of draw-off points.
  int32_t usageUnitIndex = -1;     // the usage unit all below belongs to (-1 none)
  uint8_t usageUnitMark = 0;       // on the way from a unit's points to their join
  int32_t localBuildingType = 0;   // 0 or less: the configured one
  float buildingPercentage = 100;  // for building type 7 (special building)

 private:
  void fileSizeMessage(const std::string& text);
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> articles_;
};

// Reason texts of the size operations by result code.
std::string pipeSizeReason(int code, bool increasing);

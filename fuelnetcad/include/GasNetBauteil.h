#pragma once
// The gas module's network components: the component base with its connection records, the eight
// kinds the gas classes derive from, and the names of the records they keep on their entities. The
// base shares its name, not its layout, with the other network modules' component bases, so it lives
// in namespace fuelnet; run-time class names stay plain ("mvkNetRohr"), as "#TYP" names them.

#include "NetModel.h"
#include "StLList.h"
#include "TecDataList.h"
#include "cad/ObjectId.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRohrNetzSystem;

namespace fuelnet {

class mvkNetBauteil;
class mvkNetBauteilGasExt;
class mvkNetTeilstrecke;

// The result of a calculating gas component: four losses in Pa (pipe friction, apparatus 1, apparatus
// 2, single resistance), the loss coefficient, the Reynolds number and the inner diameter in m.
struct GasCalcRecord {
  double reibung = 0.0;
  double apparat1 = 0.0;
  double apparat2 = 0.0;
  double einzel = 0.0;
  double zeta = 0.0;
  double reynolds = 0.0;
  double innendurchmesser = 0.0;
};

// The result of a tee or cross at one connection: loss in Pa and coefficient.
struct branchDp {
  double dp = 0.0;
  double zeta = 0.0;
};

// The name of a record kind with the module key ("MVK_GAS_BT"); empty for 6 and kinds outside 1 to 9.
std::string mvkNetRecordKey(int kind);
// The distance within which two connection points are one, per coordinate.
void setPointTolerance(double value);
double getPointTolerance();

class mvkNetAnschluss {
 public:
  // On the neighbour, the connection whose neighbour is component; null when none.
  mvkNetAnschluss* findGegenanschluss(const mvkNetBauteil* component) const;
  bool isAtPoint(const mvkBasePoint3d& other) const;

  int32_t fixed = 0;
  bool flag1 = false;
  double value1 = 0.0;
  bool sizeSet = false;
  double nominalSize = 0.0;
  bool sizeSet2 = false;
  double value2 = 0.0;
  double maxSize = 0.0;
  uint8_t adoptFromPipe = 1;
  uint8_t materialDone = 0;
  int32_t calcSize = 0;
  double calcOuter = 0.0;
  double calcInner = 0.0;
  int32_t kind = -1;
  std::string typeName;
  mvkNetBauteil* neighbour = nullptr;  // not owned
  mvkBasePoint3d point;
};

class mvkNetBauteil : public mvkNetComponent {
 public:
  mvkNetBauteil() = default;
  ~mvkNetBauteil() override = default;
  mvkNetBauteil(const mvkNetBauteil&) = delete;
  mvkNetBauteil& operator=(const mvkNetBauteil&) = delete;

  static const mvkRuntimeClass classMvkNetBauteil;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetBauteil; }

  void clearFlagB() override;
  virtual int adoptPipeDimensions();
  // Writes the records 2, 8, 9 and 3 in this order; the kinds passed are not used.
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  void highlight() override;
  void unhighlight() override;
  mvkBasePoint3d getConnectionPoint0() const override;
  mvkBasePoint3d getConnectionPoint1() const override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler&) override { return 0; }
  virtual mvkNetObject* getExtension() { return nullptr; }
  virtual bool setTecData(const mvkTecData& data);
  virtual bool getTecData(mvkTecData& data) const;
  void resetCalcValues() override {}
  virtual bool determineMaterial() { return false; }
  // The component's articles and connection articles added to the given lists (null skipped); the count
  // is for parts that stand for several pieces.
  virtual bool getBillOfMaterials(StLList*, StLList*, double /*count*/) { return false; }
  // The article candidates of the material page for a catalogue: handle texts and short texts.
  virtual void getAdditionalData(const std::string& /*catalogue*/, std::vector<std::string>& /*handles*/,
                                 std::vector<std::string>& /*texts*/) {}
  virtual bool isNetworkStart() const { return false; }
  virtual bool isNetworkEnd() const { return false; }
  // The gas extension, or null: asked per segment and size step; the gas component classes answer it
  // without the type walk this one makes.
  virtual mvkNetBauteilGasExt* asGasExt();
  const mvkNetBauteilGasExt* asGasExt() const { return const_cast<mvkNetBauteil*>(this)->asGasExt(); }
  virtual bool isDimensionChange() const { return tecData.flag != 0; }
  int getAnschlussAnzahl() const { return anschlussCount; }
  virtual void setTypeName(const std::string& name) { tecData.texts[4] = name; }
  std::string getDisplayName() const override;
  virtual std::string getTypeName() const { return tecData.texts[4]; }
  virtual bool isDimensionSet(int index) const;
  virtual bool setDimension(double size, int index);
  int16_t checkNominalDiameter() override { return kDimNoTable; }
  virtual double getLength() const { return 0.0; }
  virtual bool hasEnoughConnections() const { return connectedCount() > 1; }
  virtual bool getAttributeValue(const std::string& tag, std::string& text) const;
  virtual std::string getClassKey() const { return {}; }
  virtual mvkBasePoint3d getCenter() const;
  virtual int writeData(mvkDbXDataFiler& filer);
  // Copies the calculation record out; false for components without one and for a null target.
  virtual bool getCalcRecord(GasCalcRecord*) const { return false; }
  // What the segment and flow-path calculation ask of particular gas classes; the base answers none.
  // Supply pressure of a house entry or inlet, set pressure of a regulator (unit 0 Pa, 1 mbar, 2 bar).
  virtual double getAnschlussdruck(int) const { return 0.0; }
  virtual double getReglerdruck(int) const { return 0.0; }
  // Whether a regulator carries a gas flow monitor.
  virtual bool hasGasstroemungswaechter() const { return false; }
  // A tee's or cross's loss towards a segment, in Pa.
  virtual double getAnschlussDruckverlust(const mvkNetTeilstrecke*) const { return 0.0; }
  // An outlet's height difference to its linked inlet, m.
  virtual double getHoehenDifferenz() const { return 0.0; }
  // An appliance's nominal load, kW.
  virtual double getNennbelastung() const { return 0.0; }

  mvkNetAnschluss* getAnschluss(int index) const;
  bool setAnschluss(int index, std::unique_ptr<mvkNetAnschluss> record);
  mvkNetBauteil* getNachbar(int index) const;
  mvkNetBauteil* getOtherNachbar(const mvkNetBauteil* component) const;
  int findAnschlussIndex(const mvkNetBauteil* component) const;
  // Exchanges two connection records (the flow orientation puts the inflow first).
  void swapAnschluesse(int a, int b);
  bool getEntityColor(int16_t& colour) const;
  // 1 linked, 2 already linked, 0 no pair of connections meets.
  int connectTo(mvkNetBauteil* other);
  bool isUnconnected() const;
  bool isFullyConnected() const;
  int connectedCount() const;
  // The connections the entity's attributes of the connection key name; the count.
  int createAnschluesse();
  void removeOpenAnschluesse();
  int collectOpenEnds(std::vector<mvkBasePoint3d>& points) const;
  void deleteAnschluesse();
  void addAnschluss(std::unique_ptr<mvkNetAnschluss> record);
  void addToExtents(mvkBaseExtents& box) const;
  bool updateBlockAttributes() override;
  bool isPipe() const;
  // Per connection the handle of the type of the neighbouring pipe's connection back here (0 where no
  // pipe adjoins); whether a pipe adjoins.
  bool collectPipeArticles(std::vector<uint32_t>& handles) const;
  void setReferenceHandle(const char* text) { referenceHandle = text ? text : ""; }
  const std::string& getReferenceHandle() const { return referenceHandle; }
  // The pipe-system data of the component's pipe series (the module's, not owned); null without.
  CRohrNetzSystem* getRohrsystemDaten() const { return rohrsystemDaten; }
  void setRohrsystemDaten(CRohrNetzSystem* system) { rohrsystemDaten = system; }
  StLList& getOwnArticles() { return ownArticles; }
  StLList& getConnectionArticles() { return connectionArticles; }
  void setHandle(const std::string& text) { handle = text; }
  void setOwner(mvkNetObject* owner) { link = owner; }
  mvkNetObject* getOwner() const { return static_cast<mvkNetObject*>(link); }
  void setNumber(int number) { spareValue = number; }
  int getNumber() const { return spareValue; }
  int getReadVersion() const { return readVersion; }
  cad::ObjectId layerId;
  int32_t segmentNumber = -1;
  const mvkTecData& getTec() const { return tecData; }

 protected:
  // The framework's connection points (its cells and labels read them) follow the records.
  void syncFrameworkConnections();

  int32_t anschlussCount = 0;
  std::vector<std::unique_ptr<mvkNetAnschluss>> anschluesse;
  mvkTecData tecData;
  StLList ownArticles;
  StLList connectionArticles;
  std::string referenceHandle;
  CRohrNetzSystem* rohrsystemDaten = nullptr;
};

class mvkNetAbzweig : public mvkNetBauteil {
 public:
  mvkNetAbzweig() { tecData.flag = 1; }
  static const mvkRuntimeClass classMvkNetAbzweig;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetAbzweig; }
  bool hasEnoughConnections() const override { return connectedCount() > 2; }
};

class mvkNetDoppelabzweig : public mvkNetBauteil {
 public:
  mvkNetDoppelabzweig() { tecData.flag = 1; }
  static const mvkRuntimeClass classMvkNetDoppelabzweig;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetDoppelabzweig; }
  bool hasEnoughConnections() const override { return connectedCount() > 3; }
};

class mvkNetUebergang : public mvkNetBauteil {
 public:
  mvkNetUebergang() { tecData.flag = 1; }
  static const mvkRuntimeClass classMvkNetUebergang;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetUebergang; }
};

class mvkNetRichtungsaenderung : public mvkNetBauteil {
 public:
  static const mvkRuntimeClass classMvkNetRichtungsaenderung;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetRichtungsaenderung; }
};

class mvkNetRohr : public mvkNetBauteil {
 public:
  static const mvkRuntimeClass classMvkNetRohr;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetRohr; }
  // The fixed length when set, else the drawn length in metres (times the container's length factor
  // while its switch is set).
  double getLength() const override;
  // The distance of its two connection points in mm (drawing units over the drawing-unit factor).
  double getDrawnLengthMm() const;
  // The drawn length in metres, never multiplied.
  double getComputedLength() const;
  void getVertices(std::vector<mvkBasePoint3d>& points) const override;
  bool isRohr() const final { return true; }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  double fixedLength = 0.0;

 private:
  mutable double length_ = 0.0;
};

class mvkNetEingang : public mvkNetBauteil {
 public:
  static const mvkRuntimeClass classMvkNetEingang;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetEingang; }
  bool isNetworkStart() const override { return true; }
  bool hasEnoughConnections() const override { return connectedCount() > 0; }
  mvkBasePoint3d getConnectionPoint1() const override { return getConnectionPoint0(); }
  int32_t value = 0;
  std::string text1;
  std::string text2;
};

class mvkNetAusgang : public mvkNetBauteil {
 public:
  static const mvkRuntimeClass classMvkNetAusgang;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetAusgang; }
  bool isNetworkEnd() const override { return true; }
  bool hasEnoughConnections() const override { return connectedCount() > 0; }
  mvkBasePoint3d getConnectionPoint1() const override { return getConnectionPoint0(); }
  int readData(mvkDbXDataFiler& filer) override;
  int writeData(mvkDbXDataFiler& filer) override;
  virtual bool hasPartners() const { return !partners.empty(); }
  virtual mvkNetBauteil* getPartner() const { return nullptr; }
  std::vector<std::string> partnerHandles;
  std::vector<mvkNetBauteil*> partners;  // not owned
};

class mvkNetEndbauteil : public mvkNetBauteil {
 public:
  static const mvkRuntimeClass classMvkNetEndbauteil;
  const mvkRuntimeClass& GetRuntimeClass() const override { return classMvkNetEndbauteil; }
  bool isNetworkEnd() const override { return true; }
  bool hasEnoughConnections() const override { return connectedCount() > 0; }
  mvkBasePoint3d getConnectionPoint1() const override { return getConnectionPoint0(); }
};

// One factory per kind and one for the plain base.
std::unique_ptr<mvkNetObject> createNetBauteil();
std::unique_ptr<mvkNetObject> createNetAbzweig();
std::unique_ptr<mvkNetObject> createNetDoppelabzweig();
std::unique_ptr<mvkNetObject> createNetUebergang();
std::unique_ptr<mvkNetObject> createNetRichtungsaenderung();
std::unique_ptr<mvkNetObject> createNetRohr();
std::unique_ptr<mvkNetObject> createNetEingang();
std::unique_ptr<mvkNetObject> createNetAusgang();
std::unique_ptr<mvkNetObject> createNetEndbauteil();

}  // namespace fuelnet

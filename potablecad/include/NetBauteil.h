#pragma once
// The component base of the drinking-water network: what every component has (type code, medium,
// texts, connections and neighbours, entity data, dimension, calculation and circulation records,
// two article sets), the operations the capture, calculation, material pass and reports reach a
// component through, and those all component classes share (records on the drawing entity, connection
// points and designations, medium from the neighbours, label values).

#include "CalcRecords.h"
#include "InlineVector.h"
#include "NetModel.h"
#include "NetObjectPool.h"
#include "RohrDimension.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BauteilStammdatensatz;
class CMatArtikelSet;
class CMatTableBody;
class CRohrNetzSystem;
class RESBUFCLASS;
class StLList;
class ZirkDaten;
class mvkNetBauteil;
class mvkNetTeilstrecke;
namespace matdb {
template <typename Set>
class BasicArtikelSet;
}
namespace pt {
class CPipeSeries;
}
namespace ui {
class CWnd;
}

// Type codes of the component classes.
enum : uint16_t {
  kTwRohr = 40,
  kTwHausanschluss = 41,
  kTwDruckminderer = 42,
  kTwVentil = 43,
  kTwStrangventil = 44,
  kTwPumpe = 45,
  kTwFormstueck = 46,
  kTwTstueck = 47,
  kTwVerteiler = 48,
  kTwVerbraucher = 49,
  kTwStrangeingang = 50,
  kTwStrangausgang = 51,
  kTwWassererwaermer = 52,
  kTwAbschluss = 53,
  kTwZaehler = 54,
  kTwDose = 55,
  kTwFilter = 56,
  kTwEnthaertung = 57,
  kTwDosierung = 58,
  kTwMischer = 59,
  kTwHydrant = 60,
  kTwSystemTrenner = 62,
  kTwRueckflussverhinderer = 63,
  kTwAbsperrventil = 64,
  kTwAusdehnungsgefaess = 65,
  kTwVenturiDuese = 66,
};

// Medium codes and segment medium flags.
enum : uint16_t {
  kTwKalt = 1,
  kTwWarm = 2,
  kTwMisch = 3,
  kTwZirkulation = 8,
  kTwUnbekannt = 16,
  kTwRing = 32,
  kTwRingKalt = 33,
  kTwRingWarm = 34,
};

// Result codes of the capture steps and component operations.
inline constexpr int kTwOk = 5100;
inline constexpr int kTwFailed = -5001;
inline constexpr int kTwCancelled = -5002;

// Neighbour slots a component has at least.
inline constexpr size_t kTwMinNeighbourSlots = 16;
// They lie inside the component; a component with more connections keeps them on the heap.
using NetNeighbourSlots = InlineVector<mvkNetBauteil*, kTwMinNeighbourSlots>;

// The connection data record of a connection (several classes keep one per connection).
struct AnschlussDaten {
  AnschlussDaten();
  std::string dimensionText;
  int16_t kind = 0;
  int16_t filledDn = 0;
  float innerDiameter = 0;  // mm
  float outerDiameter = 0;  // mm
  int16_t dn = 0;
  float values[6] = {};
};

// Components are made from the network's pool (NetPooled), in the order of making.
class mvkNetBauteil : public mvkNetComponent, public NetPooled {
 public:
  // The entity data list passes into the component's ownership.
  mvkNetBauteil(const std::string& typeName, const std::string& systemKey, const std::string& articleName,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> entityData, uint16_t typeCode);
  ~mvkNetBauteil() override;
  mvkNetBauteil(const mvkNetBauteil&) = delete;
  mvkNetBauteil& operator=(const mvkNetBauteil&) = delete;

  // What the framework asks of every component.
  std::string getDisplayName() const override;
  void resetCalcValues() override;

  // The component's own flag byte.
  uint8_t setFlagA(uint8_t value) override { return mark = value; }
  uint8_t getFlagA() const override { return mark; }
  // The capture's size check is the component's getDnText.
  int16_t checkNominalDiameter() override { return getDnText(); }
  // The kinds of the list are read in order; the status of the last (0 all read, 1 record missing, 3
  // item missing), the open status when the entity cannot be opened.
  int readFromEntity(cad::Database* database, const std::vector<int>& kinds) override;
  // Writes the records BT, ANS, MAT and TS whatever the list names; the status of the last write.
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  void highlight() override;
  void unhighlight() override;
  mvkBasePoint3d getConnectionPoint0() const override;
  mvkBasePoint3d getConnectionPoint1() const override;
  int readData(mvkDbXDataFiler& filer) override;
  int writeObjectData(mvkDbXDataFiler& filer) override { return writeData(filer); }

  virtual mvkBasePoint3d getCenter() const;
  virtual int applyToEntity() { return 0; }
  virtual std::string getTypeName() const { return typeName; }
  virtual std::string getSystemKey() const { return systemKey; }
  virtual void initType() = 0;
  virtual int applyStammdaten(const BauteilStammdatensatz* record);
  int edit(ui::CWnd* parent) override;
  virtual int readTypeXData() { return 0; }
  virtual void applyCalcResult(const BerechnungsWerte& record) = 0;
  virtual int checkConnections() = 0;
  // The connection record through which the component is attached to the asking neighbour, or null.
  virtual AnschlussDaten* getAnschlussData(mvkNetBauteil* asker) = 0;
  // Size operations: the size, 5100 (non-pipes) or a negative code (-1 no table, -2 invalid table, -3
  // too large / no larger size, -4 memory, -5 accepted without message).
  virtual int16_t setStartDimension() = 0;
  virtual int16_t increaseDimension() = 0;
  virtual int16_t decreaseDimension() = 0;
  virtual int16_t selectDimension() = 0;
  // Takes the nominal size from the neighbours' connection records into the dimension record; the size,
  // or -4 when a neighbour offers no record (the dimension stays).
  virtual int16_t getDnText() = 0;
  // The component's dimension text (empty when it has none); its nominal size.
  virtual int getDimensionText(std::string& text) const = 0;
  virtual int getAdditionalText(std::string& text) const;
  virtual bool readResultXData(float* values, int count);
  bool isNetworkStart() const;
  bool isNetworkEnd() const;
  virtual void applyArticleTexts(uint32_t articleHandle);
  // Gives the entry of each connection whose neighbour is a pipe answering request 21 that pipe's size
  // handle; true when one did.
  virtual bool hasPipeWithConnection(std::vector<int32_t>& sizeHandles);
  // The connection-designation dialogs (the material choice of classes with sets): 1 when a choice was
  // made, else 2.
  virtual int chooseManifoldSet(ui::CWnd* parent);
  // Request 20 (argument: std::string* receiving the designation of the connection of neighbour);
  // 0 for every other request.
  virtual int queryConnection(int request, void* argument, mvkNetBauteil* neighbour);
  virtual void determinePressureLoss();
  // True where this very class has no circulation losses of its own (a pipe's friction share comes
  // from its segment): the simulation then sums its segment's losses without calling
  // determinePressureLoss. A class that overrides determinePressureLoss answers for itself.
  virtual bool zirkLossesFromSegment() const { return false; }
  // What a circulation simulation run takes of the component's own losses instead of calling
  // determinePressureLoss at each step: a loss coefficient on a flow area (its single resistances) or
  // a kv value (its valve losses), or none at all, fixed for the run. True only where this very class's
  // determinePressureLoss, as the component stands, computes just that from its own record's flow and
  // temperatures and adds no message and no opening pressure. A class that overrides
  // determinePressureLoss answers for itself.
  // `computed`: the term is a value the component's own loss calculation leaves, to be read after it.
  struct ZirkLossTerm {
    double area = 0, kv = 0;
    float zeta = 0;
    bool valve = false, none = false, computed = false;
  };
  virtual bool zirkLossTerm(ZirkLossTerm&) const { return false; }
  // True where this very class's determinePressureLoss and calcZirkHeatLoss read and write only the
  // component's own values and settings and, called again on the same, write the same and add no new
  // message: a segment of such components keeps its circulation losses while nothing of it changes
  // (ZirkVerlustScope). A class that overrides either answers for itself.
  virtual bool zirkLossesRepeat() const { return false; }
  // True where this very class's checkDesign, determinePressureLoss and calcZirkHeatLoss, in the
  // circulation calculation, read and write only the component's own values and settings (and the size
  // its segment gives it) and add no message: a segment of such components may be calculated twice in
  // a row, its neighbours' calculations before or after (mvkZirkAnlage::calculateSegmentsTwice). A class
  // that overrides any of them answers for itself.
  virtual bool zirkPassStaysLocal() const { return false; }
  virtual void calcZirkHeatLoss();
  // True where this very class's calcZirkHeatLoss is the plain one: the base's (the outlet at the inlet
  // temperature, no heat flow) or, for the pipe class itself, the pipe's. The simulation then computes
  // it from copied inputs. A class that overrides calcZirkHeatLoss answers false (the default).
  virtual bool zirkHeatLossPlain() const { return false; }
  // True where this very class's checkDesign, as things stand, reads and writes only the component's
  // own values (and the size its segment gives it): then a segment of such components calculates the
  // same again as long as nothing outside wrote to it (mvkNetTeilstrecke::calculationRepeats).
  virtual bool designCheckStaysLocal() const { return false; }
  // Bill of materials (BomPositions.cpp): the own position into the first list, the article positions
  // into the second; true when the own position was added.
  virtual bool addBillOfMaterials(StLList& components, StLList& articles, double factor);
  // The positions of both article sets into the second list (getArticleInfo2: the first set's into the
  // first list); the number of article lines.
  virtual int32_t getArticleInfo(StLList& unused, StLList& articles, double factor);
  virtual int32_t getArticleInfo2(StLList& first, StLList& second, double factor);
  // The note on further connection material of the own position; empty when there is none.
  virtual std::string getConnectionMaterialText();
  virtual int writeData(mvkDbXDataFiler& filer);
  // The label operations of the framework's component: the label handle is the name field.
  std::string getName() const override { return name; }
  // Stores the handle and rewrites the component's records.
  void setName(const std::string& text) override;
  bool updateBlockAttributes() override;
  virtual bool getAttributeValue(const std::string& tag, std::string& value) const;
  // The master-data category of the class, its label block name; empty: no label.
  std::string getStammdatenCategory() const override = 0;
  // The pipe answers these; other components have no length.
  virtual float getPipeLength() const { return 0; }
  virtual bool hasEnteredLength() const { return false; }
  virtual float getDrawnLength() const { return 0; }
  virtual void setEnteredLength(float) {}
  // The water heater's own name; empty for other components.
  virtual std::string getOwnName() const { return {}; }
  // The water heater's storage volume (l); 0 for other components.
  virtual double getStorageVolume() const { return 0; }
  // A pipe's table; load lets a pipe without table load it. Null for other components.
  virtual const pt::CPipeSeries* getPipeTable(bool /*load*/) { return nullptr; }
  // The zeta table of a pipe's pipe system; empty for other components and pipes without one.
  virtual std::string getZetaTableName() const { return {}; }
  // A house connection's private-connection flag.
  virtual bool isPrivateConnection() const { return false; }
  // A draw-off point's usage-unit number; -1 (none) for other components.
  virtual int32_t getUsageUnitNumber() const { return -1; }
  virtual void setUsageUnitNumber(int32_t) {}

  // Connections and neighbours; a bad index gives false and null.
  bool getAnschluss(int index, mvkNetAnschluss*& record) const;
  bool getAnschlussObject(int index, mvkNetBauteil*& object) const;
  bool setAnschlussObject(int index, mvkNetBauteil* object);
  bool getOtherAnschlussObject(const mvkNetBauteil* other, mvkNetBauteil*& object) const;
  int countConnectedAnschluesse(int* connectionCount = nullptr) const;
  bool allConnectionsOccupied() const;
  int16_t countMissingConnections() const;
  void removeUnconnectedAnschluesse();
  void deleteAnschluesse();
  int getConnectionCount() const { return static_cast<int>(connections.size()); }
  // The neighbour at a connection index (the capture's slots); null outside them.
  mvkNetBauteil* getNeighbour(int index) const;
  bool setNeighbour(int index, mvkNetBauteil* neighbour);
  int getNeighbourCount() const { return static_cast<int>(neighbours.size()); }
  // At a branch (tee, connection box): the segment of the first neighbour that lies on neither a nor b;
  // null when there is none.
  mvkNetTeilstrecke* getBranchSegment(const mvkNetTeilstrecke* a, const mvkNetTeilstrecke* b) const;
  // The inner (inliner) record of its dimension record.
  void setInnerDimension(const RohrDimension& inner) { dimension.setInner(inner); }
  mvkNetTeilstrecke* findOtherSegment(const mvkNetTeilstrecke* a, const mvkNetTeilstrecke* b) const {
    return getBranchSegment(a, b);
  }
  // Reads the connection points of the entity anew; their number.
  int readConnectionPoints();
  mvkBasePoint3d getCenterPoint() const;
  void addToExtents(mvkBaseExtents& extents) const;

  // The designations per connection (the master data's "#STD" entry while there are none), and new ones,
  // each followed by ";".
  std::vector<std::string> getDesignationFields() const;
  void setDesignationFields(const std::vector<std::string>& fields);
  void setTypeName(const std::string& text) { typeName = text; }
  void setSystemKey(const std::string& text) { systemKey = text; }
  // Stores the size unfixed, then the size setStartDimension answers; a status (5100) or a negative
  // answer keeps the size given.
  void setDimension(int16_t size);
  // Final: the passes' type tests read the type code only, not the class's table on the first line.
  bool isRohr() const final { return typeCode == kTwRohr; }
  uint16_t getType() const { return typeCode; }
  void deriveMedium();
  bool addConnectionArticles(const std::vector<int32_t>& sizes);

  // Material determination: fills the first article set (the component's own articles) and the second
  // (transitions and protective sleeves) from the pipe system. The argument is the caller's size; no
  // implementation reads it.
  virtual void determineMaterial(int32_t* size);
  // The steps the determinations share. Without pipe system the error "Kein Rohrsystem gefunden" goes
  // to the current installation's list and the answer is false.
  bool checkMaterialPipeSystem(const CRohrNetzSystem* system);
  // The transition between two handles into the second set; a failure files the missing-transition
  // hint with both handles. The component's pipe system unless another is given.
  bool addTransition(uint32_t first, uint32_t second, bool eccentric = false,
                     CRohrNetzSystem* system = nullptr);
  // A table under the pipe-system table; null when either is missing.
  CMatTableBody* getMaterialTable(const std::string& name, const CRohrNetzSystem* system = nullptr) const;
  // "Schutztüllen, kalt" or "Schutztüllen, warm".
  CMatTableBody* getSleeveTable(bool cold, const CRohrNetzSystem* system = nullptr) const;
  // One sleeve for the size into the second set; false when the table has none.
  bool addSleeve(CMatTableBody* table, int32_t size, CRohrNetzSystem* system = nullptr);
  // One sleeve per connection whose pipe asks for sleeves (request 24), for the size of that index.
  void addSleevesForPipes(CMatTableBody* table, const std::vector<int32_t>& sizes);
  // The article, resolved into its set's articles, into the first set.
  void addExpandedArticle(uint32_t article);
  // Type name back to the master data's designation, system key and article name emptied.
  void resetArticleTexts();
  // The master data's article-table key ("#MMT"), empty without.
  std::string getMaterialKey() const;
  void clearArticleSets();
  void reloadPipeRecords();
  int writeXDataToEntity();
  bool getEntityColor(int16_t& color) const;

  int32_t getNumber() const { return spareValue; }
  void setNumber(int32_t number) { spareValue = number; }
  int32_t getReadVersion() const { return readVersion; }
  RESBUFCLASS* getEntityData() const { return entityData.get(); }
  CMatArtikelSet* getArticleSet() const;
  CMatArtikelSet* getConnectionArticleSet() const;

  // The fields lie by the lines the passes read (offsets in the base; the framework's part ends at
  // 120): line 2 records, type, medium and size (the segment and circulation passes), line 3 the
  // segment, walk marks, pipe system, a pipe's length and series and the neighbour slots' address and
  // count, lines 4 and 5 the slots themselves (the walks through neighbours read all sixteen), then the
  // cold part (texts, entity data, capture values, article sets).
  const BauteilStammdatensatz* stammdaten = nullptr;
  std::unique_ptr<BerechnungsWerte> calcRecord;
  std::unique_ptr<ZirkDaten> zirkRecord;
  uint16_t typeCode = 0;
  uint16_t medium = 0;
  uint8_t mark = 0;
  RohrDimension dimension;
  mvkNetTeilstrecke* owningSegment = nullptr;
  uint16_t walkMarker = 0;
  int16_t inflowConnection = -1;
  uint8_t dimensionFlag = 0;
  bool perConnectionDesignations = false;
  bool heightAlongZ = false;   // the 3D height flag ("#HOE" of the master data): heights along z
  bool samplingValve = false;  // "#PBV" of the master data
  CRohrNetzSystem* pipeSystem = nullptr;
  // A pipe's (Rohr) series, lengths and kind: its calculation reads them with its size and segment, so
  // they lie here rather than in the pipe's own part, seven lines further on.
  pt::CPipeSeries* pipeTable = nullptr;
  float enteredLength = 0;  // m
  float storedLength = 0;   // m
  uint16_t lengthMode = 0;  // 0, 1 measured, 2 entered; bit 4 a marker
  int32_t flexible = 0;
  NetNeighbourSlots neighbours;
  std::string name;  // handle of the label block reference
  std::unique_ptr<RESBUFCLASS> entityData;
  int32_t classValue = 0;
  int16_t pieceCount = 0;  // 0 and 1 both count as one
  char stammdatenCode[5] = {};
  float workValue = 3.4028235e38f;
  int32_t recordValue = -1;
  std::string typeName;
  std::string systemKey;
  std::string materialText2;
  std::string articleName;
  std::string connectionDesignations;
  ZusatzRecord location;

 private:
  void readEntityDefaults();
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> articles_;
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> connectionArticles_;
};

// Makes the catalogue's record ("HERSTELLER_KATALOG1988") the current one of the material database.
void selectCatalogueRecord();

// The drawing-unit factor (1.0 until first read); reload reads "ZEICHNUNGSEINHEIT" of the scope.
double getDrawingUnit(bool reload, int scope);

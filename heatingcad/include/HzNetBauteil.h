#pragma once
// The component base of the heating network: what every heating component has (type code, texts of
// its stored data, connections and neighbours, the entity's extended data in the fixed "Marvek"
// layout, calculation values, two article sets) and the operations all classes share.

#include "HzBerechnungsWerte.h"
#include "HzRecordBlocks.h"
#include "NetModel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CMatArtikelSet;
class CMatTableBody;
class CRohrNetzSystem;
class StLList;
namespace matdb {
template <typename Set>
class BasicArtikelSet;
}
class HzStammdatensatz;
namespace ui {
class CWnd;
}
class RESBUFCLASS;

namespace heating {

class mvkNetTeilstrecke;

// Type codes of the component classes.
enum : uint16_t {
  kHzRohr = 40,
  kHzKessel = 41,
  kHzWaermeverbraucher = 42,
  kHzAbsperrventil = 43,
  kHzPumpe = 44,
  kHzTStueck = 45,
  kHzFormstueck = 46,
  kHzStrangeingang = 47,
  kHzStrangausgang = 48,
  kHzStrangventil = 49,
  kHzEnthalpieuebertrager = 50,
  kHzAnbindeverteiler = 51,
  kHzMischventil = 52,
  kHzDifferenzdruckregler = 53,
  kHzEndbauteil = 56,
  kHzTStueckKreuz = 57,
};

// The text translated through the module's word books; itself when it has no translation.
std::string hzLang(const char* text);
// The translated format with the arguments (printf style).
std::string hzFormatLang(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The placeholder article-number format of a type code ("ZZ04%06d"); null for none.
const char* hzPlaceholderFormat(uint16_t typeCode);

inline constexpr int kHzOk = 5100;
inline constexpr int kHzFailed = -5001;
inline constexpr std::size_t kHzNeighbourSlots = 36;

// The segment result record a pipe keeps in its data block (44 bytes).
struct HzPipeRecord {
  float lengthOverride = 0;
  float heightOverride = 0;
  uint8_t bends[4] = {};
  float extraApparatusLoss = 0;
  float value4 = 0;
  float value5 = 0;
  int32_t fliesswegNumber = 0;
  float value6Override = 0;
  uint16_t loadPercent = 0;
  uint16_t padding = 0;
  int32_t value9 = 0;
  uint16_t value10[2] = {};
};
static_assert(sizeof(HzPipeRecord) == 44);

// The texts and values the "Marvek" block of an entity holds.
struct HzStoredTexts {
  std::string typeName;
  std::string systemKey;
  std::string thirdText;
};

class mvkNetBauteil : public mvkNetComponent {
 public:
  // The entity's data list passes into the component; it is brought into the fixed layout first.
  mvkNetBauteil(const std::string& typeName, const std::string& systemKey, const std::string& thirdText,
                const std::string& handle, std::unique_ptr<RESBUFCLASS> xdata, uint16_t typeCode);
  ~mvkNetBauteil() override;
  mvkNetBauteil(const mvkNetBauteil&) = delete;
  mvkNetBauteil& operator=(const mvkNetBauteil&) = delete;
  // Cut from the network's record blocks (HzRecordBlocks.h).
  static void* operator new(std::size_t size) { return hzRecordNew(size); }
  static void operator delete(void* record, std::size_t size) noexcept { hzRecordDelete(record, size); }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

  // Base behaviour of the virtual operations.
  virtual int balance() { return kHzOk; }
  virtual mvkBasePoint3d getCenter() const;
  virtual bool isNetworkStart() const { return typeCode == kHzKessel || typeCode == kHzStrangeingang; }
  virtual bool isNetworkEnd() const {
    return typeCode == kHzWaermeverbraucher || typeCode == kHzStrangausgang || typeCode == kHzEndbauteil;
  }
  virtual bool isHeatExchanger() const { return typeCode == kHzEnthalpieuebertrager; }
  std::string getDisplayName() const override;
  virtual std::string getTypeName() const { return typeName; }
  virtual std::string getDescription() const { return systemKey; }
  // Writes the held block back to the entity; false when the entity or the block cannot be read or the
  // drawing refuses it (the held list then stays as it was).
  virtual bool writeToEntity();
  // What the capture writes back for every component (its results among them): the held block, as
  // above, whatever record kinds are named; 0 when it was written.
  int writeToEntity(cad::Database* database, const std::vector<int>& kinds) override;
  virtual void initValues() = 0;
  virtual bool applyStammdaten(const HzStammdatensatz*) { return true; }
  virtual bool readXData() { return false; }
  virtual void calculate() = 0;
  virtual void applyCalcResult(const HzBerechnungsWerte& record) = 0;
  virtual HzRohrDimension* getConnectionRecord(const mvkNetBauteil* neighbour) = 0;
  virtual int setStartDimension() { return kHzOk; }
  virtual int increaseDimension() { return kHzOk; }
  virtual int decreaseDimension() { return kHzOk; }
  virtual int adoptDimension() = 0;
  virtual int getDimensionText(std::string& text) = 0;
  virtual int getDnText(std::string& text) {
    text.clear();
    return 0;
  }
  virtual bool getPipeRecord(HzPipeRecord&) { return false; }
  virtual bool setPipeRecord(const HzPipeRecord&) { return false; }
  // The name a source keeps in its stored data (the boiler's `getKesselName`, the strand inlet's
  // `getStrangeingangName`, at most 255 characters); false for a component without one.
  virtual bool getSourceComment(std::string&) const { return false; }
  virtual bool setSourceComment(const std::string&) { return false; }
  // Gets or sets a value by code; nonzero when the code is known.
  virtual int accessValue(int, void*, int) { return 0; }
  // The value of a code read as T; 0 when the component does not answer it.
  template <class T>
  T valueOf(int code) {
    T value{};
    accessValue(code, &value, 0);
    return value;
  }
  // Takes the required flow coefficient of the balancing (kv and its flag of the record); a component
  // whose setting follows it re-derives the setting.
  virtual void applyRequiredKv(const HzBerechnungsWerte& record) {
    calcValues->kv = record.kv;
    calcValues->flag = record.flag;
  }
  // "NAME", "NUM" and "FL"; false for other tags.
  virtual bool getLabelValue(const std::string& tag, std::string& text);
  // The label block's attributes the component knows (getLabelValue) written again; the others dropped.
  virtual bool updateLabelAttributes();

  // Material: both article sets filled from the pipe system (connection variants and protective
  // sleeves); without pipe system an error in the current system's messages and nothing.
  virtual void determineMaterial();
  // Takes an article of the material database: its short text as type name, its record's
  // manufacturer as system key.
  virtual void assignArticle(uint32_t article);
  // The own position (placeholder number by type code, quantity factor × pieceCount, at least one)
  // and the article sets' positions; only for a component made from master data.
  virtual void addBillOfMaterials(StLList& list, double factor);
  // The own position with the article number, text and DN given (the rest as addBillOfMaterials has
  // it), then the article sets' positions.
  void addOwnPosition(StLList& list, double factor, const std::string& number, const std::string& text,
                      int dn);
  // One position per item of both article sets (contained sets expanded) without flag 0x1000.
  void addArticleSetPositions(StLList& list, double factor);
  // The same for two given sets (either may be empty, neither null).
  static void addSetPositions(StLList& list, CMatArtikelSet* first, CMatArtikelSet* second, double factor);
  // The article's "ArtikelInfo1" text: the string of column 2 in the record's "StringTable", else that
  // handle's own text.
  static std::string getArticleInfoText(CMatTableBody* info1, uint32_t article);
  // The accessory of "Verbindungszubehoer" that joins the two articles (either order), quantity 1.
  static void addConnectionAccessory(CMatArtikelSet* target, uint32_t a, uint32_t b);
  // With "MCDB_MASTERMODE" set: the hint that not all fittings between the articles were found.
  static void reportMissingFittings(mvkNetBauteil* component, uint32_t a, uint32_t b);

  void highlight() override;
  void unhighlight() override;
  // The colour index of the own entity; false when it cannot be read.
  bool getColor(int16_t& color) const;
  virtual std::string getBlockName() const = 0;
  virtual bool isAutoScale() const { return true; }
  // The colour index of the pipe system's entry (pipes); false for none.
  virtual bool getPipeSystemColour(int16_t&) const { return false; }
  // A tee's or cross's segments along a flow path: the entering and the leaving one.
  virtual void setFlowSegments(mvkNetTeilstrecke*, mvkNetTeilstrecke*) {}
  // The framework's check of the nominal diameter: the start dimension.
  int16_t checkNominalDiameter() override { return static_cast<int16_t>(setStartDimension()); }

  // For every neighbour that is a pipe its value 130 into the connection's entry; true when one
  // answered.
  bool collectPipeValues(std::vector<int32_t>& values);

  // Connections and neighbours.
  mvkNetAnschluss* getAnschluss(int index) const;
  bool setConnectionObject(int index, mvkNetComponent* object);
  // Connections with a connected object, and all.
  void countLinkedConnections(int& linked, int& total) const;
  bool allNeighboursSet() const;
  // The expected number of connections of the type less the linked neighbours.
  int missingConnections() const;
  void removeUnlinkedConnections();
  void deleteConnections() { connections.clear(); }
  mvkBasePoint3d getFirstConnectionPoint() const;
  mvkBasePoint3d getSecondConnectionPoint() const;
  mvkBasePoint3d getMidPoint() const;

  // The block on further connection material the bill-of-materials texts append: the neighbours'
  // connection texts (value 36, a std::string) with the chosen variants; empty for heat consumers.
  std::string getConnectionMaterialText();
  // The variant keys stored behind the stock-list application, one per connection; none when the text
  // holds ":".
  std::vector<std::string> getStoredVariants() const;
  // The keys as one text behind the stock-list application (each followed by ";"); the settings are
  // then no longer saved.
  void setStoredVariants(const std::vector<std::string>& keys);
  // The one text behind the stock-list application (replaced, or appended with the application).
  void setStockListValue(const std::string& text);
  // The connection-variant dialog (per connection, or one variant for all); pipes, tees, crosses and
  // fittings without their values show the information dialog. The dialog's result (2: cancelled).
  virtual int editConnections(ui::CWnd* parent);

  // Texts of the stored data.
  void setTypeName(const std::string& text);
  void setSystemKey(const std::string& text);
  void setThirdText(const std::string& text);
  void getCalcValues(HzBerechnungsWerte& out) const { out = *calcValues; }
  void setCalcValues(const HzBerechnungsWerte& in) { *calcValues = in; }
  void clearCalcValues();
  void calculateValues() { calcValues->calculate(); }
  RESBUFCLASS* getXData() const { return xdata.get(); }
  // The handle of the label block: the first handle group, or the second (empty when none) when the
  // first names a captured component (a linked object).
  std::string getLabelHandle() const;
  // Writes the label handle into that group (the second one made behind the first when needed); the
  // settings are then no longer saved.
  void setLabelHandle(const char* labelHandle);
  // Reads `fixedDn` from the stored data again, then sets the start dimension.
  void refreshFixedDn();
  // Writes `fixedDn` into the stored data.
  void storeFixedDn();
  // The weight of the module's fluid at the record's temperature, N/m³; 0 without a medium.
  float getSpecificWeight() const;

  // Brings an entity's data list into the fixed layout: 5100, or -5001 when it cannot be rebuilt (the
  // list then stays cut before its extended data).
  static int normalizeStoredData(RESBUFCLASS& list);
  // The captured component of the list's 1005 handle when it lies in the same flow path as the component
  // of the list's own entity (group 5), also when neither lies in one; else null.
  static mvkNetBauteil* findLinkedComponent(const RESBUFCLASS& list);
  // The counterpart the component's data link it to ("Gegenbauteil"), as findLinkedComponent finds it.
  virtual mvkNetBauteil* getLinkedComponent() const { return xdata ? findLinkedComponent(*xdata) : nullptr; }
  // 48 for the network-object entities of the catalogue manager, else 0.
  static uint16_t getEntityTypeCode(const RESBUFCLASS& list);

  int32_t number = -1;
  std::array<mvkNetBauteil*, kHzNeighbourSlots> neighbours{};
  std::string typeName;
  std::string systemKey;
  std::string manufacturerId;
  std::string thirdText;
  int32_t supplySide = 0;
  int32_t componentNumber = 0;
  uint16_t typeCode = 0;
  int16_t fixedDn = 0;
  uint16_t pieceCount = 0;
  int16_t inletIndex = -1;
  std::string kindCode;
  uint8_t processed = 0;
  uint8_t capturedByType = 0;
  uint8_t valuesSet = 0;
  const HzStammdatensatz* stammdaten = nullptr;
  std::unique_ptr<HzBerechnungsWerte> calcValues;
  mvkNetTeilstrecke* segment = nullptr;
  int32_t materialResult = 0;
  CRohrNetzSystem* pipeSystem = nullptr;  // found by the material determination; not owned
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> articles;            // the own material
  std::unique_ptr<matdb::BasicArtikelSet<CMatArtikelSet>> connectionArticles;  // of the connections

 protected:
  std::unique_ptr<RESBUFCLASS> xdata;

 private:
  // The n-th string (0..2) after the application name in the held block.
  void setStoredText(int index, const std::string& text);
  // One connection per connection attribute of the symbol, in block order.
  void buildConnections();
};

}  // namespace heating

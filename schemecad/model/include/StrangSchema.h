#pragma once
// The riser scheme: storeys by risers with the scheme's net type, consumption units and settings.
// Storeys and risers belong to the desktop project; the scheme reaches them through the provider the
// desktop module installs. Without a provider the scheme's own lists serve (a scheme read from a file
// before it is taken over).

#include "SchemaData.h"
#include "SchemeCadApi.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CNode;

// The desktop module's side of the scheme: storey and riser records of the project.
class SCHEMECAD_API CStrangSchemaBq {
 public:
  // Records for every index (a shared default record where there is none).
  virtual SchemaData::tStorey& GetStoreyData(int storey) = 0;
  virtual SchemaData::tStrangData& GetStrangData(int riser) = 0;
  virtual int GetStoreyCount() = 0;
  virtual int GetStrangCount() = 0;
  virtual void SetModified(int flag) = 0;
  virtual void InsertStorey(int index) = 0;
  virtual void RemoveStorey(int index) = 0;
  virtual SchemaData::tStrangData& InsertStrang(int index) = 0;
  virtual void DeleteElement(int riser) = 0;
  // Asked when a linked symbol is copied; 0 refuses (the copy is dropped).
  virtual int ConnectSymbols(const SchemaData::tSymbolPos& from, const SchemaData::tSymbolPos& to) = 0;
  virtual void SetElementName(int storey, const std::string& name) = 0;

 protected:
  // The provider is a long-lived object of its module, never deleted through this interface.
  ~CStrangSchemaBq() = default;
};

class SCHEMECAD_API CStrangSchema {
 public:
  enum ENetType : int { kSanitary = 0, kHeating = 1, kGas = 2 };
  // Results of reading a scheme file or tree.
  enum EReadResult : int { kNotAScheme = 0, kRead = 1, kOtherNetType = 2 };

  CStrangSchema();
  // Copies the scheme's own data, never the provider.
  CStrangSchema(const CStrangSchema& other);
  CStrangSchema& operator=(const CStrangSchema& other);

  void Clear();
  void New(int netType);
  void SetBqImplPtr(CStrangSchemaBq* provider) { provider_ = provider; }
  CStrangSchemaBq* GetBqImplPtr() const { return provider_; }

  int GetNetType() const { return NetType; }
  SchemaData::tStorey& GetStorey(int storey);
  SchemaData::tStrangData& GetStrangData(int riser);
  int GetStoreyCount();
  int GetStrangCount();
  bool IsValidStoreyIndex(int index) { return index >= 0 && index < GetStoreyCount(); }
  bool IsValidStrangIndex(int index) { return index >= 0 && index < GetStrangCount(); }

  // The cell, growing the storey's cell list to riser + 1 when shorter.
  SchemaData::tStrang& GetStrang(int storey, int riser);
  SchemaData::tStrangSide& GetStrangSide(const SchemaData::tSymbolPos& pos);
  SchemaData::tSymbol& GetSymbol(const SchemaData::tSymbolPos& pos);
  SchemaData::tSymbol* FindSymbolPtr(const SchemaData::tSymbolPos& pos);

  void SetModified(int flag);
  int IsModified() const { return Modified; }
  bool IsConsumer(const SchemaData::tSymbol& symbol) const;
  bool IsEmpty();

  void InsertStorey(int index);
  void RemoveStorey(int index);
  void InsertStrang(int index);
  void RemoveStrang(int index);
  void InitStrang(int riser);
  void MakeDefaultStoreyName(int index, std::string& name, std::string& layerKey);

  void ClearSide(int storey, int riser, int side);
  void ClearCell(int storey, int riser);
  void CopySide(const SchemaData::tSymbolPos& from, const SchemaData::tSymbolPos& to);
  void CopyCell(int fromStorey, int fromRiser, int toStorey, int toRiser);
  void CopyStoreyCell(int storeyA, int storeyB, int riser);
  void MirrorSide(int storey, int riser, int side);
  void CopyStrang(int from, int to);

  int AddConsumUnit(const std::string& name);
  void RemoveConsumUnit(int id);
  void ResetDrawingData();

  // Scheme files.
  bool WriteToFile(const std::string& path);
  bool WriteToString(std::string& text, bool indented);
  std::unique_ptr<CNode> BuildTree();
  // 0 for a file that is not a scheme, 2 for a scheme of another net type (both change nothing);
  // 1 when the file's scheme was taken over.
  int ReadFromFile(const std::string& path);
  int ReadTree(const CNode* root);
  // Symbols of a heating project file's building; 0 when it cannot be read (nothing changed).
  int ImportProFile(const std::string& path);
  // The same from the project's tree; 0 when its version is too old (nothing changed).
  int ImportProTree(const CNode& root);

  int CurrentVersion = 1;
  int FileVersion = 0;
  int NetType = -1;
  CArrayEx<SchemaData::tStorey> Storeys;
  CArrayEx<SchemaData::tStrangData> StrangDataList;
  CArrayEx<SchemaData::tConsumUnit> ConsumUnits;
  int Modified = 0;
  SchemaData::tSchemeSettings Settings;

 private:
  // Reads a tree into this scheme's own lists (cleared first) and upgrades them.
  void ReadOwnTree(const CNode& root);
  void UpgradeVersion0();
  // Takes over a scheme read from a file.
  void Adopt(CStrangSchema& loaded);

  CStrangSchemaBq* provider_ = nullptr;
  // Units made while copying a cell: source unit id to the new unit's id.
  std::vector<std::pair<int, int>> copiedUnits_;
};

// Net-type texts: "Sanitaer", "Heizung", "Gas"; key letters "S", "H", "G"; empty for others.
SCHEMECAD_API const char* NetTypeName(int netType);
SCHEMECAD_API const char* NetTypeKey(int netType);
SCHEMECAD_API std::string SchemeDefinitionName(int netType);

#pragma once
// The scheme's provider over the desktop project: storeys are the storey elements of the first
// building section, risers the network's riser elements; their records live in the module's
// element extensions.

#include "StrangSchema.h"

namespace desknet {

class CStrangSchemaBqImpl : public CStrangSchemaBq {
 public:
  SchemaData::tStorey& GetStoreyData(int storey) override;
  SchemaData::tStrangData& GetStrangData(int riser) override;
  int GetStoreyCount() override;
  int GetStrangCount() override;
  void SetModified(int flag) override;
  void InsertStorey(int index) override;
  void RemoveStorey(int index) override;
  SchemaData::tStrangData& InsertStrang(int index) override;
  void DeleteElement(int riser) override;
  int ConnectSymbols(const SchemaData::tSymbolPos& from, const SchemaData::tSymbolPos& to) override;
  void SetElementName(int storey, const std::string& name) override;

  // The shared records of a storey or riser the project does not have.
  static SchemaData::tStorey& DefaultStorey();
  static SchemaData::tStrangData& DefaultStrang();
};

CStrangSchemaBqImpl& SchemeProvider();

}  // namespace desknet

// Riser-scheme files loaded into a scheme over a provider and written back; the same text read as the
// project nodes a desktop module keeps the records in.
#include "fuzz/FuzzEntry.h"

#include "StrangSchema.h"
#include "StrangSchemaIO.h"

#include <string>

namespace fuzz_schemefile {

class Provider : public CStrangSchemaBq {
 public:
  SchemaData::tStorey& GetStoreyData(int storey) override {
    return storey >= 0 && storey < storeys.GetSize() ? storeys[storey] : spareStorey;
  }
  SchemaData::tStrangData& GetStrangData(int riser) override {
    return riser >= 0 && riser < risers.GetSize() ? risers[riser] : spareRiser;
  }
  int GetStoreyCount() override { return storeys.GetSize(); }
  int GetStrangCount() override { return risers.GetSize(); }
  void SetModified(int) override {}
  void InsertStorey(int index) override { storeys.InsertAt(index, SchemaData::tStorey()); }
  void RemoveStorey(int index) override { storeys.RemoveAt(index); }
  SchemaData::tStrangData& InsertStrang(int index) override {
    return risers[risers.InsertAt(index, SchemaData::tStrangData())];
  }
  void DeleteElement(int riser) override { risers.RemoveAt(riser); }
  int ConnectSymbols(const SchemaData::tSymbolPos&, const SchemaData::tSymbolPos&) override { return 1; }
  void SetElementName(int, const std::string&) override {}

  CArrayEx<SchemaData::tStorey> storeys;
  CArrayEx<SchemaData::tStrangData> risers;
  SchemaData::tStorey spareStorey;
  SchemaData::tStrangData spareRiser;
};

}  // namespace fuzz_schemefile

MVK_FUZZ_TARGET(schemefile) {
  mvkfuzz::QuietMessages();
  const std::string path = mvkfuzz::ScratchFile(data, size, "fuzz.scheme");
  fuzz_schemefile::Provider provider;
  CStrangSchema scheme;
  scheme.SetBqImplPtr(&provider);
  scheme.InsertStrang(0);
  scheme.InsertStorey(0);
  std::string text;
  if (scheme.ReadFromFile(path) == CStrangSchema::kRead) scheme.WriteToString(text, false);
  CStrangSchema own;
  if (own.ReadFromFile(path) == CStrangSchema::kRead) own.WriteToString(text, true);

  if (ProNodePtr node = ProNodeFromText(std::string_view(reinterpret_cast<const char*>(data), size))) {
    SchemaData::tStorey storey;
    SchemaData::tStrangData riser;
    SchemaData::tSchemeSettings settings;
    StrangSchemaIO::ReadStoreyNode(node.get(), storey);
    StrangSchemaIO::ReadStrangDataNode(node.get(), riser);
    StrangSchemaIO::ReadSettingsNode(node.get(), settings);
    CProNodeBase parent("P");
    StrangSchemaIO::AddStoreyNode(&parent, storey);
    StrangSchemaIO::AddSettingsNode(&parent, settings);
  }
  SchemaData::InitSymbolTypeMap();
  return 0;
}

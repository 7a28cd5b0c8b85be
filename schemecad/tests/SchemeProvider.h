#pragma once
// A scheme provider over lists of its own, as a desktop module's project would keep them, recording
// what the scheme tells it.

#include "StrangSchema.h"

#include <string>
#include <vector>

namespace schemetest {

class TestProvider : public CStrangSchemaBq {
 public:
  SchemaData::tStorey& GetStoreyData(int storey) override {
    return storey >= 0 && storey < storeys.GetSize() ? storeys[storey] : spareStorey;
  }
  SchemaData::tStrangData& GetStrangData(int riser) override {
    return riser >= 0 && riser < risers.GetSize() ? risers[riser] : spareRiser;
  }
  int GetStoreyCount() override { return storeys.GetSize(); }
  int GetStrangCount() override { return risers.GetSize(); }
  void SetModified(int flag) override { modified = flag; }
  void InsertStorey(int index) override { storeys.InsertAt(index, SchemaData::tStorey()); }
  void RemoveStorey(int index) override { storeys.RemoveAt(index); }
  SchemaData::tStrangData& InsertStrang(int index) override {
    return risers[risers.InsertAt(index, SchemaData::tStrangData())];
  }
  void DeleteElement(int riser) override { risers.RemoveAt(riser); }
  int ConnectSymbols(const SchemaData::tSymbolPos& from, const SchemaData::tSymbolPos& to) override {
    connected.push_back({from, to});
    return acceptConnect;
  }
  void SetElementName(int storey, const std::string& name) override {
    elementNames.push_back({storey, name});
  }

  // A grid of storeys by risers with the default names.
  void Grid(CStrangSchema& scheme, int storeyCount, int riserCount) {
    for (int r = 0; r < riserCount; ++r) scheme.InsertStrang(r);
    for (int s = 0; s < storeyCount; ++s) scheme.InsertStorey(s);
  }

  CArrayEx<SchemaData::tStorey> storeys;
  CArrayEx<SchemaData::tStrangData> risers;
  SchemaData::tStorey spareStorey;
  SchemaData::tStrangData spareRiser;
  int modified = 0;
  int acceptConnect = 1;
  std::vector<std::pair<SchemaData::tSymbolPos, SchemaData::tSymbolPos>> connected;
  std::vector<std::pair<int, std::string>> elementNames;
};

// A scheme of a net type over its own test provider.
struct ProvidedScheme {
  explicit ProvidedScheme(int netType) {
    scheme.New(netType);
    scheme.SetBqImplPtr(&provider);
  }
  // Storeys 2800 mm high by risers, each riser with the medium keys given; unmodified.
  void Grid(int storeys, int risers, const std::vector<std::string>& keys) {
    provider.Grid(scheme, storeys, risers);
    for (int r = 0; r < risers; ++r) {
      SchemaData::tStrangData& riser = scheme.GetStrangData(r);
      riser.MediumKeys.RemoveAll();
      for (const std::string& key : keys) riser.MediumKeys.Add(key);
    }
    for (int s = 0; s < storeys; ++s) scheme.GetStorey(s).Height = 2800;
    scheme.Modified = 0;
  }

  TestProvider provider;
  CStrangSchema scheme;
};

}  // namespace schemetest

#pragma once
// Components, segments and networks for the tests of the network model: a component class that
// answers its class operations from fields, and helpers that link components.

#include "Fliessweg.h"
#include "LayerGruppe.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "Teilstrecke.h"
#include "ZirkAnlage.h"
#include "pipetables/PipeTables.h"
#include "sketchport/Sketchport.h"

#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

class NetTestBauteil : public mvkNetBauteil {
 public:
  explicit NetTestBauteil(uint16_t type, const std::string& handleText = {},
                          std::unique_ptr<RESBUFCLASS> data = {}, const std::string& typeNameText = "Bauteil")
      : mvkNetBauteil(typeNameText, "1988", "Artikel", handleText, std::move(data), type) {}

  void initType() override {}
  void applyCalcResult(const BerechnungsWerte&) override {}
  // Subclasses that compute losses of their own answer false.
  bool zirkLossesFromSegment() const override { return typeid(*this) == typeid(NetTestBauteil); }
  bool zirkHeatLossPlain() const override { return typeid(*this) == typeid(NetTestBauteil); }
  bool zirkLossesRepeat() const override { return typeid(*this) == typeid(NetTestBauteil); }
  bool designCheckStaysLocal() const override { return typeid(*this) == typeid(NetTestBauteil); }
  int checkConnections() override { return 0; }
  AnschlussDaten* getAnschlussData(mvkNetBauteil*) override { return nullptr; }
  int16_t setStartDimension() override { return startAnswer; }
  int16_t increaseDimension() override { return increaseAnswer; }
  int16_t decreaseDimension() override { return 0; }
  int16_t selectDimension() override { return selectAnswer; }
  int getDimensionText(std::string& text) const override {
    text = "DN " + std::to_string(dimension.dn);
    return dimension.dn;
  }
  std::string getStammdatenCategory() const override { return {}; }
  int16_t getDnText() override { return 0; }
  float getPipeLength() const override { return length; }
  const pt::CPipeSeries* getPipeTable(bool) override { return table; }
  std::string getOwnName() const override { return ownName; }
  // Request 34: the minimum size; 11: a flexible pipe; 35: pressure from the feeding network; 21: the
  // size handle of a pipe.
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override {
    if (request == 34 && argument && minSize > 0) {
      *static_cast<int16_t*>(argument) = minSize;
      return 1;
    }
    if (request == 11) return flexible ? 1 : 0;
    if (request == 35) return fedFromNetwork ? 1 : 0;
    if (request == 6) return ownHeight ? 1 : 0;
    if (request == 21 && argument && sizeHandle) {
      *static_cast<int32_t*>(argument) = sizeHandle;
      return 1;
    }
    return mvkNetBauteil::queryConnection(request, argument, neighbour);
  }
  bool readResultXData(float* values, int count) override {
    if (legacy.empty()) return false;
    for (int i = 0; i < count && i < static_cast<int>(legacy.size()); ++i)
      values[i] = legacy[static_cast<size_t>(i)];
    return true;
  }

  // Appends a connection record at a point.
  void addConnection(double x = 0, double y = 0, double z = 0) {
    auto connection = std::make_unique<mvkNetAnschluss>();
    connection->point.set(x, y, z);
    connections.push_back(std::move(connection));
    if (neighbours.size() < connections.size()) neighbours.resize(connections.size(), nullptr);
  }

  int16_t minSize = 0;
  int32_t sizeHandle = 0;
  bool flexible = false;
  bool fedFromNetwork = false;
  bool ownHeight = false;
  int16_t startAnswer = kTwOk;
  int16_t increaseAnswer = kTwOk;
  int16_t selectAnswer = kTwOk;
  float length = 0;
  const pt::CPipeSeries* table = nullptr;
  std::string ownName;
  std::vector<float> legacy;
};

// A segment of the components, in their order.
inline std::unique_ptr<mvkNetTeilstrecke> makeNetTestSegment(const std::vector<mvkNetBauteil*>& components,
                                                             uint16_t medium = 0, int32_t number = 0) {
  auto segment = std::make_unique<mvkNetTeilstrecke>();
  for (mvkNetBauteil* component : components) segment->addBauteil(component);
  segment->calcRecord.mediumFlags = medium;
  segment->number = number;
  return segment;
}

// A circulation segment (record forced, 20 mm bore) owned by segments and listed in the installation:
// a circulation medium among its circulation segments, any other among its supply segments.
inline mvkNetTeilstrecke* addNetTestZirkSegment(mvkZirkAnlage& installation,
                                                std::vector<std::unique_ptr<mvkNetTeilstrecke>>& segments,
                                                const std::vector<mvkNetBauteil*>& components,
                                                uint16_t medium) {
  segments.push_back(makeNetTestSegment(components, medium, static_cast<int32_t>(segments.size())));
  mvkNetTeilstrecke* made = segments.back().get();
  made->dimension.innerDiameter = 0.02;
  made->forceZirkRecord = true;
  made->createZirkDaten();
  for (mvkNetBauteil* component : components) component->owningSegment = made;
  (medium == kTwZirkulation ? installation.zirkTeilstrecken : installation.supplyTeilstrecken)
      .push_back(made);
  return made;
}

// A new captured network whose text layer group "Texte" holds the layers as chosen by the user (kept in
// its setting, as the layer dialog does).
inline mvkNetLayerGruppe* makeNetTestTextGroup(const std::list<std::string>& layers) {
  setNetContainer(std::make_unique<mvkNetContainer>());
  mvkNetLayerGruppe* texts = getNetContainer()->findLayerGruppe("Texte");
  texts->automatic = layers.empty();
  texts->layers = layers;
  texts->store();
  return texts;
}

// Components owned by a test, made with their connections.
class NetTestParts {
 public:
  NetTestBauteil* make(uint16_t type, int connectionCount, uint16_t medium = 0,
                       const std::string& handle = {}) {
    parts_.push_back(std::make_unique<NetTestBauteil>(type, handle));
    NetTestBauteil* part = parts_.back().get();
    for (int i = 0; i < connectionCount; ++i) part->addConnection(i, 0, 0);
    part->medium = medium;
    return part;
  }
  // Links a at its connection index ia with b at ib (neighbour slots and connection records).
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->setNeighbour(ia, b);
    a->setAnschlussObject(ia, b);
    b->setNeighbour(ib, a);
    b->setAnschlussObject(ib, a);
  }

 private:
  std::vector<std::unique_ptr<NetTestBauteil>> parts_;
};

// A copper table after EN 1057: 12x1 (DN 10), 15x1 (12), 18x1 (15, not to be chosen), 22x1 (20),
// 28x1.5 (25).
inline std::unique_ptr<pt::CPipeSeries> makeNetTestCopperTable() {
  auto series = std::make_unique<pt::CPipeSeries>();
  series->materialKey = "CU";
  series->seriesKey = "EN1057";
  series->displayName = "Kupferrohr EN 1057";
  struct Row {
    const char* name;
    int dn;
    double outer, wall;
    bool enabled;
  };
  for (const Row& row :
       {Row{"12x1", 10, 12, 1, true}, Row{"15x1", 12, 15, 1, true}, Row{"18x1", 15, 18, 1, false},
        Row{"22x1", 20, 22, 1, true}, Row{"28x1.5", 25, 28, 1.5, true}}) {
    pt::CPipeDimension dimension;
    dimension.name = row.name;
    dimension.dn = row.dn;
    dimension.outerDiameter = row.outer;
    dimension.wallThickness = row.wall;
    dimension.roughness = 0.0015;
    dimension.flags = row.enabled ? uint32_t{pt::kDimensionEnabled} : 0u;
    series->AddDimension(dimension);
  }
  return series;
}

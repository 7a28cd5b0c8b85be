/*
 * Swaps the global state behind heating parts for a test's own and builds the parts to run in it.
 * HzNetworkWorld installs its settings, tables, container and recorder in the constructor and
 * hands the earlier ones back in the destructor, so it has to be created before the parts and
 * outlive them. hzPipeList() wraps a raw data block, such as one from HzPipeHeader::bytes(), into
 * an entity list, and HzTestRohr passes that list to the real pipe class. Connections are set by
 * hand, so no drawing geometry is needed.
 */
#pragma once
// What the tests of pipes, fittings, segments and the connection search share: the module's settings,
// pipe tables with one copper series, a network container and a recording user interface, all put
// back when the world ends; pipes made from a data block; components whose connections a test places.

#include "DaemmungTabellenEintrag.h"
#include "HeatingModuleUi.h"
#include "HeatingServices.h"
#include "HeatingTestSupport.h"
#include "HeizungConfig.h"
#include "HzNetModel.h"
#include "HzRohr.h"
#include "HzTestBauteil.h"
#include "NameRegistry.h"
#include "ReportUtil.h"
#include "cad/ResBuf.h"
#include "pipetables/PipeTables.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

class HzNetworkWorld {
 public:
  // Two of the installed objects refer to members of this world: the settings by address and the
  // recording interface through ui. That is why the world must stay in place while it is active
  // and cannot be copied.
  HzNetworkWorld() {
    savedConfig_ = getHeizungConfig();
    setHeizungConfig(&config);
    replaceHzPipeTables(true);
    auto copper = std::make_unique<pt::CPipeSeries>();
    copper->materialKey = "CU";
    copper->seriesKey = "EN1057";
    copper->displayName = "Kupfer";
    copper->shortName = "Cu";
    copper->roughness = 0.0015f;
    copper->flags = pt::kSeriesCouplings;
    // Name, DN, outer diameter and wall: DN 15 becomes "15x1" with 18 mm outside and a 1 mm wall,
    // which leaves 16 mm inside.
    for (int dn : {15, 20, 25, 32}) copper->AddDimension({std::to_string(dn) + "x1", dn, dn + 3.0, 1.0});
    // Ownership moves to the tables here; series is only a borrowed pointer and ends with them.
    series = getHzSeriesTables()->AddSeries(std::move(copper));
    savedNetwork_ = setHzNetContainer(std::make_unique<mvkNetContainer>());
    savedUi_ = setHzModuleUi(std::make_unique<RecordingUi>(ui));
    getHzPipeSystemRegistry().clear();
  }
  // Runs before the members are destroyed, so the recorder and the settings pointer are replaced
  // while ui and config still exist. The steps undo the constructor in reverse order.
  ~HzNetworkWorld() {
    getHzPipeSystemRegistry().clear();
    getHzInsulationList().clear();
    setHzModuleUi(std::move(savedUi_));
    setHzNetContainer(std::move(savedNetwork_));
    replaceHzPipeTables(false);
    setHeizungConfig(savedConfig_);
  }
  HzNetworkWorld(const HzNetworkWorld&) = delete;
  HzNetworkWorld& operator=(const HzNetworkWorld&) = delete;

  mvkReportUtil& messages() { return *getHzNetContainer()->getReportList(); }
  // Copies the texts, so a result stays usable after the report list is cleared.
  std::vector<std::string> messageTexts() {
    std::vector<std::string> texts;
    for (size_t i = 0; i < messages().getCount(); ++i) texts.push_back(messages().getAt(i).text);
    return texts;
  }

  CHeizungConfig config;
  pt::CPipeSeries* series = nullptr;
  RecordingUi::Record ui;

 private:
  CHeizungConfig* savedConfig_ = nullptr;
  std::unique_ptr<mvkNetContainer> savedNetwork_;
  std::unique_ptr<HzModuleUi> savedUi_;
};

// A pipe's header bytes.
struct HzPipeHeader {
  float manualLength = 0;
  float manualHeight = 0;
  int16_t insulationKind = 0;
  int16_t heightMode = 0;
  int16_t lengthMode = 0;
  std::string code;
  // Lays the fields at fixed offsets and leaves the other bytes zero. The numbers reach up to byte
  // 18, so size must be at least 18; the code is written only from size 26 on.
  std::vector<uint8_t> bytes(size_t size) const {
    std::vector<uint8_t> out(size, 0);
    std::memcpy(out.data(), &manualLength, 4);
    std::memcpy(out.data() + 4, &manualHeight, 4);
    std::memcpy(out.data() + 12, &insulationKind, 2);
    std::memcpy(out.data() + 14, &heightMode, 2);
    std::memcpy(out.data() + 16, &lengthMode, 2);
    // At most 7 characters go to bytes 18 to 24, so byte 25 stays zero and ends the string:
    // "ABCDEFGH" is stored as "ABCDEFG".
    if (size >= 26) std::memcpy(out.data() + 18, code.c_str(), std::min<size_t>(code.size(), 7));
    return out;
  }
};

// An entity's list in the fixed layout with the block in 127-byte chunks.
inline std::unique_ptr<RESBUFCLASS> hzPipeList(const std::vector<uint8_t>& block,
                                               const std::string& entity = "LINE",
                                               const std::string& handle = "",
                                               const std::string& systemKey = "") {
  std::vector<cad::ResItem> items = {{0, entity},
                                     {5, handle},
                                     {-3, {}},
                                     {1001, std::string("Marvek")},
                                     {1002, std::string("{")},
                                     {1000, std::string("Rohr")},
                                     {1000, systemKey},
                                     {1000, std::string()},
                                     {1002, std::string("}")},
                                     {1005, std::string()},
                                     {1070, int16_t{0}},
                                     {1071, int32_t{-1}}};
  // A block of 300 bytes gives chunks of 127, 127 and 46; an empty block adds none.
  for (size_t pos = 0; pos < block.size(); pos += 127)
    items.push_back(
        {1004, cad::Bytes(block.begin() + static_cast<std::ptrdiff_t>(pos),
                          block.begin() + static_cast<std::ptrdiff_t>(std::min(block.size(), pos + 127)))});
  auto list = std::make_unique<RESBUFCLASS>();
  list->Append(cad::chainFromItems(items));
  return list;
}

// A pipe whose connections the test places.
class HzTestRohr : public heating::Rohr {
 public:
  explicit HzTestRohr(const std::vector<uint8_t>& block = {}, const std::string& entity = "LINE",
                      const std::string& handle = "", const std::string& systemKey = "")
      : Rohr("Rohr", systemKey, "", handle, hzPipeList(block, entity, handle, systemKey)) {
    initValues();
  }
  // Appends two connections, a first and b second; a second call would add two more instead of
  // moving them.
  HzTestRohr& at(const mvkBasePoint3d& a, const mvkBasePoint3d& b) {
    for (const mvkBasePoint3d& p : {a, b}) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = p;
    }
    return *this;
  }
  // The size of the series at the DN, taken as the pipe's dimension.
  void takeDn(int dn) {
    // The size has to be in the pipe before adoptDimension(), which gets no argument. The name
    // follows the pattern of the world's copper sizes, such as "20x1".
    dimension.dn = static_cast<int16_t>(dn);
    dimension.dnDisplay = static_cast<uint16_t>(dn);
    dimension.name = std::to_string(dn) + "x1";
    adoptDimension();
  }
};

// A component of another kind with connections at the points.
class HzPlacedBauteil : public HzTestBauteil {
 public:
  HzPlacedBauteil(uint16_t code, const std::vector<mvkBasePoint3d>& points, const std::string& handle = "")
      : HzTestBauteil(code, handle) {
    for (const mvkBasePoint3d& p : points) {
      connections.push_back(std::make_unique<mvkNetAnschluss>());
      connections.back()->point = p;
    }
  }
  int adoptDimension() override { return adoptResult; }
  // Only counts the call and reports success; no size changes.
  int increaseDimension() override {
    ++increases;
    return heating::kHzOk;
  }
  // What adoptDimension() answers, set by the test to play a part with or without a size.
  int adoptResult = 0;
  int increases = 0;
};

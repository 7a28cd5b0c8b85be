#pragma once
// Pipes and a captured network with a current installation, for the components attached to pipes.

#include "Config1988.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "Rohr.h"
#include "sketchport/Sketchport.h"

#include "CadHelpers.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "NetTestSupport.h"
#include "PipeHeatTransfer.h"
#include "PipeSystemRegistry.h"
#include "PipeTableObjects.h"
#include "ReportUtil.h"
#include "WaterProperties.h"
#include "ZirkDaten.h"
#include "ZirkRechenzustand.h"
#include "pipetables/InsulationTables.h"
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

// A rigid pipe of the size (its inner diameter the size in mm) without a table.
inline std::unique_ptr<Rohr> makeTestRohr(int dn) {
  auto entity = std::make_unique<RESBUFCLASS>();
  entity->Add(0, "LINE");
  std::string key;
  auto made = createRohr("Rohr", key, "", "", std::move(entity));
  auto* pipe = dynamic_cast<Rohr*>(made.release());
  pipe->initType();
  pipe->dimension.dn = dn;
  pipe->dimension.innerDiameter = dn * 0.001;
  return std::unique_ptr<Rohr>(pipe);
}

// Makes the captured network an empty one with a current installation; the network.
inline mvkNetContainer* installTestNetworkWithAnlage() {
  auto network = std::make_unique<mvkNetContainer>();
  network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
  network->currentAnlage = network->anlagen.back().get();
  mvkNetContainer* kept = network.get();
  setNetContainer(std::move(network));
  return kept;
}

inline std::unique_ptr<RESBUFCLASS> rohrTestEntity(const char* type) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(0, type);
  return data;
}

class RohrRecords : public ComponentRecords {
 protected:
  std::unique_ptr<Rohr> make(const std::string& handle) {
    std::string key = "3";
    auto made = createRohr("Rohr", key, "", handle, rohrTestEntity("LWPOLYLINE"));
    auto* pipe = dynamic_cast<Rohr*>(made.release());
    pipe->initType();
    return std::unique_ptr<Rohr>(pipe);
  }
};

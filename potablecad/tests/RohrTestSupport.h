#pragma once
// Pipes and a captured network with a current installation, for the components attached to pipes.

#include "Config1988.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "Rohr.h"
#include "sketchport/Sketchport.h"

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

#pragma once
// Component classes on a drawing entity: a fixture with a line as the component's entity and its
// records registered (a scripted run of a component dialog: windows/ComponentDialogTestSupport.h).

#include "../../cadframework/tests/CadTestDrawing.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "EntityUtil.h"
#include "Fliessweg.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "XDataFiler.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

class ComponentRecords : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setNetMediumKey("TW");
    mvkNetObject::registerRegApps();
    entity_ = line("0");
    handle_ = objectIdToHandle(entity_);
  }
  // Writes the component's records and reads them into the other; the read status.
  int roundTrip(mvkNetBauteil& written, mvkNetBauteil& read) {
    EXPECT_EQ(written.writeToEntity(&db, {}), 0);
    return read.readFromEntity(&db, {2, 8, 9});
  }
  cad::ObjectId entity_;
  std::string handle_;
};

// Appends a connection at a point to any component.
inline void addComponentConnection(mvkNetBauteil& component, double x = 0, double y = 0, double z = 0) {
  auto connection = std::make_unique<mvkNetAnschluss>();
  connection->point.set(x, y, z);
  component.getConnections().push_back(std::move(connection));
  if (component.neighbours.size() < component.getConnections().size())
    component.neighbours.resize(component.getConnections().size(), nullptr);
}

// The component of the type-code table for the code, as its class; null when the table makes another.
template <typename Component>
std::unique_ptr<Component> makeComponent(int32_t code, const std::string& handle = {},
                                         std::unique_ptr<RESBUFCLASS> data = {}) {
  std::unique_ptr<mvkNetBauteil> part = createBauteil(code, "Bauteil", "1988", "", handle, std::move(data));
  auto* typed = dynamic_cast<Component*>(part.get());
  if (!typed) return nullptr;
  part.release();
  return std::unique_ptr<Component>(typed);
}

// Makes the captured network one whose collector path holds the segments (and owns them).
inline void installComponentTestNetwork(const std::vector<mvkNetTeilstrecke*>& segments) {
  auto network = std::make_unique<mvkNetContainer>();
  auto collector = std::make_unique<mvkNetFliessweg>();
  collector->teilstrecken = segments;
  network->createSupplyList(std::move(collector));
  setNetContainer(std::move(network));
}

// Entity data with a type-data block of the first length bytes of the values.
inline std::unique_ptr<RESBUFCLASS> componentTypeBlock(const std::vector<float>& values, size_t length) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  data->Add(1001, kTypeXDataApp);
  cad::Bytes bytes(std::min(length, values.size() * sizeof(float)));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  data->Add(1004, bytes);
  return data;
}

// Entity data with a type-data block of raw bytes.
inline std::unique_ptr<RESBUFCLASS> componentTypeBytes(const std::vector<unsigned char>& bytes) {
  auto data = std::make_unique<RESBUFCLASS>();
  data->Add(8, "TW_K");
  data->Add(1001, kTypeXDataApp);
  data->Add(1004, cad::Bytes(bytes.begin(), bytes.end()));
  return data;
}

#pragma once
// A drawing with a capture of linked test components and a new captured network, built step by step:
// segments, flow paths, then network starts, numbering and the installation.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "BauteilTypen.h"
#include "FlowPathBuild.h"
#include "NetCapture.h"
#include "NetSegmentBuild.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Strangeingang.h"
#include "os/MessageBox.h"

#include <memory>
#include <string>
#include <vector>

// A riser outlet whose link names the inlet it is given.
class NetBuildTestOutlet : public NetTestBauteil {
 public:
  NetBuildTestOutlet() : NetTestBauteil(kTwStrangausgang) {}
  int queryConnection(int request, void* argument, mvkNetBauteil* neighbour) override {
    if (request != 4) return NetTestBauteil::queryConnection(request, argument, neighbour);
    if (argument) *static_cast<Strangeingang**>(argument) = inlet;
    return 1;
  }
  Strangeingang* inlet = nullptr;
};

class NetBuildTest : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    setNetErfassung(std::make_unique<mvkNetErfassung>());
    capture_ = getNetErfassung();
    setNetContainer(std::make_unique<mvkNetContainer>());
    network_ = getNetContainer();
  }
  void TearDown() override {
    setNetContainer(nullptr);
    setNetErfassung(nullptr);
    CadTestDrawing::TearDown();
  }
  template <typename Part = NetTestBauteil>
  Part* add(std::unique_ptr<Part> component, int connections, uint16_t medium) {
    while (component->getConnectionCount() < connections) {
      component->getConnections().push_back(std::make_unique<mvkNetAnschluss>());
      component->neighbours.resize(component->getConnections().size(), nullptr);
    }
    component->medium = medium;
    Part* raw = component.get();
    capture_->add(std::move(component));
    return raw;
  }
  NetTestBauteil* part(uint16_t type, int connections, uint16_t medium = kTwKalt) {
    return add(std::make_unique<NetTestBauteil>(type), connections, medium);
  }
  NetBuildTestOutlet* outlet(Strangeingang* inlet = nullptr) {
    NetBuildTestOutlet* made = add(std::make_unique<NetBuildTestOutlet>(), 1, kTwKalt);
    made->inlet = inlet;
    return made;
  }
  // A real riser inlet (its class check runs when the starts are checked).
  Strangeingang* inlet() {
    std::unique_ptr<mvkNetBauteil> made = createBauteil(kTwStrangeingang, "Bauteil", "1988", "", "", {});
    auto* typed = dynamic_cast<Strangeingang*>(made.get());
    if (!typed) return nullptr;
    made.release();
    return add(std::unique_ptr<Strangeingang>(typed), 1, kTwKalt);
  }
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->setNeighbour(ia, b);
    b->setNeighbour(ib, a);
  }
  // Links each component's first free connection to the next one's connection 0.
  static void chain(const std::vector<mvkNetBauteil*>& parts) {
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
      int slot = 0;
      while (slot + 1 < parts[i]->getNeighbourCount() && parts[i]->getNeighbour(slot)) ++slot;
      link(parts[i], slot, parts[i + 1], 0);
    }
  }
  // The connection records follow the links, so that sizes pass from pipe to pipe.
  void linkConnectionRecords() {
    for (size_t i = 0; i < capture_->getCount(); ++i) {
      auto* component = dynamic_cast<mvkNetBauteil*>(capture_->getAt(i));
      for (int slot = 0; slot < component->getConnectionCount(); ++slot)
        component->setAnschlussObject(slot, component->getNeighbour(slot));
    }
  }
  int buildPaths() {
    const int segments = buildSupplySegments(*network_, *capture_, message_);
    return segments == kTwOk ? buildFlowPaths(*network_, message_) : segments;
  }
  // The supply flow paths behind the collector, each as its segments' components.
  std::vector<std::vector<std::vector<mvkNetBauteil*>>> paths() {
    std::vector<std::vector<std::vector<mvkNetBauteil*>>> result;
    network_->firstFliessweg();
    for (mvkNetFliessweg* path = network_->nextFliessweg(); path; path = network_->nextFliessweg()) {
      result.emplace_back();
      for (mvkNetTeilstrecke* segment : path->teilstrecken)
        result.back().emplace_back(segment->bauteile.begin(), segment->bauteile.end());
    }
    return result;
  }
  std::vector<mvkNetFliessweg*> pathList() {
    std::vector<mvkNetFliessweg*> result;
    network_->firstFliessweg();
    for (mvkNetFliessweg* path = network_->nextFliessweg(); path; path = network_->nextFliessweg())
      result.push_back(path);
    return result;
  }
  // Messages whose text ends with the text (the list puts the title in front and drops the blank after
  // a line break).
  int messagesWith(std::string text, int level = 0) {
    for (size_t at = text.find("\n "); at != std::string::npos; at = text.find("\n ", at))
      text.erase(at + 1, 1);
    int n = 0;
    for (size_t i = 0; i < network_->getReportList()->getCount(); ++i) {
      const mvkReportUtil::report& entry = network_->getReportList()->getAt(i);
      if (entry.text.size() >= text.size() &&
          entry.text.compare(entry.text.size() - text.size(), text.size(), text) == 0 &&
          (level == 0 || entry.level == level))
        ++n;
    }
    return n;
  }

  os::RecordingMessageBoxHost boxes_;
  mvkNetErfassung* capture_ = nullptr;
  mvkNetContainer* network_ = nullptr;
  std::string message_;
};

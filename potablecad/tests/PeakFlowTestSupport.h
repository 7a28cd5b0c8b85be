#pragma once
// A captured network built directly in the model for the peak-flow and usage-unit tests: segments owned
// by the supply collector, flow paths in the supply list and the installation, components owned here,
// and the calculation settings restored after each test.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Fliessweg.h"
#include "NetAnlage.h"
#include "NetBauteil.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Teilstrecke.h"
#include "Verbraucher.h"

#include <memory>
#include <string>
#include <vector>

class PeakFlowNet : public CadTestDrawing {
 protected:
  void SetUp() override {
    CadTestDrawing::SetUp();
    saved_ = getC1988Config();
    C1988Config& config = getC1988Config();
    config.method = C1988Config::kDin1988_300;
    config.buildingType = 1;
    config.considerNe = 1;
    config.usageUnits.removeAll();
    network.createSupplyList(std::make_unique<mvkNetFliessweg>());
    network.anlagen.push_back(std::make_unique<mvkNetAnlage>(0));
    network.currentAnlage = network.anlagen.back().get();
  }
  void TearDown() override {
    getC1988Config() = saved_;
    CadTestDrawing::TearDown();
  }

  // A component of the class of the type code (a plain test component for the others).
  template <typename Component = NetTestBauteil>
  Component* part(uint16_t type, const std::string& handle = {}) {
    std::unique_ptr<mvkNetBauteil> made;
    if constexpr (std::is_same_v<Component, NetTestBauteil>)
      made = std::make_unique<NetTestBauteil>(type, handle);
    else
      made = makeComponent<Component>(type, handle);
    return static_cast<Component*>(adopt(std::move(made)));
  }
  // Keeps a component made by the test, numbered in the order made.
  mvkNetBauteil* adopt(std::unique_ptr<mvkNetBauteil> made) {
    made->setNumber(static_cast<int32_t>(parts_.size()));
    parts_.push_back(std::move(made));
    return parts_.back().get();
  }
  mvkNetBauteil* pipe() { return part(kTwRohr); }
  // A draw-off point (flows in l/s) in the peak-flow mode, with a fixture code; its handle is its name.
  Verbraucher* point(const std::string& handle, double coldLs, double warmLs = 0, uint8_t mode = 1,
                     const std::string& code = {}) {
    Verbraucher* p = part<Verbraucher>(kTwVerbraucher, handle);
    p->fixture.qkw = static_cast<float>(coldLs * 0.001);
    p->fixture.qww = static_cast<float>(warmLs * 0.001);
    p->own.peakFlowMode = mode;
    p->fixtureKind = code;
    network.netzEnden.push_back(p);
    return p;
  }
  // A segment of the components above its children, owned by the collector.
  mvkNetTeilstrecke* segment(const std::vector<mvkNetBauteil*>& components,
                             const std::vector<mvkNetTeilstrecke*>& children = {},
                             uint16_t medium = kTwKalt) {
    auto* s = new mvkNetTeilstrecke();
    network.getSupplyList().head->path->teilstrecken.push_back(s);
    for (mvkNetBauteil* c : components) {
      s->bauteile.push_back(c);
      c->owningSegment = s;
    }
    for (mvkNetTeilstrecke* child : children) {
      s->children.push_back(child);
      child->parent = s;
    }
    s->calcRecord.mediumFlags = medium;
    return s;
  }
  // A supply flow path of the segments to its end (the last component of the last segment).
  mvkNetFliessweg* path(const std::vector<mvkNetTeilstrecke*>& segments, uint16_t medium = kTwKalt,
                        float length = 1) {
    auto* p = new mvkNetFliessweg();
    p->teilstrecken = segments;
    p->endBauteil = segments.back()->getBauteile().back();
    p->calcRecord.mediumFlags = medium;
    p->length = length;
    network.addFliessweg(p);
    network.currentAnlage->fliesswege.push_back(p);
    return p;
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    const mvkReportUtil& list = *network.currentAnlage->getReportList();
    for (size_t i = 0; i < list.getCount(); ++i) texts.push_back(list.getAt(i).text);
    return texts;
  }
  size_t countMessages(const std::string& text) const {
    size_t count = 0;
    for (const std::string& m : messages()) count += m == text ? 1 : 0;
    return count;
  }

 private:
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  C1988Config saved_;

 protected:
  mvkNetContainer network;  // destroyed before the components
};

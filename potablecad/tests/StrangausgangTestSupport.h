/*
 * Supplies riser outlets and a small network in which an outlet can be linked to an inlet. The
 * fixture creates the outlet on its segment, while capture() and reports() add the inlet and the
 * network when a test asks for them. Both are published through global setters, so TearDown() has
 * to take them back.
 */
#pragma once
// What the riser outlet's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetAnlage.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "PartialFlux.h"
#include "ReportUtil.h"
#include "Strangausgang.h"
#include "Strangeingang.h"
#include <cstring>

// Without arguments the outlet has neither entity nor type data; a test passes a block here to
// have it read by the outlet.
inline std::unique_ptr<Strangausgang> makeOutlet(const std::string& handle = {},
                                          std::unique_ptr<RESBUFCLASS> data = {}) {
  return makeComponent<Strangausgang>(kTwStrangausgang, handle, std::move(data));
}

// A drawing with entities for the outlet and inlets, a capture, a network with an installation.
class StrangausgangNetwork : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    initLanguage(0, "de");
    saved_ = getC1988Config();
    getC1988Config().pressureUnit = 0;
    getC1988Config().calcLevel = C1988Config::kCaptured;
    inletHandle_ = objectIdToHandle(line("0", {5, 0, 0}, {6, 0, 0}));
    // A real entity, but capture() never makes a component for it, so a link to it cannot be
    // resolved.
    strayHandle_ = objectIdToHandle(line("0", {8, 0, 0}, {9, 0, 0}));
    outlet_ = makeOutlet(handle_);
    outlet_->medium = kTwKalt;
    outletSegment_ = makeNetTestSegment({outlet_.get()}, kTwKalt, 3);
    outlet_->owningSegment = outletSegment_.get();
  }
  void TearDown() override {
    // The capture and the network are released while the drawing of the base fixture still exists.
    setNetErfassung(nullptr);
    setNetContainer(nullptr);
    getC1988Config() = saved_;
    ComponentRecords::TearDown();
  }
  // The capture with a riser inlet of the handle; withSegment puts it on a segment with one flow part.
  Strangeingang* capture(bool withSegment, uint16_t medium = kTwKalt) {
    auto made = std::make_unique<mvkNetErfassung>();
    std::unique_ptr<Strangeingang> part = makeComponent<Strangeingang>(kTwStrangeingang, inletHandle_);
    // Taken before the ownership moves to the capture. The pointer holds until the next capture()
    // or TearDown() replaces that capture.
    Strangeingang* inlet = part.get();
    inlet->initType();
    inlet->medium = medium;
    inlet->designation = "Strang C";
    made->add(std::move(part));
    setNetErfassung(std::move(made));
    if (withSegment) {
      inletSegment_ = makeNetTestSegment({inlet}, medium, 7);
      // The flow that a linked outlet is expected to take over.
      inletSegment_->getFlowParts().AddColdFlux(1, 0.0008, PartialFlux::kDrawOff, PartialFlux::kCounted, 0);
      inletSegment_->dimension.dn = 25;
      inlet->owningSegment = inletSegment_.get();
    }
    return inlet;
  }
  mvkReportUtil& reports() {
    // The network is made on the first call, so a test has to call this before the code under test
    // reports anything. Later calls return the same list.
    if (!getNetContainer()) {
      auto network = std::make_unique<mvkNetContainer>();
      network->anlagen.push_back(std::make_unique<mvkNetAnlage>(1));
      network->currentAnlage = network->anlagen.back().get();
      setNetContainer(std::move(network));
    }
    return *getNetContainer()->currentAnlage->getReportList();
  }
  C1988Config saved_;
  std::string inletHandle_;
  std::string strayHandle_;
  std::unique_ptr<Strangausgang> outlet_;
  std::unique_ptr<mvkNetTeilstrecke> outletSegment_;
  // Kept as a member because the inlet refers to it by plain pointer after capture() has returned.
  std::unique_ptr<mvkNetTeilstrecke> inletSegment_;
  os::RecordingMessageBoxHost boxes;
};

#pragma once
// A gas installation made current in an open drawing's gas container, with flow paths built from test
// segments of the in-memory series; the installation's messages as texts.

#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "mvkGasAnlage.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fuelnet::gastest {

// A network start (house entry or inlet by its role) with a supply pressure.
class PruefStart : public TestTeil {
 public:
  explicit PruefStart(double pa, const std::string& role = "mvkGasHAE") : TestTeil(role) { druck = pa; }
  bool isNetworkStart() const override { return true; }
};

class PruefAnlage : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    net_ = getActiveGasContainer();
    ASSERT_NE(net_, nullptr);
    net_->currentInstallation = &anlage_;
  }
  void TearDown() override {
    if (net_) net_->currentInstallation = nullptr;
    GasTestDrawing::TearDown();
  }

  // Starts a new case: no messages, segments or flow paths.
  void leeren() {
    anlage_.messages().clear();
    anlage_.flowPaths.clear();
    wege_.clear();
    strecken_.clear();
  }
  GasEinstellungen& settings() { return net_->getEinstellungen(); }
  // A new segment of DN 25 at the pressure (Pa).
  TestStrecke& strecke(double pressure = 2300.0) {
    strecken_.push_back(std::make_unique<TestStrecke>());
    TestStrecke& s = *strecken_.back();
    s.series = series_.get();
    s.segment.betriebsdruck = pressure;
    s.segment.nennweite = 25;
    s.segment.setNumber(static_cast<int>(strecken_.size()));
    return s;
  }
  // A flow path of the installation through the segments (a second way when `ring` is given).
  mvkGasFliessweg& weg(const std::vector<TestStrecke*>& way, const std::vector<TestStrecke*>& ring = {}) {
    wege_.push_back(std::make_unique<mvkGasFliessweg>());
    mvkGasFliessweg& path = *wege_.back();
    for (TestStrecke* s : way) path.addTeilstrecke(&s->segment, true);
    if (!ring.empty()) {
      path.ways[1].clear();
      for (TestStrecke* s : ring) path.ways[1].push_back(&s->segment);
      path.wayCount = 2;
    }
    path.setNumber(static_cast<int>(wege_.size()));
    anlage_.addFliessweg(&path);
    return path;
  }
  // The texts of the installation's messages that contain the part.
  std::vector<std::string> messages(const std::string& part = {}) {
    std::vector<std::string> found;
    for (size_t i = 0; i < anlage_.messages().getCount(); ++i) {
      const std::string& text = anlage_.messages().getAt(i).text;
      if (text.find(part) != std::string::npos) found.push_back(text);
    }
    return found;
  }
  bool hasMessage(const std::string& part) { return !messages(part).empty(); }

  mvkGasNetContainer* net_ = nullptr;
  std::unique_ptr<pt::CPipeSeries> series_ = testSeries();
  mvkGasAnlage anlage_;
  std::vector<std::unique_ptr<TestStrecke>> strecken_;
  std::vector<std::unique_ptr<mvkGasFliessweg>> wege_;
};

}  // namespace fuelnet::gastest

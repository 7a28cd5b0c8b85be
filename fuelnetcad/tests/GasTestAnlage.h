#pragma once
// A hand-built gas installation made the current one of an open drawing's container: parts, segments
// and flow paths owned by the test, linked as the test says.

#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "mvkGasAnlage.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace fuelnet::gastest {

class AnlageTest : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    container_ = getActiveGasContainer();
    ASSERT_NE(container_, nullptr);
    container_->currentInstallation = &anlage_;
  }
  void TearDown() override {
    container_->currentInstallation = nullptr;
    GasTestDrawing::TearDown();
  }

  // A part with the number of connections (points along x); parts with an extension use the series.
  template <class Part, class... Args>
  Part* part(int connections, Args&&... args) {
    auto made = std::make_unique<Part>(std::forward<Args>(args)...);
    for (int i = 0; i < connections; ++i) addPoint(*made, i * 100.0, 0, 0);
    if (auto* ext = dynamic_cast<mvkNetBauteilGasExt*>(made.get())) ext->pipeSeries = series_.get();
    Part* raw = made.get();
    parts_.push_back(std::move(made));
    return raw;
  }
  TestRohr* pipe(double length) { return part<TestRohr>(2, length); }
  static void link(mvkNetBauteil* a, int ia, mvkNetBauteil* b, int ib) {
    a->getAnschluss(ia)->neighbour = b;
    b->getAnschluss(ib)->neighbour = a;
  }
  mvkGasTeilstrecke* segment(std::initializer_list<mvkNetBauteil*> members) {
    segments_.push_back(std::make_unique<mvkGasTeilstrecke>());
    mvkGasTeilstrecke* made = segments_.back().get();
    made->setNumber(static_cast<int>(segments_.size()));
    for (mvkNetBauteil* member : members) made->addBauteil(member, true);
    anlage_.addTeilstrecke(made);
    for (mvkNetBauteil* member : members) anlage_.addBauteil(member);
    return made;
  }
  // A flow path along way 0 (and way 1 for a ring main), way 0 selected.
  mvkGasFliessweg* path(std::initializer_list<mvkGasTeilstrecke*> way0,
                        std::initializer_list<mvkGasTeilstrecke*> way1 = {}) {
    flowPaths_.push_back(std::make_unique<mvkGasFliessweg>());
    mvkGasFliessweg* made = flowPaths_.back().get();
    made->setNumber(static_cast<int>(flowPaths_.size()));
    for (mvkGasTeilstrecke* s : way0) made->addTeilstrecke(s, true);
    if (way1.size()) {
      made->wayCount = 2;
      made->ways[1].assign(way1.begin(), way1.end());
    }
    made->selectWay(0);
    anlage_.addFliessweg(made);
    return made;
  }
  mvkGasNetContainer& container() { return *container_; }

  std::unique_ptr<pt::CPipeSeries> series_ = testSeries();
  mvkGasAnlage anlage_;
  mvkGasNetContainer* container_ = nullptr;
  std::vector<std::unique_ptr<mvkNetBauteil>> parts_;
  std::vector<std::unique_ptr<mvkGasTeilstrecke>> segments_;
  std::vector<std::unique_ptr<mvkGasFliessweg>> flowPaths_;
};

}  // namespace fuelnet::gastest

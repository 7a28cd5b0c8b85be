#pragma once
// A drawing with its gas container under TRGI and a segment of a fixed flow (fixed-flow mode 2 still
// sizes the components) of DN 25 at 2100 Pa with a dynamic pressure of 10 Pa; the parts the test adds
// are owned by the segment.

#include "GasEinstellungen.h"
#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "mvkGasNetContainer.h"

class GasFesterStrom : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    fuelnet::mvkNetApplication::getInstance()->openDrawing(&db);
    net_ = fuelnet::getActiveGasContainer();
    ASSERT_NE(net_, nullptr);
    net_->getEinstellungen().verfahren = fuelnet::kGasTrgi;
    net_->fixedFlowMode = 2;
    net_->fixedFlow = 4.0;
    s_.series = series_.get();
    s_.segment.nennweite = 25;
    s_.segment.betriebsdruck = 2100.0;
    s_.segment.staudruck = 10.0;
  }
  // A part with two connections on the segment.
  template <class T>
  T* part() {
    T* made = s_.add<T>();
    fuelnet::gastest::addPoint(*made, 0, 0, 0);
    fuelnet::gastest::addPoint(*made, 100, 0, 0);
    return made;
  }

  fuelnet::mvkGasNetContainer* net_ = nullptr;
  std::unique_ptr<pt::CPipeSeries> series_ = fuelnet::gastest::testSeries();
  fuelnet::gastest::TestStrecke s_;
};

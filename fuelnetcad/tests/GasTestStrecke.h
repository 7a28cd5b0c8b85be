#pragma once
// A component of the class given, from (0, 0, 0) to (1000, 0, 0), alone on a DN 25 segment at 2300 Pa
// in an open drawing's gas container.

#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "ReportUtil.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

#include <memory>

namespace fuelnet::gastest {

template <class Part>
class BauteilAufStrecke : public GasTestDrawing {
 protected:
  void SetUp() override {
    GasTestDrawing::SetUp();
    mvkNetApplication::getInstance()->openDrawing(&db);
    ASSERT_NE(getActiveGasContainer(), nullptr);
    strecke_.series = series_.get();
    strecke_.segment.betriebsdruck = 2300;
    ASSERT_TRUE(strecke_.segment.setDimension(25));
    part_ = strecke_.add<Part>();
    addPoint(*part_, 0, 0, 0);
    addPoint(*part_, 1000, 0, 0);
  }
  size_t hints() const { return getModuleReportList().getCount(); }

  std::unique_ptr<pt::CPipeSeries> series_ = testSeries();
  TestStrecke strecke_;
  Part* part_ = nullptr;
};

}  // namespace fuelnet::gastest

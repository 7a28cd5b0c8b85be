#pragma once
// A hand-built gas installation made the current one of an open drawing's container: parts, segments
// and flow paths owned by the test, linked as the test says.

#include "GasTestBauteile.h"
#include "GasTestDrawing.h"
#include "mvkGasAnlage.h"
#include "mvkGasFliessweg.h"
#include "mvkGasNetContainer.h"

#include <gtest/gtest.h>

namespace fuelnet::gastest {

class AnlageTest : public GasTestDrawing, public TestAnlage {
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

  TestRohr* pipe(double length) { return part<TestRohr>(2, length); }
  mvkGasNetContainer& container() { return *container_; }

  mvkGasNetContainer* container_ = nullptr;
};

}  // namespace fuelnet::gastest

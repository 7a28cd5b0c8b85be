#pragma once
// A drawing with the module's master data for the capture tests (CaptureModuleSetup), the drawing's
// settings and the configuration restored afterwards.

#include "../../cadframework/tests/CadTestDrawing.h"
#include "CaptureModuleSetup.h"

#include <string>

class CaptureTestDrawing : public CadTestDrawing, protected CaptureModuleSetup {
 protected:
  // The records of the catalogue file "1988".
  void setUpCapture(const std::string& records) {
    CadTestDrawing::SetUp();
    startCaptureModule(records);
  }
  void TearDown() override {
    stopCaptureModule();
    CadTestDrawing::TearDown();
  }
};

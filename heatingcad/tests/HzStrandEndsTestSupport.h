#pragma once
// A strand inlet and a strand outlet on two lines of the test's drawing, held by a capture that a test
// installs when it wants them captured; the module's windows installed.

#include "DrawingFiles.h"
#include "EntityUtil.h"
#include "HzDialogTestSupport.h"
#include "HzNetworkTestSupport.h"
#include "HzStrangausgang.h"
#include "HzStrangeingang.h"
#include "NetCapture.h"

#include <memory>
#include <string>

class HzStrandEndsDialog : public HzComponentDialog {
 protected:
  void SetUp() override {
    HzComponentDialog::SetUp();
    addRegApp("Marvek");
    inletHandle = handleStringFromObjId(line("HZ"));
    outletHandle = handleStringFromObjId(line("HZ"));
    auto inletOwned = std::make_unique<heating::Heizungsstrangeingang>("Eingang", "", "", inletHandle,
                                                                       hzPipeList({}, "INSERT", inletHandle));
    auto outletOwned = std::make_unique<heating::Heizungsstrangausgang>(
        "Ausgang\r\nOG", "", "", outletHandle, hzPipeList({}, "INSERT", outletHandle));
    inlet = inletOwned.get();
    outlet = outletOwned.get();
    inlet->initValues();
    outlet->initValues();
    capture->add(std::move(inletOwned));
    capture->add(std::move(outletOwned));
  }
  void TearDown() override {
    setHzNetErfassung(nullptr);
    HzComponentDialog::TearDown();
  }
  // The inlet names the handle, the outlet the inlet.
  void link(std::string handle) {
    inlet->accessValue(78, &handle, 0);
    std::string back = inletHandle;
    outlet->accessValue(78, &back, 0);
  }
  void captured() { setHzNetErfassung(std::move(capture)); }

  std::unique_ptr<mvkNetErfassung> capture = std::make_unique<mvkNetErfassung>();
  std::string inletHandle, outletHandle;
  heating::Heizungsstrangeingang* inlet = nullptr;
  heating::Heizungsstrangausgang* outlet = nullptr;
};

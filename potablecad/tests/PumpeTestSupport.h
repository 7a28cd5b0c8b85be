/*
 * Creates pumps through the component factory and gives record tests a registered MARVEKVARS for
 * the length of each test.
 */
#pragma once
// What the pump's tests and its dialog's tests share.

#include "ArmaturTestSupport.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModuleHelpers.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "Pumpe.h"
#include "ReportUtil.h"
#include "ZirkDaten.h"

inline std::unique_ptr<Pumpe> makePumpe(const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part = createBauteil(kTwPumpe, "Pumpe", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<Pumpe*>(part.get());
  if (!typed) return nullptr;
  // Released only after the cast succeeded; on a wrong type part still owns the object and frees
  // it.
  part.release();
  return std::unique_ptr<Pumpe>(typed);
}

class PumpeRecords : public ComponentRecords {
 protected:
  void SetUp() override {
    ComponentRecords::SetUp();
    vars_ = std::make_unique<MARVEKVARS>(&db);
    setMarvekVars(vars_.get());
  }
  void TearDown() override {
    // Unregistered before it is destroyed, and the base goes last because vars_ was built on its
    // db.
    setMarvekVars(nullptr);
    vars_.reset();
    ComponentRecords::TearDown();
  }
  std::unique_ptr<MARVEKVARS> vars_;
};

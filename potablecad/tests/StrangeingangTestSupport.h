/*
 * Builds riser inlets with their type already initialised, so that tests start from the same
 * defaults.
 */
#pragma once
// What the riser inlet's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "ModulePaths.h"
#include "NetCapture.h"
#include "NetTestSupport.h"
#include "Strangeingang.h"
#include <cstring>

inline std::unique_ptr<Strangeingang> makeInlet(const std::string& handle = {},
                                         std::unique_ptr<RESBUFCLASS> data = {}) {
  auto inlet = makeComponent<Strangeingang>(kTwStrangeingang, handle, std::move(data));
  // If no inlet could be made, null goes back to the test, which can assert on it.
  if (inlet) inlet->initType();
  return inlet;
}

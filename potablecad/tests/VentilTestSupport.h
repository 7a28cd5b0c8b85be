/*
 * Creates a bare valve part through the component factory and gives it a small table of sizes and
 * loss coefficients.
 */
#pragma once
// What the valve's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Ventil.h"
#include "ZirkAnlage.h"
#include "ZirkDaten.h"

inline std::unique_ptr<Ventil> makeVentil(const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part = createBauteil(kTwVentil, "Ventil", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<Ventil*>(part.get());
  // Ownership leaves part only after the cast has succeeded; on the early return part still
  // destroys the object.
  if (!typed) return nullptr;
  part.release();
  return std::unique_ptr<Ventil>(typed);
}

inline void fillVentilTable(Ventil& valve) {
  const int16_t sizes[] = {15, 20, 25};
  const float zetas[] = {4.0f, 3.0f, 2.0f};
  // Entries pair by index: size 20 gets 3.0.
  for (int i = 0; i < 3; ++i) {
    valve.tableSizes[i] = sizes[i];
    valve.tableZetas[i] = zetas[i];
  }
}

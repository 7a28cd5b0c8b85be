/*
 * Builds meters through the component factory and converts their stored flows from m³/s to m³/h.
 */
#pragma once
// What the meter's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "MatArtikelSet.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "ReportUtil.h"
#include "RohrNetzSystem.h"
#include "StLList.h"
#include "Zaehler.h"

// Returns null if the factory's part is not a meter; ownership is released only after the cast has
// succeeded, so a rejected part is still freed.
inline std::unique_ptr<Zaehler> makeZaehler(int32_t code = kTwZaehler, const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part = createBauteil(code, "Zähler", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<Zaehler*>(part.get());
  if (!typed) return nullptr;
  part.release();
  return std::unique_ptr<Zaehler>(typed);
}

inline double perHour(float flow) {
  return flow * 3600.0;
}

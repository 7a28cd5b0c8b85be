/*
 * Creates a flow divider through the component factory and returns it under its concrete type,
 * owned by the caller. The result is null if the factory delivers nothing or a part of another
 * type, so callers can test the pointer.
 */
#pragma once
// What the Venturi nozzle's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "CalcRecords.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "VenturiDuese.h"
#include "ZirkDaten.h"

inline std::unique_ptr<VenturiDuese> makeVenturi(const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part =
      createBauteil(kTwVenturiDuese, "Venturidüse", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<VenturiDuese*>(part.get());
  if (!typed) return nullptr;
  part.release();
  return std::unique_ptr<VenturiDuese>(typed);
}

/*
 * Makes an expansion vessel through the component factory and hands it over under its concrete
 * type.
 */
#pragma once
// What the expansion vessel's tests and its dialog's tests share.

#include "Ausdehnungsgefaess.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetContainer.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "Wassererwaermer.h"
#include "WaterProperties.h"

inline std::unique_ptr<Ausdehnungsgefaess> makeGefaess(const std::string& handle = {}) {
  std::unique_ptr<mvkNetBauteil> part =
      createBauteil(kTwAusdehnungsgefaess, "Ausdehnungsgefäß", "1988", "", handle, nullptr);
  auto* typed = dynamic_cast<Ausdehnungsgefaess*>(part.get());
  if (!typed) return nullptr;
  // Released only after the cast has succeeded; on a mismatch part still owns the component and
  // deletes it, and the caller gets null.
  part.release();
  return std::unique_ptr<Ausdehnungsgefaess>(typed);
}

/*
 * Makes a Mischer from an optional handle and data block and names its type only if creation
 * succeeded, so a null result reaches the caller unchanged.
 */
#pragma once
// What the mixer's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "FluxContainer.h"
#include "MarvekLib.h"
#include "Mischer.h"
#include "ModulePaths.h"
#include "NetTestSupport.h"
#include <cstring>

inline std::unique_ptr<Mischer> makeMischer(const std::string& handle = {}, std::unique_ptr<RESBUFCLASS> data = {}) {
  auto part = makeComponent<Mischer>(kTwMischer, handle, std::move(data));
  if (part) part->typeName = "Mischer";
  return part;
}

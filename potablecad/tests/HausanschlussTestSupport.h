/*
 * Builds a house connection for the tests through makeComponent with type code kTwHausanschluss,
 * an optional handle and an optional type-data block.
 */
#pragma once
// What the house connection's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentPattern.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Hausanschluss.h"
#include "MarvekLib.h"
#include "NetTestSupport.h"

inline std::unique_ptr<Hausanschluss> makeHausanschluss(const std::string& handle = {},
                                                 std::unique_ptr<RESBUFCLASS> data = {}) {
  auto part = makeComponent<Hausanschluss>(kTwHausanschluss, handle, std::move(data));
  // Skipped when makeComponent gives null, which then reaches the caller's own assertion.
  if (part) part->typeName = "Hausanschluss";
  return part;
}

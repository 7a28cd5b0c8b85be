/*
 * Creates the shared name registry on first use, passing getPotableVars as a function.
 */
#include "PipeSystemRegistry.h"

#include "PotableVars.h"

NameRegistry& getPipeSystemRegistry() {
  static NameRegistry registry("HERSTELLER_SYSTEME_1988", &getPotableVars);
  return registry;
}

#pragma once
// The module's pipe systems: the manufacturer pipe systems used in the drawing
// ("HERSTELLER_SYSTEME_1988").

#include "NameRegistry.h"

NameRegistry& getPipeSystemRegistry();

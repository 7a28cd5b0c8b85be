/*
 * Builds a fitting component for the tests through makeComponent with type code kTwFormstueck, an
 * optional handle and an optional type-data block, and derives a record fixture from
 * ComponentRecords so the fitting's record tests have a suite of their own.
 */
#pragma once
// What the fitting's tests and its dialog's tests share.

#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Formstueck.h"
#include "MarvekLib.h"
#include "NetAnlage.h"
#include "NetTestSupport.h"
#include "ReportUtil.h"
#include "StLList.h"
#include "ZirkDaten.h"
#include <cstring>

inline std::unique_ptr<Formstueck> makeFormstueck(const std::string& handle = {},
                                           std::unique_ptr<RESBUFCLASS> data = {}) {
  auto part = makeComponent<Formstueck>(kTwFormstueck, handle, std::move(data));
  // A null result from makeComponent is passed on to the caller unchanged, so tests can assert on
  // it.
  if (part) part->typeName = "Formstück";
  return part;
}

class FormstueckRecords : public ComponentRecords {};

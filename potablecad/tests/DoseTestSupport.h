#pragma once
// What the connection box's tests and its dialog's tests share.

#include "ArticleDb.h"
#include "BauteilStammdaten.h"
#include "BauteilTypen.h"
#include "ComponentTestSupport.h"
#include "Config1988.h"
#include "Dose.h"
#include "DrawingData.h"
#include "MarvekLib.h"
#include "MatRecordList.h"
#include "NetTestSupport.h"
#include "ZetaReferenz.h"

inline std::unique_ptr<Dose> makeDose(const std::string& handle = {}) {
  auto part = makeComponent<Dose>(kTwDose, handle);
  if (part) part->typeName = "Dose";
  return part;
}

#pragma once
// A radiator record with every field set, as the radiator tests use it.

#include "RadiatorRecord.h"

#include <string>

namespace schemetest {

inline RadiatorRecord SampleRadiator(const std::string& maker = "Kermi") {
  RadiatorRecord r;
  schemerecord::setText(r.roomNumber, "0.12");
  schemerecord::setText(r.roomName, "Bad");
  r.roomIndex = 24;
  r.heatOutput = 812;
  schemerecord::setText(r.manufacturer, maker);
  schemerecord::setText(r.type, "22");
  schemerecord::setText(r.model, "Profil");
  r.height = 600;
  r.depth = 160;
  r.length = 1000;
  r.massFlow = 35.54;
  r.waterContent = 5.25;
  schemerecord::setText(r.connection, "ABU");
  schemerecord::setText(r.further, "rest");
  return r;
}

}  // namespace schemetest

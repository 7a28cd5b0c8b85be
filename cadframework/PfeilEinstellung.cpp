/*
 * Holds the marker settings in one shared instance and passes drawing and clearing of markers on
 * to the report functions. A table ties each field to its variable name, so load and save treat
 * all of them in the same loop.
 */
#include "PfeilEinstellung.h"

#include "DrawingFiles.h"
#include "MarvekVars.h"
#include "ModulePaths.h"

namespace {

struct PfeilVariable {
  const char* name;
  // A pointer to a member: the field is chosen by the table and read from whichever object the
  // loop works on.
  int32_t mvkPfeilEinstellung::*field;
};
constexpr PfeilVariable kPfeilVariables[] = {{"PFEILGROESSE", &mvkPfeilEinstellung::size},
                                             {"PFEILDELAY", &mvkPfeilEinstellung::delay},
                                             {"SHOWANDZOOM", &mvkPfeilEinstellung::showAndZoom}};

}  // namespace

mvkPfeilEinstellung* mvkPfeilEinstellung::getInstance() {
  // The initializer runs once, on the first call, so callers get an instance that has already been
  // through load.
  static mvkPfeilEinstellung* instance = [] {
    auto* created = new mvkPfeilEinstellung();  // lives as long as the module
    created->load();
    return created;
  }();
  return instance;
}

void mvkPfeilEinstellung::load() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  for (const PfeilVariable& v : kPfeilVariables) {
    // Reading into a copy keeps the field untouched when the variable does not exist; it is then
    // created with the field's current value.
    int value = this->*v.field;
    if (vars->getInt(v.name, &value, kVarsConfig))
      this->*v.field = value;
    else
      vars->addInt(v.name, &value, kVarsConfig);
  }
}

void mvkPfeilEinstellung::save() {
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  for (const PfeilVariable& v : kPfeilVariables) vars->setInt(v.name, &(this->*v.field), kVarsConfig);
}

void mvkPfeilEinstellung::showArrowMarker(const mvkBasePoint3d& point, double directionDegrees, int colour) {
  drawArrowMarker(point, size, directionDegrees, colour);
}

void mvkPfeilEinstellung::insertErrorMarker(const mvkBasePoint3d& point) {
  insertErrorBlock(point);
}

void mvkPfeilEinstellung::clearMarkers() {
  eraseReportEntities();
}

void mvkPfeilEinstellung::waitForReturn() {
  ::waitForReturn();
}

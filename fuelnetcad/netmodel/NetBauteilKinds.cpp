// The eight component kinds the gas classes derive from, and the pipe's length.
#include "GasModuleHooks.h"
#include "GasNetBauteil.h"
#include "GasNetContainer.h"

#include "EntityUtil.h"
#include "MarvekVars.h"

namespace fuelnet {

// Defines a creation function and the runtime class record that points to it. The recorded name is
// the class argument turned into text, so renaming a class also changes that name.
#define FUELNET_KIND(Class, Member, create) \
  std::unique_ptr<mvkNetObject> create() {  \
    return std::make_unique<Class>();       \
  }                                         \
  const mvkRuntimeClass Class::Member = {#Class, sizeof(Class), &create};

FUELNET_KIND(mvkNetAbzweig, classMvkNetAbzweig, createNetAbzweig)
FUELNET_KIND(mvkNetDoppelabzweig, classMvkNetDoppelabzweig, createNetDoppelabzweig)
FUELNET_KIND(mvkNetUebergang, classMvkNetUebergang, createNetUebergang)
FUELNET_KIND(mvkNetRichtungsaenderung, classMvkNetRichtungsaenderung, createNetRichtungsaenderung)
FUELNET_KIND(mvkNetRohr, classMvkNetRohr, createNetRohr)
FUELNET_KIND(mvkNetEingang, classMvkNetEingang, createNetEingang)
FUELNET_KIND(mvkNetAusgang, classMvkNetAusgang, createNetAusgang)
FUELNET_KIND(mvkNetEndbauteil, classMvkNetEndbauteil, createNetEndbauteil)

#undef FUELNET_KIND

namespace {
// Depth of the nested DrawingUnitScope objects and the factor the outermost one read; both are
// plain globals without a lock.
int unitScopeDepth = 0;
double unitScopeFactor = 1.0;

double readDrawingUnitFactor() {
  // The factor is used as a divisor, so zero and negative settings become 1.0, as does an
  // unavailable variable store.
  double factor = 1.0;
  if (MARVEKVARS* vars = getMarvekVars()) vars->getDouble("ZEICHNUNGSEINHEIT", &factor, kVarsDrawingFirst);
  return factor > 0 ? factor : 1.0;
}
}  // namespace

double drawingUnitFactor() {
  return unitScopeDepth > 0 ? unitScopeFactor : readDrawingUnitFactor();
}

// Only the outermost scope reads the setting. Inner scopes reuse it, so the factor stays constant
// until the last scope ends.
DrawingUnitScope::DrawingUnitScope() {
  if (unitScopeDepth++ == 0) unitScopeFactor = readDrawingUnitFactor();
}

DrawingUnitScope::~DrawingUnitScope() {
  --unitScopeDepth;
}

// The factor is drawing units per millimetre: 2.5 units at 0.001 give 2500 mm. Without exactly two
// connections the length is 0.
double mvkNetRohr::getDrawnLengthMm() const {
  if (anschluesse.size() != 2) return 0.0;
  return anschluesse[0]->point.distanceTo(anschluesse[1]->point) / drawingUnitFactor();
}

// Gives metres and caches them, with 0.0 standing for not yet computed: 2500 units at factor 1
// become 2.5. Once non-zero, the value does not follow later changes to the points.
double mvkNetRohr::getComputedLength() const {
  if (length_ == 0.0 && anschluesse.size() == 2)
    length_ = anschluesse[0]->point.distanceTo(anschluesse[1]->point) * 0.001 / drawingUnitFactor();
  return length_;
}

double mvkNetRohr::getLength() const {
  if (fixedLength > 0) return fixedLength;
  double length = getComputedLength();
  if (const mvkNetContainer* container = getNetContainer(); container && container->lengthFactorSwitch)
    length *= container->lengthFactor;
  return length;
}

void mvkNetRohr::getVertices(std::vector<mvkBasePoint3d>& points) const {
  mvkNetComponent::getVertices(points);
}

}  // namespace fuelnet

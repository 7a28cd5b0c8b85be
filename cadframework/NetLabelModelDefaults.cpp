// The drawing values of a module that defines none of its own: read from the drawing's settings.
#include "EntityData.h"
#include "EntityUtil.h"
#include "MarvekVars.h"
#include "NetLabelModel.h"
#include "NetModel.h"

namespace {

// The result starts at 1.0, the factor that leaves a product unchanged, and stays there when the
// module has no variables object.
double netLabelDrawingValue(const char* name) {
  MARVEKVARS* vars = getMarvekVars();
  double value = 1.0;
  if (vars) vars->getDouble(name, &value, kVarsDrawingFirst);
  return value;
}

}  // namespace

// Weak, so a module's own definition replaces it at link time without a duplicate symbol; the weak
// functions below work the same way.
__attribute__((weak)) double getDrawingUnit(bool) {
  return netLabelDrawingValue("ZEICHNUNGSEINHEIT");
}

__attribute__((weak)) double getMassstab() {
  return netLabelDrawingValue("MASSSTAB");
}

__attribute__((weak)) double getTwSuchradius() {
  return netLabelDrawingValue("TW_SUCHRADIUS");
}

__attribute__((weak)) mvkNetLayerGruppe* findNetLayerGruppe(const std::string&) {
  return nullptr;
}

__attribute__((weak)) std::vector<std::string> getNetLayerNames() {
  return {};
}

void mvkNetComponent::getVertices(std::vector<mvkBasePoint3d>& points) const {
  points.clear();
  getEntityVertices(handle, points);
}

cad::ObjectId mvkNetComponent::getObjectId() const {
  return handleToObjectId(handle);
}

// The position counts from 0 in the order getBauteile delivers. When the component is not found,
// position keeps the caller's value, so the result must be tested first.
bool mvkNetTeilstreckeBase::findBauteilIndex(const mvkNetComponent* component, int& position) const {
  std::vector<mvkNetComponent*> components;
  getBauteile(components);
  for (size_t i = 0; i < components.size(); ++i) {
    if (components[i] != component) continue;
    position = static_cast<int>(i);
    return true;
  }
  return false;
}

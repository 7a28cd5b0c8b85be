/*
 * Keeps one dialog function per object class and runs the one for an object's dynamic type. An
 * empty function passed to setGasEditor removes the entry. The lookup takes the exact class, so a
 * derived class needs its own entry; without one, runGasEditor logs the class name and returns 2.
 */
#include "GasBauteilEditor.h"

#include "NetObject.h"
#include "os/DebugOutput.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace fuelnet {

namespace {

std::unordered_map<std::type_index, GasEditor>& gasEditors() {
  static std::unordered_map<std::type_index, GasEditor> editors;
  return editors;
}

}  // namespace

void setGasEditor(std::type_index objectClass, GasEditor editor) {
  if (editor)
    gasEditors()[objectClass] = std::move(editor);
  else
    gasEditors().erase(objectClass);
}

bool hasGasEditor(std::type_index objectClass) {
  return gasEditors().count(objectClass) != 0;
}

int runGasEditor(mvkNetObject& object, ui::CWnd* parent) {
  const auto found = gasEditors().find(typeid(object));
  if (found == gasEditors().end()) {
    os::OutputDebugString(std::string("FuelNetCad: no dialog for ") + object.GetRuntimeClass().className +
                          "\n");
    return 2;
  }
  return found->second(object, parent);
}

}  // namespace fuelnet

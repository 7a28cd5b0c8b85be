// The radiators' connection-set names: one list for the module run, kept in the drawing's settings.
#include "CadHelpers.h"
#include "HeatingScheme.h"
#include "MarvekVars.h"
#include "RadiatorXData.h"

#include <algorithm>

namespace {

constexpr const char* kConnectionSetVariable = "HERSTELLER_ANBINDESYSTEME";

}  // namespace

std::vector<std::string>& connectionSetNames() {
  static std::vector<std::string> names;
  return names;
}

// New names go to the end, so an index handed out earlier stays valid while names are added: with
// two names stored, a third unknown one gets 2.
int ConnectionSetNameIndex(const std::string& name) {
  if (name.empty()) return -1;
  std::vector<std::string>& names = connectionSetNames();
  const auto at = std::find(names.begin(), names.end(), name);
  if (at != names.end()) return static_cast<int>(at - names.begin());
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

void LoadConnectionSetNames(bool force) {
  std::vector<std::string>& names = connectionSetNames();
  // A filled list wins over the drawing's variable unless force is set.
  if (!names.empty() && !force) return;
  MARVEKVARS* vars = getMarvekVars();
  std::string text;
  if (!vars || !vars->getString(kConnectionSetVariable, &text, kVarsDrawingFirst)) return;
  splitString(text, "|", names);
}

void SaveConnectionSetNames() {
  // Reads the drawing's names first when the list is still empty; otherwise the save would replace
  // them with an empty text.
  LoadConnectionSetNames(false);
  MARVEKVARS* vars = getMarvekVars();
  if (!vars) return;
  std::string text = JoinStringList(connectionSetNames(), "|");
  // When the variable cannot be set it is added instead.
  if (!vars->setString(kConnectionSetVariable, &text, kVarsDrawingFirst, 0))
    vars->addString(kConnectionSetVariable, &text, kVarsDrawing);
}

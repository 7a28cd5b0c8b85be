// The medium file of a drawing: found beside the module's parent folder, else chosen by the user.
#include "Format.h"
#include "HeatingMedium.h"
#include "HeatingModuleUi.h"
#include "Localizer.h"
#include "MarvekLib.h"
#include "MarvekVars.h"
#include "ModulePaths.h"
#include "PipeMedium.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"

#include <algorithm>
#include <vector>

namespace {

// With one kind of separator a single search for '/' splits folder and file name.
std::string MediumSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// The localised variant of the file when it exists and the medium loads it: its path, else empty.
std::string MediumTryLoad(const std::string& path, CPipeMedium& medium) {
  const std::string localized = CLocalizer::instance().GetLocalizedFile(path, 1);
  if (!os::FileExists(localized) || !medium.LoadMediumFile(localized)) return {};
  return localized;
}

}  // namespace

bool loadMediumFile(const std::string& settingName, const std::string& defaultFile, CPipeMedium& medium) {
  MARVEKVARS* vars = getMarvekVars();
  std::string value;
  // The default file steps in when there are no variables, the setting is missing or it is empty.
  if (!vars || !vars->getString(settingName, &value, kVarsDrawingFirst) || value.empty()) value = defaultFile;
  const mvkModulePaths& paths = getModulePaths();
  const std::string userStandards = MediumSlashes(paths.parentUserStandardsFolder);
  const std::string calculation = userStandards + "Calculation/";
  const std::string support = MediumSlashes(paths.parentSupportFolder);
  const std::string normalized = MediumSlashes(value);
  // "D:\Daten\x.mdd" splits into "D:/Daten/" and "x.mdd"; a bare "x.mdd" is looked for in the
  // Calculation folder first.
  const size_t cut = normalized.rfind('/');
  const std::string folder = cut == std::string::npos ? calculation : normalized.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? normalized : normalized.substr(cut + 1);

  std::vector<std::string> candidates = {folder + file};
  // The comparisons keep the setting's own folder from being tried twice, so a bare name gives
  // three candidates: Calculation, user standards, support.
  if (folder != userStandards) candidates.push_back(userStandards + file);
  if (folder != calculation) candidates.push_back(calculation + file);
  if (folder != support) candidates.push_back(support + file);
  std::string loaded;
  // Stops at the first file that loads; one that exists but cannot be loaded does not end the
  // search.
  for (const std::string& candidate : candidates)
    if (!(loaded = MediumTryLoad(candidate, medium)).empty()) break;

  HzModuleUi& ui = hzUi();
  // Only now is the user asked, and just once; a cancelled dialog leaves loaded empty and leads to
  // the second message.
  if (loaded.empty()) {
    ui.message(CStringFormat(getLangText("Mediendatei %s konnte nicht geladen werden!"), value.c_str()),
               os::MB_ICONINFORMATION);
    std::string chosen;
    if (ui.chooseFileToOpen("mdd", value, getLangText("Medien-Daten laden (*.mdd)|*.mdd|"), chosen))
      loaded = MediumTryLoad(chosen, medium);
  }
  if (loaded.empty()) {
    ui.message(
        getLangText("Ohne Mediendatei funktioniert die Berechnung nicht.\nDas Programm wird abgemeldet !"),
        os::MB_ICONINFORMATION);
    // The setting keeps its old value here; this function itself only answers false.
    return false;
  }
  // Stores the path that really loaded, which may be the localised variant or the user's choice,
  // so the next call starts with it.
  if (vars) vars->setString(settingName, &loaded, kVarsDrawingFirst, 0);
  return true;
}

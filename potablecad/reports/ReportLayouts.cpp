/*
 * Builds a layout's path by replacing the first "%s" with the user layout folder, then asks for
 * its localized file.
 */
#include "ReportLayouts.h"

#include "Localizer.h"
#include "ModulePaths.h"

std::string getPotableLayoutPath(const std::string& format) {
  const std::string folder = getModulePaths().userStandardsFolder + "PrintLayouts/";
  std::string path = format;
  if (size_t at = path.find("%s"); at != std::string::npos) path.replace(at, 2, folder);
  return CLocalizer::instance().GetLocalizedFile(path, 0);
}

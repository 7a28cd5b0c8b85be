/*
 * Returns the first line of the program information as the version text, or a fixed notice if the
 * module has no version resource.
 */
#include "App.h"
#include "MarvekLib.h"
#include "groundwork/Application.h"

namespace dirur {

std::string MakeVersionString(os::HMODULE program, const std::string& programFolder) {
  CLangResourceScope scope;
  if (os::FindResource(program, "#16", 1).empty()) return "No VERSION-INFO";
  const std::string revision =
      gw::LocalizePath(gw::GetSupportFolder() + "Revision.prdx", gw::GetUiLanguage());
  std::string text;
  BuildProgramInfo(programFolder, revision, text);
  std::size_t lineFeed = text.find('\n');
  // A text that starts with a line feed is left whole.
  if (lineFeed != std::string::npos && lineFeed > 0) text.resize(lineFeed);
  return text;
}

}  // namespace dirur

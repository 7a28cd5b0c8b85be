#include "App.h"
#include "groundwork/Application.h"
#include "groundwork/VisualManager.h"
#include "os/Directory.h"
#include "os/FileSystem.h"

#include <algorithm>

namespace dirur {

namespace {
constexpr std::size_t kMaxStyleBytes = 4 * 1024 * 1024;
}

void ScanStyleFolder(const std::string& folder, std::vector<std::string>& files,
                     std::vector<std::string>& names) {
  files.clear();
  names.clear();
  // Name order, as the platform's file system lists them (readdir's order is arbitrary).
  std::vector<std::string> found;
  os::FileFinder finder;
  os::FindData data;
  for (bool more = finder.FindFirst(folder + "*Style.xml", data); more; more = finder.FindNext(data))
    if (!data.IsDirectory()) found.push_back(data.name);
  std::sort(found.begin(), found.end());
  for (const std::string& file : found) {
    std::string text;
    const std::string path = folder + file;
    if (!os::IsRegularFile(path) || !os::ReadFile(path, text) || text.size() > kMaxStyleBytes) continue;
    std::string description, name;
    if (!gw::CVisualManager::ExtractTag(text, "DESCRIPTION", description)) continue;
    gw::CVisualManager::ExtractTag(description, "NAME", name);
    files.push_back(file);
    names.push_back(name);
  }
}

std::string ChooseDefaultStyle(const std::string& uiLanguage, const std::vector<std::string>& files) {
  auto has = [&](const std::string& name) {
    return std::find(files.begin(), files.end(), name) != files.end();
  };
  if (has(uiLanguage + "_Style.xml")) return uiLanguage + "_Style.xml";
  if (has("Marvek_Blue_Style.xml")) return "Marvek_Blue_Style.xml";
  return files.empty() ? std::string() : files.front();
}

void CMarvekZYApp::ScanStyles() {
  ScanStyleFolder(gw::GetSupportFolder() + "Styles/", styleFiles, styleNames);
}

std::string CMarvekZYApp::DefaultStyle() const {
  return ChooseDefaultStyle(uiLanguage, styleFiles);
}

}  // namespace dirur

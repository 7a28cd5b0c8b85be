#include "ConventionState.h"
#include "MarvekLib.h"
#include "RegUtil.h"

#include "os/FileSystem.h"
#include "os/ResourceState.h"

#include <string>
#include <string_view>

namespace mvkconvention {
namespace {

// The CAD-connection library lives in the maker's system-library folder.
constexpr std::string_view kCadlinkPrefix = "Cadlink100x32";

std::string BaseName(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && os::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

os::HINSTANCE TryLoad(const std::string& path) {
  return os::IsRegularFile(path) ? os::LoadLibrary(path) : nullptr;
}

// A CAD module imported under its alias (SampleUIxxx.dbx for the loaded SampleUI_2k3x32.dbx): the
// registered extension library whose name starts with the part before the x run and whose extension
// starts with the first three characters of the requested one.
os::HINSTANCE FindAlias(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot < 3) return nullptr;
  auto isX = [](char c) { return c == 'x' || c == 'X'; };
  if (!isX(name[dot - 1]) || !isX(name[dot - 2]) || !isX(name[dot - 3])) return nullptr;
  size_t prefixEnd = dot;
  while (prefixEnd > 0 && isX(name[prefixEnd - 1])) --prefixEnd;
  std::string_view prefix = name.substr(0, prefixEnd);
  std::string_view extension = name.substr(dot + 1, 3);
  for (const os::ExtensionModule& entry : os::ExtensionModules()) {
    std::string path = os::GetModuleFileName(entry.module);
    std::string file = BaseName(path);
    size_t fileDot = file.rfind('.');
    std::string_view fileExtension =
        fileDot == std::string::npos ? std::string_view() : std::string_view(file).substr(fileDot + 1);
    if (StartsWithNoCase(file, prefix) && StartsWithNoCase(fileExtension, extension))
      return os::LoadLibrary(path);
  }
  return nullptr;
}

// Steps after the alias and the already-loaded test: explicit path, program folder, the shared
// folders of enclosing folders, the registry's folder and the shared folder of the maker.
os::HINSTANCE Search(const std::string& name) {
  if (name.find_first_of("\\/") != std::string::npos) return os::LoadLibrary(name);

  std::string programFolder = FolderOf(os::GetModuleFileName(nullptr));
  if (os::HINSTANCE module = TryLoad(WithSlash(programFolder) + name)) return module;

  bool cadlink = StartsWithNoCase(name, kCadlinkPrefix);
  for (std::string folder = programFolder; !folder.empty(); folder = FolderOf(folder)) {
    std::string common = folder + "/Common Files/";
    if (!os::IsDirectory(common)) continue;
    if (os::HINSTANCE module = TryLoad(common + (cadlink ? "MvksysDll/" : "Dll/") + name)) return module;
  }

  std::string registryFolder;
  bool found = cadlink ? CRegUtil::getMvksysDllPath(registryFolder, false)
                       : CRegUtil::getDllPath(registryFolder, false);
  std::string candidate = found ? WithSlash(registryFolder) + name : std::string();
  if (found && os::IsRegularFile(candidate)) return os::LoadLibrary(candidate);

  std::string commonDir;
  if (CRegUtil::getCommonDir(commonDir, false, true)) return TryLoad(WithSlash(commonDir) + "Dll/" + name);
  return nullptr;
}

// What a library the loader loaded receives: the registry company and the loader's language.
void AfterLoad(os::HINSTANCE module) {
  using CompanyFunction = void (*)(const char*);
  using InitFunction = void (*)(int, const char*);
  using ChangeFunction = void (*)(const char*);
  if (auto setCompany = reinterpret_cast<CompanyFunction>(os::GetProcAddress(module, "setRegCompany")))
    setCompany(CRegUtil::getRegCompany());
  std::string language = getLoadedLanguage();
  if (os::FindResource(module, os::RT_STRING, 9).empty()) {
    if (auto init = reinterpret_cast<InitFunction>(os::GetProcAddress(module, "initLanguage")))
      init(0, language.c_str());
  }
  if (auto change = reinterpret_cast<ChangeFunction>(os::GetProcAddress(module, "changeLanguage")))
    change(language.c_str());
}

}  // namespace

}  // namespace mvkconvention

os::HINSTANCE LoadThisLib(const char* path) {
  return path ? os::LoadLibrary(path) : nullptr;
}

os::HINSTANCE LoadMarvekLib(const char* name) {
  if (!name || !*name) return nullptr;
  if (os::HINSTANCE alias = mvkconvention::FindAlias(name)) return alias;
  if (os::HINSTANCE loaded = os::GetModuleHandle(name)) return os::LoadLibrary(os::GetModuleFileName(loaded));
  os::HINSTANCE module = mvkconvention::Search(name);
  if (module) mvkconvention::AfterLoad(module);
  return module;
}

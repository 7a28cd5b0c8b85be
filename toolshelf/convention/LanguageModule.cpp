#include "ConventionState.h"
#include "MarvekLib.h"
#include "RegUtil.h"

#include "os/CodePage.h"
#include "os/FileSystem.h"
#include "os/Locale.h"
#include "os/MessageBox.h"
#include "os/ResourceImage.h"
#include "os/ResourceState.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mvkconvention {

State& GetState() {
  static State state;
  return state;
}

namespace {

constexpr const char* kCaption = "Marvek";

std::string Format(const char* format, const std::string& a) {
  int n = std::snprintf(nullptr, 0, format, a.c_str());
  std::string out(static_cast<size_t>(std::max(n, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, a.c_str());
  return out;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Lower);
  return text;
}

bool EndsWithNoCase(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         os::EqualNoCase(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

// One pass of the suffix rule: "x64." and "x32." lose four characters, "x64d." and "x32d." five, and
// "." is put back.
bool StripPlatformSuffix(std::string& stem) {
  for (std::string_view suffix : {"x64.", "x64d.", "x32.", "x32d."}) {
    if (EndsWithNoCase(stem, suffix)) {
      stem.resize(stem.size() - suffix.size());
      stem += '.';
      return true;
    }
  }
  return false;
}

// The text table of a language module, read whole before it replaces the old one.
void FillTextTable(State& state, os::HINSTANCE module) {
  state.texts.clear();
  if (!module) return;
  std::span<const uint8_t> resource = os::FindResource(module, os::kTextResourceType, os::kTextResourceId);
  if (resource.empty()) return;
  int codePage = CRegUtil::getLanguageCodepage(state.current);
  if (!os::IsKnownCodePage(codePage)) codePage = os::kAnsiCodePage;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string error;
  if (!os::ReadTextTable(os::ModuleImage(module), resource, codePage, pairs, nullptr, error)) {
    os::MessageBox(nullptr,
                   "The text table of language module " + os::GetModuleFileName(module) +
                       " is damaged and is not used.\n" + error,
                   kCaption, os::MB_OK | os::MB_ICONERROR);
    return;
  }
  for (auto& [source, translation] : pairs) {
    // Empty translations and the marks of untranslated entries add nothing.
    if (translation.empty() || translation == " <*> " || translation == "<*?*>") continue;
    state.texts.insert_or_assign(std::move(source), std::move(translation));
  }
}

// Loads a language module file; one that exists but cannot be loaded is reported by name.
os::HINSTANCE LoadLanguageModule(const std::string& path) {
  if (!os::IsRegularFile(path)) return nullptr;
  os::HINSTANCE module = os::LoadLibrary(path);
  if (!module)
    os::MessageBox(
        nullptr,
        "Language module " + os::ResolvePath(path) + " is damaged and is not used.\n" + os::LastLoadError(),
        kCaption, os::MB_OK | os::MB_ICONERROR);
  return module;
}

bool HasOwnStringBlock9(os::HINSTANCE module) {
  return !os::FindResource(module, os::RT_STRING, 9).empty();
}

}  // namespace

void InitLanguage(int mode, const char* language) {
  if (mode == 1 || !language || !*language) return;
  State& state = GetState();
  state.requested = language;
  if (os::EqualNoCase(state.requested, state.current)) return;

  os::HINSTANCE own = getOwnModuleHandle();
  os::HINSTANCE previous = getLanguageResourceHandle();
  state.language = own;
  state.languageLoaded = true;
  std::string path = os::GetModuleFileName(own), folder, stem;
  if (!own || !getLanguageModuleStem(path, folder, stem)) return;
  if (HasOwnStringBlock9(own)) {
    state.current = state.requested;  // carries its own texts
    return;
  }

  os::HINSTANCE loaded = LoadLanguageModule(folder + stem + state.requested);
  if (loaded) {
    state.current = state.requested;
  } else {
    std::vector<std::string> installed = getInstalledLanguages(path);
    if (installed.empty()) {
      os::MessageBox(nullptr, Format("Language module %s does not exist.", folder + stem + "*"), kCaption,
                     os::MB_OK | os::MB_ICONERROR);
      state.current.clear();
    } else {
      auto isInstalled = [&](const std::string& abbreviation) {
        return !abbreviation.empty() &&
               std::find(installed.begin(), installed.end(), abbreviation) != installed.end();
      };
      std::string systemLanguage;
      CRegUtil::getLanguageKuerzel(os::GetUserDefaultLangID(), systemLanguage);
      std::string choice = isInstalled(LowerCase(systemLanguage)) ? LowerCase(systemLanguage)
                           : isInstalled("en")                    ? std::string("en")
                                                                  : installed.front();
      loaded = LoadLanguageModule(folder + stem + choice);
      state.current = choice;
    }
  }

  if (previous && previous != own) os::FreeLibrary(previous);
  state.language = loaded;
  os::SetExtensionModuleResources(own, loaded);
  FillTextTable(state, loaded);
}

}  // namespace mvkconvention

using mvkconvention::GetState;

os::HINSTANCE getOwnModuleHandle() {
  mvkconvention::State& state = GetState();
  if (!state.own) state.own = os::GetModuleOfAddress(reinterpret_cast<const void*>(&GetState));
  return state.own;
}

os::HINSTANCE getLanguageResourceHandle() {
  mvkconvention::State& state = GetState();
  return state.languageLoaded ? state.language : getOwnModuleHandle();
}

const char* getLoadedLanguage() {
  return GetState().current.c_str();
}
const char* getRequestedLanguage() {
  return GetState().requested.c_str();
}
void forgetCurrentLanguage() {
  GetState().current.clear();
}

void releaseLanguageModule() {
  mvkconvention::State& state = GetState();
  os::HINSTANCE own = getOwnModuleHandle();
  if (state.languageLoaded && state.language && state.language != own) {
    // Nothing may go on loading resources from the freed module.
    if (os::GetResourceHandle() == state.language) os::SetResourceHandle(own);
    os::SetExtensionModuleResources(own, own);
    os::FreeLibrary(state.language);
  }
  state.language = nullptr;
  state.languageLoaded = false;
  state.current.clear();
  state.texts.clear();
}

const char* getLangTextW(const char* text) {
  if (!text) return "";
  const mvkconvention::State& state = GetState();
  const char* result = text;
  auto it = state.texts.find(std::string_view(text));
  if (it != state.texts.end() && !it->second.empty()) result = it->second.c_str();
  if (*result == '@') {
    const char* second = std::strchr(result + 1, '@');
    return second ? second + 1 : "";
  }
  return result;
}

// Source texts are UTF-8 in both forms of the look-up; the table's 8-bit form was converted on load.
const char* getLangText(const char* text) {
  return getLangTextW(text);
}

bool getLanguageModuleStem(const std::string& deliverablePath, std::string& folder, std::string& stem) {
  size_t slash = deliverablePath.find_last_of("/\\");
  folder = slash == std::string::npos ? std::string() : deliverablePath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? deliverablePath : deliverablePath.substr(slash + 1);
  for (char& c : folder)
    if (c == '\\') c = '/';
  if (name.empty()) return false;
  size_t dot = name.rfind('.');
  // A name without extension (the programs on this system) keeps its whole name as stem.
  stem = (dot != std::string::npos && dot >= 1 ? name.substr(0, dot) : name) + ".";
  size_t underscore = stem.find('_');
  if (underscore != std::string::npos && underscore >= 1) stem = stem.substr(0, underscore) + ".";
  mvkconvention::StripPlatformSuffix(stem);
  return true;
}

std::vector<std::string> getInstalledLanguages(const std::string& deliverablePath) {
  std::string folder, stem;
  if (!getLanguageModuleStem(deliverablePath, folder, stem)) return {};
  while (mvkconvention::StripPlatformSuffix(stem)) {
  }
  std::string resolved = os::ResolvePath(folder.empty() ? "." : folder);
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(resolved.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name.size() < stem.size() || !os::EqualNoCase(std::string_view(name).substr(0, stem.size()), stem))
        continue;
      size_t dot = name.rfind('.');
      if (name.size() - dot != 3) continue;
      std::string abbreviation = mvkconvention::LowerCase(name.substr(dot + 1));
      // "so" is the extension of the deliverables themselves on this system, never a language.
      if (abbreviation == "so" || !os::IsRegularFile(resolved + "/" + name)) continue;
      names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return mvkconvention::LowerCase(a) < mvkconvention::LowerCase(b);
  });
  std::vector<std::string> languages;
  for (const std::string& name : names) {
    std::string abbreviation = mvkconvention::LowerCase(name.substr(name.rfind('.') + 1));
    if (std::find(languages.begin(), languages.end(), abbreviation) == languages.end())
      languages.push_back(abbreviation);
  }
  return languages;
}

CLangResourceScope::CLangResourceScope() : previous_(os::GetResourceHandle()) {
  if (os::HINSTANCE language = getLanguageResourceHandle()) os::SetResourceHandle(language);
}

CLangResourceScope::~CLangResourceScope() {
  os::SetResourceHandle(previous_);
}

#pragma once

#include "os/Module.h"

#include <functional>
#include <map>
#include <string>

// The module convention's state, one copy per deliverable that carries the convention.
namespace mvkconvention {

struct State {
  os::HINSTANCE own = nullptr;       // the deliverable's own module, found on first use
  os::HINSTANCE language = nullptr;  // its language module; the own module until the first load
  bool languageLoaded = false;       // a language load ran (language is then what it found)
  std::string requested;             // language last asked for
  std::string current;               // language whose module is loaded; empty after a failed load
  std::map<std::string, std::string, std::less<>> texts;  // source text -> translation, UTF-8
  bool delayLoadFailed = false;  // a delay-load failure was reported since the last library load
};

State& GetState();

// initLanguage; ConventionExports.cpp gives it its exported name in each deliverable.
void InitLanguage(int mode, const char* language);

}  // namespace mvkconvention

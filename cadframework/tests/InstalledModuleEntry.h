#pragma once
// An installed module loaded as the host loads it: the common library's language started, the
// module's entry started and its language module opened.

#include "VxRnModuleExports.h"
#include "modelcore/AppDbx.h"
#include "os/Module.h"

#include <gtest/gtest.h>

struct InstalledModuleEntry {
  int (*entry)(int, void*) = nullptr;
  CVxRnModuleExports* (*exports)() = nullptr;
  void start(const char* path) {
    // The host starts the common library's language (the wait message's template among it) first.
    auto common = reinterpret_cast<void (*)(int, const char*)>(
        os::GetProcAddress(os::GetModuleHandle("Toolshelf.so"), "initLanguage"));
    ASSERT_TRUE(common);
    common(0, "de");
    os::HMODULE module = os::LoadLibrary(path);
    ASSERT_TRUE(module);
    entry = reinterpret_cast<int (*)(int, void*)>(os::GetProcAddress(module, "acrxEntryPoint"));
    exports = reinterpret_cast<CVxRnModuleExports* (*)()>(os::GetProcAddress(module, "GetImplPtr"));
    auto language = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(module, "initLanguage"));
    ASSERT_TRUE(entry && exports && language);
    ASSERT_EQ(entry(MvkAppDbx::kInitAppMsg, nullptr), 0);
    // The host starts the module's language as it starts the language of each module it loads.
    language(0, "de");
  }
  // The host unloads the module before the process ends (its captured network is freed then).
  void unload() {
    if (entry) {
      EXPECT_EQ(entry(MvkAppDbx::kUnloadAppMsg, nullptr), 0);
    }
  }
};

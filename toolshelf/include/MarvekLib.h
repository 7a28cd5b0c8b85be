#pragma once

#include "ToolshelfApi.h"
#include "os/Module.h"

// The module convention: the suite's library loader, the language module of the deliverable that
// carries this code, its text table, and the lazy binding of libraries loaded on first call.
// Texts are UTF-8.

TOOLSHELF_API os::HINSTANCE LoadThisLib(const char* path);
TOOLSHELF_API os::HINSTANCE LoadMarvekLib(const char* name);

// Loads the deliverable's language module for a language abbreviation (mode 0); mode 1, a null or an
// empty language do nothing.
MVK_EXPORT void initLanguage(int mode, const char* language);

// Translation of a source text through the deliverable's text table, without a leading "@...@" part.
// The result stays valid until the next language load (or is the caller's own text).
TOOLSHELF_API const char* getLangTextW(const char* text);
TOOLSHELF_API const char* getLangText(const char* text);

// The deliverable's own module, its language module (null after a load that found none, the own
// module before the first load) and its current language abbreviation.
TOOLSHELF_API os::HINSTANCE getOwnModuleHandle();
TOOLSHELF_API os::HINSTANCE getLanguageResourceHandle();
TOOLSHELF_API const char* getCurrentLanguage();

// Switches the process's current resource module to the language module while it lives.
class TOOLSHELF_API CLangResourceScope {
 public:
  CLangResourceScope();
  ~CLangResourceScope();
  CLangResourceScope(const CLangResourceScope&) = delete;
  CLangResourceScope& operator=(const CLangResourceScope&) = delete;

 private:
  os::HINSTANCE previous_;
};

#pragma once

#include "ToolshelfApi.h"
#include "os/Module.h"

#include <string>
#include <vector>

// The module convention: the suite's library loader, the language module of the deliverable that
// carries this code, its text table, and the lazy binding of libraries loaded on first call
// (DelayLoad.h). Texts are UTF-8. Each deliverable has its own copy of the state.

// Loads the library at that path; null on failure.
TOOLSHELF_API os::HINSTANCE LoadThisLib(const char* path);
// Finds a library of the suite by name in the installation's folders and loads it; a library it
// loads receives the registry company and the current language. Null when it cannot be loaded.
TOOLSHELF_API os::HINSTANCE LoadMarvekLib(const char* name);

// Loads the deliverable's language module for a language abbreviation (mode 0); mode 1, a null or an
// empty language do nothing. Exported by every deliverable under this name.
MVK_EXPORT void initLanguage(int mode, const char* language);

// Translation of a source text through the deliverable's text table, without a leading "@...@" part.
// The result stays valid until the next language load (or is the caller's own text).
TOOLSHELF_API const char* getLangTextW(const char* text);
TOOLSHELF_API const char* getLangText(const char* text);

// The deliverable's own module, its language module (null after a load that found none, the own
// module before the first load), the abbreviation of the language module loaded (after a fallback
// not the one asked for) and the one last asked for.
TOOLSHELF_API os::HINSTANCE getOwnModuleHandle();
TOOLSHELF_API os::HINSTANCE getLanguageResourceHandle();
TOOLSHELF_API const char* getLoadedLanguage();
TOOLSHELF_API const char* getRequestedLanguage();
// Forgets which language is current, so that the next initLanguage loads the language module even
// for the language already current.
TOOLSHELF_API void forgetCurrentLanguage();
// Frees the deliverable's language module and its texts (at shut-down); texts are then the source
// texts and resources come from the own module until the next initLanguage.
TOOLSHELF_API void releaseLanguageModule();

// Folder (ending in "/") and stem (ending in ".") of the language modules of a deliverable file:
// Sample100x32.so gives "Sample100.", Sample_2k3x32.so "Sample.". False when the path names no file.
TOOLSHELF_API bool getLanguageModuleStem(const std::string& deliverablePath, std::string& folder,
                                         std::string& stem);
// The language abbreviations (lower case) of the language modules installed beside a deliverable,
// in the order of their file names.
TOOLSHELF_API std::vector<std::string> getInstalledLanguages(const std::string& deliverablePath);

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

#pragma once

#include "ToolshelfApi.h"
#include "os/Module.h"

#include <map>
#include <string>
#include <utility>

// Libraries bound on first call. The platform's delay-load mechanism has no counterpart here: a
// deliverable names such a library in a CDelayLoadedLibrary and its functions in
// CDelayLoadedFunction objects; the first call goes through the hooks below exactly as the
// mechanism would (the library is found by LoadMarvekLib, a missing library or function is reported
// once), and a call that cannot be bound answers with a value-initialised result (0) instead of
// calling through a pointer of another type.

// Notifications and failures keep the platform's numbers.
enum : unsigned {
  dliStartProcessing = 0,
  dliNotePreLoadLibrary = 1,
  dliNotePreGetProcAddress = 2,
  dliFailLoadLib = 3,
  dliFailGetProc = 4,
  dliNoteEndProcessing = 5,
};

struct DelayLoadProc {
  bool importByName = true;
  const char* name = nullptr;  // when imported by name
  unsigned ordinal = 0;        // when imported by ordinal
};

struct DelayLoadInfo {
  const char* dllName = nullptr;  // the library as the importing deliverable names it
  DelayLoadProc proc;
  os::HMODULE module = nullptr;  // the library, once loaded
};

// Notification hook: for dliNotePreLoadLibrary clears the failure flag and returns LoadMarvekLib of
// the library (as a module handle); null for every other notification.
TOOLSHELF_API void* DliHook(unsigned notification, DelayLoadInfo* info);
// Failure hook: for dliFailLoadLib and dliFailGetProc shows the message unless one was shown since the
// last library load, sets the flag and returns DelayLoadZeroFunction; null for every other code.
TOOLSHELF_API void* DliFailHook(unsigned notification, DelayLoadInfo* info);
// What every call into a missing library or function ends in: returns 0.
TOOLSHELF_API void* DelayLoadZeroFunction();

class TOOLSHELF_API CDelayLoadedLibrary {
 public:
  explicit CDelayLoadedLibrary(std::string name) : name_(std::move(name)) {}
  CDelayLoadedLibrary(const CDelayLoadedLibrary&) = delete;
  CDelayLoadedLibrary& operator=(const CDelayLoadedLibrary&) = delete;

  // The export's address, bound on first use; null when it cannot be bound.
  void* resolve(const char* function);
  void* resolve(unsigned ordinal);
  // The library once loaded; null before the first call or when it is missing.
  os::HMODULE module() const { return missing_ ? nullptr : module_; }

 private:
  void* bind(const DelayLoadProc& proc);

  std::string name_;
  os::HMODULE module_ = nullptr;
  bool missing_ = false;  // the load failed: the library "is" the zero function
  std::map<std::string, void*> byName_;
  std::map<unsigned, void*> byOrdinal_;
};

template <typename Signature>
class CDelayLoadedFunction;

template <typename R, typename... Args>
class CDelayLoadedFunction<R(Args...)> {
 public:
  CDelayLoadedFunction(CDelayLoadedLibrary& library, const char* name) : library_(library), name_(name) {}
  CDelayLoadedFunction(CDelayLoadedLibrary& library, unsigned ordinal)
      : library_(library), ordinal_(ordinal) {}

  R operator()(Args... args) const {
    void* address = name_ ? library_.resolve(name_) : library_.resolve(ordinal_);
    if (!address) return R();
    return reinterpret_cast<R (*)(Args...)>(address)(std::forward<Args>(args)...);
  }

 private:
  CDelayLoadedLibrary& library_;
  const char* name_ = nullptr;
  unsigned ordinal_ = 0;
};

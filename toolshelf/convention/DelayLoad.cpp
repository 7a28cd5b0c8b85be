#include "DelayLoad.h"

#include "ConventionState.h"
#include "MarvekLib.h"

#include "os/MessageBox.h"

#include <cstdio>
#include <string>

namespace {

int ZeroFunction() {
  return 0;
}

std::string Importer() {
  return os::GetModuleFileName(getOwnModuleHandle());
}

std::string LoadFailureText(const DelayLoadInfo& info) {
  return "Error in " + Importer() + "!\nRequired program part " +
         std::string(info.dllName ? info.dllName : "") + " cannot be found.";
}

std::string ProcFailureText(const DelayLoadInfo& info) {
  // Functions bound by name are named; the message shows the ordinal of the others.
  std::string function = info.proc.importByName ? std::string(info.proc.name ? info.proc.name : "")
                                                : "No. " + std::to_string(info.proc.ordinal);
  return "Error in " + Importer() + "!\nRequired program part " +
         std::string(info.dllName ? info.dllName : "") +
         " is not compatible with the current program version.\nMissing function: " + function;
}

}  // namespace

void* DelayLoadZeroFunction() {
  return reinterpret_cast<void*>(&ZeroFunction);
}

void* DliHook(unsigned notification, DelayLoadInfo* info) {
  if (notification != dliNotePreLoadLibrary || !info) return nullptr;
  mvkconvention::GetState().delayLoadFailed = false;
  return LoadMarvekLib(info->dllName);
}

void* DliFailHook(unsigned notification, DelayLoadInfo* info) {
  if ((notification != dliFailLoadLib && notification != dliFailGetProc) || !info) return nullptr;
  mvkconvention::State& state = mvkconvention::GetState();
  if (!state.delayLoadFailed) {
    os::MessageBox(nullptr, notification == dliFailLoadLib ? LoadFailureText(*info) : ProcFailureText(*info),
                   "DLL Error", os::MB_OK);
  }
  state.delayLoadFailed = true;
  return DelayLoadZeroFunction();
}

void* CDelayLoadedLibrary::resolve(const char* function) {
  if (!function) return nullptr;
  auto it = byName_.find(function);
  if (it != byName_.end()) return it->second;
  DelayLoadProc proc;
  proc.name = function;
  void* address = bind(proc);
  byName_.emplace(function, address);
  return address;
}

void* CDelayLoadedLibrary::resolve(unsigned ordinal) {
  auto it = byOrdinal_.find(ordinal);
  if (it != byOrdinal_.end()) return it->second;
  DelayLoadProc proc;
  proc.importByName = false;
  proc.ordinal = ordinal;
  void* address = bind(proc);
  byOrdinal_.emplace(ordinal, address);
  return address;
}

// One binding as the delay-load mechanism makes it: the library on the first call into it, then the
// function; each failure goes to the failure hook, whose zero function stands in for what is missing.
void* CDelayLoadedLibrary::bind(const DelayLoadProc& proc) {
  DelayLoadInfo info;
  info.dllName = name_.c_str();
  info.proc = proc;
  if (!module_ && !missing_) {
    module_ = static_cast<os::HMODULE>(DliHook(dliNotePreLoadLibrary, &info));
    if (!module_) {
      DliFailHook(dliFailLoadLib, &info);
      missing_ = true;
    }
  }
  info.module = module();
  void* address = nullptr;
  if (!missing_)
    address = proc.importByName ? os::GetProcAddress(module_, proc.name)
                                : os::GetProcAddressByOrdinal(module_, proc.ordinal);
  if (!address) address = DliFailHook(dliFailGetProc, &info);
  return address == DelayLoadZeroFunction() ? nullptr : address;
}

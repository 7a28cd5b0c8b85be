// What the program offers other programs and modules by name.
#include "App.h"
#include "groundwork/Application.h"
#include "os/Module.h"

#include <cstdint>
#include <string>

extern "C" __attribute__((visibility("default"))) const char* zyGetVersionString() {
  static std::string text;
  text = dirur::MakeVersionString(os::GetModuleOfAddress(reinterpret_cast<const void*>(&zyGetVersionString)),
                                  gw::GetProgramFolder());
  return text.c_str();
}

// Outside callers may call it; it has no effect.
extern "C" __attribute__((visibility("default"))) void zyOrrinCall(int32_t, const char*, const char*, int*,
                                                                   uint32_t) {}

#include "ModuleStrings.h"

#include "MarvekLib.h"
#include "os/Module.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <cstring>

bool mvkLoadString(std::string& text, unsigned id) {
  CLangResourceScope resources;
  // The framework's search: the current resources, then those of the extension modules. Strings live
  // in blocks of sixteen.
  os::HINSTANCE where = ui::AfxFindResourceHandle(id / 16 + 1, os::RT_STRING);
  return where && os::LoadString(where, id, text);
}

const char* mvkLoadStringBuffer(unsigned id) {
  static char buffer[1024];
  std::string text;
  mvkLoadString(text, id);
  if (text.empty()) return nullptr;
  size_t n = std::min(text.size(), sizeof buffer - 1);
  // Back off to the start of a UTF-8 character.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return buffer;
}

// Until the module convention's text table is linked in, texts show their default part: a text of
// the form "@key@default" shows "default", any other text itself. The convention's own definitions
// replace these at link time.
#include "MarvekLib.h"

#include <cstring>

namespace {
const char* DefaultPart(const char* text) {
  if (!text || text[0] != '@') return text ? text : "";
  const char* second = std::strchr(text + 1, '@');
  return second ? second + 1 : text;
}
}  // namespace

__attribute__((weak)) const char* getLangText(const char* text) {
  return DefaultPart(text);
}
__attribute__((weak)) const char* getLangTextW(const char* text) {
  return DefaultPart(text);
}

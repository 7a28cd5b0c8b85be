#include "MarvekLib.h"

// Stand-in until the language modules arrive: every text is its own translation.
const char* getLangTextW(const char* text) {
  return text;
}
const char* getLangText(const char* text) {
  return text;
}

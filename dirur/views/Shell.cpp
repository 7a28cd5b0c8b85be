/*
 * Supplies the one shared shell object and translates texts, falling back to the original.
 */
#include "Shell.h"

#include "MarvekLib.h"

namespace dirur {

CShell& GetShell() {
  static CShell shell;
  return shell;
}

std::string Tr(const char* text) {
  const char* translated = getLangText(text);
  return translated ? translated : text;
}

}  // namespace dirur

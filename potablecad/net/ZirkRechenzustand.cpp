/*
 * Hands out one program-wide state object, constructed on the first call.
 */
#include "ZirkRechenzustand.h"

ZirkRechenzustand& getZirkRechenzustand() {
  static ZirkRechenzustand state;
  return state;
}

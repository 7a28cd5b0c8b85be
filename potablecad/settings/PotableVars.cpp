/*
 * Returns the installed settings variables, or one lasting fallback object without them.
 */
#include "PotableVars.h"

#include "MarvekVars.h"

MARVEKVARS& getPotableVars() {
  if (MARVEKVARS* vars = getMarvekVars()) return *vars;
  static MARVEKVARS fallback;
  return fallback;
}

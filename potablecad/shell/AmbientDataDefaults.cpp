// Weak stand-ins for the ambient data until its part is linked: nothing to load or release. The part
// that defines them removes this file (in the tests' static library a weak definition found first would
// otherwise stand).
#include "DrawingData.h"

__attribute__((weak)) bool loadAmbientData() {
  return true;
}

__attribute__((weak)) void releaseAmbientData() {}

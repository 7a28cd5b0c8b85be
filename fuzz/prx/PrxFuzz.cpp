// Scrambled report masks (".prx", both the marked and the earlier form).
#include "fuzz/FuzzMask.h"

MVK_FUZZ_TARGET(prx) {
  mvkfuzz::ReadMaskTemplates(data, size, "Layout.prx");
  return 0;
}

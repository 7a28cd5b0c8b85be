// Report masks (plain text) read template by template as the report engine reads them.
#include "fuzz/FuzzMask.h"

MVK_FUZZ_TARGET(mask) {
  mvkfuzz::ReadMaskTemplates(data, size, "Layout.txt");
  return 0;
}

// The module file check: whether a file is a whole ELF image before the loader is given it.
#include "fuzz/FuzzEntry.h"

#include "os/ElfImage.h"

MVK_FUZZ_TARGET(elfimage) {
  std::string why;
  if (!os::IsWholeElfImage(mvkfuzz::ScratchFile(data, size, "Modul.so"), why) && why.empty())
    __builtin_trap();  // a refusal names its reason
  return 0;
}

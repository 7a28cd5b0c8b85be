// mvkmkscrambled: writes a data file scrambled with the common library's scheme (Codieren) from its
// plain form. Scrambled data files are kept in the sources as plain text and made at build time.
//   mvkmkscrambled <plain file> <scrambled file>
#include "FileUtil.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mvkmkscrambled <plain file> <scrambled file>\n");
    return 2;
  }
  if (!Codieren(argv[1], argv[2])) {
    std::fprintf(stderr, "mvkmkscrambled: cannot make %s from %s\n", argv[2], argv[1]);
    return 1;
  }
  return 0;
}

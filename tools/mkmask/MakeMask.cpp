// mvkmkmask: writes a print layout (".prx", scrambled) from its plain text form, one mask record a
// line (UTF-8). Layouts are kept in the sources as text and made at build time.
//   mvkmkmask <plain text> <layout file>
#include "PrintEngine.h"
#include "os/FileSystem.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mvkmkmask <plain text> <layout file>\n");
    return 2;
  }
  std::string text;
  if (!os::ReadFile(argv[1], text)) {
    std::fprintf(stderr, "mvkmkmask: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (!writeMaskFile(argv[2], lines)) {
    std::fprintf(stderr, "mvkmkmask: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

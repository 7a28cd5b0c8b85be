#include "ResourceCompiler.h"

#include "os/FileSystem.h"

#include <cstdio>
#include <cstring>
#include <string>

// mvkrc [--cpp] <source.rc> <output>: a resource module, or with --cpp a C++ source embedding it.
int main(int argc, char** argv) {
  bool cpp = argc > 1 && std::strcmp(argv[1], "--cpp") == 0;
  int first = cpp ? 2 : 1;
  if (argc - first != 2) {
    std::fprintf(stderr, "usage: mvkrc [--cpp] <source.rc> <output>\n");
    return 2;
  }
  std::string source;
  if (!os::ReadFile(argv[first], source)) {
    std::fprintf(stderr, "mvkrc: cannot read %s\n", argv[first]);
    return 1;
  }
  rescomp::Result result = rescomp::Compile(source, argv[first]);
  for (const std::string& error : result.errors) std::fprintf(stderr, "%s\n", error.c_str());
  if (!result.ok) return 1;
  std::string output = cpp ? rescomp::EmbeddingSource(result.image, argv[first])
                           : std::string(result.image.begin(), result.image.end());
  if (!os::WriteFileAtomic(argv[first + 1], output)) {
    std::fprintf(stderr, "mvkrc: cannot write %s\n", argv[first + 1]);
    return 1;
  }
  return 0;
}

#pragma once
// A benchmark's results written out so that two builds can be compared to the bit: the file <name> in
// the folder an environment variable names; no file when the variable is not set.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace benchsupport {

struct ResultFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using ResultFile = std::unique_ptr<std::FILE, ResultFileCloser>;

inline ResultFile OpenResultFile(const char* variable, const std::string& name) {
  const char* folder = std::getenv(variable);
  if (!folder) return nullptr;
  const std::string path = std::string(folder) + "/" + name;
  ResultFile file(std::fopen(path.c_str(), "w"));
  // A missing file would make a comparison of two builds look complete.
  if (!file) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return file;
}

}  // namespace benchsupport

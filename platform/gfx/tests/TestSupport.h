#pragma once

#include "../../os/tests/TestSupport.h"

#include <stdio.h>

#include <array>
#include <cstdio>
#include <string>

namespace gfxtest {

// What a shell command writes to its standard output; empty when it cannot be started.
inline std::string RunCommand(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  if (!pipe) return out;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  ::pclose(pipe);
  return out;
}

}  // namespace gfxtest

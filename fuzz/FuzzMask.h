#pragma once

// Reads a report mask template by template, as the report engine reads one (mask and prx targets).

#include "PrintEngine.h"
#include "fuzz/FuzzEntry.h"

namespace mvkfuzz {

inline void ReadMaskTemplates(const uint8_t* data, size_t size, std::string_view fileName) {
  QuietMessages();
  std::unique_ptr<CPrintEngine> engine = CPrintEngine::newInstance();
  if (engine->SetMaskFilePath(ScratchFile(data, size, fileName)) != 1) return;
  for (int next = 0, round = 0; round < 64; ++round) {
    int after = engine->readMaskTemplate(next);
    if (after <= next) break;
    next = after;
  }
}

}  // namespace mvkfuzz

// Scrambled report masks (".prx", both the marked and the earlier form).
#include "fuzz/FuzzEntry.h"

#include "PrintEngine.h"

MVK_FUZZ_TARGET(prx) {
  mvkfuzz::QuietMessages();
  std::unique_ptr<CPrintEngine> engine = CPrintEngine::newInstance();
  if (engine->SetMaskFilePath(mvkfuzz::ScratchFile(data, size, "Layout.prx")) != 1) return 0;
  for (int next = 0, round = 0; round < 64; ++round) {
    int after = engine->readMaskTemplate(next);
    if (after <= next) break;
    next = after;
  }
  return 0;
}

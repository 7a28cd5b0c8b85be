// The lock file beside a project ("x.pr$"), whose text names the user in the "in use" question.
#include "fuzz/FuzzEntry.h"

#include "ProjectDoc.h"
#include "os/CodePage.h"

MVK_FUZZ_TARGET(lockfile) {
  const std::string text = dirur::CMarvekZYDoc::ReadLockText(mvkfuzz::ScratchFile(data, size, "Haus.pr$"));
  if (!os::IsValidUtf8(text)) __builtin_trap();  // the question shows it as UTF-8
  return 0;
}

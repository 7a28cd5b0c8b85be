// Page files of the report engine: a page the engine wrote, replaced by the input, loaded and drawn.
#include "fuzz/FuzzEntry.h"

#include "PrintEngine.h"
#include "gfx/DC.h"

#include <cstdio>
#include <fstream>

MVK_FUZZ_TARGET(pagefile) {
  mvkfuzz::QuietMessages();
  std::unique_ptr<CPrintEngine> engine = CPrintEngine::newInstance();
  engine->startPageFile();
  engine->closePageFile();
  if (engine->GetPageFiles().empty()) return 0;
  const std::string page = engine->GetPageFiles()[0];
  {
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine->loadPage(0);
  std::unique_ptr<gfx::DC> dc = gfx::DC::CreateRecording(200, 280);
  engine->drawPage(*dc, false);
  engine->reset();
  std::remove(page.c_str());
  return 0;
}

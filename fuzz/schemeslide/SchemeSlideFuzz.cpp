// Slide files read and drawn by the scheme module's symbol buttons.
#include "fuzz/FuzzEntry.h"

#include "SchemeSlide.h"
#include "gfx/DC.h"

MVK_FUZZ_TARGET(schemeslide) {
  mvkfuzz::QuietMessages();
  schemecad::CSlide slide;
  if (slide.Read(nullptr, mvkfuzz::ScratchFile(data, size, "fuzz.sld").c_str())) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreateImage(64, 48);
    slide.Draw(*dc, gfx::RECT{0, 0, 64, 48}, false);
  }
  return 0;
}

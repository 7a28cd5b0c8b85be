// Slide libraries (".slb"): a slide looked up by name in the library, read and drawn.
#include "fuzz/FuzzEntry.h"

#include "Slide.h"

MVK_FUZZ_TARGET(slidelib) {
  mvkfuzz::QuietMessages();
  std::string library = mvkfuzz::ScratchFile(data, size, "fuzz.slb");
  for (const char* name : {"A", "KESSEL"}) {
    CSlide slide;
    slide.ReadSlide(library, name);
    if (slide.IsLoaded()) {
      std::unique_ptr<gfx::DC> dc = gfx::DC::CreateImage(64, 48);
      slide.Draw(*dc, gfx::RECT{0, 0, 64, 48}, true);
    }
  }
  return 0;
}

// Slide files (".sld") read and drawn.
#include "fuzz/FuzzEntry.h"

#include "Slide.h"

MVK_FUZZ_TARGET(slide) {
  mvkfuzz::QuietMessages();
  CSlide slide;
  slide.ReadSlide("", mvkfuzz::ScratchFile(data, size, "fuzz.sld"));
  // The reader's result is judged through IsLoaded, so input that gave no slide skips the drawing
  // and still returns 0.
  if (slide.IsLoaded()) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreateImage(64, 48);
    slide.Draw(*dc, gfx::RECT{0, 0, 64, 48}, false);
  }
  return 0;
}

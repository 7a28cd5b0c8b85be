// Raster pictures of the picture windows (BMP, PCX, uncompressed TIFF, drawing previews, JPEG;
// recognised by content), read from a file and drawn.
#include "fuzz/FuzzEntry.h"

#include "RasterPicture.h"
#include "gfx/DC.h"

MVK_FUZZ_TARGET(rasterpicture) {
  mvkfuzz::QuietMessages();
  gfx::RECT client{0, 0, 64, 48};
  CRasterPicture picture(mvkfuzz::ScratchFile(data, size, "picture.bmp"), client, gfx::CLR_INVALID,
                         gfx::CLR_INVALID, gfx::CLR_INVALID, 0, 0);
  if (picture.IsLoaded()) {
    std::unique_ptr<gfx::DC> dc = gfx::DC::CreateImage(64, 48);
    picture.Draw(*dc, 0, 0, 64, 48, 0, gfx::CLR_INVALID);
  }
  return 0;
}

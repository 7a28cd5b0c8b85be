#pragma once

#include "ToolshelfApi.h"
#include "gfx/DC.h"
#include "gfx/Image.h"

#include <cstdint>
#include <string>
#include <vector>

// Results of loading a picture.
enum ImageErrors : int {
  IMG_OK = 0,
  IMG_NOMEMORY = 1,     // out of memory, a file shorter than its header, sizes out of range
  IMG_DEFAULT = 3,      // not found: "default.pcx" stands in
  IMG_BUILTIN = 5,      // neither found: a built-in picture stands in
  IMG_BITDEPTH = 7,     // unsupported colour depth or plane count
  IMG_COLORCOUNT = 8,   // 8-bit BMP whose colour count is not 256
  IMG_MOTOROLA = 9,     // starts with 'M', 'M', 0x2A, 0x00
  IMG_COMPRESSED = 10,  // compressed TIFF
  IMG_NOPALETTE = 14,   // 8-bit PCX without its palette
  IMG_SEEK = 15,        // a seek failed
  IMG_SHORTREAD = 16,   // the file ended early, or the JPEG decoder failed
  IMG_UNKNOWN = 17,     // format not recognised
  IMG_NOPREVIEW = 18,   // drawing file without a preview
};

// Stretch mode bits of a picture window.
enum : uint16_t {
  STRETCH_PALETTE = 0x02,
  STRETCH_FIT = 0x04,
  STRETCH_NOENLARGE = 0x08,
  STRETCH_WIDTH = 0x10,
  STRETCH_HEIGHT = 0x20,
  STRETCH_FILL = 0x30,
  STRETCH_TRANSPARENT = 0x40,
  STRETCH_HIGHLIGHT = 0x100,
  STRETCH_HIGHLIGHT_ALL = 0x200,
};

// Placement flags: no flag in a direction centres in that direction.
enum : int { PLACE_TOP = 1, PLACE_RIGHT = 2, PLACE_BOTTOM = 4, PLACE_LEFT = 8 };

// What a picture file holds.
enum PictureContent : int {
  CONTENT_BMP8 = 0,
  CONTENT_BMP24 = 1,
  CONTENT_PCX8 = 2,
  CONTENT_PCX24 = 3,
  CONTENT_TIFF_MAP = 4,
  CONTENT_TIFF_GREY = 5,
  CONTENT_TIFF_RGB = 6,
  CONTENT_JPEG = 7,
  CONTENT_PREVIEW = 8,
};

struct TOOLSHELF_API Hotspot {
  std::string name;
  gfx::RECT current;  // window coordinates after the last draw
  gfx::RECT picture;  // picture coordinates, origin at the top-left pixel
};

// The pictures held in the library (run-length 8-bit PCX files).
enum class BuiltInPicture { NotFound, InUse };
TOOLSHELF_API const std::string& BuiltInPicturePcx(BuiltInPicture which);

// A raster picture read from a file, recognised by its content, kept as a device-independent bitmap
// and drawn with the stretch, placement and transparency settings of its window.
class TOOLSHELF_API CRasterPicture {
 public:
  CRasterPicture(std::string path, const gfx::RECT& clientRect, gfx::COLORREF mapFrom, gfx::COLORREF mapTo,
                 gfx::COLORREF keyColor, uint16_t stretchMode, int placement);
  CRasterPicture(const CRasterPicture&) = delete;
  CRasterPicture& operator=(const CRasterPicture&) = delete;

  bool Draw(gfx::DC& dc, int x, int y, int width, int height, int placement, gfx::COLORREF keyColor);
  void SetStretchMode(uint16_t mode) { stretchMode_ = mode; }
  uint16_t GetStretchMode() const { return stretchMode_; }
  // Drawing is in true colour: a palette changes nothing visible.
  void RealizePalette(gfx::DC& dc);

  int HitTest(int x, int y) const;
  void SelectHotspot(int index);
  void ClearHotspot();

  int GetError() const { return error_; }
  bool IsLoaded() const { return loaded_; }
  gfx::COLORREF GetBottomLeftColor() const { return bottomLeft_; }

  // What was loaded.
  const std::string& GetPath() const { return path_; }
  bool IsBuiltIn() const { return builtIn_; }
  int GetContentType() const { return contentType_; }
  const gfx::BITMAPINFOHEADER& GetInfoHeader() const { return info_; }
  const std::vector<gfx::RGBQUAD>& GetColorTable() const { return colors_; }
  const std::vector<uint8_t>& GetBits() const { return bits_; }
  size_t GetRowStride() const { return stride_; }
  const std::vector<Hotspot>& GetHotspots() const { return hotspots_; }
  int GetSelectedHotspot() const { return selected_; }
  const gfx::RECT& GetDrawnRect() const { return drawn_; }

 private:
  struct Source;
  void Load();
  int Recognise(Source& src, const std::vector<uint8_t>& head);
  int ReadBmp(Source& src, const std::vector<uint8_t>& head);
  int ReadPcx(Source& src);
  int ReadTiff(Source& src);
  int ReadPreview(Source& src, const std::vector<uint8_t>& head);
  int ReadJpeg(Source& src);
  int SetSize(int width, int height, int bitCount, size_t bufferBytes = 0);
  void MapColors();
  void Finish();
  void Blit(gfx::DC& dc, int x, int y, int width, int height, gfx::COLORREF key);
  void MapHotspots(int x, int y, int width, int height);

  std::string path_;
  bool builtIn_ = false;
  int contentType_ = -1;
  int error_ = IMG_OK;
  bool loaded_ = false;
  gfx::RECT window_;
  int placement_;
  uint16_t stretchMode_;
  gfx::COLORREF keyColor_;
  gfx::COLORREF mapFrom_;
  gfx::COLORREF mapTo_;
  gfx::COLORREF bottomLeft_ = 0;

  gfx::BITMAPINFOHEADER info_;
  std::vector<gfx::RGBQUAD> colors_;  // 256 entries for colour-table pictures
  std::vector<uint8_t> bits_;
  size_t stride_ = 0;
  uint32_t bitsAt_ = 0;
  gfx::Bitmap image_;  // the bits as drawn

  std::vector<Hotspot> hotspots_;
  int selected_ = -1;
  gfx::RECT highlight_;
  gfx::RECT drawn_;
};

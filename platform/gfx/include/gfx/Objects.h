#pragma once

#include "gfx/Api.h"
#include "gfx/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace gfx {

// Drawing objects are plain values owned by the caller; a device context borrows the ones selected
// into it (SelectObject returns the previous one so the caller can put it back).

class GFX_API Pen {
 public:
  Pen() = default;
  Pen(int style, int width, COLORREF color) : style_(style), width_(width), color_(color) {}
  int style() const { return style_; }
  int width() const { return width_; }  // logical units; 0 is one device pixel
  COLORREF color() const { return color_; }

 private:
  int style_ = PS_SOLID;
  int width_ = 0;
  COLORREF color_ = RGB(0, 0, 0);
};

class GFX_API Brush {
 public:
  Brush() = default;
  explicit Brush(COLORREF color) : style_(BS_SOLID), color_(color) {}
  static Brush Null() {
    Brush b;
    b.style_ = BS_NULL;
    return b;
  }
  int style() const { return style_; }
  COLORREF color() const { return color_; }

 private:
  int style_ = BS_SOLID;
  COLORREF color_ = RGB(255, 255, 255);
};

// A font request as the platform describes it. Height in logical units: negative gives the character
// (em) height, positive the cell height, 0 a default. Escapement in tenths of a degree, counter-clockwise.
struct LOGFONT {
  int lfHeight = 0;
  int lfWidth = 0;
  int lfEscapement = 0;
  int lfOrientation = 0;
  int lfWeight = FW_NORMAL;
  bool lfItalic = false;
  bool lfUnderline = false;
  bool lfStrikeOut = false;
  int lfCharSet = DEFAULT_CHARSET;
  std::string lfFaceName;
};

struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  bool tmItalic = false;
  bool tmUnderlined = false;
};

class FontFace;

class GFX_API Font {
 public:
  Font();
  explicit Font(const LOGFONT& logFont);
  // The platform's short form: height, width, escapement, orientation, weight, italic, underline,
  // strike-out, character set, face.
  static Font Create(int height, int width, int escapement, int orientation, int weight, bool italic,
                     bool underline, bool strikeOut, int charSet, std::string_view face);
  // A font of a point size (tenths of a point) for a context's vertical resolution.
  static Font PointFont(int tenthsOfPoint, std::string_view face, int logPixelsY = 96);

  const LOGFONT& logFont() const { return logFont_; }
  // The face file this font draws with (never null: unknown faces use the sans face).
  const FontFace& face() const { return *face_; }

 private:
  LOGFONT logFont_;
  const FontFace* face_;
};

// The font file a face name maps onto, for tests and reports: "Arial" -> ".../LiberationSans-Regular.ttf".
GFX_API std::string FontFileFor(std::string_view faceName, bool bold, bool italic);
// The folder the font files are read from.
GFX_API std::string FontDirectory();

struct BitmapData;

// A 32-bit image (premultiplied ARGB, as cairo keeps it).
class GFX_API Bitmap {
 public:
  Bitmap();
  Bitmap(int width, int height, COLORREF fill = RGB(255, 255, 255));
  ~Bitmap();
  Bitmap(Bitmap&&) noexcept;
  Bitmap& operator=(Bitmap&&) noexcept;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // Loads a PNG file (path resolved without regard to case); false leaves the bitmap empty.
  bool LoadFile(std::string_view path);
  bool SavePng(std::string_view path) const;

  bool IsEmpty() const;
  int Width() const;
  int Height() const;
  // The size in HIMETRIC (1/100 mm) at the resolution the file gives, else 96 pixels per inch.
  SIZE SizeHimetric() const;
  COLORREF GetPixel(int x, int y) const;
  // 0 (transparent) to 255 (opaque); 0 outside the image.
  int GetAlpha(int x, int y) const;

  BitmapData* data() const { return data_.get(); }

 private:
  std::unique_ptr<BitmapData> data_;
};

// A copy of the bitmap; with a key colour (not CLR_INVALID) its opaque pixels of that colour become
// transparent. Empty for an empty source.
GFX_API Bitmap CopyBitmap(const Bitmap& source, COLORREF key = CLR_INVALID);

}  // namespace gfx

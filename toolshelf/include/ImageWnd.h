#pragma once

#include "RasterPicture.h"
#include "Slide.h"
#include "ToolshelfApi.h"
#include "gfx/Objects.h"
#include "ui/Gdi.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <memory>
#include <string>

// What a name or file type chose to show.
enum PictureKind : int {
  PICTURE_PCX = 0,
  PICTURE_BMP = 1,
  PICTURE_TIFF = 2,
  PICTURE_SLIDE = 3,
  PICTURE_SLIDE_LIBRARY = 4,
  PICTURE_DRAWING = 5,
  PICTURE_JPEG = 6,
  PICTURE_TEXT = 7,
};

// Where the picture sits in the window.
enum Alignment : int {
  ALIGN_TOP = 0,
  ALIGN_TOPRIGHT = 1,
  ALIGN_RIGHT = 2,
  ALIGN_BOTTOMRIGHT = 3,
  ALIGN_BOTTOM = 4,
  ALIGN_BOTTOMLEFT = 5,
  ALIGN_LEFT = 6,
  ALIGN_TOPLEFT = 7,
  ALIGN_CENTER = 8,
};

// How the background behind the picture is painted.
enum EraseMode : int {
  ERASE_NONE = 0,
  ERASE_BACKGROUND = 1,
  ERASE_BUTTONFACE = 2,
  ERASE_BOTTOMLEFT = 3,
};

// The placement flags of an alignment.
TOOLSHELF_API int PlacementOf(Alignment alignment);

// A picture window for pictures the suite decodes itself (PCX, BMP, TIFF, JPEG, drawing previews,
// slides and slide libraries) or a word-wrapped text.
class TOOLSHELF_API CImageWnd : public ui::CWnd {
 public:
  CImageWnd();
  ~CImageWnd() override;

  ImageErrors ShowImageNow(const std::string& name);
  ImageErrors ShowText(const char* text, int pointSize);
  void resetImage();
  void SetStretchMode(uint16_t mode);
  void SetEraseMode(EraseMode mode) { eraseMode_ = mode; }
  void SetBackground(gfx::COLORREF color) { background_ = color; }
  void SetFrameMode(int mode) { frameMode_ = mode; }
  void SetFrameColor(gfx::COLORREF color) { frameColor_ = color; }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  void SetMappingColors(gfx::COLORREF from, gfx::COLORREF to) {
    mapFrom_ = from;
    mapTo_ = to;
  }

  // What is shown.
  PictureKind GetKind() const { return kind_; }
  const std::string& GetPath() const { return path_; }
  const std::string& GetFolder() const { return folder_; }
  const std::string& GetSlideName() const { return slideName_; }
  CRasterPicture* GetRasterPicture() const { return raster_.get(); }
  CSlide* GetSlide() const { return slide_.get(); }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC* dc) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  ImageErrors LoadPicture(const std::string& name);
  void OnMouseMove(int x, int y);

  std::string folder_;
  uint16_t stretchMode_ = 1;
  gfx::COLORREF mapFrom_;
  gfx::COLORREF mapTo_;
  gfx::COLORREF background_;
  gfx::COLORREF frameColor_;
  gfx::COLORREF keyColor_ = gfx::CLR_INVALID;
  int frameMode_ = 1;
  PictureKind kind_ = PICTURE_PCX;
  Alignment alignment_ = ALIGN_CENTER;
  std::string path_;
  std::string slideName_;
  std::unique_ptr<CRasterPicture> raster_;
  std::unique_ptr<CSlide> slide_;
  std::string lastName_;
  EraseMode eraseMode_ = ERASE_BACKGROUND;
  std::unique_ptr<ui::CFont> font_;
  std::string text_;
};

// A picture window for the common picture files (PNG with alpha, JPEG, BMP), scaled into the window.
class TOOLSHELF_API CmvkImageWnd : public ui::CWnd {
 public:
  CmvkImageWnd();
  ~CmvkImageWnd() override;

  ui::BOOL Load(const std::string& path);
  void SetStretchMode(uint16_t mode) { stretchMode_ = mode; }
  void SetEraseMode(EraseMode mode) { eraseMode_ = mode; }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  void SetFrameColor(gfx::COLORREF color) { frameColor_ = color; }

  const gfx::Bitmap& GetImage() const { return image_; }

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  ui::BOOL OnEraseBkgnd(ui::CDC* dc) override;
  void OnPaint(ui::CDC* dc) override;

 private:
  gfx::Bitmap image_;
  uint16_t stretchMode_ = 4;
  gfx::COLORREF background_;
  gfx::COLORREF frameColor_;
  gfx::COLORREF transparentColor_ = gfx::CLR_INVALID;
  int frame_ = 0;
  Alignment alignment_ = ALIGN_CENTER;
  EraseMode eraseMode_ = ERASE_BACKGROUND;
};

// The name the CAD modules' dialogs know this picture window by.
using ClinImageWnd = CmvkImageWnd;

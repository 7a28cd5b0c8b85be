#include "ImageWnd.h"
#include "os/AsciiCase.h"

#include "os/FileSystem.h"

#include <algorithm>
#include <cmath>

namespace {

using gfx::COLORREF;

constexpr ui::UINT kWmMouseMove = 0x0200;
constexpr ui::UINT kWmQueryNewPalette = 0x030F;
constexpr ui::UINT kWmPaletteChanged = 0x0311;

// Shared by every picture window: the hot spot under the mouse at the last move.
int g_lastHotspot = -1;

bool IsAbsolute(const std::string& name) {
  return name.starts_with("/") || name.starts_with("\\\\") || (name.size() > 1 && name[1] == ':');
}

size_t LastSeparator(const std::string& name) {
  return name.find_last_of("/\\");
}

// The extension of the file-name part, from its last '.', or "".
std::string ExtensionOf(const std::string& name) {
  size_t slash = LastSeparator(name);
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return name.substr(dot);
}

// Cuts the file-name part at its first '.'.
std::string CutAtFirstDot(const std::string& name) {
  size_t slash = LastSeparator(name);
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = name.find('.', start);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool ImageWndReadable(const std::string& path) {
  std::FILE* f = os::OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

void Fill(gfx::DC& dc, const gfx::RECT& r, COLORREF color) {
  dc.FillSolidRect(r, color);
}

}  // namespace

int PlacementOf(Alignment alignment) {
  switch (alignment) {
    case ALIGN_TOP:
      return PLACE_TOP;
    case ALIGN_TOPRIGHT:
      return PLACE_TOP | PLACE_RIGHT;
    case ALIGN_RIGHT:
      return PLACE_RIGHT;
    case ALIGN_BOTTOMRIGHT:
      return PLACE_BOTTOM | PLACE_RIGHT;
    case ALIGN_BOTTOM:
      return PLACE_BOTTOM;
    case ALIGN_BOTTOMLEFT:
      return PLACE_BOTTOM | PLACE_LEFT;
    case ALIGN_LEFT:
      return PLACE_LEFT;
    case ALIGN_TOPLEFT:
      return PLACE_TOP | PLACE_LEFT;
    default:
      return 0;
  }
}

// ---- CImageWnd -----------------------------------------------------------------------------------

CImageWnd::CImageWnd()
    : mapFrom_(ui::GetSysColor(ui::COLOR_BTNFACE)),
      mapTo_(ui::GetSysColor(ui::COLOR_BTNFACE)),
      background_(ui::GetSysColor(ui::COLOR_BTNFACE)),
      frameColor_(ui::GetSysColor(ui::COLOR_WINDOWTEXT)) {}

CImageWnd::~CImageWnd() = default;

void CImageWnd::SetStretchMode(uint16_t mode) {
  stretchMode_ = mode;
  if (raster_) raster_->SetStretchMode(mode);
}

void CImageWnd::resetImage() {
  raster_.reset();
}

ImageErrors CImageWnd::ShowImageNow(const std::string& name) {
  ImageErrors result = LoadPicture(name);
  Invalidate(ui::FALSE);
  UpdateData(ui::FALSE);
  UpdateWindow();
  return result;
}

ImageErrors CImageWnd::ShowText(const char* text, int pointSize) {
  if (!text) return IMG_OK;
  text_ = text;
  if (pointSize > 0) {
    font_ = std::make_unique<ui::CFont>();
    font_->CreatePointFont(pointSize, "Arial");
  }
  kind_ = PICTURE_TEXT;
  Invalidate(ui::TRUE);
  return IMG_OK;
}

ImageErrors CImageWnd::LoadPicture(const std::string& given) {
  lastName_ = given;
  slideName_.clear();
  std::string name = given;
  if (size_t q = name.find('?'); q != std::string::npos) {
    slideName_ = name.substr(q + 1);
    slideName_ = slideName_.substr(0, slideName_.find('.'));
    name = CutAtFirstDot(name.substr(0, q)) + ".slb";
  }
  if (IsAbsolute(name) && LastSeparator(name) != std::string::npos) {
    size_t slash = LastSeparator(name);
    folder_ = os::ResolvePath(name.substr(0, slash));
    name = name.substr(slash + 1);
  }

  bool found = false;
  PictureKind kind = PICTURE_PCX;
  std::string path;
  // The current folder is never changed: paths are built from the picture folder.
  if (!folder_.empty()) {
    std::string ext = os::AsciiLower(ExtensionOf(name));
    std::string candidate = folder_ + "/" + name;
    if (!ext.empty()) {
      static const std::pair<const char*, PictureKind> kExtensions[] = {
          {".pcx", PICTURE_PCX},   {".bmp", PICTURE_BMP},           {".tif", PICTURE_TIFF},
          {".sld", PICTURE_SLIDE}, {".slb", PICTURE_SLIDE_LIBRARY}, {".dwg", PICTURE_DRAWING},
          {".jpg", PICTURE_JPEG}};
      for (const auto& [e, k] : kExtensions) {
        if (ext != e) continue;
        // A ".pcx" is taken as it is: the raster picture has its own stand-ins.
        if (k == PICTURE_PCX || ImageWndReadable(candidate)) {
          found = true;
          kind = k;
          path = candidate;
        }
        break;
      }
    } else if (kind_ == PICTURE_SLIDE_LIBRARY || kind_ == PICTURE_TEXT) {
      found = true;
      kind = kind_;
      path = path_;
    } else {
      static const char* const kOrders[7][6] = {{"PCX", "BMP", "TIF", "SLD", "DWG", "JPG"},
                                                {"BMP", "PCX", "TIF", "SLD", "DWG", "JPG"},
                                                {"TIF", "PCX", "BMP", "SLD", "DWG", "JPG"},
                                                {"SLD", "PCX", "TIF", "BMP", "DWG", "JPG"},
                                                {},
                                                {"DWG", "PCX", "TIF", "BMP", "SLD", "JPG"},
                                                {"JPG", "PCX", "TIF", "BMP", "SLD", "DWG"}};
      auto kindOf = [](const std::string& e) {
        if (e == "PCX") return PICTURE_PCX;
        if (e == "BMP") return PICTURE_BMP;
        if (e == "TIF") return PICTURE_TIFF;
        if (e == "SLD") return PICTURE_SLIDE;
        if (e == "DWG") return PICTURE_DRAWING;
        return PICTURE_JPEG;
      };
      for (const char* e : kOrders[kind_]) {
        // Capitals first, as the pictures are usually named, then lower case.
        for (const std::string& spelt : {std::string(e), os::AsciiLower(e)}) {
          std::string tried = candidate + "." + spelt;
          if (ImageWndReadable(tried)) {
            found = true;
            kind = kindOf(e);
            path = tried;
            break;
          }
        }
        if (found) break;
      }
    }
  }
  if (!found) {
    kind = PICTURE_PCX;
    path = folder_.empty() ? "default.pcx" : folder_ + "/default.pcx";
    slideName_.clear();
  }

  slide_.reset();
  raster_.reset();
  kind_ = kind;
  path_ = path;
  if (kind == PICTURE_SLIDE || kind == PICTURE_SLIDE_LIBRARY) {
    slide_ = std::make_unique<CSlide>();
    if (kind == PICTURE_SLIDE) {
      slide_->ReadSlide("", path);
    } else {
      slide_->ReadSlide(path, slideName_);
    }
    return IMG_OK;
  }
  ui::RECT client;
  GetClientRect(&client);
  raster_ = std::make_unique<CRasterPicture>(path, client, mapFrom_, mapTo_, keyColor_, stretchMode_,
                                             PlacementOf(alignment_));
  if (!found && raster_->GetError() == IMG_OK) return IMG_DEFAULT;
  return static_cast<ImageErrors>(raster_->GetError());
}

ui::BOOL CImageWnd::OnEraseBkgnd(ui::CDC* dc) {
  // Text is shown on the erased window; pictures paint their own background.
  if (kind_ == PICTURE_TEXT && dc && dc->gfx()) {
    ui::RECT client;
    GetClientRect(&client);
    Fill(*dc->gfx(), client, ui::GetSysColor(ui::COLOR_BTNFACE));
  }
  return ui::TRUE;
}

void CImageWnd::OnPaint(ui::CDC* cdc) {
  if (!cdc || !cdc->gfx()) return;
  gfx::DC& dc = *cdc->gfx();
  int saved = dc.SaveDC();
  dc.SetMapMode(gfx::MM_TEXT);
  ui::RECT client;
  GetClientRect(&client);
  bool slide = kind_ == PICTURE_SLIDE || kind_ == PICTURE_SLIDE_LIBRARY;
  if (eraseMode_ == ERASE_BOTTOMLEFT && raster_) background_ = raster_->GetBottomLeftColor();
  if (eraseMode_ == ERASE_BUTTONFACE) background_ = ui::GetSysColor(ui::COLOR_BTNFACE);
  if ((stretchMode_ & STRETCH_TRANSPARENT) && !slide) {
    if (raster_) keyColor_ = raster_->GetBottomLeftColor();
  } else if (((raster_ && raster_->IsLoaded()) || (slide && slide_)) && eraseMode_ != ERASE_NONE) {
    Fill(dc, client, background_);
  }
  if (kind_ == PICTURE_TEXT) {
    cdc->SetBkMode(gfx::TRANSPARENT);
    if (font_) cdc->SelectObject(font_.get());
    ui::RECT r = client;
    cdc->DrawText(text_, &r, gfx::DT_WORDBREAK);
    dc.RestoreDC(saved);
    return;
  }
  bool drawn = false;
  if (slide && slide_) {
    slide_->Draw(dc, {client.left, client.top, client.right - 1, client.bottom - 1}, stretchMode_ != 0);
    drawn = true;
  } else if (raster_) {
    raster_->Draw(dc, client.left + 1, client.top + 1, client.Width() - 2, client.Height() - 2,
                  PlacementOf(alignment_), keyColor_);
    drawn = true;
  }
  if (drawn && frameMode_) {
    gfx::Pen pen(gfx::PS_SOLID, 1, frameColor_);
    const gfx::Pen* old = dc.SelectObject(&pen);
    int right = client.right - (slide ? 2 : 1), bottom = client.bottom - (slide ? 2 : 1);
    dc.MoveTo(client.left, client.top);
    dc.LineTo(right, client.top);
    dc.LineTo(right, bottom);
    dc.LineTo(client.left, bottom);
    dc.LineTo(client.left, client.top);
    dc.SelectObject(old);
  }
  dc.RestoreDC(saved);
}

void CImageWnd::OnMouseMove(int x, int y) {
  if (!raster_) return;
  int hit = raster_->HitTest(x, y);
  if (hit >= 0) {
    raster_->SelectHotspot(hit);
  } else {
    raster_->ClearHotspot();
  }
  if (hit != g_lastHotspot) Invalidate(ui::FALSE);
  g_lastHotspot = hit;
}

ui::LRESULT CImageWnd::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case kWmMouseMove:
      OnMouseMove(ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam));
      return 0;
    case kWmPaletteChanged:
    case kWmQueryNewPalette: {
      ui::LRESULT result = message == kWmPaletteChanged ? CWnd::WindowProc(message, wParam, lParam) : 0;
      // True colour: realising the palette changes nothing visible.
      if (raster_ && raster_->IsLoaded()) {
        auto dc = gfx::DC::CreateCompatibleDC();
        raster_->RealizePalette(*dc);
      }
      return message == kWmQueryNewPalette ? ui::TRUE : result;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---- CmvkImageWnd --------------------------------------------------------------------------------

CmvkImageWnd::CmvkImageWnd()
    : background_(ui::GetSysColor(ui::COLOR_BTNFACE)), frameColor_(ui::GetSysColor(ui::COLOR_WINDOWTEXT)) {}

CmvkImageWnd::~CmvkImageWnd() = default;

ui::BOOL CmvkImageWnd::Load(const std::string& path) {
  image_ = gfx::Bitmap();
  bool ok = gfx::LoadImageFile(path, image_);
  Invalidate(ui::TRUE);
  return ok ? ui::TRUE : ui::FALSE;
}

ui::BOOL CmvkImageWnd::OnEraseBkgnd(ui::CDC*) {
  return ui::TRUE;  // the paint fills what it needs
}

void CmvkImageWnd::OnPaint(ui::CDC* cdc) {
  if (!cdc || !cdc->gfx()) return;
  gfx::DC& dc = *cdc->gfx();
  ui::RECT client;
  GetClientRect(&client);
  if (image_.IsEmpty()) {
    Fill(dc, client, ui::GetSysColor(ui::COLOR_BTNFACE));
    return;
  }
  int saved = dc.SaveDC();
  dc.SetMapMode(gfx::MM_TEXT);
  COLORREF background = background_;
  if (eraseMode_ == ERASE_BUTTONFACE) background = ui::GetSysColor(ui::COLOR_BTNFACE);
  if (eraseMode_ == ERASE_BOTTOMLEFT) background = image_.GetPixel(0, image_.Height() - 1);
  const int W = client.Width(), H = client.Height();
  const int w = image_.Width(), h = image_.Height();
  const gfx::RECT area{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  const int aw = area.Width(), ah = area.Height();
  auto memory = gfx::DC::CreateCompatibleDC(&dc);
  memory->SelectObject(&image_);
  auto draw = [&](int x, int y, int dw, int dh) {
    dc.StretchBlt(x, y, dw, dh, memory.get(), 0, 0, w, h, gfx::SRCCOPY);
  };
  auto centred = [&](int dw, int dh) { draw(area.left + (aw - dw) / 2, area.top + (ah - dh) / 2, dw, dh); };
  const uint16_t mode = stretchMode_;
  if (mode == 0) {
    Fill(dc, client, background);
    centred(w, h);
  } else if (mode & 0x04) {
    Fill(dc, client, background);
    if (aw > 0 && ah > 0) {
      if (static_cast<double>(h) / ah < static_cast<double>(w) / aw) {
        centred(aw, static_cast<int>(std::lround(static_cast<double>(h) * aw / w)));
      } else {
        centred(static_cast<int>(std::lround(static_cast<double>(w) * ah / h)), ah);
      }
    }
  } else if (mode == 0x08) {
    Fill(dc, client, background);
    if (aw > 0 && ah > 0 && (w > aw || h > ah)) {
      double f = std::max(static_cast<double>(w) / aw, static_cast<double>(h) / ah);
      centred(static_cast<int>(std::lround(w / f)), static_cast<int>(std::lround(h / f)));
    } else {
      centred(w, h);
    }
  } else if ((mode & 0x30) == 0x30) {
    draw(area.left, area.top, aw, ah);
  } else if ((mode & 0x210) == 0x210) {
    for (int x = client.left; x < client.right; x += w) draw(x, client.top, std::min(w, client.right - x), H);
  } else if ((mode & 0x120) == 0x120) {
    for (int y = client.top; y < client.bottom; y += h)
      draw(client.left, y, W, std::min(h, client.bottom - y));
  } else if ((mode & 0x300) == 0x300) {
    dc.IntersectClipRect(client.left, client.top, client.right, client.bottom);
    for (int y = client.top; y < client.bottom; y += h)
      for (int x = client.left; x < client.right; x += w) draw(x, y, w, h);
  }
  dc.RestoreDC(saved);
}

ui::LRESULT CmvkImageWnd::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kWmMouseMove) return 0;
  return CWnd::WindowProc(message, wParam, lParam);
}

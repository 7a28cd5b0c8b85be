#pragma once

#include "gfx/DC.h"
#include "gfx/Objects.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

class CWnd;

// A font object; its handle is the gfx font it holds (or a stock font).
class UI_API CFont {
 public:
  CFont() = default;
  virtual ~CFont() = default;
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  HFONT m_hObject = nullptr;
  operator HFONT() const { return m_hObject; }
  HFONT GetSafeHandle() const { return m_hObject; }

  BOOL CreateFontIndirect(const gfx::LOGFONT* logFont);
  // Tenths of a point at the screen's resolution.
  BOOL CreatePointFont(int tenthsOfPoint, std::string_view face);
  BOOL CreatePointFontIndirect(const gfx::LOGFONT* logFont);  // lfHeight in tenths of a point
  BOOL Attach(HFONT font);
  HFONT Detach();
  BOOL DeleteObject();
  int GetLogFont(gfx::LOGFONT* logFont) const;
  static CFont* FromHandle(HFONT font);

 private:
  std::optional<gfx::Font> own_;
};

// DEFAULT_GUI_FONT and the other stock fonts.
UI_API HFONT GetStockFont(int index);
UI_API BOOL GetObject(HFONT font, gfx::LOGFONT& logFont);

// A device context over a gfx context. Screen contexts report the screen's resolution.
class UI_API CDC {
 public:
  CDC() = default;
  explicit CDC(gfx::DC* dc) : dc_(dc) {}
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  gfx::DC* GetSafeHdc() const { return dc_; }
  gfx::DC* gfx() const { return dc_; }
  void Attach(gfx::DC* dc) { dc_ = dc; }

  CFont* SelectObject(CFont* font);
  HFONT SelectFont(HFONT font);
  HFONT GetCurrentFont() const;
  int GetDeviceCaps(int index) const;
  SIZE GetTextExtent(std::string_view text) const;
  BOOL GetTextExtentPoint32(std::string_view text, SIZE* size) const;
  BOOL GetTextMetrics(gfx::TEXTMETRIC* metrics) const;
  int DrawText(std::string_view text, RECT* rect, UINT format);
  BOOL TextOut(int x, int y, std::string_view text);
  void FillSolidRect(const RECT* rect, COLORREF color);
  void FrameRect(const RECT* rect, COLORREF color);
  void DrawFocusRect(const RECT* rect);
  COLORREF SetTextColor(COLORREF color);
  COLORREF SetBkColor(COLORREF color);
  int SetBkMode(int mode);
  int SaveDC();
  BOOL RestoreDC(int saved);

 protected:
  gfx::DC* dc_ = nullptr;
  std::unique_ptr<gfx::DC> own_;
  int logPixels_ = 0;  // 0: what the gfx context reports
  friend class CPaintTarget;
};

// A context for measuring in a window (the same fonts and resolution as its painting); it draws
// nowhere. CWindowDC and GetDC give the same.
class UI_API CClientDC : public CDC {
 public:
  explicit CClientDC(const CWnd* wnd);
};
using CWindowDC = CClientDC;

}  // namespace ui

/*
 * Wraps gfx fonts and device contexts in handle-style classes whose calls return a failure value
 * when nothing is attached. A CFont either holds its font in own_ or borrows one through Attach;
 * m_hObject points at it in both cases and blocks a second creation until it is deleted or
 * detached. CDC forwards to dc_, and CClientDC brings a context of its own.
 */
#include "ui/Gdi.h"

#include "ui/Wnd.h"

#include <map>
#include <mutex>

namespace ui {

BOOL CFont::CreateFontIndirect(const gfx::LOGFONT* logFont) {
  if (!logFont || m_hObject) return FALSE;
  own_.emplace(*logFont);
  // The handle points into own_, so it is valid only while this object keeps the font.
  m_hObject = &*own_;
  return TRUE;
}

BOOL CFont::CreatePointFont(int tenthsOfPoint, std::string_view face) {
  if (m_hObject) return FALSE;
  own_.emplace(gfx::Font::PointFont(tenthsOfPoint, face, GetScreenDpi()));
  m_hObject = &*own_;
  return TRUE;
}

BOOL CFont::CreatePointFontIndirect(const gfx::LOGFONT* logFont) {
  if (!logFont || m_hObject) return FALSE;
  gfx::LOGFONT lf = *logFont;
  // The incoming height is in tenths of a point, so 120 means 12 points. A temporary font does the
  // conversion for the screen's resolution; the other fields are kept as given.
  lf.lfHeight = gfx::Font::PointFont(logFont->lfHeight, lf.lfFaceName, GetScreenDpi()).logFont().lfHeight;
  own_.emplace(lf);
  m_hObject = &*own_;
  return TRUE;
}

BOOL CFont::Attach(HFONT font) {
  if (m_hObject || !font) return FALSE;
  m_hObject = font;
  return TRUE;
}

HFONT CFont::Detach() {
  HFONT font = m_hObject;
  if (own_ && font == &*own_) return nullptr;  // an own font cannot leave its object
  m_hObject = nullptr;
  return font;
}

BOOL CFont::DeleteObject() {
  if (!m_hObject) return FALSE;
  // For an attached font this only drops the pointer, as own_ is empty then; the font itself stays
  // with its owner.
  m_hObject = nullptr;
  own_.reset();
  return TRUE;
}

int CFont::GetLogFont(gfx::LOGFONT* logFont) const {
  if (!m_hObject || !logFont) return 0;
  *logFont = m_hObject->logFont();
  return 1;
}

CFont* CFont::FromHandle(HFONT font) {
  // One wrapper per handle for the life of the process, as the framework's handle map keeps them.
  static std::map<HFONT, std::unique_ptr<CFont>> wrappers;
  if (!font) return nullptr;
  auto& slot = wrappers[font];
  if (!slot) {
    // The map owns the wrapper, so callers must not delete it. Asking again with the same handle
    // gives the same object.
    slot = std::make_unique<CFont>();
    slot->m_hObject = font;
  }
  return slot.get();
}

HFONT GetStockFont(int index) {
  return gfx::DC::StockFont(index);
}

BOOL GetObject(HFONT font, gfx::LOGFONT& logFont) {
  if (!font) return FALSE;
  logFont = font->logFont();
  return TRUE;
}

CDC::~CDC() = default;

CFont* CDC::SelectObject(CFont* font) {
  if (!dc_ || !font || !font->m_hObject) return nullptr;
  // The font selected before comes back as a wrapper, so the caller can select it again when done.
  return CFont::FromHandle(dc_->SelectObject(font->m_hObject));
}

HFONT CDC::SelectFont(HFONT font) {
  if (!dc_ || !font) return nullptr;
  return dc_->SelectObject(font);
}

HFONT CDC::GetCurrentFont() const {
  return dc_ ? dc_->GetCurrentFont() : nullptr;
}

int CDC::GetDeviceCaps(int index) const {
  if (!dc_) return 0;
  // A nonzero logPixels_ replaces the context's own resolution on both axes, so sizes computed
  // from it agree with GetScreenDpi, which the point fonts use as well.
  if (logPixels_ && (index == gfx::LOGPIXELSX || index == gfx::LOGPIXELSY)) return logPixels_;
  return dc_->GetDeviceCaps(index);
}

SIZE CDC::GetTextExtent(std::string_view text) const {
  return dc_ ? dc_->GetTextExtent(text) : SIZE{};
}

BOOL CDC::GetTextExtentPoint32(std::string_view text, SIZE* size) const {
  if (!dc_ || !size) return FALSE;
  *size = dc_->GetTextExtent(text);
  return TRUE;
}

BOOL CDC::GetTextMetrics(gfx::TEXTMETRIC* metrics) const {
  return dc_ && metrics && dc_->GetTextMetrics(*metrics);
}

int CDC::DrawText(std::string_view text, RECT* rect, UINT format) {
  if (!dc_ || !rect) return 0;
  return dc_->DrawText(text, *rect, format);
}

BOOL CDC::TextOut(int x, int y, std::string_view text) {
  return dc_ && dc_->TextOut(x, y, text);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
  if (dc_ && rect) dc_->FillSolidRect(*rect, color);
}

void CDC::DrawFocusRect(const RECT* rect) {
  if (dc_ && rect) dc_->DrawFocusRect(*rect);
}

void CDC::FrameRect(const RECT* rect, COLORREF color) {
  if (!dc_ || !rect) return;
  // The brush needs to live only for this one call.
  gfx::Brush brush(color);
  dc_->FrameRect(*rect, &brush);
}

COLORREF CDC::SetTextColor(COLORREF color) {
  return dc_ ? dc_->SetTextColor(color) : gfx::CLR_INVALID;
}
COLORREF CDC::SetBkColor(COLORREF color) {
  return dc_ ? dc_->SetBkColor(color) : gfx::CLR_INVALID;
}
int CDC::SetBkMode(int mode) {
  return dc_ ? dc_->SetBkMode(mode) : 0;
}
int CDC::SaveDC() {
  return dc_ ? dc_->SaveDC() : 0;
}
BOOL CDC::RestoreDC(int saved) {
  return dc_ && dc_->RestoreDC(saved);
}

CClientDC::CClientDC(const CWnd* wnd) {
  // own_ keeps the context alive while dc_ borrows it for the inherited calls.
  own_ = gfx::DC::CreateCompatibleDC();
  dc_ = own_.get();
  logPixels_ = GetScreenDpi();
  (void)wnd;  // a fresh context: the system font until the caller selects another
}

}  // namespace ui

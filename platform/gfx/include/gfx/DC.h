#pragma once

#include "gfx/Api.h"
#include "gfx/Objects.h"
#include "gfx/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

struct DCState;
struct DCImpl;
struct RecordingData;

// A finished recording of drawing calls: played into a rectangle of another context, scaled from its
// frame (0, 0, width, height in the recording's units).
class GFX_API Recording {
 public:
  explicit Recording(std::unique_ptr<RecordingData> data);
  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;
  int Width() const;
  int Height() const;
  RecordingData* data() const { return data_.get(); }

 private:
  std::unique_ptr<RecordingData> data_;
};

// The screen's resolution and the printer's: the screen is 96 pixels per inch, the printer an A4 page
// at 600 device pixels per inch with a printable area inset by kPrinterMargin on every side.
inline constexpr int kScreenDpi = 96;
inline constexpr int kPrinterDpi = 600;
inline constexpr int kA4WidthPixels = 4961;   // 210 mm at 600 dpi
inline constexpr int kA4HeightPixels = 7016;  // 297 mm at 600 dpi
inline constexpr int kPrinterMargin = 100;    // device pixels, about 4.2 mm

// A device context. Coordinates are logical units; the mapping mode turns them into device units.
// Text is UTF-8. What it draws on depends on how it was made: an image (the screen, 96 dpi), a PDF
// file (the printer), a recording, or a memory context with a bitmap selected into it.
class GFX_API DC {
 public:
  ~DC();
  DC(const DC&) = delete;
  DC& operator=(const DC&) = delete;

  // An image of width x height pixels filled with a colour: the "screen".
  static std::unique_ptr<DC> CreateImage(int width, int height, COLORREF fill = RGB(255, 255, 255));
  // A printer that writes a PDF file; pages are A4 portrait or landscape.
  static std::unique_ptr<DC> CreatePdf(std::string_view path, bool landscape = false);
  // The printer's information context: its capabilities and text measuring; it prints nothing and
  // writes no file.
  static std::unique_ptr<DC> CreatePrinterInfo(bool landscape = false);
  // A recording with a frame of width x height units; it reports the capabilities of reference (the
  // screen when null) as a metafile does.
  static std::unique_ptr<DC> CreateRecording(int width, int height, const DC* reference = nullptr);
  // A memory context compatible with reference (the screen when null); it holds a 1 x 1 image until a
  // bitmap is selected into it.
  static std::unique_ptr<DC> CreateCompatibleDC(const DC* reference = nullptr);

  // Printer documents. StartDoc names the document (the PDF file's title; its creator is "Dirur");
  // EndPage ends the page; EndDoc finishes the file. StartPage only counts.
  int StartDoc(std::string_view name);
  int StartPage();
  int EndPage();
  int EndDoc();
  // Runs once when EndDoc has written the PDF file or failed to (a print queue takes the file, a
  // failure is told); EndDoc fails when the writing or the action does.
  void SetEndDocAction(std::function<bool(bool written)> action);
  bool IsPrinting() const;
  int GetDeviceCaps(int index) const;

  // The finished recording of a recording context; the context draws nothing afterwards.
  std::unique_ptr<Recording> CloseRecording();
  // Plays a recording scaled from its frame into target (logical units).
  bool PlayRecording(const Recording& recording, const RECT& target);

  // The image of an image context or the bitmap of a memory context (null otherwise).
  const Bitmap* GetImage() const;
  bool SavePng(std::string_view path) const;

  // State.
  int SaveDC();               // returns the level saved, from 1
  bool RestoreDC(int saved);  // a level from SaveDC, or -1 for the last one
  int SetMapMode(int mode);
  int GetMapMode() const;
  POINT SetWindowOrg(int x, int y);
  SIZE SetWindowExt(int cx, int cy);
  POINT SetViewportOrg(int x, int y);
  SIZE SetViewportExt(int cx, int cy);
  POINT GetWindowOrg() const;
  SIZE GetWindowExt() const;
  POINT GetViewportOrg() const;
  SIZE GetViewportExt() const;
  void LPtoDP(POINT* points, int count = 1) const;
  void DPtoLP(POINT* points, int count = 1) const;
  void LPtoDP(RECT& rect) const;
  void DPtoLP(RECT& rect) const;

  // Objects; each returns the one it replaces (the context's stock object at first).
  const Pen* SelectObject(const Pen* pen);
  const Brush* SelectObject(const Brush* brush);
  const Font* SelectObject(const Font* font);
  // Memory contexts only: draws into the bitmap from now on; returns the previous bitmap (null for the
  // initial one), or null and does nothing on other contexts.
  Bitmap* SelectObject(Bitmap* bitmap);
  void SelectStockObject(int index);
  static const Pen* StockPen(int index);
  static const Brush* StockBrush(int index);
  static const Font* StockFont(int index);
  const Pen* GetCurrentPen() const;
  const Brush* GetCurrentBrush() const;
  const Font* GetCurrentFont() const;

  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;

  // Text. Positions are the top left of the text cell; fonts with an escapement turn about it.
  bool GetTextMetrics(TEXTMETRIC& metrics) const;
  SIZE GetTextExtent(std::string_view text) const;
  bool TextOut(int x, int y, std::string_view text);
  bool ExtTextOut(int x, int y, unsigned options, const RECT* rect, std::string_view text);
  // Returns the height of the text (with DT_VCENTER or DT_BOTTOM the offset from rect.top to its
  // bottom); DT_CALCRECT only measures and sets rect's right and bottom (with DT_WORD_ELLIPSIS the
  // width of the shortened lines).
  int DrawText(std::string_view text, RECT& rect, unsigned format);

  // Shapes: outlines with the current pen, insides with the current brush.
  POINT MoveTo(int x, int y);
  bool LineTo(int x, int y);
  POINT GetCurrentPosition() const;
  bool Rectangle(int left, int top, int right, int bottom);
  bool RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
  bool Ellipse(int left, int top, int right, int bottom);
  bool Polygon(const POINT* points, int count);
  bool Polyline(const POINT* points, int count);
  void FillRect(const RECT& rect, const Brush* brush);
  void FillSolidRect(const RECT& rect, COLORREF color);
  void FrameRect(const RECT& rect, const Brush* brush);
  void InvertRect(const RECT& rect);
  // The dotted frame that marks a focus or a rubber band, drawn by inverting (twice leaves nothing).
  void DrawFocusRect(const RECT& rect);
  bool PatBlt(int x, int y, int width, int height, uint32_t rop);
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;  // image and memory contexts; CLR_INVALID elsewhere

  // Clipping (rectangles in logical units).
  int IntersectClipRect(int left, int top, int right, int bottom);
  int SelectClipRect(const RECT* rect);  // null removes the clip
  int GetClipBox(RECT& rect) const;

  // Bitmaps.
  bool BitBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, uint32_t rop);
  bool StretchBlt(int x, int y, int width, int height, const DC* source, int sx, int sy, int sw, int sh,
                  uint32_t rop);
  bool DrawBitmap(const Bitmap& bitmap, const RECT& target);

 private:
  explicit DC(std::unique_ptr<DCImpl> impl);
  std::unique_ptr<DCImpl> impl_;
};

}  // namespace gfx

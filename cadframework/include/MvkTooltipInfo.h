#pragma once
// The record of one rich tooltip: what a module dialog fills per control and hands to the tooltip
// control, which passes it on to the tip window.

#include "ui/Defs.h"

#include <string>

namespace ui {
class CDC;
class CWnd;
}  // namespace ui
class mvkToolTipCtrl;

// What the content area of a tip shows.
enum : int {
  MVKTT_CONTENT_NONE = 0,
  MVKTT_CONTENT_BITMAP = 1,  // a bitmap file
  MVKTT_CONTENT_HTML = 2,    // an HTML file, also a page inside a compiled help file
  MVKTT_CONTENT_OWNERDRAW = 3,
  MVKTT_CONTENT_LINK = 4,  // a link opened by a click into the tip
};

// Style flags of a tip.
enum : ui::DWORD {
  MVKTT_CLOSE_LBUTTONUP = 0x1,
  MVKTT_CLOSE_MBUTTONUP = 0x2,
  MVKTT_CLOSE_RBUTTONUP = 0x4,
  MVKTT_CLOSE_LBUTTONDOWN = 0x8,
  MVKTT_CLOSE_MBUTTONDOWN = 0x10,
  MVKTT_CLOSE_RBUTTONDOWN = 0x20,
  MVKTT_CLOSE_MOUSEAWAY = 0x40,  // tested every 100 ms
  MVKTT_CLOSE_KEY = 0x80,
  MVKTT_SELFDELETE = 0x200,  // the window object frees itself after its window is gone
  MVKTT_DRAGBALLOON = 0x400,
  MVKTT_THREEDFRAME = 0x800,
  MVKTT_TOPMOST = 0x1000,
  MVKTT_SHADOW = 0x2000,
  MVKTT_FADEIN = 0x4000,
  MVKTT_FADEOUT = 0x8000,
  MVKTT_GRADIENT = 0x10000,
  MVKTT_BALLOON = 0x20000,
  MVKTT_ROUNDED = 0x40000,
};
inline constexpr ui::DWORD MVKTT_DEFAULT_FLAGS =
    MVKTT_TOPMOST | MVKTT_CLOSE_MOUSEAWAY | MVKTT_CLOSE_LBUTTONDOWN;

// Draws owner-drawn content into the content rectangle.
using MVKTT_DRAWCONTENT = void (*)(ui::CDC* dc, const ui::RECT& content);

// The base part: what the tip window reads.
struct MVKTOOLTIPINFO {
  std::string strTitle;
  std::string strText;  // "main|extended": the extended part shows after the time-out
  int nContentType = MVKTT_CONTENT_NONE;
  int nContentWidth = 0;   // pixels at 96 dots per inch
  int nContentHeight = 0;  // pixels at 96 dots per inch
  std::string strContent;  // the content file or link
  ui::DWORD dwFlags = MVKTT_DEFAULT_FLAGS;
  int nAnchorX = 0;  // in the parent window's client co-ordinates
  int nAnchorY = 0;
  ui::UINT nTimeout = 0;  // milliseconds until the extended text and the content show; 0 never
  ui::DWORD dwReserved1 = 0;
  ui::UINT nIconId = 0;  // caption icon resource, 0 none
  ui::DWORD dwReserved2 = 0;
  ui::DWORD dwReserved3 = 0;
  mvkToolTipCtrl* pToolTipCtrl = nullptr;  // set by the control
  ui::CWnd* pParentWnd = nullptr;          // set by the control
  MVKTT_DRAWCONTENT pfnDrawContent = nullptr;
};

// The whole record: the base part and what the control adds when the tool is registered.
struct MVKTOOLTIPINFOEX : MVKTOOLTIPINFO {
  ui::RECT rcTool;  // the control in its parent's client co-ordinates
  ui::HWND hWndParent = nullptr;
  ui::HWND hWndCtrl = nullptr;
};

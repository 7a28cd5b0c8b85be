#include "ui/Layered.h"

#include "WindowImpl.h"

namespace ui {

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  if (!IsWindow(hwnd) || !(hwnd->exStyle & WS_EX_LAYERED)) return FALSE;
  hwnd->layerKey = key;
  hwnd->layerAlpha = alpha;
  hwnd->layerFlags = flags & (LWA_COLORKEY | LWA_ALPHA);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  if (!IsWindow(hwnd) || !(hwnd->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = hwnd->layerKey;
  if (alpha) *alpha = hwnd->layerAlpha;
  if (flags) *flags = hwnd->layerFlags;
  return TRUE;
}

}  // namespace ui

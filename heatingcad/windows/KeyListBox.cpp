#include "KeyListBox.h"

ui::LRESULT CKeyListBox::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == ui::WM_KEYDOWN && wParam < 0x100 &&
      keys.find(static_cast<char>(wParam)) != std::string::npos) {
    if (ui::CWnd* parent = GetParent()) {
      // Repeat count in the low word, the key flags in the high word.
      parent->SendMessage(ui::WM_KEYDOWN, wParam, ui::MAKELPARAM(ui::LOWORD(lParam), ui::HIWORD(lParam)));
      return 0;
    }
  }
  return ui::CListBox::WindowProc(message, wParam, lParam);
}

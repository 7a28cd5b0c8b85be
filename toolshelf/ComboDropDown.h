#pragma once

#include "ui/Controls.h"

namespace toolshelf {

// The message handling of a combo box that adjusts its list as it drops down: at CB_SHOWDROPDOWN, and
// at the first colouring of the list while the button is held (a click opened it). `adjusted` is the
// caller's flag, shared by its boxes: set by that adjustment, cleared when the capture changes.
template <typename Adjust>
ui::LRESULT DropDownWindowProc(ui::CComboBox& box, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam,
                               bool& adjusted, Adjust adjust) {
  if (message == ui::CB_SHOWDROPDOWN) {
    box.ui::CComboBox::WindowProc(message, wParam, lParam);
    adjust();
    return 1;
  }
  if (message == ui::WM_CTLCOLORLISTBOX && !adjusted) {
    ui::COMBOBOXINFO info;
    if (box.GetComboBoxInfo(&info) && (info.stateButton & ui::STATE_SYSTEM_PRESSED) && box.GetCount() > 0) {
      adjusted = true;
      adjust();
    }
  } else if (message == ui::WM_CAPTURECHANGED) {
    adjusted = false;
  }
  return box.ui::CComboBox::WindowProc(message, wParam, lParam);
}

}  // namespace toolshelf

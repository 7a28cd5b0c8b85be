#pragma once
// A list box that passes chosen keys on to its dialog, so the dialog can act on them (the Delete key
// removes the selected entry).

#include "ui/Controls.h"

#include <string>

class CKeyListBox : public ui::CListBox {
 public:
  // Each character a key code passed on to the parent as a key-down message.
  std::string keys;

  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
};

#pragma once

#include "ui/Dialog.h"
#include "ui/DialogBuilder.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

// A dialog template in the platform's layout, for tests that want a dialog without a resource module.
class DialogTemplateWriter {
 public:
  // The dialog at 0,0 in dialog units, with no menu and the default class; with DS_SETFONT in the
  // style, 8-point "MS Shell Dlg".
  DialogTemplateWriter(DWORD style, int cx, int cy, const char* title) {
    dialog_.style = style;
    dialog_.cx = static_cast<short>(cx);
    dialog_.cy = static_cast<short>(cy);
    dialog_.title = title;
    if (style & DS_SETFONT) {
      dialog_.pointSize = 8;
      dialog_.face = "MS Shell Dlg";
    }
    bytes_ = BuildDialogTemplate(dialog_);
  }

  // A visible child of a predefined class (by its atom), with no creation data.
  void Item(DWORD style, int id, uint32_t atom, int x, int y, int cx, int cy, const char* title) {
    DialogItemTemplate item;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = static_cast<short>(x);
    item.y = static_cast<short>(y);
    item.cx = static_cast<short>(cx);
    item.cy = static_cast<short>(cy);
    item.id = id;
    const char* className = DialogAtomClass(static_cast<int>(atom));
    item.className = className ? className : "";
    item.title = title;
    dialog_.items.push_back(std::move(item));
    bytes_ = BuildDialogTemplate(dialog_);
  }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  DialogTemplate dialog_;
  std::vector<uint8_t> bytes_;
};

}  // namespace ui

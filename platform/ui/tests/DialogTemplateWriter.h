#pragma once

#include "ui/Dialog.h"

#include <cstdint>
#include <vector>

namespace ui {

// Writes a dialog template in the platform's layout, for tests that want a dialog without a
// resource module.
class DialogTemplateWriter {
 public:
  // The dialog at 0,0 in dialog units, with no menu and the default class; with DS_SETFONT in the
  // style, 8-point "MS Shell Dlg".
  DialogTemplateWriter(DWORD style, int cx, int cy, const char* title) {
    W32(style);
    W32(0);
    W16(0);  // the item count, kept up to date by Item
    for (int v : {0, 0, cx, cy}) W16(static_cast<uint32_t>(v));
    W16(0);
    W16(0);
    Text(title);
    if (style & DS_SETFONT) {
      W16(8);
      Text("MS Shell Dlg");
    }
  }

  // A visible child of a predefined class (by its atom), with no creation data.
  void Item(DWORD style, int id, uint32_t atom, int x, int y, int cx, int cy, const char* title) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    W32(WS_CHILD | WS_VISIBLE | style);
    W32(0);
    for (int v : {x, y, cx, cy}) W16(static_cast<uint32_t>(v));
    W16(static_cast<uint32_t>(id));
    W16(0xFFFF);
    W16(atom);
    Text(title);
    W16(0);
    ++bytes_[kCountOffset];
  }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  static constexpr std::size_t kCountOffset = 8;

  void W16(uint32_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
  }
  void W32(uint32_t v) {
    W16(v & 0xFFFF);
    W16(v >> 16);
  }
  void Text(const char* s) {
    for (; *s; ++s) W16(static_cast<unsigned char>(*s));
    W16(0);
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace ui

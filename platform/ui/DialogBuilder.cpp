/*
 * Packs a DialogTemplate into the byte layout that ParseDialogTemplate reads, and maps class atoms
 * to names. BuildDialogTemplate sends the fields through Writer in a fixed order, and both
 * directions use one class table, so an atom written here is read back as the same name.
 */
#include "ui/DialogBuilder.h"

#include "os/CodePage.h"

#include <iterator>

namespace ui {
namespace {

class Writer {
 public:
  std::vector<uint8_t> bytes;
  void Word(uint32_t v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  void Dword(uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Text(const std::string& text) {
    for (char16_t unit : os::Utf8ToUtf16(text)) Word(unit);
    Word(0);
  }
  void Align() {
    while (bytes.size() % 4) bytes.push_back(0);
  }
};

constexpr int kFirstAtom = 0x80;
// The position sets the atom, so the order must not change: "Edit" at index 1 is 0x81.
constexpr const char* kClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

int Atom(const std::string& className) {
  for (int i = 0; i < static_cast<int>(std::size(kClasses)); ++i)
    if (className == kClasses[i]) return kFirstAtom + i;
  return -1;
}

}  // namespace

const char* DialogAtomClass(int atom) {
  int index = atom - kFirstAtom;
  return index >= 0 && index < static_cast<int>(std::size(kClasses)) ? kClasses[index] : nullptr;
}

std::vector<uint8_t> BuildDialogTemplate(const DialogTemplate& dialog) {
  Writer w;
  w.Dword(dialog.style);
  w.Dword(dialog.exStyle);
  w.Word(static_cast<uint32_t>(dialog.items.size()));
  for (short v : {dialog.x, dialog.y, dialog.cx, dialog.cy}) w.Word(static_cast<uint16_t>(v));
  w.Word(0);  // no menu
  w.Word(0);  // the standard class
  w.Text(dialog.title);
  // The reader expects these fields exactly when the flag is set.
  if (dialog.style & DS_SETFONT) {
    w.Word(static_cast<uint32_t>(dialog.pointSize));
    w.Text(dialog.face);
  }
  for (const DialogItemTemplate& item : dialog.items) {
    // Pads to a multiple of 4, matching Align4 in the reader.
    w.Align();
    w.Dword(item.style);
    w.Dword(item.exStyle);
    for (short v : {item.x, item.y, item.cx, item.cy}) w.Word(static_cast<uint16_t>(v));
    w.Word(static_cast<uint32_t>(item.id));
    // Classes outside the table are written by name.
    if (int atom = Atom(item.className); atom >= 0) {
      w.Word(0xFFFF);
      w.Word(static_cast<uint32_t>(atom));
    } else {
      w.Text(item.className);
    }
    w.Text(item.title);
    w.Word(0);  // no creation data
  }
  return w.bytes;
}

}  // namespace ui

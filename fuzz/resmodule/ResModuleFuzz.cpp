// Resource modules (language modules): loaded as the module loader loads them, every string and text
// table read, every bitmap, icon and cursor picture decoded.
#include "fuzz/FuzzEntry.h"

#include "os/Module.h"
#include "os/ResourceImage.h"
#include "ui/ResourcePictures.h"

MVK_FUZZ_TARGET(resmodule) {
  mvkfuzz::QuietMessages();
  std::span<const uint8_t> bytes(data, size);
  std::vector<os::ResourceEntry> entries;
  std::string error;
  if (!os::ReadResourceImage(bytes, entries, error)) return 0;
  for (const os::ResourceEntry& e : entries) {
    if (e.type == "#6") {  // a string-table block of 16 strings
      std::string text;
      for (unsigned i = 0; i < 16; ++i) os::ReadStringTableEntry(e.data, i, text);
    } else if (e.type == "TEXTE") {
      std::vector<std::pair<std::string, std::string>> pairs;
      os::TextTableForm form;
      os::ReadTextTable(bytes, e.data, 1252, pairs, &form, error);
    } else if (e.type == ui::RT_BITMAP || e.type == ui::RT_ICON || e.type == ui::RT_CURSOR) {
      gfx::Bitmap picture;
      // A cursor's picture starts with its hot spot.
      std::span<const uint8_t> dib =
          e.type == ui::RT_CURSOR && e.data.size() >= 4 ? e.data.subspan(4) : e.data;
      ui::DibBytesToBitmap(dib, picture);
    }
  }
  // The loader's own path: a module file, its strings through the module table.
  std::string path = mvkfuzz::ScratchFile(data, size, "Fuzz.de");
  if (os::HMODULE module = os::LoadLibrary(path)) {
    std::string text;
    for (const os::ResourceEntry& e : entries)
      if (e.type == "#6")
        for (uint32_t i = 0; i < 16; ++i) os::LoadString(module, (e.id - 1) * 16 + i, text);
    os::FreeLibrary(module);
  }
  return 0;
}

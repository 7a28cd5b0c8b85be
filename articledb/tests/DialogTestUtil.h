#pragma once

#include "MatDialogs.h"
#include "MatRecordList.h"
#include "MatTestUtil.h"
#include "os/Module.h"
#include "ui/Host.h"

#include <cstdint>
#include <filesystem>
#include <string>

// Dialog tests: the library's German language module, a record whose file lies in "<dir>/db" (so
// its picture folder is "<dir>/BMP"), and pictures written by the test.
class MatDialogTest : public MatTest {
 public:
  void SetUp() override {
    MatTest::SetUp();
    auto init = reinterpret_cast<void (*)(int, const char*)>(os::GetProcAddress(
        os::GetModuleOfAddress(reinterpret_cast<const void*>(&MatOpenRecord)), "initLanguage"));
    ASSERT_NE(init, nullptr);
    init(0, "de");
    languageLoaded = true;
    std::filesystem::create_directories(Path("db"));
    std::filesystem::create_directories(Path("BMP"));
  }

  CMatDatenSatz* CreateRecord(const char* id = "ABCD") {
    int slot = MatCreateRecord(id, "Hersteller GmbH", nullptr);
    CMatDatenSatz* record = MatFrame::Get().Slot(static_cast<uint32_t>(slot));
    if (record) record->path = Path(std::string("db/") + id + ".mmd");
    return record;
  }
  // An article with a short text (none when the text is null).
  static MATHANDLE Article(const char* number, const char* shortText) {
    MATHANDLE handle = MatAddString(number);
    if (shortText) MatSetKurzText(shortText, handle);
    return handle;
  }
  // A 24-bit bitmap file of one colour.
  static void WriteBmp(const std::string& path, int width, int height, uint32_t rgb) {
    int stride = (width * 3 + 3) & ~3;
    uint32_t imageSize = static_cast<uint32_t>(stride * height);
    std::string bytes = "BM";
    auto put32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v) {
      bytes.push_back(static_cast<char>(v & 0xFF));
      bytes.push_back(static_cast<char>(v >> 8));
    };
    put32(54 + imageSize);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageSize);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        bytes.push_back(static_cast<char>((rgb >> 16) & 0xFF));  // blue
        bytes.push_back(static_cast<char>((rgb >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(rgb & 0xFF));
      }
      bytes.append(static_cast<size_t>(stride - width * 3), '\0');
    }
    WriteAll(path, bytes);
  }
  // Clicks the list entry as the user does.
  static void ClickEntry(ui::HWND list, int index) {
    ui::RECT r;
    ui::SendMessage(list, ui::LB_GETITEMRECT, static_cast<ui::WPARAM>(index),
                    reinterpret_cast<ui::LPARAM>(&r));
    ui::ClickAt(list, ui::POINT{r.left + 5, r.top + 2});
  }
  static void ClickButton(ui::HWND dialog, int id) { ui::Click(ui::GetDlgItem(dialog, id)); }
};

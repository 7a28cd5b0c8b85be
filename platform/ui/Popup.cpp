#include "ui/Popup.h"

#include "WindowImpl.h"
#include "os/Error.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

struct AccelTable {
  std::vector<ACCEL> entries;
};

namespace {

struct PopupState {
  std::vector<std::unique_ptr<AccelTable>> tables;
  std::map<std::pair<os::HMODULE, uint32_t>, AccelTable*> loaded;
  std::map<std::string, WNDCLASS> classes;
  ATOM nextAtom = 0xC000;
};

PopupState& S() {
  static PopupState state;
  return state;
}

std::string LowerName(std::string_view name) {
  std::string s(name);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  if (!entries || count <= 0) return nullptr;
  auto table = std::make_unique<AccelTable>();
  table->entries.assign(entries, entries + count);
  S().tables.push_back(std::move(table));
  return S().tables.back().get();
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  auto& tables = S().tables;
  for (auto& [key, value] : S().loaded)
    if (value == table) return FALSE;  // loaded tables stay
  auto it = std::find_if(tables.begin(), tables.end(), [&](const auto& t) { return t.get() == table; });
  if (it == tables.end()) return FALSE;
  tables.erase(it);
  return TRUE;
}

HACCEL LoadAccelerators(os::HMODULE module, uint32_t id) {
  if (!module) return nullptr;
  auto key = std::make_pair(module, id);
  if (auto it = S().loaded.find(key); it != S().loaded.end()) return it->second;
  std::span<const uint8_t> data = os::FindResource(module, "#9", id);
  if (data.empty() || data.size() % 8 != 0) return nullptr;
  std::vector<ACCEL> entries;
  bool last = false;
  for (size_t i = 0; i + 8 <= data.size() && !last; i += 8) {
    ACCEL a;
    a.fVirt = data[i];
    last = (data[i] & 0x80) != 0;
    a.key = static_cast<WORD>(data[i + 2] | (data[i + 3] << 8));
    a.cmd = static_cast<WORD>(data[i + 4] | (data[i + 5] << 8));
    a.fVirt &= 0x7F;
    entries.push_back(a);
  }
  if (!last) return nullptr;  // an unterminated table is damaged
  HACCEL table = CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
  S().loaded[key] = table;
  return table;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  if (!table) return 0;
  int n = static_cast<int>(table->entries.size());
  if (!entries) return n;
  n = std::min(n, count);
  std::copy_n(table->entries.begin(), n, entries);
  return n;
}

BOOL TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg) {
  if (!table || !msg || !IsWindow(hwnd)) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  bool shift = GetKeyState(static_cast<int>(VK_SHIFT)) < 0;
  bool ctrl = GetKeyState(static_cast<int>(VK_CONTROL)) < 0;
  bool alt = msg->message == WM_SYSKEYDOWN || GetKeyState(static_cast<int>(VK_MENU)) < 0;
  for (const ACCEL& a : table->entries) {
    if (!(a.fVirt & FVIRTKEY) || a.key != msg->wParam) continue;
    if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
        ((a.fVirt & FALT) != 0) != alt)
      continue;
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
    return TRUE;
  }
  return FALSE;
}

BOOL RegisterWindowClass(std::string_view name, WNDPROC proc) {
  if (!proc || name.empty()) return FALSE;
  std::string canonical;
  if (ClassProcFor(std::string(name), canonical) != DefaultProc) return FALSE;
  WNDCLASS& cls = S().classes[LowerName(name)];
  cls.lpfnWndProc = proc;
  cls.lpszClassName = std::string(name);
  return TRUE;
}

ATOM RegisterClass(const WNDCLASS& wndClass) {
  std::string canonical;
  if (!wndClass.lpfnWndProc || wndClass.lpszClassName.empty()) {
    os::SetLastError(os::ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (ClassProcFor(wndClass.lpszClassName, canonical) != DefaultProc ||
      S().classes.count(LowerName(wndClass.lpszClassName))) {
    os::SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  S().classes[LowerName(wndClass.lpszClassName)] = wndClass;
  return S().nextAtom++;
}

BOOL GetClassInfo(std::string_view name, WNDCLASS& wndClass) {
  auto it = S().classes.find(LowerName(name));
  if (it == S().classes.end()) return FALSE;
  wndClass = it->second;
  return TRUE;
}

DWORD GetClassLong(HWND hwnd, int index) {
  if (!IsWindow(hwnd) || index != GCL_STYLE) return 0;
  auto it = S().classes.find(LowerName(hwnd->className));
  return it == S().classes.end() ? 0 : it->second.style;
}

BOOL UnregisterWindowClass(std::string_view name) {
  return S().classes.erase(LowerName(name)) ? TRUE : FALSE;
}

LRESULT PlainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefaultProc(hwnd, message, wParam, lParam);
}

ClassProc RegisteredClassProc(const std::string& className) {
  auto it = S().classes.find(LowerName(className));
  return it == S().classes.end() ? nullptr : it->second.lpfnWndProc;
}

}  // namespace ui

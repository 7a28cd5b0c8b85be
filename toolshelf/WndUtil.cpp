#include "WndUtil.h"

#include "os/FileSystem.h"
#include "ui/App.h"
#include "ui/Host.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace ui;

BOOL EnableWindows(HWND hwnd, LPARAM) {
  ui::EnableWindow(hwnd, TRUE);
  return TRUE;
}

BOOL DisableWindows(HWND hwnd, LPARAM) {
  ui::EnableWindow(hwnd, FALSE);
  return TRUE;
}

namespace {
template <typename Id, typename F>
void ForEachControl(const CWnd* dialog, std::initializer_list<Id> ids, F f) {
  if (!dialog) return;
  for (Id id : ids) {
    if (id == 0) break;
    if (HWND control = ui::GetDlgItem(dialog->m_hWnd, static_cast<int>(id))) f(control);
  }
}

bool Intersect(const RECT& a, const RECT& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) &&
         std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
}  // namespace

void EnableWindows(const CWnd* dialog, int enable, std::initializer_list<UINT> ids) {
  ForEachControl(dialog, ids, [&](HWND control) { ui::EnableWindow(control, enable); });
}

void ShowWindows(const CWnd* dialog, int showCommand, std::initializer_list<UINT> ids) {
  ForEachControl(dialog, ids, [&](HWND control) { ui::ShowWindow(control, showCommand); });
}

void SetReadOnly(const CWnd* dialog, int readOnly, std::initializer_list<int> ids) {
  ForEachControl(dialog, ids, [&](HWND control) {
    if (ui::SendMessage(control, WM_GETDLGCODE) & DLGC_HASSETSEL)
      ui::SendMessage(control, EM_SETREADONLY, readOnly);
  });
}

int selectItemInComboBoxWithItemData(CComboBox* combo, uintptr_t data) {
  if (!combo) return -1;
  int n = combo->GetCount();
  for (int i = 0; i < n; ++i)
    if (combo->GetItemData(i) == data) {
      combo->SetCurSel(i);
      return i;
    }
  combo->Clear();
  return -1;
}

int selectItemInComboBoxWithItemDataPtr(CComboBox* combo, void* data) {
  return selectItemInComboBoxWithItemData(combo, reinterpret_cast<uintptr_t>(data));
}

int selectItemInListBoxWithItemDataPtr(CListBox* list, void* data) {
  if (!list) return -1;
  int n = list->GetCount();
  for (int i = 0; i < n; ++i)
    if (list->GetItemDataPtr(i) == data) {
      list->SetCurSel(i);
      list->Invalidate();
      return i;
    }
  return -1;
}

int selectItemInListCtrlWithItemData(CListCtrl* list, uintptr_t data) {
  if (!list) return -1;
  int n = list->GetItemCount();
  for (int i = 0; i < n; ++i)
    if (list->GetItemData(i) == data) {
      list->SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      list->Invalidate();
      return i;
    }
  return -1;
}

void SetChildsHelpIds(CWnd* wnd, int baseId) {
  if (!wnd || !wnd->m_hWnd) return;
  wnd->SetWindowContextHelpId(static_cast<DWORD>(baseId));
  for (HWND child = ui::GetWindow(wnd->m_hWnd, GW_CHILD); child; child = ui::GetWindow(child, GW_HWNDNEXT))
    ui::SetWindowContextHelpId(child, static_cast<DWORD>(baseId + ui::GetDlgCtrlID(child)));
}

void AdjustControlWidths(CWnd* dialog, std::initializer_list<int> ids) {
  if (!dialog || !dialog->m_hWnd) return;
  CClientDC dc(dialog);
  if (HFONT font = reinterpret_cast<HFONT>(dialog->SendMessage(WM_GETFONT))) dc.SelectFont(font);
  int extra = dc.GetDeviceCaps(gfx::LOGPIXELSX) >= 97 ? 3 : 0;
  ForEachControl(dialog, ids, [&](HWND control) {
    UINT code = static_cast<UINT>(ui::SendMessage(control, WM_GETDLGCODE));
    if (code != DLGC_BUTTON && code != (DLGC_BUTTON | DLGC_RADIOBUTTON)) return;
    SIZE size;
    dc.GetTextExtentPoint32(ui::GetWindowText(control), &size);
    RECT r;
    ui::GetWindowRect(control, r);
    ui::SetWindowPos(control, nullptr, 0, 0, size.cx + extra + 18, r.Height(), SWP_NOMOVE | SWP_NOZORDER);
  });
}

namespace WndUtil {

void ResizeDialog(CDialog* dialog, int id) {
  if (!dialog || !dialog->m_hWnd) return;
  HWND control = ui::GetDlgItem(dialog->m_hWnd, id);
  if (!control) return;
  RECT r;
  ui::GetWindowRect(control, r);
  POINT bottom{r.left, r.bottom};
  dialog->ScreenToClient(&bottom);
  RECT client;
  dialog->GetClientRect(&client);
  dialog->SetWindowPos(nullptr, 0, 0, client.right, bottom.y + 5, SWP_NOMOVE | SWP_NOZORDER);
}

void ShowGroupBoxContents(CDialog* dialog, int groupId, BOOL show) {
  if (!dialog || !dialog->m_hWnd) return;
  HWND group = ui::GetDlgItem(dialog->m_hWnd, groupId);
  if (!group) return;
  RECT box;
  ui::GetWindowRect(group, box);
  for (HWND child = ui::GetWindow(dialog->m_hWnd, GW_CHILD); child;
       child = ui::GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    ui::GetWindowRect(child, r);
    if (r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom)
      ui::ShowWindow(child, show ? SW_SHOW : SW_HIDE);
  }
}

double GetDPIMult() {
  static double factor = 0;
  if (factor == 0) {
    CClientDC dc(CWnd::FromHandle(GetDesktopWindow()));
    factor = dc.GetDeviceCaps(gfx::LOGPIXELSX) / 96.0;
  }
  return factor;
}

int ConsiderDPI(int value) {
  return static_cast<int>(value * GetDPIMult());
}

}  // namespace WndUtil

namespace {
struct SharedFonts {
  CFont normal;
  CFont userEdit;
  SharedFonts() {
    normal.CreatePointFont(70, "MS Shell Dlg");
    gfx::LOGFONT lf;
    normal.GetLogFont(&lf);
    lf.lfWeight = gfx::FW_BOLD;
    userEdit.CreateFontIndirect(&lf);
  }
};
SharedFonts& Fonts() {
  static SharedFonts fonts;  // made together on first use, kept for the process
  return fonts;
}
}  // namespace

CFont* mvkGetNormalFont() {
  return &Fonts().normal;
}

CFont* mvkGetUserEditFont() {
  return &Fonts().userEdit;
}

BOOL CreateFontIndirectW(CFont& font, const char* face, long height, long weight) {
  std::string name = face ? face : "";
  if (name.size() > 31) return FALSE;  // a font name holds 31 characters and its terminator
  font.DeleteObject();
  gfx::LOGFONT lf;
  lf.lfHeight = static_cast<int>(height);
  lf.lfWeight = static_cast<int>(weight);
  lf.lfFaceName = name;
  return font.CreateFontIndirect(&lf);
}

void LoadIcons(CWnd* window, os::HINSTANCE module, const char* resourceName, const char* iconFile) {
  if (!window || !window->m_hWnd) return;
  // Loaded icons live for the process, as the platform's shared icons do.
  static std::map<std::string, std::unique_ptr<Icon>> loaded;
  auto icon = [&](const std::string& name, int size) -> HICON {
    auto& slot = loaded[name + "#" + std::to_string(size)];
    if (!slot) slot = std::make_unique<Icon>(Icon{name, size});
    return slot.get();
  };
  HICON small = nullptr, big = nullptr;
  if (iconFile && *iconFile && os::FileExists(iconFile)) {
    std::string path = os::ResolvePath(iconFile);
    small = icon(path, 16);
    big = icon(path, 32);
  } else if (module && resourceName) {
    std::string name = resourceName;
    if (!name.empty() && name[0] == '#') name.erase(0, 1);
    char* end = nullptr;
    unsigned long id = std::strtoul(name.c_str(), &end, 10);
    if (!name.empty() && end && *end == '\0' &&
        !os::FindResource(module, "#14", static_cast<uint32_t>(id)).empty()) {
      std::string key = os::GetModuleFileName(module) + ":" + name;
      small = icon(key, 16);
      big = icon(key, 32);
    }
  }
  if (!small) small = big = LoadIcon(IDI_APPLICATION);
  window->SetIcon(small, FALSE);
  window->SetIcon(big, TRUE);
}

BOOL StoreWndPosition(const CWnd* wnd, os::HKEY root, const char* subkey, const char* valueName) {
  if (!wnd || !wnd->m_hWnd || !subkey || !os::RegCreateKey(root, subkey)) return FALSE;
  RECT r;
  wnd->GetWindowRect(&r);
  char text[96];
  std::snprintf(text, sizeof text, "top=%i, bottom=%i, left=%i, right=%i", r.top, r.bottom, r.left, r.right);
  return os::RegSetValue(root, subkey, valueName ? valueName : "", os::RegValue::Text(text)) ? TRUE : FALSE;
}

BOOL RestoreWndPosition(CWnd* wnd, os::HKEY root, const char* subkey, const char* valueName,
                        int relativeToParent) {
  if (!wnd || !wnd->m_hWnd || !subkey) return FALSE;
  bool dialog = dynamic_cast<CDialog*>(wnd) != nullptr;
  std::optional<os::RegValue> value = os::RegGetValue(root, subkey, valueName ? valueName : "");
  if (!value || value->type != os::REG_SZ) {
    CWnd* parent = wnd->GetParent();
    if (dialog && parent && parent->IsWindowEnabled()) wnd->CenterWindow();
    return FALSE;
  }
  RECT r;
  if (std::sscanf(value->text.c_str(), "top=%i, bottom=%i, left=%i, right=%i", &r.top, &r.bottom, &r.left,
                  &r.right) < 4)
    return FALSE;
  if (dialog && !(wnd->GetStyle() & WS_THICKFRAME)) {
    RECT current;
    wnd->GetWindowRect(&current);
    r.right = r.left + current.Width();
    r.bottom = r.top + current.Height();
  }
  if (r.IsEmpty()) return FALSE;
  if (relativeToParent) {
    if (CWnd* parent = wnd->GetParent()) {
      RECT p;
      parent->GetWindowRect(&p);
      if (!Intersect(p, r)) {
        wnd->SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER);
        wnd->CenterWindow();
        wnd->GetWindowRect(&r);
      }
    }
  }
  RECT strip{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION)};
  if (!MonitorFromRect(strip, MONITOR_DEFAULTTONULL)) return FALSE;
  if (wnd->GetStyle() & WS_CHILD) {
    // A child's rectangle is stored on the screen; it moves in its parent's client area.
    POINT origin{r.left, r.top};
    ui::ScreenToClient(ui::GetParent(wnd->m_hWnd), origin);
    r = {origin.x, origin.y, origin.x + r.Width(), origin.y + r.Height()};
  }
  wnd->MoveWindow(&r, TRUE);
  return TRUE;
}

CFolderDialog::CFolderDialog(const char* title, const char* initialFolder, CWnd* parent, UINT flags)
    : CCommonDialog(parent), m_title(title ? title : ""), m_flags(flags) {
  if (initialFolder) m_initialFolder = std::string(initialFolder).substr(0, 260);
}

intptr_t CFolderDialog::DoModal() {
  BrowseRequest request;
  CWnd* owner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  request.owner = owner ? owner->m_hWnd : nullptr;
  request.title = m_title;
  request.flags = m_flags;
  request.initialFolder = m_initialFolder;
  request.callback = [this](UINT message, const std::string& text) { return Callback(message, text); };
  BrowseAnswer answer = GetHost().BrowseForFolder(request);
  switch (answer.kind) {
    case BrowseAnswer::kFolder:
      m_chosenFolder = answer.path;
      return 1;
    case BrowseAnswer::kVirtual:
      return 2;
    default:
      return -1;
  }
}

int CFolderDialog::Callback(UINT message, const std::string& text) {
  switch (message) {
    case BFFM_INITIALIZED:
      OnInitialized();
      return 0;
    case BFFM_SELCHANGED:
      OnSelChanged(text);
      return 0;
    case BFFM_VALIDATEFAILED:
      return OnValidateFailed(text);
    case BFFM_IUNKNOWN:
      OnIUnknown(nullptr);
      return 0;
    default:
      return 0;
  }
}

void CFolderDialog::OnInitialized() {
  if (!m_initialFolder.empty()) m_selection = m_initialFolder;
}

void CFolderDialog::OnSelChanged(const std::string& path) {
  if (m_flags & BIF_STATUSTEXT) {
    if (!path.empty()) m_statusText = path;
  } else if (m_flags & BIF_EDITBOX) {
    m_editText = path.empty() ? m_initialFolder : path;
  }
}

int CFolderDialog::OnValidateFailed(const std::string&) {
  MessageBeep(0x10);  // MB_ICONHAND
  return 1;
}

#include "SysInfoDlg.h"

#include "Shell.h"
#include "os/Clock.h"
#include "os/Directory.h"
#include "os/FileSystem.h"
#include "os/Module.h"
#include "os/Process.h"
#include "os/ShellFolders.h"
#include "ui/App.h"
#include "ui/DialogBuilder.h"
#include "ui/DialogUtils.h"
#include "ui/Panes.h"

#include <link.h>

#include <algorithm>
#include <cinttypes>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

namespace dirur {

namespace {

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : static_cast<unsigned char>(a[i]);
    const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string Trimmed(std::string text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  text.erase(0, start);
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  start = 0;
  while (start < text.size() && text[start] == '.') ++start;
  return text.erase(0, start);
}

int LeadingNumber(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string part = (dot == std::string::npos || dot == 0) ? text : text.substr(0, dot);
  return std::atoi(part.c_str());
}

struct LoadedModule {
  uintptr_t base;
  std::string name;
};

int CollectModule(dl_phdr_info* info, size_t, void* data) {
  uintptr_t low = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i)
    if (info->dlpi_phdr[i].p_type == PT_LOAD)
      low = std::min<uintptr_t>(low, info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
  if (low == UINTPTR_MAX) return 0;
  auto& found = *static_cast<std::vector<LoadedModule>*>(data);
  // The program itself comes first and without a name.
  std::string name = info->dlpi_name ? info->dlpi_name : "";
  if (name.empty() && found.empty()) name = os::GetModuleFileName(nullptr);
  found.push_back({low, std::move(name)});
  return 0;
}

std::string Hex(uintptr_t address) {
  char text[32];
  std::snprintf(text, sizeof text, "%08" PRIXPTR, address);
  return text;
}

std::string DateText(int64_t date) {
  std::tm local{};
  if (!os::LocalTime(date, local)) return {};
  char text[128];
  return std::strftime(text, sizeof text, "%c", &local) ? std::string(text) : std::string();
}

int CompareModules(const tModuleInfo& a, const tModuleInfo& b, int column) {
  switch (column) {
    case 0:
      return a.address < b.address ? -1 : 1;
    case 1:
      return CompareNoCase(GetFileName(a.path), GetFileName(b.path));
    case 2:
      return CompareVersions(a.version, b.version);
    case 3:
      return a.date >= b.date ? 1 : -1;
    case 4:
      return CompareNoCase(GetFolder(a.path), GetFolder(b.path));
    default:
      return 0;
  }
}

int CompareRows(ui::LPARAM a, ui::LPARAM b, ui::LPARAM) {
  const int result = CompareModules(*reinterpret_cast<const tModuleInfo*>(a),
                                    *reinterpret_cast<const tModuleInfo*>(b), CDlgSysInfo::s_sortColumn);
  return CDlgSysInfo::s_ascending ? result : -result;
}

}  // namespace

std::string GetFileName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetFolder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int CompareVersions(const std::string& a, const std::string& b) {
  const std::string x = Trimmed(a), y = Trimmed(b);
  const int nx = LeadingNumber(x), ny = LeadingNumber(y);
  if (nx != ny) return nx < ny ? -1 : 1;
  return CompareNoCase(x, y);
}

namespace {
std::string VersionOf(os::HMODULE module) {
  if (!module) return {};
  auto bytes = os::FindResource(module, "#16", 1);
  const std::string_view info(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string_view key = "FILEVERSION=";
  for (size_t start = 0; start < info.size();) {
    size_t end = info.find('\n', start);
    if (end == std::string_view::npos) end = info.size();
    const std::string_view line = info.substr(start, end - start);
    if (line.substr(0, key.size()) == key) {
      const std::string value(line.substr(key.size()));
      unsigned part[4] = {0, 0, 0, 0};
      if (std::sscanf(value.c_str(), "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]) != 4) return {};
      char text[64];
      std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(part[0] & 0xFFFF),
                    static_cast<int>(part[1] & 0xFFFF), static_cast<int>(part[2] & 0xFFFF),
                    static_cast<int>(part[3] & 0xFFFF));
      return text;
    }
    start = end + 1;
  }
  return {};
}

// A module file's record, false when the file cannot be found.
bool Describe(const std::string& path, uintptr_t address, const std::string& version, tModuleInfo& info) {
  os::FindData data;
  if (!os::GetFileData(path, data)) return false;
  info.address = address;
  std::error_code error;
  std::filesystem::path canonical = std::filesystem::canonical(os::ResolvePath(path), error);
  info.path = error ? path : canonical.string();
  info.version = version;
  info.date = os::FileTimeToUnix(data.lastWriteTime);
  std::tm local{};
  if (!os::LocalTime(info.date, local) || local.tm_year < 0) info.date = 0;
  return true;
}
}  // namespace

std::string ModuleVersion(const std::string& path) {
  return VersionOf(os::GetModuleHandle(path));
}

bool EnumerateLoadedModules(std::vector<tModuleInfo>& modules) {
  std::vector<LoadedModule> found;
  dl_iterate_phdr(CollectModule, &found);
  tModuleInfo info;
  for (const LoadedModule& loaded : found)
    if (loaded.base != 0 && !loaded.name.empty() &&
        Describe(loaded.name, loaded.base, ModuleVersion(loaded.name), info))
      modules.push_back(std::move(info));
  // Language modules are read, not mapped by the loader.
  for (os::HMODULE module : os::LoadedResourceModules()) {
    const auto address = reinterpret_cast<uintptr_t>(os::ModuleImage(module).data());
    if (address != 0 && Describe(os::GetModuleFileName(module), address, VersionOf(module), info))
      modules.push_back(std::move(info));
  }
  return true;
}

// ---- the dialog

int CDlgSysInfo::s_sortColumn = 0;
bool CDlgSysInfo::s_ascending = true;

CDlgSysInfo::CDlgSysInfo() : ui::CDialog(0, nullptr) {}
CDlgSysInfo::~CDlgSysInfo() = default;

intptr_t CDlgSysInfo::DoModal() {
  ui::DialogTemplate dialog;
  dialog.style = ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME;
  dialog.cx = 404;
  dialog.cy = 206;
  if (!InitModalIndirect(ui::BuildDialogTemplate(dialog))) return -1;
  return ui::CDialog::DoModal();
}

ui::BOOL CDlgSysInfo::OnInitDialog() {
  SetWindowText(Tr("Systeminfo"));
  ModifyStyle(0, ui::WS_THICKFRAME);
  gfx::LOGFONT logFont;
  logFont.lfHeight = -11;
  logFont.lfWeight = 0;
  logFont.lfFaceName = "Tahoma";
  font_.CreateFontIndirect(&logFont);
  const ui::DWORD buttonStyle = ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP;
  const ui::RECT none{0, 0, 0, 0};
  ok_.Create(Tr("&OK"), buttonStyle, none, this, ui::IDOK);
  print_.Create(Tr("&Drucken"), buttonStyle, none, this, kPrint);
  // There is no system-information program of the operating system to start here.
  systemInfo_.Create(Tr("Erweiterte &Systeminfo"), buttonStyle | ui::WS_DISABLED, none, this, kSystemInfo);
  for (ui::CButton* button : {&ok_, &print_, &systemInfo_}) button->SetFont(&font_);
  list_.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_BORDER | ui::WS_TABSTOP | ui::LVS_REPORT, none, this,
               kList);
  const std::pair<const char*, int> columns[] = {
      {"Adresse", 60}, {"Modul", 110}, {"Version", 90}, {"Datum", 130}, {"Pfad", 160}};
  int index = 0;
  for (const auto& [heading, width] : columns)
    list_.InsertColumn(index++, Tr(heading), ui::LVCFMT_LEFT, width);
  list_.SetExtendedStyle(ui::LVS_EX_FULLROWSELECT);
  Layout();
  SetTimer(kFillTimer, 10);
  return ui::CDialog::OnInitDialog();
}

void CDlgSysInfo::Layout() {
  if (!print_.m_hWnd) return;
  ui::RECT client;
  GetClientRect(&client);
  const int r = client.right, b = client.bottom, top = b - 35;
  print_.MoveWindow(12, top, 86, 23);
  systemInfo_.MoveWindow(102, top, 128, 23);
  ok_.MoveWindow(r - 87, top, 75, 23);
  list_.MoveWindow(12, 12, r - 24, b - 59);
  Invalidate(ui::TRUE);
}

void CDlgSysInfo::OnTimer(ui::UINT_PTR id) {
  if (id != kFillTimer) return ui::CDialog::OnTimer(id);
  KillTimer(kFillTimer);
  Fill();
}

void CDlgSysInfo::Fill() {
  modules_.clear();
  modules_.reserve(64);
  if (!enumerate || !enumerate(modules_)) {
    EndDialog(ui::IDCANCEL);
    return;
  }
  std::setlocale(LC_TIME, "");
  list_.SendMessage(ui::WM_SETREDRAW, ui::FALSE);
  list_.DeleteAllItems();
  for (size_t i = 0; i < modules_.size(); ++i) {
    const tModuleInfo& module = modules_[i];
    const int row = list_.InsertItem(static_cast<int>(i), Hex(module.address),
                                     reinterpret_cast<ui::LPARAM>(&modules_[i]));
    list_.SetItemText(row, 1, GetFileName(module.path));
    list_.SetItemText(row, 2, module.version);
    list_.SetItemText(row, 3, DateText(module.date));
    list_.SetItemText(row, 4, GetFolder(module.path));
  }
  list_.SendMessage(ui::WM_SETREDRAW, ui::TRUE);
  list_.Invalidate(ui::TRUE);
}

void CDlgSysInfo::SortBy(int column) {
  if (column == s_sortColumn)
    s_ascending = !s_ascending;
  else
    s_ascending = true;
  s_sortColumn = column;
  list_.SortItems(CompareRows, 0);
}

std::string CDlgSysInfo::Print() {
  const std::string path = os::GetTempPath() + "sysinfo.txt";
  std::string text;
  char line[2048];
  std::snprintf(line, sizeof line, "%s - %s", ui::AfxGetAppName().c_str(),
                Tr("Geladene Bibliotheken").c_str());
  text += line;
  text += "\n" + std::string(65, '-') + "\n";
  for (int row = 0; row < list_.GetItemCount(); ++row) {
    std::snprintf(line, sizeof line, "%-8s %-32s %-16s %s %s\n", list_.GetItemText(row, 0).c_str(),
                  list_.GetItemText(row, 1).c_str(), list_.GetItemText(row, 2).c_str(),
                  list_.GetItemText(row, 3).c_str(), list_.GetItemText(row, 4).c_str());
    text += line;
  }
  // Text mode: every line feed is written as carriage return and line feed.
  std::string file;
  for (char c : text) {
    if (c == '\n') file += '\r';
    file += c;
  }
  if (!os::WriteFileAtomic(path, file)) return {};
  os::OpenInSystemViewer(path);
  return path;
}

ui::BOOL CDlgSysInfo::OnCmdMsg(ui::UINT id, int code) {
  if (code == ui::BN_CLICKED && id == kPrint) {
    Print();
    return ui::TRUE;
  }
  return ui::CDialog::OnCmdMsg(id, code);
}

ui::LRESULT CDlgSysInfo::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case ui::WM_SIZE:
      Layout();
      break;
    case ui::WM_SIZING:
      if (lParam) ui::ApplyMinimumSize(*reinterpret_cast<ui::RECT*>(lParam), wParam, 350, 200);
      break;
    case ui::WM_PAINT:
      if (wParam) {
        ui::RECT client;
        GetClientRect(&client);
        ui::DrawSizeGrip(*reinterpret_cast<ui::CDC*>(wParam), client);
      }
      break;
    case ui::WM_NCHITTEST: {
      ui::RECT window;
      GetWindowRect(&window);
      if (ui::InSizeGrip(window, ui::POINT{ui::GET_X_LPARAM(lParam), ui::GET_Y_LPARAM(lParam)}))
        return ui::HTBOTTOMRIGHT;
      break;
    }
    case ui::WM_NOTIFY: {
      const auto* header = reinterpret_cast<const ui::NMHDR*>(lParam);
      if (header && header->idFrom == kList && header->code == ui::LVN_COLUMNCLICK) {
        SortBy(reinterpret_cast<const ui::NMLISTVIEW*>(lParam)->iSubItem);
        return 0;
      }
      break;
    }
    default:
      break;
  }
  return ui::CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace dirur

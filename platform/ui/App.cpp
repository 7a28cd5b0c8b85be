/*
 * Keeps one process-wide pointer to the application object and builds the profile and message-box
 * helpers on it. Constructing a CWinApp registers it; the free functions read that pointer on each
 * call and fall back to a null result or the system's title when no application is registered.
 * Profile reads and writes share one key layout under HKEY_CURRENT_USER and leave the registry
 * alone while m_pszRegistryKey is empty.
 */
#include "ui/App.h"

#include "os/MessageBox.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/Wnd.h"

#include <cstdlib>

namespace ui {
namespace {
// A function-local static is initialised on first use, so a global application object can register
// from its constructor whatever the initialisation order across files.
CWinApp*& TheApp() {
  static CWinApp* app = nullptr;
  return app;
}
}  // namespace

CWinApp::CWinApp(std::string_view appName)
    : m_pszAppName(appName.empty() ? os::GetAppTitle() : std::string(appName)) {
  TheApp() = this;
}

CWinApp::~CWinApp() {
  // A later CWinApp may have taken the slot, so an object clears it only while it is still the
  // registered one.
  if (TheApp() == this) TheApp() = nullptr;
}

std::string CWinApp::GetSectionKey(std::string_view section) const {
  // The empty key is the signal the four profile methods test: readers then return the default and
  // writers FALSE.
  if (m_pszRegistryKey.empty()) return {};
  return "Software\\" + m_pszRegistryKey + "\\" + m_pszAppName + "\\" + std::string(section);
}

int CWinApp::GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const {
  std::string key = GetSectionKey(section);
  if (key.empty()) return defaultValue;
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, entry);
  // A value stored under another type counts as missing.
  if (!value || value->type != os::REG_DWORD) return defaultValue;
  return static_cast<int>(value->dword);
}

std::string CWinApp::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultValue) const {
  std::string key = GetSectionKey(section);
  if (key.empty()) return std::string(defaultValue);
  auto value = os::RegGetValue(os::HKEY_CURRENT_USER, key, entry);
  if (!value || (value->type != os::REG_SZ && value->type != os::REG_EXPAND_SZ))
    return std::string(defaultValue);
  return value->text;
}

BOOL CWinApp::WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  std::string key = GetSectionKey(section);
  if (key.empty()) return FALSE;
  // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and GetProfileInt casts it back to -1.
  return os::RegSetValue(os::HKEY_CURRENT_USER, key, entry,
                         os::RegValue::Dword(static_cast<uint32_t>(value)));
}

BOOL CWinApp::WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  std::string key = GetSectionKey(section);
  if (key.empty()) return FALSE;
  return os::RegSetValue(os::HKEY_CURRENT_USER, key, entry, os::RegValue::Text(value));
}

BOOL CWinApp::OnCmdMsg(UINT, int) {
  return FALSE;
}

CWinApp* AfxGetApp() {
  return TheApp();
}

CWnd* AfxGetMainWnd() {
  CWinApp* app = TheApp();
  if (!app || !app->m_pMainWnd || !IsWindow(app->m_pMainWnd->m_hWnd)) return nullptr;
  return app->m_pMainWnd;
}

std::string AfxGetAppName() {
  CWinApp* app = TheApp();
  return app ? app->m_pszAppName : os::GetAppTitle();
}

std::string AfxLoadFrameworkString(UINT id) {
  std::string text;
  // The address of an object in this module picks the module whose string table is read, which
  // need not be the executable.
  static const int anchor = 0;
  os::LoadString(os::GetModuleOfAddress(&anchor), id, text);
  return text;
}

int AfxMessageBox(UINT promptId, UINT type) {
  return AfxMessageBox(AfxLoadFrameworkString(promptId), type);
}

int AfxMessageBox(std::string_view text, UINT type) {
  CWnd* main = AfxGetMainWnd();
  return os::MessageBox(main ? main->m_hWnd : nullptr, text, AfxGetAppName(), type);
}

}  // namespace ui

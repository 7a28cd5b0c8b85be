#pragma once

#include "ui/Api.h"
#include "ui/Defs.h"

#include <string>
#include <string_view>

namespace ui {

class CWnd;

// The application object. Its profile lives in the registry under
// HKCU\Software\<registry key>\<application name>\<section>.
class UI_API CWinApp {
 public:
  explicit CWinApp(std::string_view appName = {});
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  std::string m_pszAppName;
  std::string m_pszRegistryKey;
  CWnd* m_pMainWnd = nullptr;

  void SetRegistryKey(std::string_view company) { m_pszRegistryKey = std::string(company); }
  // The key of a section ("Software\<company>\<app>\<section>"); empty without registry key.
  std::string GetSectionKey(std::string_view section) const;
  int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) const;
  std::string GetProfileString(std::string_view section, std::string_view entry,
                               std::string_view defaultValue = {}) const;
  BOOL WriteProfileInt(std::string_view section, std::string_view entry, int value);
  BOOL WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);
  virtual BOOL OnCmdMsg(UINT id, int code);
};

UI_API CWinApp* AfxGetApp();
UI_API CWnd* AfxGetMainWnd();
// The application's name: the application object's, else the program's title.
UI_API std::string AfxGetAppName();
// A string of the framework's own (validation prompts 61712 ...).
UI_API std::string AfxLoadFrameworkString(UINT id);
// A box with a framework prompt, through os::MessageBox.
UI_API int AfxMessageBox(UINT promptId, UINT type = 0);
UI_API int AfxMessageBox(std::string_view text, UINT type = 0);

}  // namespace ui

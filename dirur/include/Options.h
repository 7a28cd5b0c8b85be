#pragma once

#include "UiTypes.h"
#include "ui/PropertyGrid.h"
#include "ui/PropertySheet.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

inline constexpr const char* kConnectivityKey = "Software\\Marvek GmbH\\Connectivity";
inline constexpr const char* kDownloadmanKey = "Software\\Marvek GmbH\\Connectivity\\Downloadman";
inline constexpr const char* kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The system proxy text ("host:port", ',' read as '.'): the port after the last ':' when that stands
// at position 1 or later, else the whole text is the address.
void SplitSystemProxy(const std::string& text, std::string& address, std::string& port);

// The online settings page: online mode and the proxy of the download manager. The password never
// goes to the registry: it is kept in the secret store.
class CConfigOnlineUpdate : public ui::CMFCPropertyPage {
 public:
  static constexpr UINT kTemplate = 4033;
  enum : UINT {
    kOnlineMode = 1288,
    kUseProxy = 1292,
    kUseSystem = 1293,
    kNoCredentials = 1296,
    kAddress = 1290,
    kPort = 1291,
    kUser = 1294,
    kPassword = 1295,
  };
  CConfigOnlineUpdate();

  BOOL OnInitDialog() override;
  void DoDataExchange(ui::CDataExchange* dx) override;
  BOOL OnApply() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void OnOnlineMode();
  void OnUseProxy();
  void OnNoCredentials();
  void OnUseSystemSettings();

  int onlineMode = 0;
  int useSystem = 1;
  int noCredentials = 0;
  int useProxy = 0;
  int systemProxyEnabled = 0;
  std::string address, port, user, password;
  std::string systemAddress, systemPort;
  std::string blankUser, blankPassword;

 private:
  void Enable(UINT id, bool enable);
};

// The options sheet: the pages the modules registered and the online settings page.
class CKonfiguration : public ui::CMFCPropertySheet {
 public:
  using PageFactory = std::function<std::unique_ptr<ui::CMFCPropertyPage>()>;
  // Page classes by name, as the modules register them with the project library.
  static void RegisterPageClass(const std::string& name, PageFactory factory);

  explicit CKonfiguration(const std::string& caption, ui::CWnd* parent = nullptr);
  ~CKonfiguration() override;
  void OnHelp();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // F1 anywhere in the sheet is its help button.
  BOOL PreTranslateMessage(ui::MSG* msg) override;
  const std::vector<std::unique_ptr<ui::CMFCPropertyPage>>& Pages() const { return owned_; }

 private:
  std::vector<std::unique_ptr<ui::CMFCPropertyPage>> owned_;
};

// The grid's colours: three sample cells (backgrounds 0, 1, 2 and texts 4, 5, 6); 3 and 7 are kept.
class COptColorDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4013;
  explicit COptColorDlg(ui::CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnPaint(ui::CDC* dc) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  // The colour dialog for entry i.
  void OnChooseColor(int entry);
  int colors[8] = {};
};

// The colours of the visual style in a property grid; which groups are expanded is kept.
class CColorPropertyDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 4032;
  enum : UINT { kPlaceholder = 1007, kGridId = 2, kResetColors = 1014 };
  static constexpr const char* kWorkspaceKey = "Software\\Marvek GmbH\\Dirur\\Workspace";
  explicit CColorPropertyDlg(ui::CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  // Loading reads the expanded state of each top-level property, saving writes it.
  void DoDataExchange(ui::CDataExchange* dx) override;
  void OnCancel() override;
  BOOL OnCmdMsg(UINT id, int code) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // A colour changed in the grid: into its cell, and the style applies it.
  LRESULT OnPropertyChanged(ui::CMFCPropertyGridProperty* property);
  void OnResetColors();
  ui::CMFCPropertyGridCtrl& Grid() { return grid_; }

 private:
  ui::CMFCPropertyGridCtrl grid_;
};

}  // namespace dirur

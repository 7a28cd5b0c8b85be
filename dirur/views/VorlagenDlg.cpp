/*
 * Lets the user choose the template a new project starts from and returns its path.
 * TakeNewProjectTemplate is the entry: it uses up a path waiting in the desktop shell and opens
 * the dialog only if there is none and a main window exists. OnInitDialog lists the templates and
 * ties a path string to each row; a selection copies that string into chosen_, which the caller
 * reads after IDOK. On its first run with several templates the dialog closes itself if it finds a
 * standard entry.
 */
#include "VorlagenDlg.h"

#include "Desktop.h"
#include "MainView.h"
#include "MarvekLib.h"
#include "groundwork/ProjectData.h"
#include "os/FileSystem.h"

#include <utility>

namespace dirur {

using namespace ui;

namespace {
constexpr WORD kListDoubleClick = 2;  // LBN_DBLCLK
}

bool CVorlagenDlg::s_firstRun = true;

CVorlagenDlg::CVorlagenDlg(CWnd* parent) : CDialog(kTemplate, parent) {}
CVorlagenDlg::~CVorlagenDlg() = default;

void CVorlagenDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, static_cast<int>(kList), list_);
}

// Sets chosen_ itself, so the choice holds without an LBN_SELCHANGE arriving. The index must be an
// existing row, since its item data is dereferenced.
void CVorlagenDlg::Select(int index) {
  list_.SetCurSel(index);
  chosen_ = *static_cast<const std::string*>(list_.GetItemDataPtr(index));
}

BOOL CVorlagenDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::string folder = gw::GetUserStandardsBase() + "User-Standards/Templates/";
  folder_ = gw::CPathObject(folder, os::IsDirectory(folder) ? 0 : 1).Provide();
  std::string standard = gw::FindUserStandardsFile(folder_ + "Standard" + GetDesktopShell().projectExtension,
                                                   gw::GetDataFolderPath());
  int count = 0;
  int defaultEntry = -1;
  for (const CTemplateEntry& entry :
       ListTemplates(folder_, GetDesktopShell().projectExtension, {"standard", "unbenannt"})) {
    reading_ = entry.path;
    int index = list_.AddString(entry.text);
    // The strings live on the heap because the list keeps their addresses, which must survive
    // paths_ growing.
    paths_.push_back(std::make_unique<std::string>(entry.path));
    list_.SetItemDataPtr(index, paths_.back().get());
    if (defaultEntry < 0 && !standard.empty() && os::EqualNoCase(entry.path, standard)) defaultEntry = index;
    ++count;
  }
  if (count > 1) {
    if (!s_firstRun) {
      Select(defaultEntry >= 0 ? defaultEntry : 0);
      return TRUE;
    }
    s_firstRun = false;
    int use = defaultEntry;
    for (int i = 0; use < 0 && i < list_.GetCount(); ++i)
      if (os::EqualNoCase(list_.GetText(i), "standard")) use = i;
    if (use < 0) return TRUE;
    Select(use);
    EndDialog(IDOK);
    return TRUE;
  }
  EndDialog(IDOK);
  return TRUE;
}

LRESULT CVorlagenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kList) {
    if (HIWORD(wParam) == LBN_SELCHANGE) {
      int index = list_.GetCurSel();
      if (index >= 0) chosen_ = *static_cast<const std::string*>(list_.GetItemDataPtr(index));
      return 0;
    }
    if (HIWORD(wParam) == kListDoubleClick) {
      EndDialog(IDOK);
      return 0;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

std::string TakeNewProjectTemplate() {
  CDesktopShell& shell = GetDesktopShell();
  // The exchange empties the pending path, so it serves one project only.
  std::string path = std::exchange(shell.pendingTemplatePath, std::string());
  if (path.empty() && shell.mainWindow) {
    CLangResourceScope scope;
    CVorlagenDlg dialog(shell.mainWindow);
    if (dialog.DoModal() == IDOK) path = dialog.ChosenPath();
  }
  return path;
}

}  // namespace dirur

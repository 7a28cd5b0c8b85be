#include "App.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "MainView.h"
#include "ModuleTabWnd.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/ProjectFile.h"
#include "os/FileSystem.h"
#include "os/Registry.h"

#include <algorithm>
#include <string>

namespace dirur {

namespace {

constexpr const char* kRecentSection = "Recent File List";

void RecentShowView(const char* viewClass) {
  if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass(viewClass);
}

// A stored entry is taken only when it can name a project file: an absolute path without control
// characters and of sane length, outside the recovery folder. Anything else is dropped on loading.
// Recovery copies are no projects of the user's.
bool IsUsableRecentEntry(const std::string& path) {
  if (path.empty() || path.size() > 4096 || path[0] != '/') return false;
  return std::none_of(path.begin(), path.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20; }) &&
         !gw::IsRecoveryCopyPath(path);
}

}  // namespace

void AddRecentFile(std::vector<std::string>& list, const std::string& path) {
  if (!IsUsableRecentEntry(path)) return;
  std::erase(list, path);
  list.insert(list.begin(), path);
  if (list.size() > kMaxRecentFiles) list.resize(kMaxRecentFiles);
}

void CMarvekZYApp::LoadRecentFileList() {
  std::vector<std::string>& list = GetDesktopShell().recentFiles;
  list.clear();
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) {
    const std::string path = GetProfileString(kRecentSection, "File" + std::to_string(i), "");
    if (IsUsableRecentEntry(path) && std::find(list.begin(), list.end(), path) == list.end())
      list.push_back(path);
  }
}

void CMarvekZYApp::SaveRecentFileList() {
  const std::string key = GetSectionKey(kRecentSection);
  if (key.empty()) return;
  std::vector<std::string> list;
  for (const std::string& path : GetDesktopShell().recentFiles)
    if (IsUsableRecentEntry(path) && list.size() < kMaxRecentFiles) list.push_back(path);
  for (std::size_t i = 1; i <= kMaxRecentFiles; ++i) {
    const std::string entry = "File" + std::to_string(i);
    if (i <= list.size())
      WriteProfileString(kRecentSection, entry, list[i - 1]);
    else
      os::RegDeleteValue(os::HKEY_CURRENT_USER, key, entry);
  }
}

void CMarvekZYApp::OnFileNew() {
  if (!document_ || !document_->SaveModified()) return;
  std::string untitled;
  if (template_) template_->GetDocString(untitled, CZySingleDocTemplate::docName);
  // A failed legacy import makes no new document: the project stays as it was.
  if (!document_->OnNewDocument(untitled)) return;
  RecentShowView("CMainView");
}

bool CMarvekZYApp::OpenRecentFile(unsigned index) {
  std::vector<std::string>& list = GetDesktopShell().recentFiles;
  if (index >= list.size() || list[index].empty()) return false;
  const std::string path = list[index];
  if (OpenDocumentFile(path)) return true;
  // An entry that cannot be opened leaves the list (the open reported why).
  if (!os::IsRegularFile(path)) std::erase(list, path);
  if (CMainView* view = CMainView::s_mainView; view && view->m_hWnd && view->IsWindowVisible())
    view->OnShowWindow(true);
  return false;
}

}  // namespace dirur

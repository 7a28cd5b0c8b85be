/*
 * Asks for a project file name, loads the chosen file into the application's one document and
 * offers a reload when it changes on disk. The dialog functions only deliver a path;
 * OpenDocumentFile does the loading, and sends two kinds of list file through OnNewDocument
 * instead. A successful load starts a watch on the project's folder and stores the file's status.
 * OnIdle polls that watch, compares the file with the stored status and goes back through
 * OpenDocumentFile if the user agrees.
 */
#include "App.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "ProjectDoc.h"
#include "Shell.h"
#include "WorkBenchBar.h"
#include "groundwork/ProjectFile.h"
#include "os/AsciiCase.h"
#include "os/Clock.h"
#include "os/FileLock.h"
#include "os/FileSystem.h"
#include "os/FolderWatch.h"
#include "os/MessageBox.h"
#include "ui/App.h"
#include "ui/FileDialog.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>

namespace dirur {

namespace {

// The size test keeps the subtraction from wrapping. For "A.PRO" and ".pro" the cut starts at 5 -
// 4 = 1 and both sides become ".PRO".
bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         os::AsciiUpper(text.substr(text.size() - end.size())) == os::AsciiUpper(end);
}

void ShowView(const char* viewClass) {
  if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass(viewClass);
}

uint64_t& LastIdleTick() {
  static uint64_t tick = 0;
  return tick;
}

}  // namespace

namespace {
// path goes in as the suggested name and comes out as the choice; a cancelled dialog leaves it as
// it was.
bool PromptProjectFile(std::string& path, const std::string& title, bool keepFolder, bool open,
                       unsigned extraFlags) {
  CLangResourceScope scope;
  std::setlocale(LC_NUMERIC, "C");
  std::string filterName = "Marvek Werkraum Projekt  (*.pro)", ext = ".pro";
  if (CMarvekZYApp* app = GetApp(); app && app->Template()) {
    app->Template()->GetDocString(filterName, CZySingleDocTemplate::filterName);
    app->Template()->GetDocString(ext, CZySingleDocTemplate::filterExt);
  }
  const std::string filter = filterName + "|*" + ext + "|" + Tr("Alle Dateien (*.*)") + "|*.*||";
  // "/a/b.pro" is suggested as "b.pro" unless keepFolder is set; a name without a separator is
  // taken whole.
  std::string name =
      keepFolder
          ? path
          : path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  ui::CFileDialog dialog(open ? TRUE : FALSE, ext, name,
                         ui::OFN_HIDEREADONLY | ui::OFN_OVERWRITEPROMPT | extraFlags, filter,
                         GetDesktopShell().mainWindow);
  dialog.m_title = title;
  dialog.m_filterIndex = 1;
  if (dialog.DoModal() != ui::IDOK) return false;
  path = dialog.GetPathName();
  return !path.empty();
}
}  // namespace

bool PromptProjectFileName(std::string& path, unsigned titleId, bool open, unsigned extraFlags) {
  return PromptProjectFile(path, ui::AfxLoadFrameworkString(titleId), false, open, extraFlags);
}

bool PromptProjectFileNameIn(std::string& path, const std::string& title, bool open, unsigned extraFlags) {
  return PromptProjectFile(path, title, true, open, extraFlags);
}

// The current element is noted before CNoView is shown; after a cancelled dialog it decides
// whether the main view comes back.
void CMarvekZYApp::OnFileOpen() {
  gw::CElement* current = GetShell().currentElement;
  ShowView("CNoView");
  std::string path;
  if (PromptProjectFileName(path, 61440, true, ui::OFN_FILEMUSTEXIST)) {
    OpenDocumentFile(path);
    ShowView("CMainView");
  } else if (current) {
    if (gw::CElement* selected = GetWorkBench().GetSelectedElement())
      GetWorkBench().SelectElement(selected, 0);
    ShowView("CMainView");
  }
}

void CMarvekZYApp::DropProjectWatch() {
  watch_.reset();
}

// Returns the document only after a successful load. Null covers a refused or failed open and also
// both list imports, so null alone does not tell an error.
CMarvekZYDoc* CMarvekZYApp::OpenDocumentFile(const std::string& file) {
  const std::string upper = os::AsciiUpper(file);
  const auto lastSlash = [](const std::string& text) { return text.find_last_of("/\\"); };
  if (upper.find("PROJEKTE.TAB") != std::string::npos) {
    GetWorkBench().ShowModuleOverview();
    const std::size_t slash = lastSlash(upper);
    importListFolder = slash == std::string::npos ? std::string() : upper.substr(0, slash);
    // Set just for the OnNewDocument call and cleared after it, so that a later new document
    // starts without an import.
    PendingListImport() = importListFolder;
    if (document_) document_->OnNewDocument();
    PendingListImport().reset();
    return nullptr;
  }
  if (upper.find("PROJ.VRZ") != std::string::npos) {
    GetWorkBench().ShowModuleOverview();
    std::size_t at = upper.find("\\ALLG");
    if (at == std::string::npos) at = upper.find("/ALLG");
    importProjectFolder = at == std::string::npos ? std::string() : upper.substr(0, at);
    PendingFolderImport() = importProjectFolder;
    if (document_) document_->OnNewDocument();
    PendingFolderImport().reset();
    return nullptr;
  }
  std::string extension = GetDesktopShell().projectExtension;
  // An empty extension would match any file name in EndsWithNoCase.
  if (extension.empty()) extension = ".pro";
  if (!EndsWithNoCase(file, extension) || !document_) return nullptr;
  GetWorkBench().ShowModuleOverview();
  const std::string path = os::ResolvePath(file);
  const std::string lock = CMarvekZYDoc::LockFileName(path);
  // The program's own lock (a reload of the open project) is no other user's, and one that a process
  // of this machine left when it ended is taken over.
  if (os::FileExists(lock) && !document_->HoldsLockFile(lock) && !os::FileLock::Abandoned(lock)) {
    char text[4096];
    std::snprintf(
        text, sizeof text,
        Tr("Die Datei %s wird z.Z. durch: %s bearbeitet.\nSoll sie trotzdem geöfnet werden?").c_str(),
        path.c_str(), CMarvekZYDoc::ReadLockText(lock).c_str());
    // Asked before SaveModified, so a No leaves the lock file and the open project untouched.
    if (os::AfxMessageBox(text, os::MB_YESNO | os::MB_ICONQUESTION) != os::IDYES) return nullptr;
    ::unlink(os::ResolvePath(lock).c_str());
  }
  // The project being replaced is asked about first, as closing would.
  if (!document_->SaveModified()) return nullptr;
  CMarvekZYDoc* result = nullptr;
  if (document_->OnOpenDocument(path)) {
    document_->SetPathName(path, true);
    result = document_.get();
  }
  if (result) {
    // Replaced only after a successful load: a failed one keeps the earlier watch and stored
    // status.
    watch_ = std::make_unique<os::FolderWatch>();
    const std::size_t slash = lastSlash(path);
    if (!watch_->Watch(slash == std::string::npos ? std::string(".") : path.substr(0, slash))) watch_.reset();
    gw::StoreProjectFileStatus(path);
  } else if (document_->ReplacedOnOpen()) {
    document_->MakeEmpty();
  }
  gw::ProjectOpened(1);
  ShowView("CMainView");
  return result;
}

BOOL CMarvekZYApp::OnIdle(long) {
  // The tool-bar buttons follow their commands' update rules, as menus do when they open;
  // every idle turn, so what the window shows never lags behind a finished command.
  if (CMainFrame* frame = MainFrame(); frame && frame->ToolBar()) {
    frame->UpdateModuleCommands();
    frame->ToolBar()->UpdateButtons();
  }
  const uint64_t now = os::GetTickCount64();
  // At most one check in 333 ms: after one at tick 1000, a turn at 1200 returns here and one at
  // 1333 goes on. Tick 0 means no check yet, so the first turn passes.
  if (LastIdleTick() != 0 && now - LastIdleTick() < 333) return FALSE;
  LastIdleTick() = now;
  if (!watch_ || !watch_->Fired()) return FALSE;
  const std::string path = gw::GetProjectPath();
  const bool minimised = m_pMainWnd && m_pMainWnd->m_hWnd &&
                         (ui::GetWindowLong(m_pMainWnd->m_hWnd, ui::GWL_STYLE) & ui::WS_MINIMIZE) != 0;
  // Left pending until there is a project and a window to ask in.
  if (path.empty() || minimised) return FALSE;
  os::FileStatus now_status, stored;
  const bool known = gw::GetStoredProjectFileStatus(stored);
  // The watch covers the whole folder, so the modification time decides whether the project file
  // itself changed. No stored status counts as changed; a file whose status cannot be read raises
  // no question.
  if (os::GetFileStatus(path, now_status) && (!known || now_status.modifiedNs != stored.modifiedNs)) {
    // Stored before the question, so a No is not asked again for the same change.
    gw::StoreProjectFileStatus(path);
    int answer;
    {
      CLangResourceScope scope;
      answer = os::AfxMessageBox(Tr("Projektdatei wurde verändert. Wollen Sie neu laden?"), os::MB_YESNO);
    }
    if (answer == os::IDYES && document_) {
      document_->SetPathName("", false);
      OpenDocumentFile(path);
    }
  }
  // OpenDocumentFile may have replaced or dropped the watch, hence the second test.
  if (watch_) watch_->Rearm();
  return FALSE;
}

}  // namespace dirur

#include "ProjectDoc.h"

#include "App.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "MainView.h"
#include "ModuleTabWnd.h"
#include "Shell.h"
#include "VorlagenDlg.h"
#include "WorkBenchBar.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/AsciiCase.h"
#include "os/CodePage.h"
#include "os/FileCopy.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"

#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace dirur {

namespace {

std::string DocumentExtension() {
  const std::string& ext = GetDesktopShell().projectExtension;
  return ext.empty() ? std::string(".pro") : ext;
}

// The name of a project cut before the first character that cannot be part of a file name.
std::string CutName(const std::string& name, const char* stops) {
  return name.substr(0, std::min(name.size(), name.find_first_of(stops)));
}

// The temporary files a save of that project leaves when it is killed midway: ".~<name>.XXXXXX" (the
// project being written; a writer at work keeps its own) and "<backup>.~new" (the backup being made,
// removed only with backupToo: by whoever may save the project now).
void RemoveStaleSaveFiles(const std::string& folder, const std::string& name, const std::string& backup,
                          bool backupToo) {
  const std::string prefix = ".~" + name + ".";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string file = entry.path().filename().string();
    const bool temp = file.size() == prefix.size() + 6 && file.compare(0, prefix.size(), prefix) == 0 &&
                      std::all_of(file.begin() + static_cast<std::ptrdiff_t>(prefix.size()), file.end(),
                                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
    const bool backupTemp =
        backupToo && !backup.empty() && file == std::filesystem::path(backup).filename().string() + ".~new";
    if (temp)
      os::RemoveAbandonedTempFile(entry.path().string());
    else if (backupTemp && entry.is_symlink(error) == false && entry.is_regular_file(error))
      ::unlink(entry.path().c_str());
  }
}

bool SameFile(const std::string& path, uint64_t inode, uint64_t device) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && st.st_ino == inode && st.st_dev == device;
}

}  // namespace

bool HasMainWindow() {
  CMarvekZYApp* app = GetApp();
  return app && app->m_pMainWnd && GetDesktopShell().mainWindow == app->m_pMainWnd;
}

std::optional<std::string>& PendingListImport() {
  static std::optional<std::string> folder;
  return folder;
}

std::optional<std::string>& PendingFolderImport() {
  static std::optional<std::string> folder;
  return folder;
}

CMarvekZYDoc::CMarvekZYDoc()
    : storeProject([](std::FILE* stream) { return gw::GetProjekt().Store(stream); }),
      libraryChangesSeen_(gw::GetCentralObject().Project().ChangeCount()) {
  gw::GetProjekt().SetDocument(this);
}

CMarvekZYDoc::~CMarvekZYDoc() {
  ReleaseLock();
  if (gw::GetProjekt().GetDocument() == this) gw::GetProjekt().SetDocument(nullptr);
}

gw::CElement* CMarvekZYDoc::RecoveryElement() const {
  if (!m_recoveryElementId) return nullptr;
  for (auto& e : gw::GetProjekt().Root(gw::CProjekt::kRecovery).children)
    if (e->id == m_recoveryElementId && e->kind == gw::kRecoveryElementType) return e.get();
  return nullptr;
}

void CMarvekZYDoc::SetTitle(const std::string& text) {
  title = text;
  gw::SetProjectName(text);
  if (!HasMainWindow()) return;
  GetDesktopShell().documentTitle = text;
  if (CMarvekZYApp* app = GetApp(); app && app->MainFrame()) app->MainFrame()->OnUpdateFrameTitle();
}

void CMarvekZYDoc::SetPathName(const std::string& newPath, bool addToRecent) {
  if (newPath.empty()) {
    SetModifiedFlag(false);
    path.clear();
    gw::SetProjectPath("");
    return;
  }
  path = os::ResolvePath(newPath);
  std::string name = path.substr(path.find_last_of('/') + 1);
  SetTitle(name);
  gw::SetProjectPath(path);
  GetDesktopShell().documentPath = path;
  if (addToRecent) AddRecentFile(GetDesktopShell().recentFiles, path);
  gw::StoreProjectFileStatus(path);
  GetWorkBench().UpdateProjectCaptions();
}

bool CMarvekZYDoc::IsModified() const {
  return modified_ || gw::GetCentralObject().Project().IsModified();
}

void CMarvekZYDoc::ClearModified() {
  CountLibraryChanges();
  // The project is as its file (or empty): no change is left for a recovery copy.
  m_nChangeCount = 0;
  modified_ = false;
  gw::CProject& project = gw::GetCentralObject().Project();
  project.SetModifiedFlag(false);
  libraryChangesSeen_ = project.ChangeCount();
}

void CMarvekZYDoc::SetModifiedFlag(bool modified) {
  CountLibraryChanges();
  ++m_nChangeCount;
  modified_ = modified;
  gw::CProject& project = gw::GetCentralObject().Project();
  project.SetModifiedFlag(modified);
  libraryChangesSeen_ = project.ChangeCount();
}

void CMarvekZYDoc::CountLibraryChanges() {
  // Forms, views and modules mark the project changed through the library, never through the
  // document: their changes count for the recovery copy as the document's own do.
  const uint64_t now = gw::GetCentralObject().Project().ChangeCount();
  const uint64_t added = now - libraryChangesSeen_;
  libraryChangesSeen_ = now;
  if (added == 0) return;
  const uint64_t room = static_cast<uint64_t>(INT32_MAX - std::max(m_nChangeCount, 0));
  m_nChangeCount = std::max(m_nChangeCount, 0) + static_cast<int32_t>(std::min(added, room));
}

std::string CMarvekZYDoc::LockFileName(const std::string& projectFile) {
  if (projectFile.empty()) return {};
  std::string lock = projectFile;
  lock.back() = '$';
  return lock;
}

std::string CMarvekZYDoc::LockFileBytes(const std::string& user) {
  std::string bytes("\xFF\xFE", 2);
  for (char16_t unit : os::Utf8ToUtf16(user)) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  bytes.append(2, '\0');
  return bytes;
}

std::string CMarvekZYDoc::ReadLockText(const std::string& lockFile) {
  std::string bytes;
  // An unreadable lock file names nobody.
  if (!os::ReadFile(lockFile, bytes)) return {};
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
      if (unit == 0) break;
      text += unit;
    }
    return os::Utf16ToUtf8(text);
  }
  bytes = bytes.substr(0, bytes.find('\0'));
  return os::ToUtf8(bytes, os::kAnsiCodePage);
}

std::string CMarvekZYDoc::UserName() {
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  char name[512] = {};
  if (::getlogin_r(name, sizeof name) == 0 && *name) return name;
  return gw::GetLibraryUserName();
}

std::string CMarvekZYDoc::BackupName(const std::string& projectFile) {
  const std::string ext = os::AsciiLower(DocumentExtension());
  const std::size_t at = os::AsciiLower(projectFile).rfind(ext);
  if (at == std::string::npos) return {};
  return projectFile.substr(0, at + 1) + "bak";
}

bool CMarvekZYDoc::WriteLock(const std::string& projectFile) {
  const std::string lockPath = LockFileName(projectFile);
  if (m_bLockHeld && m_strLockFile == lockPath) return lock_.Write(LockFileBytes(UserName()));
  os::FileLock lock;
  if (lock.TryLock(lockPath, true) != os::FileLock::kTaken || !lock.Write(LockFileBytes(UserName())))
    return false;
  struct stat st {};
  if (::stat(lock.Path().c_str(), &st) != 0) return false;
  ReleaseLock();
  lock_ = std::move(lock);
  lockInode_ = st.st_ino;
  lockDevice_ = st.st_dev;
  m_strLockFile = lockPath;
  m_bLockHeld = true;
  return true;
}

void CMarvekZYDoc::ReleaseLock() {
  if (m_bLockHeld && lock_.Held()) {
    // A lock file taken over by someone else since stays.
    lock_.Release(SameFile(lock_.Path(), lockInode_, lockDevice_));
  }
  m_strLockFile.clear();
  m_bLockHeld = false;
}

void CMarvekZYDoc::ReportLoadFailure(const std::string& file, const std::string& detail) {
  std::string text = detail.empty() ? ui::AfxLoadFrameworkString(61697) : detail;
  if (!file.empty()) text = file + "\n" + text;
  os::AfxMessageBox(text, os::MB_OK | os::MB_ICONEXCLAMATION);
}

void CMarvekZYDoc::DeleteContents() {
  // A saved project's copies are needless; the changes of one that was not saved survive as a copy.
  if (IsModified())
    StoreRecoveryCopy();
  else
    RemoveRecoveryCopies();
  gw::BeginProjectUpdate();
  gw::GetProjekt().Empty();
  // What the modules keep beside the project's elements (a network's scheme settings and
  // consumption units) belongs to the project that goes: the next one must not inherit it.
  for (gw::CZyExtensionModule* module : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
    module->ResetDocumentData();
  gw::SetProjectOpen(false, false);
  // The recovery copies outlive the project they were made of.
  if (HasMainWindow()) {
    CWorkBenchBar& bench = GetWorkBench();
    ++bench.m_nBusy;
    gw::ClearCheckLog();
    if (CMarvekZYApp* app = GetApp()) app->DropProjectWatch();
    ClearModified();
    bench.ResetModules();
    --bench.m_nBusy;
    GetShell().currentElement = nullptr;
    bench.RefreshAllTrees();
  }
  gw::EndProjectUpdate();
}

bool CMarvekZYDoc::OnNewDocument(const std::string& untitled) {
  gw::GetProjekt().SetDocument(this);
  if (HasMainWindow()) {
    GetWorkBench().ResetModules();
    GetWorkBench().ShowModuleOverview();
  }
  // A legacy import that fails makes no new document: the open project stays as it is.
  const std::optional<std::string> listFolder = std::exchange(PendingListImport(), std::nullopt);
  const std::optional<std::string> singleFolder = std::exchange(PendingFolderImport(), std::nullopt);
  if (listFolder && !gw::ImportProjectList(*listFolder)) return false;
  if (!listFolder && singleFolder && !gw::ImportProjectFolder(*singleFolder)) return false;
  DeleteContents();
  ReleaseLock();
  ClearModified();
  path.clear();
  gw::SetProjectPath("");
  gw::SetProjectOpen(true, true);
  // The user was asked about the project being replaced.
  if (CMarvekZYApp* app = GetApp()) app->ClearRecoveryMark();
  if (!untitled.empty()) SetTitle(untitled);
  if (listFolder || singleFolder) {
    SetTitle(CutName(gw::GetProjectName(), "#%;/\\\r\n"));
  } else {
    // Without a main window only a template chosen beforehand counts: no dialog.
    if (GetDesktopShell().pendingTemplatePath.empty() && !HasMainWindow()) return true;
    const std::string templatePath = TakeNewProjectTemplate();
    if (!templatePath.empty()) LoadTemplateFile(templatePath);
  }
  ReleaseLock();
  GetWorkBench().UpdateProjectCaptions();
  return true;
}

bool CMarvekZYDoc::LoadTemplateFile(const std::string& templatePath) {
  std::FILE* file = os::OpenFile(templatePath, "rb");
  if (!file) {
    char text[2048];
    std::snprintf(text, sizeof text,
                  Tr("Datei <%s> konnte nicht geöffnet werden!\nIst möglicherweise schreibgeschützt oder "
                     "beschädigt.")
                      .c_str(),
                  templatePath.c_str());
    os::AfxMessageBox(text, os::MB_OK);
    return false;
  }
  const bool ok = gw::LoadProjectTemplate(file);
  std::fclose(file);
  // A damaged template leaves the new project empty; a sound one is a project the modules take up.
  if (!ok) gw::GetProjekt().Empty();
  if (ok)
    for (gw::CZyExtensionModule* module : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
      module->OnProjectLoaded();
  ClearModified();
  return ok;
}

bool CMarvekZYDoc::OnOpenDocument(const std::string& file) {
  replaced_ = false;
  if (file.empty()) return false;
  std::FILE* stream = os::OpenFile(file, "rb");
  if (!stream) {
    ReportLoadFailure(file, {});
    return false;
  }
  // Nobody writes the file while it is read. It is read and checked whole before the open project
  // goes: a damaged file leaves that as it is.
  ::flock(::fileno(stream), LOCK_SH);
  const bool read = gw::GetProjekt().Prepare(stream);
  std::fclose(stream);
  if (!read) {
    const gw::CProjekt::LoadError& error = gw::GetProjekt().GetLoadError();
    std::string text = os::ResolvePath(file) + "\n" + Tr("Ladefehler");
    if (error.line > 0) text += " " + Tr("in Zeile") + " " + std::to_string(error.line);
    if (!error.field.empty()) text += ", \"" + error.field + "\"";
    if (!error.reason.empty()) text += ": " + error.reason;
    text += "\n" + Tr("Die Datei wurde nicht geöffnet.");
    os::AfxMessageBox(text, os::MB_OK | os::MB_ICONEXCLAMATION);
    return false;
  }
  replaced_ = true;
  DeleteContents();
  if (CMarvekZYApp* app = GetApp()) app->ClearRecoveryMark();
  // The project being replaced gives up its lock.
  ReleaseLock();
  modified_ = true;
  gw::GetProjekt().SetDocument(this);
  gw::SetProjectLoadingOrClosing(true);
  gw::GetProjekt().TakePrepared();
  gw::SetProjectLoadingOrClosing(false);
  readOnly_ = false;
  if (!WriteLock(os::ResolvePath(file))) {
    const std::string resolved = os::ResolvePath(file);
    const std::string folder = resolved.substr(0, resolved.find_last_of('/') + 1);
    if (!folder.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0) {
      // Nothing can be written beside the project: it is open, but only for reading.
      const int reason = errno;
      readOnly_ = true;
      char text[4096];
      std::snprintf(text, sizeof text,
                    Tr("In den Ordner\n%s\nkann nicht geschrieben werden (%s). Das Projekt\n%s\nwurde "
                       "schreibgeschützt geöffnet; Änderungen können nur unter einem anderen Namen "
                       "gespeichert werden.")
                        .c_str(),
                    folder.c_str(), std::strerror(reason), resolved.c_str());
      os::AfxMessageBox(text, os::MB_OK | os::MB_ICONINFORMATION);
    } else {
      ReportLoadFailure(LockFileName(resolved), {});
    }
  }
  // The modules take up what they keep in the project (their scheme, its settings).
  for (gw::CZyExtensionModule* module : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
    module->OnProjectLoaded();
  ClearModified();
  gw::SetProjectOpen(true, true);
  return true;
}

bool CMarvekZYDoc::OnSaveDocument(const std::string& file) {
  const std::string target = os::ResolvePath(file);
  std::size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string("./") : target.substr(0, slash + 1);
  // The project goes into a temporary file beside the target first; the new file keeps the old
  // one's permissions.
  os::AtomicFileWriter writer(
      target, folder + ".~" + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX");
  bool ok = false;
  int error = writer.Descriptor() >= 0 ? 0 : writer.Error();
  // The project's own recovery copies are not saved into it: once saved they are needless.
  auto& recoveryList = gw::GetProjekt().Root(gw::CProjekt::kRecovery).children;
  std::unique_ptr<gw::CElement> ownCopies;
  if (gw::CElement* element = RecoveryElement()) {
    auto at = std::find_if(recoveryList.begin(), recoveryList.end(),
                           [&](const auto& e) { return e.get() == element; });
    ownCopies = std::move(*at);
    recoveryList.erase(at);
  }
  if (writer.Descriptor() >= 0) {
    const int fd = ::dup(writer.Descriptor());
    if (std::FILE* stream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr) {
      errno = 0;
      ok = storeProject && storeProject(stream);
      if (!ok) error = errno;
      ok = std::fclose(stream) == 0 && ok;
      if (!ok && !error) error = errno;
    } else {
      error = errno;
      if (fd >= 0) ::close(fd);
    }
  }
  // The old file (not empty) becomes the backup: first under a temporary name, so a failure leaves
  // the old backup as it was.
  ok = ok && writer.Commit([&] {
    const std::string backup = BackupName(target);
    os::FileStatus status;
    if (backup.empty() || !os::GetFileStatus(target, status) || status.size == 0) return true;
    const std::string backupTemp = backup + ".~new";
    ::unlink(backupTemp.c_str());
    if ((::link(target.c_str(), backupTemp.c_str()) == 0 || os::CopyFile(target, backupTemp)) &&
        std::rename(backupTemp.c_str(), backup.c_str()) == 0)
      return true;
    ::unlink(backupTemp.c_str());
    return false;
  });
  if (!ok && !error) error = writer.Error();
  if (ownCopies) recoveryList.push_back(std::move(ownCopies));
  if (ok) RemoveRecoveryCopies();
  if (ok && !WriteLock(target)) {
    ok = false;
    error = errno;
  }
  // Holding the project's lock, nobody else is saving it: what an earlier save left is stale.
  if (ok)
    RemoveStaleSaveFiles(folder, target.substr(slash == std::string::npos ? 0 : slash + 1),
                         BackupName(target), true);
  if (!ok)
    ReportSaveFailure(target, error);
  else
    ClearModified();
  // The saved file holds what the newest recovery copy held.
  if (ok)
    if (CMarvekZYApp* app = GetApp()) app->ClearRecoveryMark();
  gw::StoreProjectFileStatus(target);
  return ok;
}

bool CMarvekZYDoc::DoSave(const std::string* file, bool replace) {
  // A project opened read-only is saved under a name the user gives.
  std::string name = file ? *file : readOnly_ ? std::string() : path;
  if (name.empty()) {
    if (replace && readOnly_) {
      name = path;
    } else if (replace && path.empty()) {
      name = CutName(title, " #%;/\\");
      if (!name.empty()) name += DocumentExtension();
    }
    std::string chosen = name;
    if (!PromptProjectFileName(chosen, replace ? 61441 : 61444, false)) return false;
    name = chosen;
  }
  if (!OnSaveDocument(name)) return false;
  if (replace) {
    SetPathName(name, true);
    readOnly_ = false;
  }
  return true;
}

bool CMarvekZYDoc::DoFileSave() {
  return DoSave(path.empty() || readOnly_ ? nullptr : &path, true);
}

void CMarvekZYDoc::ReportSaveFailure(const std::string& file, int error) {
  // The reason as the system gives it; a file that would lose its owner says so.
  struct stat st {};
  std::string reason = error ? std::strerror(error) : std::string();
  if (error == EPERM && ::stat(file.c_str(), &st) == 0 && st.st_uid != ::geteuid())
    reason = Tr("Die Datei gehört einem anderen Benutzer und bliebe nicht dessen Datei.");
  std::string text = ui::AfxLoadFrameworkString(61698) + "\n\n" + file;
  if (!reason.empty()) text += "\n" + reason;
  text += "\n\n" + Tr("Die Datei ist unverändert.");
  os::AfxMessageBox(text, os::MB_OK | os::MB_ICONEXCLAMATION);
}

bool CMarvekZYDoc::SaveModified() {
  if (!IsModified()) return true;
  std::string name = !path.empty() ? path : !title.empty() ? title : Tr("Unbenannt");
  std::string prompt = ui::AfxLoadFrameworkString(61699);
  if (std::size_t at = prompt.find("%1"); at != std::string::npos) prompt.replace(at, 2, name);
  const int answer = os::AfxMessageBox(prompt, os::MB_YESNOCANCEL | os::MB_ICONEXCLAMATION);
  if (answer == os::IDCANCEL) return false;
  if (answer == os::IDYES) return DoFileSave();
  return true;
}

bool CMarvekZYDoc::StoreRecoveryCopy() {
  CountLibraryChanges();
  if (path.empty() || m_nChangeCount == 0) return false;
  gw::CElement* element = RecoveryElement();
  if (!element) {
    element = gw::CreateRecoveryElement(path);
    if (!element) return false;
    m_recoveryElementId = element->id;
    gw::NumberRecoveryEntries(*element);
  }
  if (!gw::StoreRecoveryCopyOf(*element)) return false;
  m_nChangeCount = 0;
  return true;
}

std::string CMarvekZYDoc::LastRecoveryCopy() const {
  const gw::CElement* element = RecoveryElement();
  return element && !element->children.empty() ? element->children.back()->remark : std::string();
}

void CMarvekZYDoc::RemoveLeftoverSaveFiles(const std::string& projectFile) {
  const std::string target = os::ResolvePath(projectFile);
  const std::size_t slash = target.find_last_of('/');
  if (target.empty() || slash == std::string::npos || !os::IsDirectory(target.substr(0, slash + 1))) return;
  // The backup being made is left alone while someone holds the project.
  const std::string lock = LockFileName(target);
  const bool free = !os::FileExists(lock) || os::FileLock::Abandoned(lock);
  RemoveStaleSaveFiles(target.substr(0, slash + 1), target.substr(slash + 1), BackupName(target), free);
}

void CMarvekZYDoc::MakeEmpty() {
  DeleteContents();
  ReleaseLock();
  ClearModified();
  path.clear();
  gw::SetProjectPath("");
  std::string untitled = Tr("unbenannt");
  if (CMarvekZYApp* app = GetApp(); app && app->Template())
    app->Template()->GetDocString(untitled, CZySingleDocTemplate::docName);
  SetTitle(untitled);
  GetWorkBench().UpdateProjectCaptions();
}

void CMarvekZYDoc::OnCloseDocument() {
  ReleaseLock();
  gw::SetProjectOpen(false, false);
}

bool CMarvekZYDoc::OnCmdMsg(unsigned id) {
  if (id != 57603 && id != 57604 && id != 32844) return false;
  CShell& shell = GetShell();
  // The shown form's data first; without a form or with refused data nothing is saved.
  if (!shell.moduleTabWindow || !shell.moduleTabWindow->GetActiveView()) return true;
  if (shell.takeFormData && !shell.takeFormData()) return true;
  if (std::string folder = gw::GetProjectFolder(); !folder.empty()) (void)::chdir(folder.c_str());
  if (id == 57603)
    DoFileSave();
  else if (id == 57604)
    DoSave(nullptr, true);
  else
    SaveAsTemplate();
  return true;
}

bool CMarvekZYDoc::SaveAsTemplate() {
  // Where the template lists look; a folder that cannot be written is said before anything is asked.
  const std::string folder = TemplatesFolder(1);
  if (!os::IsDirectory(folder) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
    char text[4096];
    std::snprintf(text, sizeof text,
                  Tr("In den Vorlagenordner\n%s\nkann nicht geschrieben werden. Es wurde keine Vorlage "
                     "gespeichert.")
                      .c_str(),
                  folder.c_str());
    os::AfxMessageBox(text, os::MB_OK | os::MB_ICONEXCLAMATION);
    return false;
  }
  std::string name = CutName(title, " #%;/\\");
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  std::string chosen = folder + (name.empty() ? Tr("Vorlage") : name) + DocumentExtension();
  if (!PromptProjectFileNameIn(chosen, Tr("Als Vorlage speichern"), false)) return false;
  // The template holds the project without its recovery copies; the project itself stays as it is,
  // bound to its own file, changed or not.
  auto& copies = gw::GetProjekt().Root(gw::CProjekt::kRecovery).children;
  std::vector<std::unique_ptr<gw::CElement>> kept = std::move(copies);
  copies.clear();
  std::string text;
  const bool stored = gw::GetProjekt().StoreToText(text);
  copies = std::move(kept);
  if (!stored || !os::WriteFileAtomic(chosen, text)) {
    char message[4096];
    std::snprintf(
        message, sizeof message,
        Tr("Die Vorlage\n%s\nkonnte nicht gespeichert werden. Das Projekt ist unverändert.").c_str(),
        chosen.c_str());
    os::AfxMessageBox(message, os::MB_OK | os::MB_ICONEXCLAMATION);
    return false;
  }
  if (CMainView* view = CMainView::s_mainView; view && view->m_hWnd) view->FillTemplates();
  return true;
}

}  // namespace dirur

#pragma once

#include "groundwork/Project.h"
#include "groundwork/ViewDocument.h"
#include "os/FileLock.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace dirur {

// The project document: binds the project library's project to a ".pro" file, keeps the lock file
// beside it, a backup of the previous file and the recovery copies.
class CMarvekZYDoc : public gw::CDocument {
 public:
  CMarvekZYDoc();
  ~CMarvekZYDoc();

  bool m_bLockHeld = false;
  std::string m_strLockFile;
  int32_t m_nChangeCount = 0;
  // The recovery element, kept by id: the project may be emptied under it.
  int m_recoveryElementId = 0;
  gw::CElement* RecoveryElement() const;

  std::string title;
  std::string path;

  // The project library's store (the document sets it; tests put a failing one in).
  std::function<bool(std::FILE*)> storeProject;

  const std::string& GetPathName() const { return path; }
  const std::string& GetTitle() const { return title; }
  void SetTitle(const std::string& text);
  void SetPathName(const std::string& newPath, bool addToRecent = true);
  // Changed by the document or by a view or module through the project library.
  bool IsModified() const;
  void SetModifiedFlag(bool modified = true);

  void DeleteContents();
  // A new project: from a pending import folder, a pending template, the template dialog, or empty.
  bool OnNewDocument(const std::string& untitled = {});
  bool OnOpenDocument(const std::string& file);
  bool OnSaveDocument(const std::string& file);
  // With a path that path; without, the document's, asking for one when there is none.
  bool DoSave(const std::string* file, bool replace = true);
  bool DoFileSave();
  bool SaveModified();
  // Stores a recovery copy when the project has a path and counted changes.
  bool StoreRecoveryCopy();
  // The file of the newest recovery copy of this project ("" when none).
  std::string LastRecoveryCopy() const;
  // Lists a copy of an earlier run as this project's newest recovery copy.
  bool AdoptRecoveryCopy(const std::string& copy, const std::string& projectPath);
  // Takes the project from a recovery copy: the document keeps (or takes) the project's path and is
  // changed, so saving writes the project file. False when the copy cannot be read or is damaged;
  // the project is then as it was.
  bool RestoreRecoveryCopy(const std::string& copy, const std::string& projectPath);
  // Removes this project's recovery copies (files inside the recovery folder only) and its element.
  void RemoveRecoveryCopies();
  // A new empty project without template (after a failed open).
  void MakeEmpty();
  // Whether the last OnOpenDocument gave up the project it had.
  bool ReplacedOnOpen() const { return replaced_; }
  // Opened from a folder that cannot be written: saving asks for another name.
  bool IsReadOnly() const { return readOnly_; }
  // Ends the document: the lock file goes.
  void OnCloseDocument();

  // The document commands 57603 (save), 57604 (save as) and 32844.
  bool OnCmdMsg(unsigned id);
  // Opens the template and loads it; false (with the message) when it cannot be read.
  bool LoadTemplateFile(const std::string& templatePath);
  // 32844: the project as a template in the templates folder under a name the user gives; the
  // document stays bound to its own file. False (with a message where something failed) when none
  // was written.
  bool SaveAsTemplate();

  // Whether this document wrote that lock file and holds it.
  bool HoldsLockFile(const std::string& lockFile) const { return m_bLockHeld && m_strLockFile == lockFile; }
  // The lock file of a project file: its last character replaced by "$".
  static std::string LockFileName(const std::string& projectFile);
  // The lock file's bytes for a user: FF FE, the name in UTF-16LE, 00 00.
  static std::string LockFileBytes(const std::string& user);
  // The text of a lock file: UTF-16LE after FF FE, else 8-bit text in the system code page.
  static std::string ReadLockText(const std::string& lockFile);
  // The user working on a project: the login name, else the library's.
  static std::string UserName();
  // The backup name ("" when the path has no document extension).
  static std::string BackupName(const std::string& projectFile);
  // Removes what killed saves of that project left beside it, except a writer's still at work.
  static void RemoveLeftoverSaveFiles(const std::string& projectFile);

 private:
  bool WriteLock(const std::string& projectFile);
  void ReleaseLock();
  void ReportLoadFailure(const std::string& file, const std::string& detail);
  // The save-failure message with the file and the system's reason (errno, 0 for none).
  void ReportSaveFailure(const std::string& file, int error);
  // Unchanged, for the document and the project library alike.
  void ClearModified();
  // Takes the changes made through the project library since the last look into m_nChangeCount.
  void CountLibraryChanges();
  bool modified_ = false;
  uint64_t libraryChangesSeen_ = 0;
  bool replaced_ = false;
  bool readOnly_ = false;
  os::FileLock lock_;
  uint64_t lockInode_ = 0;
  uint64_t lockDevice_ = 0;
};

// Whether the program's main window is up (the first document is made before it).
bool HasMainWindow();

// The folders waiting for the next new project's import (cleared when taken).
std::optional<std::string>& PendingListImport();
std::optional<std::string>& PendingFolderImport();

// The file dialog for projects; true with the chosen path when the user confirmed.
bool PromptProjectFileName(std::string& path, unsigned titleId, bool open, unsigned extraFlags = 0);
// The same under the title given, starting in the proposed path's folder.
bool PromptProjectFileNameIn(std::string& path, const std::string& title, bool open, unsigned extraFlags = 0);

}  // namespace dirur

/*
 * Drives the project document through opening, saving, locking, recovery copies and closing, first
 * alone and then inside a running application, and checks the files, message boxes and project
 * data left behind. The project is global state reached through gw::GetProjekt and
 * gw::GetCentralObject, so set-up empties it, and a helper document writes a small house to disk
 * for the tests to open. Message boxes go to a recording host: a test queues an answer before the
 * step that asks, then reads the recorded text. In the application part, time stands still until a
 * test advances the fixed clock.
 */
#include "AppFixture.h"
#include "Desktop.h"
#include "MainFrame.h"
#include "ProjectDoc.h"
#include "SplashWnd.h"
#include "WorkBenchBar.h"
#include "WorkBenchSetup.h"
#include "gfx/Image.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"
#include "os/Clock.h"
#include "os/FileLock.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "ui/FileDialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace dirur::test {
namespace {

// The result of ReadFile is dropped, so a file that can't be read shows up only through the
// comparison the caller makes with the returned text.
std::string Read(const std::string& path) {
  std::string text;
  os::ReadFile(path, text);
  return text;
}

// Empties the project first, so that the numbers 1 and 2 are free and repeated calls give the same
// two elements. Element 2, "EG", hangs under element 1; the tests look it up with Find(2) to tell
// whether the house is loaded.
void AddHouse() {
  gw::GetProjekt().Empty();
  gw::CProject& building = gw::GetCentralObject().Project();
  building.AddElement(0, 1, 4500, "Haus");
  building.AddElement(1, 2, 4501, "EG");
}

// A document without a main window, projects in a folder of their own.
class ProjectDocTest : public ::testing::Test {
 protected:
  // The environment and the global objects are reset before the document is built, so that it
  // starts on an empty project with nothing left over from the test before.
  void SetUp() override {
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    GetDesktopShell() = CDesktopShell{};
    gw::GetCentralObject().NewProject();
    gw::GetProjekt().Empty();
    GetWorkBench().Reset();
    doc = std::make_unique<CMarvekZYDoc>();
  }
  // The document goes first, while the project and the data folder it was working with are still
  // in place.
  void TearDown() override {
    doc.reset();
    gw::GetProjekt().Empty();
    unsetenv("XDG_DATA_HOME");
  }
  // A saved project file holding the house.
  std::string SavedHouse(const std::string& name) {
    AddHouse();
    const std::string path = dir.File(name);
    CMarvekZYDoc other;
    EXPECT_TRUE(other.OnSaveDocument(path));
    // Closing gives up the lock taken by the save. Otherwise the file would look like a project in
    // use when a test opens it.
    other.OnCloseDocument();
    // The local document dies on return, so the shared project has to point at the fixture's
    // document before that.
    gw::GetProjekt().SetDocument(doc.get());
    return path;
  }
  TempDir dir;
  os::RecordingMessageBoxHost boxes;
  std::unique_ptr<CMarvekZYDoc> doc;
};

TEST_F(ProjectDocTest, LockFileNamesTheUserAndGoesWithTheProject) {
  const std::string path = SavedHouse("Haus.pro");
  // SavedHouse leaves the house in memory; emptied here, element 2 can come only from the opened
  // file.
  gw::GetProjekt().Empty();
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(gw::GetCentralObject().Project().Find(2)->name, "EG");
  const std::string lock = dir.File("Haus.pr$");
  EXPECT_EQ(doc->m_strLockFile, lock);
  EXPECT_EQ(Read(lock), CMarvekZYDoc::LockFileBytes(CMarvekZYDoc::UserName()));
  // The lock holds UTF-16 little-endian text: the mark FF FE, two bytes for each character and a
  // closing zero character. "Jö" gives FF FE, 4A 00, F6 00, 00 00, which is 8 bytes. The length is
  // passed explicitly because the literal contains zero bytes.
  const std::string bytes = CMarvekZYDoc::LockFileBytes("Jö");
  EXPECT_EQ(bytes, std::string("\xFF\xFEJ\0\xF6\0\0\0", 8));
  EXPECT_EQ(CMarvekZYDoc::ReadLockText(lock), CMarvekZYDoc::UserName());
  doc->OnCloseDocument();
  EXPECT_FALSE(os::FileExists(lock));
}

TEST_F(ProjectDocTest, FailedOpenKeepsTheLockAndSaveAsMovesIt) {
  const std::string path = SavedHouse("Haus.pro");
  ASSERT_TRUE(doc->OnOpenDocument(path));
  // OnOpenDocument is called directly here, so the test itself gives the document its path before
  // going on.
  doc->SetPathName(path, false);
  // An open that fails must leave everything of the current project alone: its elements, its lock
  // file, and ReplacedOnOpen reporting false.
  EXPECT_FALSE(doc->OnOpenDocument(dir.File("Fehlt.pro")));
  EXPECT_FALSE(doc->ReplacedOnOpen());
  EXPECT_TRUE(os::FileExists(dir.File("Haus.pr$")));
  EXPECT_NE(gw::GetCentralObject().Project().Find(2), nullptr);
  const std::string copy = dir.File("Kopie.pro");
  // Saving under a new name moves the lock along: Kopie.pr$ exists afterwards and Haus.pr$ is
  // gone, so the old project is free for others.
  ASSERT_TRUE(doc->DoSave(&copy, true));
  EXPECT_EQ(doc->GetPathName(), copy);
  EXPECT_FALSE(os::FileExists(dir.File("Haus.pr$")));
  EXPECT_TRUE(os::FileExists(dir.File("Kopie.pr$")));
  EXPECT_EQ(doc->m_strLockFile, dir.File("Kopie.pr$"));
}

TEST_F(ProjectDocTest, ClosingAModifiedProjectAsksToSave) {
  // Without changes SaveModified agrees at once and shows no box. With changes its result says
  // whether closing may go on: cancel gives false, "no" gives true although nothing is saved.
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(boxes.boxes.empty());
  doc->SetTitle("Villa");
  doc->SetModifiedFlag(true);
  boxes.Answer(os::IDCANCEL);
  EXPECT_FALSE(doc->SaveModified());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Sollen die Änderungen in Villa gespeichert werden?");
  boxes.Answer(os::IDNO);
  EXPECT_TRUE(doc->SaveModified());
}

TEST_F(ProjectDocTest, ClosingTheProgramsFrameAsksTheDocument) {
  // Declared before the frame and therefore destroyed after it.
  CZySingleDocTemplate docTemplate;
  std::unique_ptr<CMainFrame> frame = docTemplate.CreateFrame(doc.get());
  ASSERT_TRUE(frame);
  doc->SetTitle("Villa");
  doc->SetModifiedFlag(true);
  boxes.Answer(os::IDCANCEL);
  frame->SendMessage(ui::WM_CLOSE);  // "Abbrechen": the frame stays
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_TRUE(ui::IsWindow(frame->m_hWnd));
  boxes.Answer(os::IDNO);
  frame->SendMessage(ui::WM_CLOSE);  // "Nein": closed without saving
  EXPECT_EQ(boxes.boxes.size(), 2u);
  // Either a cleared handle or one that no longer names a window counts as closed, so both are
  // accepted.
  EXPECT_FALSE(frame->m_hWnd && ui::IsWindow(frame->m_hWnd));
  // Handles messages still queued from the closing before the frame and the template go out of
  // scope.
  ui::PumpMessages();
}

TEST_F(ProjectDocTest, LockTakenOverByAnotherUserStays) {
  const std::string path = SavedHouse("Haus.pro");
  ASSERT_TRUE(doc->OnOpenDocument(path));
  const std::string lock = dir.File("Haus.pr$");
  // Removing the file first makes the next line create a different file under the same name,
  // instead of writing into the one the document holds.
  std::filesystem::remove(lock);
  std::ofstream(lock, std::ios::binary) << "Anna";
  // Destroying the document would normally take its lock file away. It must notice that the file
  // at that path is no longer its own and leave it.
  doc.reset();
  EXPECT_EQ(Read(lock), "Anna");
}

TEST_F(ProjectDocTest, LockFilesOfAnyBytesReadWithoutCrashing) {
  // With the mark FF FE the content is read as two-byte characters, so the mark alone, or the mark
  // with a single odd byte, gives empty text. Without the mark each byte is one character: FC
  // becomes ü. The literals are split after \xFE because the A that follows would be read as
  // another hexadecimal digit.
  const struct {
    std::string bytes, text;
  } cases[] = {
      {"Bernd\0zz", "Bernd"},
      {std::string("\xFF\xFE", 2), ""},
      {std::string("\xFF\xFE"
                   "A",
                   3),
       ""},
      {std::string("\xFF\xFE"
                   "A\0B\0",
                   6),
       "AB"},
      {"M\xFCller", "Müller"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::ofstream(dir.File("x.pr$"), std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(CMarvekZYDoc::ReadLockText(dir.File("x.pr$")), c.text);
  }
  // A lock file that does not exist reads like an empty one.
  EXPECT_EQ(CMarvekZYDoc::ReadLockText(dir.File("missing.pr$")), "");
}

TEST_F(ProjectDocTest, SavingKeepsTheOldFileAsBackup) {
  // The folder carries the project extension too, so a backup name made by replacing the first
  // ".pro" in the path would end up in the wrong place.
  std::filesystem::create_directories(dir.File("Alt.pro"));
  const std::string path = dir.File("Alt.pro/Haus.pro");
  AddHouse();
  ASSERT_TRUE(doc->OnSaveDocument(path));
  // The first save finds no older file, so there is nothing to back up. The second one must turn
  // exactly the first file's bytes into Haus.bak.
  EXPECT_FALSE(os::FileExists(dir.File("Alt.pro/Haus.bak")));
  const std::string first = Read(path);
  gw::GetCentralObject().Project().AddElement(1, 3, 4501, "OG");
  ASSERT_TRUE(doc->OnSaveDocument(path));
  EXPECT_EQ(Read(dir.File("Alt.pro/Haus.bak")), first);
  EXPECT_NE(Read(path), first);
  EXPECT_TRUE(os::FileExists(dir.File("Alt.pro/Haus.pr$")));
  // Nothing else is left in the folder.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.File("Alt.pro"))) files += e.is_regular_file();
  // The three are Haus.pro, Haus.bak and Haus.pr$. A fourth would be a temporary file that the
  // save had left.
  EXPECT_EQ(files, 3);
  // A file of length 0 and a path without the extension get no backup.
  std::ofstream(dir.File("Leer.pro")) << "";
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Leer.pro")));
  EXPECT_FALSE(os::FileExists(dir.File("Leer.bak")));
  std::ofstream(dir.File("Haus.txt")) << "alt";
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Haus.txt")));
  // An empty name stands for "no backup". The extension is matched in any case, and only the end
  // of the path is changed: "/a/Alt.PRO/Haus.Pro" keeps its folder and gets ".bak".
  EXPECT_EQ(CMarvekZYDoc::BackupName(dir.File("Haus.txt")), "");
  EXPECT_EQ(CMarvekZYDoc::BackupName("/a/Alt.PRO/Haus.Pro"), "/a/Alt.PRO/Haus.bak");
}

TEST_F(ProjectDocTest, FailedStoreLeavesProjectAndBackupAsTheyWere) {
  const std::string path = dir.File("Haus.pro");
  AddHouse();
  ASSERT_TRUE(doc->OnSaveDocument(path));
  // The second save creates the backup, so the failing save below has both a project and a backup
  // it could spoil.
  ASSERT_TRUE(doc->OnSaveDocument(path));
  const std::string project = Read(path), backup = Read(dir.File("Haus.bak"));
  const std::string lock = doc->m_strLockFile;
  // Writes half a file and then reports failure. The project can keep its bytes only if the store
  // goes to another file, which replaces the project after it has succeeded.
  doc->storeProject = [](std::FILE* f) {
    std::fputs("halb", f);
    return false;
  };
  EXPECT_FALSE(doc->OnSaveDocument(path));
  EXPECT_EQ(Read(path), project);
  EXPECT_EQ(Read(dir.File("Haus.bak")), backup);
  EXPECT_EQ(doc->m_strLockFile, lock);
  EXPECT_TRUE(os::FileExists(lock));
  int files = 0;
  for (auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(dir.File("Haus.pro")).parent_path()))
    files += e.is_regular_file();
  // Project, backup and lock; the half-written file has to be gone.
  EXPECT_EQ(files, 3);
  ASSERT_FALSE(boxes.boxes.empty());
  // rfind with position 0 tests whether the text starts with the given string. The reason that
  // follows the path is left open here.
  EXPECT_EQ(boxes.boxes.back().text.rfind(ui::AfxLoadFrameworkString(61698) + "\n\n" + path + "\n", 0), 0u)
      << boxes.boxes.back().text;
}

// Every save keeps the project file's mode (the backup keeps the old file's); the crash copy takes
// the project's mode, whatever the umask or an earlier crash copy had; a new project file takes the
// umask.
TEST_F(ProjectDocTest, SavingKeepsTheFilesMode) {
  AddHouse();
  const std::string crash = gw::GetRecoveryFolder() + "ExceptionBackup.pro";
  // Each mode catches a different mistake. A file created anew under the usual mask would be 0644
  // instead of 0600, and 0660 passed through the mask 022 would shrink to 0640. The file names
  // carry the mode in decimal: 0600 gives Haus384.pro, 0660 gives Haus432.pro.
  for (unsigned mode : {0600u, 0660u}) {
    SCOPED_TRACE(mode);
    const std::string path = dir.File("Haus" + std::to_string(mode) + ".pro");
    ASSERT_TRUE(doc->DoSave(&path, true));  // the project's file from now on
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    // The file that turns into the backup already has the new mode at this point, so one save is
    // enough to check both project and backup.
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_EQ(ostest::FileMode(path), mode);
    EXPECT_EQ(ostest::FileMode(CMarvekZYDoc::BackupName(path)), mode);
    for (bool earlierCopy : {false, true}) {
      std::filesystem::remove(crash);
      if (earlierCopy) {
        ASSERT_TRUE(StoreCrashCopy());
        // Gives the earlier copy a mode that differs from both project modes, so a crash copy that
        // simply kept it would be noticed.
        ASSERT_EQ(::chmod(crash.c_str(), 0644), 0);
      }
      ostest::Umask mask(022);
      ASSERT_TRUE(StoreCrashCopy());
      EXPECT_EQ(ostest::FileMode(crash), mode) << "earlier copy: " << earlierCopy;
    }
  }
  // A new file starts from 0666, and the mask 027 takes away group write and all rights of others:
  // 0666 without 027 is 0640.
  ostest::Umask mask(027);
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Neu.pro")));
  EXPECT_EQ(ostest::FileMode(dir.File("Neu.pro")), 0640u);
}

// A project file the user may not write is not replaced: the save fails with the message, the file
// keeps its bytes and nothing is left beside it.
TEST_F(ProjectDocTest, SavingOverAFileTheUserMayNotWriteFails) {
  const std::string path = SavedHouse("Haus.pro");
  const std::string before = Read(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // In a folder open to everyone the file could be replaced by renaming another over it, whatever
  // its own mode says. The save therefore has to respect the file's mode itself.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  EXPECT_TRUE(ostest::AsOtherUser([&] {
    // Changes the project, so that a save which did go through would alter the bytes compared
    // below. The checks are joined into one result, which the EXPECT_TRUE outside judges.
    gw::GetCentralObject().Project().Find(2)->name = "OG";
    return !doc->OnSaveDocument(path) && boxes.boxes.size() == 1 &&
           boxes.boxes[0].text == ui::AfxLoadFrameworkString(61698) + "\n\n" + path + "\n" +
                                      std::strerror(EACCES) + "\n\nDie Datei ist unverändert.";
  }));
  EXPECT_EQ(Read(path), before);
  // The project file is the single entry: no lock, backup or temporary file remains.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Saving over another user's file that everyone may write fails, naming the file: replaced, it would
// have become the saving user's. The file keeps its bytes, owner and group.
TEST_F(ProjectDocTest, SavingOverAnotherUsersFileFailsAndKeepsItTheirs) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another owner can only be made as root";
  const std::string path = SavedHouse("Haus.pro");
  const std::string before = Read(path);
  ASSERT_EQ(::chown(path.c_str(), 1234, 1234), 0);
  // File and folder are both writable for everyone, which leaves the owner as the one reason to
  // refuse the save.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  EXPECT_TRUE(ostest::AsOtherUser([&] {
    gw::GetCentralObject().Project().Find(2)->name = "OG";
    return !doc->OnSaveDocument(path) && boxes.boxes.size() == 1 &&
           boxes.boxes[0].text == ui::AfxLoadFrameworkString(61698) + "\n\n" + path +
                                      "\nDie Datei gehört einem anderen Benutzer und bliebe nicht dessen "
                                      "Datei.\n\nDie Datei ist unverändert.";
  }));
  EXPECT_EQ(Read(path), before);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 1234u);
  // The mask 07777 drops the file type bits that st_mode also holds, so the permissions alone are
  // compared.
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// A project in a folder the user may not write opens read-only, and says so (not that it could not
// be opened); saving asks for another name, and a save that fails names the file and the reason.
TEST_F(ProjectDocTest, AProjectInAReadOnlyFolderOpensReadOnlyAndAFailedSaveSaysWhy) {
  const std::string path = SavedHouse("Haus.pro");
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  // The project can be read, but no file can be created beside it, neither a lock nor a temporary
  // file for a save. The last step of the test makes the folder writable again so that its
  // contents can be removed.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const std::string folder = dir.path() + "/";
  EXPECT_TRUE(ostest::AsOtherUser([&] {
    // The conditions are joined with && so that boxes[0] is read only after the size is known to
    // be 1.
    bool ok = doc->OnOpenDocument(path) && doc->IsReadOnly() && boxes.boxes.size() == 1 &&
              boxes.boxes[0].text == "In den Ordner\n" + folder + "\nkann nicht geschrieben werden (" +
                                         std::strerror(EACCES) + "). Das Projekt\n" + path +
                                         "\nwurde schreibgeschützt geöffnet; Änderungen können nur unter "
                                         "einem anderen Namen gespeichert werden.";
    doc->SetPathName(path, false);
    bool asked = false;
    // The answerer is global. The previous one is kept and put back below, since this lambda
    // refers to local variables.
    auto previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog&, std::string&) {
      asked = true;
      return ui::IDCANCEL;
    });
    // Saving a read-only project under its known path must go through the file dialog. Cancelling
    // there makes the save fail without writing anything.
    ok = ok && !doc->DoFileSave() && asked;
    ui::SetFileDialogAnswerer(previous);
    boxes.boxes.clear();
    // Goes past the dialog and straight to the old path, to see the message of a save that really
    // fails.
    ok = ok && !doc->OnSaveDocument(path) && boxes.boxes.size() == 1 &&
         boxes.boxes[0].text == ui::AfxLoadFrameworkString(61698) + "\n\n" + path + "\n" +
                                    std::strerror(EACCES) + "\n\nDie Datei ist unverändert.";
    return ok;
  }));
  ::chmod(dir.path().c_str(), 0755);
}

TEST_F(ProjectDocTest, NeverSavedProjectProposesItsTitleUpToTheFirstBlank) {
  doc->SetTitle("Neues Haus");
  std::string proposed;
  // Takes the proposed name out of the dialog and cancels, so no file is written. "Neues Haus" is
  // cut at the blank and gets the extension: "Neues.pro".
  auto previous = ui::SetFileDialogAnswerer([&](ui::CFileDialog& d, std::string&) {
    proposed = d.m_fileName;
    return ui::IDCANCEL;
  });
  EXPECT_FALSE(doc->DoSave(nullptr, true));
  ui::SetFileDialogAnswerer(previous);
  EXPECT_EQ(proposed, "Neues.pro");
}

TEST_F(ProjectDocTest, NewProjectsWithoutMainWindowAndFromTemplates) {
  AddHouse();
  EXPECT_TRUE(doc->OnNewDocument("unbenannt"));
  EXPECT_TRUE(gw::GetProjekt().IsEmpty());
  EXPECT_TRUE(boxes.boxes.empty());
  // An unreadable template: the message, an empty project.
  GetDesktopShell().pendingTemplatePath = dir.File("fehlt.pro");
  // A template that can't be read is no reason for OnNewDocument to fail: it returns true and
  // leaves an empty project.
  EXPECT_TRUE(doc->OnNewDocument());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Datei <" + dir.File("fehlt.pro") +
                                     "> konnte nicht geöffnet werden!\nIst möglicherweise schreibgeschützt "
                                     "oder beschädigt.");
  EXPECT_TRUE(gw::GetProjekt().IsEmpty());
  // A damaged template leaves it empty too; a sound one fills it.
  std::ofstream(dir.File("kaputt.pro")) << "[Marvek-Projekt\nFormat:1\n";
  GetDesktopShell().pendingTemplatePath = dir.File("kaputt.pro");
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_TRUE(gw::GetProjekt().IsEmpty());
  const std::string path = SavedHouse("Vorlage.pro");
  // The house is still in memory from saving the template; emptied here, element 2 can come only
  // from loading it.
  gw::GetProjekt().Empty();
  GetDesktopShell().pendingTemplatePath = path;
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_NE(gw::GetCentralObject().Project().Find(2), nullptr);
  // The project made from a template starts without changes and without a lock, since the
  // template's file does not become the project's own file.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->m_bLockHeld);
}

// A module's document data (a network's scheme settings) go with the project: a new project and one
// being opened find them reset, before anything of the opened project is read.
TEST_F(ProjectDocTest, NewAndOpenedProjectsResetTheModulesDocumentDataFirst) {
  struct DocDataModule : gw::CZyExtensionModule {
    // Records whether the project was already empty at the moment of the reset; true means that
    // the old elements went first.
    void ResetDocumentData() override { resets.push_back(gw::GetProjekt().IsEmpty()); }
    // Keeps the number of resets seen so far, which shows whether the reset came before or after
    // loading.
    void OnProjectLoaded() override { loadedAfter = resets.size(); }
    std::vector<bool> resets;
    std::size_t loadedAfter = 0;
  } module;
  const std::string path = SavedHouse("Haus.pro");
  gw::GetProjekt().RegisterModule(&module);
  // Takes the module out of the global project even when an ASSERT leaves the test early. Declared
  // after the module, it is destroyed before it, so the project keeps no pointer to a dead object.
  struct Unregister {
    gw::CZyExtensionModule* module;
    ~Unregister() { gw::GetProjekt().RemoveModule(module); }
  } unregister{&module};
  AddHouse();
  EXPECT_TRUE(doc->OnNewDocument("unbenannt"));
  EXPECT_EQ(module.resets, std::vector<bool>{true});
  // Fills the project again; without this the second reset would find it empty even if opening had
  // not cleared it.
  AddHouse();
  ASSERT_TRUE(doc->OnOpenDocument(path));
  EXPECT_EQ(module.resets, (std::vector<bool>{true, true}));
  // New and open each reset once. The count of 2 on loading shows that the second reset had
  // already happened.
  EXPECT_EQ(module.loadedAfter, 2u);
}

// A project made from a template and a recovery copy loaded are projects the modules take up as an
// opened one: their document data reset first, then told of the project (which a damaged copy leaves).
TEST_F(ProjectDocTest, TemplatesAndRecoveryCopiesAreToldToTheModulesAfterTheirReset) {
  struct DocDataModule : gw::CZyExtensionModule {
    void ResetDocumentData() override { events.push_back("reset"); }
    // Looks up the house at the moment of the call, so the event also tells whether the elements
    // were in place when the module was informed.
    void OnProjectLoaded() override {
      events.push_back(gw::GetCentralObject().Project().Find(2) ? "loaded house" : "loaded empty");
    }
    std::vector<std::string> events;
  } module;
  const std::string path = SavedHouse("Vorlage.pro");
  gw::GetProjekt().RegisterModule(&module);
  struct Unregister {
    gw::CZyExtensionModule* module;
    ~Unregister() { gw::GetProjekt().RemoveModule(module); }
  } unregister{&module};
  using Events = std::vector<std::string>;
  GetDesktopShell().pendingTemplatePath = path;
  EXPECT_TRUE(doc->OnNewDocument());
  EXPECT_EQ(module.events, (Events{"reset", "loaded house"}));

  std::ofstream(dir.File("kaputt.pro")) << "[Marvek-Projekt\nFormat:1\n";
  const struct {
    const char* copy;
    bool restored;
  } cases[] = {{"Vorlage.pro", true}, {"kaputt.pro", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copy);
    module.events.clear();
    // The damaged copy is refused, yet the modules see the same two events as for a sound one.
    // Their data had been reset, so they must be told again of the house that stayed in the
    // project.
    EXPECT_EQ(doc->RestoreRecoveryCopy(dir.File(c.copy), path), c.restored);
    EXPECT_EQ(module.events, (Events{"reset", "loaded house"}));
    EXPECT_NE(gw::GetCentralObject().Project().Find(2), nullptr);
  }
}

TEST_F(ProjectDocTest, DamagedProjectGivesLoadFailureKeepsTheProjectAndTakesNoLock) {
  const std::string path = dir.File("Kaputt.pro");
  const std::string damaged = "[Marvek-Projekt\nFormat:1\n[Wurzel\nArt:9\n]\n]\n";
  std::ofstream(path, std::ios::binary) << damaged;
  AddHouse();
  // The failed open neither replaces the project in memory nor leaves a lock beside the damaged
  // file, which itself stays byte for byte the same.
  EXPECT_FALSE(doc->OnOpenDocument(path));
  EXPECT_FALSE(doc->ReplacedOnOpen());
  EXPECT_NE(gw::GetCentralObject().Project().Find(2), nullptr);
  EXPECT_FALSE(os::FileExists(dir.File("Kaputt.pr$")));
  EXPECT_EQ(Read(path), damaged);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  // The message names the resolved path, so the expected text has to be resolved as well. Only its
  // beginning is compared.
  EXPECT_EQ(boxes.boxes[0].text.rfind(os::ResolvePath(path) + "\nLadefehler", 0), 0u) << boxes.boxes[0].text;
}

TEST_F(ProjectDocTest, RecoveryCopiesCountChangesOfSavedProjectsOnly) {
  AddHouse();
  doc->SetModifiedFlag(true);
  EXPECT_FALSE(doc->StoreRecoveryCopy());  // never saved
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Haus.pro")));
  doc->SetPathName(dir.File("Haus.pro"), false);
  // Starts from a known count: at 0 there is nothing to copy, even for a project that has been
  // saved.
  doc->m_nChangeCount = 0;
  EXPECT_FALSE(doc->StoreRecoveryCopy());
  doc->SetModifiedFlag(false);  // clearing counts too
  EXPECT_EQ(doc->m_nChangeCount, 1);
  // A stored copy sets the count back to 0 and adds a child to the recovery element. The child's
  // name is its running number, here "1", and its remark holds the path of the copy.
  ASSERT_TRUE(doc->StoreRecoveryCopy());
  EXPECT_EQ(doc->m_nChangeCount, 0);
  EXPECT_EQ(gw::CountRecoveryElements(), 1);
  gw::CElement* element = doc->RecoveryElement();
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->kind, gw::kRecoveryElementType);
  ASSERT_EQ(element->children.size(), 1u);
  EXPECT_EQ(element->children[0]->name, "1");
  EXPECT_TRUE(os::FileExists(element->children[0]->remark));
  // Replacing the project stores a copy of its pending changes.
  doc->SetModifiedFlag(true);
  // Clearing the contents with one change pending stores it first, which shows in the count
  // falling from 1 to 0.
  doc->DeleteContents();
  EXPECT_EQ(doc->m_nChangeCount, 0);
}

TEST_F(ProjectDocTest, ChangesMadeThroughTheLibraryCountForTheRecoveryCopyAndTheCloseQuestion) {
  AddHouse();
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Haus.pro")));
  doc->SetPathName(dir.File("Haus.pro"), false);
  // Forms, views, modules and the CAD link mark the project changed through the library only.
  const std::pair<const char*, std::function<void()>> paths[] = {
      {"project data form", [] { gw::ProjectChanged(); }},
      {"views and work bench", [] { gw::SetProjectChanged(); }},
      {"CAD link", [] { gw::NotifyProjectChanged(); }},
      {"project object", [] { gw::GetCentralObject().Project().SetModifiedFlag(true); }},
  };
  // Uses up whatever was counted before the loop; the result doesn't matter. Every pass ends with
  // a stored copy, so the next one starts at a count of 0 again.
  doc->StoreRecoveryCopy();
  for (const auto& [name, change] : paths) {
    EXPECT_FALSE(doc->StoreRecoveryCopy()) << name << ": nothing changed yet";
    change();
    EXPECT_TRUE(doc->IsModified()) << name;
    boxes.boxes.clear();
    boxes.Answer(os::IDCANCEL);
    EXPECT_FALSE(doc->SaveModified()) << name;
    EXPECT_EQ(boxes.boxes.size(), 1u) << name;
    // There may be no recovery element before the first copy, and that counts as 0 copies.
    const std::size_t copies = doc->RecoveryElement() ? doc->RecoveryElement()->children.size() : 0;
    EXPECT_TRUE(doc->StoreRecoveryCopy()) << name;
    ASSERT_NE(doc->RecoveryElement(), nullptr);
    EXPECT_EQ(doc->RecoveryElement()->children.size(), copies + 1) << name;
    EXPECT_EQ(doc->m_nChangeCount, 0) << name;
  }
  // A save leaves nothing to count.
  ASSERT_TRUE(doc->OnSaveDocument(dir.File("Haus.pro")));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_FALSE(doc->StoreRecoveryCopy());
}

// ---- with the application

class ProjectAppTest : public AppTest {
 protected:
  // The private data folder and the fixed clock are ready before a test calls Start, so the
  // application already runs with them when it initialises.
  void SetUp() override {
    AppTest::SetUp();
    setenv("XDG_DATA_HOME", dir.File("data").c_str(), 1);
    WriteText(dir.File("Support/data.ppx"), "");
    WriteScrambled(dir.File("Support/data.ppx"), kOneEdition);
    clock = std::make_unique<os::FixedClock>(1700000000000, 100000);
  }
  // The application is destroyed first, while the clock and the data folder are still set up.
  void TearDown() override {
    app.reset();
    clock.reset();
    unsetenv("XDG_DATA_HOME");
    AppTest::TearDown();
  }
  std::string SaveHouse(const std::string& name) {
    AddHouse();
    const std::string path = dir.File(name);
    CMarvekZYDoc other;
    EXPECT_TRUE(other.OnSaveDocument(path));
    other.OnCloseDocument();
    gw::GetProjekt().Empty();
    // Tests call this before Start as well as after it. Once the application runs, the project has
    // to point at its document again instead of the local one that ends here.
    if (app && app->Document()) gw::GetProjekt().SetDocument(app->Document());
    return path;
  }
  // A failed ASSERT in a helper leaves only the helper. The calling test goes on, so it must not
  // take a running application for granted.
  void Start(std::vector<std::string> args = {}) {
    app = MakeApp(std::move(args));
    ASSERT_TRUE(app->InitInstance());
  }
  std::unique_ptr<os::FixedClock> clock;
  std::unique_ptr<CMarvekZYApp> app;
};

TEST_F(ProjectAppTest, OpeningAsksAboutAProjectInUse) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  boxes.boxes.clear();
  std::ofstream(dir.File("Haus.pr$"), std::ios::binary) << "Anna";
  AddHouse();
  // Tells the project in memory from the one on disk, where element 2 is called "EG". After "no"
  // the name must still be "aktuell", after "yes" it must be "EG".
  gw::GetCentralObject().Project().Find(2)->name = "aktuell";
  boxes.Answer(os::IDNO);
  EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Die Datei " + path + " wird z.Z. durch: Anna bearbeitet.\nSoll sie trotzdem geöfnet werden?");
  EXPECT_EQ(gw::GetCentralObject().Project().Find(2)->name, "aktuell");
  EXPECT_EQ(Read(dir.File("Haus.pr$")), "Anna");
  boxes.Answer(os::IDYES);
  EXPECT_EQ(app->OpenDocumentFile(path), app->Document());
  EXPECT_EQ(gw::GetCentralObject().Project().Find(2)->name, "EG");
  // Opening in spite of the question replaces the other user's entry with the user's own.
  EXPECT_EQ(Read(dir.File("Haus.pr$")), CMarvekZYDoc::LockFileBytes(CMarvekZYDoc::UserName()));
  EXPECT_TRUE(app->HasProjectWatch());
  // Capitals in the extension are accepted; another extension is refused without a word.
  boxes.boxes.clear();
  // The lock name keeps the capitals of the project: GROSS.PRO is locked by GROSS.PR$. Opening it
  // also closes Haus.pro, whose lock must then be gone.
  const std::string upper = SaveHouse("GROSS.PRO");
  EXPECT_EQ(app->OpenDocumentFile(upper), app->Document());
  EXPECT_EQ(app->OpenDocumentFile(dir.File("Haus.txt")), nullptr);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_FALSE(os::FileExists(dir.File("Haus.pr$")));
  app->ExitInstance();
  EXPECT_FALSE(os::FileExists(dir.File("GROSS.PR$")));
}

// A lock file that a process of this machine left when it ended is taken over without the question;
// while that process runs, and for a lock of another machine, the question stays.
TEST_F(ProjectAppTest, ALockLeftByAnEndedProcessIsTakenOver) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  const std::string lock = dir.File("Haus.pr$");
  {
    os::FileLock probe;
    ASSERT_EQ(probe.TryLock(dir.File("probe"), true), os::FileLock::kTaken);
    // A size of 0 or less means that the lock carries no owner entry here. Without it a left lock
    // can't be told from a live one, so the test is skipped.
    if (::getxattr(dir.File("probe").c_str(), "user.marvek.owner", nullptr, 0) <= 0)
      GTEST_SKIP() << "the file system keeps no extended attributes";
    probe.Release(true);
  }
  // Another process opens the project and keeps it open, which gives the lock an owner that can be
  // ended below.
  ostest::HoldingChild child([&](auto hold) {
    CMarvekZYDoc other;
    hold(other.OnOpenDocument(path));
  });
  ASSERT_TRUE(child.Worked());
  boxes.boxes.clear();
  boxes.Answer(os::IDNO);
  EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
  EXPECT_EQ(boxes.boxes.size(), 1u) << "its process still runs";

  child.Kill();
  // The box count stays at 1: with the owner gone, the same open succeeds without asking.
  EXPECT_EQ(app->OpenDocumentFile(path), app->Document());
  EXPECT_EQ(boxes.boxes.size(), 1u) << "taken over without a question";
  EXPECT_TRUE(app->Document()->HoldsLockFile(os::ResolvePath(lock)));
  EXPECT_EQ(CMarvekZYDoc::ReadLockText(lock), CMarvekZYDoc::UserName());

  // Gives up the document's own lock, so that the next line creates a fresh file for the other
  // user.
  app->Document()->OnCloseDocument();
  std::ofstream(lock, std::ios::binary) << CMarvekZYDoc::LockFileBytes("Anna");
  const std::string elsewhere = "ein-anderer-rechner 1";
  // Names an owner on another machine. Whether that process still runs can't be found out from
  // here, so the question has to come.
  ASSERT_EQ(::setxattr(lock.c_str(), "user.marvek.owner", elsewhere.data(), elsewhere.size(), 0), 0);
  boxes.Answer(os::IDNO);
  EXPECT_EQ(app->OpenDocumentFile(path), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text,
            "Die Datei " + path + " wird z.Z. durch: Anna bearbeitet.\nSoll sie trotzdem geöfnet werden?");
}

// What recovery copies killed midway left in the recovery folder goes at start; a copy still being
// written stays.
TEST_F(ProjectAppTest, TheStartRemovesWhatKilledRecoveryCopiesLeft) {
  const std::string folder = gw::GetRecoveryFolder();
  ostest::Touch(folder + "Haus-17.pro.tmpAb12Cd", "halb");
  // Holds its temporary file open across the start. Nothing commits it, so the data stays in the
  // file that TempPath names.
  os::AtomicFileWriter busy(folder + "Haus-18.pro");
  ASSERT_TRUE(busy.Write("im Werden"));
  Start();
  EXPECT_FALSE(os::FileExists(folder + "Haus-17.pro.tmpAb12Cd"));
  EXPECT_TRUE(os::FileExists(busy.TempPath()));
}

// A damaged project is told with the file, the line and the field where reading stopped; the open
// project stays as it was, with its lock: no empty project replaces it.
TEST_F(ProjectAppTest, ADamagedProjectIsToldWithItsLineAndTheOpenProjectStays) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  std::string text = Read(path);
  const std::size_t at = text.find("Typ:4501");
  ASSERT_NE(at, std::string::npos);
  // Swaps the 8 characters of "Typ:4501" for a value that is not a number. The reader can then
  // stop at exactly this field.
  text.replace(at, 8, "Typ:EG");
  const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
  const std::string damaged = os::ResolvePath(dir.File("Kaputt.pro"));
  WriteText(damaged, text);
  boxes.boxes.clear();
  EXPECT_EQ(app->OpenDocumentFile(damaged), nullptr);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, damaged + "\nLadefehler in Zeile " + std::to_string(line) +
                                     ", \"Typ\": ungültiger Wert\nDie Datei wurde nicht geöffnet.");
  EXPECT_EQ(app->Document()->GetPathName(), os::ResolvePath(path));
  ASSERT_NE(gw::GetCentralObject().Project().Find(2), nullptr);
  EXPECT_EQ(gw::GetCentralObject().Project().Find(2)->name, "EG");
  // Refusing the second file must not cost the open project its lock.
  EXPECT_TRUE(app->Document()->HoldsLockFile(os::ResolvePath(dir.File("Haus.pr$"))));
  EXPECT_FALSE(os::FileExists(dir.File("Kaputt.pr$")));
  EXPECT_EQ(Read(damaged), text);
}

// Normal use leaves no recovery copy: an auto-saved copy is as private as its project and goes with
// the save; a save leaves no change for a copy, so reopening the saved project stores none; a copy
// offered and declined goes when its saved project is closed.
TEST_F(ProjectAppTest, NormalUseLeavesNoRecoveryCopyBehind) {
  Start();
  const std::string other = SaveHouse("Zwei.pro");
  const std::string path = SaveHouse("Haus.pro");
  // A mode stricter than the usual one, so that the check of the recovery copy below shows it was
  // taken from the project.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  CMarvekZYDoc& doc = *app->Document();
  // Counts the files ending in .pro in the recovery folder; anything else lying there is ignored.
  auto copies = [] {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(gw::GetRecoveryFolder()))
      n += entry.path().extension() == ".pro";
    return n;
  };
  gw::GetCentralObject().Project().Find(2)->name = "OG";
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(doc.StoreRecoveryCopy());
  EXPECT_EQ(ostest::FileMode(doc.LastRecoveryCopy()), 0600u);
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(copies(), 0);
  // Marks a change and saves it. If the save left the change counted, reopening would store a copy
  // while replacing the project.
  doc.SetModifiedFlag(true);
  ASSERT_TRUE(doc.DoFileSave());
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  EXPECT_EQ(copies(), 0) << "reopening a saved project";
  const std::string declined = gw::GetRecoveryFolder() + "Haus-1~1.pro";
  WriteText(declined, Read(path));
  // Ties the copy to the open project as one that was offered. Opening the other project closes
  // this one, and the copy has to go with it.
  ASSERT_TRUE(doc.AdoptRecoveryCopy(declined, path));
  ASSERT_EQ(app->OpenDocumentFile(other), app->Document());
  EXPECT_EQ(copies(), 0) << "closing a saved project";
}

// A start removes what runs that ended left: their recovery copies (not those of a run still going,
// nor files of other names) and what killed saves left beside the project it opens; a save still at
// work keeps its file.
TEST_F(ProjectAppTest, TheStartRemovesWhatRunsThatEndedLeft) {
  const std::string path = SaveHouse("Haus.pro");
  // Yields a process number whose process has surely ended. The child leaves with _exit so that it
  // runs none of the test program's clean-up, and waitpid collects it, since until then the number
  // would still exist.
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string folder = gw::GetRecoveryFolder();
  const std::string endedCopy = folder + "Haus-17~" + std::to_string(ended) + ".pro";
  // The number after "~" tells which run wrote a copy. The test's own process is alive, so this
  // copy must stay; Haus-19.pro has no such number and is left alone too.
  const std::string liveCopy = folder + "Haus-18~" + std::to_string(::getpid()) + ".pro";
  const std::string otherFile = folder + "Haus-19.pro";
  const std::string killedSave = dir.File(".~Haus.pro.aB3xY9");
  for (const std::string& file : {endedCopy, liveCopy, otherFile, killedSave}) WriteText(file, "halb");
  // Uses the same name pattern as the leftover of the killed save. The two differ in that this one
  // is still held by a writer, and that has to decide which is removed.
  os::AtomicFileWriter busy(path, dir.File(".~Haus.pro.XXXXXX"));
  ASSERT_TRUE(busy.Write("im Werden"));
  Start({path});
  EXPECT_FALSE(os::FileExists(endedCopy));
  EXPECT_TRUE(os::FileExists(liveCopy));
  EXPECT_TRUE(os::FileExists(otherFile));
  EXPECT_FALSE(os::FileExists(killedSave));
  EXPECT_TRUE(os::FileExists(busy.TempPath()));
}

// After a run that did not end normally the recovery question comes with the splash gone, never
// behind it.
TEST_F(ProjectAppTest, TheSplashIsGoneBeforeTheRecoveryQuestion) {
  // Notes for each box whether the splash window is visible before passing the request on. Entry i
  // of splashShown therefore belongs to entry i of boxes.
  struct SplashWatch : os::RecordingMessageBoxHost {
    int Show(const os::MessageBoxRequest& request) override {
      CDynSplashWnd* splash = CDynSplashWnd::Current();
      splashShown.push_back(splash && splash->m_hWnd && splash->IsWindowVisible());
      return RecordingMessageBoxHost::Show(request);
    }
    std::vector<bool> splashShown;
  } watch;
  ASSERT_TRUE(gfx::Bitmap(200, 100, gfx::RGB(0, 90, 160)).SavePng(dir.File("Support/Splash.bmp")));
  const std::string project = SaveHouse("Haus.pro");
  const std::string copy = SaveHouse("Kopie.pro");
  const std::string key = "Software\\Marvek GmbH\\MarvekBQ13\\Settings";
  // Sets the two values a start looks for after a crash: the path of the copy and the path of the
  // project it belongs to.
  ASSERT_TRUE(os::RegSetValue(os::HKEY_CURRENT_USER, key, "ExceptionBackup", os::RegValue::Text(copy)));
  ASSERT_TRUE(
      os::RegSetValue(os::HKEY_CURRENT_USER, key, "ExceptionBackupProject", os::RegValue::Text(project)));
  watch.Answer(os::IDNO);
  Start();
  std::vector<bool> atQuestion;
  for (std::size_t i = 0; i < watch.boxes.size(); ++i)
    if (watch.boxes[i].text.find("Wiederherstellungskopie") != std::string::npos)
      atQuestion.push_back(watch.splashShown[i]);
  // Comparing with a list of one entry checks two things at once: the question came exactly once,
  // and the splash was not visible then.
  EXPECT_EQ(atQuestion, std::vector<bool>{false});
}

TEST_F(ProjectAppTest, LegacyProjectListsSetTheirFoldersAndMakeNoDocument) {
  Start();
  AddHouse();
  // The folder is stored in capitals. For the .vrz file it is the one two levels up, so
  // "/daten/prj1/ALLG/Proj.vrz" gives "/DATEN/PRJ1"; a bare file name gives an empty folder.
  EXPECT_EQ(app->OpenDocumentFile("/daten/alt/projekte.tab"), nullptr);
  EXPECT_EQ(app->importListFolder, "/DATEN/ALT");
  EXPECT_EQ(app->OpenDocumentFile("/daten/prj1/ALLG/Proj.vrz"), nullptr);
  EXPECT_EQ(app->importProjectFolder, "/DATEN/PRJ1");
  EXPECT_EQ(app->OpenDocumentFile("proj.vrz"), nullptr);
  EXPECT_EQ(app->importProjectFolder, "");
  EXPECT_NE(gw::GetCentralObject().Project().Find(2), nullptr);  // the open project stays
}

TEST_F(ProjectAppTest, WatchAsksOnceWhenTheProjectFileChangesElsewhere) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  boxes.boxes.clear();
  // An idle pass before anything changes, so that the later passes have an unchanged state to
  // start from.
  app->OnIdle(0);
  // Another file saved in the folder re-arms without a question.
  clock->Advance(400);
  std::ofstream(dir.File("Notiz.txt")) << "x";
  app->OnIdle(0);
  EXPECT_TRUE(boxes.boxes.empty());
  // The project file changed elsewhere; passes closer than 333 ms do nothing.
  std::string text = Read(path);
  // Moves the time stamp 5 seconds ahead instead of rewriting the file, so the change shows
  // however coarse the file system's times are.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  // Only 100 ms have passed since the last idle pass that looked, less than the 333 ms needed.
  clock->Advance(100);
  app->OnIdle(0);
  EXPECT_TRUE(boxes.boxes.empty());
  // While minimised the question waits.
  ui::CWnd* main = app->MainFrame();
  const ui::LONG style = ui::GetWindowLong(main->m_hWnd, ui::GWL_STYLE);
  // Sets the style bit directly. The change found meanwhile must not be lost: the question comes
  // on the first due pass after the style is restored.
  ui::SetWindowLong(main->m_hWnd, ui::GWL_STYLE, style | ui::WS_MINIMIZE);
  clock->Advance(400);
  app->OnIdle(0);
  EXPECT_TRUE(boxes.boxes.empty());
  ui::SetWindowLong(main->m_hWnd, ui::GWL_STYLE, style);
  clock->Advance(400);
  boxes.Answer(os::IDNO);
  app->OnIdle(0);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Projektdatei wurde verändert. Wollen Sie neu laden?");
  // Enough time for another check, but after "no" the same change must not be asked about again.
  clock->Advance(400);
  app->OnIdle(0);
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(ProjectAppTest, ReloadingAChangedProjectKeepsTheProgramsOwnLockWithoutTheInUseQuestion) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  ASSERT_TRUE(os::FileExists(dir.File("Haus.pr$")));
  app->OnIdle(0);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  clock->Advance(400);
  boxes.boxes.clear();
  boxes.Answer(os::IDYES);
  app->OnIdle(0);
  // One box, the question about reloading. A second would mean that the program had taken its own
  // lock for another user's.
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Projektdatei wurde verändert. Wollen Sie neu laden?");
  EXPECT_EQ(app->Document()->GetPathName(), os::ResolvePath(path));
  EXPECT_TRUE(app->Document()->HoldsLockFile(os::ResolvePath(dir.File("Haus.pr$"))));
  EXPECT_EQ(CMarvekZYDoc::ReadLockText(dir.File("Haus.pr$")), CMarvekZYDoc::UserName());
}

TEST_F(ProjectAppTest, ProgramErrorSavesRecordsAndTheNextStartRecovers) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  // Changed in memory only and not marked as modified, so the name can reach the next start only
  // through the copy saved by the error handling.
  gw::GetCentralObject().Project().Find(2)->name = "geändert";
  boxes.boxes.clear();
  // Makes the command sent below throw while the forms hand over their data, which stands in for a
  // program error in the middle of an action.
  GetShell().takeFormData = []() -> bool { throw std::runtime_error("kaputt"); };
  struct View : IModuleTabWindow {
    void ToggleActivation(gw::CElement*, int) override {}
    void ShowViewClass(const std::string&) override {}
    ui::CWnd* GetActiveView() override { return &window; }
    ui::CWnd window;
  } view;
  IModuleTabWindow* tabs = GetShell().moduleTabWindow;
  GetShell().moduleTabWindow = &view;
  ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_COMMAND, 57603, 0);
  // The stub view is a local object, so the shell must get its own pointer back, and the throwing
  // function has to go before more messages run.
  GetShell().moduleTabWindow = tabs;
  GetShell().takeFormData = nullptr;
  ui::PumpMessages();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "In der Werkraum ist ein unerwarteter Programmfehler aufgetreten.\nDas Programm wird jetzt "
            "beendet.\n\nHinweis für den Support:\nAdr-(Exc)  0x00000000-(0xE06D7363).\nDas Projekt wurde "
            "automatisch gesichert");
  EXPECT_EQ(app->GetProfileInt("Settings", "lastException", 0), static_cast<int>(kProgramErrorCode));
  EXPECT_FALSE(app->MainFrame()->m_hWnd && ui::IsWindow(app->MainFrame()->m_hWnd));
  app->ExitInstance();
  app.reset();
  EXPECT_FALSE(os::FileExists(dir.File("Haus.pr$")));

  // The next start opens the crash copy over the command line's file and shows the recovery tab.
  const std::string other = SaveHouse("Anders.pro");
  // The start is given Anders.pro, whose element 2 is called "EG". Finding "geändert" proves that
  // the crash copy took precedence.
  Start({other});
  EXPECT_EQ(gw::GetCentralObject().Project().Find(2)->name, "geändert");
  CWorkBenchBar& bench = GetWorkBench();
  EXPECT_TRUE(bench.IsTabVisible(8192));
  EXPECT_EQ(bench.GetActiveTab(), bench.FindTab(8192));
  // The default of 7 tells a stored 0 from a missing value: the start has to have written the 0
  // itself.
  EXPECT_EQ(app->GetProfileInt("Settings", "lastException", 7), 0);
  app->ExitInstance();
}

TEST_F(ProjectAppTest, AutoSaveStoresCopiesAtTheIntervalOnlyWhenVisible) {
  Start();
  const std::string path = SaveHouse("Haus.pro");
  ASSERT_EQ(app->OpenDocumentFile(path), app->Document());
  CMarvekZYDoc* document = app->Document();
  document->SetModifiedFlag(true);
  // The command stays disabled while there is no recovery copy to show.
  EXPECT_FALSE(IsRecoveryTabCommandEnabled());
  // Interval 0: the timer stores nothing.
  app->autoSaveInterval = 0;
  for (int i = 0; i < 5; ++i)
    ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_TIMER, CMainFrame::kAutoSaveTimer, 0);
  ui::PumpMessages();
  EXPECT_EQ(gw::CountRecoveryElements(), 0);
  // A hidden window does not count.
  app->autoSaveInterval = 2;
  // A tick while the window is hidden must not even advance the counter, which is checked to be 0
  // below.
  app->MainFrame()->ShowWindow(ui::SW_HIDE);
  ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_TIMER, CMainFrame::kAutoSaveTimer, 0);
  ui::PumpMessages();
  EXPECT_EQ(gw::CountRecoveryElements(), 0);
  EXPECT_EQ(CMarvekZYApp::AutoSaveCounter(), 0);
  // Visible: the tick reaches the interval and the copy is stored.
  app->MainFrame()->ShowWindow(ui::SW_SHOW);
  ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_TIMER, CMainFrame::kAutoSaveTimer, 0);
  // Lets anything the tick has posted run before the copies are counted.
  ui::PumpMessages();
  EXPECT_EQ(gw::CountRecoveryElements(), 1);
  ASSERT_NE(document->RecoveryElement(), nullptr);
  EXPECT_EQ(document->RecoveryElement()->children.size(), 1u);
  // Without further changes the due message stores nothing more.
  ui::SendMessage(app->MainFrame()->m_hWnd, CMarvekZYApp::kMsgAutoSave, 0, 0);
  EXPECT_EQ(document->RecoveryElement()->children.size(), 1u);
  EXPECT_TRUE(IsRecoveryTabCommandEnabled());
  CWorkBenchBar& bench = GetWorkBench();
  // The command is a switch: the first call shows the tab and makes it the active one, the second
  // hides it again.
  ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_COMMAND, kCmdRecoveryTab, 0);
  EXPECT_TRUE(bench.IsTabVisible(8192));
  EXPECT_EQ(bench.GetActiveTab(), bench.FindTab(8192));
  ui::SendMessage(app->MainFrame()->m_hWnd, ui::WM_COMMAND, kCmdRecoveryTab, 0);
  EXPECT_FALSE(bench.IsTabVisible(8192));
  app->ExitInstance();
}

}  // namespace
}  // namespace dirur::test

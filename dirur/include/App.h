#pragma once

#include "UiTypes.h"
#include "os/Module.h"
#include "ui/App.h"
#include "ui/ScriptPlayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {
class CZyExtensionModule;
}
namespace os {
class FolderWatch;
}

namespace dirur {

class CHintWnd;
class CMainFrame;
class CMarvekZYDoc;
class CZySingleDocTemplate;

// The outside calls of start-up and module loading; the program uses the platform, tests record.
struct CAppCalls {
  std::function<os::HMODULE(const std::string& path)> loadLibrary;
  std::function<void*(os::HMODULE module, const char* name)> getProc;
  // The error number of the last failed load.
  std::function<int()> lastError;
  // HostRunner: bound to the library the program loads from its "HostRunner/" folder.
  std::function<bool(bool solidModeller)> initHostRunner;
  std::function<os::HMODULE(const std::string& path)> loadCadModule;
  // The company and profile the host tells each CAD module before its start.
  std::function<void(const std::string& company, const std::string& profile)> setModuleRegistryKey;
  std::function<void()> uninitHostRunner;
  // Whether the Ctrl key is held down.
  std::function<bool()> ctrlDown;
};
// The platform's calls.
CAppCalls PlatformCalls();

// The recent-file list: at most eight entries, newest first.
inline constexpr std::size_t kMaxRecentFiles = 8;
// Puts a path at the head of the list (once), dropping the oldest beyond the limit.
void AddRecentFile(std::vector<std::string>& list, const std::string& path);

// The auto-save interval's menu commands and their values.
struct CAutoSaveCommand {
  UINT id;
  int32_t seconds;
};
inline constexpr CAutoSaveCommand kAutoSaveCommands[] = {
    {4112, 0}, {4113, 120}, {4114, 900}, {4115, 1800}, {4116, 3600}};

// The application object of Dirur.
class CMarvekZYApp : public ui::CWinApp {
 public:
  enum : UINT {
    kCmdAbout = 57664,
    kCmdNew = 57600,
    kCmdOpen = 57601,
    kCmdRecentFirst = 57616,
    kCmdRecentLast = 57631,
    kCmdOptions = 12137,
    kCmdAppExit = 57665,
    kCmdLanguageFirst = 12211,
    kCmdLanguageLast = 12215,
    kMsgAutoSave = 0x5A6,
    kMsgLanguageChanged = 1433,
  };

  explicit CMarvekZYApp(CAppCalls calls = PlatformCalls());
  ~CMarvekZYApp() override;

  // The program's command line (the program name first) and the path of the program file.
  std::vector<std::string> arguments;
  std::string programFile;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // Every message of the thread before it is dispatched: F7 in an edit field opens the calculator.
  virtual BOOL PreTranslateMessage(ui::MSG* msg);
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnCmdMsg(UINT id, int code, void* extra);
  // The message loop of a run: until WM_QUIT (its code) or, headless, until the script is done.
  int Run();

  // Members (the order of the application object).
  std::string programPath;  // with "/" separators
  std::string uiLanguage = "DE";
  bool internalSystem = false;
  bool makerInternal = false;
  int32_t beepAtError = 1;
  int64_t startTime = 0;
  int32_t autoSaveInterval = 0;
  std::string printHeader;
  std::string styleName;
  std::vector<std::string> styleFiles;
  std::vector<std::string> styleNames;
  std::string recoveryFile;
  std::string recoveryProject;  // the project the recovery file is a copy of ("" for an unsaved one)
  std::string helpPath;

  // Help: the help maps from the help folder's alias files; the hint window with the frame as its
  // owner; the framework's help for a help context (HELP_CONTEXT: its topic, else the start topic).
  void LoadHelpAliases();
  bool CreateHintWindow();
  CHintWnd* HintWindow() const { return hint_.get(); }
  void WinHelp(unsigned context, unsigned command);
  // The help keys and mouse messages of the message filter: the relay of the hint window, F1 as the
  // help command of the main frame; true when the message was used up.
  bool PreTranslateHelp(const ui::MSG& msg);

  // Start-up pieces (each a step of InitInstance, callable alone).
  void ParseSwitches();
  bool ChooseEdition();
  void LoadCadModules();
  void LoadDesktopModules();
  bool LoadDesktopModule(const std::string& path);
  bool LanguagePass(const std::string& code);
  int InitModules();
  void SwitchLanguage(int index);
  void ScanStyles();
  std::string DefaultStyle() const;
  void LoadSettings();
  void SaveSettings();
  bool AutoSaveTick(int seconds);
  void OnOptions();
  void SetAutoSaveInterval(UINT command);
  // The check mark of an auto-save command.
  bool IsAutoSaveChecked(UINT command) const;

  // Projects: new, open and recent commands, opening with the in-use check, the folder watch and idle.
  void OnFileNew();
  void OnFileOpen();
  // Opens the recent-file entry; an entry whose file is gone leaves the list.
  bool OpenRecentFile(unsigned index);
  // The recent-file list under "Recent File List" ("File1" ...); damaged entries are dropped.
  void LoadRecentFileList();
  void SaveRecentFileList();
  CMarvekZYDoc* OpenDocumentFile(const std::string& path);
  BOOL OnIdle(long count);
  void DropProjectWatch();
  bool HasProjectWatch() const { return watch_ != nullptr; }
  // The folders of the last project-list imports ("PROJEKTE.TAB", "PROJ.VRZ").
  std::string importListFolder;
  std::string importProjectFolder;
  // Start-up steps of the work bench and the crash marker; true when a crash was recorded.
  bool StartWorkBench();
  // The newest recovery copy of the open project, recorded ("ExceptionBackup", with the project's
  // path in "ExceptionBackupProject") as the copy the next start offers should this run end without
  // closing (killed, say); saving, replacing the project and a regular end take the record back.
  void MarkRecoveryCopy(const std::string& copy);
  void ClearRecoveryMark();
  // After a run that did not end normally: the recorded copy is listed on the recovery tab, which
  // shows, and offered for the user's project (opened as it was saved); a copy taken keeps the
  // project's path and is saved there when the user saves. A missing or damaged copy is reported and
  // changes nothing.
  void OfferRecoveryCopy();
  // The module files start-up could not load, in one message to the user.
  void ReportRefusedModules();
  // The connection to the display ended: the changed project goes to the crash copy that the next
  // start opens, and closing asks nothing more.
  void OnDisplayLost();

  CMainFrame* MainFrame() const;
  CMarvekZYDoc* Document() const { return document_.get(); }
  CZySingleDocTemplate* Template() const { return template_.get(); }
  const CAppCalls& Calls() const { return calls_; }
  // The auto-save counter (seconds since the last automatic save).
  static int32_t& AutoSaveCounter();
  // The texts the splash window was given, in order (it shows the last one).
  std::vector<std::string> splashTexts;

 private:
  bool CreateMainFrame();
  // The program's own calls behind the hooks of the frame, the views and the project library.
  void BindProgramCalls();
  bool bound_ = false;
  std::string recoveryMark_;
  bool displayLost_ = false;
  void ShowSplashText(const std::string& text);
  std::string CadModuleFolder() const;

  CAppCalls calls_;
  // The input script of a headless run, the host from the start on (its pauses skipped); it plays
  // from the message loop's first idle turn.
  std::unique_ptr<ui::ScriptPlayer> player_;
  std::string scriptError_;
  os::HMODULE hostRunner_ = nullptr;
  std::unique_ptr<CZySingleDocTemplate> template_;
  std::unique_ptr<CMarvekZYDoc> document_;
  std::unique_ptr<CMainFrame> frame_;
  std::unique_ptr<os::FolderWatch> watch_;
  std::unique_ptr<CHintWnd> hint_;  // after the frame: it goes first
};

CMarvekZYApp* GetApp();

// The edition: name and version name of the chosen edition.
std::string GetEditionName();
std::string GetEditionVersionName();
bool ChooseEditionByName(const std::string& value);
bool ChooseEditionFromFile(const std::string& path, const std::string& rememberedName,
                           const std::function<bool()>& ctrlDown);
void ResetEdition();
// Why the last choice of an edition failed (which file or option), empty after a success.
std::string GetEditionFailure();
// The remote-support program that the installation's data file names for the chosen edition (its
// leaf "RemoteSupport", a file of the support folder); empty when it names none.
std::string GetEditionRemoteSupport();

// Style files.
void ScanStyleFolder(const std::string& folder, std::vector<std::string>& files,
                     std::vector<std::string>& names);
std::string ChooseDefaultStyle(const std::string& uiLanguage, const std::vector<std::string>& files);

// The program information text from the revision file and the loaded modules (AboutBox.cpp).
void BuildProgramInfo(const std::string& programFolder, const std::string& revisionFile, std::string& text);
// The version text the program exports: "No VERSION-INFO" without a version resource in the program
// module, else the first line of the program information text.
std::string MakeVersionString(os::HMODULE program, const std::string& programFolder);

}  // namespace dirur

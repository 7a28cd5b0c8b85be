#include "App.h"

#include "ArticleDbImport.h"
#include "Bars.h"
#include "Desktop.h"
#include "HelpMap.h"
#include "MainFrame.h"
#include "MainView.h"
#include "MarvekLib.h"
#include "ModuleTabWnd.h"
#include "Options.h"
#include "Path.h"
#include "Printing.h"
#include "ProjektView.h"
#include "Shell.h"
#include "SmallViews.h"
#include "SplashWnd.h"
#include "WorkBenchBar.h"
#include "WorkBenchSetup.h"
#include "groundwork/Application.h"
#include "groundwork/DrawSettings.h"
#include "groundwork/ElementTreeCtrl.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectData.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "groundwork/Services.h"
#include "groundwork/ViewDocument.h"
#include "groundwork/VisualManager.h"
#include "os/Clock.h"
#include "os/Error.h"
#include "os/FileSystem.h"
#include "os/FolderWatch.h"
#include "os/MessageBox.h"
#include "os/Registry.h"
#include "os/ResourceState.h"
#include "ui/Cursor.h"
#include "ui/ScriptPlayer.h"
#include "ui/Wnd.h"

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <utility>
#include <vector>

namespace dirur {

namespace {

CMarvekZYApp*& Current() {
  static CMarvekZYApp* app = nullptr;
  return app;
}

constexpr const char* kCompany = "Marvek GmbH";
constexpr const char* kModuleSuffix = ".so";

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A failed start-up names its cause in the message and on standard error, where a start from a
// terminal shows it.
void ReportStartupFailure(const std::string& cause) {
  std::string text = Tr("Fehler beim Initialisieren des Programms.\nProgramm wird beendet");
  if (!cause.empty()) text += "\n\n" + cause;
  std::cerr << "Dirur: " << text << "\n";
  os::MessageBox(nullptr, text, "Dirur", os::MB_OK | os::MB_ICONSTOP);
}

// Where the support folder comes from: the setting MVK_SUPPORT_DIR, else the program's folder.
std::string SupportFolderOrigin() {
  const char* set = std::getenv("MVK_SUPPORT_DIR");
  return set && *set
             ? "Der Support-Ordner ist \"" + gw::GetSupportFolder() + "\" (Einstellung MVK_SUPPORT_DIR)."
             : "Der Support-Ordner ist \"" + gw::GetSupportFolder() +
                   "\" (der Ordner des Programms; die Einstellung MVK_SUPPORT_DIR ist nicht gesetzt).";
}

// The module files refused during start-up, told to the user once it is done.
std::vector<std::string>& RefusedModules() {
  static std::vector<std::string> refused;
  return refused;
}

// A module file that is there but cannot be loaded is skipped; the log names it, and the user hears of
// it at the end of start-up.
void LogRefusedModule(const std::string& path) {
  if (!os::IsRegularFile(path)) return;
  RefusedModules().push_back(path);
  const std::string why = os::LastLoadError();
  if (why.rfind("not a module: " + path, 0) == 0)
    std::cerr << "Dirur: " << why << "\n";
  else
    std::cerr << "Dirur: not a module: " << path << (why.empty() ? "" : " (" + why + ")") << "\n";
}

}  // namespace

CAppCalls PlatformCalls() {
  CAppCalls calls;
  calls.loadLibrary = [](const std::string& path) {
    os::HMODULE module = os::LoadLibrary(path);
    if (!module) LogRefusedModule(path);
    return module;
  };
  calls.getProc = [](os::HMODULE module, const char* name) { return os::GetProcAddress(module, name); };
  calls.lastError = [] { return static_cast<int>(os::GetLastError()); };
  calls.ctrlDown = [] { return (ui::GetKeyState(0x11) & 0x8000) != 0; };
  return calls;
}

CMarvekZYApp* GetApp() {
  return Current();
}

CMarvekZYApp::CMarvekZYApp(CAppCalls calls) : calls_(std::move(calls)) {
  Current() = this;
}

CMarvekZYApp::~CMarvekZYApp() {
  if (GetDesktopShell().mainWindow == frame_.get()) GetDesktopShell().mainWindow = nullptr;
  if (bound_) {
    GetDesktopShell().runCommand = nullptr;
    gw::GetRefreshHooks().projectViews = nullptr;
    gw::GetRefreshHooks().recoveryRoot = nullptr;
  }
  hint_.reset();
  frame_.reset();
  GetWorkBench().Reset();
  if (Current() == this) Current() = nullptr;
}

CMainFrame* CMarvekZYApp::MainFrame() const {
  return frame_.get();
}

int32_t& CMarvekZYApp::AutoSaveCounter() {
  static int32_t counter = 0;
  return counter;
}

void CMarvekZYApp::ShowSplashText(const std::string& text) {
  splashTexts.push_back(text);
  CDynSplashWnd::GetSplash()->SetStatusText(text);
}

std::string CMarvekZYApp::CadModuleFolder() const {
  return gw::GetProgramFolder() + "Cad/";
}

void CMarvekZYApp::ParseSwitches() {
  for (const std::string& argument : arguments) {
    if (argument.empty() || (argument[0] != '-' && argument[0] != '/' && argument[0] != '\\')) continue;
    const std::string rest = argument.substr(1);
    if (Upper(rest.substr(0, 3)) == "DEB") gw::SetDebugFlag(true);
    if (rest == "QWKRSVXMF") internalSystem = true;
    if (rest == "GGGENPTQNUZG") internalSystem = makerInternal = true;
  }
}

bool CMarvekZYApp::ChooseEdition() {
  std::string commandLine;
  for (std::size_t i = 1; i < arguments.size(); ++i) commandLine += (i > 1 ? " " : "") + arguments[i];
  std::string value;
  if (getCommandLineOption(commandLine.c_str(), "Edition", value)) return ChooseEditionByName(value);
  return ChooseEditionFromFile(gw::GetSupportFolder() + "data.ppx", "LastBqEditionSel13", calls_.ctrlDown);
}

BOOL CMarvekZYApp::InitInstance() {
  ui::CWaitCursor wait;
  if (!player_ && scriptError_.empty()) player_ = ui::ScriptPlayer::FromEnvironment(scriptError_);
  // 1. Early start-up; numbers are written with a decimal point whatever the user's locale.
  gw::EarlyStartup();
  std::setlocale(LC_NUMERIC, "C");
  // 2. No object linking here: nothing can fail.
  // 3. The program file.
  struct stat st {};
  if (programFile.empty() || ::stat(programFile.c_str(), &st) != 0) {
    std::cerr << "Dirur: the program file \"" << programFile << "\" cannot be found\n";
    return FALSE;
  }
  gw::SetProgramTime(static_cast<int64_t>(st.st_mtime));
  programPath = os::WithSlashes(programFile);
  gw::SetProgramFolder(CPath(programPath).GetFilePath());
  // 4. Edition.
  if (!ChooseEdition()) {
    std::string cause = GetEditionFailure();
    if (cause.find("data.ppx") != std::string::npos) cause += "\n" + SupportFolderOrigin();
    ReportStartupFailure(cause);
    return FALSE;
  }
  // 5. Registry key and profile.
  gw::SetCompanyAndProfile(kCompany, GetEditionName());
  m_pszAppName = GetEditionName();
  SetRegistryKey(kCompany);
  // 6. Switches.
  ParseSwitches();
  // 7. The application goes to the project object.
  gw::GetProjekt().SetApp(this);
  // The program's data folder and the user standards in it ("User-Standards" of the data folder);
  // without them the templates folder would be made in whatever folder the program runs in.
  gw::CDesktopState& desktop = gw::GetDesktopState();
  if (desktop.dataFolder.empty()) desktop.dataFolder = gw::GetCommonDataFolder();
  if (desktop.userStandardsBase.empty()) desktop.userStandardsBase = desktop.dataFolder;
  if (desktop.supportFolder.empty()) desktop.supportFolder = gw::GetSupportFolder();
  // The localised files and the welcome page ("Start/") live in the data folder; the edition picks
  // its own welcome page when it has one.
  if (gw::GetDataFolder().empty()) gw::SetDataFolder(desktop.dataFolder);
  GetShell().startSelection = gw::GetProfileName();
  // 8. Localizer and filter.
  gw::SetLocalizerBaseFolder(gw::GetProgramFolder());
  gw::SetupFilter(gw::GetSupportFolder() + "filter.ppx");
  // 9. Online use.
  gw::setEnableCatalogManagerOnlineUsage(true);
  gw::setEnableLocalizerOnlineUsage(true);
  matdb::MatEnableFileDownload();
  // 10. Catalogue manager.
  gw::InitCatalogManager("Desktop.info", gw::GetLocalizerRegion(), {});
  // 11. User-interface language.
  uiLanguage = gw::GetConfiguredLanguage(0);
  gw::SetTranslator(0, uiLanguage);
  forgetCurrentLanguage();
  LanguagePass(uiLanguage);
  if (const char* taken = getLoadedLanguage(); taken && *taken) uiLanguage = Upper(taken);
  gw::SetUiLanguage(uiLanguage);
  gw::SetProgramFolder(CPath(programPath).GetFilePath());
  matdb::MatPushDataLanguage(uiLanguage.c_str());
  gw::SetDataLanguage(uiLanguage);
  // 12. Resources of the program; print language.
  os::SetResourceHandle(getOwnModuleHandle());
  const std::string printLanguage = gw::GetConfiguredLanguage(1);
  gw::SetTranslator(1, printLanguage);
  gw::SetPrintLanguage(printLanguage);
  // 13. The recent-file list.
  LoadRecentFileList();
  // 14. Help folder.
  std::string help =
      gw::LocalizePath(gw::GetProgramFolder() + "Support/" + uiLanguage + "_Help/", uiLanguage);
  if (!os::IsDirectory(help)) help = gw::LocalizePath(gw::GetProgramFolder() + "Support/Help/", uiLanguage);
  helpPath = help;
  // 15. Document template.
  template_ = std::make_unique<CZySingleDocTemplate>();
  template_->LoadTemplate();
  RegisterMainViewClass();
  // 16. Styles and settings.
  ScanStyles();
  LoadSettings();
  // 17.-18. Main frame, in the program's language resources.
  CLangResourceScope scope;
  if (!CreateMainFrame()) {
    std::cerr << "Dirur: the main window could not be created\n";
    return FALSE;
  }
  // 19. Logo.
  gw::CVisualManager::GetInstance().SetLogo(
      gw::LocalizePath(gw::GetSupportFolder() + "ProgrammLogo.png", uiLanguage));
  // 20. Splash.
  ShowStartupSplash(gw::GetSupportFolder(), uiLanguage);
  // 21. CAD host and CAD modules.
  const std::string hostPath = gw::GetProgramFolder() + "HostRunner/HostRunner_2k3x32" + kModuleSuffix;
  hostRunner_ = calls_.loadLibrary ? calls_.loadLibrary(hostPath) : nullptr;
  if (!hostRunner_) {
    char text[1200];
    std::snprintf(text, sizeof text, "%s: %i", hostPath.c_str(), calls_.lastError ? calls_.lastError() : 0);
    os::MessageBox(nullptr, text, "Dirur", os::MB_OK | os::MB_ICONSTOP);
  } else if (calls_.getProc) {
    if (!calls_.initHostRunner)
      if (auto f = reinterpret_cast<bool (*)(bool)>(calls_.getProc(hostRunner_, "initHostRunner")))
        calls_.initHostRunner = f;
    if (!calls_.loadCadModule)
      if (auto f =
              reinterpret_cast<os::HMODULE (*)(const char*)>(calls_.getProc(hostRunner_, "loadCadModule")))
        calls_.loadCadModule = [f](const std::string& path) {
          os::HMODULE module = f(path.c_str());
          if (!module) LogRefusedModule(path);
          return module;
        };
    if (!calls_.setModuleRegistryKey)
      if (auto f = reinterpret_cast<void (*)(const char*, const char*)>(
              calls_.getProc(hostRunner_, "setModuleRegistryKey")))
        calls_.setModuleRegistryKey = [f](const std::string& company, const std::string& profile) {
          f(company.c_str(), profile.c_str());
        };
    if (!calls_.uninitHostRunner)
      if (auto f = reinterpret_cast<void (*)()>(calls_.getProc(hostRunner_, "uninitHostRunner")))
        calls_.uninitHostRunner = f;
  }
  if (calls_.initHostRunner) calls_.initHostRunner(true);
  LoadCadModules();
  // 22. Desktop modules, the second language pass and the module initialisation.
  LoadDesktopModules();
  LanguagePass(uiLanguage);
  ShowSplashText(Tr("Module werden initialisiert ..."));
  InitModules();
  gw::RefreshModuleState();
  if (frame_) frame_->CreateOutputPane();
  // The tool bar, once the modules are loaded.
  if (frame_) frame_->BuildToolBar();
  // 23. CAD link set-up.
  if (os::HMODULE cadlink = os::GetModuleHandle("Cadlink.so")) {
    if (auto f =
            reinterpret_cast<bool (*)(const char*, const char*)>(os::GetProcAddressByOrdinal(cadlink, 1)))
      f("-LSEXX\r", "ALL");
    if (auto f = reinterpret_cast<void (*)(bool)>(os::GetProcAddressByOrdinal(cadlink, 2)))
      f(gw::GetDrawSettings().acUseAcad2k);
    for (unsigned ordinal = 3; ordinal <= 8; ++ordinal)
      if (auto f = reinterpret_cast<void (*)(bool)>(os::GetProcAddressByOrdinal(cadlink, ordinal))) f(true);
  }
  // 24. The hint window and the start time.
  CreateHintWindow();
  startTime = static_cast<int64_t>(os::GetTickCount64());
  // What recovery copies and saves killed midway left behind goes, and the copies of runs that ended
  // (all but the one offered below).
  os::RemoveLeftoverTempFiles(gw::GetRecoveryFolder());
  gw::RemoveLeftoverRecoveryCopies(recoveryFile);
  // 25.-27. The command line's project, the recovery copy first.
  std::string file;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // An absolute path of an existing file is the project, not a switch.
    const bool absoluteFile = !a.empty() && a[0] == '/' && os::IsRegularFile(a);
    if (!absoluteFile && (a.empty() || a[0] == '-' || a[0] == '/' || a[0] == '\\')) continue;
    if (i > 1 && (arguments[i - 1] == "/Edition" || arguments[i - 1] == "-Edition")) continue;
    file = a;
  }
  // After a run that did not end normally the user's project opens as it was saved; its recovery
  // copy is offered below.
  if (!recoveryFile.empty() && !recoveryProject.empty() && os::IsRegularFile(recoveryProject))
    file = recoveryProject;
  // Beside the projects the user works on (the one opened now, the recent ones).
  for (const std::string& project : GetDesktopShell().recentFiles)
    CMarvekZYDoc::RemoveLeftoverSaveFiles(project);
  if (!file.empty()) CMarvekZYDoc::RemoveLeftoverSaveFiles(os::ResolvePath(file));
  if (!file.empty() && !os::IsRegularFile(file)) {
    char text[1200];
    std::snprintf(text, sizeof text, Tr("Datei %s ist nicht vorhanden.").c_str(), file.c_str());
    os::MessageBox(nullptr, text, "Dirur", os::MB_OK | os::MB_ICONEXCLAMATION);
  } else if (!file.empty()) {
    OpenDocumentFile(file);
  }
  // 30.-31. The work bench's first state and the crash marker.
  StartWorkBench();
  // The splash ends before the recovery question: a question never waits behind it.
  ShowSplashText("");
  CDynSplashWnd::GetSplash()->Show(false);
  OfferRecoveryCopy();
  // 28. The help aliases of the help folder; the framework's help for a context.
  LoadHelpAliases();
  GetDesktopShell().winHelp = [](unsigned context, unsigned command) {
    if (CMarvekZYApp* app = GetApp()) app->WinHelp(context, command);
  };
  ReportRefusedModules();
  return TRUE;
}

void CMarvekZYApp::ReportRefusedModules() {
  std::vector<std::string> refused = std::exchange(RefusedModules(), {});
  if (refused.empty()) return;
  std::string text = Tr("Diese Module sind beschädigt oder keine Module und wurden nicht geladen:");
  for (const std::string& path : refused) text += "\n" + path;
  text += "\n\n" + Tr("Ihre Funktionen stehen nicht zur Verfügung. Installieren Sie das Programm neu.");
  os::MessageBox(frame_ && frame_->m_hWnd ? frame_->m_hWnd : nullptr, text, "Dirur",
                 os::MB_OK | os::MB_ICONEXCLAMATION);
}

bool CMarvekZYApp::CreateMainFrame() {
  document_ = std::make_unique<CMarvekZYDoc>();
  std::string untitled;
  template_->GetDocString(untitled, CZySingleDocTemplate::docName);
  document_->OnNewDocument(untitled);
  frame_ = template_->CreateFrame(document_.get());
  m_pMainWnd = frame_.get();
  if (!frame_) return false;
  GetDesktopShell().mainWindow = frame_.get();
  GetDesktopShell().projectExtension = ".pro";
  BindProgramCalls();
  InstallPrinting(*frame_);
  // The style entries, once; the bar shows the changed menu.
  if (CBqMenuBar* bar = frame_->MenuBar(); bar && CMainFrame::BuildStyleMenu(bar->GetHMenu(), styleNames))
    bar->RebuildFromMenu();
  ui::PumpMessages();
  return frame_ && frame_->m_hWnd;
}

void CMarvekZYApp::BindProgramCalls() {
  bound_ = true;
  if (frame_) {
    // Closing asks about unsaved changes; a dropped file opens as the open command would.
    frame_->queryClose = [this] { return displayLost_ || !document_ || document_->SaveModified(); };
    frame_->openFile = [this](const std::string& file) { return OpenDocumentFile(file) != nullptr; };
  }
  GetDesktopShell().runCommand = [this](ui::UINT id) { OnCmdMsg(id, 0, nullptr); };
  gw::CRefreshHooks& hooks = gw::GetRefreshHooks();
  // The views of the project show its data afresh.
  hooks.projectViews = [] {
    // A module's change of the structure (a storey from its scheme) shows in the tree at once.
    if (HasMainWindow()) GetWorkBench().RefreshChangedTrees();
    for (ui::CWnd* view : gw::GetCurrentDocument().GetViews())
      if (view && view->m_hWnd) {
        view->UpdateData(FALSE);
        view->Invalidate(FALSE);
      }
    if (CMainView* list = CMainView::s_mainView; list && list->m_hWnd) list->Invalidate(FALSE);
    if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->RefreshTabRows();
  };
  // The recovery tab lists the project's recovery copies as they are now.
  hooks.recoveryRoot = [] {
    CWorkBenchBar& bench = GetWorkBench();
    gw::CElement& root = gw::GetProjekt().Root(gw::CProjekt::kRecovery);
    if (gw::CElementTreeCtrl* tree = bench.GetTreeForRoot(&root)) {
      tree->DeleteAllItems();
      bench.FillTree(tree, &root, -1, tree->skipFlag);
    }
  };
}

void CMarvekZYApp::MarkRecoveryCopy(const std::string& copy) {
  if (copy.empty() || !WriteProfileString("Settings", "ExceptionBackup", copy)) return;
  WriteProfileString("Settings", "ExceptionBackupProject",
                     document_ ? document_->GetPathName() : std::string());
  recoveryMark_ = copy;
}

void CMarvekZYApp::ClearRecoveryMark() {
  // A crash copy written since (a program error, a lost display) stays for the next start.
  if (!recoveryMark_.empty() && GetProfileString("Settings", "ExceptionBackup", "") == recoveryMark_) {
    os::RegDeleteValue(os::HKEY_CURRENT_USER, GetSectionKey("Settings"), "ExceptionBackup");
    os::RegDeleteValue(os::HKEY_CURRENT_USER, GetSectionKey("Settings"), "ExceptionBackupProject");
  }
  recoveryMark_.clear();
}

void CMarvekZYApp::OnDisplayLost() {
  if (displayLost_) return;
  displayLost_ = true;
  if (!document_ || !document_->IsModified()) return;
  if (StoreCrashCopy()) WriteProfileInt("Settings", "lastException", static_cast<int>(kDisplayLostCode));
}

int CMarvekZYApp::ExitInstance() {
  ClearRecoveryMark();
  // A regular end: the project's recovery copies are no longer wanted (the user saved or dropped its
  // changes); after a lost display they stay for the next start.
  if (document_ && !displayLost_) document_->RemoveRecoveryCopies();
  // 1. The recent-file list and the settings.
  SaveRecentFileList();
  SaveSettings();
  // 2. Article database.
  matdb::MatSaveModified(true);
  matdb::MatReleaseAll();
  // The project's lock file and folder watch go with the program.
  if (document_) document_->OnCloseDocument();
  DropProjectWatch();
  gw::ProjectOpened(0);
  // 3. Modules reset their document data.
  for (gw::CZyExtensionModule* module : gw::GetProjekt().Modules()) module->ResetDocumentData();
  // 4.-5. The program's language module; the project library.
  releaseLanguageModule();
  gw::CloseLibrary();
  gw::GetProjekt().SetApp(nullptr);
  gw::CloseCatalogManager();
  // 6. CAD host.
  if (calls_.uninitHostRunner) calls_.uninitHostRunner();
  // 7. Clean-up.
  gw::GetCentralObject().SetNavigator({});
  gw::GetCentralObject().RemoveAllModules();
  gw::FinalCleanup();
  gw::CVisualManager::DestroyInstance();
  helpPath.clear();
  GetDesktopShell().winHelp = nullptr;
  hint_.reset();
  GetDesktopShell().mainWindow = nullptr;
  m_pMainWnd = nullptr;
  frame_.reset();
  return 0;
}

int CMarvekZYApp::Run() {
  if (!player_ && scriptError_.empty()) player_ = ui::ScriptPlayer::FromEnvironment(scriptError_);
  if (!scriptError_.empty()) std::cerr << "Dirur: script: " << scriptError_ << "\n";
  ui::ScriptPlayer* player = player_.get();
  // A script plays when one is given; otherwise the host acts when the queue is empty (a screen host
  // waits for the user; the headless host has nothing more to do).
  int code = ui::RunMessageLoop([&] {
    OnIdle(0);
    if (player) return player->Step();
    return frame_ && frame_->m_hWnd && ui::GetHost().ModalIdle(frame_->m_hWnd);
  });
  if (player)
    for (const std::string& e : player->errors) std::cerr << "Dirur: script " << e << "\n";
  // Without further input the program ends as when its window is closed.
  if (code == -1) {
    if (frame_ && frame_->m_hWnd) ui::SendMessage(frame_->m_hWnd, ui::WM_CLOSE, 0, 0);
    code = 0;
  }
  // A script that stopped at a wait in vain did not do what it was written for.
  if (player && player->Failed()) code = 1;
  return ExitInstance() == 0 ? code : 1;
}

BOOL CMarvekZYApp::PreTranslateMessage(ui::MSG* msg) {
  if (msg && PreTranslateHelp(*msg)) return TRUE;
  return CalcLinePreTranslate(msg) ? TRUE : FALSE;
}

BOOL CMarvekZYApp::OnCmdMsg(UINT id, int code) {
  return OnCmdMsg(id, code, nullptr);
}

BOOL CMarvekZYApp::OnCmdMsg(UINT id, int code, void* extra) {
  if (BOOL answer = FALSE; HandleWorkBenchCommand(id, code, extra, answer)) return answer;
  switch (id) {
    case 1725:
      return FALSE;
    case 1726:
      // A pointer does not fit the 32-bit notification code: the module comes as the extra data.
      gw::GetProjekt().RemoveModule(static_cast<gw::CZyExtensionModule*>(extra));
      return TRUE;
    case 1727:
      return internalSystem;
    case 1732:
      return makerInternal;
    case 1741:
      // The caller's text (a std::string): the name comes from data.ppx and has no size limit a raw
      // buffer could be trusted with.
      if (extra) *static_cast<std::string*>(extra) = GetEditionVersionName();
      return FALSE;
    case kCmdOptions:
      OnOptions();
      return TRUE;
    case kCmdAppExit:
      // As the window's close: the frame asks whether to save first.
      if (m_pMainWnd && m_pMainWnd->m_hWnd) ui::PostMessage(m_pMainWnd->m_hWnd, ui::WM_CLOSE, 0, 0);
      return TRUE;
    case kCmdNew:
      OnFileNew();
      return TRUE;
    default:
      break;
  }
  for (const CAutoSaveCommand& c : kAutoSaveCommands)
    if (c.id == id) {
      SetAutoSaveInterval(id);
      return TRUE;
    }
  if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
    // The project being replaced no longer shows.
    if (IModuleTabWindow* tabs = GetShell().moduleTabWindow) tabs->ShowViewClass("CNoView");
    OpenRecentFile(id - kCmdRecentFirst);
    return TRUE;
  }
  if (id >= kCmdLanguageFirst && id <= kCmdLanguageLast) {
    SwitchLanguage(static_cast<int>(id - kCmdLanguageFirst));
    return TRUE;
  }
  return FALSE;
}

// Written when chosen: a run that ends in a crash starts the next one with the same interval.
void CMarvekZYApp::SetAutoSaveInterval(UINT command) {
  for (const CAutoSaveCommand& c : kAutoSaveCommands)
    if (c.id == command) {
      autoSaveInterval = c.seconds;
      WriteProfileInt("Settings", "BACKUP", autoSaveInterval);
    }
}

bool CMarvekZYApp::IsAutoSaveChecked(UINT command) const {
  for (const CAutoSaveCommand& c : kAutoSaveCommands)
    if (c.id == command) return autoSaveInterval == c.seconds;
  return false;
}

bool CMarvekZYApp::AutoSaveTick(int seconds) {
  if (autoSaveInterval == 0) return false;
  AutoSaveCounter() += seconds;
  if (!gw::GetCentralObject().Project().IsModified() || AutoSaveCounter() < autoSaveInterval) return false;
  if (m_pMainWnd && m_pMainWnd->m_hWnd) ui::PostMessage(m_pMainWnd->m_hWnd, kMsgAutoSave, 0, 0);
  AutoSaveCounter() = 0;
  return true;
}

void CMarvekZYApp::OnOptions() {
  {
    CLangResourceScope scope;
    CKonfiguration sheet(Tr("Konfiguration"), nullptr);
    gw::BeginModalDialog();
    sheet.DoModal();
    gw::EndModalDialog();
  }
  gw::SettingsMayHaveChanged();
  if (frame_ && frame_->TabWindow() && frame_->TabWindow()->m_hWnd)
    ui::SendMessage(frame_->TabWindow()->m_hWnd, CMainFrame::kMsgRefreshTabs, 0, 0);
  if (frame_ && frame_->m_hWnd) ui::InvalidateRect(frame_->m_hWnd, nullptr, TRUE);
}

// ---- modules

void CMarvekZYApp::LoadCadModules() {
  if (!calls_.loadCadModule) return;
  static const char* const kCadModules[] = {
      "Enabler/Toolshelf",
      "Enabler/Sketchport_2k3x32",
      "Enabler/ModelCore_2k3x32",
      "Basis/Skinkit100x32",
      "Schema/SchemeCad_2k3x32",
      "Rohrnetz Heizung/HeatingCad_2k3x32",
      "Rohrnetz Trinkwasser/PotableCad_2k3x32",
      "Rohrnetz Gas/FuelNetCad_2k3x32",
      "Badplanung/BathPlanner_2k3x32",
  };
  const std::string folder = CadModuleFolder();
  // The modules keep their settings below the program's company and profile, from their start on.
  if (calls_.setModuleRegistryKey) calls_.setModuleRegistryKey(gw::GetCompanyName(), gw::GetProfileName());
  os::HMODULE toolshelf = nullptr;
  for (const char* module : kCadModules) {
    os::HMODULE handle = calls_.loadCadModule(folder + module + kModuleSuffix);
    if (module == kCadModules[0]) toolshelf = handle;
  }
  if (!toolshelf || !calls_.getProc) return;
  if (auto setKey =
          reinterpret_cast<void (*)(const char*, const char*)>(calls_.getProc(toolshelf, "setRegistryKey")))
    setKey(gw::GetCompanyName().c_str(), gw::GetProfileName().c_str());
  if (auto init = reinterpret_cast<void (*)(int, const char*)>(calls_.getProc(toolshelf, "initLanguage")))
    init(0, getRequestedLanguage());
}

void CMarvekZYApp::LoadDesktopModules() {
  static const char* const kDesktopModules[] = {
      "EnergySaving",   "HeatLoad",         "HeatLoadNational", "CoolingLoad",   "RadiatorLayout",
      "PanelHeating",   "Ventilation",      "TaskPlanner",      "HeatingDesk",   "PotableDesk",
      "FuelNetDesk",    "PotableTables",    "HeatingTables",    "Videdud",       "Utilities",
      "ProductBrowser", "SchemeCollection", "WorkFlow",         "CoolingLoadUS",
  };
  for (const char* tag : kDesktopModules) {
    if (tag == kDesktopModules[0] && !(uiLanguage == "DE" && gw::GetLocalizerRegion() == "DEU")) continue;
    LoadDesktopModule(gw::GetProgramFolder() + tag + kModuleSuffix);
  }
}

bool CMarvekZYApp::LoadDesktopModule(const std::string& path) {
  if (!calls_.loadLibrary || !calls_.getProc) return false;
  os::HMODULE library = calls_.loadLibrary(path);
  if (!library) return false;
  auto entry = reinterpret_cast<gw::ZyModuleEntry>(calls_.getProc(library, "_MarvekZYFunc10@0"));
  if (!entry) entry = reinterpret_cast<gw::ZyModuleEntry>(calls_.getProc(library, "MarvekZYFunc10"));
  if (!entry) return false;
  ShowSplashText(Tr("Module werden geladen ...") + CPath(path).GetFileName());
  gw::CZyExtensionModule* module = entry();
  if (!module) return false;
  gw::GetProjekt().RegisterModule(module);
  return true;
}

bool CMarvekZYApp::LanguagePass(const std::string& code) {
  for (const os::ExtensionModule& extension : os::ExtensionModules()) {
    // The window framework's own libraries are not modules of the suite.
    if (CPath(os::GetModuleFileName(extension.module)).GetFileName().rfind("libmvk", 0) == 0) continue;
    if (!calls_.getProc) break;
    if (auto init =
            reinterpret_cast<void (*)(int, const char*)>(calls_.getProc(extension.module, "initLanguage")))
      init(0, code.c_str());
    if (auto change =
            reinterpret_cast<void (*)(const char*)>(calls_.getProc(extension.module, "changeLanguage")))
      change(code.c_str());
  }
  initLanguage(0, code.c_str());
  return true;
}

namespace {

// The work bench's items of the desktop modules; the bar keeps pointers to them.
std::deque<CWbModuleItem>& ModuleItems() {
  static std::deque<CWbModuleItem> items;
  return items;
}

// What a module registered in its InitModule (from the given positions on) reaches the work bench:
// its title as a module item, its view pages as the views of their element kinds.
void AddModulePages(gw::CZyExtensionModule* module, std::size_t firstTitle, std::size_t firstPage) {
  const gw::CModuleRegistrations& registered = gw::Registrations();
  for (std::size_t i = firstTitle; i < registered.titles.size(); ++i) {
    CWbModuleItem& item = ModuleItems().emplace_back();
    item.caption = registered.titles[i].second;
    item.shortName = item.caption.substr(0, item.caption.find('\n'));
    item.moduleId = static_cast<uint32_t>(registered.titles[i].first);
    item.module = module;
    // A desktop module works on the project's building tree.
    item.element = &gw::GetProjekt().Root(gw::CProjekt::kBuilding);
    GetWorkBench().AddModuleItem(&item);
    // The module's record with the library: its messages go to the check log, its results, remarks
    // and help to their pages.
    gw::GetCentralObject().RegisterModule(
        gw::CModuleItem{static_cast<int>(item.moduleId), item.shortName, {}, true, true, true, true});
  }
  for (std::size_t i = firstPage; i < registered.viewPages.size(); ++i) {
    const gw::CViewPageRecord& page = registered.viewPages[i];
    gw::AddViewParam(
        gw::CViewParam{page.kind, 0, static_cast<uint32_t>(page.module), page.viewClass, true, false});
  }
}

}  // namespace

int CMarvekZYApp::InitModules() {
  CLangResourceScope scope;
  RegisterProjektView();
  gw::CProjekt& projekt = gw::GetProjekt();
  GetWorkBench().AddModuleItem(&MasterDataModuleItem());
  projekt.AddRootElement(&projekt.Root(gw::CProjekt::kRiser));
  projekt.moduleFlags = 0;
  gw::SetUnitSystem(!gw::GetDrawSettings().useSIeinheiten);
  for (gw::CZyExtensionModule* module : std::vector<gw::CZyExtensionModule*>(projekt.Modules())) {
    ShowSplashText(Tr("Module werden initialisiert ...") + module->GetDisplayName());
    const gw::CModuleRegistrations& registered = gw::Registrations();
    const std::size_t titles = registered.titles.size(), pages = registered.viewPages.size();
    module->InitModule();
    projekt.moduleFlags |= module->GetFlags();
    AddModulePages(module, titles, pages);
  }
  gw::ModuleRegistrationComplete(2, 0, 0);
  return 0;
}

void CMarvekZYApp::SwitchLanguage(int index) {
  const std::vector<std::string> installed =
      getInstalledLanguages(os::GetModuleFileName(getOwnModuleHandle()));
  if (index < 0 || static_cast<std::size_t>(index) >= installed.size()) return;
  const std::string code = Upper(installed[index]);
  if (code == uiLanguage) return;
  uiLanguage = code;
  LanguagePass(code);
  os::SetResourceHandle(getOwnModuleHandle());
  // The frame is rebuilt around the document, which stays.
  m_pMainWnd = nullptr;
  GetDesktopShell().mainWindow = nullptr;
  frame_.reset();
  {
    CLangResourceScope scope;
    template_->LoadTemplate();
    frame_ = template_->CreateFrame(document_.get());
  }
  m_pMainWnd = frame_.get();
  GetDesktopShell().mainWindow = frame_.get();
  BindProgramCalls();
  if (frame_ && frame_->m_hWnd) {
    std::vector<ui::HWND> windows;
    ui::EnumChildWindows(
        frame_->m_hWnd,
        [](ui::HWND hwnd, ui::LPARAM list) {
          reinterpret_cast<std::vector<ui::HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<ui::LPARAM>(&windows));
    for (ui::HWND w : windows)
      if (ui::IsWindow(w))
        ui::SendMessage(w, kMsgLanguageChanged, reinterpret_cast<ui::WPARAM>(code.c_str()), 0);
  }
  gw::RefreshModuleState();
}

}  // namespace dirur

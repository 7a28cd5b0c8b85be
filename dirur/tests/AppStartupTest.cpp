/*
 * Runs the application's start-up, commands, language switch and shut-down against a host whose
 * table of libraries the tests fill themselves. InitInstance asks this host for each library,
 * looks up the entry function and calls it; the module object it returns is registered with the
 * global project and initialised. What happened is then read from records: the host's lists of
 * loads and calls, the counters in the module objects, the message boxes and the registry.
 * Modules, project and shell are global, so the fixture clears its own records before each test,
 * and a test that started the app usually ends it with ExitInstance.
 */
#include "../../platform/ui/tests/WaitCursorBoxes.h"
#include "AppFixture.h"
#include "Bars.h"
#include "Desktop.h"
#include "HelpMap.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "cadlink/Startup.h"
#include "groundwork/Application.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectData.h"
#include "htmlhelp/HtmlHelp.h"
#include "os/ResourceState.h"
#include "ui/Cursor.h"
#include "ui/Host.h"
#include "ui/HtmlView.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <filesystem>

namespace dirur::test {
namespace {

// Desktop modules of the test: each entry hands out its own module object.
struct Module : gw::CZyExtensionModule {
  // The flags of all registered modules are combined in the project, so the two objects below use
  // different bits.
  explicit Module(std::string name, uint32_t f) {
    displayName = std::move(name);
    flags = f;
  }
  // The counters show which modules a start or an exit reached, and how often.
  void InitModule() override { ++inits; }
  void ResetDocumentData() override { ++resets; }
  int inits = 0;
  int resets = 0;
};
// Both objects are static because the entry functions hand out bare pointers that the global
// project keeps; they must outlive each app object.
Module g_heating("Heizung", 4);
Module g_potable("Trinkwasser", 1);
gw::CZyExtensionModule* HeatingEntry() {
  return &g_heating;
}
gw::CZyExtensionModule* PotableEntry() {
  return &g_potable;
}

// Toolshelf's exports as the CAD host hands Toolshelf back.
std::vector<std::string> g_toolshelfCalls;
// The app gets this function as a void* and casts it back, so the compiler cannot check the
// signature. Parameters here must match what the app calls.
void SetRegistryKey(const char* company, const char* profile) {
  g_toolshelfCalls.push_back(std::string("key:") + company + "|" + profile);
}
// Has to keep its signature for the same reason as SetRegistryKey.
void InitLanguage(int mode, const char* code) {
  g_toolshelfCalls.push_back("lang:" + std::to_string(mode) + "|" + code);
}

class AppStartup : public AppTest {
 protected:
  // Builds the smallest installation that starts without a message: a data file with one edition,
  // the host runner, one CAD library with exports and three desktop libraries that differ in how
  // they offer their entry.
  void SetUp() override {
    AppTest::SetUp();
    g_toolshelfCalls.clear();
    cadlink::ClearStartupCalls();
    // The module objects live as long as the test program, so counts of an earlier test would
    // otherwise remain.
    g_heating.inits = g_heating.resets = g_potable.inits = g_potable.resets = 0;
    WriteScrambled(dir.File("Support/data.ppx"), kOneEdition);
    // Naming the key is enough to create the entry: the library can then be loaded but exports
    // nothing. Erasing the entry makes the load fail, as later tests do.
    host.libraries[Program("HostRunner/HostRunner_2k3x32.so")];
    host.libraries[Program("Cad/Enabler/Toolshelf.so")].exports = {
        {"setRegistryKey", reinterpret_cast<void*>(&SetRegistryKey)},
        {"initLanguage", reinterpret_cast<void*>(&InitLanguage)}};
    host.libraries[Program("HeatingDesk.so")].exports = {
        {"_MarvekZYFunc10@0", reinterpret_cast<void*>(&HeatingEntry)}};
    // Only the undecorated entry name.
    host.libraries[Program("PotableDesk.so")].exports = {
        {"MarvekZYFunc10", reinterpret_cast<void*>(&PotableEntry)}};
    host.libraries[Program("FuelNetDesk.so")];  // no entry at all
  }
};

TEST_F(AppStartup, LoadsCadAndDesktopModulesInTheirOrder) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  const std::string cad = Program("Cad/");
  EXPECT_EQ(host.cadPaths,
            (std::vector<std::string>{
                cad + "Enabler/Toolshelf.so", cad + "Enabler/Sketchport_2k3x32.so",
                cad + "Enabler/ModelCore_2k3x32.so", cad + "Basis/Skinkit100x32.so",
                cad + "Schema/SchemeCad_2k3x32.so", cad + "Rohrnetz Heizung/HeatingCad_2k3x32.so",
                cad + "Rohrnetz Trinkwasser/PotableCad_2k3x32.so", cad + "Rohrnetz Gas/FuelNetCad_2k3x32.so",
                cad + "Badplanung/BathPlanner_2k3x32.so"}));
  EXPECT_EQ(g_toolshelfCalls, (std::vector<std::string>{"key:Marvek GmbH|MarvekBQ13", "lang:0|DE"}));
  // Desktop modules in list order, the first one (UI "DE", region "DEU") included.
  std::vector<std::string> desktop(host.loaded.begin() + 1, host.loaded.end());
  ASSERT_EQ(desktop.size(), 19u);
  EXPECT_EQ(desktop[0], Program("EnergySaving.so"));
  EXPECT_EQ(desktop[8], Program("HeatingDesk.so"));
  EXPECT_EQ(desktop[9], Program("PotableDesk.so"));
  EXPECT_EQ(desktop[10], Program("FuelNetDesk.so"));
  EXPECT_EQ(desktop[13], Program("Videdud.so"));
  // FuelNetDesk.so was loaded as well but has no entry function, so it adds no module.
  // PotableDesk.so is accepted with its undecorated entry name.
  EXPECT_EQ(gw::GetProjekt().Modules(), (std::vector<gw::CZyExtensionModule*>{&g_heating, &g_potable}));
  EXPECT_EQ(g_heating.inits, 1);
  // The flags 4 and 1 combined give 5.
  EXPECT_EQ(gw::GetProjekt().moduleFlags, 5u);
  // The host tells the CAD modules company and profile before the first of them starts.
  EXPECT_EQ(host.hostCalls, (std::vector<std::string>{"init:1", "key:Marvek GmbH|MarvekBQ13 before 0"}));
  // HeatingDesk.so is the ninth library of the list, yet its text comes first: the eight tried
  // before it left no loading text.
  const std::vector<std::string> splash(app->splashTexts.begin(), app->splashTexts.begin() + 2);
  EXPECT_EQ(splash, (std::vector<std::string>{"Module werden geladen ...HeatingDesk.so",
                                              "Module werden geladen ...PotableDesk.so"}));
  EXPECT_TRUE(std::find(app->splashTexts.begin(), app->splashTexts.end(),
                        "Module werden initialisiert ...Heizung") != app->splashTexts.end());
  // A desktop library without an entry function is passed over in silence.
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(gw::RegistrationCompleteCount(), 1);
  // The user standards lie in the program's data folder, not in the folder the program runs in.
  EXPECT_EQ(gw::GetUserStandardsBase(), gw::GetCommonDataFolder());
  // The tool bar is built once the modules are loaded: new project first, the about box last.
  const auto& buttons = gw::GetLibraryToolBar().Buttons();
  ASSERT_FALSE(buttons.empty());
  EXPECT_EQ(buttons.front().command, 57600u);
  EXPECT_EQ(buttons.back().command, 57664u);
  // The CAD link's set-up; no CAD program runs, so the link stays off.
  std::vector<std::string> link = cadlink::StartupCalls();
  EXPECT_EQ(link,
            (std::vector<std::string>{"command:-LSEXX\r|ALL", "version:1", "connector1:1", "connector2:1",
                                      "connector3:1", "connector4:1", "connector5:1", "connector6:1"}));
  EXPECT_FALSE(cadlink::IsLinkOn());
  EXPECT_EQ(cadlink::CurrentDrawing(), nullptr);
  // Internal command 1726 withdraws a module from the project library's list; it stays loaded.
  EXPECT_TRUE(
      app->OnCmdMsg(1726, 0, reinterpret_cast<void*>(static_cast<gw::CZyExtensionModule*>(&g_potable))));
  // The pointer was converted to the base class before it became a void*, because the command gets
  // it back as that base. Casting straight from Module* would break as soon as the base were not
  // at the start of the object.
  EXPECT_EQ(gw::GetProjekt().Modules(), (std::vector<gw::CZyExtensionModule*>{&g_heating}));
  // The options sheet: whatever its result, the settings count as changed.
  const int changes = gw::SettingsChangeCount();
  EXPECT_TRUE(app->OnCmdMsg(12137, 0, nullptr));
  EXPECT_EQ(gw::SettingsChangeCount(), changes + 1);
  // The sheet has to count the modal depth down again when it closes, whatever its result.
  EXPECT_EQ(gw::ModalDialogDepth(), 0);
  // The main window with the template's title.
  ASSERT_TRUE(app->MainFrame());
  // The new project's name before the template's title, as the framework puts them together.
  EXPECT_EQ(ui::GetWindowText(app->MainFrame()->m_hWnd), "unbenannt - Marvek Werkraum");
  EXPECT_EQ(app->MainFrame()->TabWindow()->CurrentViewClass(), "CMainView");

  // Leaving stores the settings and resets the document data of the modules still listed. The
  // heating module is reset once; the potable one was withdrawn and is not touched.
  EXPECT_EQ(app->ExitInstance(), 0);
  EXPECT_EQ(host.hostCalls,
            (std::vector<std::string>{"init:1", "key:Marvek GmbH|MarvekBQ13 before 0", "uninit"}));
  EXPECT_EQ(g_heating.resets, 1);
  EXPECT_EQ(g_potable.resets, 0);  // withdrawn above
  ASSERT_TRUE(Setting("BACKUP"));
  EXPECT_EQ(Setting("acSsTextHoehe")->text, "3.500000");
  EXPECT_FALSE(gw::IsStarted());
}

// An edit field that records the keys it gets.
struct KeyEdit : ui::CWnd {
  // Only keys that were not consumed before dispatch arrive here, so an empty list means that the
  // application took the key.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == ui::WM_KEYDOWN) keys.push_back(static_cast<int>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<int> keys;
};

TEST_F(AppStartup, F7InAnEditFieldOpensTheCalculatorAndIsConsumed) {
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  for (bool readOnly : {false, true}) {
    KeyEdit edit;
    ASSERT_TRUE(edit.CreateEx(0, "Edit", "1+2",
                              ui::WS_CHILD | ui::WS_VISIBLE | (readOnly ? ui::ES_READONLY : 0),
                              RECT{0, 0, 50, 20}, app->MainFrame(), 77));
    ui::SetFocus(edit.m_hWnd);
    // The key is posted, not sent: a sent message goes straight to the window procedure and would
    // pass by the filter that the message loop applies before dispatch. The F7 handling sits in
    // that filter.
    ui::PostMessage(edit.m_hWnd, ui::WM_KEYDOWN, 0x76, 1);
    ui::PumpMessages();
    // A writable field loses the key to the calculator, while a read-only one gets it like any
    // other key.
    EXPECT_EQ(edit.keys, readOnly ? std::vector<int>{0x76} : std::vector<int>{}) << readOnly;
  }
  app->ExitInstance();
}

TEST_F(AppStartup, TheHelpFolderGivesTheHelpMapsAndF1ShowsTheTopicOfTheControlUnderTheMouse) {
  const std::string help = Program("Support/Help/");
  // Each line holds a context number, an anchor and a page. 5046272 is 77 * 65536, the same as 77u
  // << 16 used below, and 131200 is 0x20080. The file must exist before InitInstance, which reads
  // the help folder.
  WriteText(help + "Basis.ali", "5046272;Feld;html/Seite.htm\r\n131200;Optionen;html/Optionen.htm\r\n");
  // The compiled help file is laid out here as a folder of the same name, so that its pages can be
  // opened one by one.
  WriteText(help + "Basis.chm/html/Seite.htm", "<title>Das Feld</title><p>Text</p>");
  WriteText(help + "Basis.chm/html/Optionen.htm", "<title>Optionen</title>");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  EXPECT_EQ(app->helpPath, help);
  ASSERT_NE(app->HintWindow(), nullptr);
  EXPECT_TRUE(app->HintWindow()->m_hWnd);
  // The topic address is put together from the name of the map file, the page and the anchor.
  EXPECT_EQ(FindHelpTopic(77u << 16), "Basis.chm::/html/Seite.htm#Feld");
  ASSERT_TRUE(GetDesktopShell().winHelp);

  // F1 with the mouse over the field: the frame's help command shows the field's topic; the key is
  // used up.
  KeyEdit edit;
  ASSERT_TRUE(edit.CreateEx(0, "Edit", "", ui::WS_CHILD | ui::WS_VISIBLE, RECT{10, 10, 110, 30},
                            app->MainFrame(), 77));
  edit.SetWindowContextHelpId(77u << 16);
  // The field is 100 wide and 20 high, so this is its middle in client coordinates. It must be
  // turned into screen coordinates before the mouse is placed there.
  POINT centre{50, 10};
  ui::ClientToScreen(edit.m_hWnd, centre);
  ui::SetCursorPos(centre.x, centre.y);
  ui::SetFocus(edit.m_hWnd);
  ui::PostMessage(edit.m_hWnd, ui::WM_KEYDOWN, ui::VK_F1, 1);
  ui::PumpMessages();
  EXPECT_TRUE(edit.keys.empty());
  EXPECT_EQ(htmlhelp::GetLastHelpAddress(), help + "Basis.chm::/html/Seite.htm#Feld");
  ASSERT_NE(htmlhelp::GetHelpWindow(), nullptr);
  EXPECT_EQ(htmlhelp::GetHelpWindow()->GetLocationName(), "Das Feld");

  // The framework's help for a context: its topic, else the start topic.
  GetDesktopShell().winHelp(0x20080, 1);
  EXPECT_EQ(htmlhelp::GetLastHelpAddress(), help + "Basis.chm::/html/Optionen.htm#Optionen");
  // 0x20081 has no line in the map, one past the 0x20080 that has, so the start topic is shown.
  GetDesktopShell().winHelp(0x20081, 1);
  EXPECT_EQ(htmlhelp::GetLastHelpAddress(), help + defaultHelpTopic());
  htmlhelp::CloseHelpWindow();
  app->ExitInstance();
  // The shell is global and outlives the app, so the help function must be taken out of it on
  // exit.
  EXPECT_FALSE(GetDesktopShell().winHelp);
  EXPECT_EQ(app->HintWindow(), nullptr);
}

TEST_F(AppStartup, AMissingHostRunnerIsReportedAndStartUpGoesOn) {
  // Without its entry in the table the library cannot be loaded. The start shows one box with the
  // path and the error number, and both desktop modules are registered all the same.
  host.libraries.erase(Program("HostRunner/HostRunner_2k3x32.so"));
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, Program("HostRunner/HostRunner_2k3x32.so") + ": 2");
  EXPECT_EQ(gw::GetProjekt().Modules().size(), 2u);
  app->ExitInstance();
}

TEST_F(AppStartup, WithoutAnEditionStartUpFailsWithItsMessage) {
  // The message names the cause: the file and where the support folder comes from.
  const std::string file = dir.File("Support/data.ppx");
  const std::string origin =
      "\nDer Support-Ordner ist \"" + dir.File("Support/") + "\" (Einstellung MVK_SUPPORT_DIR).";
  // The three rows are a missing file, a complete file without an Edition node, and a file whose
  // nodes are never closed. The last is reported like an unreadable file, although it does contain
  // an edition, because nothing is taken from a file that does not parse.
  const struct {
    std::string data, cause;
  } cases[] = {
      {"", "Die Datei \"" + file + "\" fehlt oder ist nicht lesbar." + origin},
      {"[Root]\r\n[Other]\r\nName:X\r\n[ENDE_Other]\r\n[ENDE_Root]\r\n",
       "Die Datei \"" + file + "\" nennt keine Edition (ein Knoten \"Edition\" mit \"Name\")." + origin},
      {"[Root]\r\n[Edition]\r\nName:X\r\n",  // cut off
       "Die Datei \"" + file + "\" fehlt oder ist nicht lesbar." + origin}};
  for (const auto& [data, cause] : cases) {
    // SetUp wrote a good file and the previous row may have left its own, so each row starts
    // without one. For empty data it stays that way.
    std::filesystem::remove(dir.File("Support/data.ppx"));
    if (!data.empty()) WriteScrambled(dir.File("Support/data.ppx"), data);
    boxes.boxes.clear();
    auto app = MakeApp();
    EXPECT_FALSE(app->InitInstance());
    ASSERT_EQ(boxes.boxes.size(), 1u) << data;
    EXPECT_EQ(boxes.boxes[0].text,
              "Fehler beim Initialisieren des Programms.\nProgramm wird beendet\n\n" + cause);
    // The start gives up before a main window exists, and so ExitInstance is not called here.
    EXPECT_FALSE(app->MainFrame());
  }
}

TEST_F(AppStartup, StartUpRunsUnderTheWaitCursorAndRemovesItOnEveryExit) {
  const ui::HCURSOR before = ui::GetCursor();
  for (bool succeeds : {true, false}) {
    // Both runs show one box: the missing CAD host, or the missing edition.
    host.libraries.erase(Program("HostRunner/HostRunner_2k3x32.so"));
    if (!succeeds) std::filesystem::remove(dir.File("Support/data.ppx"));
    // Notes the depth of the wait cursor at the moment a box opens. The test needs a box in both
    // rounds, for otherwise there would be nothing to look at while the start is running.
    uitest::WaitCursorBoxes seen;
    auto app = MakeApp();
    EXPECT_EQ(app->InitInstance() != FALSE, succeeds);
    EXPECT_EQ(seen.depths, std::vector<int>{1}) << succeeds;
    EXPECT_EQ(seen.waiting, std::vector<bool>{true}) << succeeds;
    // Depth and cursor are checked after InitInstance has returned, on the path that succeeds as
    // well as on the one that fails early.
    EXPECT_EQ(ui::WaitCursorDepth(), 0) << succeeds;
    EXPECT_EQ(ui::GetCursor(), before) << succeeds;
    if (succeeds) app->ExitInstance();
  }
}

TEST_F(AppStartup, AnEditionOnTheCommandLineNeedsNoDataFile) {
  std::filesystem::remove(dir.File("Support/data.ppx"));
  // The first part after the switch is the version name, the second the edition name. The edition
  // name also becomes the application name, which forms part of the registry profile.
  auto app = MakeApp({"/Edition:MarvekBQ:MarvekBQ13"});
  ASSERT_TRUE(app->InitInstance());
  EXPECT_EQ(GetEditionName(), "MarvekBQ13");
  EXPECT_EQ(GetEditionVersionName(), "MarvekBQ");
  EXPECT_EQ(app->m_pszAppName, "MarvekBQ13");
  std::string version;
  // The command fills in the string through the pointer but still returns FALSE, so a caller must
  // look at the string and not at the result.
  EXPECT_FALSE(app->OnCmdMsg(1741, 0, &version));
  EXPECT_EQ(version, "MarvekBQ");
  app->ExitInstance();
}

TEST_F(AppStartup, WithUiLanguageEnTheFirstDesktopModuleIsNotLoaded) {
  auto app = MakeApp();
  // LoadDesktopModules is called without InitInstance, so the names and the program folder it
  // works with are set by hand.
  gw::SetCompanyAndProfile("Marvek GmbH", "MarvekBQ13");
  gw::SetProgramFolder(dir.File("Programs"));
  struct Case {
    const char* language;
    const char* region;
    bool first;
  } cases[] = {{"EN", "DEU", false}, {"DE", "AUT", false}, {"DE", "DEU", true}};
  // The first module needs language "DE" and region "DEU" together. With "DE" and "AUT" it is left
  // out just as with "EN", which gives 18 loads in place of 19.
  for (const Case& c : cases) {
    host.loaded.clear();
    app->uiLanguage = c.language;
    gw::SetSettingText("Region", c.region);
    app->LoadDesktopModules();
    EXPECT_EQ(host.loaded.size(), c.first ? 19u : 18u) << c.language << c.region;
    EXPECT_EQ(host.loaded.front() == Program("EnergySaving.so"), c.first);
  }
  // Walks over a copy, because RemoveModule changes the project's own list. The project is global,
  // so modules left in it would turn up in later tests.
  for (gw::CZyExtensionModule* m : std::vector<gw::CZyExtensionModule*>(gw::GetProjekt().Modules()))
    gw::GetProjekt().RemoveModule(m);
}

TEST(AppSwitches, SetTheDebugAndInternalFlags) {
  // The debug switch is found after a slash, a hyphen or a backslash and in upper or lower case.
  // The other two must match exactly: small letters, an added letter or a missing prefix leave the
  // flags off. The maker switch turns on the internal flag as well.
  struct Case {
    const char* argument;
    bool debug, internal, maker;
  } cases[] = {
      {"/deb", true, false, false},          {"-DEBUG", true, false, false},
      {"\\Deb", true, false, false},         {"/qwkrsvxmf", false, false, false},
      {"/QWKRSVXMF", false, true, false},    {"-GGGENPTQNUZG", false, true, true},
      {"GGGENPTQNUZG", false, false, false}, {"/QWKRSVXMFX", false, false, false},
  };
  for (const Case& c : cases) {
    // The debug flag is global and a new app object does not clear it, so each row has to start
    // from false.
    gw::SetDebugFlag(false);
    CMarvekZYApp app(CAppCalls{});
    app.arguments = {"Dirur", c.argument};
    app.ParseSwitches();
    EXPECT_EQ(gw::GetDebugFlag(), c.debug) << c.argument;
    EXPECT_EQ(app.internalSystem, c.internal) << c.argument;
    EXPECT_EQ(app.makerInternal, c.maker) << c.argument;
    // These two commands answer with their return value alone, so they can be asked without any
    // data.
    EXPECT_EQ(app.OnCmdMsg(1727, 0, nullptr), c.internal);
    EXPECT_EQ(app.OnCmdMsg(1732, 0, nullptr), c.maker);
  }
  gw::SetDebugFlag(false);
}

// A view that records the language notices it receives.
struct NoticeView : ui::CWnd {
  // The message carries the address of the language code in wParam. The text is copied into a
  // string at once, so the record does not depend on how long the sender keeps it.
  ui::LRESULT WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == CMarvekZYApp::kMsgLanguageChanged)
      notices.push_back(reinterpret_cast<const char*>(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Static, because the views are created and owned by the frame and the test has no pointer to
  // them.
  static inline std::vector<std::string> notices;
};

TEST_F(AppStartup, LanguageSwitchRebuildsTheFrameOnlyForAnotherLanguage) {
  // A second installed language beside the test program's own.
  const std::string own = os::GetModuleFileName(getOwnModuleHandle());
  std::string folder, stem;
  ASSERT_TRUE(getLanguageModuleStem(own, folder, stem));
  // The second language is a copy of the German module under another name: the languages are told
  // apart by the file name, so the contents do not matter here.
  const std::string english = folder + stem + "en";
  std::filesystem::copy_file(os::ResolvePath(folder + stem + "de"), english,
                             std::filesystem::copy_options::overwrite_existing);
  // An extension module of the suite that takes part in the language pass.
  os::HMODULE extension = os::LoadLibrary(MVK_PROGRAM_DIR "/Toolshelf.so");
  ASSERT_TRUE(extension);
  os::RegisterExtensionModule(extension);
  // The exports below are lambdas turned into plain function pointers. These cannot capture
  // anything, so the record they write to must be static.
  static std::vector<std::string> passes;
  passes.clear();
  host.libraries["extension"].exports = {
      {"initLanguage", reinterpret_cast<void*>(+[](int mode, const char* code) {
         passes.push_back("init:" + std::to_string(mode) + "|" + code);
       })},
      {"changeLanguage",
       reinterpret_cast<void*>(+[](const char* code) { passes.push_back(std::string("change:") + code); })}};
  auto app = MakeApp();
  CAppCalls calls = host.Calls();
  // Kept for the second app, whose lookups for other modules still go to the ordinary host.
  auto getProc = calls.getProc;
  ASSERT_TRUE(app->InitInstance());
  app = nullptr;

  // Again, with the extension's exports answered by the recording host.
  auto second = std::make_unique<CMarvekZYApp>([&] {
    CAppCalls c = host.Calls();
    // Answers for the extension module from the test's table and passes other modules on. getProc
    // is captured by value, for this lambda outlives the function that builds it; extension is
    // captured by reference and was declared before the app, so it is still there when the app is
    // destroyed.
    c.getProc = [&, getProc](os::HMODULE module, const char* name) -> void* {
      if (module == extension) return host.libraries["extension"].exports[name];
      return getProc(module, name);
    };
    return c;
  }());
  second->programFile = dir.File("Programs/Dirur");
  second->arguments = {second->programFile};
  ASSERT_TRUE(second->InitInstance());
  // In each pass initLanguage comes before changeLanguage, and the code is handed over in
  // capitals.
  EXPECT_EQ(passes, (std::vector<std::string>{"init:0|DE", "change:DE", "init:0|DE", "change:DE"}));
  passes.clear();
  CMainFrame* frame = second->MainFrame();
  CMarvekZYDoc* document = second->Document();
  ASSERT_EQ(second->uiLanguage, "DE");

  // Choosing the language in use must leave the frame alone and must not start a pass through the
  // extensions.
  second->OnCmdMsg(CMarvekZYApp::kCmdLanguageFirst, 0, nullptr);  // "de": in use
  EXPECT_EQ(second->MainFrame(), frame);
  EXPECT_TRUE(passes.empty());

  // Replaces the factory of the main view, so that the frame built by the next switch gets a
  // recording view. It has to be registered before the switch, because the view is created
  // together with the frame.
  RegisterViewClass("CMainView", [](ui::CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<ui::CWnd> {
    auto view = std::make_unique<NoticeView>();
    if (!view->CreateEx(0, "NoticeView", "", style, RECT{}, parent, id)) return nullptr;
    return view;
  });
  NoticeView::notices.clear();
  // The handle is fetched now, since frame must not be used after the switch has destroyed the
  // window.
  ui::HWND oldWindow = frame->m_hWnd;
  second->OnCmdMsg(CMarvekZYApp::kCmdLanguageFirst + 1, 0, nullptr);  // "en"
  EXPECT_EQ(second->uiLanguage, "EN");
  ASSERT_TRUE(second->MainFrame());
  // The old frame is gone: its handle is no top-level window any more (a child may reuse the address).
  for (ui::HWND w : ui::TopLevelWindows()) EXPECT_TRUE(w != oldWindow || w == second->MainFrame()->m_hWnd);
  EXPECT_EQ(second->m_pMainWnd, second->MainFrame());
  // Only the frame is rebuilt. The document object stays the same and is attached to the new
  // frame, so open work survives the switch.
  EXPECT_EQ(second->Document(), document);
  EXPECT_EQ(second->MainFrame()->GetDocument(), document);
  EXPECT_EQ(NoticeView::notices, (std::vector<std::string>{"EN"}));
  EXPECT_EQ(passes, (std::vector<std::string>{"init:0|EN", "change:EN"}));
  // A command beyond the installed languages does nothing.
  second->OnCmdMsg(CMarvekZYApp::kCmdLanguageLast, 0, nullptr);
  EXPECT_EQ(second->uiLanguage, "EN");

  // The app must leave first, while the extension module is still loaded. After that the usual
  // view factory returns, and the extension is taken off the list before its library is freed.
  second->ExitInstance();
  RegisterMainViewClass();
  os::UnregisterExtensionModule(extension);
  os::FreeLibrary(extension);
  // A copy left behind would count as an installed language in later tests, and the language in
  // use belongs to the whole program, so both are put back.
  std::filesystem::remove(english);
  initLanguage(0, "de");
}

// The menu of the language module with the styles found at start; a style chosen from it is kept.
TEST_F(AppStartup, TheMenuBarShowsTheLanguageModulesMenuWithTheStyles) {
  const std::string styles = dir.File("Support/Styles/");
  // Both files must be there before InitInstance, because the styles are collected during the
  // start.
  WriteText(styles + "A_Style.xml", "<S><DESCRIPTION><NAME>Hell</NAME></DESCRIPTION></S>");
  WriteText(styles + "B_Style.xml", "<S><DESCRIPTION><NAME>Dunkel</NAME></DESCRIPTION></S>");
  auto app = MakeApp();
  ASSERT_TRUE(app->InitInstance());
  CBqMenuBar* bar = app->MainFrame()->MenuBar();
  ASSERT_TRUE(bar && bar->GetHMenu());
  ui::HMENU menu = bar->GetHMenu();
  // Without the CAD mode the third menu stays off the bar.
  EXPECT_EQ(bar->Items(),
            (std::vector<std::string>{"&Datei", "&Bearbeiten", "&Ansicht", "&Projekt", "E&xtras", "&Hilfe"}));
  // The menu itself still holds the CAD entry at position 2. From there on, positions in the menu
  // are one higher than on the bar: "Ansicht" is 3 in the menu but 2 on the bar.
  EXPECT_EQ(ui::GetMenuString(menu, 2), "&CAD");
  ui::HMENU view = ui::GetSubMenu(menu, 3);
  ui::HMENU look = ui::GetSubMenu(view, ui::GetMenuItemCount(view) - 1);
  ASSERT_TRUE(look);
  ASSERT_EQ(ui::GetMenuItemCount(look), 4);
  // The styles take consecutive command numbers from 32820 in list order, so 32821 stands for
  // B_Style.xml.
  EXPECT_EQ(ui::GetMenuItemID(look, 0), 32820u);
  EXPECT_EQ(ui::GetMenuString(look, 0), "Hell");
  EXPECT_EQ(ui::GetMenuItemID(look, 1), 32821u);
  EXPECT_EQ(ui::GetMenuString(look, 1), "Dunkel");
  EXPECT_EQ(ui::GetMenuItemID(look, 3), 32830u);

  app->MainFrame()->ExecuteCommand(ui::GetMenuItemID(look, 1));
  app->SaveSettings();
  auto stored = Setting("AppLookStyle");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, "B_Style.xml");
  // A click on "Ansicht" opens the view menu (the CAD menu off the bar counted in); its choice runs.
  {
    ui::ScriptedHost screen;
    // Plays the user: it checks which menu is about to open and returns the command of the first
    // style as the choice.
    screen.chooseMenuItem = [&](const ui::PopupMenuRequest& request) {
      EXPECT_EQ(request.menu, view);
      EXPECT_EQ(request.owner, app->MainFrame()->m_hWnd);
      return 32820u;
    };
    ui::RECT item = bar->ItemRect(2);
    // Two pixels inside the item's corner, so that the click falls on the item and not on its
    // edge.
    bar->SendMessage(ui::WM_LBUTTONDOWN, 0, ui::MAKELPARAM(item.left + 2, item.top + 2));
    ui::PumpMessages();
    EXPECT_EQ(screen.menuRequests.size(), 1u);
  }
  app->SaveSettings();
  stored = Setting("AppLookStyle");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->text, "A_Style.xml");

  // Opening the structure menu without structure editing takes its structure items away: the
  // modules initialised again without the structure-editing one.
  gw::GetProjekt().RemoveModule(&g_heating);
  // Only the module with flag 1 is left for this pass, and the project state is worked out without
  // the flag 4 of the other.
  app->InitModules();
  ASSERT_FALSE(gw::GetProjectState().StructureEditing());
  ui::HMENU structure = ui::GetSubMenu(menu, 4);
  // The items are removed when the menu is about to open, so this message alone is enough and no
  // menu has to be shown.
  app->MainFrame()->SendMessage(ui::WM_INITMENUPOPUP, reinterpret_cast<ui::WPARAM>(structure));
  std::vector<ui::UINT> left;
  for (int i = 0; i < ui::GetMenuItemCount(structure); ++i) left.push_back(ui::GetMenuItemID(structure, i));
  for (ui::UINT gone : {12100u, 12101u, 12102u, 32812u, 12105u, 12106u})
    EXPECT_EQ(std::count(left.begin(), left.end(), gone), 0) << gone;
  // No submenu may remain either, while the two ends of the menu checked below are still there.
  for (int i = 0; i < ui::GetMenuItemCount(structure); ++i) EXPECT_FALSE(ui::GetSubMenu(structure, i)) << i;
  EXPECT_EQ(left.front(), 12099u);
  EXPECT_EQ(left.back(), 1433u);
}

}  // namespace
}  // namespace dirur::test

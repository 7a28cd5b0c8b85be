/*
 * Drives CHelpCommands by command number and checks what each command leaves behind: a help
 * address and window title, a started program, a dialog's contents or an update state. The fixture
 * supplies a CFrameContext whose callbacks read fixture members when they are called, so a test
 * changes the surroundings by assigning a member, even after the commands object exists. Program
 * starts and message boxes go to recorders that must be alive before the command runs. Modal
 * dialogs are worked by steps queued on a ScriptedHost before the command that opens them. Tests
 * that alter process-wide state, such as the environment, the edition or the desktop state, put it
 * back at their end.
 */
#include "App.h"
#include "DocumentBrowserDlg.h"
#include "FrameCommands.h"
#include "HelpMap.h"
#include "MarvekLib.h"
#include "groundwork/Application.h"
#include "groundwork/CadInterplay.h"
#include "groundwork/DocumentBrowser.h"
#include "groundwork/ProjectData.h"
#include "htmlhelp/HtmlHelp.h"
#include "os/FileSystem.h"
#include "os/MessageBox.h"
#include "os/Process.h"
#include "ui/Host.h"
#include "ui/HtmlView.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace dirur {
namespace {

// Ends in a slash because folder and file name are joined by plain concatenation here; every value
// a test gives to the help folder keeps that form.
const std::string kShippedHelp = std::string(MVK_SOURCE_DIR) + "/data/Support/Help/";

class HelpCommandsTest : public ::testing::Test {
 protected:
  // Builds the context from callbacks instead of fixed values. They capture the fixture, so they
  // must not be called after it has gone.
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dirurhelp-XXXXXX").string();
    // mkdtemp replaces the six X characters in place and returns the same buffer, so the pattern
    // must be a writable string; temp_ takes its own copy before the pattern goes out of scope.
    temp_ = ::mkdtemp(pattern.data());
    // An empty list clears topics that an earlier test in the same process may have registered;
    // otherwise context help could find a default topic.
    registerHelpAliases({});
    gw::ResetInterplayState();
    context.helpFolder = [this] { return help; };
    context.uiLanguage = [] { return std::string("DE"); };
    // Far outside the windows these tests create, so no window's help id is found under the cursor
    // and context help has to use its fallback.
    context.cursor = [] { return POINT{-5000, -5000}; };
    // Adds up the requested milliseconds instead of sleeping, which keeps the tests fast and lets
    // them check the exact delay.
    context.wait = [this](unsigned ms) { waited += static_cast<int>(ms); };
    // Gives null until a test creates the page, which is how the case without a browser page is
    // produced.
    context.browserPage = [this] { return page.m_hWnd ? &page : nullptr; };
  }
  // The windows go before the folder whose files they may be showing. The page is destroyed only
  // if a test created it.
  void TearDown() override {
    htmlhelp::CloseHelpWindow();
    if (page.m_hWnd) page.DestroyWindow();
    gw::ResetInterplayState();
    std::filesystem::remove_all(temp_);
  }
  // The name may contain folders, which are created on the way. A path such as
  // "1_Basics.chm/html/x.htm" therefore makes 1_Basics.chm a plain directory, the unpacked form in
  // which these tests supply help pages. An existing file is overwritten.
  void Write(const std::string& name, const std::string& content = "<title>T</title>") {
    std::filesystem::path path = temp_ + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }
  // With no help window open the result is empty, so a comparison with an expected title fails
  // instead of dereferencing null.
  std::string HelpWindowTitle() const {
    ui::CHtmlView* view = htmlhelp::GetHelpWindow();
    return view ? view->GetLocationName() : std::string();
  }

  std::string temp_;
  std::string help = kShippedHelp;
  int waited = 0;
  ui::CHtmlView page;
  CFrameContext context;
};

TEST_F(HelpCommandsTest, ContentsOpenTheStartPageOfTheBasicsInTheLanguageVariant) {
  CHelpCommands commands(context);
  for (UINT id : {57667u, 57671u}) {
    // Closing the window first makes each of the two commands open it anew; otherwise the second
    // check could pass on the window left by the first.
    htmlhelp::CloseHelpWindow();
    EXPECT_TRUE(commands.OnCommand(id));
    EXPECT_EQ(kShippedHelp + "1_Basics.chm::html\\start.htm", htmlhelp::GetLastHelpAddress());
    EXPECT_EQ("Grundlagen", HelpWindowTitle());
  }
  // A German variant beside the plain file is taken.
  help = temp_ + "/";
  Write("1_Basics.chm/html/start.htm", "<title>Allgemein</title>");
  // Both variants exist at once, so the title shows which one was taken. The context reports "DE"
  // in capitals while the folder is "de", so the case must not matter.
  Write("de/1_Basics.chm/html/start.htm", "<title>Deutsch</title>");
  // The commands object was built while the shipped folder was set. The new folder takes effect
  // because helpFolder is asked again for this request.
  commands.OnHelpContents();
  EXPECT_EQ(temp_ + "/de/1_Basics.chm::html\\start.htm", htmlhelp::GetLastHelpAddress());
  EXPECT_EQ("Deutsch", HelpWindowTitle());
}

// The build installs the shipped help set beside the program, where start-up looks for it.
TEST_F(HelpCommandsTest, TheInstalledHelpSetOpensTheStartPage) {
  const std::string installed = std::string(MVK_PROGRAM_DIR) + "/Support/Help/";
  for (const char* page : {"1_Basics.chm/html/start.htm", "MarvekZY.chm/html/HilfeNichtVorhanden.htm"}) {
    std::string shipped, copy;
    ASSERT_TRUE(os::ReadFile(kShippedHelp + page, shipped)) << page;
    ASSERT_TRUE(os::ReadFile(installed + page, copy)) << page;
    // Compares whole file contents, so an outdated copy beside the program fails here even if its
    // title is still right.
    EXPECT_EQ(copy, shipped) << page;
  }
  help = installed;
  CHelpCommands commands(context);
  EXPECT_TRUE(commands.OnCommand(57667));
  EXPECT_EQ(htmlhelp::ResolveHelpAddress(htmlhelp::GetLastHelpAddress()),
            "file://" + installed + "1_Basics.chm/html/start.htm");
  EXPECT_EQ("Grundlagen", HelpWindowTitle());
}

TEST_F(HelpCommandsTest, ContextHelpWithoutTopicShowsThePageOfMissingHelp) {
  CHelpCommands commands(context);
  // SetUp registered no aliases and the cursor is over no window, so neither source yields a
  // topic.
  EXPECT_TRUE(commands.OnCommand(57670));
  EXPECT_EQ("mk:@MSITStore:" + kShippedHelp + "MarvekZY.chm::html\\HilfeNichtVorhanden.htm",
            htmlhelp::GetLastHelpAddress());
  EXPECT_EQ("Hilfe nicht vorhanden", HelpWindowTitle());
  // Context help asks for a delay of 300 ms in total. The total of 600 further down shows that the
  // second request adds another 300 and that entering the mode adds none.
  EXPECT_EQ(300, waited);
  // The dialog's help button does the same; the context-help mode ends with it.
  EXPECT_TRUE(commands.OnCommand(57669));
  EXPECT_TRUE(commands.InContextHelpMode());
  EXPECT_TRUE(commands.OnCommand(9));
  EXPECT_FALSE(commands.InContextHelpMode());
  EXPECT_EQ(600, waited);
}

TEST_F(HelpCommandsTest, ContextHelpTakesTheDefaultTopic) {
  help = temp_ + "/";
  Write("Help.ali", "IDH_X=html\\x.htm\n");
  Write("1_Basics.chm/html/x.htm", "<title>X</title>");
  // The topics have to be registered before the default is asked for, since defaultHelpTopic works
  // on what was registered last.
  registerHelpAliases(readHelpAliases(temp_));
  const std::string topic = defaultHelpTopic();
  // The expected address is built from this topic, so an empty one would reduce the check to the
  // bare folder.
  ASSERT_FALSE(topic.empty());
  CHelpCommands commands(context);
  commands.OnContextHelp();
  // A topic that was found is opened as folder plus topic, without the "mk:@MSITStore:" prefix
  // that the page of missing help gets.
  EXPECT_EQ(help + topic, htmlhelp::GetLastHelpAddress());
}

TEST_F(HelpCommandsTest, BrowserPageNavigation) {
  CHelpCommands commands(context);
  // No browser page: nothing, still 1.
  EXPECT_EQ(1, commands.OnNavigate("x.chm::html\\a.htm"));
  ASSERT_TRUE(page.Create("", "", ui::WS_OVERLAPPED | ui::WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  struct Case {
    const char* name;
    std::string address;
    int travel;  // pages travelled after the request
  };
  const Case cases[] = {
      {"x.chm::html\\a.htm", "mk:@MSITStore:" + kShippedHelp + "x.chm::html\\a.htm", 0},  // missing page
      {"1_Basics.chm::html\\start.htm", "mk:@MSITStore:" + kShippedHelp + "1_Basics.chm::html\\start.htm", 1},
      {"1_Basics.chm::html\\start.htm", "", 1},  // the same name again: once
      {".chm.htm", "file://" + kShippedHelp + ".chm.htm", 1},
      {"Norm/Normenliste.htm", "file://" + kShippedHelp + "Norm/Normenliste.htm", 2},
  };
  for (const Case& c : cases) {
    if (!c.address.empty()) {
      EXPECT_EQ(c.address, commands.BrowserAddress(c.name));
    }
    EXPECT_EQ(1, commands.OnNavigate(c.name)) << c.name;
    EXPECT_EQ(c.travel, page.GetTravelLength()) << c.name;
  }
  EXPECT_EQ("Normen und Informationsblätter", page.GetLocationName());
  // A hidden page ignores the request; a null name does nothing.
  page.ShowWindow(ui::SW_HIDE);
  // The answer stays 1 although nothing is loaded, so the return value does not tell whether a
  // page was opened; the unchanged travel length of 2 does.
  EXPECT_EQ(1, commands.OnNavigate("1_Basics.chm::html\\projekt.htm"));
  EXPECT_EQ(1, commands.OnNavigate(nullptr));
  EXPECT_EQ(2, page.GetTravelLength());
}

// What the user saw in the document browser's window.
struct BrowserSeen {
  std::string caption;
  std::vector<std::string> items;
  bool openEnabled = false;
};

// Copies what the dialog shows into plain values, because its windows are gone by the time the
// command returns and the checks run. If the modal window is another kind of dialog, the cast
// gives null and the result stays empty, so the caller's comparisons fail.
BrowserSeen LookAt(ui::HWND modal) {
  BrowserSeen seen;
  auto* dialog = dynamic_cast<CDocumentBrowserDlg*>(ui::CWnd::FromHandlePermanent(modal));
  if (!dialog) return seen;
  seen.caption = dialog->GetWindowText();
  for (int i = 0; i < dialog->List().GetCount(); ++i) seen.items.push_back(dialog->List().GetText(i));
  seen.openEnabled = ui::IsWindowEnabled(ui::GetDlgItem(modal, CDocumentBrowserDlg::kOpen)) != 0;
  return seen;
}

TEST_F(HelpCommandsTest, NormsAndManualsListTheirFoldersAndOpenTheChosenDocument) {
  initLanguage(0, "de");
  gw::CDesktopState& state = gw::GetDesktopState();
  // The desktop state is shared by the whole process, so the old base folder is kept and restored
  // after the loop.
  const std::string previous = state.userStandardsBase;
  state.userStandardsBase = temp_ + "/";
  Write("Doc/Handbuch.pdf", "%PDF");
  // The semicolon and spaces must reach the started program as part of one single argument,
  // neither split nor interpreted.
  Write("Doc/Anleitung; rm -rf x.pdf", "%PDF");
  Write("Doc/Archiv/alt.pdf", "%PDF");  // folders are not documents
  struct Case {
    UINT command;
    std::string caption;
    std::vector<std::string> items;
    std::string folder;
  };
  const Case cases[] = {
      {12222, "Normen und Informationsblätter", {"Normenliste.htm"}, os::ResolvePath(kShippedHelp + "Norm/")},
      {32845, "Handbücher", {"Anleitung; rm -rf x.pdf", "Handbuch.pdf"}, temp_ + "/Doc/"},
  };
  CHelpCommands commands(context);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    os::RecordingProgramStarter starter;
    ui::ScriptedHost host;
    BrowserSeen seen;
    // Each queued step serves one turn of the modal dialog. Three are needed because opening a
    // document leaves the dialog open: the first looks and double-clicks, the second uses the
    // button, and the third cancels so that the command can return.
    host.Then([&](ui::HWND modal) {
      seen = LookAt(modal);
      // A double click on the last document, then "Öffnen" on the first.
      auto* dialog = static_cast<CDocumentBrowserDlg*>(ui::CWnd::FromHandlePermanent(modal));
      const int last = dialog->List().GetCount() - 1;
      RECT item{};
      dialog->List().GetItemRect(last, &item);
      // Posted rather than sent, so the double click is handled by the dialog's own loop after
      // this step has returned. The point lies one pixel below the top of the last row.
      ui::PostMessage(dialog->List().m_hWnd, ui::WM_LBUTTONDBLCLK, 0, ui::MAKELPARAM(4, item.top + 1));
    });
    host.Then([](ui::HWND modal) {
      auto* dialog = static_cast<CDocumentBrowserDlg*>(ui::CWnd::FromHandlePermanent(modal));
      dialog->List().SetCurSel(0);
      ui::Click(ui::GetDlgItem(modal, CDocumentBrowserDlg::kOpen));
    });
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    EXPECT_TRUE(commands.OnCommand(c.command));
    EXPECT_EQ(c.caption, seen.caption);
    EXPECT_EQ(c.items, seen.items);
    EXPECT_TRUE(seen.openEnabled);
    std::vector<std::vector<std::string>> opened;
    for (const os::ProgramStart& start : starter.starts) {
      EXPECT_EQ("xdg-open", start.program);
      opened.push_back(start.arguments);
    }
    // The double click comes first, so the last item precedes the first. For the manuals that is
    // "Handbuch.pdf" and then "Anleitung; rm -rf x.pdf"; the norms have a single item, which is
    // therefore opened twice.
    const std::vector<std::vector<std::string>> expected = {{c.folder + c.items.back()},
                                                            {c.folder + c.items.front()}};
    EXPECT_EQ(expected, opened);
  }
  state.userStandardsBase = previous;
}

TEST_F(HelpCommandsTest, AnEmptyOrMissingFolderShowsAnEmptyListAndOpensNothing) {
  initLanguage(0, "de");
  std::filesystem::create_directories(temp_ + "/Norm");
  for (const char* folder : {"/", "/Leer/"}) {  // Norm/ empty, Leer/Norm/ missing
    SCOPED_TRACE(folder);
    help = temp_ + folder;
    os::RecordingProgramStarter starter;
    ui::ScriptedHost host;
    BrowserSeen seen;
    host.Then([&](ui::HWND modal) {
      seen = LookAt(modal);
      // Sent straight to the dialog, past the disabled button, so the handler itself has to cope
      // with an empty list.
      ui::CWnd::FromHandlePermanent(modal)->SendMessage(ui::WM_COMMAND, CDocumentBrowserDlg::kOpen);
      ui::PostMessage(ui::GetDlgItem(modal, CDocumentBrowserDlg::kList), ui::WM_LBUTTONDBLCLK, 0,
                      ui::MAKELPARAM(4, 4));
    });
    host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
    CHelpCommands commands(context);
    EXPECT_TRUE(commands.OnCommand(12222));
    // A single modal window means the empty list appears in the normal dialog, with no further
    // dialog after either attempt to open.
    EXPECT_EQ(1u, host.modalCaptions.size());
    EXPECT_EQ("Normen und Informationsblätter", seen.caption);
    EXPECT_TRUE(seen.items.empty());
    EXPECT_FALSE(seen.openEnabled);
    EXPECT_TRUE(starter.starts.empty());
  }
}

TEST_F(HelpCommandsTest, ProductBrowserAndCompanionProgramStartDirectly) {
  os::RecordingProgramStarter starter;
  Write("bin/browser", "#!/bin/sh\n");
  Write("bin/companion", "#!/bin/sh\n");
  std::string document;
  context.documentPath = [&document] { return document; };
  CHelpCommands commands(context);
  // Missing programs or no document: nothing starts.
  gw::SetProductBrowserPath(temp_ + "/bin/none");
  // The command counts as handled even when nothing can be started, hence the true result here and
  // for 12208 below.
  EXPECT_TRUE(commands.OnCommand(12209));
  gw::SetProjectProgram(temp_ + "/bin/companion");
  EXPECT_TRUE(commands.OnCommand(12208));
  // Two different causes are covered: the browser path names no file, while the companion exists
  // but the document path is still empty.
  EXPECT_TRUE(starter.starts.empty());

  gw::SetProductBrowserPath(temp_ + "/bin/browser");
  commands.OnCommand(12209);
  // The callback holds a reference to this variable, so the commands object sees the new path at
  // the next request.
  document = temp_ + "/Projekt; rm -rf x.pro";
  commands.OnCommand(12208);
  // Stops the test before the indexed accesses below if fewer programs were started.
  ASSERT_EQ(2u, starter.starts.size());
  EXPECT_EQ(temp_ + "/bin/browser", starter.starts[0].program);
  EXPECT_EQ((std::vector<std::string>{"/Manufacturer", "Marvek"}), starter.starts[0].arguments);
  EXPECT_EQ(temp_ + "/bin/companion", starter.starts[1].program);
  EXPECT_EQ(std::vector<std::string>{document}, starter.starts[1].arguments);
  EXPECT_EQ("", starter.starts[1].workingFolder);
}

// The remote-support program is named by the chosen edition in the installation's data file.
TEST_F(HelpCommandsTest, RemoteSupportStartsTheProgramTheInstallationNames) {
  // Points the support folder at the temporary tree. The variable belongs to the process, so it is
  // removed again at the end.
  setenv("MVK_SUPPORT_DIR", (temp_ + "/Support").c_str(), 1);
  Write("Support/Fernwartung", "#!/bin/sh\n");
  Write("Support/de/Fernwartung", "#!/bin/sh\n");
  Write("Support/Hilfe/Sitzung", "#!/bin/sh\n");
  Write("Werkzeug", "#!/bin/sh\n");
  const std::string support = temp_ + "/Support/";
  struct Case {
    const char* editions;  // the Edition nodes of data.ppx
    std::string started;   // empty: nothing starts
  };
  // The first row finds Fernwartung both in the support folder and in its "de" folder and expects
  // the latter. A backslash works like a slash. The last two rows name a path that climbs out of
  // the support folder and an absolute one; Werkzeug was written above, so its row stays empty
  // because of where the file lies, not because it is absent.
  const Case cases[] = {
      {"[Edition]\nName:MarvekBQ13\nRemoteSupport:Fernwartung\n[ENDE_Edition]\n", support + "de/Fernwartung"},
      {"[Edition]\nName:MarvekBQ13\nRemoteSupport:Hilfe\\Sitzung\n[ENDE_Edition]\n",
       support + "Hilfe/Sitzung"},
      // The chosen edition counts, not another one.
      {"[Edition]\nName:Andere\nRemoteSupport:Fernwartung\n[ENDE_Edition]\n"
       "[Edition]\nName:MarvekBQ13\nRemoteSupport:Hilfe/Sitzung\n[ENDE_Edition]\n",
       support + "Hilfe/Sitzung"},
      {"[Edition]\nName:MarvekBQ13\n[ENDE_Edition]\n", ""},
      {"[Edition]\nName:MarvekBQ13\nRemoteSupport:Fehlt\n[ENDE_Edition]\n", ""},
      {"[Edition]\nName:MarvekBQ13\nRemoteSupport:../Werkzeug\n[ENDE_Edition]\n", ""},
      {"[Edition]\nName:MarvekBQ13\nRemoteSupport:/bin/sh\n[ENDE_Edition]\n", ""},
  };
  CHelpCommands commands(context);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.editions);
    const std::string data = std::string("[Root]\n") + c.editions + "[ENDE_Root]\n";
    std::string scrambled = data;
    // The data file holds its text with 0x2A added to every byte, so '[' (0x5B) is written as
    // 0x85. Going through unsigned char makes the sum wrap modulo 256 whatever the sign of char.
    for (char& ch : scrambled) ch = static_cast<char>(static_cast<unsigned char>(ch) + 0x2A);
    Write("Support/data.ppx", scrambled);
    // Chosen again in every round, after the file has been rewritten, so that the edition matches
    // the data of the current row.
    ASSERT_TRUE(ChooseEditionByName("MarvekBQ:MarvekBQ13"));
    os::RecordingProgramStarter starter;
    EXPECT_TRUE(commands.OnCommand(32857));
    if (c.started.empty()) {
      EXPECT_TRUE(starter.starts.empty());
      continue;
    }
    ASSERT_EQ(1u, starter.starts.size());
    EXPECT_EQ(c.started, starter.starts[0].program);
    EXPECT_TRUE(starter.starts[0].arguments.empty());
    EXPECT_EQ("", starter.starts[0].workingFolder);
  }
  ResetEdition();
  unsetenv("MVK_SUPPORT_DIR");
}

// The commands that start what lies outside the program are disabled while it is not there, and
// say why; once it is there they are enabled.
TEST_F(HelpCommandsTest, CommandsWhoseProgramIsMissingAreDisabledWithTheReason) {
  initLanguage(0, "de");
  gw::CDesktopState& state = gw::GetDesktopState();
  const std::string previous = state.userStandardsBase;
  state.userStandardsBase = temp_ + "/";
  setenv("MVK_SUPPORT_DIR", (temp_ + "/Support").c_str(), 1);
  std::string document;
  context.documentPath = [&document] { return document; };
  CHelpCommands commands(context);
  auto stateOf = [&](UINT id) {
    bool enabled = false;
    // Starts as "?" so that an enabled command has to clear the reason: the comparison with an
    // empty string would fail if OnUpdate left it untouched.
    std::string reason = "?";
    EXPECT_TRUE(commands.OnUpdate(id, enabled, reason)) << id;
    return std::pair(enabled, reason);
  };
  const std::string data =
      "[Root]\n[Edition]\nName:MarvekBQ13\nRemoteSupport:Fernwartung\n[ENDE_Edition]\n[ENDE_Root]\n";
  std::string scrambled = data;
  for (char& ch : scrambled) ch = static_cast<char>(static_cast<unsigned char>(ch) + 0x2A);
  Write("Support/data.ppx", scrambled);
  ASSERT_TRUE(ChooseEditionByName("MarvekBQ:MarvekBQ13"));
  gw::SetProductBrowserPath(temp_ + "/bin/browser");
  gw::SetProjectProgram(temp_ + "/bin/companion");
  // The manuals folder exists but is empty, so the command is disabled for want of documents, not
  // for want of the folder.
  std::filesystem::create_directories(temp_ + "/Doc");
  using State = std::pair<bool, std::string>;
  EXPECT_EQ(stateOf(12209), State(false, "Der Produktbrowser ist nicht installiert."));
  EXPECT_EQ(stateOf(12208), State(false, "Für Projekte ist kein Programm eingerichtet."));
  EXPECT_EQ(stateOf(32857), State(false, "Es ist kein Fernwartungsprogramm installiert."));
  EXPECT_EQ(stateOf(32845), State(false, "Es sind keine Handbücher installiert."));
  // The same commands object is asked again after the files appear, so the states must be worked
  // out at each request and not kept from the first.
  Write("bin/browser", "#!/bin/sh\n");
  Write("bin/companion", "#!/bin/sh\n");
  Write("Support/Fernwartung", "#!/bin/sh\n");
  Write("Doc/Handbuch.pdf", "%PDF");
  // With the program in place the next obstacle is named: the document path is still empty.
  // Setting it below enables the command.
  EXPECT_EQ(stateOf(12208), State(false, "Das Projekt ist noch nicht gespeichert."));
  document = temp_ + "/Haus.pro";
  for (UINT id : {12209u, 12208u, 32857u, 32845u}) EXPECT_EQ(stateOf(id), State(true, "")) << id;
  bool enabled = false;
  std::string reason;
  EXPECT_FALSE(commands.OnUpdate(12222, enabled, reason));  // the norms are shipped with the help
  ResetEdition();
  unsetenv("MVK_SUPPORT_DIR");
  state.userStandardsBase = previous;
}

// A document that the system's viewer cannot show (no xdg-open) is told, not passed over.
TEST_F(HelpCommandsTest, ADocumentThatCannotBeOpenedIsTold) {
  initLanguage(0, "de");
  os::RecordingProgramStarter starter;
  // Makes the recorder report failure. The attempt is still recorded, which is why one start is
  // expected below.
  starter.result = false;
  os::RecordingMessageBoxHost boxes;
  ui::ScriptedHost host;
  // Selects nothing first: the dialog already has a document chosen when it opens, and the message
  // names it.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, CDocumentBrowserDlg::kOpen)); });
  // The failure leaves the dialog open, so it still has to be cancelled.
  host.Then([](ui::HWND modal) { ui::Click(ui::GetDlgItem(modal, ui::IDCANCEL)); });
  CHelpCommands commands(context);
  EXPECT_TRUE(commands.OnCommand(12222));
  ASSERT_EQ(starter.starts.size(), 1u);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(
      boxes.boxes[0].text,
      "Das Dokument kann nicht angezeigt werden:\nNormenliste.htm\nEs ist kein Programm zum Anzeigen von "
      "Dokumenten eingerichtet (xdg-open).");
  EXPECT_EQ(boxes.boxes[0].caption, "Normen und Informationsblätter");
}

TEST_F(HelpCommandsTest, OtherCommandsAreNotHelp) {
  CHelpCommands commands(context);
  // False leaves the command to other handlers; the commands above return true even when they
  // could do nothing.
  EXPECT_FALSE(commands.OnCommand(12140));
  EXPECT_FALSE(commands.OnCommand(57600));
}

}  // namespace
}  // namespace dirur

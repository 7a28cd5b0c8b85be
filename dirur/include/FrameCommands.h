#pragma once

#include "UiTypes.h"
#include "groundwork/Project.h"

#include <functional>
#include <string>

namespace ui {
class CHtmlView;
class CWnd;
}  // namespace ui

namespace dirur {

// What the help and CAD commands need of the main frame. The frame fills it (FrameContextFor); tests
// fill their own. An empty function stands for "not there".
struct CFrameContext {
  std::function<std::string()> helpFolder;             // the application's help folder, "/" at its end
  std::function<std::string()> uiLanguage;             // the user-interface language ("DE")
  std::function<ui::CHtmlView*()> browserPage;         // the output pane's browser page
  std::function<ui::CWnd*()> currentView;              // the view of the module tab window
  std::function<bool(const std::string&)> switchView;  // shows a view class; false when refused
  std::function<bool()> treeHasFocus;                  // the keyboard focus is in the work bench's tree
  std::function<std::string()> documentPath;           // the active document's file, empty: none
  std::function<POINT()> cursor;                       // the mouse cursor on the screen
  std::function<void(unsigned ms)> wait;
  std::function<void(UINT command)> postCommand;  // posts a command to the main frame
  std::function<bool()> newDocument;              // the framework's new-file handling
  std::function<bool()> documentModified;
  std::function<bool()> takeViewData;  // the current view's data can be taken over
  std::function<void()> refreshView;   // the current view shows its data again
};

// The help viewer shows a topic of the help folder ("<file>.chm::<page>#<anchor>"); without a topic
// the help file's page "HilfeNichtVorhanden.htm".
void ShowHelpTopic(const std::string& helpFolder, const std::string& topic);

class CMainFrame;
// The context of the program's main frame.
CFrameContext FrameContextFor(CMainFrame* frame);

// Help, norms, manuals and companion programs of the main frame.
class CHelpCommands {
 public:
  enum : UINT {
    kCmdHelpFinder = 57667,
    kCmdContextHelp = 57669,
    kCmdHelp = 57670,
    kCmdDefaultHelp = 57671,
    kCmdDialogHelp = 9,
    kCmdCompanion = 12208,
    kCmdProductBrowser = 12209,
    kCmdNorms = 12222,
    kCmdManuals = 32845,
    kCmdRemoteSupport = 32857,
    kMsgNavigate = 0x598,
  };
  explicit CHelpCommands(CFrameContext context) : context_(std::move(context)) {}

  // True when the command is one of these and was handled.
  bool OnCommand(UINT id);
  // The state of the commands that start something outside the program: true when the command is
  // one of those; disabled with the reason when what it starts is not there.
  bool OnUpdate(UINT id, bool& enabled, std::string& reason) const;
  void OnHelpContents();
  void OnContextHelp();
  void OnNorms();
  void OnManuals();
  void OnProductBrowser();
  void OnCompanionProgram();
  // The installation's remote-support program, from the support folder (language variant).
  void OnRemoteSupport();
  // Message 0x598: lParam a document name (UTF-8); answers 1.
  LRESULT OnNavigate(const char* name);
  // The address the browser page is sent to for a document name.
  std::string BrowserAddress(const std::string& name) const;
  // Context-help mode is on after 57669 until the next context help.
  bool InContextHelpMode() const { return contextHelpMode_; }

 private:
  std::string HelpFolder() const;
  std::string ManualsFolder() const;
  std::string RemoteSupportProgram() const;
  void ShowHelp(const std::string& address);
  CFrameContext context_;
  std::string lastName_;
  bool contextHelpMode_ = false;
};

// The application's CAD connection operations and the main frame's CAD interplay commands.
class CCadCommands {
 public:
  enum : UINT {
    kCmdTakeBuildingOver = 32789,
    kCmdNewProjectFromCad = 32791,
    kCmdSelectInCad = 30200,
    kCmdShowInCad = 12140,
    kCmdZoomInCad = 30211,
    kCmdHandStoreysOver = 32803,
    kCmdTakeHandleMap = 32848,
    kCmdRoomLabels = 12224,
    kCmdLink = 12109,
    kCmdFoundAsFirst = 30237,
    kCmdFoundAsSecond = 30238,
    kMsgViewElement = 0x5A4,
    kMsgActivateApp = 0x001C,  // the platform's WM_ACTIVATEAPP
  };
  explicit CCadCommands(CFrameContext context) : context_(std::move(context)) {}

  // True when the command is one of these and was handled.
  bool OnCommand(UINT id);
  // The command's menu state: true when it is one of these; `enabled` and `checked` set.
  bool OnUpdate(UINT id, bool& enabled, bool& checked);

  void ShowElementInCad(gw::CElement* element);
  void OnTakeBuildingOver();
  void OnNewProjectFromCad();
  void OnSelectInCad();
  void OnShowInCad();
  void OnZoomInCad();
  void OnHandStoreysOver();
  void OnTakeHandleMap();
  void OnRoomLabels();
  void OnLink();
  // The desktop became the active application; the main frame closes.
  void OnActivateApp(bool active);
  void OnFrameClose();

  // The element of a command: the current view's, else the selected one.
  gw::CElement* CommandElement() const;

 private:
  bool ShowFound(gw::CElement* element, int kind, const char* note);
  CFrameContext context_;
};

}  // namespace dirur

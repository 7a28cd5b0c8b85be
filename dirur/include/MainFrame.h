#pragma once

#include "ModuleCommands.h"
#include "ProjectDoc.h"
#include "UiTypes.h"
#include "groundwork/CaptionBar.h"
#include "groundwork/Groundwork.h"
#include "groundwork/ProjectCommands.h"
#include "ui/FrameSupport.h"
#include "ui/ImageList.h"
#include "ui/Popup.h"
#include "ui/Wnd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>

#include <memory>
#include <string>
#include <vector>

namespace gw {
struct CModuleEntry;
}

namespace dirur {

class CBqMenuBar;
class CmarvekSBar;
class CModuleTabWnd;
class COutputPane;
class CMarvekZYDoc;
class CHelpCommands;
class CCadCommands;

// A command's state for a menu item or a tool-bar button: enabled, checked, or removed from its menu.
// A command disabled for want of something the user can see to gives the reason: its status hint.
struct CFrameCmdUI {
  UINT id = 0;
  bool enabled = true;
  int check = 0;
  bool removed = false;
  std::string reason;
  void Enable(bool on = true) { enabled = on; }
  void Disable(std::string why) {
    enabled = false;
    reason = std::move(why);
  }
  void SetCheck(int state) { check = state; }
  void Remove() { removed = true; }
};

// An entry of the frame's command table: what runs and how its items look. Either may be empty.
struct CFrameCommand {
  std::function<void()> run;
  std::function<void(CFrameCmdUI&)> update;
};

// The work bench as the frame calls it; the work bench's own set-up fills these (empty: not there).
struct CFrameWorkBench {
  ui::CWnd* window = nullptr;
  std::function<void(gw::CElement*, int viewKind)> selectElement;
  std::function<void()> showModuleOverview;
  std::function<void()> refreshActiveTree;
  std::function<void(WPARAM tabInfo)> addTab;
  std::function<void(WPARAM moduleItem)> addModuleItem;
  std::function<uint32_t()> currentModule;
  std::function<void(UINT command)> selectModule;  // 901-930
  std::function<void(int tab)> activateTab;
  // The root element of the module entry for a view kind (null when none).
  std::function<gw::CElement*(int viewKind)> moduleRoot;
  std::function<void(int)> setBusy;
  // The short caption of a module's item (empty when the bench has none).
  std::function<std::string(uint32_t moduleId)> moduleCaption;
};

// The view area as the element views use it; bound to the module tab window unless a test sets its own.
struct CFrameViewArea {
  std::function<void(const std::vector<const gw::CViewParam*>&)> buildTabs;
  std::function<bool(const gw::CViewParam&, gw::CElement*)> showEntry;
  std::function<bool(gw::CElement*)> showNoView;
};

// What the user-standards manager is given and gives back.
struct CUserStandardsRequest {
  std::string programFolder;
  std::string backupFolder;  // in and out
  std::string revisionFile;
  ui::CWnd* parent = nullptr;
};

// The bitmap record of 0x59B: a device-independent bitmap (header, colours, pixels).
struct CBitmapRecord {
  std::span<const uint8_t> dib;
};

// The tool-bar request of 0x5A0: image strip, image index, command id, shown.
struct CToolBarRequest {
  const ui::CImageList* strip = nullptr;
  int image = 0;
  UINT command = 0;
  int shown = 0;
};

// The main frame: caption, menu, tool and status bar, the work bench, the module tab window over the
// view area (the main view first), the output pane, the command images, the element history, the
// private messages of views and modules, and the program's own commands.
//
// Others hook in without editing the frame: the work bench's set-up runs at its place in the
// creation (SetWorkBenchSetup; false fails the creation), and extensions add commands to the
// routing table (AddFrameExtension, then RegisterCommand) after the frame's own.
class CMainFrame : public ui::CWnd {
 public:
  static constexpr UINT kAutoSaveTimer = 1;
  static constexpr UINT kAutoSaveMs = 2000;
  // A close asked for while a module calculates waits for the calculation's end.
  static constexpr UINT kCloseAfterCalculationTimer = 2;
  static constexpr UINT kCloseAfterCalculationMs = 200;
  enum : UINT {
    kMsgShowElement = 0x4D5,
    kMsgRefreshTree = 0x4D7,
    kMsgShowElementView = 0x4D8,
    kMsgRefreshTabs = 0x4DE,
    kMsgAddModuleButton = 0x4E1,
    kMsgImageList = 0x592,
    kMsgAddImage = 0x59B,
    kMsgAddTab = 0x59C,
    kMsgUnused = 0x59D,
    kMsgAddToolButton = 0x5A0,
    kMsgToolBarRequest = 0x5A1,
    kMsgGoTo = 0x5A2,
    kMsgCadShow = 0x5A8,
    kMsgClearView = 0x5A9,
    kCmdLeaveFullScreen = 32833,
    kCmdBack = 12147,
    kCmdForward = 12148,
    kCmdExportMaterial = 32858,
    kCmdFirstStyle = 32820,
    kMaxStyles = 10,
  };
  static constexpr uint32_t kTabWindowHelpId = 0xE9000000u;
  static constexpr uint32_t kCaptionBarHelpId = 0x800000u;
  static constexpr uint32_t kMenuBarHelpId = 0xE8060000u;
  static constexpr uint32_t kToolBarHelpId = 0xE8000000u;
  // Bitmaps of the language module: the command images (16 x 16 on white) and the tool-bar strips.
  static constexpr UINT kCommandImagesId = 314;
  enum : UINT {
    kStripFile = 4051,
    kStripPrint = 4062,
    kStripEdit = 4063,
    kStripProject = 4064,
    kStripActivation = 4069,
    kStripNavigate = 4078,
  };
  // The menu whose first sub-menu the new-project button drops down (when the module has one).
  static constexpr UINT kNewMenuId = 129;
  static constexpr UINT kCaptionBarId = 128;
  // The menu of the frame (language module).
  static constexpr UINT kMenuId = 128;

  CMainFrame();
  ~CMainFrame() override;
  // Creates the window with the title and its parts; false when the window cannot be made.
  bool CreateFrame(const std::string& title, CMarvekZYDoc* document);
  CMarvekZYDoc* GetDocument() const { return document_; }
  CModuleTabWnd* TabWindow() const { return tabs_.get(); }
  COutputPane* OutputPane() const { return pane_.get(); }
  // The output pane once the modules have registered which of its pages they want (the frame comes
  // before the modules): made when there is none yet and a module asks for a page.
  void CreateOutputPane();
  CmarvekSBar* StatusBar() const { return status_.get(); }
  // Help and CAD commands with their menu states.
  CHelpCommands* HelpCommands() const { return help_.get(); }
  CCadCommands* CadCommands() const { return cad_.get(); }
  CBqMenuBar* MenuBar() const { return menu_.get(); }
  gw::CCaptionBar* CaptionBar() const { return caption_.get(); }
  gw::CToolBarWnd* ToolBar() const { return toolBar_.get(); }
  ui::CImageList& CommandImages() { return images_; }

  // Hooks of other parts of the program.
  using WorkBenchSetup = std::function<bool(CMainFrame&)>;
  static void SetWorkBenchSetup(WorkBenchSetup setup);
  static void AddFrameExtension(std::function<void(CMainFrame&)> extension);
  // Drops the set-up and the extensions (a fresh process; tests).
  static void ResetFrameHooks();
  CFrameWorkBench workBench;
  CFrameViewArea viewArea;
  std::function<int(CUserStandardsRequest&)> userStandardsDialog;
  // The application's open operation for a dropped file.
  std::function<bool(const std::string&)> openFile;
  // Closing: an open print preview closes instead (true when there was one); the document's
  // question whether to close (false keeps the frame open).
  std::function<bool()> closePrintPreview;
  std::function<bool()> queryClose;
  // The CAD link: shut down at closing; told when the desktop becomes active.
  std::function<void()> cadShutdown;
  std::function<void()> cadDesktopActive;
  // Whether the application is active.
  static inline bool s_appActive = false;

  // Command table: a later registration of an id replaces the earlier one.
  void RegisterCommand(UINT id, CFrameCommand command);
  bool HasCommand(UINT id) const { return commands_.count(id) != 0; }
  // Runs a command as a menu choice does: the view's data are taken over first; false when the
  // take-over failed or nothing handled the command.
  bool ExecuteCommand(UINT id);
  // The state of a command's items; false when the table has no update for it.
  bool UpdateCommand(CFrameCmdUI& cmdUI);
  // A WM_COMMAND the command's update leaves enabled runs as ExecuteCommand runs it.
  ui::BOOL OnCmdMsg(UINT id, int code) override;
  ui::BOOL IsCommandEnabled(UINT id) override;
  // A menu about to open: structure sub-menus go without structure editing; items are updated,
  // and those their update removes disappear.
  void OnInitMenuPopup(ui::HMENU popup);

  // Tool bar (after the modules are loaded): the buttons go to the library's tool bar in order, the
  // pictures of further commands to the library for the menus.
  void BuildToolBar();
  // The modules' commands: their buttons and their module's menu follow the shown view (idle time).
  void UpdateModuleCommands();
  const CModuleCommands& ModuleCommands() const { return moduleCommands_; }
  // A command's texts: the status bar's prompt and the tool tip; a module's command from its
  // registration, the frame's own from its string (the tip falls back to the menu item's text).
  std::string CommandPrompt(UINT id) const;
  std::string CommandToolTip(UINT id) const;
  // A tool-bar strip of the language module (20 x 20 images); empty when it has none.
  static ui::CImageList LoadStrip(UINT id, ui::COLORREF transparent);
  // The style entries at the top of the first menu (from the second on) whose last item is a
  // sub-menu; false when no menu has one.
  static bool BuildStyleMenu(ui::HMENU menuBar, const std::vector<std::string>& styleNames);
  void ChooseStyle(UINT command);

  // The frame background's height for the bar heights and the display scale.
  static int BackgroundHeight(int captionBar, int menuBar, int toolBar, double scale);
  int BackgroundHeight() const;
  double displayScale = 1.0;
  // The band behind the bars for a width: the whole frame is redrawn, the visual manager paints it.
  void DrawBackground(int width);
  void OnPaint(ui::CDC* dc) override;
  // The size the band was last drawn for.
  SIZE BackgroundSize() const { return background_; }
  // The system's settings changed: the caption bar takes the system's caption height and font.
  void OnSettingChange();
  // The window text after the document's title changed: "<document> - <program title>" as the
  // framework prefixes it, the program title alone without a document title; the caption bar shows it.
  void OnUpdateFrameTitle();
  // The status bar's message pane: the text, else the prompt of string id, else the idle message.
  void ShowMessageString(UINT id, const char* text);
  // The maximised size and position: the work area of the monitor of the window's centre.
  void OnGetMinMaxInfo(ui::MINMAXINFO& info);

  // The window that copy, cut and paste reach: the focus window when it is the library's element
  // tree itself, else none.
  ui::CWnd* ClipboardTarget() const;

  // Full screen (32833).
  void ToggleFullScreen();
  bool IsFullScreen() const { return fullScreen_.IsFullScreen(); }

  // History of places.
  void AddHistory(const gw::CAusgabePageHelper& place);
  void GoBack();
  void GoForward();
  void GoToHistoryEntry(const gw::CAusgabePageHelper& entry);
  void ClearHistory();
  int HistoryCount() const { return static_cast<int>(history_.size()); }
  int HistoryPosition() const { return position_; }
  const gw::CAusgabePageHelper& HistoryEntry(int index) const {
    return *history_[static_cast<size_t>(index)];
  }

  // The messages with their own handling.
  LRESULT OnShowElement(WPARAM id, LPARAM viewKind);
  LRESULT OnShowElementView(gw::CElement* element);
  LRESULT OnGoTo(gw::CAusgabePageHelper* place, LPARAM lParam);
  LRESULT OnAddImage(const CBitmapRecord* record);
  void OnDropFiles(ui::HDROP drop);
  void OnClose();
  // The place the user sees (the module tab window's element and module, or its view class), to
  // come back to after something that had to leave it (a close not confirmed, a print).
  struct CShownPlace {
    gw::CElement* element = nullptr;
    uint32_t module = 0;
    std::string viewClass;
  };
  CShownPlace ShownPlace() const;
  // Where a print preview lies: below the caption and the menu, above the status bar.
  RECT PreviewArea() const;
  void ShowPlace(const CShownPlace& place);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Escape in full screen leaves it; then the application sees the messages first.
  BOOL PreTranslateMessage(ui::MSG* msg) override;
  // The language module's shortcut keys (table 128).
  BOOL TranslateFrameAccelerator(ui::MSG* msg) override;

 private:
  void Layout();
  bool CreateToolBar();
  void RegisterFrameCommands();
  bool TakeOver();
  ui::CWnd* ActiveView() const;
  void ShowActiveViewData();
  bool GoHistory(int step);
  void OnStructureCommand(UINT id);
  void OnSecondStructure();
  void OnCheck(UINT id);
  // The outcome of a check run: the output pane's check log shown, else a message with the counts.
  void ShowCheckResult(const std::string& run, int errors, int warnings, int hints);
  void OnBatchHeatingSurfaces();
  void OnUserStandards();
  void OnDefaultPosition();
  void OnNewProject();
  void RouteToFocusTree(UINT id);

  CMarvekZYDoc* document_ = nullptr;
  std::string appTitle_;  // the template's window title
  std::unique_ptr<gw::CCaptionBar> caption_;
  std::unique_ptr<CBqMenuBar> menu_;
  std::unique_ptr<gw::CToolBarWnd> toolBar_;
  ui::HMENU newMenu_ = nullptr;  // menu 129, its first sub-menu drops down from the new button
  // Where the frame's own buttons lie in the library's bar (first, count), so a rebuild replaces
  // them and keeps what the modules registered.
  std::pair<std::size_t, std::size_t> ownButtons_{0, 0};
  CModuleCommands moduleCommands_;
  ui::HACCEL accelerators_ = nullptr;  // the language module's table 128 (loaded tables stay)
  std::unique_ptr<CmarvekSBar> status_;
  std::unique_ptr<CModuleTabWnd> tabs_;
  // The entries of the module tab row, one per module and element type; the tab window keeps
  // pointers to them, so they live as long as the frame.
  std::map<std::pair<uint32_t, int>, std::unique_ptr<gw::CModuleEntry>> moduleEntries_;
  gw::CModuleEntry* ModuleEntryFor(const gw::CViewParam& param);
  std::unique_ptr<COutputPane> pane_;
  std::unique_ptr<CHelpCommands> help_;
  std::unique_ptr<CCadCommands> cad_;
  ui::CImageList images_{16, 16};
  std::vector<gw::PageHelperPtr> history_;
  int32_t position_ = 0;
  bool replaying_ = false;
  std::map<UINT, CFrameCommand> commands_;
  ui::CFullScreenImpl fullScreen_;
  POINT lastCentre_{0, 0};
  SIZE background_{0, 0};
};

// The view area's first view, the project list and template view, as the module tab window makes it.
void RegisterMainViewClass();

// The single-document template: resource 128, the project document, the main frame and the start
// view, with document strings from program text.
class CZySingleDocTemplate {
 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName
  };
  static constexpr UINT kResourceId = 128;
  static constexpr const char* kDocStrings =
      "Marvek Werkraum\nunbenannt\n@\nMarvek Werkraum Projekt  (*.pro)\n.pro\nMarvek.Werkraum.Projekt\n"
      "Marvek Werkraum Projekt";

  CZySingleDocTemplate();
  // Takes the translated document strings.
  void LoadTemplate();
  bool GetDocString(std::string& out, DocStringIndex index) const;
  // A new main frame for the document, created and shown; null when it cannot be made.
  std::unique_ptr<CMainFrame> CreateFrame(CMarvekZYDoc* document) const;

 private:
  std::vector<std::string> strings_;
};

}  // namespace dirur

#pragma once

#include "HelpMap.h"
#include "Shell.h"
#include "UiTypes.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ViewDocument.h"
#include "ui/Gdi.h"
#include "ui/ImageList.h"
#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

// Tool-bar button states.
inline constexpr DWORD TBBS_SEPARATOR = 0x1;
inline constexpr DWORD TBBS_CHECKBOX = 0x2;
inline constexpr DWORD TBBS_CHECKED = 0x10000;
inline constexpr DWORD TBBS_PRESSED = 0x20000;
inline constexpr DWORD TBBS_DISABLED = 0x40000;
inline constexpr DWORD TBBS_INDETERMINATE = 0x100000;

inline constexpr UINT WM_ACTIVATION_CHANGED = ui::WM_USER + 216;
inline constexpr UINT WM_TOOLTIP_REQUEST = WM_QUERYHINT;
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
inline constexpr UINT WM_INITIALUPDATE = 0x0364;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;
inline constexpr UINT kFirstPaneId = 0xE900;
inline constexpr UINT ID_ACTIVATION_ON = 30003;
inline constexpr UINT ID_ACTIVATION_OFF = 30004;
inline constexpr UINT ID_ACTIVATION_MIXED = 30005;
inline constexpr uint32_t kStripHelpBase = 0xE8010000u;

// A tool-bar button as this window keeps it.
struct CToolButton {
  CToolButton() = default;
  CToolButton(std::string caption, UINT command) : id(command), text(std::move(caption)) {}
  virtual ~CToolButton() = default;
  UINT id = 0;
  std::string text;
  DWORD style = 0;
  bool hidden = false;
  bool visible = true;
  RECT rect{};
  int image = -1;
  bool showText = false;
  bool userTool = false;
  void SetHidden(bool hide) {
    hidden = hide;
    visible = !hide;
  }
  // The button's own size for a text or an image.
  virtual SIZE CalculateSize(ui::CDC& dc, SIZE defaultSize) const;
};

// A module tab (its id the module id) and a sub-tab (its id names the sub-view, 0 the module caption).
struct CModuleTabButton : CToolButton {
  CModuleTabButton(std::string caption, UINT module) : CToolButton(std::move(caption), module) {
    showText = true;
  }
};
struct CModuleSubTabButton : CToolButton {
  CModuleSubTabButton(std::string caption, UINT subView) : CToolButton(std::move(caption), subView) {
    showText = true;
  }
};

class CModuleTabWnd;

// The state of one strip button: its index runs over the command list, then the browser list.
class CModuleTabCmdUI {
 public:
  CModuleTabCmdUI(CModuleTabWnd& wnd, int index, UINT id) : wnd_(wnd), index_(index), id_(id) {}
  UINT GetId() const { return id_; }
  void Enable(BOOL enable);
  void SetCheck(int check);

 private:
  CModuleTabWnd& wnd_;
  int index_;
  UINT id_;
};
// A window that knows the state of commands (the main frame, a view).
class ICommandUpdater {
 public:
  virtual ~ICommandUpdater() = default;
  // False when it has no handler for the command.
  virtual bool UpdateCommand(CModuleTabCmdUI& cmdUI) = 0;
};

// View classes by name: a factory creates the window as a child of the parent, null on failure.
using ViewFactory = std::function<std::unique_ptr<ui::CWnd>(ui::CWnd* parent, DWORD style, UINT id)>;
void RegisterViewClass(const std::string& name, ViewFactory factory);

// The request of WM_USER+409 is the hint window's query: one record for both.
using CToolTipRequest = CHintRecord;

// The window over the views of the selected element: module tabs, sub-tabs, the activation button,
// the command strip with its splitter and the browser buttons.
class CModuleTabWnd : public ui::CWnd, public IModuleTabWindow {
 public:
  static constexpr int kSplitterWidth = 5;
  static constexpr UINT kButtonBitmap = 4088;
  static constexpr uint64_t kSaveThrottleMs = 100;

  CModuleTabWnd();
  ~CModuleTabWnd() override;

  BOOL Create(ui::CWnd* parent, const RECT& rect, UINT id = 0);

  // Virtual operations of the window.
  virtual void GetViewRect(RECT& rect);
  virtual void DrawTabs(ui::CDC* dc);
  virtual ui::CWnd* GetActiveView() { return view_; }

  void SetModuleTabs(const std::vector<gw::CModuleEntry*>& entries);
  void SelectModule(gw::CModuleEntry* entry, gw::CElement* element);
  void ShowViewClass(const std::string& viewClass, gw::CElement* element);
  // Creates or reuses the view; it joins the context's document (null: the current view's).
  bool ShowView(const std::string& viewClass, gw::CDocument* context = nullptr);
  void ToggleActivation();
  void SetActivationState(int state);
  BOOL CommitViewData(BOOL save);
  void SetSubTabIndex(int index) { requestedSubView_ = index; }
  uint32_t GetCurrentModuleId() const { return entry_ ? entry_->id : 0; }
  void InvalidateTabRows();
  void DestroyViews();

  // Strip.
  void AddCommandButton(const ui::CImageList* imageList, int image, UINT command, bool visible);
  void ShowCommandButton(UINT command, bool hide);
  void LayoutButtons();
  void UpdateCommandButtons();  // the idle update

  // IModuleTabWindow.
  void ToggleActivation(gw::CElement* element, int moduleId) override;
  void ShowViewClass(const std::string& viewClass) override;
  void RefreshTabRows() override;

  // Hooks of the main frame and the work-bench bar.
  std::function<void(const gw::CAusgabePageHelper&)> history;  // the main frame's navigation history
  std::function<void()> reselect;  // the work-bench bar selects element and module again
  std::function<void()> clearTreeSelection;
  std::function<bool(UINT id, std::string& text)> loadString;  // string resources (default: language module)
  bool routeCommandsToLibraryBar = false;                      // display setting: no strip

  // What tests and the drawing look at.
  const std::vector<std::unique_ptr<CModuleTabButton>>& Tabs() const { return tabs_; }
  const std::vector<std::unique_ptr<CModuleSubTabButton>>& SubTabs() const { return subTabs_; }
  const std::vector<std::unique_ptr<CToolButton>>& Commands() const { return commands_; }
  CToolButton& ActivationButton() { return buttons_[0]; }
  CToolButton& BrowserButton(UINT id) { return buttons_[id - 411]; }
  const std::map<std::string, std::unique_ptr<ui::CWnd>>& Views() const { return views_; }
  const std::string& CurrentViewClass() const { return viewClass_; }
  gw::CElement* CurrentElement() const { return element_; }
  const ui::CImageList& Images() const { return images_; }
  ui::CToolTipCtrl* ToolTip() const { return toolTip_.get(); }
  void SetActivationImages(int on, int off, int mixed);
  gw::CModuleEntry* SelectedEntry() const { return entry_; }
  int RowHeight() const { return rowHeight_; }
  int StripWidth() const { return stripWidth_; }
  int StripMin() const { return stripMin_; }
  int StripMax() const { return stripMax_; }
  bool IsDragging() const { return dragging_; }
  // The button at an index of the command list followed by the browser list.
  CToolButton* ButtonAt(int index);
  void UpdateButton(int index, ui::CWnd* target);

  // The tool tip at a client point (empty for none): the strip's and browser buttons' texts, the
  // activation button's own.
  std::string GetToolTipText(POINT pt);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(ui::MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 private:
  void OnSize();
  void OnMouseMove(POINT pt);
  void OnMouseLeave();
  void OnLButtonDown(POINT pt);
  void OnLButtonUp(POINT pt);
  uint32_t HelpIdAt(POINT pt);
  int HitCommand(POINT pt, bool forPress) const;
  CModuleTabButton* HitTab(POINT pt) const;
  int HitSubTab(POINT pt) const;
  bool OverSplitter(POINT pt);
  void BuildTabRows(gw::CElement* element);
  void ShowTabRows();
  int VisibleTabCount() const { return static_cast<int>(tabs_.size()); }
  bool AnySubTabVisible() const;
  void SetPrompt(UINT id);
  void PostToFrame(UINT command);
  gw::CElement* ActivationTarget(gw::CElement* element) const;
  std::string AppKey() const;
  std::string SnapshotControls() const;

  CToolButton buttons_[7];               // activation button, then 412 ... 417
  int activationImages_[3] = {5, 6, 7};  // of bitmap 4088 until the main frame sets its own
  ui::CImageList images_{16, 16};
  std::unique_ptr<ui::CToolTipCtrl> toolTip_;
  std::vector<std::unique_ptr<CModuleTabButton>> tabs_;
  std::vector<std::unique_ptr<CModuleSubTabButton>> subTabs_;
  std::vector<CToolButton*> browser_;
  std::vector<std::unique_ptr<CToolButton>> commands_;
  std::map<std::string, std::unique_ptr<ui::CWnd>> views_;
  ui::CWnd* view_ = nullptr;
  std::string viewClass_;
  gw::CModuleEntry* entry_ = nullptr;
  gw::CElement* element_ = nullptr;
  int requestedSubView_ = -1;
  CModuleTabButton* hotTab_ = nullptr;
  int hotSubTab_ = -1;
  int hotBrowser_ = -1;
  CModuleTabButton* currentTab_ = nullptr;
  int pressed_ = -1;
  int highlighted_ = -1;
  POINT lastMouse_{-1, -1};
  bool tracking_ = false;
  int rowHeight_ = 24;
  int stripWidth_ = 24;
  int stripMin_ = 24;
  int stripMax_ = 0;
  bool dragging_ = false;
  HWND previousCapture_ = nullptr;
  RECT dragRect_{};
};

}  // namespace dirur

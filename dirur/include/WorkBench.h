#pragma once

#include "ModuleTabWnd.h"
#include "UiTypes.h"
#include "groundwork/ElementTree.h"
#include "ui/Dialog.h"
#include "ui/Gdi.h"
#include "ui/ImageList.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gw {
class CZyExtensionModule;
}

namespace dirur {

// The form view in which a work-bench tab shows its element tree (the child 113).
class CWorkBenchTreeView : public ui::CWnd {
 public:
  static constexpr UINT kTemplate = 4034;
  static constexpr int kTreeId = 113;
  BOOL Create(ui::CWnd* parent, const RECT& rect, UINT id);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC*) override {}
};

// The pane that carries the element tree of a tab.
class CWorkBenchPaneST : public ui::CWnd {
 public:
  virtual BOOL Create(ui::CWnd* parent, DWORD style, UINT id, intptr_t userValue);
  void SetRoot(gw::CElement* root) { root_ = root; }
  gw::CElement* GetRoot() const { return root_; }
  gw::CElementTree& Tree() { return tree_; }
  intptr_t UserValue() const { return userValue_; }
  void RefreshTree();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;

 protected:
  virtual void OnShow(bool show);
  BOOL CreatePane(ui::CWnd* parent, DWORD style, UINT id, std::string_view text, const RECT& rect);
  gw::CElementTree tree_;
  gw::CElement* root_ = nullptr;
  intptr_t userValue_ = 0;
};

// The page of recovery copies.
class CWorkBenchPaneRestore : public CWorkBenchPaneST {
 public:
  BOOL Create(ui::CWnd* parent, DWORD style, UINT id, intptr_t userValue) override;
  void OnPaint(ui::CDC* dc) override;

 protected:
  void OnShow(bool show) override;

 private:
  ui::CFont title_;
};

// A module of the overview, owned by the work-bench bar.
struct CWbModuleItem {
  std::string caption;  // two lines
  uint32_t moduleId = 0;
  gw::CElement* element = nullptr;
  uint32_t flags = 0;  // bit 0: on for the project
  std::string shortName;
  gw::CZyExtensionModule* module = nullptr;  // the owning desktop module, or none
};

// The tool-bar button that shows a module item.
class CWbModuleAktivButton : public CToolButton {
 public:
  CWbModuleItem* item = nullptr;
  RECT captionRect{};
  bool hotCaption = false;
  bool horizontalBar = true;
  bool extraSize = false;
  // Size as the project library's visual manager gives it.
  SIZE OnCalculateSize(ui::CDC& dc, SIZE defaultSize, bool boldFont = true) const;
  // Highlighted or pressed: the interior filled and the border drawn; then the image at the
  // rectangle's top-left.
  void OnDraw(ui::CDC& dc, const RECT& rect, const ui::CImageList& images, bool highlighted) const;
};

// The overview's scroller.
class CWbScroller {
 public:
  static constexpr UINT_PTR kTimerId = 4711;
  ui::CWnd* owner = nullptr;
  bool active = false;
  int total = 0;
  int visible = 0;
  int step = 1;
  int pos = 0;
  int dragStartPos = 0;
  POINT dragStart{};
  double ratio = 1.0;
  bool dragging = false;
  RECT bar{};
  RECT thumb{};
  bool upPressed = false;
  bool downPressed = false;
  bool timerFast = false;

  void SetSizes(int totalHeight, int visibleHeight, int stepSize);
  void Layout(const RECT& client);
  void Scroll(int direction);  // -1 up, +1 down
  int ThumbVisible() const;
  bool OnLButtonDown(POINT pt);
  void OnMouseMove(POINT pt);
  void OnLButtonUp();
  void OnTimer();
};

// The module overview page: a button per module to switch it for the project, a caption to open it.
class CWorkBenchPaneMU : public ui::CWnd {
 public:
  static constexpr UINT kTemplate = 4035;
  static constexpr UINT kBitmapOn = 4086;
  static constexpr UINT kBitmapOff = 4087;
  BOOL Create(ui::CWnd* parent, const RECT& rect, UINT id, std::vector<CWbModuleItem>* items);
  void LayoutItems(ui::CDC& dc);
  const std::vector<std::unique_ptr<CWbModuleAktivButton>>& Buttons() const { return buttons_; }
  CWbScroller& Scroller() { return scroller_; }
  int TextHeight() const { return textHeight_; }
  const ui::CImageList& Images() const { return images_; }
  // The work-bench bar's tree that shows an element.
  std::function<gw::CElementTree*(gw::CElement*)> findTree;
  std::function<void()> repaintProjectList;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }
  void OnPaint(ui::CDC* dc) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void EnsureLayout();
  CWbModuleAktivButton* HitButton(POINT pt) const;
  CWbModuleAktivButton* HitCaption(POINT pt) const;
  std::vector<CWbModuleItem>* items_ = nullptr;
  std::vector<std::unique_ptr<CWbModuleAktivButton>> buttons_;
  ui::CFont bold_;
  ui::CFont regular_;
  ui::CImageList images_{24, 24};
  int textHeight_ = 0;
  int textWidth_ = 0;
  CWbModuleAktivButton* hotButton_ = nullptr;
  CWbModuleAktivButton* hotCaption_ = nullptr;
  bool dirty_ = true;
  CWbScroller scroller_;
};

// The options of the page buttons. It lists no tabs: the check list stays empty, move-up and
// move-down stay disabled, reset selects the first row, and OK gives an empty order.
class CWorkBenchOptionsDlg : public ui::CDialog {
 public:
  static constexpr UINT kTemplate = 17004;
  static constexpr int kCheckList = 16923;
  static constexpr int kMoveUp = 17025;
  static constexpr int kMoveDown = 17026;
  static constexpr int kReset = 16613;
  explicit CWorkBenchOptionsDlg(ui::CWnd* parent) : CDialog(kTemplate, parent) {}
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  const std::vector<int>& Order() const { return order_; }
  bool IsChecked(int row) const;

 private:
  void UpdateButtons();
  std::vector<int> order_;
  std::vector<bool> checks_;  // per row of the check list
};

// Work-bench bar tab control: page buttons, the tool bar of the others, and its commands.
class CWorkBenchBarTabCtrl : public ui::CWnd {
 public:
  static constexpr UINT kShowMore = 0xF200;
  static constexpr UINT kShowFewer = 0xF201;
  static constexpr UINT kOptions = 0xF202;
  static constexpr UINT kFirstPageCommand = 0xF203;
  static constexpr UINT kLastPageCommand = 0xF20A;
  static constexpr int kPageButtonHeight = 32;

  BOOL Create(ui::CWnd* parent, const RECT& rect, UINT id);
  void AddTab(const std::string& caption);
  int GetTabsNum() const { return static_cast<int>(tabs_.size()); }
  int GetVisiblePageButtons() const { return visibleButtons_; }
  void SetVisiblePageButtons(int count);
  int GetActiveTab() const { return active_; }
  bool SetActiveTab(int tab);
  bool IsCommandEnabled(UINT id) const;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The tool bar's buttons: one command per tab without a page button.
  std::vector<UINT> ToolBarCommands() const;
  RECT PageButtonRect(int tab) const;
  // The page buttons with their captions (the active one highlighted) and the tool-bar row.
  void OnPaint(ui::CDC* dc) override;
  // The options dialog; after OK the order it hands back (empty: unchanged) and a new layout.
  void RunOptions();
  void SetOrder(const std::vector<int>& order);
  int LayoutCount() const { return layouts_; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  std::vector<std::string> tabs_;
  int visibleButtons_ = 0;
  int active_ = -1;
  bool dragging_ = false;
  int dragStartY_ = 0;
  int dragStartCount_ = 0;
  int layouts_ = 0;
};

}  // namespace dirur

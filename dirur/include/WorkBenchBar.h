#pragma once

#include "UiTypes.h"
#include "WorkBench.h"
#include "groundwork/ElementTreeCtrl.h"
#include "ui/Wnd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dirur {

// One tab of the work bench; the bar owns it once added.
struct CWorkBenchTabInfo {
  std::string caption;
  std::string viewClass;  // "" gives "CWorkBenchTreeView"
  gw::CElement* root = nullptr;
  int iconIndex = -1;  // -1: chosen by the key
  uint32_t key = 0;
  int32_t visibility = 0;  // -1 always shown, 0 hidden, above 0 the requests to show it
  bool startFlag = false;
  // Kept by the bar.
  std::unique_ptr<ui::CWnd> page;
  bool shown = false;
};

// The work bench: tabs of the project's element trees and the module overview, the module buttons,
// the current module and the copy and paste of elements.
class CWorkBenchBar : public ui::CWnd {
 public:
  static constexpr UINT kPaneId = 110;
  static constexpr UINT kTabCtrlId = 111;
  static constexpr UINT kFirstPageId = 0xE900;
  static constexpr UINT kCmdCopy = 32775;
  static constexpr UINT kCmdPaste = 32776;
  static constexpr UINT kMsgShowInView = 0x4D8;

  CWorkBenchBar();
  ~CWorkBenchBar() override;

  void SetCaptionFollowsTab(bool on) { m_bCaptionFollowsTab = on; }
  bool GetCaptionFollowsTab() const { return m_bCaptionFollowsTab; }
  // The pane's window with its tab control; false when it cannot be made.
  bool CreatePane(ui::CWnd* parent, const std::string& caption, const RECT& rect, UINT id);
  // The client rectangle less 28 pixels at the left and 4 at the bottom.
  RECT PageRect() const;

  // Tabs.
  void AddTab(std::unique_ptr<CWorkBenchTabInfo> info);
  int ChangeTabVisibility(uint32_t key, bool show);
  void ShowTabs(uint32_t mask, bool show);
  void SetTabAlwaysVisible(uint32_t key);
  unsigned UpdateVisibleTabCount();
  bool IsTabVisible(uint32_t key) const;
  int FindTab(uint32_t key) const;
  void ActivateTab(int index);
  int GetActiveTab() const { return m_active; }
  void ShowModuleOverview() { ActivateTab(0); }
  void ActivateTabOfTree(gw::CElementTreeCtrl* tree);
  // The shown tab of the key becomes the active one; false when there is none.
  bool ActivateTabOfKey(uint32_t key);
  const std::vector<std::unique_ptr<CWorkBenchTabInfo>>& Tabs() const { return m_tabs; }
  unsigned VisibleTabCount() const { return m_visibleTabs; }

  // Trees and elements.
  gw::CElementTreeCtrl* GetTreeForRoot(gw::CElement* element);
  gw::CElementTreeCtrl* GetActiveTree();
  gw::CElementTreeCtrl* GetTreeOf(gw::CElement* element);
  void FillTree(gw::CElementTreeCtrl* tree, gw::CElement* element, int parentItem, bool skipFlag);
  void SelectElement(gw::CElement* element, int viewKind);
  gw::CElement* GetSelectedElement();
  void SetTreeModule(uint32_t moduleId);
  void RefreshActiveTree();
  void RefreshAllTrees();
  // Fills anew each tree that no longer shows its elements as they are (an element added, removed
  // or renamed by a module); the others stay as they are.
  void RefreshChangedTrees();
  void UpdateProjectCaptions();
  void ResetModules();
  // The item text: the label prefix, " - " when there is one, the name.
  static std::string ItemText(const gw::CElement* element);

  // Modules.
  void AddModuleItem(CWbModuleItem* item);
  int SetModuleActive(uint32_t moduleId, bool on);
  void SelectModule(CWbModuleAktivButton* button);
  const std::vector<std::unique_ptr<CWbModuleAktivButton>>& Buttons() const { return m_buttons; }
  CWbModuleItem* CurrentModule() const { return m_pCurrent; }

  // Element copy and paste.
  bool CopyElement();
  bool PasteElement();
  bool IsPasteEnabled();

  // The tab change: the tree shows its selection again.
  void OnTabChanged();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnPaint(ui::CDC* dc) override;
  BOOL OnEraseBkgnd(ui::CDC*) override { return TRUE; }

  int m_nBusy = 0;

  // The window, its tabs and trees go; the module entries stay (a rebuilt frame makes it anew).
  void DestroyPane();
  // Back to the state of program start.
  void Reset();

 private:
  // Fills the tree anew from its root, its selection kept.
  void RefillTree(gw::CElement* root, gw::CElementTreeCtrl& tree);
  gw::CElement* SelectedOrProject();
  void LayoutPages();
  void RebuildOverview();
  std::vector<std::unique_ptr<CWorkBenchTabInfo>> m_tabs;
  std::vector<std::unique_ptr<CWbModuleAktivButton>> m_buttons;
  CWbModuleItem* m_pCurrent = nullptr;
  std::map<gw::CElement*, std::unique_ptr<gw::CElementTreeCtrl>> m_trees;
  bool m_bCaptionFollowsTab = false;
  int m_active = -1;
  unsigned m_visibleTabs = 0;
  std::unique_ptr<CWorkBenchBarTabCtrl> m_tabCtrl;
  std::vector<CWbModuleItem> m_overview;
};

// The process's work bench.
CWorkBenchBar& GetWorkBench();

}  // namespace dirur

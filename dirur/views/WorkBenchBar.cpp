/*
 * Runs the workbench bar, which holds tabs with their pages, one element tree per root and the
 * list of module buttons. Selecting an item in a tree sends kMsgShowInView to the main window;
 * m_nBusy, raised around the bar's own refills and clearings, keeps those silent. Tabs over the
 * same root share its tree, which LayoutPages moves into the page shown. A tab's visibility is a
 * count that modules raise and lower as they are switched, with -1 for a tab that stays.
 * CreatePane has to come before AddTab if the tabs are to have pages.
 */
#include "WorkBenchBar.h"

#include "MainView.h"
#include "MarvekLib.h"
#include "Shell.h"
#include "groundwork/ExtensionModule.h"
#include "groundwork/Groundwork.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectFile.h"
#include "groundwork/Projekt.h"
#include "os/Clipboard.h"
#include "ui/App.h"
#include "ui/Gdi.h"
#include "ui/Panes.h"

#include <algorithm>
#include <functional>

namespace dirur {

namespace {
constexpr uint32_t kOnBit = 1;
// ResetModules leaves modules with an id above this limit as they are.
constexpr uint32_t kFixedIds = 65535;

// A tab key is a single bit, the same bits ShowTabs reads from its mask. Keys not listed get icon
// 0.
int IconOfKey(uint32_t key) {
  switch (key) {
    case 4:
      return 1;
    case 8:
      return 2;
    case 4096:
      return 3;
    case 8192:
      return 4;
    case 1:
      return 5;
    default:
      return 0;
  }
}

// The result is the key under which m_trees files a tree. An element without a parent is its own
// top, and null gives null.
gw::CElement* TopOf(gw::CElement* element) {
  while (element && element->parent) element = element->parent;
  return element;
}

bool SameModule(uint32_t a, uint32_t b) {
  // The low four bits do not count: 0x120 and 0x12F are the same module, 0x130 is another.
  return (a & ~0xFu) == (b & ~0xFu);
}
}  // namespace

CWorkBenchBar& GetWorkBench() {
  // Built on the first call and shared by all callers until the program ends.
  static CWorkBenchBar bar;
  return bar;
}

CWorkBenchBar::CWorkBenchBar() = default;

CWorkBenchBar::~CWorkBenchBar() {
  Reset();
}

void CWorkBenchBar::DestroyPane() {
  // Works from the inside out: pages, trees and tab control are released before the bar's own
  // window. Module buttons and the overview list survive, so the pane can be created again; Reset
  // drops those as well.
  for (auto& tab : m_tabs) tab->page.reset();
  m_trees.clear();
  m_tabs.clear();
  m_tabCtrl.reset();
  if (m_hWnd) DestroyWindow();
  m_active = -1;
  m_visibleTabs = 0;
}

void CWorkBenchBar::Reset() {
  DestroyPane();
  m_buttons.clear();
  m_overview.clear();
  m_pCurrent = nullptr;
  m_nBusy = 0;
  m_bCaptionFollowsTab = false;
}

bool CWorkBenchBar::CreatePane(ui::CWnd* parent, const std::string& caption, const RECT& rect, UINT id) {
  if (!CreateEx(0, "CWorkBenchBar", caption, ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPCHILDREN, rect,
                parent, id))
    return false;
  m_tabCtrl = std::make_unique<CWorkBenchBarTabCtrl>();
  // If the tab control cannot be made, the bar's window goes too, so a failed call leaves neither
  // behind and m_hWnd remains a valid test for a usable pane.
  if (!m_tabCtrl->Create(this, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, kTabCtrlId)) {
    m_tabCtrl.reset();
    DestroyWindow();
    return false;
  }
  return true;
}

RECT CWorkBenchBar::PageRect() const {
  RECT client{};
  if (m_hWnd) GetClientRect(&client);
  client.left += 28;
  // The page ends above the splitter over the page buttons and the tool-bar row, which stay the tab
  // control's (else the page covers them and they can never be clicked).
  int bottom = client.bottom - CWorkBenchBarTabCtrl::kPageButtonHeight;
  if (m_tabCtrl && m_tabCtrl->GetVisiblePageButtons() > 0) bottom = m_tabCtrl->PageButtonRect(0).top;
  // The 4 pixels are the height of the tab control's splitter. The max calls keep the rectangle
  // from turning inside out when the window is very small.
  client.bottom = std::max(client.top, bottom - 4);
  client.right = std::max(client.left, client.right);
  return client;
}

// Takes ownership of the tab. Without a window it still records the tab and its tree, but makes no
// page.
void CWorkBenchBar::AddTab(std::unique_ptr<CWorkBenchTabInfo> info) {
  if (!info) return;
  if (info->iconIndex < 0) info->iconIndex = IconOfKey(info->key);
  if (info->viewClass.empty()) info->viewClass = "CWorkBenchTreeView";
  std::unique_ptr<gw::CElementTreeCtrl> tree;
  if (info->root) {
    tree = std::make_unique<gw::CElementTreeCtrl>();
    tree->rootElement = info->root;
    // A selection the bar makes while busy is its own; any other shows the element's view.
    tree->onSelect = [this](gw::CElement* element) {
      if (!element || m_nBusy > 0) return;
      if (ui::CWnd* main = ui::AfxGetMainWnd(); main && main->m_hWnd)
        ui::SendMessage(main->m_hWnd, kMsgShowInView, reinterpret_cast<WPARAM>(element), 0);
    };
  }
  if (m_hWnd) {
    CLangResourceScope scope;
    const UINT pageId = kFirstPageId + static_cast<UINT>(m_tabs.size());
    // A tab with key 0 and no root becomes the module overview; others get a tree page. Pages
    // start hidden and at a token size, since LayoutPages sizes them when they are shown.
    if (info->key == 0 && !info->root) {
      auto page = std::make_unique<CWorkBenchPaneMU>();
      page->repaintProjectList = [] {
        if (CMainView* list = CMainView::s_mainView; list && list->m_hWnd) list->Invalidate(FALSE);
      };
      // The page works directly on m_overview, the list RebuildOverview fills.
      if (page->Create(this, RECT{0, 0, 30, 30}, pageId, &m_overview)) {
        page->ShowWindow(ui::SW_HIDE);
        page->findTree = [this](gw::CElement* element) -> gw::CElementTree* {
          return element ? GetTreeOf(element) : nullptr;
        };
        info->page = std::move(page);
      }
    } else {
      auto page = std::make_unique<CWorkBenchTreeView>();
      if (page->Create(this, RECT{0, 0, 30, 30}, pageId)) {
        page->ShowWindow(ui::SW_HIDE);
        // The template's control gives way to the real tree, which takes over its id, so the
        // page's WM_SIZE handler finds and resizes the tree. If the root already has one, the page
        // stays without until LayoutPages moves the shared tree in.
        if (ui::HWND placeholder = ui::GetDlgItem(page->m_hWnd, CWorkBenchTreeView::kTreeId))
          ui::DestroyWindow(placeholder);
        // A root that has its tree already keeps it.
        if (tree && m_trees.count(info->root)) tree.reset();
        if (tree) {
          tree->CreateEx(0, "SysTreeView32", "",
                         ui::WS_CHILD | ui::WS_VISIBLE | ui::TVS_HASBUTTONS | ui::TVS_HASLINES |
                             ui::TVS_LINESATROOT | ui::TVS_SHOWSELALWAYS,
                         RECT{0, 0, 30, 30}, page.get(), CWorkBenchTreeView::kTreeId);
        }
        info->page = std::move(page);
      }
    }
  }
  // Sorted by key; equal keys keep their order of arrival.
  auto at = std::find_if(m_tabs.begin(), m_tabs.end(), [&](const auto& t) { return t->key > info->key; });
  // Copied now because info is empty once it has been moved into m_tabs.
  const uint32_t key = info->key;
  // The count is raised here and lowered again below: 0 goes to 1 and back, which hides the tab; 2
  // goes to 3 and back and it stays shown; -1 is not touched at all.
  if (info->visibility != -1) ++info->visibility;
  info->shown = true;
  ++m_visibleTabs;
  if (tree && !m_trees.count(info->root)) m_trees[info->root] = std::move(tree);
  const int index = static_cast<int>(at - m_tabs.begin());
  m_tabs.insert(at, std::move(info));
  // A tab inserted at or before the active one pushes it back: with tab 2 active, an insertion at
  // 1 makes it 3.
  if (m_active >= index) ++m_active;
  if (m_tabCtrl) {
    m_tabCtrl->AddTab(m_tabs[static_cast<std::size_t>(index)]->caption);
  }
  // The tab ends counted down again: with 0 it is hidden, with -1 or a positive count it stays.
  for (std::size_t i = static_cast<std::size_t>(index); i < m_tabs.size(); ++i)
    if (m_tabs[i]->key == key && i == static_cast<std::size_t>(index)) {
      int32_t& count = m_tabs[i]->visibility;
      if (count > 0) --count;
      if (count == 0 && m_tabs[i]->shown) {
        m_tabs[i]->shown = false;
        --m_visibleTabs;
      }
    }
  LayoutPages();
}

// Shows and hides are counted, so a tab needed by two modules stays until both let go: two shows
// and one hide leave 1. The result is the new count, or -1 for a tab that stays. With an unknown
// key it is 1 for show and 0 for hide.
int CWorkBenchBar::ChangeTabVisibility(uint32_t key, bool show) {
  int index = FindTab(key);
  if (index < 0) return show ? 1 : 0;
  CWorkBenchTabInfo& tab = *m_tabs[static_cast<std::size_t>(index)];
  if (tab.visibility == -1) return -1;
  const int32_t before = tab.visibility;
  if (show)
    ++tab.visibility;
  else if (tab.visibility > 0)
    --tab.visibility;
  // Only a step between zero and non-zero changes what is seen; other changes return early without
  // a new layout.
  if (before != 0 && tab.visibility == 0 && tab.shown) {
    tab.shown = false;
    --m_visibleTabs;
  } else if (before == 0 && tab.visibility != 0 && !tab.shown) {
    tab.shown = true;
    ++m_visibleTabs;
  } else {
    return tab.visibility;
  }
  // The page buttons follow: a tab shown gets its button, one hidden loses it.
  if (m_tabCtrl) m_tabCtrl->SetVisiblePageButtons(static_cast<int>(m_visibleTabs));
  LayoutPages();
  return tab.visibility;
}

void CWorkBenchBar::ShowTabs(uint32_t mask, bool show) {
  // Each set bit up to 0x10000000 is taken as a tab key: mask 12 changes the tabs with keys 4 and
  // 8. Bits without a tab have no effect.
  for (uint32_t bit = 1; bit <= 0x10000000u; bit <<= 1)
    if (mask & bit) ChangeTabVisibility(bit, show);
  LayoutPages();
}

void CWorkBenchBar::SetTabAlwaysVisible(uint32_t key) {
  int index = FindTab(key);
  // Sets only the mark. A tab that is hidden at this moment appears when UpdateVisibleTabCount
  // next runs.
  if (index >= 0) m_tabs[static_cast<std::size_t>(index)]->visibility = -1;
}

unsigned CWorkBenchBar::UpdateVisibleTabCount() {
  // Derives the shown flags and their number afresh from the counts, so it also takes in marks set
  // without a layout.
  unsigned count = 0;
  for (auto& tab : m_tabs) {
    tab->shown = tab->visibility != 0;
    if (tab->shown) ++count;
  }
  m_visibleTabs = count;
  if (m_tabCtrl) m_tabCtrl->SetVisiblePageButtons(static_cast<int>(count));
  LayoutPages();
  return count;
}

bool CWorkBenchBar::IsTabVisible(uint32_t key) const {
  int index = FindTab(key);
  return index >= 0 && m_tabs[static_cast<std::size_t>(index)]->shown;
}

// With equal keys the first tab to arrive is found, since AddTab keeps their order.
int CWorkBenchBar::FindTab(uint32_t key) const {
  for (std::size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i]->key == key) return static_cast<int>(i);
  return -1;
}

void CWorkBenchBar::ActivateTab(int index) {
  if (index < 0 || index >= static_cast<int>(m_tabs.size())) return;
  // Activating the active tab again renews the layout but does not run the selection. The layout
  // comes before OnTabChanged, so the tree is already in its page when its selection is announced.
  const bool changed = index != m_active;
  m_active = index;
  if (m_tabCtrl) m_tabCtrl->SetActiveTab(index);
  LayoutPages();
  if (changed) OnTabChanged();
}

void CWorkBenchBar::ActivateTabOfTree(gw::CElementTreeCtrl* tree) {
  if (!tree) return;
  // Several tabs may share the root; the first in key order is taken.
  for (std::size_t i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i]->root && m_tabs[i]->root == tree->rootElement) {
      ActivateTab(static_cast<int>(i));
      return;
    }
}

bool CWorkBenchBar::ActivateTabOfKey(uint32_t key) {
  const int index = FindTab(key);
  // A hidden tab is refused, unlike in ActivateTab, which goes by the index alone.
  if (index < 0 || !m_tabs[static_cast<std::size_t>(index)]->shown) return false;
  ActivateTab(index);
  return true;
}

void CWorkBenchBar::LayoutPages() {
  if (!m_hWnd) return;
  const RECT page = PageRect();
  for (std::size_t i = 0; i < m_tabs.size(); ++i) {
    ui::CWnd* window = m_tabs[i]->page.get();
    if (!window || !window->m_hWnd) continue;
    // An active tab that has been hidden shows no page, so the page area can be empty.
    const bool visible = static_cast<int>(i) == m_active && m_tabs[i]->shown;
    if (visible) {
      window->MoveWindow(&page);
      if (auto it = m_trees.find(m_tabs[i]->root); it != m_trees.end() && it->second->m_hWnd) {
        // Tabs over the same root share its tree: it moves into the page shown.
        if (ui::GetParent(it->second->m_hWnd) != window->m_hWnd)
          ui::SetParent(it->second->m_hWnd, window->m_hWnd);
        // The tree is a child of the page, so its rectangle starts at 0, 0 rather than at the
        // page's place in the bar.
        RECT inner{0, 0, page.right - page.left, page.bottom - page.top};
        it->second->MoveWindow(&inner);
        it->second->ShowWindow(ui::SW_SHOW);
      }
    }
    window->ShowWindow(visible ? ui::SW_SHOW : ui::SW_HIDE);
  }
  Invalidate(FALSE);
}

gw::CElementTreeCtrl* CWorkBenchBar::GetActiveTree() {
  if (m_active < 0 || m_active >= static_cast<int>(m_tabs.size())) return nullptr;
  gw::CElement* root = m_tabs[static_cast<std::size_t>(m_active)]->root;
  if (!root) return nullptr;
  auto it = m_trees.find(root);
  return it == m_trees.end() ? nullptr : it->second.get();
}

gw::CElementTreeCtrl* CWorkBenchBar::GetTreeForRoot(gw::CElement* element) {
  if (!element) return GetActiveTree();
  gw::CElement* top = TopOf(element);
  if (auto it = m_trees.find(top); it != m_trees.end()) return it->second.get();
  // Reached when the top element has no tree of its own. If some tree lists it as an item the
  // answer is null, otherwise the active tree stands in.
  for (auto& [root, tree] : m_trees)
    if (tree->FindItem(top) >= 0) return nullptr;
  return GetActiveTree();
}

gw::CElementTreeCtrl* CWorkBenchBar::GetTreeOf(gw::CElement* element) {
  if (!element) return GetActiveTree();
  // Unlike GetTreeForRoot, this does not fall back to the active tree when the top element has
  // none.
  auto it = m_trees.find(TopOf(element));
  return it == m_trees.end() ? nullptr : it->second.get();
}

std::string CWorkBenchBar::ItemText(const gw::CElement* element) {
  if (!element) return {};
  const std::string prefix = gw::GetLabelPrefix(element);
  // A prefix "1" and the name "Hall" give "1 - Hall".
  return prefix.empty() ? element->name : prefix + " - " + element->name;
}

namespace {
// The text of an element's item: root captions follow the project's name.
std::string TreeText(const gw::CElement* element) {
  std::string text = CWorkBenchBar::ItemText(element);
  // Only an element without a parent and of a listed kind takes the project's name, and only if
  // there is one: "House" gives "Projekt (House)" before translation.
  if (!element->parent) {
    static const int kCaptionTypes[] = {4509, 6000, 4516, 4500, 0};
    if (std::find(std::begin(kCaptionTypes), std::end(kCaptionTypes), element->kind) !=
            std::end(kCaptionTypes) &&
        !gw::GetProjectName().empty())
      text = Tr("Projekt") + " (" + gw::GetProjectName() + ")";
  }
  return text;
}

// Whether the tree's items are the elements below its root in the order FillTree gives, each with
// its text.
bool TreeShowsItsElements(const gw::CElementTreeCtrl& tree) {
  const auto& items = tree.TreeItems();
  std::size_t at = 0;
  bool same = true;
  std::function<void(const gw::CElement*)> walk = [&](const gw::CElement* element) {
    // The skip rule and the order, parent before children, must match FillTree. If they drift
    // apart, unchanged trees count as changed and are refilled each time.
    if (!same || (tree.skipFlag && element->kind == 5513)) return;
    if (at >= items.size() || items[at].element != element || items[at].text != TreeText(element)) {
      same = false;
      return;
    }
    ++at;
    for (const auto& child : element->children) walk(child.get());
  };
  walk(tree.rootElement);
  // The size test catches items left over at the end, for example after the last element was
  // deleted.
  return same && at == items.size();
}
}  // namespace

void CWorkBenchBar::RefreshChangedTrees() {
  // Refilling resets which items are expanded, so trees that still match are left alone.
  for (auto& [root, tree] : m_trees) {
    // A tree never filled is filled when shown.
    if (tree->rootElement && !tree->TreeItems().empty() && !TreeShowsItsElements(*tree))
      RefillTree(root, *tree);
  }
}

void CWorkBenchBar::FillTree(gw::CElementTreeCtrl* tree, gw::CElement* element, int parentItem,
                             bool skipFlag) {
  if (!tree) tree = GetActiveTree();
  if (!tree || !element) return;
  // The first fill of a tree without a root fixes its root and skip flag; later refills read both
  // from the tree.
  if (!tree->rootElement) {
    tree->rootElement = element;
    tree->skipFlag = skipFlag;
  }
  // The element is left out together with everything below it.
  if (skipFlag && element->kind == 5513) return;
  // A counter rather than a flag, because the function calls itself: the tree's selection stays
  // silent until the outermost call is done.
  ++m_nBusy;
  const int item = tree->InsertItem(parentItem, TreeText(element), 0, 0, element);
  for (auto& child : element->children) FillTree(tree, child.get(), item, skipFlag);
  // The element's own expanded mark is not kept: the root and its first three levels open (project,
  // building, section: the storeys show).
  if (tree->TreeItems()[static_cast<std::size_t>(item)].depth < 3) tree->Expand(item);
  --m_nBusy;
}

void CWorkBenchBar::SelectElement(gw::CElement* element, int viewKind) {
  if (!element) return;
  gw::CElement* top = TopOf(element);
  // The view kind names the module whose view is wanted: it becomes the current module, so the
  // element's selection shows that module's view. A module without a button of its own (the
  // program's "Projektdaten") is none the bar holds: the module held before must not win.
  bool held = false;
  for (const auto& button : m_buttons)
    if (button->item && button->item->moduleId == static_cast<uint32_t>(viewKind)) {
      m_pCurrent = button->item;
      held = true;
      break;
    }
  if (!held && viewKind != 0) m_pCurrent = nullptr;
  gw::CElementTreeCtrl* tree = GetTreeForRoot(element);
  if (!tree) return;
  // An element missing from the tree, such as one added since the last fill, is brought in by
  // filling the tree again.
  if (tree->FindItem(element) < 0) {
    tree->DeleteAllItems();
    FillTree(tree, tree->rootElement ? tree->rootElement : top, -1, tree->skipFlag);
  }
  // The tab is changed first, because SetTreeModule works on whichever tree is active.
  if (tree != GetActiveTree()) ActivateTabOfTree(tree);
  SetTreeModule(static_cast<uint32_t>(viewKind));
  gw::CElement* target = element;
  // Climbs to the nearest element, starting with the given one, that has a view of the wanted
  // kind. If none up to the root has one, the element itself stays the target.
  for (gw::CElement* e = element; e; e = e->parent)
    if (gw::getFirstproEleViewParam(e->kind, viewKind)) {
      target = e;
      break;
    }
  // Clearing first makes the next call a real change even if the target was already selected, so
  // its view is shown again. Only the clearing is silenced.
  ++m_nBusy;
  tree->ClearSelection();
  --m_nBusy;
  tree->SelectItemOf(target);
}

gw::CElement* CWorkBenchBar::GetSelectedElement() {
  gw::CElementTreeCtrl* tree = GetActiveTree();
  return tree ? tree->GetSelectedElement() : nullptr;
}

void CWorkBenchBar::SetTreeModule(uint32_t moduleId) {
  if (gw::CElementTreeCtrl* tree = GetActiveTree()) tree->module = moduleId;
}

void CWorkBenchBar::RefreshActiveTree() {
  gw::CElementTreeCtrl* tree = GetActiveTree();
  if (!tree) return;
  gw::NotifyElement(tree->rootElement, gw::kNotifyRefreshTree, 1, 0);
  gw::CElement* selected = tree->GetSelectedElement();
  tree->DeleteAllItems();
  FillTree(tree, tree->rootElement, -1, tree->skipFlag);
  // The selection comes back as it was: nothing new to show.
  ++m_nBusy;
  // An element that is no longer listed is not selected again, which leaves the tree without a
  // selection.
  if (selected && tree->FindItem(selected) >= 0) tree->CElementTree::SelectElement(selected);
  --m_nBusy;
}

void CWorkBenchBar::RefillTree(gw::CElement* root, gw::CElementTreeCtrl& tree) {
  gw::CElement* selected = tree.GetSelectedElement();
  tree.DeleteAllItems();
  FillTree(&tree, root, -1, tree.skipFlag);
  // Restoring the selection is silenced, so a refill does not change the view the user is looking
  // at.
  ++m_nBusy;
  if (selected && tree.FindItem(selected) >= 0) tree.CElementTree::SelectElement(selected);
  --m_nBusy;
  if (tree.m_hWnd) tree.Invalidate(TRUE);
}

void CWorkBenchBar::RefreshAllTrees() {
  for (auto& [root, tree] : m_trees) RefillTree(root, *tree);
  if (m_hWnd) Invalidate(TRUE);
}

void CWorkBenchBar::UpdateProjectCaptions() {
  const std::string caption = Tr("Projekt") + " (" + gw::GetProjectName() + ")";
  for (auto& [root, tree] : m_trees) {
    static const int kCaptionTypes[] = {4509, 6000, 4516, 4500, 0};
    if (std::find(std::begin(kCaptionTypes), std::end(kCaptionTypes), root->kind) == std::end(kCaptionTypes))
      continue;
    // The project's name enters through TreeText while a tree is filled, so filling is what renews
    // the captions.
    if (tree->TreeItems().empty())
      FillTree(tree.get(), root, -1, tree->skipFlag);
    else
      RefreshAllTrees();
  }
  (void)caption;
}

void CWorkBenchBar::ResetModules() {
  for (auto& [root, tree] : m_trees) {
    tree->ClearSelection();
    tree->module = 0;
  }
  gw::ClearViewParamMarks();
  for (auto& button : m_buttons) {
    CWbModuleItem* item = button->item;
    // Only modules that are on and have an id within the limit are switched off. The others keep
    // their flag and the tabs they hold.
    if (!item || item->moduleId > kFixedIds || !(item->flags & kOnBit)) continue;
    item->flags &= ~kOnBit;
    button->image = 0;
    if (item->module) {
      item->module->OnActivation(item->moduleId, false);
      // Takes back one count for each tab the module names; a tab another module still counts on
      // stays visible.
      ShowTabs(item->module->GetFlags(), false);
    }
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CWorkBenchBar::AddModuleItem(CWbModuleItem* item) {
  if (!item) return;
  auto button = std::make_unique<CWbModuleAktivButton>();
  // The button keeps only the pointer, so the item has to outlive it.
  button->item = item;
  button->id = item->moduleId;
  button->text = item->caption;
  button->image = 0;
  auto at = m_buttons.begin();
  for (; at != m_buttons.end(); ++at) {
    const CWbModuleItem* other = (*at)->item;
    // An item with the same caption and module as an existing one gets no second button. Its root
    // element is still added to the project below.
    if (other && other->caption == item->caption && SameModule(other->moduleId, item->moduleId)) {
      if (item->moduleId > kFixedIds) item->flags |= kOnBit;
      button.reset();
      break;
    }
    // Stops at the first larger id, which keeps the buttons sorted by module id.
    if (other && other->moduleId > item->moduleId) break;
  }
  if (button) {
    // An item above the limit that sorts last is on from the start, and its invisible button keeps
    // it out of the overview.
    if (at == m_buttons.end() && item->moduleId > kFixedIds) {
      item->flags |= kOnBit;
      button->visible = false;
    }
    m_buttons.insert(at, std::move(button));
  }
  gw::GetProjekt().AddRootElement(item->element);
  RebuildOverview();
}

void CWorkBenchBar::RebuildOverview() {
  // The overview holds copies, so a flag changed in an original item reaches it only through a
  // rebuild.
  m_overview.clear();
  for (auto& b : m_buttons)
    if (b->item && b->visible) m_overview.push_back(*b->item);
  // The overview tab has key 0 and therefore sorts to the front.
  if (!m_tabs.empty() && m_tabs.front()->page && m_tabs.front()->page->m_hWnd)
    m_tabs.front()->page->Invalidate(TRUE);
}

int CWorkBenchBar::SetModuleActive(uint32_t moduleId, bool on) {
  for (auto& button : m_buttons) {
    CWbModuleItem* item = button->item;
    // A module already in the wanted state is passed over, so tab counts are not raised or lowered
    // twice. The result is 1 if something was switched, otherwise 0.
    if (!item || item->moduleId != moduleId || ((item->flags & kOnBit) != 0) == on) continue;
    // Bit 4096 is removed, so this call leaves the tab with that key alone.
    const uint32_t mask = item->module ? item->module->GetFlags() & ~4096u : 0;
    if (on)
      item->flags |= kOnBit;
    else
      item->flags &= ~kOnBit;
    button->image = on ? 1 : 0;
    if (item->module) item->module->OnActivation(moduleId, on);
    ShowTabs(mask, on);
    if (m_hWnd) Invalidate(FALSE);
    if (on) {
      gw::SwitchModuleForProject(moduleId, true);
      gw::SetProjectChanged();
    }
    RebuildOverview();
    return 1;
  }
  return 0;
}

void CWorkBenchBar::SelectModule(CWbModuleAktivButton* button) {
  if (!button || !button->item || button->item == m_pCurrent) return;
  CWbModuleItem* item = button->item;
  item->flags |= kOnBit;
  button->image = 1;
  if (item->module) item->module->OnActivation(item->moduleId, true);
  m_pCurrent = item;
  // This marks the tree active so far; the tree switched to below is marked separately.
  SetTreeModule(item->moduleId);
  gw::CElementTreeCtrl* tree = GetTreeForRoot(item->element);
  if (!tree) return;
  ActivateTabOfTree(tree);
  if (tree->TreeItems().empty()) FillTree(tree, tree->rootElement, -1, tree->skipFlag);
  tree->module = item->moduleId;
  gw::CElement* selected = tree->GetSelectedElement();
  if (!selected) {
    tree->SelectItemOf(item->element);
    selected = item->element;
  }
  // The user's selection is kept if the new module handles elements of its kind; otherwise the
  // module's own element is selected.
  gw::CElement* target =
      selected && gw::ModuleHandlesType(item->moduleId, selected->kind) ? selected : item->element;
  // The same silent clearing as in SelectElement: the following selection then shows the view even
  // for an item already selected.
  ++m_nBusy;
  tree->ClearSelection();
  --m_nBusy;
  tree->SelectItemOf(target);
}

gw::CElement* CWorkBenchBar::SelectedOrProject() {
  if (gw::CElement* selected = GetSelectedElement()) return selected;
  // With no selection, copy and paste work on the root of the building.
  return &gw::GetProjekt().Root(gw::CProjekt::kBuilding);
}

bool CWorkBenchBar::CopyElement() {
  gw::CElement* element = SelectedOrProject();
  // The clipboard key comes from the parent's type, not the element's, because PasteElement looks
  // for the key of the element it pastes into. A child of a level can thus be pasted into a
  // selected level. A root uses its own type.
  gw::CElement* keyOwner = element->parent;
  if (keyOwner) {
    gw::CElementTreeCtrl* tree = GetTreeOf(keyOwner);
    // If the parent is not an item in the tree and so cannot be selected as a target, its own
    // parent supplies the key.
    if ((!tree || tree->FindItem(keyOwner) < 0) && keyOwner->parent) keyOwner = keyOwner->parent;
  } else {
    keyOwner = element;
  }
  const std::string key = gw::TypeKeyOf(keyOwner);
  std::string text;
  // The clipboard is touched only if the element could be turned into text.
  return gw::ElementToNodeText(*element, key, text) && gw::PutNodeOnClipboard(key, text);
}

bool CWorkBenchBar::PasteElement() {
  gw::CElement* target = SelectedOrProject();
  const std::string text = gw::GetNodeFromClipboard(gw::TypeKeyOf(target));
  // Empty means the clipboard holds nothing for this type of target.
  if (text.empty()) return false;
  std::unique_ptr<gw::CElement> element = gw::ElementFromNodeText(text);
  if (!element) return false;
  // The parent is set before the element is moved into the list, while the local pointer still
  // owns it.
  element->parent = target;
  target->children.push_back(std::move(element));
  // The modules' records of the pasted elements become their extensions at once, as for elements
  // read with the project (a pasted pre-wall is one before the project is opened again).
  gw::AttachExtensions(*target->children.back(), true);
  gw::SetProjectChanged();
  // Two trees may show the target: that of the current module and that of the target's own root.
  // Both are refilled.
  if (m_pCurrent && m_pCurrent->element)
    if (gw::CElementTreeCtrl* tree = GetTreeForRoot(m_pCurrent->element)) {
      tree->DeleteAllItems();
      FillTree(tree, tree->rootElement, -1, tree->skipFlag);
    }
  if (gw::CElementTreeCtrl* tree = GetTreeOf(target)) {
    tree->DeleteAllItems();
    FillTree(tree, tree->rootElement, -1, tree->skipFlag);
  }
  // The page shown (a level's list of its walls) shows the pasted element too.
  gw::RefreshProjectViews();
  return true;
}

bool CWorkBenchBar::IsPasteEnabled() {
  // Looks only for the format belonging to the target's type, without reading the text, so
  // PasteElement can still return false.
  return os::IsClipboardFormatAvailable(
      os::RegisterClipboardFormat(gw::ProNodeFormatName(gw::TypeKeyOf(SelectedOrProject()))));
}

void CWorkBenchBar::OnTabChanged() {
  gw::CElementTreeCtrl* tree = GetActiveTree();
  if (!tree) return;
  if (tree->m_hWnd) {
    // Trees are filled when first shown, and that has to precede the selection, which needs the
    // items.
    if (tree->TreeItems().empty()) FillTree(tree, tree->rootElement, -1, tree->skipFlag);
    gw::CElement* selected = tree->GetSelectedElement();
    if (!selected) selected = tree->rootElement;
    // Clearing and selecting again makes the tree announce the element, and the main window shows
    // its view. The clearing itself sends nothing, since the handler ignores null. A tree without
    // a window takes the other branch and sends the message directly.
    tree->ClearSelection();
    tree->SelectItemOf(selected);
  } else if (tree->rootElement) {
    if (ui::CWnd* main = ui::AfxGetMainWnd(); main && main->m_hWnd)
      ui::SendMessage(main->m_hWnd, kMsgShowInView, reinterpret_cast<WPARAM>(tree->rootElement), 0);
  }
}

LRESULT CWorkBenchBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case ui::WM_SIZE:
      if (m_tabCtrl && m_tabCtrl->m_hWnd) {
        RECT client;
        GetClientRect(&client);
        // The tab control is resized before the pages, because PageRect asks it where its first
        // page button lies.
        m_tabCtrl->MoveWindow(&client);
      }
      LayoutPages();
      break;
    case ui::AFX_WM_CHANGE_ACTIVE_TAB:
      // A page button of the tab control was pressed.
      ActivateTab(static_cast<int>(wParam));
      return 0;
    case ui::WM_COMMAND:
      // Returns 0 whether or not the copy worked; the same goes for paste.
      if (ui::LOWORD(wParam) == kCmdCopy) return CopyElement(), 0;
      if (ui::LOWORD(wParam) == kCmdPaste) return PasteElement(), 0;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CWorkBenchBar::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::RGB(0, 0, 255));
}

}  // namespace dirur

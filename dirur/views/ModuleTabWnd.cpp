/*
 * Hosts one view at a time below up to two rows of tabs and beside a strip of command buttons.
 * SelectModule saves the shown view's data, marks the tabs and picks a view class by name;
 * ShowViewClass then makes the element current, and ShowView finds or creates the view, which
 * views_ owns and keeps for reuse. GetViewRect derives the view's place from the visible tabs, the
 * strip width and the view class, so it must be asked again after one of them changes. Command and
 * browser buttons share one index through ButtonAt, which the mouse, update and paint code rely
 * on.
 */
#include "ModuleTabWnd.h"

#include "BemerkungView.h"
#include "GridCtrl.h"
#include "GridEditors.h"
#include "HelpMap.h"
#include "MarvekLib.h"
#include "OutputPane.h"
#include "SmallViews.h"
#include "groundwork/Services.h"
#include "os/Clock.h"
#include "os/Module.h"
#include "ui/App.h"
#include "ui/Cursor.h"
#include "ui/ResourcePictures.h"
#include "ui/WindowQuery.h"

#include <algorithm>
#include <cstdio>

namespace dirur {

using namespace ui;
using gfx::DT_CENTER;
using gfx::DT_LEFT;
using gfx::DT_NOPREFIX;
using gfx::DT_SINGLELINE;
using gfx::DT_VCENTER;
using gfx::DT_WORD_ELLIPSIS;
using gfx::GetBValue;
using gfx::GetGValue;
using gfx::GetRValue;

namespace {
constexpr SIZE kImageSize{16, 16};

// The map is a function-local static, so it is built on first use and RegisterViewClass may run
// before other globals of this unit exist.
std::map<std::string, ViewFactory>& Factories() {
  static std::map<std::string, ViewFactory> factories = [] {
    std::map<std::string, ViewFactory> f;
    f["CDisabledView"] = [](CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<CWnd> {
      auto view = std::make_unique<CDisabledView>();
      // The view starts with an empty rectangle; ShowView gives it its real place afterwards.
      if (!view->Create(RECT{}, parent, id)) return nullptr;
      if (!(style & WS_VISIBLE)) view->ShowWindow(SW_HIDE);
      return view;
    };
    f["CNoView"] = [](CWnd* parent, DWORD style, UINT id) -> std::unique_ptr<CWnd> {
      auto view = std::make_unique<CNoView>();
      if (!view->Create(RECT{}, parent, id)) return nullptr;
      if (!(style & WS_VISIBLE)) view->ShowWindow(SW_HIDE);
      return view;
    };
    return f;
  }();
  return factories;
}

// The save throttle is one for the process.
struct SaveThrottle {
  // False until a save succeeds, and again after each load, because a load replaces the control
  // contents that the snapshot describes.
  bool valid = false;
  uint64_t time = 0;
  // Control contents as they were right after the last successful save, in the format
  // CollectControls writes.
  std::string controls;
};
SaveThrottle& Throttle() {
  static SaveThrottle throttle;
  return throttle;
}

// Left and top edges count as inside, right and bottom do not, so a point on the border of two
// adjoining tabs hits just one of them.
bool Inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Walks the child windows depth first and appends one record per control. Two snapshots are equal
// only if the ids, texts, button states and window order agree.
void CollectControls(HWND parent, std::string& out) {
  for (HWND c = ui::GetWindow(parent, GW_CHILD); c; c = ui::GetWindow(c, GW_HWNDNEXT)) {
    // The separators keep neighbouring fields apart: without them id 1 with text "23" and id 12
    // with text "3" would both read "123".
    out += std::to_string(ui::GetDlgCtrlID(c)) + '\x1f' + ui::GetWindowText(c) + '\x1f';
    // Ticking a check box or radio button leaves its text as it was, so the check state has to be
    // recorded as well.
    if (ui::GetClassName(c) == "Button") out += std::to_string(ui::SendMessage(c, BM_GETCHECK, 0, 0));
    out += '\x1e';
    CollectControls(c, out);
  }
}

int Width(const RECT& r) {
  return r.right - r.left;
}
}  // namespace

// An existing name is replaced, the built-in ones included, and an empty factory removes the name.
// A view that a window has already cached stays in use, since ShowView looks in its cache before
// it asks the factories.
void RegisterViewClass(const std::string& name, ViewFactory factory) {
  if (factory)
    Factories()[name] = std::move(factory);
  else
    Factories().erase(name);
}

// A captioned button grows with its text: a caption 40 wide with an image gives 40 + 16 + 20 = 76,
// and the height is the default's but at most 24. Without a caption the size is fixed at 23 by 22.
SIZE CToolButton::CalculateSize(CDC& dc, SIZE defaultSize) const {
  if (showText && !text.empty()) {
    SIZE t = dc.GetTextExtent(text);
    return SIZE{t.cx + 16 + (image >= 0 ? kImageSize.cx + 4 : 0), std::min<int>(defaultSize.cy, 24)};
  }
  (void)defaultSize;
  return SIZE{kImageSize.cx + 7, kImageSize.cy + 6};
}

void CModuleTabCmdUI::Enable(BOOL enable) {
  CToolButton* b = wnd_.ButtonAt(index_);
  if (!b) return;
  if (enable) {
    b->style &= ~TBBS_DISABLED;
  } else {
    b->style |= TBBS_DISABLED;
    // A button disabled while held down must not stay drawn as pressed.
    b->style &= ~TBBS_PRESSED;
  }
}

// 1 means checked and 2 undetermined; other values clear both marks. Both bits are cleared first
// so that they can't be set together.
void CModuleTabCmdUI::SetCheck(int check) {
  CToolButton* b = wnd_.ButtonAt(index_);
  if (!b) return;
  b->style &= ~(TBBS_CHECKED | TBBS_INDETERMINATE);
  if (check == 1) b->style |= TBBS_CHECKED;
  if (check == 2) b->style |= TBBS_INDETERMINATE;
}

// ---- construction

CModuleTabWnd::CModuleTabWnd() {
  // The row height doubles as the narrowest strip width. The upper limit stays 0 until
  // LayoutButtons has measured the captions.
  stripWidth_ = stripMin_ = rowHeight_;
  stripMax_ = 0;
  std::string key = AppKey();
  if (!key.empty())
    stripWidth_ =
        static_cast<int>(gw::GetRegDword(key, "cxModuleTabToolBarCur", static_cast<uint32_t>(stripWidth_)));
  // A replaceable hook for reading string resources; it reports failure when there is no language
  // module, and callers then go without text.
  loadString = [](UINT id, std::string& text) {
    os::HMODULE module = getLanguageResourceHandle();
    return module && os::LoadString(module, id, text);
  };
}

CModuleTabWnd::~CModuleTabWnd() {
  std::string key = AppKey();
  if (!key.empty()) gw::SetRegDword(key, "cxModuleTabToolBarCur", static_cast<uint32_t>(stripWidth_));
  if (GetShell().moduleTabWindow == this) GetShell().moduleTabWindow = nullptr;
  // The cached views go with this window: no document may keep them.
  for (auto& [name, view] : views_)
    if (gw::CDocument* document = gw::GetViewDocument(view.get())) document->RemoveView(view.get());
  if (m_hWnd) DestroyWindow();
}

// Returns an empty string when there is no application object or no registry key; the constructor
// and destructor then skip loading and saving the strip width.
std::string CModuleTabWnd::AppKey() const {
  CWinApp* app = AfxGetApp();
  if (!app || app->m_pszRegistryKey.empty()) return {};
  return "Software\\" + app->m_pszRegistryKey + "\\" + app->m_pszAppName;
}

BOOL CModuleTabWnd::Create(CWnd* parent, const RECT& rect, UINT id) {
  if (!CreateEx(0, "CModuleTabWnd", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id))
    return FALSE;
  ui::EnableToolTips(m_hWnd);
  images_.Create(kImageSize.cx, kImageSize.cy);
  gfx::Bitmap buttons;
  if (ui::LoadBitmap(getLanguageResourceHandle(), kButtonBitmap, buttons, gfx::RGB(255, 0, 255)))
    images_.Add(std::move(buttons));
  static const int images[6] = {0, 1, 2, 3, 4, 9};
  CToolButton& activation = buttons_[0];
  activation.id = ID_ACTIVATION_ON;
  activation.rect = RECT{2, rowHeight_ + 2, 22, 2 * rowHeight_ - 2};
  activation.image = activationImages_[0];
  activation.SetHidden(true);
  // browser_ holds plain pointers into buttons_, which owns the objects. The activation button
  // goes in first, so it is the first entry after the command buttons in ButtonAt's numbering.
  browser_.push_back(&activation);
  // Fills buttons_[1] to buttons_[6] with the ids 412 to 417; the last one, i = 5, gets id 417 and
  // image 9.
  for (int i = 0; i < 6; ++i) {
    CToolButton& b = buttons_[i + 1];
    b.id = static_cast<UINT>(412 + i);
    b.image = images[i];
    b.SetHidden(true);  // shown with the browser
    browser_.push_back(&b);
  }
  buttons_[1].text = Tr("Zurück");
  buttons_[1].showText = true;
  buttons_[6].text = Tr("Browser schliessen");
  buttons_[6].showText = true;
  toolTip_ = ui::MakeOwnToolTip(m_hWnd);
  GetContextHelpIdMessage();
  GetShell().moduleTabWindow = this;
  // Has to come after the captions and images are set, because the widths are computed from them.
  // It also replaces the provisional rectangle of the activation button.
  LayoutButtons();
  return TRUE;
}

// ---- geometry

void CModuleTabWnd::GetViewRect(RECT& rect) {
  // Starts from the whole client area and takes away what is in use. With two visible module tabs
  // and a visible sub-tab the view begins two row heights down; a single module tab gets no row of
  // its own.
  GetClientRect(&rect);
  if (VisibleTabCount() > 1) rect.top += rowHeight_;
  if (AnySubTabVisible()) rect.top += rowHeight_;
  // CMainView uses the full width, and so does any view while commands go to the library bar.
  // OverSplitter and DrawTabs test the same two conditions and must change along with this one.
  if (!routeCommandsToLibraryBar && viewClass_ != "CMainView") rect.left += stripWidth_ + kSplitterWidth;
}

bool CModuleTabWnd::AnySubTabVisible() const {
  return std::any_of(subTabs_.begin(), subTabs_.end(), [](const auto& b) { return !b->hidden; });
}

// Covers the first row in any case and the second one only when the module tabs take up a row
// above the sub-tabs.
void CModuleTabWnd::InvalidateTabRows() {
  RECT r;
  GetClientRect(&r);
  r.bottom = r.top + rowHeight_ * (VisibleTabCount() > 1 ? 2 : 1);
  ui::InvalidateRect(m_hWnd, &r, FALSE);
}

// Rebuilds the rows for the module and element already shown, without touching the view. Does
// nothing until both are set.
void CModuleTabWnd::RefreshTabRows() {
  if (!m_hWnd || !entry_ || !element_) return;
  BuildTabRows(element_);
  InvalidateTabRows();
}

void CModuleTabWnd::OnSize() {
  if (!m_hWnd) return;
  RECT c;
  GetClientRect(&c);
  // An empty client area, as in a minimized window, is ignored so that the view and buttons keep
  // their last layout.
  if (c.right <= c.left || c.bottom <= c.top) return;
  if (view_ && view_->m_hWnd) {
    RECT r;
    GetViewRect(r);
    view_->MoveWindow(&r);
  }
  LayoutButtons();
}

// ---- module tabs

void CModuleTabWnd::SetModuleTabs(const std::vector<gw::CModuleEntry*>& entries) {
  // The old buttons are set aside and taken back by id, so a tab that survives keeps its address
  // and its style, and currentTab_ and hotTab_ can go on pointing at it.
  std::vector<std::unique_ptr<CModuleTabButton>> scratch = std::move(tabs_);
  tabs_.clear();
  CClientDC dc(this);
  for (gw::CModuleEntry* entry : entries) {
    if (!entry) continue;
    std::unique_ptr<CModuleTabButton> button;
    // Entries already taken back are null in scratch, hence the test of b before its id is read.
    auto it =
        std::find_if(scratch.begin(), scratch.end(), [&](const auto& b) { return b && b->id == entry->id; });
    if (it != scratch.end())
      button = std::move(*it);
    else
      button = std::make_unique<CModuleTabButton>(entry->caption, entry->id);
    SIZE size = button->CalculateSize(dc, SIZE{100, 100});
    // Keeps the tabs sorted by ascending id whatever the order of the input: ids 30, 10, 20 end up
    // as 10, 20, 30.
    auto pos = std::find_if(tabs_.begin(), tabs_.end(), [&](const auto& b) { return b->id >= button->id; });
    if (pos != tabs_.end() && (*pos)->id == button->id) continue;  // one tab per id
    button->rect = RECT{0, 0, size.cx, size.cy};
    tabs_.insert(pos, std::move(button));
    // An insertion in the middle shifts the tabs after it, so the whole row is laid out again from
    // 0. Widths 50 and 70 give 0 to 50 and 50 to 120.
    int x = 0;
    for (auto& b : tabs_) {
      int w = Width(b->rect), h = b->rect.bottom - b->rect.top;
      b->rect = RECT{x, 0, x + w, h};
      x += w;
    }
  }
  // Buttons left in scratch are destroyed when this method returns, so pointers to tabs that are
  // no longer listed must be dropped here.
  if (std::none_of(tabs_.begin(), tabs_.end(), [&](const auto& b) { return b.get() == currentTab_; }))
    currentTab_ = nullptr;
  if (std::none_of(tabs_.begin(), tabs_.end(), [&](const auto& b) { return b.get() == hotTab_; }))
    hotTab_ = nullptr;
}

// Elements of kind 0 have no activation state of their own here; the project's root stands in for
// them. Null is passed through.
gw::CElement* CModuleTabWnd::ActivationTarget(gw::CElement* element) const {
  if (element && element->kind == 0) return &gw::GetCentralObject().Project().Root();
  return element;
}

// Switches to a module for the given element. It needs a view that is already shown, and if that
// view's data can't be saved the switch is abandoned before anything has changed.
void CModuleTabWnd::SelectModule(gw::CModuleEntry* entry, gw::CElement* element) {
  if (!entry || !view_ || !CommitViewData(TRUE)) return;
  // During a replay no position is recorded, so stepping through the stored positions doesn't add
  // new ones.
  if (!gw::GetSharedState().replaying) {
    // The history record names the module shown so far, or the new one if there was none, together
    // with the element passed in. SetModulePosition below stores the same element under the new
    // module instead. The focus must be read now, before the view is exchanged.
    gw::CAusgabePageHelper where;
    where.moduleId = static_cast<int>(GetShell().currentModule ? GetShell().currentModule : entry->id);
    where.subViewIndex = std::max(requestedSubView_, 0);
    where.elementId = element ? element->id : 0;
    HWND focus = ui::GetFocus();
    where.controlId = focus ? ui::GetDlgCtrlID(focus) : 0;
    // In a grid cell editor the grid's current cell is remembered too.
    if (focus && dynamic_cast<::CZellEdit*>(CWnd::FromHandlePermanent(focus)))
      if (auto* grid = dynamic_cast<CMvkGridCtrl*>(CWnd::FromHandlePermanent(ui::GetParent(focus)))) {
        where.gridColumn = grid->GetCurCol();
        where.gridRow = grid->GetCurRow();
      }
    if (history) history(where);
    gw::SetModulePosition(where.elementId, entry->id, where.subViewIndex, -1);
  }
  entry_ = entry;
  GetShell().currentModule = static_cast<int>(entry->id);
  ActivationButton().SetHidden(entry->switchable == 0);
  // A requested sub-view counts once: it is stored for the element and then reset to -1. This has
  // to happen before BuildTabRows, which reads the stored index to mark the sub-tab.
  if (!entry->elementSubViews.empty() && requestedSubView_ >= 0) {
    gw::SetElementSubView(element, entry->id, requestedSubView_);
    requestedSubView_ = -1;
  }
  BuildTabRows(element);
  RECT top{0, 0, 0, 52};
  GetClientRect(&top);
  top.bottom = 52;
  ui::InvalidateRect(m_hWnd, &top, FALSE);

  std::string viewClass = entry->viewClass;
  uint32_t activationId = 0;
  bool query = false;
  if (!entry->elementSubViews.empty()) {
    // An index outside the list leaves the module's own view class in place and skips the
    // activation check.
    int current = gw::GetElementSubView(element, entry->id);
    if (current >= 0 && current < static_cast<int>(entry->elementSubViews.size())) {
      viewClass = entry->elementSubViews[static_cast<std::size_t>(current)].viewClass;
      activationId = entry->elementSubViews[static_cast<std::size_t>(current)].id;
      query = true;
    }
  } else if (!entry->moduleSubViews.empty()) {
    const auto& list = entry->moduleSubViews;
    auto visible = [&](int i) {
      return i >= 0 && i < static_cast<int>(list.size()) && !list[static_cast<std::size_t>(i)].hidden;
    };
    // The order of preference is the requested sub-view, the current one, the default and then the
    // first visible one. If entry 0 of three is hidden and both current and default are 0, the
    // loop picks 1. If all are hidden, the module's own class is kept.
    int chosen = -1;
    if (visible(requestedSubView_))
      chosen = requestedSubView_;
    else if (visible(entry->currentSubView))
      chosen = entry->currentSubView;
    else if (visible(entry->defaultSubView))
      chosen = entry->defaultSubView;
    else
      for (int i = 0; i < static_cast<int>(list.size()) && chosen < 0; ++i)
        if (visible(i)) chosen = i;
    requestedSubView_ = -1;
    if (chosen >= 0) {
      entry->currentSubView = chosen;
      viewClass = list[static_cast<std::size_t>(chosen)].viewClass;
    }
  } else {
    activationId = entry->id;
    query = true;
  }
  // Only the state 0 brings up the disabled view; a negative state, meaning no extension, counts
  // as on. Modules with module-wide sub-views don't get here with query set.
  if (query && gw::GetActivationState(ActivationTarget(element), activationId) == 0)
    viewClass = "CDisabledView";
  ShowViewClass(viewClass, element);
}

// Marks the tab of the current module and lays out the sub-tabs for the element. Sub-tab buttons
// are pooled in subTabs_: all are hidden first, then those needed are shown and placed again.
void CModuleTabWnd::BuildTabRows(gw::CElement* element) {
  for (auto& b : tabs_) {
    if (entry_ && b->id == entry_->id) {
      b->style |= TBBS_CHECKED | TBBS_PRESSED;
      currentTab_ = b.get();
    } else {
      b->style &= ~(TBBS_CHECKED | TBBS_PRESSED);
    }
  }
  for (auto& b : subTabs_) {
    b->style &= ~TBBS_CHECKED;
    b->SetHidden(true);
  }
  if (!entry_) return;
  const int y = VisibleTabCount() > 1 ? rowHeight_ : 0;
  // The sub-tabs begin to the right of the activation button when it is shown. Once LayoutButtons
  // has run, its right edge is 16, so they begin at 18, otherwise at 2.
  int x = ActivationButton().visible ? ActivationButton().rect.right + 2 : 2;
  CClientDC dc(this);
  // Finds a pooled button by caption and id or adds one. The vector holds owning pointers, so a
  // button's address stays valid when the vector grows.
  auto take = [&](const std::string& caption, UINT id) -> CModuleSubTabButton* {
    for (auto& b : subTabs_)
      if (b->text == caption && b->id == id) return b.get();
    subTabs_.push_back(std::make_unique<CModuleSubTabButton>(caption, id));
    return subTabs_.back().get();
  };
  // Places a button at the running x and advances x by its width, so the order of the calls is the
  // order on screen.
  auto place = [&](CModuleSubTabButton* b) {
    SIZE s = b->CalculateSize(dc, SIZE{100, 100});
    b->rect = RECT{x, y, x + s.cx, y + s.cy};
    x += s.cx;
  };
  int current = gw::GetElementSubView(element, entry_->id);
  if (!entry_->elementSubViews.empty() && current >= 0) {
    CModuleSubTabButton* first = nullptr;
    bool anyChecked = false;
    for (std::size_t i = 0; i < entry_->elementSubViews.size(); ++i) {
      const gw::CSubView& sv = entry_->elementSubViews[i];
      // Sub-view ids start at 1, which leaves 0 for the single tab that carries the module's
      // caption in the other branch.
      CModuleSubTabButton* b = take(sv.caption, static_cast<UINT>(i + 1));
      if (!first) first = b;
      b->SetHidden(sv.hidden != 0);
      if (static_cast<int>(i) == current) {
        b->style |= TBBS_CHECKED;
        anyChecked = true;
      }
      if (!b->hidden) place(b);
    }
    // If the stored index lies beyond the list, the first sub-tab is marked so that the row still
    // has one marked tab.
    if (!anyChecked && first) first->style |= TBBS_CHECKED;
  } else {
    CModuleSubTabButton* b = take(entry_->caption, 0);
    b->SetHidden(false);
    b->style |= TBBS_CHECKED;
    place(b);
  }
}

// Makes the element current and shows the named view for it. When that class is already showing,
// the view is kept and only its data is loaded again; otherwise ShowView exchanges the views and
// the old one is hidden but stays cached.
void CModuleTabWnd::ShowViewClass(const std::string& requested, gw::CElement* element) {
  if (!m_hWnd || !ui::IsWindow(m_hWnd)) return;
  std::string viewClass = requested.empty() ? "CMainView" : requested;
  bool reuse = !gw::GetSharedState().replaying && view_ && viewClass_ == viewClass;
  // The current element is set before the view is touched, because creating and loading the view
  // runs code that can ask for it.
  element_ = element;
  gw::SetCurrentElement(element);
  GetShell().currentElement = element;
  if (!reuse) {
    ui::CWnd* old = view_;
    gw::CDocument& context = gw::GetCurrentDocument();
    if (!ShowView(viewClass, &context)) return;  // the previous view stays
    // The old view is taken out of this window but not destroyed; ShowView gives it this window as
    // parent again when its class is next wanted.
    if (old && old != view_) {
      if (gw::CDocument* document = gw::GetViewDocument(old)) document->RemoveView(old);
      old->ShowWindow(SW_HIDE);
      old->SetParent(nullptr);
    }
    // These two views belong to no module, so the tabs go. The pointers and the hot index are
    // reset with them because the buttons they refer to are destroyed.
    if (viewClass == "CMainView" || viewClass == "CNoView") {
      tabs_.clear();
      subTabs_.clear();
      currentTab_ = hotTab_ = nullptr;
      hotSubTab_ = -1;
      entry_ = nullptr;
      ActivationButton().SetHidden(true);
      // ShowView placed the view while the tab rows still took up space. Now that they are gone,
      // GetViewRect gives a higher top edge and the view has to be moved again.
      if (view_ && view_->m_hWnd) {
        RECT r;
        GetViewRect(r);
        view_->MoveWindow(&r);
      }
    }
  }
  if (element) {
    if (entry_) {
      // A negative state, meaning no extension, is shown as on, in the same way as
      // ToggleActivation treats it.
      int state = gw::GetActivationState(ActivationTarget(element), entry_->id);
      SetActivationState(state < 0 ? 1 : state);
    }
  } else if (clearTreeSelection) {
    clearTreeSelection();
  }
  // A newly shown view was already loaded by ShowView; a reused one still holds the previous
  // element's values.
  if (reuse) CommitViewData(FALSE);
  RECT top;
  GetClientRect(&top);
  top.bottom = 52;
  ui::InvalidateRect(m_hWnd, &top, FALSE);
  if (COutputPane* pane = GetShell().outputPane)
    if (CBemerkungView* remarks = pane->GetRemarksPage())
      remarks->ShowElement(element, entry_ ? static_cast<int>(entry_->id) : 0);
}

void CModuleTabWnd::ShowViewClass(const std::string& viewClass) {
  ShowViewClass(viewClass, nullptr);
}

// Brings the view of a class to the front, creating it on first use. Returns false, with the shown
// view untouched, if the view can't be created.
bool CModuleTabWnd::ShowView(const std::string& viewClass, gw::CDocument* context) {
  // Must be read before view_ changes: without a given document the new view takes over the one of
  // the view shown so far.
  if (!context) context = gw::GetViewDocument(view_);
  CWnd* view = nullptr;
  auto found = views_.find(viewClass);
  if (found != views_.end()) {
    view = found->second.get();
    // ShowViewClass clears a view's parent when it retires it, so a cached view has to be attached
    // again.
    view->SetParent(this);
  } else {
    auto factory = Factories().find(viewClass);
    // The style depends on whether this window is visible; the built-in factories hide their view
    // again when WS_VISIBLE is not in it.
    DWORD style = IsWindowVisible() ? 0x54000000u : 0x44000000u;
    // The program's own classes first, then the modules'.
    std::unique_ptr<CWnd> created = factory != Factories().end()
                                        ? factory->second(this, style, kFirstPaneId)
                                        : gw::CreateModuleView(viewClass, this, style, kFirstPaneId);
    if (!created || !created->m_hWnd) return false;
    view = created.get();
    // The view enters the cache before its initial update, so a lookup of the same class made
    // during that update finds it instead of creating a second one.
    views_[viewClass] = std::move(created);
    view->SendMessage(WM_INITIALUPDATE, 0, 0);
  }
  if (view_ && view_ != view)
    if (gw::CDocument* previous = gw::GetViewDocument(view_)) previous->RemoveView(view_);
  if (context && !gw::GetViewDocument(view)) context->AddView(view);
  // Both members are set before GetViewRect is called, since the left edge depends on viewClass_.
  view_ = view;
  viewClass_ = viewClass;
  RECT r;
  GetViewRect(r);
  view->MoveWindow(&r);
  view->ShowWindow(SW_SHOW);
  // Loads the controls from the data and also voids the save throttle, so a snapshot of the
  // previous view can't suppress a save in this one.
  CommitViewData(FALSE);
  RECT strip;
  GetClientRect(&strip);
  strip.right = r.left;
  ui::InvalidateRect(m_hWnd, &strip, FALSE);
  return true;
}

// Ends all cached views: each leaves its document first, then its window goes, then the object.
// view_ points into the cache and must be cleared with it.
void CModuleTabWnd::DestroyViews() {
  for (auto& [name, view] : views_) {
    if (gw::CDocument* document = gw::GetViewDocument(view.get())) document->RemoveView(view.get());
    if (view && view->m_hWnd) view->DestroyWindow();
  }
  views_.clear();
  view_ = nullptr;
  viewClass_.clear();
}

// ---- activation

void CModuleTabWnd::SetActivationImages(int on, int off, int mixed) {
  activationImages_[0] = on;
  activationImages_[1] = off;
  activationImages_[2] = mixed;
}

// Sets the id and image of the activation button for 1 (on), 0 (off) or 2 (mixed). For other
// values the button keeps both. The stored state itself isn't touched.
void CModuleTabWnd::SetActivationState(int state) {
  CToolButton& b = ActivationButton();
  if (state == 1) {
    b.id = ID_ACTIVATION_ON;
    b.image = activationImages_[0];
  } else if (state == 0) {
    b.id = ID_ACTIVATION_OFF;
    b.image = activationImages_[1];
  } else if (state == 2) {
    b.id = ID_ACTIVATION_MIXED;
    b.image = activationImages_[2];
  }
  ui::InvalidateRect(m_hWnd, &b.rect, FALSE);
}

// Flips the state of the current module for the shown element: on becomes off, off becomes on, and
// for a mixed state the user is asked. The new state is stored before the refresh so that the
// refreshed views read it.
void CModuleTabWnd::ToggleActivation() {
  if (!entry_) return;
  gw::CElement* target = ActivationTarget(element_);
  if (!target) return;
  int state = gw::GetActivationState(target, entry_->id);
  if (state < 0) state = 1;  // no extension counts as on
  int next;
  if (state == 0) {
    next = 1;
  } else if (state == 1) {
    next = 0;
  } else {
    int answer = gw::QuestionBox(gw::GetActivationQuestion(target, entry_->caption),
                                 "Aktivieren;Deaktivieren;Abbrechen", 0x20, Tr("Frage"));
    // The answers follow the order of the button captions. Anything but the first two, such as
    // cancelling, leaves the state and the project as they were.
    if (answer == 1)
      next = 1;
    else if (answer == 2)
      next = 0;
    else
      return;
  }
  gw::SetActivationState(target, entry_->id, next);
  gw::SetProjectChanged();
  gw::RefreshAfterActivation();
  SetActivationState(next);
  // Posted, so the frame handles it after this method has returned. The message carries the shown
  // element, not the root that may have stood in for it.
  if (CWnd* frame = AfxGetMainWnd())
    frame->PostMessage(WM_ACTIVATION_CHANGED, reinterpret_cast<WPARAM>(element_), 0);
  if (auto& hook = gw::GetRefreshHooks().activationWindow)
    if (CWnd* w = hook()) w->Invalidate(FALSE);
}

// Acts only if the request still matches the module and element on show; a request for a selection
// that has since changed is dropped.
void CModuleTabWnd::ToggleActivation(gw::CElement* element, int moduleId) {
  if (!entry_ || static_cast<int>(entry_->id) != moduleId || element != element_) return;
  ToggleActivation();
}

// ---- data transfer

std::string CModuleTabWnd::SnapshotControls() const {
  std::string out;
  if (view_ && view_->m_hWnd) CollectControls(view_->m_hWnd, out);
  return out;
}

// Moves data between the controls and the view's members: TRUE saves, FALSE loads. A FALSE result
// from a save means the data was refused, and callers then stay where they are.
BOOL CModuleTabWnd::CommitViewData(BOOL save) {
  // Without a view there is nothing to save, and TRUE lets the caller go on.
  if (!view_ || !view_->m_hWnd) return TRUE;
  SaveThrottle& throttle = Throttle();
  if (!save) {
    throttle.valid = false;
    gw::EnterGuard();
    BOOL ok = view_->UpdateData(FALSE);
    gw::LeaveGuard();
    return ok;
  }
  uint64_t now = os::GetTickCount64();
  // A save soon after the last one is skipped only when nothing changed since.
  if (throttle.valid && now - throttle.time <= kSaveThrottleMs && throttle.controls == SnapshotControls())
    return TRUE;
  gw::EnterGuard();
  BOOL ok = view_->UpdateData(TRUE);
  gw::LeaveGuard();
  if (ok) {
    throttle.valid = true;
    // Time and snapshot are taken after the save, since the save may take a while or rewrite
    // control texts. A failed save leaves the throttle as it was, so it never counts as the last
    // good one.
    throttle.time = os::GetTickCount64();
    throttle.controls = SnapshotControls();
  }
  return ok;
}

// ---- commands

BOOL CModuleTabWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  if (id >= 53000 && id <= 53002) {
    // The module's command runs only after the view's data has been saved. If that fails, the
    // command still counts as handled and isn't passed on.
    if (!CommitViewData(TRUE) || !entry_) return TRUE;
    if (id == 53000 && entry_->command0) entry_->command0(gw::GetCurrentElement());
    if (id == 53001 && entry_->command1) entry_->command1(gw::GetCurrentElement());
    if (id == 53002 && entry_->command2) entry_->command2();
    return TRUE;
  }
  if (id == ID_ACTIVATION_ON) {
    if (view_) view_->SendMessage(WM_COMMAND, ID_ACTIVATION_ON, 0);
    gw::RefreshProjectViews();
    if (reselect) reselect();
    CommitViewData(FALSE);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

// Posts instead of sending, so the command runs after the current mouse handling has finished.
// Without a main window it goes to the parent.
void CModuleTabWnd::PostToFrame(UINT command) {
  CWnd* frame = AfxGetMainWnd();
  if (!frame) frame = GetParent();
  if (frame) frame->PostMessage(WM_COMMAND, command, 0);
}

void CModuleTabWnd::SetPrompt(UINT id) {
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_SETMESSAGESTRING, id, 0);
}

// ---- strip

CToolButton* CModuleTabWnd::ButtonAt(int index) {
  // One numbering for both groups: command buttons first, then the browser buttons. With 3 command
  // buttons, index 3 is the activation button and 9 the last browser button. Index 10 gives null,
  // which is what ends the loops over ButtonAt.
  if (index < 0) return nullptr;
  if (index < static_cast<int>(commands_.size())) return commands_[static_cast<std::size_t>(index)].get();
  index -= static_cast<int>(commands_.size());
  if (index < static_cast<int>(browser_.size())) return browser_[static_cast<std::size_t>(index)];
  return nullptr;
}

// Adds a button to the strip. Calls without an image list or command are ignored, as is a command
// that already has a button. Each new button moves the indices of the browser buttons up by one.
void CModuleTabWnd::AddCommandButton(const ui::CImageList* imageList, int image, UINT command, bool visible) {
  if (!imageList || command == 0) return;
  for (auto& b : commands_)
    if (b->id == command) return;
  auto button = std::make_unique<CToolButton>();
  button->id = command;
  button->image = images_.Add(*imageList, image);
  std::string resource;
  if (loadString && loadString(command, resource)) {
    // The caption is the part of the string after the line break: "Opens the list\nList" gives
    // "List". Without a line break the caption stays empty.
    std::size_t nl = resource.find('\n');
    button->text = nl == std::string::npos ? std::string() : resource.substr(nl + 1, 256);
  }
  button->SetHidden(!visible);
  commands_.push_back(std::move(button));
  LayoutButtons();
}

// The flag works the other way round from the name: true hides the button, false shows it. Browser
// buttons are found as well, since the search runs over ButtonAt.
void CModuleTabWnd::ShowCommandButton(UINT command, bool hide) {
  for (int i = 0; CToolButton* b = ButtonAt(i); ++i) {
    if (b->id != command) continue;
    b->SetHidden(hide);
    // Hidden command buttons are left out of the idle update, so the state of a button coming back
    // may be out of date.
    if (!hide) UpdateButton(i, GetActiveView());
    LayoutButtons();
    Invalidate(FALSE);
    return;
  }
}

void CModuleTabWnd::UpdateButton(int index, CWnd* target) {
  CToolButton* b = ButtonAt(index);
  if (!b) return;
  CModuleTabCmdUI cmdUI(*this, index, b->id);
  // Routed as commands are: the target first, then the main frame.
  bool handled = false;
  // The first window that answers decides. Null windows and windows that aren't updaters fail the
  // cast and are passed over.
  for (CWnd* w : {target, AfxGetMainWnd()}) {
    auto* updater = dynamic_cast<ICommandUpdater*>(w);
    if (updater && updater->UpdateCommand(cmdUI)) {
      handled = true;
      break;
    }
  }
  // A command that nobody answers for is disabled, except for user tools, which keep the state
  // they have.
  if (!handled && !b->userTool) cmdUI.Enable(FALSE);
}

void CModuleTabWnd::UpdateCommandButtons() {
  for (int i = 0; i < static_cast<int>(commands_.size()); ++i)
    if (!commands_[static_cast<std::size_t>(i)]->hidden) UpdateButton(i, AfxGetMainWnd());
}

// Recomputes the rectangles of the activation, command and browser buttons from the view's place
// and sets the upper limit for the strip width. It must run after a change to the captions, the
// visible buttons, the tab rows or the strip.
void CModuleTabWnd::LayoutButtons() {
  if (!m_hWnd) return;
  RECT r;
  GetViewRect(r);
  ActivationButton().rect = RECT{0, r.top - kImageSize.cy, kImageSize.cx, r.top - 4};
  CClientDC dc(this);
  dc.SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  // Each visible command button takes 16 pixels plus a gap of 4: with the view's top at 48 the
  // first one starts at 52 and the next at 72. Hidden buttons leave no gap.
  int y = r.top + 4;
  int widest = 0;
  for (auto& b : commands_) {
    if (b->hidden) continue;
    b->rect = RECT{2, y, 2 + kImageSize.cx, y + kImageSize.cy};
    y = b->rect.bottom + 4;
    RECT text{b->rect.right + 2, b->rect.top, r.right - kSplitterWidth, b->rect.bottom};
    if (!b->text.empty())
      dc.DrawText(b->text, &text, gfx::DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
    else
      text.right = text.left;
    widest = std::max<int>(widest, text.right);
  }
  // The strip never needs to be wider than its longest caption. Captions start at x = 20, so one
  // of 60 ends at 80 and the limit becomes 82, unless the minimum is larger.
  stripMax_ = std::max(widest + 2, stripMin_);
  int x = 4;
  // Buttons 1 to 5 run from the left with a gap of 2; button 6 sits against the right edge. Button
  // 0, the activation button, was placed above.
  for (int i = 1; i <= 6; ++i) {
    CToolButton& b = buttons_[i];
    int w = b.CalculateSize(dc, SIZE{23, 22}).cx;
    if (i == 1) w += 6;
    if (i == 6) {
      b.rect = RECT{r.right - w, 4, r.right, 4 + kImageSize.cy + 6};
    } else {
      b.rect = RECT{x, 4, x + w, 4 + kImageSize.cy + 6};
      x += w + 2;
    }
  }
}

// ---- mouse

bool CModuleTabWnd::OverSplitter(POINT pt) {
  if (routeCommandsToLibraryBar || viewClass_ == "CMainView") return false;
  RECT r;
  GetViewRect(r);
  // The splitter is the band directly left of the view, as wide as GetViewRect leaves free between
  // strip and view.
  return pt.x >= r.left - kSplitterWidth && pt.x < r.left && pt.y >= r.top && pt.y < r.bottom;
}

// Returns an index for ButtonAt, or -1. With forPress false the activation button isn't reported,
// so hovering doesn't highlight it; it has its own tooltip branch.
int CModuleTabWnd::HitCommand(POINT pt, bool forPress) const {
  int count = static_cast<int>(commands_.size() + browser_.size());
  for (int i = 0; i < count; ++i) {
    const CToolButton* b = const_cast<CModuleTabWnd*>(this)->ButtonAt(i);
    if (!b || b->hidden || (b->style & TBBS_SEPARATOR) || !Inside(b->rect, pt)) continue;
    if (i >= static_cast<int>(commands_.size()) && b == &buttons_[0] && !forPress) continue;
    return i;
  }
  return -1;
}

CModuleTabButton* CModuleTabWnd::HitTab(POINT pt) const {
  // With fewer than two visible tabs the row isn't drawn, but the buttons still have rectangles
  // that would otherwise be hit.
  if (VisibleTabCount() < 2) return nullptr;
  for (auto& b : tabs_)
    if (!b->hidden && Inside(b->rect, pt)) return b.get();
  return nullptr;
}

int CModuleTabWnd::HitSubTab(POINT pt) const {
  for (std::size_t i = 0; i < subTabs_.size(); ++i)
    if (!subTabs_[i]->hidden && Inside(subTabs_[i]->rect, pt)) return static_cast<int>(i);
  return -1;
}

void CModuleTabWnd::OnMouseMove(POINT pt) {
  // Windows can repeat a mouse move without any movement; such repeats are dropped.
  if (pt.x == lastMouse_.x && pt.y == lastMouse_.y) return;
  lastMouse_ = pt;
  tracking_ = true;
  if (dragging_) {
    // During a drag only the remembered rectangle moves; the view follows on release. With limits
    // 24 and 82, a pointer at 200 gives 82. The inner max keeps the upper limit from falling below
    // the lower one, which std::clamp doesn't allow.
    int left = std::clamp<int>(pt.x, stripMin_, std::max(stripMin_, stripMax_));
    int w = Width(dragRect_);
    dragRect_.left = left;
    dragRect_.right = left + w;
    return;
  }
  CModuleTabButton* tab = HitTab(pt);
  if (tab != hotTab_) {
    hotTab_ = tab;
    InvalidateTabRows();
  }
  int sub = HitSubTab(pt);
  if (sub != hotSubTab_) {
    hotSubTab_ = sub;
    InvalidateTabRows();
  }
  int hit = HitCommand(pt, false);
  if (CToolButton* b = ButtonAt(hit); b && (b->style & TBBS_DISABLED)) hit = -1;
  if (hit < 0 && ui::GetFocus() == m_hWnd) hit = highlighted_;  // kept while we have the focus
  if (hit != highlighted_) {
    // While a button is held down its prompt stays in the status line, even if the pointer moves
    // over other buttons.
    if (pressed_ < 0) {
      if (CToolButton* b = ButtonAt(hit))
        SetPrompt(b->id);
      else
        SetPrompt(AFX_IDS_IDLEMESSAGE);
    }
    highlighted_ = hit;
    Invalidate(FALSE);
  }
  // The held button looks pressed only while the pointer is over it, which shows whether letting
  // go would trigger it.
  if (CToolButton* b = ButtonAt(pressed_)) {
    if (Inside(b->rect, pt))
      b->style |= TBBS_PRESSED;
    else
      b->style &= ~TBBS_PRESSED;
  }
}

void CModuleTabWnd::OnMouseLeave() {
  hotTab_ = nullptr;
  hotSubTab_ = -1;
  hotBrowser_ = -1;
  // An impossible position, so that coming back at the very point last seen isn't taken for a
  // repeat.
  lastMouse_ = POINT{-1, -1};
  tracking_ = false;
  if (highlighted_ >= 0) {
    highlighted_ = -1;
    SetPrompt(AFX_IDS_IDLEMESSAGE);
  }
  Invalidate(FALSE);
}

void CModuleTabWnd::OnLButtonDown(POINT pt) {
  if (dragging_) return;
  if (OverSplitter(pt)) {
    RECT r;
    GetViewRect(r);
    previousCapture_ = ui::SetCapture(m_hWnd);
    // If this window already had the capture there is no one to hand it back to on release.
    if (previousCapture_ == m_hWnd) previousCapture_ = nullptr;
    SetFocus();
    dragging_ = true;
    dragRect_ = RECT{r.left - kSplitterWidth, r.top, r.left, r.bottom};
    return;
  }
  int hit = HitCommand(pt, true);
  CToolButton* b = ButtonAt(hit);
  if (!b || (b->style & TBBS_DISABLED)) return;
  if (hit >= static_cast<int>(commands_.size()) && b == &buttons_[0])
    return;  // the activation button acts on release
  pressed_ = hit;
  b->style |= TBBS_PRESSED;
  SetPrompt(b->id);
  // The button's state may be out of date, so it is asked for again before the press counts. If
  // the command turns out to be disabled, the press is taken back below.
  UpdateButton(hit, GetActiveView());
  if (!(b->style & TBBS_DISABLED)) {
    previousCapture_ = ui::SetCapture(m_hWnd);
    if (previousCapture_ == m_hWnd) previousCapture_ = nullptr;
  } else {
    b->style &= ~TBBS_PRESSED;
    pressed_ = -1;
  }
}

void CModuleTabWnd::OnLButtonUp(POINT pt) {
  if (dragging_) {
    // The strip starts at 0 and ends where the splitter begins, so the left edge of the dragged
    // rectangle is the new strip width. It has to be stored before GetViewRect is asked for the
    // view's new place.
    dragging_ = false;
    ui::ReleaseCapture();
    if (previousCapture_ && ui::IsWindow(previousCapture_)) ui::SetCapture(previousCapture_);
    previousCapture_ = nullptr;
    stripWidth_ = dragRect_.left;
    if (view_ && view_->m_hWnd) {
      RECT r;
      GetViewRect(r);
      view_->MoveWindow(&r);
    }
    LayoutButtons();
    Invalidate(FALSE);
    return;
  }
  if (!CommitViewData(TRUE)) return;
  if (CModuleTabButton* tab = HitTab(pt); tab && tab == hotTab_ && tab != currentTab_) {
    // The tab is marked at once as feedback; the actual switch is left to Navigate.
    for (auto& b : tabs_) b->style &= ~(TBBS_CHECKED | TBBS_PRESSED);
    tab->style |= TBBS_CHECKED | TBBS_PRESSED;
    currentTab_ = tab;
    InvalidateTabRows();
    gw::CAusgabePageHelper where;
    where.moduleId = static_cast<int>(tab->id);
    where.elementId = element_ ? element_->id : 0;
    gw::GetCentralObject().Navigate(where);
  } else if (int sub = HitSubTab(pt); sub >= 0 && entry_) {
    // The k-th visible sub-tab stands for the k-th visible per-element sub-view.
    int k = 0;
    // Counts the visible sub-tabs before the clicked one. If the sub-views are hidden, shown,
    // shown and k is 1, the loop below skips index 0, passes index 1 and ends with position 2.
    for (int i = 0; i < sub; ++i)
      if (!subTabs_[static_cast<std::size_t>(i)]->hidden) ++k;
    int position = -1;
    for (std::size_t i = 0, seen = 0; i < entry_->elementSubViews.size(); ++i) {
      if (entry_->elementSubViews[i].hidden) continue;
      if (static_cast<int>(seen++) == k) {
        position = static_cast<int>(i);
        break;
      }
    }
    if (position >= 0) {
      SetSubTabIndex(position);
      if (reselect) reselect();
    }
  } else if (ActivationButton().visible && Inside(ActivationButton().rect, pt)) {
    ToggleActivation();
  }
  if (ui::GetCapture() == m_hWnd) {
    ui::ReleaseCapture();
    if (previousCapture_ && ui::IsWindow(previousCapture_)) ui::SetCapture(previousCapture_);
  }
  previousCapture_ = nullptr;
  if (CToolButton* b = ButtonAt(pressed_)) {
    // The command counts only if the button is released over the same button that was pressed.
    bool same = HitCommand(pt, true) == pressed_;
    if (same && !(b->style & TBBS_DISABLED) && (b->style & TBBS_CHECKBOX)) {
      b->style ^= TBBS_CHECKED;
      b->style &= ~TBBS_INDETERMINATE;
    }
    SetPrompt(AFX_IDS_IDLEMESSAGE);
    b->style &= ~TBBS_PRESSED;
    // pressed_ is cleared before the update runs, so code called from there sees no button held
    // down.
    int index = pressed_;
    pressed_ = -1;
    UpdateButton(index, GetActiveView());
    // Ids 0 and -1 stand for buttons without a command and are not posted.
    if (same && b->id != 0 && b->id != static_cast<UINT>(-1)) PostToFrame(b->id);
    Invalidate(FALSE);
  }
}

// Builds the help id from the place under the pointer. In the strip it is kStripHelpBase, plus the
// command id over a button. Elsewhere it is the view's own id plus an offset: with a base of 1000,
// browser button 412 gives 1412 and a module tab 1001.
uint32_t CModuleTabWnd::HelpIdAt(POINT pt) {
  RECT view;
  GetViewRect(view);
  if (pt.x < stripWidth_ && pt.y >= view.top && !routeCommandsToLibraryBar && viewClass_ != "CMainView") {
    for (auto& b : commands_)
      if (!b->hidden && Inside(b->rect, pt)) return b->id + kStripHelpBase;
    return kStripHelpBase;
  }
  uint32_t base = view_ && view_->m_hWnd ? view_->GetWindowContextHelpId() : 0;
  int hit = HitCommand(pt, true);
  if (CToolButton* b = ButtonAt(hit); b && b != &buttons_[0]) return base + b->id;
  if (HitTab(pt)) return base + 1;
  if (HitSubTab(pt) >= 0) return base + 2;
  if (ActivationButton().visible && Inside(ActivationButton().rect, pt)) return base + 3;
  return base;
}

std::string CModuleTabWnd::GetToolTipText(POINT pt) {
  if (ActivationButton().visible && Inside(ActivationButton().rect, pt)) {
    // The text names the current module and element, so it is put together on request in
    // WindowProc. The request can live on the stack because SendMessage returns only after it has
    // been handled.
    CToolTipRequest request;
    SendMessage(WM_TOOLTIP_REQUEST, ID_ACTIVATION_ON, reinterpret_cast<LPARAM>(&request));
    return request.text;
  }
  CToolButton* b = ButtonAt(HitCommand(pt, false));
  if (!b) return {};
  // These buttons have no string resource to look up, so the caption serves as the tip, without
  // its accelerator marks.
  if (b->id == 0 || b->id == static_cast<UINT>(-1) || b->userTool) {
    std::string text = b->text;
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
  }
  std::string resource;
  if (!loadString || !loadString(b->id, resource)) return {};
  std::size_t nl = resource.find('\n');
  return nl == std::string::npos ? std::string() : resource.substr(nl + 1);
}

LRESULT CModuleTabWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // This message number is obtained at run time and can't be a case label, so it is tested before
  // the switch.
  if (message == GetContextHelpIdMessage()) {
    POINT cursor{};
    ui::GetCursorPos(cursor);
    ScreenToClient(&cursor);
    // The x position comes from the sender and replaces the cursor's; y is still the cursor's.
    cursor.x = static_cast<int>(wParam);
    return static_cast<LRESULT>(HelpIdAt(cursor));
  }
  // Only meaningful for the mouse messages; for the others lParam holds something else and pt
  // isn't used.
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(pt);
      return 0;
    case WM_SETCURSOR: {
      // Over the splitter (or while dragging it) the framework's split-bar cursor, loaded once.
      POINT cursor{};
      ui::GetCursorPos(cursor);
      ScreenToClient(&cursor);
      if (reinterpret_cast<HWND>(wParam) == m_hWnd && (dragging_ || OverSplitter(cursor))) {
        static const HCURSOR split = ui::LoadFrameworkCursor(0x7904);
        if (split) {
          ui::SetCursor(split);
          // TRUE ends the cursor handling, otherwise the default processing would set the window's
          // own cursor again.
          return TRUE;
        }
      }
      break;
    }
    case 0x02A3:  // WM_MOUSELEAVE
      OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(pt);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(pt);
      return 0;
    case 0x0363:  // WM_IDLEUPDATECMDUI
      UpdateCommandButtons();
      return 0;
    case WM_TOOLTIP_REQUEST: {
      auto* request = reinterpret_cast<CToolTipRequest*>(lParam);
      if (!currentTab_ || !request) return 0;
      request->resources = getLanguageResourceHandle();
      if (wParam != ID_ACTIVATION_ON) return 0;
      gw::CElement* element = gw::GetCurrentElement();
      std::string elementText = gw::GetElementKindText(element) + " " + gw::GetElementNameText(element);
      std::string format =
          Tr("Aktiviert/Deaktiviert <%s> für <%s>\r\nDeaktivierte Elemente werden nicht gerechnet und haben "
             "keine "
             "Ergebnisse.");
      std::string text;
      std::size_t first = format.find("%s");
      // The two placeholders are replaced by hand, the first by the tab's caption, the second by
      // the element's kind and name. A translation with fewer than two is shown unchanged.
      std::size_t second = first == std::string::npos ? first : format.find("%s", first + 2);
      if (second == std::string::npos) {
        text = format;
      } else {
        text = format.substr(0, first) + currentTab_->text + format.substr(first + 2, second - first - 2) +
               elementText + format.substr(second + 2);
      }
      request->text = text;
      return 1;
    }
    case WM_NOTIFY: {
      auto* info = reinterpret_cast<ui::NMTTDISPINFO*>(lParam);
      if (!info || info->hdr.code != ui::TTN_NEEDTEXT) break;
      info->text = GetToolTipText(info->pt);
      return 0;
    }
    case WM_DESTROY:
      // Done while the window handle still exists; the base class then handles the message as
      // usual.
      ui::EndOwnToolTip(m_hWnd, toolTip_);
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// Shows the tooltip control the mouse and key messages it needs to open and close tips. The
// messages aren't used up here; the base class decides about that.
BOOL CModuleTabWnd::PreTranslateMessage(ui::MSG* msg) {
  constexpr UINT kRelayed[] = {WM_MOUSEMOVE,   WM_NCMOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,
                               WM_RBUTTONDOWN, WM_RBUTTONUP,   0x0207,         0x0208,
                               0x00A1,         0x00A2,         0x00A4,         0x00A5,
                               0x00A7,         0x00A8,         WM_KEYDOWN,     WM_SYSKEYDOWN};
  if (msg && toolTip_ &&
      std::find(std::begin(kRelayed), std::end(kRelayed), msg->message) != std::end(kRelayed))
    toolTip_->RelayEvent(*msg);
  return CWnd::PreTranslateMessage(msg);
}

// ---- drawing

void CModuleTabWnd::OnPaint(CDC* dc) {
  if (dc) DrawTabs(dc);
}

// Paints from back to front: background, tab rows, tabs, then the strip with its splitter and
// buttons. The order matters because each step fills over the one before.
void CModuleTabWnd::DrawTabs(CDC* dc) {
  const gw::CVisualColors& colors = gw::GetVisualColors();
  RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, colors.background);
  // Moves each channel the given share of the way to white: 100 at 30 percent becomes 100 + 155 *
  // 30 / 100 = 146.
  auto lighten = [](COLORREF c, int percent) {
    auto mix = [&](int v) { return v + (255 - v) * percent / 100; };
    return RGB(mix(GetRValue(c)), mix(GetGValue(c)), mix(GetBValue(c)));
  };
  if (VisibleTabCount() > 1) {
    RECT line{client.left, 3, client.right, 4};
    dc->FillSolidRect(&line, lighten(colors.background, 15));
    line = RECT{client.left, 4, client.right, 5};
    dc->FillSolidRect(&line, lighten(colors.background, 40));
    RECT band{client.left, 5, client.right, rowHeight_ + 1};
    dc->FillSolidRect(&band, lighten(colors.background, 30));
    line = RECT{client.left, rowHeight_ + 1, client.right, rowHeight_ + 2};
    dc->FillSolidRect(&line, lighten(colors.background, 10));
  }
  int subTop = VisibleTabCount() > 1 ? rowHeight_ : 0;
  RECT subRow{client.left, subTop, client.right, subTop + rowHeight_};
  dc->FillSolidRect(&subRow, colors.subTabRow);
  dc->SelectFont(GetStockFont(gfx::DEFAULT_GUI_FONT));
  dc->SetBkMode(1);
  // A tab's box stays inside its row: a module tab on the band between the row's edge lines, a sub-tab
  // two pixels off its row's edges, so the two rows' boxes never meet.
  auto drawButton = [&](const CToolButton& b, bool hot, int top = -1, int bottom = -1) {
    // Works on a copy, so trimming the box for drawing leaves the rectangle used by the hit tests
    // as it is. A limit of -1 means no trimming.
    RECT r = b.rect;
    if (top >= 0) r.top = std::max(r.top, top);
    if (bottom >= 0) r.bottom = std::min(r.bottom, bottom);
    if (b.style & (TBBS_CHECKED | TBBS_PRESSED)) dc->FillSolidRect(&r, RGB(255, 255, 255));
    if (hot || (b.style & TBBS_CHECKED)) dc->FrameRect(&r, GetSysColor(COLOR_HIGHLIGHT));
    if (b.image >= 0) {
      images_.Draw(dc, b.image, POINT{r.left + 3, r.top + (r.bottom - r.top - kImageSize.cy) / 2});
      if (b.showText) r.left += kImageSize.cx + 4;
    }
    if (b.showText) {
      dc->SetTextColor((b.style & TBBS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
      dc->DrawText(b.text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
  };
  if (VisibleTabCount() > 1)
    for (auto& b : tabs_) drawButton(*b, b.get() == hotTab_, 5, rowHeight_);
  for (std::size_t i = 0; i < subTabs_.size(); ++i)
    if (!subTabs_[i]->hidden)
      drawButton(*subTabs_[i], static_cast<int>(i) == hotSubTab_, subTop + 2, subTop + rowHeight_ - 2);
  if (ActivationButton().visible) drawButton(ActivationButton(), false);
  // In these cases GetViewRect leaves no room for a strip or splitter, so the painting ends here.
  if (viewClass_ == "CMainView" || routeCommandsToLibraryBar) return;
  RECT view;
  GetViewRect(view);
  int height = view.bottom - view.top;
  for (int y = 0; y < height; ++y) {
    int t = height > 1 ? y * 255 / (height - 1) : 0;
    auto mix = [&](int a, int b) { return a + (b - a) * t / 255; };
    COLORREF c = RGB(mix(GetRValue(colors.stripTop), GetRValue(colors.stripBottom)),
                     mix(GetGValue(colors.stripTop), GetGValue(colors.stripBottom)),
                     mix(GetBValue(colors.stripTop), GetBValue(colors.stripBottom)));
    RECT line{0, view.top + y, stripWidth_, view.top + y + 1};
    dc->FillSolidRect(&line, c);
  }
  RECT splitter{view.left - kSplitterWidth, view.top, view.left, view.bottom};
  dc->FillSolidRect(&splitter, GetSysColor(COLOR_BTNFACE));
  dc->FrameRect(&splitter, GetSysColor(COLOR_BTNSHADOW));
  for (int i = 0; CToolButton* b = ButtonAt(i); ++i) {
    // The activation button belongs to the tab rows and was painted with them above.
    if (b->hidden || b == &buttons_[0]) continue;
    bool command = i < static_cast<int>(commands_.size());
    if (i == highlighted_ || (b->style & TBBS_PRESSED)) dc->FrameRect(&b->rect, GetSysColor(COLOR_HIGHLIGHT));
    if (!command) {
      drawButton(*b, i == highlighted_);
      continue;
    }
    images_.Draw(dc, b->image, POINT{b->rect.left, b->rect.top});
    // The caption ends at the strip's current width, so in a narrow strip it is cut off with an
    // ellipsis instead of running into the splitter.
    RECT text{b->rect.right + 2, b->rect.top, stripWidth_, b->rect.bottom};
    dc->SetTextColor((b->style & TBBS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
    dc->DrawText(b->text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_WORD_ELLIPSIS);
  }
}

}  // namespace dirur

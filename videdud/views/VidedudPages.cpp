#include "AbschnittView.h"
#include "SaniElemElex.h"
#include "VidedudApp.h"
#include "VidedudCalc.h"
#include "VidedudProElement.h"
#include "VidedudValues.h"
#include "VidedudView.h"
#include "VidedudViews.h"
#include "cad/Database.h"
#include "cad/Objects.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Modules.h"
#include "groundwork/ProElements.h"
#include "groundwork/ProjectCommands.h"
#include "groundwork/ProjectFile.h"
#include "hostrunner/HostRunner.h"
#include "os/DebugOutput.h"
#include "ui/Cursor.h"
#include "ui/Paint.h"

#include <algorithm>
#include <map>

namespace videdud {

namespace {

constexpr ui::UINT kStatusLists = 1100;
// The strip above the page.
constexpr int kStripHeight = 30;

// The pages the host can show, by view class.
std::unique_ptr<CVidedudPageBase> NewPage(const std::string& viewClass) {
  if (viewClass == "CAbschnittView") return std::make_unique<CAbschnittView>();
  if (viewClass == "CVidedudView") return std::make_unique<CVidedudView>();
  if (viewClass == "CProjektSettingsView") return std::make_unique<CProjektSettingsView>();
  if (viewClass == "CDruckOptionenView") return std::make_unique<CDruckOptionenView>();
  if (viewClass == "CVidedudPreviewView") return std::make_unique<CVidedudPreviewView>();
  return nullptr;
}

// The page last chosen per element kind.
std::map<int, std::string>& ChosenPages() {
  static std::map<int, std::string> chosen;
  return chosen;
}

// The page the program's sub-tab of the element names ("" when it names none): the element's
// sub-view indexes the module's views of the kind as the program offers them.
std::string ProgramPage(const gw::CElement* element) {
  if (!element) return {};
  const int index = gw::GetElementSubView(element, kModule);
  const std::vector<std::string> views = gw::ModuleViewClasses(kModule, element->kind);
  return index >= 0 && index < static_cast<int>(views.size()) ? views[static_cast<std::size_t>(index)]
                                                              : std::string();
}

// A page chosen in the strip becomes the element's sub-view, and the program shows its views afresh,
// so its sub-tab row follows the strip (its sub-tab then leads back to the page).
void TellProgram(gw::CElement* element, const std::string& viewClass) {
  if (!element) return;
  const std::vector<std::string> views = gw::ModuleViewClasses(kModule, element->kind);
  const auto found = std::find(views.begin(), views.end(), viewClass);
  if (found == views.end()) return;
  const int index = static_cast<int>(found - views.begin());
  if (gw::GetElementSubView(element, kModule) == index) return;
  gw::SetElementSubView(element, kModule, index);
  gw::RefreshProjectViews();
}

// The level a page of the element works on: a wall's level is its parent.
gw::CElement* LevelOf(gw::CElement* element) {
  return element && element->kind == gw::kProVorwand && element->parent ? element->parent : element;
}

}  // namespace

// ---- page base

ui::BOOL CVidedudPageBase::Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id) {
  if (!CWnd::Create("VidedudPage", "", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, id)) return 0;
  if (helpBase_) SetWindowContextHelpId(helpBase_);
  CreateControls();
  if (HasStatus()) status_.Create(StatusRect(), this, kStatusLists);
  Show();
  return 1;
}

ui::CWnd* CVidedudPageBase::AddControl(const char* cls, const std::string& text, ui::DWORD style,
                                       const ui::RECT& r, ui::UINT id) {
  auto control = std::make_unique<ui::CWnd>();
  // Texts of the page are the module's (its language module translates them).
  control->Create(cls, text.empty() ? text : Tx(text.c_str()), ui::WS_CHILD | ui::WS_VISIBLE | style, r, this,
                  id);
  if (helpBase_ && id != 0xFFFF) control->SetWindowContextHelpId(helpBase_ + id);
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

ui::CWnd* CVidedudPageBase::AddLabel(const std::string& text, int x, int y, int w, int h) {
  return AddControl("Static", text, 0, ui::RECT{x, y, x + w, y + h});
}

void CVidedudPageBase::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::GetSysColor(ui::COLOR_BTNFACE));
}

bool CVidedudPageBase::Exchange(bool save) {
  if (!m_hWnd) return true;
  ui::CDataExchange dx(this, save);
  try {
    DoDataExchange(&dx);
  } catch (const ui::CUserException&) {
    return false;
  }
  return true;
}

ui::BOOL CVidedudPageBase::UpdateData(ui::BOOL saveAndValidate) {
  if (!saveAndValidate) {
    Show();
    return 1;
  }
  // A refused field shows a box, which takes the focus from the field: that is no new entry.
  if (busy_) return 0;
  busy_ = true;
  const bool taken = Take();
  busy_ = false;
  return taken;
}

void CVidedudPageBase::DDX_RadioGroup(ui::CDataExchange* dx, const std::vector<ui::UINT>& ids, int& value) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    ui::HWND button = dx->PrepareCtrl(static_cast<int>(ids[i]));
    if (!dx->m_bSaveAndValidate)
      ui::SendMessage(button, ui::BM_SETCHECK, static_cast<int>(i) == value ? ui::BST_CHECKED : 0, 0);
    else if (ui::SendMessage(button, ui::BM_GETCHECK, 0, 0) == ui::BST_CHECKED)
      value = static_cast<int>(i);
  }
}

bool CVidedudPageBase::Notify(ui::UINT, ui::UINT) {
  return false;
}

bool CVidedudPageBase::Command(ui::UINT id) {
  gw::CElement* level = LevelOf(gw::GetCurrentElement());
  if (!level) return false;
  if (id == kCmdNeueVidedud) {
    gw::CElement* wall = InsertWall(*level);
    gw::MarkModified(*wall);
    gw::ShowElementInView(wall);
    return true;
  }
  if (id == kCmdBerechnen) {
    {
      ui::CWaitCursor wait;
      CalculateWalls(*level);
    }
    Show();
    return true;
  }
  return false;
}

ui::BOOL CVidedudPageBase::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::UINT id = static_cast<ui::UINT>(wParam & 0xFFFF), code = static_cast<ui::UINT>(wParam >> 16);
  if (!busy_ && Notify(id, code)) return 1;
  if (code == ui::BN_CLICKED && Command(id)) return 1;
  return CWnd::OnCommand(wParam, lParam);
}

// ---- page host

ui::BOOL CVidedudSeiten::Create(const ui::RECT& rect, ui::CWnd* parent, ui::UINT id) {
  if (!CWnd::Create("VidedudPages", "", ui::WS_CHILD | ui::WS_VISIBLE, rect, parent, id)) return 0;
  Rebuild();
  return 1;
}

void CVidedudSeiten::OnPaint(ui::CDC* dc) {
  if (!dc) return;
  ui::RECT client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, ui::GetSysColor(ui::COLOR_BTNFACE));
}

// The strip offers the pages registered for the element's kind that the module has built, and shows
// the one last chosen for the kind (at first the kind's default page).
void CVidedudSeiten::Rebuild() {
  gw::CElement* element = gw::GetCurrentElement();
  const int kind = element ? element->kind : -1;
  std::vector<std::string> offered;
  std::string first;
  for (const gw::CViewPageRecord& page : gw::Registrations().viewPages) {
    if (page.module != kModule || page.kind != kind || !NewPage(page.viewClass)) continue;
    offered.push_back(page.viewClass);
    if (page.flag == 1) first = page.viewClass;
  }
  if (first.empty() && !offered.empty()) first = offered.front();
  const bool fresh = kind != kind_ || offered != offered_;
  if (fresh) {
    kind_ = kind;
    offered_ = offered;
    strip_.clear();
    int x = 4;
    for (std::size_t i = 0; i < offered_.size(); ++i) {
      std::string caption;
      for (const gw::CViewPageRecord& page : gw::Registrations().viewPages)
        if (page.module == kModule && page.viewClass == offered_[i]) caption = page.caption;
      auto button = std::make_unique<ui::CButton>();
      const int w = 12 + 8 * static_cast<int>(caption.size());
      button->Create(caption, ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON,
                     ui::RECT{x, 2, x + w, kStripHeight - 4}, this,
                     kFirstPageButton + static_cast<ui::UINT>(i));
      x += w + 2;
      strip_.push_back(std::move(button));
    }
  }
  std::string wanted = ChosenPages().count(kind) ? ChosenPages()[kind] : first;
  const auto isOffered = [&](const std::string& c) {
    return std::find(offered_.begin(), offered_.end(), c) != offered_.end();
  };
  // A window made for a page's class shows that page when it comes to a kind; after that it keeps
  // the page its strip chose.
  if (fresh && !ownClass.empty() && isOffered(ownClass))
    wanted = ownClass;
  else if (!fresh && page_ && isOffered(pageClass_))
    wanted = pageClass_;
  // The program's sub-tab names the page where it names one of the strip's.
  if (const std::string named = ProgramPage(element); isOffered(named)) wanted = named;
  if (std::find(offered_.begin(), offered_.end(), wanted) == offered_.end()) wanted = first;
  if (wanted != pageClass_ || !page_)
    ShowPage(wanted);
  else if (page_)
    page_->UpdateData(0);
}

bool CVidedudSeiten::ShowPage(const std::string& viewClass) {
  std::unique_ptr<CVidedudPageBase> page = NewPage(viewClass);
  if (page_) page_->DestroyWindow();
  page_.reset();
  pageClass_.clear();
  if (!page) return false;
  ui::RECT client;
  GetClientRect(&client);
  if (!page->Create(
          ui::RECT{0, kStripHeight, std::max<int>(client.right, 800), std::max<int>(client.bottom, 500)},
          this, 1))
    return false;
  page_ = std::move(page);
  pageClass_ = viewClass;
  for (std::size_t i = 0; i < strip_.size(); ++i) strip_[i]->EnableWindow(offered_[i] != viewClass);
  return true;
}

ui::BOOL CVidedudSeiten::OnCommand(ui::WPARAM wParam, ui::LPARAM lParam) {
  const ui::UINT id = static_cast<ui::UINT>(wParam & 0xFFFF), code = static_cast<ui::UINT>(wParam >> 16);
  if (code == ui::BN_CLICKED && id >= kFirstPageButton && id < kFirstPageButton + offered_.size()) {
    // The page left keeps what was entered; a refused field keeps it on the screen.
    if (page_ && !page_->UpdateData(1)) return 1;
    const std::string chosen = offered_[id - kFirstPageButton];
    ChosenPages()[kind_] = chosen;
    ShowPage(chosen);
    TellProgram(gw::GetCurrentElement(), chosen);
    return 1;
  }
  // The program's commands (57343, 129) go to the page shown.
  if (page_ && page_->OnCommand(wParam, lParam)) return 1;
  return CWnd::OnCommand(wParam, lParam);
}

ui::LRESULT CVidedudSeiten::WindowProc(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (message == kMsgCheckLogEntry && page_) return page_->SendMessage(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

ui::BOOL CVidedudSeiten::UpdateData(ui::BOOL saveAndValidate) {
  if (saveAndValidate) return page_ ? page_->UpdateData(1) : 1;
  Rebuild();
  return 1;
}

// ---- registration

void RegisterVidedudViews() {
  for (const char* viewClass : {"CAbschnittView", "CVidedudView", "CProjektSettingsView",
                                "CDruckOptionenView", "CVidedudPreviewView"})
    gw::RegisterModuleView(
        viewClass, [viewClass](ui::CWnd* parent, ui::DWORD style, ui::UINT id) -> std::unique_ptr<ui::CWnd> {
          auto view = std::make_unique<CVidedudSeiten>();
          view->ownClass = viewClass;
          if (!view->Create(ui::RECT{0, 0, 10, 10}, parent, id)) return nullptr;
          if (!(style & ui::WS_VISIBLE)) view->ShowWindow(ui::SW_HIDE);
          return view;
        });
  const std::pair<int, const char*> shown[] = {{gw::kProBauabschnitt, "CAbschnittView"},
                                               {gw::kProGeschoss, "CAbschnittView"},
                                               {gw::kProWohnung, "CAbschnittView"},
                                               {gw::kProRaum, "CAbschnittView"},
                                               {gw::kProVorwand, "CVidedudView"}};
  for (const auto& [kind, viewClass] : shown) {
    bool present = false;
    for (const gw::CViewParam& p : gw::ViewParamTable())
      present = present || (p.elementType == kind && p.moduleId == kModule);
    if (!present) gw::AddViewParam(gw::CViewParam{kind, 0, kModule, viewClass, true, false});
  }
  gw::SwitchModuleForProject(kModule, true);
}

void UnregisterVidedudViews() {
  for (const char* viewClass : {"CAbschnittView", "CVidedudView", "CProjektSettingsView",
                                "CDruckOptionenView", "CVidedudPreviewView"})
    gw::RegisterModuleView(viewClass, {});
  ChosenPages().clear();
}

}  // namespace videdud

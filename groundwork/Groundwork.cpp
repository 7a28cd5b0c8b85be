/*
 * Keeps the one central object through which modules, project and output window meet. Output
 * travels as messages sent to the receiver's window, with texts and entries passed as pointers in
 * the message parameters; without a live window the output calls return 0. Navigation goes the
 * other way: an output entry names a module and an element, and both are checked before the
 * navigator is called, so a module must be registered before its entries lead anywhere.
 */
#include "groundwork/Groundwork.h"

#include "groundwork/Services.h"
#include "os/FileSystem.h"
#include "ui/Wnd.h"

#include <algorithm>

namespace gw {

PageHelperPtr NewPageHelper() {
  return std::make_unique<CAusgabePageHelper>();
}

// The parameter is taken by value, so the helper is destroyed when the call ends.
void DestroyPageHelper(PageHelperPtr) {}

// Counterpart of the release in OutputEntry: the raw pointer in the message gets an owner again.
// Call it once per message, since each call creates a new owner.
PageHelperPtr AdoptPageHelper(ui::LPARAM lParam) {
  return PageHelperPtr(reinterpret_cast<CAusgabePageHelper*>(lParam));
}

CGroundwork::CGroundwork() : project_(std::make_unique<CProject>()) {}
CGroundwork::~CGroundwork() = default;

void CGroundwork::RegisterModule(const CModuleItem& item) {
  auto it =
      std::find_if(modules_.begin(), modules_.end(), [&](const CModuleItem& m) { return m.id == item.id; });
  // A known id is overwritten in its old place, so registering a module again keeps the order of
  // the list.
  if (it != modules_.end())
    *it = item;
  else
    modules_.push_back(item);
}

void CGroundwork::RemoveAllModules() {
  modules_.clear();
}

// A POSITION is a one-based index into the list, so that 0 can mean the end.
POSITION CGroundwork::GetHeadPosition() const {
  return modules_.empty() ? 0 : 1;
}

// Returns the item at pos and moves pos on. With three modules pos runs 1, 2, 3 and then 0; a
// position beyond the list also becomes 0 and gives null.
const CModuleItem* CGroundwork::GetNext(POSITION& pos) const {
  if (pos == 0 || pos > modules_.size()) {
    pos = 0;
    return nullptr;
  }
  const CModuleItem* item = &modules_[pos - 1];
  pos = pos < modules_.size() ? pos + 1 : 0;
  return item;
}

const CModuleItem* CGroundwork::FindModule(int id) const {
  for (const auto& m : modules_)
    if (m.id == id) return &m;
  return nullptr;
}

void CGroundwork::NewProject() {
  // Emptied in place: the project's root list and the element trees hold the root's address.
  CElement& root = project_->Root();
  root.children.clear();
  root.ClearExtensions();
  root.id = 0;
  root.kind = 0;
  root.name = "Projekt";
  root.remark.clear();
  project_->SetModifiedFlag(false);
}

ui::LRESULT CGroundwork::OutputCommand(int command, ui::LPARAM argument) {
  ui::HWND hwnd = ReceiverWindow();
  if (!hwnd) return 0;
  return ui::SendMessage(hwnd, WM_OUTPUT_COMMAND, static_cast<ui::WPARAM>(command), argument);
}

ui::LRESULT CGroundwork::OutputText(int kind, const std::string& text) {
  ui::HWND hwnd = ReceiverWindow();
  if (!hwnd) return 0;
  // The pointer belongs to the caller's string, so a receiver that wants to keep the text must
  // copy it.
  return ui::SendMessage(hwnd, WM_OUTPUT_ADDTEXT, static_cast<ui::WPARAM>(kind),
                         reinterpret_cast<ui::LPARAM>(text.c_str()));
}

CAusPageInfo::~CAusPageInfo() = default;

ui::LRESULT CGroundwork::OutputEntry(int moduleId, int kind, int elementId, const std::string& text,
                                     std::shared_ptr<CAusPageInfo> info) {
  // The window is checked before the entry is made, because the release below relies on a receiver
  // to take it over.
  ui::HWND hwnd = ReceiverWindow();
  if (!hwnd) return 0;
  PageHelperPtr entry = NewPageHelper();
  entry->moduleId = moduleId;
  entry->kind = kind;
  entry->elementId = elementId;
  entry->text = text;
  entry->info = std::move(info);
  // The receiver owns the entry from here on.
  return ui::SendMessage(hwnd, WM_OUTPUT_ADDENTRY, 0, reinterpret_cast<ui::LPARAM>(entry.release()));
}

void CGroundwork::BeginCheck(const std::string& text) {
  OutputCommand(4, reinterpret_cast<ui::LPARAM>(text.c_str()));
}

void CGroundwork::EndCheck(const std::string& text) {
  // An empty text is sent as 0, which lets the receiver tell "no closing text" from a text.
  OutputCommand(5, text.empty() ? 0 : reinterpret_cast<ui::LPARAM>(text.c_str()));
}

ui::HWND CGroundwork::ReceiverWindow() const {
  return receiver_ && ui::IsWindow(receiver_->m_hWnd) ? receiver_->m_hWnd : nullptr;
}

bool CGroundwork::Navigate(const CAusgabePageHelper& where) {
  if (!navigator_ || !FindModule(where.moduleId)) return false;
  // Element id 0 stands for no particular element, so only the module has to exist.
  if (where.elementId != 0 && !project_->Find(where.elementId)) return false;
  return navigator_(where.moduleId, where.elementId, where);
}

CGroundwork& GetCentralObject() {
  static CGroundwork central;
  return central;
}

CElementExt* GetElementExtension(CElement* element, int moduleId) {
  return element ? element->GetExtension(moduleId) : nullptr;
}

void SetProjectChanged() {
  GetCentralObject().Project().SetModifiedFlag(true);
}

std::string ResolvePath(const std::string& name) {
  if (name.empty()) return {};
  std::string path = name;
  // Separators are unified first, so that a leading backslash also counts as an absolute path in
  // the test below.
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path[0] != '/') path = GetDataFolder() + path;
  return os::ResolvePath(path);
}

}  // namespace gw

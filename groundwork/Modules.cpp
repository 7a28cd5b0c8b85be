/*
 * Holds the state that modules share while they work on elements: chosen sub views, activation,
 * the current element, the guard depth, refresh hooks and view factories. Activation is kept in
 * the element extensions and read as one combined state over a subtree; a mixed state can be put
 * to the user as a question and then set for the whole subtree. Questions go to an installed
 * answerer if there is one, otherwise to a message box. Refresh calls without a hook do nothing.
 */
#include "groundwork/Modules.h"
#include "groundwork/VisualStyle.h"

#include "os/MessageBox.h"

namespace gw {

namespace {
// The key is the element's address together with the module, so each module has its own entry for
// an element.
std::map<std::pair<const CElement*, uint32_t>, int>& SubViews() {
  static std::map<std::pair<const CElement*, uint32_t>, int> table;
  return table;
}

// 1 or 0 for the descendants' common state, 2 when they differ, -1 when none keeps one.
int DescendantState(CElement* element, uint32_t moduleId) {
  int state = -1;
  for (auto& child : element->children) {
    int own = -1;
    if (CElementExt* ext = child->GetExtension(static_cast<int>(moduleId))) own = ext->active ? 1 : 0;
    // The child's own state and that of its subtree count alike. States 1, -1 and 1 give 1, while
    // 1 and 0 give 2 at once, because nothing further can undo a difference.
    for (int s : {own, DescendantState(child.get(), moduleId)}) {
      if (s < 0) continue;
      if (state < 0)
        state = s;
      else if (state != s)
        return 2;
    }
  }
  return state;
}

// Changes only extensions that already exist; a descendant without one stays without.
void SetDescendants(CElement* element, uint32_t moduleId, bool on) {
  for (auto& child : element->children) {
    if (CElementExt* ext = child->GetExtension(static_cast<int>(moduleId))) ext->active = on;
    SetDescendants(child.get(), moduleId, on);
  }
}

QuestionAnswerer& Answerer() {
  static QuestionAnswerer answerer;
  return answerer;
}
int guardDepth = 0;
CElement* currentElement = nullptr;
}  // namespace

int GetElementSubView(const CElement* element, uint32_t moduleId) {
  auto it = SubViews().find({element, moduleId});
  return it == SubViews().end() ? -1 : it->second;
}

void SetElementSubView(const CElement* element, uint32_t moduleId, int index) {
  SubViews()[{element, moduleId}] = index;
}

// Joins the element's own state with that of its descendants. Own 1 with 0 below gives 2; if one
// side keeps no state (-1), the other decides.
int GetActivationState(CElement* element, uint32_t moduleId) {
  if (!element) return -1;
  int own = -1;
  if (CElementExt* ext = element->GetExtension(static_cast<int>(moduleId))) own = ext->active ? 1 : 0;
  int below = DescendantState(element, moduleId);
  if (own < 0) return below;
  if (below < 0 || below == own) return own;
  return 2;
}

void SetActivationState(CElement* element, uint32_t moduleId, int state) {
  // The mixed state 2 is a result of reading only and cannot be set.
  if (!element || (state != 0 && state != 1)) return;
  // The element itself gets an extension if it has none, so the choice is kept even where no
  // descendant stores one.
  element->AddExtension(static_cast<int>(moduleId)).active = state == 1;
  SetDescendants(element, moduleId, state == 1);
}

std::string GetActivationQuestion(const CElement* element, const std::string& moduleCaption) {
  return "Die Unterelemente von <" + (element ? element->name : std::string()) +
         "> sind teils aktiviert, teils deaktiviert.\r\nSoll <" + moduleCaption +
         "> für alle aktiviert oder deaktiviert werden?";
}

// Hands back the former answerer, so that a caller can put it back when done.
QuestionAnswerer SetQuestionAnswerer(QuestionAnswerer answerer) {
  QuestionAnswerer previous = std::move(Answerer());
  Answerer() = std::move(answerer);
  return previous;
}

// The result is 1 for yes, 2 for no, 3 for cancel and 0 for anything else the box returns; an
// answerer's number is passed on as it is.
int QuestionBox(const std::string& text, const std::string& buttons, unsigned icon,
                const std::string& caption) {
  CQuestion question{text, buttons, icon, caption};
  if (Answerer()) return Answerer()(question);
  switch (os::MessageBox(nullptr, text, caption, os::MB_YESNOCANCEL | icon)) {
    case os::IDYES:
      return 1;
    case os::IDNO:
      return 2;
    case os::IDCANCEL:
      return 3;
    default:
      return 0;
  }
}

void EnterGuard() {
  ++guardDepth;
}
void LeaveGuard() {
  // A surplus leave is ignored, so the depth never becomes negative.
  if (guardDepth > 0) --guardDepth;
}
int GuardDepth() {
  return guardDepth;
}

void SetCurrentElement(CElement* element) {
  currentElement = element;
}
CElement* GetCurrentElement() {
  return currentElement;
}

std::string GetElementKindText(const CElement* element) {
  if (!element) return {};
  return element->kind == 0 ? "Projekt" : "Element";
}
std::string GetElementNameText(const CElement* element) {
  return element ? element->name : std::string();
}

CRefreshHooks& GetRefreshHooks() {
  static CRefreshHooks hooks;
  return hooks;
}
void RefreshProjectViews() {
  if (GetRefreshHooks().projectViews) GetRefreshHooks().projectViews();
}
void RefreshAfterActivation() {
  if (GetRefreshHooks().afterActivation) GetRefreshHooks().afterActivation();
}
void OpenRecoveryRoot() {
  if (GetRefreshHooks().recoveryRoot) GetRefreshHooks().recoveryRoot();
}

namespace {
std::map<std::string, ModuleViewFactory>& ModuleViews() {
  static std::map<std::string, ModuleViewFactory> views;
  return views;
}
}  // namespace

void RegisterModuleView(const std::string& viewClass, ModuleViewFactory factory) {
  if (factory)
    ModuleViews()[viewClass] = std::move(factory);
  else
    ModuleViews().erase(viewClass);
}

// An unknown class gives null; otherwise the registered factory builds the view with the given
// parent, style and id.
std::unique_ptr<ui::CWnd> CreateModuleView(const std::string& viewClass, ui::CWnd* parent, ui::DWORD style,
                                           ui::UINT id) {
  auto found = ModuleViews().find(viewClass);
  return found == ModuleViews().end() ? nullptr : found->second(parent, style, id);
}

const CVisualColors& GetVisualColors() {
  return AppliedVisualColors();
}

}  // namespace gw

#pragma once

#include "groundwork/Api.h"
#include "groundwork/Project.h"
#include "ui/Defs.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class CWnd;
}

namespace gw {

// A view of a module chosen per module or per element.
struct GW_API CSubView {
  std::string caption;
  std::string viewClass;
  uint8_t hidden = 0;
  uint32_t id = 0;  // the sub-view's own id (its activation)
};

// A calculation module as the module tab window shows it.
struct GW_API CModuleEntry {
  uint32_t id = 0;
  std::string caption;
  std::string viewClass;
  uint8_t switchable = 0;  // the module can be switched on and off per element
  int currentSubView = -1;
  int defaultSubView = -1;
  std::vector<CSubView> moduleSubViews;
  std::vector<CSubView> elementSubViews;
  // The module's commands 53000, 53001 (with the current element) and 53002.
  std::function<void(CElement*)> command0;
  std::function<void(CElement*)> command1;
  std::function<void()> command2;
};

// The element's current per-element sub-view of a module (-1 none).
GW_API int GetElementSubView(const CElement* element, uint32_t moduleId);
GW_API void SetElementSubView(const CElement* element, uint32_t moduleId, int index);

// Activation of a module on an element: 1 on, 0 off, 2 when the element's descendants differ from
// it; -1 when neither the element nor a descendant keeps an extension for the module.
GW_API int GetActivationState(CElement* element, uint32_t moduleId);
// Sets the state on the element and every descendant that keeps an extension for the module.
GW_API void SetActivationState(CElement* element, uint32_t moduleId, int state);
// The question asked when the descendants differ.
GW_API std::string GetActivationQuestion(const CElement* element, const std::string& moduleCaption);

// The question box: buttons named by a ";" list (at most three). Answers 1, 2 or 3 for the button
// pressed, 0 when the box was closed. Shown through os::MessageBox (Yes/No/Cancel) unless a test
// installs its own answerer.
struct GW_API CQuestion {
  std::string text;
  std::string buttons;
  unsigned icon = 0;
  std::string caption;
};
using QuestionAnswerer = std::function<int(const CQuestion&)>;
GW_API QuestionAnswerer SetQuestionAnswerer(QuestionAnswerer answerer);
GW_API int QuestionBox(const std::string& text, const std::string& buttons, unsigned icon,
                       const std::string& caption);

// The guarded section around data transfers: entered and left in pairs.
GW_API void EnterGuard();
GW_API void LeaveGuard();
GW_API int GuardDepth();

// The current element and its two display texts (kind and name).
GW_API void SetCurrentElement(CElement* element);
GW_API CElement* GetCurrentElement();
GW_API std::string GetElementKindText(const CElement* element);
GW_API std::string GetElementNameText(const CElement* element);

// Refresh calls; a program installs what runs, tests count them.
struct GW_API CRefreshHooks {
  std::function<void()> projectViews;           // the central object's refresh of the project views
  std::function<void()> afterActivation;        // refresh after an activation change
  std::function<void()> recoveryRoot;           // the recovery-root operation
  std::function<ui::CWnd*()> activationWindow;  // the window repainted after an activation change
};
GW_API CRefreshHooks& GetRefreshHooks();
GW_API void RefreshProjectViews();
GW_API void RefreshAfterActivation();
GW_API void OpenRecoveryRoot();

// View classes of the modules by name: the module's factory makes the view as a child of the parent
// (null on failure). The program asks here for a class it does not know itself.
using ModuleViewFactory =
    std::function<std::unique_ptr<ui::CWnd>(ui::CWnd* parent, ui::DWORD style, ui::UINT id)>;
GW_API void RegisterModuleView(const std::string& viewClass, ModuleViewFactory factory);  // null removes
GW_API std::unique_ptr<ui::CWnd> CreateModuleView(const std::string& viewClass, ui::CWnd* parent,
                                                  ui::DWORD style, ui::UINT id);

// Colours of the visual manager.
struct GW_API CVisualColors {
  ui::COLORREF background = 0x00F0F0F0;
  ui::COLORREF subTabRow = 0x00E8D8C8;
  ui::COLORREF stripTop = 0x00FFFFFF;
  ui::COLORREF stripBottom = 0x00E0E0E0;
  ui::COLORREF gradientLeft = 0x00F4E8DC;
  ui::COLORREF gradientRight = 0x00FFFFFF;
  ui::COLORREF scrollColumn = 0x00D0D0D0;
  ui::COLORREF scrollThumb = 0x00A0A0A0;
  ui::COLORREF captionFirst = 0x00A65400;  // group box captions: gradient start and frame end
  ui::COLORREF captionSecond = 0x00D1B499;
  ui::COLORREF gridButtonFace = 0x00F0F0F0;  // the grid's button colours
  ui::COLORREF gridButtonShadow = 0x00A0A0A0;
};
GW_API const CVisualColors& GetVisualColors();

}  // namespace gw

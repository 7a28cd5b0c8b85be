/*
 * Registers a tool tip text for a control, naming it by its window handle and letting the tip
 * subclass it, so the parent need not relay mouse messages.
 */
#include "GasDialogUtils.h"

#include "ui/WindowQuery.h"
#include "ui/Wnd.h"

namespace fuelnet {

bool addToolTip(ui::CToolTipCtrl* tooltipControl, ui::CWnd* control, os::HINSTANCE instance,
                const std::string& text) {
  if (!tooltipControl) return false;
  ui::TOOLINFO info;
  info.uFlags = ui::TTF_IDISHWND | ui::TTF_SUBCLASS;
  ui::HWND window = control ? control->m_hWnd : nullptr;
  info.hwnd = window ? ui::GetParent(window) : nullptr;
  info.uId = reinterpret_cast<ui::UINT_PTR>(window);
  info.hinst = instance;
  info.lpszText = text;
  return tooltipControl->AddTool(info);
}

}  // namespace fuelnet

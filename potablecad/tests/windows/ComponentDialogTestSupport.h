#pragma once
// A scripted run of a component's dialog through its `edit`, as the installed module's windows open it,
// and the reading and typing of the dialog's fields.

#include "ComponentDialogs.h"
#include "ComponentTestSupport.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <functional>
#include <string>
#include <vector>

// Runs edit with each step on an idle turn of the dialog (the dialog's window handle), then a click on
// the button (none for 0); the result of edit.
template <typename Component>
int runComponentEdit(ui::ScriptedHost& host, Component& component,
                     std::vector<std::function<void(ui::HWND)>> steps, int button) {
  for (auto& step : steps) host.Then(step);
  host.Then([button](ui::HWND modal) {
    if (button) ui::Click(ui::GetDlgItem(modal, button));
  });
  return component.edit(nullptr);
}

inline std::string componentDlgText(ui::HWND dialog, int id) {
  return ui::GetWindowText(ui::GetDlgItem(dialog, id));
}

inline void componentDlgType(ui::HWND dialog, int id, const std::string& text) {
  ui::HWND edit = ui::GetDlgItem(dialog, id);
  ui::SetFocus(edit);
  ui::SetWindowText(edit, text);
}

inline bool componentDlgReadOnly(ui::HWND dialog, int id) {
  return (ui::GetWindowLong(ui::GetDlgItem(dialog, id), ui::GWL_STYLE) & ui::ES_READONLY) != 0;
}

// Types the text into the field as keys over its whole text (the field sees each change).
inline void componentDlgTypeKeys(ui::HWND dialog, int id, const std::string& text) {
  ui::HWND edit = ui::GetDlgItem(dialog, id);
  ui::SetFocus(edit);
  ui::SendMessage(edit, ui::EM_SETSEL, 0, -1);
  ui::TypeText(text);
}

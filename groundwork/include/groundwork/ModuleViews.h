#pragma once
// The view classes a desktop module offers the program's module tab window, by class name.

#include "groundwork/Api.h"
#include "ui/Wnd.h"

#include <functional>
#include <memory>
#include <string>

namespace gw {

using ModuleViewFactory =
    std::function<std::unique_ptr<ui::CWnd>(ui::CWnd* parent, ui::DWORD style, ui::UINT id)>;
// Registers (or, with an empty factory, removes) the view class of the name.
GW_API void RegisterModuleView(const std::string& viewClass, ModuleViewFactory factory);
// The factory of the name; empty when no module offers it.
GW_API ModuleViewFactory FindModuleView(const std::string& viewClass);

}  // namespace gw

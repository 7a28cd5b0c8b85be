#include "MainWnd.h"

#include "EditorStubs.h"
#include "ModuleShell.h"
#include "ui/App.h"
#include "ui/Wnd.h"

#include <utility>

namespace {

mvkModuleShell& moduleShell() {
  static mvkModuleShell shell;
  return shell;
}

}  // namespace

void setModuleShell(mvkModuleShell shell) {
  moduleShell() = std::move(shell);
}

const mvkModuleShell& getModuleShell() {
  return moduleShell();
}

ui::HWND getMainWnd() {
  ui::CWnd* main = ui::AfxGetMainWnd();
  return main ? main->m_hWnd : nullptr;
}

ui::LRESULT redrawDrawing() {
  {
    CSysVarGuard echo("CMDECHO", cad::RTSHORT, 0);
    CadEditorCallStub("_REDRAW");
  }
  ui::HWND main = getMainWnd();
  if (!main) return 0;
  return ui::SendMessage(main, ui::WM_PAINT, 0, 0);
}

/*
 * Bundles the callbacks through which command objects reach the frame, the application and the
 * shell. Targets are looked up when a callback runs, so views and documents may change in between,
 * and a missing one gives an empty or harmless answer. The frame pointer itself is captured as it
 * is, so the frame must outlive the context.
 */
#include "App.h"
#include "FrameCommands.h"
#include "MainFrame.h"
#include "ModuleTabWnd.h"
#include "OutputPane.h"
#include "Shell.h"
#include "groundwork/ElementTree.h"
#include "groundwork/Groundwork.h"

#include <chrono>
#include <thread>

namespace dirur {

CFrameContext FrameContextFor(CMainFrame* frame) {
  CFrameContext c;
  c.helpFolder = [] { return GetApp() ? GetApp()->helpPath : std::string(); };
  c.uiLanguage = [] { return GetApp() ? GetApp()->uiLanguage : std::string("DE"); };
  c.browserPage = [frame]() -> ui::CHtmlView* {
    return frame && frame->OutputPane() ? frame->OutputPane()->GetHelpPage() : nullptr;
  };
  c.currentView = [frame]() -> ui::CWnd* {
    return frame && frame->TabWindow() ? frame->TabWindow()->GetActiveView() : nullptr;
  };
  c.switchView = [frame](const std::string& viewClass) {
    if (!frame || !frame->TabWindow()) return false;
    // Input the form cannot hand over stops the switch before the old view goes; without a hook
    // there is nothing to ask.
    if (GetShell().takeFormData && !GetShell().takeFormData()) return false;
    frame->TabWindow()->ShowViewClass(viewClass, nullptr);
    return true;
  };
  c.treeHasFocus = [] {
    return dynamic_cast<gw::CElementTree*>(ui::CWnd::FromHandlePermanent(ui::GetFocus())) != nullptr;
  };
  c.documentPath = [frame] {
    return frame && frame->GetDocument() ? frame->GetDocument()->path : std::string();
  };
  c.cursor = [] {
    POINT point{0, 0};
    ui::GetCursorPos(point);
    return point;
  };
  c.wait = [](unsigned ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // Posted, not sent: the command runs only after the caller has returned to the message loop.
  c.postCommand = [frame](UINT command) {
    if (frame && frame->m_hWnd) frame->PostMessage(ui::WM_COMMAND, command, 0);
  };
  c.newDocument = [] { return GetApp() && GetApp()->OnCmdMsg(CMarvekZYApp::kCmdNew, 0, nullptr); };
  c.documentModified = [] { return gw::GetCentralObject().Project().IsModified(); };
  c.takeViewData = [] { return !GetShell().takeFormData || GetShell().takeFormData(); };
  c.refreshView = [frame] {
    if (frame && frame->TabWindow())
      if (ui::CWnd* view = frame->TabWindow()->GetActiveView()) view->Invalidate();
  };
  return c;
}

}  // namespace dirur

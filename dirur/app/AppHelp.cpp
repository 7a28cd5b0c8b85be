/*
 * Serves the application's help: opens a topic by context number or the default one, and filters
 * messages so that the hint window sees mouse input while F1 turns into a posted frame command.
 */
#include "App.h"
#include "Desktop.h"
#include "FrameCommands.h"
#include "HelpMap.h"
#include "MainFrame.h"

namespace dirur {

namespace {
constexpr unsigned kAppHelpContext = 1;  // HELP_CONTEXT: the topic of a help context

bool IsAppHelpMouseMessage(UINT message) {
  return (message >= ui::WM_NCMOUSEMOVE && message <= 0x00AD) ||
         (message >= ui::WM_MOUSEMOVE && message <= 0x020E);
}
}  // namespace

void CMarvekZYApp::LoadHelpAliases() {
  registerHelpAliases(readHelpAliases(helpPath));
}

bool CMarvekZYApp::CreateHintWindow() {
  if (hint_ && hint_->m_hWnd) return true;
  auto hint = std::make_unique<CHintWnd>();
  if (!hint->Create(frame_.get())) return false;
  // Ownership moves to hint_ only after Create succeeds, so a failed attempt leaves the member as
  // it was and can be repeated.
  hint_ = std::move(hint);
  return true;
}

void CMarvekZYApp::WinHelp(unsigned context, unsigned command) {
  std::string topic = command == kAppHelpContext ? FindHelpTopic(context) : std::string();
  if (topic.empty()) topic = defaultHelpTopic();
  ShowHelpTopic(helpPath, topic);
}

bool CMarvekZYApp::PreTranslateHelp(const ui::MSG& msg) {
  // Relaying does not consume the message; only the F1 branch returns true and ends its
  // processing.
  if (hint_ && hint_->m_hWnd && IsAppHelpMouseMessage(msg.message)) hint_->Relay(msg);
  if (msg.message == ui::WM_KEYDOWN && msg.wParam == ui::VK_F1 && frame_ && frame_->m_hWnd) {
    // F1 is the frame's help command: the topic of the control under the mouse.
    frame_->PostMessage(ui::WM_COMMAND, CHelpCommands::kCmdHelp, 0);
    return true;
  }
  return false;
}

}  // namespace dirur

#include "htmlhelp/HtmlHelp.h"

#include "os/FileSystem.h"
#include "ui/HtmlView.h"

#include <memory>

namespace htmlhelp {

namespace {

// Position of ".chm::" in the address, ignoring case; npos when there is none.
size_t StoreSeparator(std::string_view address) {
  constexpr std::string_view kSep = ".chm::";
  for (size_t i = 0; i + kSep.size() <= address.size(); ++i)
    if (os::EqualNoCase(address.substr(i, kSep.size()), kSep)) return i;
  return std::string_view::npos;
}

std::string_view WithoutPrefix(std::string_view address) {
  if (address.size() >= kStorePrefix.size() &&
      os::EqualNoCase(address.substr(0, kStorePrefix.size()), kStorePrefix))
    return address.substr(kStorePrefix.size());
  return address;
}

struct HelpWindow {
  std::unique_ptr<ui::CHtmlView> view;
  std::string lastAddress;
};
HelpWindow& Window() {
  static HelpWindow window;
  return window;
}

}  // namespace

bool IsHelpStoreAddress(std::string_view address) {
  return StoreSeparator(WithoutPrefix(address)) != std::string_view::npos;
}

std::string ResolveHelpAddress(std::string_view address) {
  const std::string_view rest = WithoutPrefix(address);
  const size_t sep = StoreSeparator(rest);
  if (sep == std::string_view::npos) return std::string(address);
  const std::string_view file = rest.substr(0, sep + 4);
  std::string topic(rest.substr(sep + 6));
  std::string anchor;
  if (size_t hash = topic.find('#'); hash != std::string::npos) {
    anchor = topic.substr(hash);
    topic.erase(hash);
  }
  for (char& c : topic)
    if (c == '\\') c = '/';
  while (!topic.empty() && topic.front() == '/') topic.erase(0, 1);
  std::string path = os::ResolvePath(std::string(file) + "/" + topic);
  return "file://" + path + anchor;
}

ui::HWND HtmlHelp(ui::HWND owner, std::string_view address, unsigned command, uintptr_t) {
  if (command != HH_DISPLAY_TOPIC) return nullptr;
  HelpWindow& window = Window();
  window.lastAddress = std::string(address);
  if (!window.view || !window.view->m_hWnd) {
    auto view = std::make_unique<ui::CHtmlView>();
    (void)owner;  // the help window stays a top-level window of its own
    if (!view->Create("", "Hilfe", ui::WS_OVERLAPPEDWINDOW | ui::WS_VISIBLE, ui::RECT{100, 100, 900, 700},
                      nullptr, 0))
      return nullptr;
    window.view = std::move(view);
  }
  window.view->Navigate2(ResolveHelpAddress(address));
  return window.view->m_hWnd;
}

ui::CHtmlView* GetHelpWindow() {
  return Window().view.get();
}

const std::string& GetLastHelpAddress() {
  return Window().lastAddress;
}

void CloseHelpWindow() {
  HelpWindow& window = Window();
  if (window.view && window.view->m_hWnd) window.view->DestroyWindow();
  window.view.reset();
}

}  // namespace htmlhelp

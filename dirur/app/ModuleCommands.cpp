#include "ModuleCommands.h"

#include "groundwork/ToolBar.h"
#include "ui/Menu.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cctype>

namespace dirur {

namespace {

// The letter after a caption's first single '&' (upper case), 0 for none.
char Mnemonic(const std::string& text) {
  for (std::size_t at = text.find('&'); at != std::string::npos && at + 1 < text.size();
       at = text.find('&', at + 2)) {
    if (text[at + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(text[at + 1])));
  }
  return 0;
}

}  // namespace

std::string CModuleCommands::Prompt(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::string CModuleCommands::ToolTip(const std::string& text) {
  const std::size_t line = text.find('\n');
  return line == std::string::npos ? text : text.substr(line + 1);
}

// The text with a mnemonic on its first letter that is not taken yet (which it then takes).
static std::string WithMnemonic(const std::string& text, std::string& taken) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char upper = static_cast<char>(std::toupper(c));
    if (c < 0x80 && std::isalnum(c) && taken.find(upper) == std::string::npos) {
      taken += upper;
      return text.substr(0, i) + "&" + text.substr(i);
    }
  }
  return text;
}

std::string CModuleCommands::MenuCaption(const std::string& title, ui::HMENU menuBar) {
  std::string taken;
  for (int i = 0; i < ui::GetMenuItemCount(menuBar); ++i) {
    std::string text;
    ui::GetMenuString(menuBar, static_cast<UINT>(i), text, ui::MF_BYPOSITION);
    if (char c = Mnemonic(text)) taken += c;
  }
  return WithMnemonic(title.substr(0, title.find('\n')), taken);
}

const gw::CModuleCommand* CModuleCommands::Find(UINT command) const {
  const gw::CModuleCommand* found = nullptr;
  for (const gw::CModuleCommand& c : commands_) {
    if (c.command != static_cast<int>(command)) continue;
    if (c.module == menuModule_) return &c;  // the shown module's own
    if (!found) found = &c;
  }
  return found;
}

bool CModuleCommands::IsShown(UINT command) const {
  return std::find(shown_.begin(), shown_.end(), command) != shown_.end();
}

void CModuleCommands::Remove(gw::CLibraryToolBar& bar) const {
  // The block is known by the registered commands: a frame made anew (another language) finds the
  // block its predecessor built in the process's bar.
  const std::vector<gw::CModuleCommand>& registered = gw::Registrations().commands;
  auto isRegistered = [&](UINT command) {
    return std::any_of(registered.begin(), registered.end(),
                       [&](const gw::CModuleCommand& c) { return c.command == static_cast<int>(command); });
  };
  const std::vector<gw::CToolBarButton>& buttons = bar.Buttons();
  auto first = std::find_if(buttons.begin(), buttons.end(), [&](const gw::CToolBarButton& b) {
    return b.command != 0 && (Find(b.command) || isRegistered(b.command));
  });
  if (first != buttons.end()) {
    std::size_t at = static_cast<std::size_t>(first - buttons.begin());
    if (at > 0 && buttons[at - 1].IsSeparator()) --at;
    bar.RemoveButtons(at, buttons.size() - at);
  }
}

void CModuleCommands::Build(gw::CLibraryToolBar& bar) {
  Remove(bar);
  commands_ = gw::Registrations().commands;
  shown_.clear();
  if (commands_.empty()) return;
  bar.AddButton(nullptr, 0, 0, false);
  // One button a command: modules that register the same command share it (the shown view runs it).
  std::vector<int> added;
  for (const gw::CModuleCommand& c : commands_) {
    if (std::find(added.begin(), added.end(), c.command) != added.end()) continue;
    added.push_back(c.command);
    bar.AddButton(c.strip.get(), c.strip ? c.image : 0, static_cast<UINT>(c.command), false);
  }
}

bool CModuleCommands::Update(gw::CLibraryToolBar& bar, ui::HMENU menuBar, const std::string& viewClass,
                             int module) {
  // Registrations that came or went since the buttons were made (a module's end, a new frame).
  bool rebuilt = false;
  if (commands_.size() != gw::Registrations().commands.size()) {
    Build(bar);
    rebuilt = true;
  }
  std::vector<UINT> shown;
  int shownModule = 0;
  for (const gw::CModuleCommand& c : commands_) {
    const bool answers = c.viewClass.empty() ? module != 0 && c.module == module : c.viewClass == viewClass;
    if (!answers) continue;
    if (std::find(shown.begin(), shown.end(), static_cast<UINT>(c.command)) == shown.end())
      shown.push_back(static_cast<UINT>(c.command));
    if (!shownModule) shownModule = c.module;
  }
  bool changed = false;
  for (const gw::CModuleCommand& c : commands_)
    changed |=
        bar.SetShown(static_cast<UINT>(c.command),
                     std::find(shown.begin(), shown.end(), static_cast<UINT>(c.command)) != shown.end());
  shown_ = std::move(shown);
  if (shownModule == menuModule_ && menuBar == menuBar_) return changed || rebuilt;
  // The menu of the module shown before goes, the shown module's comes.
  if (menuBar_ && menuPosition_ >= 0)
    ui::RemoveMenu(menuBar_, static_cast<UINT>(menuPosition_), ui::MF_BYPOSITION);
  menuBar_ = menuBar;
  menuModule_ = shownModule;
  menuPosition_ = -1;
  if (menuBar && shownModule != 0) {
    std::string title;
    for (const auto& [number, text] : gw::Registrations().titles)
      if (number == shownModule) title = text;
    const int count = ui::GetMenuItemCount(menuBar);
    menuPosition_ = std::max(0, count - 2);
    ui::HMENU popup = ui::InsertPopup(menuBar, static_cast<UINT>(menuPosition_), MenuCaption(title, menuBar));
    std::string taken;
    for (const gw::CModuleCommand& c : commands_)
      if (c.module == shownModule)
        ui::AppendMenu(popup, ui::MF_STRING, static_cast<UINT>(c.command),
                       WithMnemonic(ToolTip(c.text), taken));
  }
  return true;
}

}  // namespace dirur

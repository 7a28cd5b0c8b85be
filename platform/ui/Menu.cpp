/*
 * Keeps menus as trees of items, where a handle is the plain address of a Menu. A root menu is
 * owned by one shared map from its creation or loading until DestroyMenu, while a sub-menu is
 * owned by the item that opens it and goes with it. The functions that read or change an item
 * locate it through Find, by position or by command id. Tracking passes a request to the host and
 * checks the id that comes back before returning or posting it. CMenu wraps a handle and destroys
 * only a menu that it loaded or created itself.
 */
#include "ui/Menu.h"

#include "WindowImpl.h"
#include "os/CodePage.h"
#include "ui/Dialog.h"
#include "ui/Host.h"
#include "ui/Wnd.h"

#include <map>
#include <memory>

namespace ui {
namespace {

// The menus that LoadMenu and CreatePopupMenu handed out, as the platform keeps its menu objects.
std::map<HMENU, std::unique_ptr<Menu>>& Menus() {
  static std::map<HMENU, std::unique_ptr<Menu>> menus;
  return menus;
}

HMENU Keep(std::unique_ptr<Menu> menu) {
  // Taken before the move, which leaves `menu` null.
  HMENU handle = menu.get();
  Menus()[handle] = std::move(menu);
  return handle;
}

// A cursor over the template's bytes. Word and Skip check the remaining length first and leave the
// position alone when they fail; Text and Items may fail halfway, so a caller has to give up on
// false.
class TemplateReader {
 public:
  explicit TemplateReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool Word(uint32_t& out) {
    if (pos_ + 2 > bytes_.size()) return false;
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    out = static_cast<uint32_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  // The zero unit that ends the text is consumed but not stored. Running out of bytes before it is
  // a failure.
  bool Text(std::string& out) {
    std::u16string units;
    for (uint32_t u;;) {
      if (!Word(u)) return false;
      if (!u) break;
      units.push_back(static_cast<char16_t>(u));
    }
    out = os::Utf16ToUtf8(units);
    return true;
  }
  bool Skip(size_t n) {
    if (pos_ + n > bytes_.size()) return false;
    pos_ += n;
    return true;
  }

  // Items up to the one with MF_END.
  bool Items(Menu& menu, int depth) {
    // The nesting comes from the data, so it is bounded here: the top level is depth 0, and a
    // level at depth 17 fails the whole load.
    if (depth > 16) return false;
    for (;;) {
      uint32_t flags, id = 0;
      Menu::Item item;
      if (!Word(flags)) return false;
      // An item with a sub-menu has no id word in the template, so reading one would shift
      // everything after it.
      if (!(flags & MF_POPUP) && !Word(id)) return false;
      if (!Text(item.text)) return false;
      // MF_END only marks the last item of a level in the template. The stored item drops it,
      // while `flags` keeps it for the test that ends the loop.
      item.flags = flags & ~MF_END;
      item.id = id;
      if (flags & MF_POPUP) {
        item.popup = std::make_unique<Menu>();
        // The nested level reads up to its own MF_END, which leaves the position at this level's
        // next item.
        if (!Items(*item.popup, depth + 1)) return false;
      } else if (id == 0 && item.text.empty() && !(flags & ~MF_END)) {
        // An entry with zero flags, id and text is a separator in the template; the explicit flag
        // lets Find and the drawing recognise it.
        item.flags = MF_SEPARATOR;
      }
      menu.items.push_back(std::move(item));
      if (flags & MF_END) return true;
    }
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// By position, looks at this level only and may return an item with a sub-menu. By command,
// searches depth first and returns neither separators nor sub-menu items, only what is inside
// them. The pointer goes into the `items` vector, so an insertion there can invalidate it.
Menu::Item* Find(HMENU menu, UINT item, UINT flags) {
  if (!menu) return nullptr;
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (Menu::Item& entry : menu->items) {
    if (entry.popup) {
      if (Menu::Item* inner = Find(entry.popup.get(), item, flags)) return inner;
    } else if (!(entry.flags & MF_SEPARATOR) && entry.id == item) {
      return &entry;
    }
  }
  return nullptr;
}

bool IsEnabledCommand(HMENU menu, UINT id) {
  Menu::Item* item = Find(menu, id, MF_BYCOMMAND);
  // Id 0 is refused because TrackPopupMenu uses it for "nothing chosen".
  return id != 0 && item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

HMENU CreatePopupMenu() {
  return Keep(std::make_unique<Menu>());
}

HMENU LoadMenuIndirect(std::span<const uint8_t> menuTemplate) {
  TemplateReader reader(menuTemplate);
  uint32_t version, offset;
  // The second header word is the number of bytes between the header and the first item.
  if (!reader.Word(version) || !reader.Word(offset) || version != 0 || !reader.Skip(offset)) return nullptr;
  auto menu = std::make_unique<Menu>();
  // A failure frees the partly read tree with `menu`; only a complete one gets a handle.
  if (!reader.Items(*menu, 0)) return nullptr;
  return Keep(std::move(menu));
}

HMENU LoadMenu(os::HINSTANCE module, UINT id) {
  std::span<const uint8_t> bytes = os::FindResource(module, os::RT_MENU, id);
  return bytes.empty() ? nullptr : LoadMenuIndirect(bytes);
}

BOOL DestroyMenu(HMENU menu) {
  // Erasing the root frees its sub-menus too. A sub-menu's handle is not a key of the map, so
  // passing one returns FALSE and frees nothing.
  return Menus().erase(menu) ? TRUE : FALSE;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (!menu || position < 0 || position >= static_cast<int>(menu->items.size())) return nullptr;
  return menu->items[static_cast<size_t>(position)].popup.get();
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Menu::Item* entry = Find(menu, item, flags);
  if (!entry) return static_cast<UINT>(-1);
  // The item count sits above the low byte: a sub-menu of 3 items adds 0x300 to the flags.
  if (entry->popup) return (entry->flags | MF_POPUP) | (static_cast<UINT>(entry->popup->items.size()) << 8);
  return entry->flags;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
  // `check` carries both the way to look up the item and its new state.
  Menu::Item* entry = Find(menu, item, check);
  if (!entry) return static_cast<UINT>(-1);
  UINT previous = entry->flags & MF_CHECKED;
  entry->flags = (entry->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Menu::Item* entry = Find(menu, item, enable);
  if (!entry) return static_cast<UINT>(-1);
  UINT previous = entry->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item.
  entry->flags = (entry->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

int GetMenuString(HMENU menu, UINT item, std::string& text, UINT flags) {
  Menu::Item* entry = Find(menu, item, flags);
  text = entry ? entry->text : std::string();
  return static_cast<int>(text.size());
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, std::string_view text) {
  if (!menu) return FALSE;
  auto& items = menu->items;
  size_t at = items.size();
  if (flags & MF_BYPOSITION) {
    // A position past the end, such as -1 as a UINT, appends.
    at = std::min<size_t>(position, items.size());
  } else {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].id == position) at = i;
  }
  // Items may move in memory here, but their sub-menus are separate heap objects, so handles from
  // GetSubMenu stay valid.
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at),
               Menu::Item{flags & ~MF_BYPOSITION, id, std::string(text)});
  return TRUE;
}

BOOL SetMenuItemData(HMENU menu, UINT item, UINT flags, uintptr_t data) {
  Menu::Item* entry = Find(menu, item, flags);
  if (!entry) return FALSE;
  entry->data = data;
  return TRUE;
}

uintptr_t GetMenuItemData(HMENU menu, UINT item, UINT flags) {
  Menu::Item* entry = Find(menu, item, flags);
  return entry ? entry->data : 0;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, int* sideStep) {
  if (sideStep) *sideStep = 0;
  if (!menu || menu->items.empty() || !IsWindow(owner)) return FALSE;
  PopupMenuRequest request;
  request.owner = owner;
  request.menu = menu;
  request.point = {x, y};
  request.flags = flags;
  request.sideStep = sideStep;
  UINT chosen = GetHost().TrackPopupMenu(request);
  // An id that is unknown, grayed or disabled in this menu counts as no choice.
  if (!IsEnabledCommand(menu, chosen)) chosen = 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command after this call has returned.
  if (chosen && !(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, chosen, 0);
  return chosen ? TRUE : FALSE;
}

// ---- CMenu

CMenu::CMenu() = default;

CMenu::~CMenu() {
  DestroyMenu();
}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}
void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CMenu::LoadMenu(UINT id) {
  // The old menu goes first, so a failed load leaves the wrapper empty.
  DestroyMenu();
  m_hMenu = ui::LoadMenu(AfxFindResourceHandle(id, os::RT_MENU), id);
  owned_ = m_hMenu != nullptr;
  if (m_hMenu) m_hMenu->object = this;
  return owned_ ? TRUE : FALSE;
}

BOOL CMenu::CreatePopupMenu() {
  DestroyMenu();
  m_hMenu = ui::CreatePopupMenu();
  owned_ = true;
  m_hMenu->object = this;
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  // The wrappers hold handles into the tree that is about to be freed, so they go first.
  subMenus_.clear();
  if (!owned_) return FALSE;
  owned_ = false;
  // Must come before the menu is freed, and leaves alone a back pointer that another wrapper has
  // set since.
  if (m_hMenu && m_hMenu->object == this) m_hMenu->object = nullptr;
  BOOL done = ui::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  return done;
}

CMenu* CMenu::GetSubMenu(int position) const {
  HMENU sub = ui::GetSubMenu(m_hMenu, position);
  if (!sub) return nullptr;
  // One wrapper is kept per sub-menu, so repeated calls return the same pointer. It belongs to
  // this CMenu and is valid until DestroyMenu.
  for (const auto& wrapper : subMenus_)
    if (wrapper->m_hMenu == sub) return wrapper.get();
  subMenus_.push_back(std::make_unique<CMenu>());
  subMenus_.back()->m_hMenu = sub;
  return subMenus_.back().get();
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  return ui::GetMenuState(m_hMenu, item, flags);
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  return ui::CheckMenuItem(m_hMenu, item, check);
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  return ui::EnableMenuItem(m_hMenu, item, enable);
}

int CMenu::GetMenuString(UINT item, std::string& text, UINT flags) const {
  return ui::GetMenuString(m_hMenu, item, text, flags);
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) const {
  return ui::TrackPopupMenu(m_hMenu, flags, x, y, owner ? owner->GetSafeHwnd() : nullptr);
}

}  // namespace ui

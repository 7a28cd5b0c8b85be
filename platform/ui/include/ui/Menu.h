#pragma once

#include "os/Module.h"
#include "ui/Api.h"
#include "ui/Defs.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Popup menus from menu templates (resource type "#4"), their item states and TrackPopupMenu, which
// asks the ui host for the user's choice. Menus that LoadMenu or CreatePopupMenu made live until
// DestroyMenu; the popups inside a menu go with it.
namespace ui {

inline constexpr UINT MF_ENABLED = 0x0;
inline constexpr UINT MF_UNCHECKED = 0x0;
inline constexpr UINT MF_MENUBARBREAK = 0x20;
inline constexpr UINT MF_MENUBREAK = 0x40;
inline constexpr UINT MF_END = 0x80;
inline constexpr UINT MF_HELP = 0x4000;
inline constexpr UINT MF_OWNERDRAW = 0x100;  // the menu's CMenu object measures and draws the item
inline constexpr UINT TPM_LEFTALIGN = 0x0;
inline constexpr UINT TPM_RIGHTBUTTON = 0x2;
inline constexpr UINT TPM_CENTERALIGN = 0x4;
inline constexpr UINT TPM_RIGHTALIGN = 0x8;
inline constexpr UINT TPM_TOPALIGN = 0x0;
inline constexpr UINT TPM_VCENTERALIGN = 0x10;
inline constexpr UINT TPM_BOTTOMALIGN = 0x20;
inline constexpr UINT TPM_NONOTIFY = 0x80;
inline constexpr UINT TPM_RETURNCMD = 0x100;

UI_API HMENU CreatePopupMenu();
// Null when the module has no such menu or its template is damaged.
UI_API HMENU LoadMenu(os::HINSTANCE module, UINT id);
UI_API HMENU LoadMenuIndirect(std::span<const uint8_t> menuTemplate);
UI_API BOOL DestroyMenu(HMENU menu);
UI_API HMENU GetSubMenu(HMENU menu, int position);
// By command (MF_BYCOMMAND, searched through the popups too) or by position (MF_BYPOSITION).
// GetMenuState gives the item's flags, (UINT)-1 for no such item; CheckMenuItem and EnableMenuItem
// give the previous check or enable state, (UINT)-1 for no such item.
UI_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
UI_API UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
UI_API UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
UI_API int GetMenuString(HMENU menu, UINT item, std::string& text, UINT flags);
// The data of an item (by command or position), handed to the drawing of an owner-drawn item.
UI_API BOOL SetMenuItemData(HMENU menu, UINT item, UINT flags, uintptr_t data);
UI_API uintptr_t GetMenuItemData(HMENU menu, UINT item, UINT flags);
// Shows a popup menu (the host answers) at the point, aligned by the TPM_*ALIGN flags (left and top
// by default). With TPM_RETURNCMD returns the chosen id (0: none);
// otherwise posts WM_COMMAND of the chosen id to the owner (not with TPM_NONOTIFY) and returns
// whether an item was chosen. A choice that is no enabled command of the menu counts as none.
// Inserts before the item at `position` (MF_BYPOSITION) or before the item with that command; appends
// when there is none.
UI_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT id, std::string_view text);
// sideStep: see PopupMenuRequest (a menu bar's menu; 0 when the menu was not left sideways).
UI_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, int* sideStep = nullptr);

}  // namespace ui

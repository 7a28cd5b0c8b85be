/*
 * Turns one definition string into a context menu, a hot key table and a keyword list for a
 * command prompt, and sends what the user picks to the command line. SetKeywords parses the
 * definition and its translation, fills the object's menu and key table and, if asked, registers
 * them through EnableHooks. Registered menus and tables sit on two stacks in a state shared by all
 * objects, and the mouse and keyboard hooks work with the top of each stack. The hooks are
 * installed with the first registration and removed with the last. The menu's last position, its
 * title and the arrow key hook for insertions also belong to that shared state.
 */
#include "CmdLineInput.h"

#include "EditorSubstitutes.h"
#include "MarvekLib.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/FrameSupport.h"
#include "ui/Hooks.h"
#include "ui/Menu.h"
#include "ui/ResourcePictures.h"
#include "ui/Wnd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr ui::COLORREF kMenuPictureKey = gfx::RGB(255, 0, 255);
// MeasureItem reserves both widths and DrawItem lays out by them, so they have to be used in both
// places.
constexpr int kMenuTitleWidth = 20;
constexpr int kMenuPictureWidth = 22;

// The state shared by all CCmdLineInput objects. The pointers in menus and keyTables are not
// owned: they point to members of those objects, which take them out again in their destructor.
struct CmdLineState {
  // Lets the first CCmdLineInput set the screen centre as default and keeps later ones from
  // overwriting the last menu position.
  bool defaultSet = false;
  ui::POINT defaultPoint{};
  int defaultCode = 8;
  std::string title;
  // Used as a stack: the last element is the current menu, and the one before it takes over again
  // when it is removed.
  std::vector<CRightButtonHook*> menus;
  std::vector<CKeyboardHook*> keyTables;
  ui::HHOOK mouseHook = nullptr;
  ui::HHOOK keyHook = nullptr;
  ui::HHOOK arrowHook = nullptr;
  // Set while the popup is up. TrackPopupMenu runs its own message loop, so the mouse hook is
  // called during it and would otherwise open a second menu.
  bool menuOpen = false;
  InsertionState insertion;
};

CmdLineState& CmdLine() {
  // Created on first use. The CCmdLineInput constructor calls this, so even for a static object
  // the state is complete earlier and destroyed later than the object whose destructor needs it.
  static CmdLineState state;
  return state;
}

// A keyword of the definition, with its hot key and its nested list.
struct KeywordEntry {
  // Empty for a group that was written without a keyword; such an entry merely carries its subs.
  std::string word;
  std::string display;  // given with the item ("<keyword||display>"), else the keyword's translation
  ui::UINT bitmapId = 0;
  // Virtual key code, 0 for none.
  ui::UINT hotKey = 0;
  std::vector<KeywordEntry> subs;
};

// Names are matched exactly, including case; an unknown one gives 0 and thus no hot key. A key
// added here also has to pass IsExtendedKey, or CmdLineKeyHook will ignore it.
ui::UINT HotKeyNamed(const std::string& name) {
  static const std::pair<const char*, ui::UINT> keys[] = {
      {"LEFT", ui::VK_LEFT}, {"RIGHT", ui::VK_RIGHT}, {"UP", ui::VK_UP},        {"DOWN", ui::VK_DOWN},
      {"HOME", ui::VK_HOME}, {"END", ui::VK_END},     {"DELETE", ui::VK_DELETE}};
  for (auto [keyName, vk] : keys)
    if (name == keyName) return vk;
  return 0;
}

// Blank-separated entries; "Name<a b>" nests a list, an unclosed one ends with the text, a stray '>'
// is an ordinary character.
std::vector<KeywordEntry> ParseKeywordList(const std::string& text, size_t& pos, bool nested) {
  std::vector<KeywordEntry> entries;
  std::string word;
  // Closes the word collected so far; without one it does nothing, so repeated blanks add no
  // entries. "Next^RIGHT" becomes the word "Next" with the right arrow as its hot key. An unknown
  // key name is cut off all the same.
  auto flush = [&] {
    if (word.empty()) return;
    KeywordEntry entry;
    size_t caret = word.find('^');
    if (caret != std::string::npos) {
      entry.hotKey = HotKeyNamed(word.substr(caret + 1));
      word.erase(caret);
    }
    entry.word = word;
    entries.push_back(std::move(entry));
    word.clear();
  };
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == ' ' || c == '\t') {
      flush();
    } else if (c == '<') {
      // Looks ahead without moving pos: "||" before the next '>' marks a single item, otherwise
      // the text is parsed as a nested list.
      const size_t close = text.find('>', pos);
      const std::string inner =
          text.substr(pos, close == std::string::npos ? std::string::npos : close - pos);
      if (size_t bars = inner.find("||"); bars != std::string::npos) {
        // An item with its display text (blanks allowed) and perhaps a bitmap: "<keyword||display|id>".
        flush();
        KeywordEntry item;
        // "<Undo||Step back|120>" gives the word "Undo", the display "Step back" and bitmap 120. A
        // '^' is not evaluated in this form, so such an item has no hot key.
        item.word = inner.substr(0, bars);
        item.display = inner.substr(bars + 2);
        if (size_t bar = item.display.find('|'); bar != std::string::npos) {
          item.bitmapId = static_cast<ui::UINT>(std::atoi(item.display.c_str() + bar + 1));
          item.display.erase(bar);
        }
        entries.push_back(std::move(item));
        pos = close == std::string::npos ? text.size() : close + 1;
        continue;
      }
      // Right after a keyword: its submenu; else a group of entries of this level.
      const bool submenu = !word.empty();
      flush();
      // The nested call shares pos and leaves it behind the closing '>', where this level goes on.
      std::vector<KeywordEntry> subs = ParseKeywordList(text, pos, true);
      // "A<B C>" hangs B and C under A. In "A <B C>" the blank has already closed A, so a nameless
      // entry is added to hold them.
      if (!submenu || entries.empty()) entries.push_back({});
      entries.back().subs = std::move(subs);
    } else if (c == '>' && nested) {
      break;
    } else {
      word += c;
    }
  }
  flush();
  return entries;
}

// Letters, digits and "-äöüß,%" stay; any other character becomes "-".
std::string CommandKeyword(const std::string& word) {
  // Works on UTF-8. A character is replaced as a whole, so "é" with its two bytes becomes a single
  // "-". Capital umlauts are not in the list and are replaced too.
  std::string out;
  for (size_t i = 0; i < word.size();) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (c < 0x80) {
      out += (std::isalnum(c) || c == '-' || c == ',' || c == '%') ? static_cast<char>(c) : '-';
      ++i;
      continue;
    }
    // Length of the character from its lead byte. A stray continuation byte counts as 1, so the
    // loop moves on with any input; a sequence cut off at the end is shortened by substr.
    size_t length = (c >= 0xF0) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC0) ? 2 : 1;
    std::string character = word.substr(i, length);
    out += (character == "ä" || character == "ö" || character == "ü" || character == "ß") ? character : "-";
    i += length;
  }
  return out;
}

// Lists an entry before its subs and leaves out separators and nameless groups. SetKeywords counts
// its index in this same order to find the translation, so the two must stay in step.
void FlattenKeywords(const std::vector<KeywordEntry>& entries, std::vector<std::string>& out) {
  for (const KeywordEntry& entry : entries) {
    if (!entry.word.empty() && entry.word != "SEPARATOR") out.push_back(entry.word);
    FlattenKeywords(entry.subs, out);
  }
}

// Searches depth first and returns the first match, or null. The stored keywords begin with "_",
// so the one passed in must as well. The item remains owned by the list.
CContextMenuItem* FindMenuEntry(std::vector<std::unique_ptr<CContextMenuItem>>& items,
                                const std::string& keyword) {
  for (auto& item : items) {
    if (item->keyword == keyword) return item.get();
    if (CContextMenuItem* sub = FindMenuEntry(item->subItems, keyword)) return sub;
  }
  return nullptr;
}

CContextMenuItem* FindMenuEntryById(std::vector<std::unique_ptr<CContextMenuItem>>& items, ui::UINT id) {
  for (auto& item : items) {
    if (item->commandId == id) return item.get();
    if (CContextMenuItem* sub = FindMenuEntryById(item->subItems, id)) return sub;
  }
  return nullptr;
}

// A picture that can't be loaded leaves an empty bitmap, which DrawItem skips; the entry itself is
// still made.
std::unique_ptr<CContextMenuItem> MakeMenuEntry(ui::UINT id, const std::string& display,
                                                const std::string& keyword, ui::UINT bitmapId) {
  auto item = std::make_unique<CContextMenuItem>();
  item->commandId = id;
  item->display = display;
  item->keyword = keyword;
  item->bitmapId = bitmapId;
  // Magenta is the pictures' transparent colour.
  if (bitmapId != 0 && !ui::LoadBitmap(ui::AfxFindResourceHandle(bitmapId, ui::RT_BITMAP), bitmapId,
                                       item->bitmap, kMenuPictureKey))
    item->bitmap = gfx::Bitmap();
  return item;
}

// TrackPopupMenu's alignment of the codes 1-9; any other code is left/top.
ui::UINT AlignmentFlags(int code) {
  static constexpr ui::UINT horizontal[] = {ui::TPM_LEFTALIGN, ui::TPM_CENTERALIGN, ui::TPM_RIGHTALIGN};
  static constexpr ui::UINT vertical[] = {ui::TPM_TOPALIGN, ui::TPM_BOTTOMALIGN, ui::TPM_VCENTERALIGN};
  if (code < 1 || code > 9) return ui::TPM_LEFTALIGN | ui::TPM_TOPALIGN;
  // Codes 1 to 3 align at the top, 4 to 6 at the bottom and 7 to 9 in the middle, each row running
  // left, centre, right. Code 8 gives index 7 % 3 = 1 and 7 / 3 = 2, which is centred both ways.
  return horizontal[(code - 1) % 3] | vertical[(code - 1) / 3];
}

// The context menu: pictures with magenta as their transparent colour, and the side title.
class CContextMenu : public ui::CMenu {
 public:
  void MeasureItem(ui::MEASUREITEMSTRUCT* measure) override {
    // The item data is the pointer that AppendMenuEntries attached to the entry.
    const auto* item = reinterpret_cast<const CContextMenuItem*>(measure->itemData);
    measure->itemHeight = 22;
    // An estimate of 7 pixels per byte of the text, not a measurement. In UTF-8 an umlaut counts
    // as two bytes and makes the entry a little wider.
    measure->itemWidth =
        TitleWidth() + kMenuPictureWidth + 24 + static_cast<ui::UINT>(item ? item->display.size() * 7 : 0);
  }
  void DrawItem(ui::DRAWITEMSTRUCT* draw) override {
    const auto* item = reinterpret_cast<const CContextMenuItem*>(draw->itemData);
    ui::CDC* dc = draw->hDC;
    if (!item || !dc) return;
    ui::RECT row = draw->rcItem;
    const bool selected = draw->itemState & ui::ODS_SELECTED;
    dc->FillSolidRect(&row, ui::GetSysColor(selected ? ui::COLOR_HIGHLIGHT : ui::COLOR_MENU));
    // Comes after the background, which fills the full row width. Every row paints its own slice,
    // and since the gradient runs from left to right the slices join into one strip.
    if (!CmdLine().title.empty()) DrawTitleSlice(dc, row);
    const int left = row.left + TitleWidth();
    if (!item->bitmap.IsEmpty())
      if (gfx::DC* target = dc->gfx()) {
        const int y = row.top + (row.Height() - item->bitmap.Height()) / 2;
        target->DrawBitmap(item->bitmap,
                           ui::RECT{left + 3, y, left + 3 + item->bitmap.Width(), y + item->bitmap.Height()});
      }
    if (draw->itemState & ui::ODS_CHECKED) {
      // A square of 6 x 6 pixels instead of a tick. It is drawn after the picture and so lies on
      // top of it.
      ui::RECT mark{left + 8, row.top + row.Height() / 2 - 3, left + 14, row.top + row.Height() / 2 + 3};
      dc->FillSolidRect(&mark, ui::GetSysColor(ui::COLOR_BTNTEXT));
    }
    dc->SetBkMode(gfx::TRANSPARENT);
    dc->SetTextColor(ui::GetSysColor((draw->itemState & ui::ODS_GRAYED) ? ui::COLOR_GRAYTEXT
                                     : selected                         ? ui::COLOR_HIGHLIGHTTEXT
                                                                        : ui::COLOR_BTNTEXT));
    ui::RECT text{left + kMenuPictureWidth + 4, row.top, row.right - 4, row.bottom};
    dc->DrawText(item->display, &text, gfx::DT_SINGLELINE | gfx::DT_VCENTER | gfx::DT_NOPREFIX);
  }

 private:
  static int TitleWidth() { return CmdLine().title.empty() ? 0 : kMenuTitleWidth; }
  // The side title: a gradient from the active caption colour bleached by half to the caption colour.
  static void DrawTitleSlice(ui::CDC* dc, const ui::RECT& row) {
    const ui::COLORREF caption = ui::GetSysColor(ui::COLOR_ACTIVECAPTION);
    const int r = gfx::GetRValue(caption), g = gfx::GetGValue(caption), b = gfx::GetBValue(caption);
    for (int x = 0; x < kMenuTitleWidth; ++x) {
      // Blends one colour channel across the strip. For c = 100 it starts at 177, is 139 at x = 10
      // and 104 at x = 19, so the last column comes close to the caption colour without reaching
      // it.
      auto mix = [&](int c) { return (c + 255) / 2 + ((c - (c + 255) / 2) * x) / kMenuTitleWidth; };
      ui::RECT column{row.left + x, row.top, row.left + x + 1, row.bottom};
      dc->FillSolidRect(&column, gfx::RGB(mix(r), mix(g), mix(b)));
    }
  }
};

// Copies the item tree into the popup, calling itself for submenus. The menu keeps raw pointers to
// the items, so they must neither move nor be destroyed while it is open.
void AppendMenuEntries(CContextMenu& menu, ui::HMENU target,
                       std::vector<std::unique_ptr<CContextMenuItem>>& items) {
  for (auto& item : items) {
    if (item->IsSeparator()) {
      ui::AppendMenu(target, ui::MF_SEPARATOR, 0, "");
      continue;
    }
    ui::UINT flags = ui::MF_OWNERDRAW;
    if (item->checkState > 0) flags |= ui::MF_CHECKED;
    // The value goes into the menu flags as it is, so callers have to pass menu flag bits.
    if (item->enableState > 0) flags |= static_cast<ui::UINT>(item->enableState);
    if (!item->subItems.empty()) {
      // An item with subs becomes a submenu heading: it can't be chosen itself, and its check and
      // enable states are not used.
      ui::HMENU sub = ui::AppendPopup(target, item->display);
      AppendMenuEntries(menu, sub, item->subItems);
      continue;
    }
    ui::AppendMenu(target, flags, item->commandId, item->display);
    // Finds the entry again by its command id, so ids must be unique within the menu.
    ui::SetMenuItemData(target, item->commandId, ui::MF_BYCOMMAND, reinterpret_cast<uintptr_t>(item.get()));
  }
}

// The menu enabled last, or null when none is registered; CurrentKeys does the same for the key
// tables.
CRightButtonHook* CurrentMenu() {
  return CmdLine().menus.empty() ? nullptr : CmdLine().menus.back();
}
CKeyboardHook* CurrentKeys() {
  return CmdLine().keyTables.empty() ? nullptr : CmdLine().keyTables.back();
}

std::string ShowContextMenu(CRightButtonHook& hook, int code, const ui::POINT* point);

// A right-button release without Ctrl and Shift opens the current menu at the cursor; the chosen
// keyword goes to the command line.
ui::LRESULT CmdLineMouseHook(int code, ui::WPARAM message, ui::LPARAM lParam) {
  CmdLineState& state = CmdLine();
  // GetKeyState returns a negative value while a key is down, so >= 0 means released.
  if (code == ui::HC_ACTION && message == ui::WM_RBUTTONUP && !state.menuOpen && CurrentMenu() &&
      ui::GetKeyState(ui::VK_CONTROL) >= 0 && ui::GetKeyState(ui::VK_SHIFT) >= 0) {
    state.menuOpen = true;
    const auto* info = reinterpret_cast<const ui::MOUSEHOOKSTRUCT*>(lParam);
    std::string keyword = ShowContextMenu(*CurrentMenu(), 1, &info->pt);
    state.menuOpen = false;
    // The "\r" completes the input like the Enter key. An empty keyword means the menu was
    // dismissed, and nothing is sent.
    if (!keyword.empty()) schemecad::acDocManager().sendStringToExecute(nullptr, keyword + "\r");
  }
  return ui::CallNextHookEx(state.mouseHook, code, message, lParam);
}

// The arrow and navigation keys (page up/down 0x21/0x22, insert 0x2D) are the extended keys, also where
// a host does not mark them in the key message.
bool IsExtendedKey(ui::WPARAM vk, ui::LPARAM lParam) {
  // Bit 24 of a key message is the extended key flag.
  if (lParam & 0x01000000) return true;
  // 0x21 to 0x28 runs from page up over end, home and the four arrows. The number pad sends the
  // same codes when Num Lock is off, so its keys count here as well.
  return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == ui::VK_DELETE;
}

// An extended key of the current key table sends its keyword and is consumed.
ui::LRESULT CmdLineKeyHook(int code, ui::WPARAM vk, ui::LPARAM lParam) {
  // Bit 31 is set when a key is released, so a press sends the keyword once and its release does
  // not; holding the key down repeats it.
  const bool press = !(lParam & 0x80000000), extended = IsExtendedKey(vk, lParam);
  // With HC_ACTION the message is being taken from the queue; one that is merely peeked at comes
  // with another code and must not send the keyword as well.
  if (code == ui::HC_ACTION && press && extended)
    if (CKeyboardHook* keys = CurrentKeys())
      for (const CKeyboardHookItem& item : keys->items)
        if (item.virtualKey == vk) {
          schemecad::acDocManager().sendStringToExecute(nullptr, item.keyword + "\r");
          // A non-zero result keeps the key from the window. The loop ends here, so of several
          // items with the same key the first applies.
          return 1;
        }
  return ui::CallNextHookEx(CmdLine().keyHook, code, vk, lParam);
}

// Sends the swap commands for the left and right arrow while an insertion has referencePoints set.
// Unlike CmdLineKeyHook it passes the key on afterwards.
ui::LRESULT InsertionArrowHook(int code, ui::WPARAM vk, ui::LPARAM lParam) {
  const bool press = !(lParam & 0x80000000);
  if (code == ui::HC_ACTION && press && CmdLine().insertion.referencePoints) {
    if (vk == ui::VK_LEFT) schemecad::acDocManager().sendStringToExecute(nullptr, "_Lswp\r");
    if (vk == ui::VK_RIGHT) schemecad::acDocManager().sendStringToExecute(nullptr, "_Rswp\r");
  }
  return ui::CallNextHookEx(CmdLine().arrowHook, code, vk, lParam);
}

// Brings the installed hooks into line with the stacks and can be called at any time without
// effect if nothing has changed. It must follow each change of a stack. The hooks apply to the
// calling thread, so that has to be the one that receives the window messages.
void UpdateCmdLineHooks() {
  CmdLineState& state = CmdLine();
  if (!state.menus.empty() && !state.mouseHook)
    state.mouseHook = ui::SetWindowsHookEx(ui::WH_MOUSE, CmdLineMouseHook, nullptr, ui::GetCurrentThreadId());
  if (state.menus.empty() && state.mouseHook) {
    ui::UnhookWindowsHookEx(state.mouseHook);
    // Cleared so that the next registration installs the hook again.
    state.mouseHook = nullptr;
  }
  if (!state.keyTables.empty() && !state.keyHook)
    state.keyHook = ui::SetWindowsHookEx(ui::WH_KEYBOARD, CmdLineKeyHook, nullptr, ui::GetCurrentThreadId());
  if (state.keyTables.empty() && state.keyHook) {
    ui::UnhookWindowsHookEx(state.keyHook);
    state.keyHook = nullptr;
  }
}

std::string ShowContextMenu(CRightButtonHook& hook, int code, const ui::POINT* point) {
  CmdLineState& state = CmdLine();
  // Code 0 opens the menu at the place and alignment used last. Any other code takes the given
  // point, or the cursor if there is none, and remembers both as the new default.
  if (code != 0) {
    ui::POINT at{};
    if (point)
      at = *point;
    else
      ui::GetCursorPos(at);
    state.defaultPoint = at;
    state.defaultCode = code;
  }
  CContextMenu menu;
  menu.CreatePopupMenu();
  AppendMenuEntries(menu, menu.m_hMenu, hook.items);
  ui::CWnd* main = ui::AfxGetMainWnd();
  ui::HWND owner = main ? main->m_hWnd : nullptr;
  // TPM_RETURNCMD makes the call wait and return the chosen id, 0 if the menu was closed without a
  // choice; with TPM_NONOTIFY the owner gets no command message.
  const ui::UINT chosen = static_cast<ui::UINT>(ui::TrackPopupMenu(
      menu.m_hMenu,
      AlignmentFlags(state.defaultCode) | ui::TPM_RETURNCMD | ui::TPM_NONOTIFY | ui::TPM_RIGHTBUTTON,
      state.defaultPoint.x, state.defaultPoint.y, owner));
  CContextMenuItem* item = chosen ? FindMenuEntryById(hook.items, chosen) : nullptr;
  if (!item) return {};
  std::string keyword = item->keyword;
  // The items store their keyword with a leading "_", but callers get it without.
  if (!keyword.empty() && keyword[0] == '_') keyword.erase(0, 1);
  return keyword;
}

}  // namespace

CCmdLineInput::CCmdLineInput() {
  CmdLineState& state = CmdLine();
  if (!state.defaultSet) {
    state.defaultSet = true;
    state.defaultPoint = {ui::GetSystemMetrics(ui::SM_CXSCREEN) / 2,
                          ui::GetSystemMetrics(ui::SM_CYSCREEN) / 2};
    state.defaultCode = 8;
  }
}

CCmdLineInput::~CCmdLineInput() {
  // Needed because the shared stacks hold pointers to menu_ and keys_, which end with this object.
  EnableHooks(false);
}

void CCmdLineInput::Clear() {
  // Unregisters first, so the hooks no longer refer to the lists that are emptied next.
  EnableHooks(false);
  menu_.items.clear();
  keys_.items.clear();
  prompt_.clear();
  keywords_.clear();
  translated_.clear();
  untranslated_.clear();
  // The title is shared by all objects. SetKeywords comes through here, so setContextMenuTitle has
  // to be called after it to have an effect.
  CmdLine().title.clear();
}

void CCmdLineInput::EnableHooks(bool on) {
  CmdLineState& state = CmdLine();
  // Removing first prevents duplicates and moves an object that is enabled again to the top: after
  // enabling A, B and A once more, A is current.
  std::erase(state.menus, &menu_);
  std::erase(state.keyTables, &keys_);
  if (on) {
    state.menus.push_back(&menu_);
    state.keyTables.push_back(&keys_);
  }
  UpdateCmdLineHooks();
}

void CCmdLineInput::SetKeywords(const std::string& text, bool installHooks) {
  Clear();
  std::string definition = text;
  // "Point:|CMD|Undo End" splits into the prompt "Point:" and the definition "Undo End"; 5 is the
  // length of the marker. Without it there is no prompt.
  if (size_t cmd = text.find("|CMD|"); cmd != std::string::npos) {
    prompt_ = text.substr(0, cmd);
    definition = text.substr(cmd + 5);
  }
  size_t pos = 0;
  const std::vector<KeywordEntry> original = ParseKeywordList(definition, pos, false);
  pos = 0;
  // The definition is translated as one text, not word by word, and then parsed like the original.
  // Entries are matched purely by their position.
  const std::string translatedText = getLangText(definition.c_str());
  const std::vector<KeywordEntry> translation = ParseKeywordList(translatedText, pos, false);
  FlattenKeywords(original, untranslated_);
  FlattenKeywords(translation, translated_);
  // After the message the menu is still built, with the original words as display texts, because
  // positions can't be matched.
  if (translated_.size() != untranslated_.size()) {
    char message[1024];
    std::snprintf(
        message, sizeof message,
        "Error:Number of translated keywords does not match the original number!\nTranslated Keywords: %s",
        translatedText.c_str());
    ui::AfxMessageBox(message);
  }
  size_t index = 0;
  std::vector<std::string> commandWords;
  // Entries in order; a translated display where the lists agree.
  auto add = [&](const KeywordEntry& entry, auto& self, ui::UINT parent) -> void {
    // Takes no id and does not advance index, just as FlattenKeywords leaves separators out.
    if (entry.word == "SEPARATOR") {
      auto separator = std::make_unique<CContextMenuItem>();
      separator->keyword = "SEPARATOR";
      if (parent)
        FindMenuEntryById(menu_.items, parent)->subItems.push_back(std::move(separator));
      else
        menu_.items.push_back(std::move(separator));
      return;
    }
    ui::UINT id = 0;
    if (!entry.word.empty()) {
      const std::string command = CommandKeyword(entry.word);
      // A display given in the definition comes first, then the translation at the same position,
      // then the word itself.
      const std::string display = !entry.display.empty()                       ? entry.display
                                  : translated_.size() == untranslated_.size() ? translated_[index]
                                                                               : entry.word;
      // Advanced also when the item has its own display, or the translations after it would shift
      // by one.
      ++index;
      commandWords.push_back(command);
      // addMenuItem and addSubMenuItem raise nextCommand_ past this id, so the next entry gets a
      // fresh one.
      id = nextCommand_;
      if (parent)
        addSubMenuItem(parent, id, display, "_" + command, entry.bitmapId);
      else
        addMenuItem(id, display, "_" + command, entry.bitmapId);
      if (entry.hotKey) keys_.items.push_back({entry.hotKey, "_" + command});
    }
    // A nameless group has no id, so its entries go to the enclosing parent and appear one level
    // higher.
    for (const KeywordEntry& sub : entry.subs) self(sub, self, id ? id : parent);
  };
  for (const KeywordEntry& entry : original) add(entry, add, 0);
  for (size_t i = 0; i < commandWords.size(); ++i) keywords_ += (i ? " " : "") + commandWords[i];
  // Registered last, when the menu and the key table are complete.
  if (installHooks) EnableHooks(true);
}

// Adds nothing, but sets the states of an existing entry. The part from the first comma on is cut
// off and a missing "_" is put in front: "Undo,x" looks for "_Undo". An unknown keyword is
// ignored.
void CCmdLineInput::AddMenuKeyword(const std::string& keyword, int checkState, int enableState) {
  std::string key = keyword.substr(0, keyword.find(','));
  if (key.empty() || key[0] != '_') key.insert(0, "_");
  if (CContextMenuItem* item = FindMenuEntry(menu_.items, key)) {
    item->checkState = checkState;
    item->enableState = enableState;
  }
}

std::string CCmdLineInput::ShowMenu(int alignment, const ui::POINT* point) {
  CmdLineState& state = CmdLine();
  // If the menu is registered, it is taken off the stacks while it is open, so that its own hot
  // keys and right click don't act meanwhile. Enabling it again puts it on top.
  const bool hooked = std::find(state.menus.begin(), state.menus.end(), &menu_) != state.menus.end();
  if (hooked) EnableHooks(false);
  std::string keyword = ShowContextMenu(menu_, alignment, point);
  if (hooked) EnableHooks(true);
  return keyword;
}

std::string CCmdLineInput::ShowMenuAtPointer() {
  ui::POINT pointer{};
  ui::GetCursorPos(pointer);
  // Code 1 puts the menu's top left corner at the pointer.
  return ShowMenu(1, &pointer);
}

void CCmdLineInput::addMenuItem(ui::UINT commandId, const std::string& display, const std::string& keyword,
                                ui::UINT bitmapId) {
  menu_.items.push_back(MakeMenuEntry(commandId, display, keyword, bitmapId));
  // Callers may choose their own ids; the maximum keeps later automatic ones above them.
  nextCommand_ = std::max(nextCommand_, commandId + 1);
}

void CCmdLineInput::addSubMenuItem(ui::UINT parentId, ui::UINT commandId, const std::string& display,
                                   const std::string& keyword, ui::UINT bitmapId) {
  CContextMenuItem* parent = FindMenuEntryById(menu_.items, parentId);
  // With an unknown parent the entry is dropped without a message.
  if (!parent) return;
  parent->subItems.push_back(MakeMenuEntry(commandId, display, keyword, bitmapId));
  nextCommand_ = std::max(nextCommand_, commandId + 1);
}

// A non-empty title makes every row wider by the strip at its left edge; an empty one removes the
// strip.
void setContextMenuTitle(const std::string& title) {
  CmdLine().title = title;
}

ui::POINT contextMenuDefaultPoint() {
  return CmdLine().defaultPoint;
}

int contextMenuDefaultAlignment() {
  return CmdLine().defaultCode;
}

// Hands out the shared object itself, so a change to it takes effect at the next key press in
// InsertionArrowHook.
InsertionState& insertionState() {
  return CmdLine().insertion;
}

// Repeated calls with the same value do nothing. This hook is independent of the menu and key
// stacks, and it sends commands only while referencePoints is set too.
void enableArrowKeyHook(bool on) {
  CmdLineState& state = CmdLine();
  if (on && !state.arrowHook)
    state.arrowHook =
        ui::SetWindowsHookEx(ui::WH_KEYBOARD, InsertionArrowHook, nullptr, ui::GetCurrentThreadId());
  if (!on && state.arrowHook) {
    ui::UnhookWindowsHookEx(state.arrowHook);
    state.arrowHook = nullptr;
  }
}

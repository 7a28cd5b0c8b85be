#pragma once
// The input of one interactive step of the scheme drawing: a prompt with keywords for the command line,
// the keywords as a context menu on the right mouse button and as hot keys. The host has no command
// line: keywords chosen by menu or key go to the document manager's stand-in, which drops them.

#include "gfx/Objects.h"
#include "ui/Defs.h"

#include <memory>
#include <string>
#include <vector>

// One entry of a context menu; an entry with sub-entries is a submenu.
struct CContextMenuItem {
  std::string display;
  std::string keyword;  // "_" + the untranslated keyword
  ui::UINT commandId = 0;
  int checkState = -1;   // -1 leaves it, else MF_CHECKED / MF_UNCHECKED
  int enableState = -1;  // -1 leaves it, else MF_ENABLED / MF_GRAYED
  ui::UINT bitmapId = 0;
  gfx::Bitmap bitmap;  // empty when the id is 0 or the bitmap was not found
  std::vector<std::unique_ptr<CContextMenuItem>> subItems;
  bool IsSeparator() const { return keyword == "SEPARATOR"; }
};

struct CRightButtonHook {
  std::vector<std::unique_ptr<CContextMenuItem>> items;
};

struct CKeyboardHookItem {
  ui::UINT virtualKey = 0;
  std::string keyword;
};
struct CKeyboardHook {
  std::vector<CKeyboardHookItem> items;
};

class CCmdLineInput {
 public:
  CCmdLineInput();
  ~CCmdLineInput();
  CCmdLineInput(const CCmdLineInput&) = delete;
  CCmdLineInput& operator=(const CCmdLineInput&) = delete;

  // "prompt|CMD|definition" or the definition alone: blank-separated keywords, "SEPARATOR" for a
  // separator line, "Entry<A B>" for a submenu, "Keyword^LEFT" for a hot key (an arrow key, HOME, END
  // or DELETE). The translated definition must hold as many keywords as the untranslated one.
  void SetKeywords(const std::string& text, bool installHooks);
  void AddMenuKeyword(const std::string& keyword, int checkState, int enableState);
  // Shows the menu and answers the chosen keyword without its leading "_", empty for none. Alignment
  // 1-9 (left/centre/right x top/bottom/middle, see the module notes) and the point (or the cursor)
  // become the default; 0 uses the default (at first the desktop's centre, centre/middle).
  std::string ShowMenu(int alignment, const ui::POINT* point);
  // The menu with its top left corner at the mouse pointer (a window's context menu).
  std::string ShowMenuAtPointer();
  void Clear();
  void EnableHooks(bool on);

  void addMenuItem(ui::UINT commandId, const std::string& display, const std::string& keyword,
                   ui::UINT bitmapId);
  void addSubMenuItem(ui::UINT parentId, ui::UINT commandId, const std::string& display,
                      const std::string& keyword, ui::UINT bitmapId);

  const std::string& prompt() const { return prompt_; }
  const std::string& keywords() const { return keywords_; }
  const std::vector<std::string>& translated() const { return translated_; }
  const std::vector<std::string>& untranslated() const { return untranslated_; }
  const CRightButtonHook& menu() const { return menu_; }
  const CKeyboardHook& keys() const { return keys_; }

 private:
  std::string prompt_;
  std::string keywords_;
  std::vector<std::string> translated_;
  std::vector<std::string> untranslated_;
  CRightButtonHook menu_;
  CKeyboardHook keys_;
  ui::UINT nextCommand_ = 1;
};

// The side title of the context menus (empty: none).
void setContextMenuTitle(const std::string& title);
// The menu's default position and alignment code.
ui::POINT contextMenuDefaultPoint();
int contextMenuDefaultAlignment();

// The state of the insertion jig while a block follows the cursor.
struct InsertionState {
  bool active = false;
  int orientationMode = 0;  // non-zero: the block's reference points are not used
  bool hints = true;
  bool referencePoints = false;  // the arrow keys switch between them
};
InsertionState& insertionState();
// Installs or removes the arrow-key hook of the insertion (Left "_Lswp", Right "_Rswp").
void enableArrowKeyHook(bool on);

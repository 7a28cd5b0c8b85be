#pragma once

#include "ToolshelfApi.h"
#include "os/Module.h"
#include "os/Registry.h"
#include "ui/Controls.h"
#include "ui/Dialog.h"

#include <initializer_list>
#include <string>

// Helpers the dialogs of every deliverable share. Lists of control ids end at the list's end or at
// a 0 in it.

// Child-window enumeration callbacks: enable or disable the window, go on.
TOOLSHELF_API ui::BOOL EnableWindows(ui::HWND hwnd, ui::LPARAM);
TOOLSHELF_API ui::BOOL DisableWindows(ui::HWND hwnd, ui::LPARAM);
TOOLSHELF_API void EnableWindows(const ui::CWnd* dialog, int enable, std::initializer_list<ui::UINT> ids);
TOOLSHELF_API void ShowWindows(const ui::CWnd* dialog, int showCommand, std::initializer_list<ui::UINT> ids);
// EM_SETREADONLY on the edit controls of the list; other controls are left alone.
TOOLSHELF_API void SetReadOnly(const ui::CWnd* dialog, int readOnly, std::initializer_list<int> ids);

// The first entry with that item data is selected and its index returned; -1 otherwise.
TOOLSHELF_API int selectItemInComboBoxWithItemData(ui::CComboBox* combo, uintptr_t data);
TOOLSHELF_API int selectItemInComboBoxWithItemDataPtr(ui::CComboBox* combo, void* data);
TOOLSHELF_API int selectItemInListBoxWithItemDataPtr(ui::CListBox* list, void* data);
TOOLSHELF_API int selectItemInListCtrlWithItemData(ui::CListCtrl* list, uintptr_t data);

// The window's help id becomes baseId, each child's baseId + its control id.
TOOLSHELF_API void SetChildsHelpIds(ui::CWnd* wnd, int baseId);
// Check boxes and radio buttons of the list get the width of their text (+ 18, + 3 above 96 dpi).
TOOLSHELF_API void AdjustControlWidths(ui::CWnd* dialog, std::initializer_list<int> ids);

namespace WndUtil {
TOOLSHELF_API void ResizeDialog(ui::CDialog* dialog, int id);
TOOLSHELF_API void ShowGroupBoxContents(ui::CDialog* dialog, int groupId, ui::BOOL show);
// The screen's resolution / 96, taken once.
TOOLSHELF_API double GetDPIMult();
TOOLSHELF_API int ConsiderDPI(int value);
}  // namespace WndUtil

// The two shared dialog fonts (7 pt "MS Shell Dlg", normal and bold), made on first use.
TOOLSHELF_API ui::CFont* mvkGetNormalFont();
TOOLSHELF_API ui::CFont* mvkGetUserEditFont();
// Replaces the font's object by one of that face, height and weight; false for a face longer than
// the 31 characters a font name holds.
TOOLSHELF_API ui::BOOL CreateFontIndirectW(ui::CFont& font, const char* face, long height, long weight);

// The window's small and large icons: from an icon file when it exists, else from the module's icon
// resource ("#n" or n), else the default application icon.
TOOLSHELF_API void LoadIcons(ui::CWnd* window, os::HINSTANCE module, const char* resourceName,
                             const char* iconFile);

// The window rectangle in the registry as "top=%i, bottom=%i, left=%i, right=%i" (REG_SZ).
TOOLSHELF_API ui::BOOL StoreWndPosition(const ui::CWnd* wnd, os::HKEY root, const char* subkey,
                                        const char* valueName);
TOOLSHELF_API ui::BOOL RestoreWndPosition(ui::CWnd* wnd, os::HKEY root, const char* subkey,
                                          const char* valueName, int relativeToParent);

// The shell's folder browser, through the host. DoModal: -1 cancelled, 1 a folder (m_chosenFolder),
// 2 a selection without a file-system path.
class TOOLSHELF_API CFolderDialog : public ui::CCommonDialog {
 public:
  CFolderDialog(const char* title, const char* initialFolder, ui::CWnd* parent, ui::UINT flags);
  intptr_t DoModal() override;

  virtual void OnInitialized();
  virtual void OnSelChanged(const std::string& path);
  virtual int OnValidateFailed(const std::string& text);
  virtual void OnIUnknown(void*) {}

  std::string m_title;
  ui::UINT m_flags;
  std::string m_initialFolder;
  std::string m_chosenFolder;
  std::string m_selection;   // what the dialog selected (BFFM_SETSELECTION)
  std::string m_statusText;  // what it showed as status (BFFM_SETSTATUSTEXT)
  std::string m_editText;    // what its edit box shows (BIF_EDITBOX)

 private:
  int Callback(ui::UINT message, const std::string& text);
};

#pragma once

#include "WindowImpl.h"

namespace ui {

class CDC;

// The text field of edits and of editable combo boxes: caret and selection (ControlState::selStart is
// the anchor, selEnd the caret, both byte offsets on character boundaries), keys, mouse and drawing as
// the desktops' text fields behave. Changes by the user notify the parent (EN_UPDATE/EN_CHANGE, for a
// combo box CBN_EDITUPDATE/CBN_EDITCHANGE).
namespace editfield {

// Where the text lies in the client area.
RECT TextRect(HWND hwnd);
// The character boundary nearest to the point (client co-ordinates), and where a character's cell
// starts (its line's top).
int IndexAt(HWND hwnd, POINT client);
POINT PositionOf(HWND hwnd, int index);
// Caret keys (Shift extends, Ctrl by words), Delete, Ctrl+A/C/X/V/Insert; true when the key was the
// field's.
bool Key(HWND hwnd, UINT vk);
// A typed character (one UTF-8 byte) or Backspace.
void Char(HWND hwnd, UINT ch);
// Replaces the selection by the text as the user's change; false when the limit refuses it.
bool Replace(HWND hwnd, const std::string& with);
// A press places the caret (extends the selection with Shift); a drag with the button held extends
// it; a double click selects the word under the point.
void Press(HWND hwnd, POINT client, bool extend);
void Drag(HWND hwnd, POINT client);
void SelectWord(HWND hwnd, POINT client);
void SelectAll(HWND hwnd);
// Sets anchor and caret (kept in the text) and scrolls the caret into view.
void SetSelection(HWND hwnd, int anchor, int caret);
// The clipboard (text as the platform's 16-bit characters); a password field gives nothing away.
void Copy(HWND hwnd);
void Cut(HWND hwnd);
void Paste(HWND hwnd);
// The selection in order; as EM_GETSEL answers (both also written to the DWORDs given).
void Selection(HWND hwnd, int& from, int& to);
LRESULT GetSelection(HWND hwnd, WPARAM fromOut, LPARAM toOut);
// Draws the text; with the focus also the selection and the caret.
void Draw(HWND hwnd, CDC& dc, COLORREF color);

}  // namespace editfield
}  // namespace ui

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Source of a resource module (UTF-8 text):
//
//   // a comment, to the end of the line
//   STRINGTABLE
//   BEGIN
//     128, "Text of string 128"
//     129  "The comma is optional"
//   END
//
//   TEXTE UTF16            // or TEXTE CP1250 (1250-1254, 1257): the 8-bit form, translations
//   BEGIN                  // written in that code page, source texts in 1252
//     "Abbrechen", "Cancel"
//     "Hilfe",     "<*?*>" // a translation the reader ignores
//   END
//
// Strings are in double quotes with the escapes \n \r \t \\ \" and \uXXXX; a doubled "" inside a
// string is one quote. Any number of STRINGTABLE blocks, one TEXTE block.
//
//   2001 DIALOG 0, 0, 220, 90          // dialog template (type "#5"), in dialog units
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
//   CAPTION "Eingabe"
//   FONT 8, "MS Shell Dlg"
//   BEGIN
//     LTEXT "Wert:", 1001, 7, 9, 60, 8
//     EDITTEXT 1002, 70, 7, 100, 14, ES_AUTOHSCROLL
//     CONTROL "", 1000, "msctls_progress32", WS_BORDER, 7, 30, 206, 10
//     DEFPUSHBUTTON "OK", 1, 109, 70, 50, 14
//   END
//
// Controls: CONTROL, LTEXT, CTEXT, RTEXT, PUSHBUTTON, DEFPUSHBUTTON, AUTOCHECKBOX, EDITTEXT, COMBOBOX,
// LISTBOX; styles are names joined by "|" or numbers (decimal or 0x...). Templates are written in the
// platform's DLGTEMPLATE layout (DS_SETFONT with FONT).
//
//   122 MENU                           // menu template (type "#4")
//   BEGIN
//     POPUP "Kontext"
//     BEGIN
//       MENUITEM "&Leeren", 12144
//       MENUITEM SEPARATOR
//       MENUITEM "Speichern", 32850, GRAYED   // CHECKED GRAYED INACTIVE MENUBREAK MENUBARBREAK HELP
//       POPUP "Mehr" BEGIN MENUITEM "Eins", 1 END
//     END
//   END
//
//   4086 BITMAP "on.bmp"               // type "#2": a .bmp or .png beside the source, stored as a DIB
//   200 ICON "app.ico"                 // icon group "#14" with its pictures "#3"
//   201 CURSOR "drag.cur"              // cursor group "#12" with its pictures "#1" (hot spot first)
//
// Pictures of icons and cursors get the ids 1, 2, ... in the order of the source.
//
//   1 VERSIONINFO                      // type "#16": "key=value" lines in UTF-8, versions first
//   FILEVERSION 8,0,0,0
//   PRODUCTVERSION 8,0,0,0
//   BEGIN
//     BLOCK "StringFileInfo" BEGIN BLOCK "040704b0" BEGIN
//       VALUE "ProductName", "Marvek Werkraum"
//     END END
//     BLOCK "VarFileInfo" BEGIN VALUE "Translation", 0x407, 1200 END
//   END
//
// The id in front of DIALOG, MENU, BITMAP, ICON, CURSOR, ACCELERATORS and VERSIONINFO is a number (0 to 65535) or
// a name, bare or quoted, kept in capitals (lookups ignore case); a quoted "#n" is the number n:
//
//   COLOR_OBEN BITMAP "color-upper.bmp"
//   "Kontext" MENU BEGIN MENUITEM "A", 1 END
namespace rescomp {

struct Result {
  bool ok = false;
  std::vector<uint8_t> image;
  std::vector<std::string> errors;  // "file:line: text"
};

Result Compile(std::string_view source, std::string_view fileName);

// A C++ source that carries the image as the library's exports "mvkResourceImage" and
// "mvkResourceImageSize".
std::string EmbeddingSource(const std::vector<uint8_t>& image, std::string_view fileName);

}  // namespace rescomp

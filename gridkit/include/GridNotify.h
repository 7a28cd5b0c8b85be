#pragma once

#include "ui/Defs.h"

#include <cstddef>
#include <cstdint>

// The record every grid notification carries, its codes and the grid's private messages. Dialogs of
// every deliverable answer these codes, so the layout and the numbers are an interface.

// The record. It starts like NMHDR (so it can be read as one); window handle, id and data are
// pointer-sized on this platform.
struct NMGRIDCELL {
  ui::HWND hwndFrom = nullptr;  // the grid's window
  ui::UINT_PTR idFrom = 0;      // unused: receivers take the control id from hwndFrom
  ui::UINT code = 0;            // kGridNotify...
  int answer = 0;               // preset by the grid; the parent changes it to accept or refuse
  int column = 0;               // column index (a row for some codes)
  int row = 0;
  int value = 0;            // cell type for -901
  void* data = nullptr;     // value, menu, text or flag
  uint8_t textColor = 255;  // -900: 255 unchanged, else the new text colour index
  uint8_t backColor = 255;  // -900: 255 unchanged, else the new background colour index
};
static_assert(offsetof(NMGRIDCELL, hwndFrom) == 0 && offsetof(NMGRIDCELL, idFrom) == 8 &&
                  offsetof(NMGRIDCELL, code) == 16 && offsetof(NMGRIDCELL, answer) == 20 &&
                  offsetof(NMGRIDCELL, column) == 24 && offsetof(NMGRIDCELL, row) == 28 &&
                  offsetof(NMGRIDCELL, value) == 32 && offsetof(NMGRIDCELL, data) == 40 &&
                  offsetof(NMGRIDCELL, textColor) == 48 && offsetof(NMGRIDCELL, backColor) == 49 &&
                  sizeof(NMGRIDCELL) == 56,
              "NMGRIDCELL is shared between deliverables");
static_assert(offsetof(NMGRIDCELL, code) == offsetof(ui::NMHDR, code));

// Notification codes (the record's code field, as an unsigned number like every WM_NOTIFY code).
enum GridNotifyCode : int {
  GN_GETVALUE = -900,       // a stale cell's value is needed, or rows are counted
  GN_VALUECHANGING = -901,  // a value is about to be stored
  GN_ROWBACKWARD = -902,    // the current cell moves to an earlier row
  GN_ROWFORWARD = -903,     // ... to a later row
  GN_INSERTROW = -904,
  GN_ENTERCELL = -905,
  GN_DBLCLICK = -906,
  GN_ROWSELECTED = -907,
  GN_CONTEXTMENU = -908,
  GN_EDITCOMMIT = -910,
  GN_DELETEROWS = -911,
  GN_COPYRECORD = -912,
  GN_PASTERECORD = -913,
  GN_HEADERCLICK = -915,
  GN_HEADERDBLCLICK = -916,
  GN_ZOOM = -917,
  GN_LINKCLICK = -918,
  GN_TOOLTIPTEXT = -919,
  GN_FOCUSLOST = -920,
};

// Messages the grid posts to itself (inside the WM_USER range).
inline constexpr ui::UINT GM_SELECTROW = 0x0B00;    // wParam row
inline constexpr ui::UINT GM_SCROLLTOROW = 0x0B01;  // wParam row
inline constexpr ui::UINT GM_REDRAWCELLS = 0x0B02;  // wParam col, lParam row
inline constexpr ui::UINT GM_GOTOCELL = 0x0B03;     // wParam col, lParam row
inline constexpr ui::UINT GM_RUNCOMMANDS = 0x0B04;  // carries out the deferred-command queue

// A deferred command: code and three parameters.
struct CGridCommandParameter {
  int32_t command = 0;
  int32_t param1 = 0;
  int32_t param2 = 0;
  int32_t param3 = 0;
};
inline constexpr int32_t kGridCommandCancelEdit = 1;

#pragma once

#include "ui/Defs.h"

namespace dirur {

// The window framework's plain types, as the views use them.
using ui::BOOL;
using ui::DWORD;
using ui::FALSE;
using ui::HWND;
using ui::LPARAM;
using ui::LRESULT;
using ui::POINT;
using ui::RECT;
using ui::SIZE;
using ui::TRUE;
using ui::UINT;
using ui::UINT_PTR;
using ui::WPARAM;

}  // namespace dirur

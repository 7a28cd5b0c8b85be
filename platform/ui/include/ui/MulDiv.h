#pragma once

#include "ui/Api.h"

namespace ui {

// a * b / c rounded half away from zero, as the platform's MulDiv; 0 when c is 0.
UI_API int MulDiv(int a, int b, int c);

}  // namespace ui

#pragma once

#include "gfx/Objects.h"
#include "os/Module.h"
#include "ui/Api.h"

#include <string_view>

namespace ui {

// A bitmap of a resource module by an id written as text: a name ("COLOR_OBEN", case ignored) or
// "#n" for the number n. False when the module has no such bitmap or it is damaged; the bitmap is
// then empty.
UI_API bool LoadBitmap(os::HINSTANCE module, std::string_view name, gfx::Bitmap& out);

}  // namespace ui

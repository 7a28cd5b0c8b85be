#pragma once

#include "ui/Host.h"

namespace ui {

// The folder browser as a window the host shows: the folder's sub-folders, and a field that takes a
// typed folder. It calls the request's callback as the shell's browser does.
UI_API BrowseAnswer ShowFolderDialog(const BrowseRequest& request);

}  // namespace ui

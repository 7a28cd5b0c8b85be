#pragma once

#include "ToolshelfApi.h"
#include "ui/Defs.h"

#include <initializer_list>

// A debugging aid for window procedures: one line per message on the debugger output, with the
// message's name and its parameters decoded. Lines are numbered; a pause of more than a second is
// marked by a line of dashes.
TOOLSHELF_API void TraceMessage(const char* prefix, ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam,
                                ui::LRESULT result);
// Mutes messages of the trace's table; the list ends at its end or at a 0 (so WM_NULL stays traced).
TOOLSHELF_API void DontTraceMessages(std::initializer_list<ui::UINT> messages);
